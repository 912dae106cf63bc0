// TrueType face files and their Type 42 embedding.
#include "truetype.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ps {
namespace {

// Reads a TrueType face into memory, maps Windows-1252 codes to its glyphs and writes a Type 42
// PostScript font that carries just the outlines asked for. Load hands the bytes to Parse, which
// keeps them in b_ and records the table positions, the measures and the chosen character map. The
// lookups and Type42 work from that state, so a Parse that returned true has to come first. Type42
// takes pairs of code and glyph number, rebuilds glyf and loca, wraps the tables in a new sfnt and
// cuts it into hex strings.
constexpr size_t kMaxFile = 64u << 20;
constexpr size_t kMaxString = 65532;  // bytes of one sfnts string, even

// A read past the end gives 0 rather than failing, so bounds must be checked separately wherever 0
// is also a valid value.
uint16_t be16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? uint16_t(b[at] << 8 | b[at + 1]) : 0;
}
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                            : 0;
}
void put16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, uint16_t(v >> 16)), put16(b, uint16_t(v)); }
void pad4(std::vector<uint8_t>& b) {
  while (b.size() % 4) b.push_back(0);
}
// Sums big-endian 32-bit words modulo 2^32, taking missing tail bytes as zero: 01 02 03 04 05
// gives 0x01020304 + 0x05000000 = 0x06020304. Padding with zeros therefore leaves the sum
// unchanged.
uint32_t checksum(const std::vector<uint8_t>& b) {
  uint32_t s = 0;
  for (size_t i = 0; i < b.size(); i += 4) {
    uint32_t w = 0;
    for (size_t k = 0; k < 4; ++k) w = w << 8 | (i + k < b.size() ? b[i + k] : 0);
    s += w;
  }
  return s;
}

// Indexed by code minus 0x80; a 0 marks a code with no character.
const uint16_t k1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Indexed by the code itself. 0xA0 and 0xAD repeat the names of 0x20 and 0x2D, so a name does not
// lead back to a single code.
const char* const kNames[256] = {
    // 0x00-0x1F
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 0x20
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle", "parenleft",
    "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two", "three", "four",
    "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    // 0x40
    "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    // 0x60
    "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", nullptr,
    // 0x80
    "Euro", nullptr, "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl", "circumflex",
    "perthousand", "Scaron", "guilsinglleft", "OE", nullptr, "Zcaron", nullptr, nullptr, "quoteleft", "quoteright",
    "quotedblleft", "quotedblright", "bullet", "endash", "emdash", "tilde", "trademark", "scaron", "guilsinglright",
    "oe", nullptr, "zcaron", "Ydieresis",
    // 0xA0
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section", "dieresis", "copyright",
    "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron", "degree", "plusminus",
    "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered", "cedilla", "onesuperior",
    "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown",
    // 0xC0
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla", "Egrave", "Eacute",
    "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis", "Eth", "Ntilde", "Ograve", "Oacute",
    "Ocircumflex", "Otilde", "Odieresis", "multiply", "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis",
    "Yacute", "Thorn", "germandbls",
    // 0xE0
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla", "egrave", "eacute",
    "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis", "eth", "ntilde", "ograve", "oacute",
    "ocircumflex", "otilde", "odieresis", "divide", "oslash", "ugrave", "uacute", "ucircumflex", "udieresis",
    "yacute", "thorn", "ydieresis"};

// Covers the half-open range [from, to), which must lie inside b. Breaking after 40 bytes keeps
// each line at 80 digits.
std::string hexString(const std::vector<uint8_t>& b, size_t from, size_t to) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s = "<";
  for (size_t i = from; i < to; ++i) {
    if ((i - from) % 40 == 0) s += '\n';
    s += kHex[b[i] >> 4];
    s += kHex[b[i] & 15];
  }
  return s + "\n>";
}

}  // namespace

uint32_t AnsiToUnicode(uint8_t c) { return c >= 0x80 && c < 0xA0 ? k1252[c - 0x80] : c; }
const char* AnsiGlyphName(uint8_t c) { return kNames[c] ? kNames[c] : ".notdef"; }

