/*
 * Writes resource text files into memory, plain or Huffman-coded, and feeds them to the loader as
 * the current table or a separate one. For a compressed file makeTree counts the bytes of all
 * texts and numbers the nodes, pack turns each text into bits, and BuildRi appends the tree after
 * the pages. The recorder stands in for the dialog layer and adds its requests to the global
 * g_shown; InstallRecorder empties that list and resets g_showAnswer, so a test sets its answer
 * afterwards. The remaining helpers write files into the home folder, which the tested code sees
 * as drive C:.
 */
#include "core_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "settings.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <queue>

namespace coretest {

namespace {

// The layer's folders for these tests, also when the test runner did not
// pass them: the program directory holds the built modules, C: is the test's
// own temporary folder.
const bool g_environment = [] {
  // Runs during static initialization, before any test starts. The last argument 0 keeps a value
  // that the test runner has already set.
  setenv("WINLAYER_HEADLESS", "1", 0);
  setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
  setenv("WINLAYER_HOME", VLX_TEST_TMP, 0);
  return true;
}();

// Stores the low byte first, so 512 becomes 00 02. Higher bits of x are dropped, and a negative
// value comes out in two's complement.
void put16(std::vector<uint8_t>& v, int x) {
  v.push_back(uint8_t(x & 0xFF));
  v.push_back(uint8_t((x >> 8) & 0xFF));
}

// A Huffman tree over the byte counts, as nodes of two entries (entry 0 the
// 1 bit, entry 1 the 0 bit); codes[b] is the bit string of byte b.
struct Tree {
  // A value of 0 or more is a finished byte, a negative one is minus the number of the next node.
  // Node 0 is the root and nobody's child, so 0 can only mean byte 0. Even 256 different bytes
  // need just 255 nodes, or 510 entries.
  int16_t entry[512] = {};
  std::string code[256];
};

Tree makeTree(const std::map<int, std::string>& texts) {
  long count[256] = {};
  for (auto& [n, t] : texts) {
    for (unsigned char c : t) ++count[c];
    // Each text ends with byte 0, which therefore needs a code and a weight like the rest.
    ++count[0];
  }
  struct Item {
    long weight;
    int id;   // >= 0 a byte, < 0 an inner node -(index + 1)
  };
  // Reversed comparison, because priority_queue hands out the largest item first and the lightest
  // is wanted.
  auto cmp = [](const Item& a, const Item& b) { return a.weight > b.weight; };
  std::priority_queue<Item, std::vector<Item>, decltype(cmp)> q(cmp);
  for (int b = 0; b < 256; ++b)
    if (count[b] > 0) q.push({count[b], b});
  // With a single byte value there would be no inner node and its code would be empty, so a
  // partner of weight 0 is added.
  if (q.size() == 1) q.push({0, q.top().id == 0 ? 1 : 0});
  std::vector<std::pair<int, int>> inner;   // children (one bit, zero bit)
  while (q.size() > 1) {
    Item a = q.top();
    q.pop();
    Item b = q.top();
    q.pop();
    inner.push_back({a.id, b.id});
    // The id is taken after the push: the first inner node has index 0 and id -1, the second has
    // index 1 and id -2.
    q.push({a.weight + b.weight, -int(inner.size())});
  }
  // Node numbers: the root (the last inner node) is 0.
  Tree t;
  std::vector<int> number(inner.size());
  int next = 0;
  // Counts down from the last merge: with three inner nodes, indexes 2, 1, 0 become nodes 0, 1, 2.
  for (int i = int(inner.size()) - 1; i >= 0; --i) number[size_t(i)] = next++;
  // Goes down from the root, filling both entries of each node and collecting the bits on the way;
  // at a byte the collected bits are its code.
  std::function<void(int, std::string)> walk = [&](int id, std::string bits) {
    if (id >= 0) {
      t.code[id] = bits;
      return;
    }
    int idx = -id - 1;
    int node = number[size_t(idx)];
    auto entryOf = [&](int child) { return child >= 0 ? int16_t(child) : int16_t(-number[size_t(-child - 1)]); };
    t.entry[2 * node] = entryOf(inner[size_t(idx)].first);
    t.entry[2 * node + 1] = entryOf(inner[size_t(idx)].second);
    walk(inner[size_t(idx)].first, bits + "1");
    walk(inner[size_t(idx)].second, bits + "0");
  };
  walk(q.top().id, "");
  return t;
}

// The code of byte 0 closes the text and is what stops the decoder, since no length is stored. The
// size rounds up to whole bytes: 9 bits take 2.
std::vector<uint8_t> pack(const std::string& text, const Tree& t) {
  std::string bits;
  for (unsigned char c : text) bits += t.code[c];
  bits += t.code[0];
  std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
  // A stored 1 bit follows entry 0; the last byte is padded with 0 bits.
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] |= uint8_t(0x80 >> (i % 8));
  return out;
}

}  // namespace

