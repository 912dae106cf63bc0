/*
 * Reads numbered, quoted texts into a map and lays them out as a paged binary file. Each page that
 * has texts starts with a table of 16-bit offsets, followed by the texts themselves, either plain
 * with a closing zero byte or as Huffman bit strings. With compression on, the byte counts are
 * taken first, one code is built for the whole file, and its tree is appended after the pages.
 * Values are written low byte first.
 */
#include "ritext.h"

#include <cctype>
#include <queue>
#include <tuple>

namespace vlxrc {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Set16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// May be called for several files with the same map; entries add up, and each keeps its position
// for later error messages.
void ReadRiSource(const std::string& path, RiTexts& texts) {
  const std::string data = ReadFileOrFail(path, SourcePos{path, 0});
  size_t start = 0;
  int lineNo = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    ++lineNo;
    const std::string_view line =
        StripLine(std::string_view(data).substr(start, end - start), lineNo == 1);
    // Steps past the newline; after a last line without one, start lies beyond the data and the
    // loop ends.
    start = end + 1;
    const SourcePos pos{path, lineNo};
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size() || line[i] == '#') continue;
    if (!std::isdigit(static_cast<unsigned char>(line[i])))
      Fail(pos, "expected a line NUMBER \"text\"");
    uint32_t number = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
      number = number * 10 + static_cast<uint32_t>(line[i] - '0');
      // Testing after each digit keeps number below 655360, so a long run of digits cannot wrap
      // around and pass as a small number.
      if (number > 65535) Fail(pos, "text number above 65535");
      ++i;
    }
    if (i == line.size() || !IsBlank(line[i])) Fail(pos, "expected blanks and a quoted text after the number");
    while (i < line.size() && IsBlank(line[i])) ++i;
    // A zero byte ends a stored text, so one inside the quotes is refused. The call moves i past
    // the closing quote.
    std::string text = ParseQuoted(line, i, pos, /*allowNul=*/false);
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i != line.size()) Fail(pos, "unexpected characters after the closing quote");
    const auto id = static_cast<uint16_t>(number);
    auto found = texts.find(id);
    if (found != texts.end())
      Fail(pos, "text " + std::to_string(id) + " is already defined at " + PosText(found->second.pos));
    texts.emplace(id, RiEntry{std::move(text), pos});
  }
}