bool TrueType::Load(const std::string& hostPath) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> b;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // Tested before the insert, so the buffer never grows beyond the limit.
    if (b.size() + n > kMaxFile) {
      std::fclose(f);
      return false;
    }
    b.insert(b.end(), buf, buf + n);
  }
  std::fclose(f);
  return Parse(std::move(b));
}

const TrueType::Table* TrueType::table(const char* tag) const {
  auto it = tables_.find(tag);
  return it == tables_.end() ? nullptr : &it->second;
}

bool TrueType::Parse(std::vector<uint8_t> bytes) {
  b_ = std::move(bytes);
  tables_.clear();
  const uint32_t version = be32(b_, 0);
  if (version != 0x00010000 && version != 0x74727565) return false;  // 'true'; 'OTTO' has no glyf outlines
  const uint16_t count = be16(b_, 4);
  // The directory is a 12-byte header and 16 bytes per table, so 12 tables need 204 bytes. Passing
  // this makes the &b_[at] below valid.
  if (12 + size_t(count) * 16 > b_.size()) return false;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = 12 + size_t(i) * 16;
    std::string tag(reinterpret_cast<const char*>(&b_[at]), 4);
    Table t{be32(b_, at + 8), be32(b_, at + 12)};
    // Subtracting instead of adding offset and length avoids 32-bit wraparound. Later code copies
    // whole tables on the strength of this check.
    if (t.offset > b_.size() || t.length > b_.size() - t.offset) return false;
    // When a tag occurs twice, the later entry replaces the earlier one.
    tables_[tag] = t;
  }
  const Table* head = table("head");
  const Table* maxp = table("maxp");
  const Table* loca = table("loca");
  const Table* glyf = table("glyf");
  const Table* hhea = table("hhea");
  const Table* hmtx = table("hmtx");
  // Type42 patches bytes 8 to 11, 50 and 51 of head and relies on this minimum length. The glyph
  // count occupies bytes 4 and 5 of maxp, hence 6.
  if (!head || head->length < 54 || !maxp || maxp->length < 6 || !loca || !glyf || !hhea || !hmtx) return false;
  upem_ = be16(b_, head->offset + 18);
  // Also keeps zero out of the divisor that Type42 writes into FontBBox.
  if (upem_ < 16 || upem_ > 16384) return false;
  xMin_ = int16_t(be16(b_, head->offset + 36));
  yMin_ = int16_t(be16(b_, head->offset + 38));
  xMax_ = int16_t(be16(b_, head->offset + 40));
  yMax_ = int16_t(be16(b_, head->offset + 42));
  longLoca_ = be16(b_, head->offset + 50) == 1;
  glyphs_ = be16(b_, maxp->offset + 4);
  // loca holds one entry more than there are glyphs, because a glyph ends where the next begins.
  // glyphRange reads entry g + 1 without a check of its own.
  if (glyphs_ == 0 || loca->length < (size_t(glyphs_) + 1) * (longLoca_ ? 4 : 2)) return false;
  if (const Table* os2 = table("OS/2"); os2 && os2->length >= 4) avgWidth_ = int16_t(be16(b_, os2->offset + 2));

  // The character map: Unicode of Windows (3,1) or a symbol map (3,0), in
  // format 4; else Unicode (0,x).
  cmap_ = 0;
  if (const Table* cmap = table("cmap"); cmap && cmap->length >= 4) {
    const uint16_t n = be16(b_, cmap->offset + 2);
    uint32_t best = 0;
    int bestRank = 0;
    for (uint16_t i = 0; i < n && cmap->offset + 4 + size_t(i + 1) * 8 <= cmap->offset + cmap->length; ++i) {
      const size_t at = cmap->offset + 4 + size_t(i) * 8;
      const uint16_t platform = be16(b_, at), encoding = be16(b_, at + 2);
      const uint32_t sub = be32(b_, at + 4);
      if (sub >= cmap->length) continue;
      const uint32_t abs = cmap->offset + sub;
      if (be16(b_, abs) != 4) continue;
      // Rank 0 is never chosen, and the strict comparison below keeps the first of equally ranked
      // subtables.
      const int rank = platform == 3 && encoding == 1 ? 3 : platform == 3 && encoding == 0 ? 2 : platform == 0 ? 1 : 0;
      if (rank > bestRank) bestRank = rank, best = abs;
    }
    if (bestRank > 0) {
      cmap_ = best;
      cmapFormat_ = 4;
      symbol_ = bestRank == 2;
    }
  }
  return true;
}