// The file is four header words, a size word per page, the pages themselves and, if compressed, a
// trailer with the tree. A page is 256 offsets followed by its texts.
std::vector<uint8_t> BuildRi(const std::map<int, std::string>& texts, bool compress,
                             const std::vector<int>& absentPages) {
  // The highest number fixes the page count: 800 / 256 + 1 = 4. An empty map still gives one page.
  int pages = texts.empty() ? 1 : texts.rbegin()->first / 256 + 1;
  Tree tree;
  if (compress) tree = makeTree(texts);
  std::vector<std::vector<uint8_t>> page(static_cast<size_t>(pages));
  for (int p = 0; p < pages; ++p) {
    bool any = false;
    for (auto& [n, t] : texts) any |= n / 256 == p;
    bool absent = false;
    for (int a : absentPages) absent |= a == p;
    // A skipped page stays an empty vector; its size is written as 0 and it adds no bytes to the
    // file.
    if (!any || absent) continue;
    std::vector<uint8_t> body;
    std::vector<int> offset(256);
    // Offset of the page's one empty text, shared by all its undefined numbers; -1 until the first
    // of them is met.
    int empty = -1;
    for (int k = 0; k < 256; ++k) {
      auto it = texts.find(p * 256 + k);
      if (it == texts.end() && empty >= 0) {
        offset[size_t(k)] = empty;
        continue;
      }
      std::string s = it == texts.end() ? std::string() : it->second;
      // Offsets count from the start of the page, and the 256 two-byte offsets in front take up
      // 512 bytes.
      offset[size_t(k)] = 512 + int(body.size());
      if (it == texts.end()) empty = offset[size_t(k)];
      if (compress) {
        auto bytes = pack(s, tree);
        body.insert(body.end(), bytes.begin(), bytes.end());
      } else {
        body.insert(body.end(), s.begin(), s.end());
        body.push_back(0);
      }
    }
    std::vector<uint8_t>& out = page[size_t(p)];
    for (int k = 0; k < 256; ++k) put16(out, offset[size_t(k)]);
    out.insert(out.end(), body.begin(), body.end());
  }
  std::vector<uint8_t> file;
  put16(file, kRiMagic);
  put16(file, 1);
  put16(file, 1);
  put16(file, pages);
  for (auto& pg : page) put16(file, int(pg.size()));
  for (auto& pg : page) file.insert(file.end(), pg.begin(), pg.end());
  if (compress) {
    put16(file, kRiTrailerMark);
    put16(file, 1);
    for (int i = 0; i < 512; ++i) put16(file, uint16_t(tree.entry[i]));
  }
  return file;
}

// The source keeps a pointer to this object, so the MemSource and its buffer must outlive the
// reading. Near the end it hands out fewer bytes than asked for, then 0, which is how the loader
// notices a truncated file.
RiSource MemSource::source() {
  return {[](void* ctx, void* buf, int n) {
            auto* m = static_cast<MemSource*>(ctx);
            size_t left = m->bytes->size() - m->at;
            size_t k = std::min(left, size_t(n));
            // An empty vector may have a null data pointer, which memcpy must not be given even
            // for 0 bytes.
            if (k != 0) std::memcpy(buf, m->bytes->data() + m->at, k);
            m->at += k;
            return int(k);
          },
          this};
}

int LoadRi(const std::vector<uint8_t>& bytes, TextTable** out) {
  MemSource m{&bytes};
  return TextFileLoadFrom(m.source(), out);
}

int LoadRiCurrent(const std::vector<uint8_t>& bytes) {
  TextTable* t = nullptr;
  int st = LoadRi(bytes, &t);
  // The current table changes only after a successful load; a refused file leaves the old one in
  // use.
  if (st == 0) TextTableMakeCurrent(t);
  return st;
}

std::vector<ShownError> g_shown;
int g_showAnswer = 1;

namespace {
int recordShow(const ErrorShowRequest* r) {
  g_shown.push_back({r->templateId, r->text, r->helpButton, r->helpTopic, r->message});
  // The chosen answer applies to dialog templates only, so a message box shown as a fallback still
  // succeeds.
  return r->templateId != 0 ? g_showAnswer : 1;
}
const ErrorUi kRecorder = {recordShow, nullptr, nullptr, nullptr, nullptr};
}  // namespace

void InstallRecorder() {
  g_shown.clear();
  g_showAnswer = 1;
  ErrorUiSet(&kRecorder);
}

void RemoveRecorder() { ErrorUiSet(nullptr); }

// The test's home folder is drive C:, so files written there have C: paths.
std::string HomeDir() {
  const char* home = getenv("WINLAYER_HOME");
  return home && *home ? home : VLX_TEST_TMP;
}

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  std::string path = HomeDir() + "/" + name;
  // The temporary stream closes at the end of this statement, so the file is complete on return.
  // Binary mode keeps \r\n in settings files as given.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Needs a running test, since there is no test info outside one. The suite and test name are
// hashed, and T with seven hex digits of the hash gives the eight characters of a DOS name.
std::string TestFileName(const char* ext) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string full = std::string(info->test_suite_name()) + "." + info->name();
  uint32_t h = 2166136261u;
  for (unsigned char c : full) h = (h ^ c) * 16777619u;
  char name[16];
  std::snprintf(name, sizeof name, "T%07X.%s", unsigned(h & 0xFFFFFFF), ext);
  return name;
}

std::string UseSettingsFile(const std::string& bytes) {
  std::string name = TestFileName("INI");
  std::string host = WriteTempFile(name, bytes);
  SettingsFilePathSet(("C:\\" + name).c_str());
  return host;
}

}  // namespace coretest