// Returns the code in two forms: bits, the path to each byte for the encoder, and tree, the node
// table for a decoder. Byte 0 gets a code even if its count is zero.
RiCode BuildRiCode(const uint64_t (&freqIn)[256]) {
  RiCode code;
  uint64_t freq[256];
  int used = 0;
  for (int b = 0; b < 256; ++b) {
    freq[b] = freqIn[b];
    if (freq[b]) ++used;
  }
  // A tree needs a terminator; a file without texts still gets one.
  if (freq[0] == 0) { freq[0] = 1; ++used; }

  // A node takes four bytes, two 16-bit entries. An entry of zero or more is a byte value; a
  // negative one is minus the number of another node.
  auto setEntry = [&](int node, int slot, int16_t v) {
    const size_t at = static_cast<size_t>(node) * 4 + static_cast<size_t>(slot) * 2;
    code.tree[at] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
    code.tree[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  };

  if (used == 1) {
    // One byte value only: both branches of the root give it; stored bit 1.
    int only = 0;
    while (freq[only] == 0) ++only;
    setEntry(0, 0, static_cast<int16_t>(only));
    setEntry(0, 1, static_cast<int16_t>(only));
    code.bits[only] = {true};
    return code;
  }

  // Huffman merge; ties broken by creation order so that builds repeat.
  struct Node { int child[2]; };  // child >= 0: leaf byte; < 0: -(internal index + 1)
  std::vector<Node> internal;
  using Item = std::tuple<uint64_t, int, int>;  // weight, order, reference
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
  int order = 0;
  for (int b = 0; b < 256; ++b)
    if (freq[b]) heap.emplace(freq[b], order++, b);
  // With counts 1 for byte 0, 1 for A and 2 for B, byte 0 and A merge first; B, created earlier,
  // then precedes that pair of equal weight. The codes come out as B = 1, byte 0 = 01, A = 00.
  while (heap.size() > 1) {
    const Item a = heap.top(); heap.pop();
    const Item b = heap.top(); heap.pop();
    internal.push_back(Node{{std::get<2>(a), std::get<2>(b)}});
    heap.emplace(std::get<0>(a) + std::get<0>(b), order++,
                 -static_cast<int>(internal.size()));
  }
  // Number the internal nodes breadth first from the root, which must be 0.
  const int root = -std::get<2>(heap.top()) - 1;
  std::vector<int> number(internal.size(), -1);
  std::vector<int> queue{root};
  std::vector<std::vector<bool>> path(internal.size());
  number[static_cast<size_t>(root)] = 0;
  for (size_t q = 0; q < queue.size(); ++q) {
    const int n = queue[q];
    for (int slot = 0; slot < 2; ++slot) {
      const int c = internal[static_cast<size_t>(n)].child[slot];
      std::vector<bool> p = path[static_cast<size_t>(n)];
      p.push_back(slot == 0);  // entry 0 is taken by a stored 1 bit
      if (c >= 0) {
        setEntry(number[static_cast<size_t>(n)], slot, static_cast<int16_t>(c));
        code.bits[c] = std::move(p);
      } else {
        const int k = -c - 1;
        // The queue length is the position that k is about to take, so node numbers follow queue
        // order.
        number[static_cast<size_t>(k)] = static_cast<int>(queue.size());
        path[static_cast<size_t>(k)] = std::move(p);
        setEntry(number[static_cast<size_t>(n)], slot, static_cast<int16_t>(-number[static_cast<size_t>(k)]));
        queue.push_back(k);
      }
    }
  }
  return code;
}

std::vector<uint8_t> BuildRiFile(const RiTexts& texts, bool compress) {
  int pageCount = 1;
  // The map is sorted, so its last key sets the page count; pages without texts in between keep a
  // size of 0 and add no bytes.
  if (!texts.empty()) pageCount = texts.rbegin()->first / kRiPageTexts + 1;

  std::vector<std::string> stored[kRiMaxPages];  // per page, 256 slots
  bool present[kRiMaxPages] = {};
  for (const auto& [id, e] : texts) present[id / kRiPageTexts] = true;

  RiCode code;
  if (compress) {
    // These counts must mirror what the page loop below encodes: every text with its terminator,
    // plus one terminator per page for the empty text that its missing numbers share.
    uint64_t freq[256] = {};
    for (int p = 0; p < pageCount; ++p) {
      if (!present[p]) continue;
      bool anyMissing = false;
      for (int k = 0; k < kRiPageTexts; ++k) {
        auto it = texts.find(static_cast<uint16_t>(p * kRiPageTexts + k));
        if (it == texts.end()) { anyMissing = true; continue; }
        for (unsigned char c : it->second.text) ++freq[c];
        ++freq[0];
      }
      if (anyMissing) ++freq[0];
    }
    code = BuildRiCode(freq);
  }
  auto encode = [&](const std::string& text) {
    if (!compress) return text + '\0';
    std::string out;
    uint8_t acc = 0;
    int n = 0;
    auto emit = [&](const std::vector<bool>& bits) {
      for (bool bit : bits) {
        acc = static_cast<uint8_t>((acc << 1) | (bit ? 1 : 0));
        if (++n == 8) { out += static_cast<char>(acc); acc = 0; n = 0; }
      }
    };
    for (unsigned char c : text) emit(code.bits[c]);
    emit(code.bits[0]);
    // The last bits move to the top of their byte and zeros fill the rest: 10001 becomes 10001000,
    // or 0x88. Each text therefore starts on a byte boundary, which the offset table relies on.
    if (n) out += static_cast<char>(acc << (8 - n));
    return out;
  };

  std::vector<uint8_t> file;
  Put16(file, kRiMagic);
  Put16(file, kRiVersion);
  Put16(file, kRiKind);
  Put16(file, static_cast<uint16_t>(pageCount));
  const size_t sizesAt = file.size();
  // Reserves the table of page sizes, filled in as each page is finished.
  for (int p = 0; p < pageCount; ++p) Put16(file, 0);

  for (int p = 0; p < pageCount; ++p) {
    if (!present[p]) continue;
    std::vector<uint8_t> page(kRiPageTexts * 2, 0);
    size_t emptyAt = 0;  // shared empty text of the missing numbers
    const SourcePos* firstPos = nullptr;
    for (int k = 0; k < kRiPageTexts; ++k) {
      auto it = texts.find(static_cast<uint16_t>(p * kRiPageTexts + k));
      size_t at;
      if (it == texts.end()) {
        // Zero can mean "not written yet" because the offset table occupies the start of the page,
        // so no text lies at offset 0.
        if (emptyAt == 0) {
          emptyAt = page.size();
          const std::string e = encode("");
          page.insert(page.end(), e.begin(), e.end());
        }
        at = emptyAt;
      } else {
        if (!firstPos) firstPos = &it->second.pos;
        at = page.size();
        const std::string e = encode(it->second.text);
        page.insert(page.end(), e.begin(), e.end());
      }
      // Checked after every number, so the error names the text that crossed the limit, or the
      // page's first text if a missing number did.
      if (page.size() > kRiMaxPageBytes)
        Fail(it != texts.end() ? it->second.pos : (firstPos ? *firstPos : SourcePos{"texts", 0}),
             "texts " + std::to_string(p * kRiPageTexts) + "-" + std::to_string(p * kRiPageTexts + 255) +
                 " need more than " + std::to_string(kRiMaxPageBytes) + " bytes in one page");
      Set16(page, static_cast<size_t>(k) * 2, static_cast<uint16_t>(at));
    }
    Set16(file, sizesAt + static_cast<size_t>(p) * 2, static_cast<uint16_t>(page.size()));
    file.insert(file.end(), page.begin(), page.end());
  }
  if (compress) {
    Put16(file, kRiTrailerMagic);
    Put16(file, 1);
    // The tree alone is enough to decode: start at node 0, take entry 0 for a 1 bit and entry 1
    // for a 0 bit, until an entry is not negative.
    file.insert(file.end(), std::begin(code.tree), std::end(code.tree));
  }
  return file;
}

}  // namespace vlxrc