uint16_t TrueType::glyphOf(uint32_t code) const {
  if (!cmap_ || cmapFormat_ != 4 || code > 0xFFFF) return 0;
  const size_t base = cmap_;
  const size_t length = be16(b_, base + 2);
  const size_t segX2 = be16(b_, base + 6);
  // segX2 is twice the segment count, that is, the byte size of each of the four parallel arrays.
  // With the 14-byte header and a 2-byte gap after the end codes they take 16 + 4 * segX2 bytes.
  if (segX2 == 0 || segX2 % 2 || base + 16 + 4 * segX2 > b_.size() || 16 + 4 * segX2 > length + 0u) return 0;
  const size_t ends = base + 14, starts = ends + segX2 + 2, deltas = starts + segX2, ranges = deltas + segX2;
  for (size_t i = 0; i < segX2 / 2; ++i) {
    const uint16_t end = be16(b_, ends + 2 * i);
    // Segments are sorted by end code, so the first one that ends at or after the code is the sole
    // candidate; if it starts later, the code is unmapped.
    if (end < code) continue;
    const uint16_t start = be16(b_, starts + 2 * i);
    if (start > code) return 0;
    const uint16_t delta = be16(b_, deltas + 2 * i);
    const uint16_t range = be16(b_, ranges + 2 * i);
    // The sum wraps modulo 65536, which is how a delta goes downwards: code 0x41 with delta 0xFFE3
    // gives glyph 0x24.
    if (range == 0) return uint16_t(code + delta);
    // A nonzero range is a byte distance counted from its own slot in the ranges array, not from
    // the start of the subtable.
    const size_t at = ranges + 2 * i + range + 2 * (code - start);
    if (at + 2 > base + length || at + 2 > b_.size()) return 0;
    const uint16_t g = be16(b_, at);
    // A stored 0 means no glyph and must stay 0; adding the delta would turn it into some
    // unrelated glyph.
    return g == 0 ? 0 : uint16_t(g + delta);
  }
  return 0;
}

uint16_t TrueType::GlyphOfAnsi(uint8_t c) const {
  uint16_t g = 0;
  // Symbol maps place their characters from 0xF000 up, so 0x41 is tried as 0xF041 first and then
  // as ordinary Unicode.
  if (symbol_) g = glyphOf(0xF000u + c);
  if (!g) g = glyphOf(AnsiToUnicode(c));
  return g < glyphs_ ? g : 0;
}

// On true, start <= end <= glyf length, both relative to glyf; equal values mean a glyph with no
// outline. The short loca form stores half offsets, so a stored 100 means byte 200. After false
// the outputs are not to be used.
bool TrueType::glyphRange(uint16_t g, uint32_t& start, uint32_t& end) const {
  const Table* loca = table("loca");
  const Table* glyf = table("glyf");
  if (g >= glyphs_) return false;
  if (longLoca_) {
    start = be32(b_, loca->offset + 4 * size_t(g));
    end = be32(b_, loca->offset + 4 * size_t(g) + 4);
  } else {
    start = uint32_t(be16(b_, loca->offset + 2 * size_t(g))) * 2;
    end = uint32_t(be16(b_, loca->offset + 2 * size_t(g) + 2)) * 2;
  }
  return start <= end && end <= glyf->length;
}

// Adds g and, through a work list instead of recursion, every glyph reached from it as a
// component. A composite draws by glyph number, so leaving out a component would lose part of the
// character.
void TrueType::addComponents(uint16_t g, std::set<uint16_t>& used) const {
  std::vector<uint16_t> todo{g};
  while (!todo.empty() && used.size() <= glyphs_) {
    const uint16_t at = todo.back();
    todo.pop_back();
    // Skipping glyphs already in the set also ends the walk when composites refer to each other in
    // a circle.
    if (!used.insert(at).second) continue;
    uint32_t s = 0, e = 0;
    if (!glyphRange(at, s, e) || e - s < 10) continue;
    const size_t base = table("glyf")->offset + s, stop = table("glyf")->offset + e;
    // A negative contour count marks a composite; its component records follow the 10-byte glyph
    // header.
    if (int16_t(be16(b_, base)) >= 0) continue;
    size_t p = base + 10;
    for (;;) {
      if (p + 4 > stop) break;
      const uint16_t flags = be16(b_, p), component = be16(b_, p + 2);
      if (component < glyphs_) todo.push_back(component);
      // Record size depends on the flags: 0x1 makes the two arguments words, and 0x8, 0x40 or 0x80
      // add a scale of 2, 4 or 8 bytes. Flags 0x29 give 4 + 4 + 2 = 10 bytes, with 0x20 announcing
      // another record.
      p += 4 + ((flags & 0x1) ? 4 : 2);
      if (flags & 0x8) p += 2;
      else if (flags & 0x40) p += 4;
      else if (flags & 0x80) p += 8;
      if (!(flags & 0x20)) break;
    }
  }
}

std::string TrueType::Type42(const std::string& name, const std::map<uint8_t, uint16_t>& codes) const {
  if (b_.empty() || !table("glyf")) return "";
  std::set<uint16_t> used;
  // Glyph 0 goes in regardless of the codes, since .notdef refers to it.
  addComponents(0, used);
  for (const auto& [code, g] : codes) addComponents(g, used);

  // glyf and loca again, with only the glyphs used (the others empty, so
  // that every glyph keeps its number and its metrics).
  std::vector<uint8_t> glyf, loca;
  std::vector<uint32_t> glyphEnds;  // where each glyph ends in the new glyf
  const Table* oldGlyf = table("glyf");
  for (uint16_t g = 0; g < glyphs_; ++g) {
    // Written before the outline is appended, so an unused glyph gets the same start as its
    // successor and counts as empty.
    put32(loca, uint32_t(glyf.size()));
    uint32_t s = 0, e = 0;
    if (used.count(g) && glyphRange(g, s, e) && e > s) {
      glyf.insert(glyf.end(), b_.begin() + oldGlyf->offset + s, b_.begin() + oldGlyf->offset + e);
      // Alignment keeps every glyph boundary even, as the cuts between sfnts strings require.
      pad4(glyf);
    }
    glyphEnds.push_back(uint32_t(glyf.size()));
  }
  put32(loca, uint32_t(glyf.size()));

  struct Out {
    std::string tag;
    std::vector<uint8_t> data;
  };
  std::vector<Out> out;
  // The tags are in ascending order, as an sfnt directory must be. Tables the face lacks are
  // skipped, which can only be cvt, fpgm or prep after a successful Parse.
  for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
    std::vector<uint8_t> d;
    if (std::strcmp(tag, "glyf") == 0) d = glyf;
    else if (std::strcmp(tag, "loca") == 0) d = loca;
    else if (const Table* t = table(tag)) d.assign(b_.begin() + t->offset, b_.begin() + t->offset + t->length);
    else continue;
    if (std::strcmp(tag, "head") == 0) {
      // The checksum of head is defined with this field at zero, so it is cleared before the
      // directory is written.
      std::memset(&d[8], 0, 4);  // checkSumAdjustment
      // The rebuilt loca has 4-byte entries whatever the source used.
      d[50] = 0, d[51] = 1;      // long loca
    }
    out.push_back({tag, std::move(d)});
  }
  // The sfnt: directory, then the tables, each on a four-byte boundary.
  std::vector<uint8_t> sfnt;
  const uint16_t n = uint16_t(out.size());
  // Finds the largest power of two not above n for the directory's search fields: 9 tables give
  // power 8 and log 3, hence 128, 3 and 16.
  uint16_t power = 1, log = 0;
  while (power * 2 <= n) power *= 2, ++log;
  put32(sfnt, 0x00010000);
  put16(sfnt, n), put16(sfnt, uint16_t(power * 16)), put16(sfnt, log), put16(sfnt, uint16_t(n * 16 - power * 16));
  uint32_t offset = 12 + 16u * n;
  std::vector<size_t> starts;
  for (const Out& t : out) {
    sfnt.insert(sfnt.end(), t.tag.begin(), t.tag.end());
    put32(sfnt, checksum(t.data)), put32(sfnt, offset), put32(sfnt, uint32_t(t.data.size()));
    // Must round exactly as pad4 does when the data is appended, or later offsets miss their
    // tables. The directory keeps the unpadded length.
    offset += uint32_t((t.data.size() + 3) & ~size_t(3));
  }
  // The places where the strings may be cut: table starts, and glyph
  // starts inside glyf.
  std::vector<size_t> cuts;
  for (const Out& t : out) {
    cuts.push_back(sfnt.size());
    if (t.tag == "glyf")
      for (uint32_t end : glyphEnds) cuts.push_back(sfnt.size() + end);
    sfnt.insert(sfnt.end(), t.data.begin(), t.data.end());
    pad4(sfnt);
  }
  cuts.push_back(sfnt.size());
  std::vector<std::string> strings;
  size_t from = 0, last = 0;
  for (size_t cut : cuts) {
    if (cut <= from) continue;
    // The string closes at the last cut that still fitted: with cuts at 40000 and 70000, the first
    // string ends at 40000 and the next starts there. Only glyf has inner cuts, so any other table
    // or single glyph above the limit makes the result empty.
    if (cut - from > kMaxString) {
      if (last <= from) return "";  // a piece that fits no string
      strings.push_back(hexString(sfnt, from, last));
      from = last;
      if (cut - from > kMaxString) return "";
    }
    last = cut;
  }
  if (last > from) strings.push_back(hexString(sfnt, from, last));

  // Leaves the division to the interpreter, as in "-200 2048 div". The identity FontMatrix needs
  // the box in units of one em.
  auto num = [&](int v) {
    char t[32];
    std::snprintf(t, sizeof t, "%d %d div", v, upem_);
    return std::string(t);
  };
  std::string s = "%%BeginResource: font " + name + "\n";
  s += "11 dict begin\n/FontName /" + name + " def\n/FontType 42 def\n/PaintType 0 def\n";
  s += "/FontMatrix [1 0 0 1 0 0] def\n";
  s += "/FontBBox [" + num(xMin_) + " " + num(yMin_) + " " + num(xMax_) + " " + num(yMax_) + "] def\n";
  s += "/Encoding 256 array def 0 1 255 { Encoding exch /.notdef put } for\n";
  for (const auto& [code, g] : codes) {
    char t[48];
    // Code 65 becomes /c41 here, and CharStrings must use the same spelling to tie it to its glyph
    // number.
    std::snprintf(t, sizeof t, "Encoding %d /c%02X put\n", code, code);
    s += t;
  }
  char t[64];
  // One extra entry for .notdef.
  std::snprintf(t, sizeof t, "/CharStrings %zu dict dup begin\n/.notdef 0 def\n", codes.size() + 1);
  s += t;
  for (const auto& [code, g] : codes) {
    std::snprintf(t, sizeof t, "/c%02X %u def\n", code, unsigned(g));
    s += t;
  }
  s += "end readonly def\n/sfnts [";
  for (const std::string& h : strings) s += h + "\n";
  // currentdict is pushed before end takes the dictionary off its stack, so definefont still
  // receives it; pop drops the font it returns.
  s += "] def\nFontName currentdict end definefont pop\n%%EndResource\n";
  return s;
}

}  // namespace ps
