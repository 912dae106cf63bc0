// Combining the attributes of an incoming file (pasted worksheet data, a
// file combined into the current one): its attribute rows, style pages,
// fonts and shared groups are kept aside while its records are read, and
// then laid over the cells they land on, their styles and fonts moved into
// the target file's own tables.
//
// Nothing of the incoming file is trusted: a row that names another row
// must name one the file brought (9628 otherwise), run data is checked
// against the row, and chains of rows naming rows end after a few steps.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "attrs_internal.h"
#include "fmtside.h"
#include "fonttable.h"
#include "msgnum.h"
#include "openfile.h"
#include "wksformat.h"

using namespace attrs;

namespace {

constexpr unsigned kRowChainMax = 8;
constexpr uint32_t kStyleBits = 0x7FFFF800u;   // the style field with its marker bits

struct SharedRun {
  unsigned sheet, first, count, source;
};

struct Combine {
  bool active = false;
  bool anyRows = false;
  int16_t target = -1;
  StyleTable* styles = nullptr;
  std::map<uint32_t, std::vector<uint8_t>> rows;   // (sheet << 16 | row) -> the record as read
  std::vector<SharedRun> shared;
  std::map<unsigned, FontDescription> fonts;
};
Combine g_combine;

uint32_t key(unsigned sheet, unsigned row) { return uint32_t(sheet) << 16 | row; }
uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The row a shared group gives a row that has no record of its own.
const std::vector<uint8_t>* sharedRow(unsigned sheet, unsigned row) {
  const unsigned group = row / kAttrGroupRows;
  for (const SharedRun& s : g_combine.shared)
    if (s.sheet == sheet && group >= s.first && group < s.first + s.count) {
      auto it = g_combine.rows.find(key(sheet, s.source * kAttrGroupRows + row % kAttrGroupRows));
      return it == g_combine.rows.end() ? nullptr : &it->second;
    }
  return nullptr;
}

// The incoming words of a row from its first saved column on (0xFF where
// it has none).
int rowWords(unsigned sheet, unsigned row, uint32_t* out) {
  AttrWordsFill(out, kAttrUnformatted, kAttrColumns);
  for (unsigned step = 0; step < kRowChainMax; ++step) {
    auto it = g_combine.rows.find(key(sheet, row));
    const std::vector<uint8_t>* rec = it == g_combine.rows.end() ? sharedRow(sheet, row) : &it->second;
    if (!rec) return 0;
    const uint8_t* d = rec->data();
    const unsigned n = unsigned(rec->size());
    if (d[1] == kAttrRowCopy) {
      if (n < 8) return kMsgFormatRecordBad;
      const unsigned s = word(d + 4), r = word(d + 6);
      if (!g_combine.rows.count(key(s, r)) && !sharedRow(s, r)) return kMsgFormatRecordBad;
      sheet = s;
      row = r;
      continue;
    }
    return AttrRowRunsDecode(d, n, out, kAttrColumns, kMsgFormatRecordBad, [](uint32_t*) { return 0; });
  }
  return kMsgFormatRecordBad;
}

// A word's style moved from the incoming file's table into the target's,
// its added font into the target's font table.
int styleMove(uint32_t* w, StyleTable* to, FormatSet* fonts) {
  const unsigned id = (*w & kAttrStyleField) >> kAttrStyleShift;
  if (id == 0) return 0;
  StyleRecord r = StyleCheckByte(g_combine.styles, id) ? *StyleRecordById(g_combine.styles, id) : StyleRecord{};
  const unsigned font = StyleFontId(r);
  if (font >= unsigned(kFontFirstFree)) {
    auto it = g_combine.fonts.find(font);
    int n = it != g_combine.fonts.end() && fonts ? FontFindOrAddIn(fonts, &it->second, false) : 0;
    if (n < 0) return msg::kOutOfMemory;
    r.b[0] = uint8_t(n);
    r.b[1] = uint8_t((r.b[1] & 0xF0) | ((unsigned(n) >> 8) & 0x0F));
  }
  uint16_t out = 0;
  if (int e = StyleFindOrAdd(to, r, &out)) return e;
  *w = out ? (*w & ~kAttrStyleField) | (uint32_t(out) << kAttrStyleShift) | kAttrStyleSet : (*w & ~kStyleBits);
  return 0;
}

}  // namespace

bool attrs::CombineActive() { return g_combine.active; }
bool FormatCombineActive() { return g_combine.active; }

int attrs::CombineStylePage(unsigned id, const StyleRecord& r) { return StylePutUnjournaled(g_combine.styles, id, r); }

int attrs::CombineFontStore(unsigned id, const FontDescription& r) {
  try {
    g_combine.fonts[id] = r;
  } catch (...) {
    return msg::kOutOfMemory;
  }
  return 0;
}

int attrs::CombineSharedStore(unsigned sheet, unsigned first, unsigned count, unsigned source) {
  try {
    g_combine.shared.push_back(SharedRun{sheet, first, count, source});
  } catch (...) {
    return msg::kOutOfMemory;
  }
  return 0;
}

int attrs::CombineRowStore(unsigned sheet, unsigned row, const uint8_t* d, uint16_t n) {
  const unsigned kind = d[1];
  // The sheet default and the row heights stay the target's.
  if (kind == kAttrRowDefault) return 0;
  if (kind != kAttrRowRuns && kind != kAttrRowCopy) return kMsgFormatRecordBad;
  try {
    g_combine.rows[key(sheet, row)].assign(d, d + n);
  } catch (...) {
    return msg::kOutOfMemory;
  }
  g_combine.anyRows = true;
  return 0;
}

int CombineBegin(int16_t file) {
  EnsureReady();
  CombineEnd();
  g_combine.styles = StyleTableCreate();
  if (!g_combine.styles) return msg::kOutOfMemory;
  g_combine.target = file;
  g_combine.active = true;
  return 0;
}

void CombineEnd() {
  StyleTableFree(g_combine.styles);
  g_combine = Combine{};
}

int CombineRangeAttrs(CellAddr target, CellAddr sourceStart, CellAddr sourceEnd) {
  if (!g_combine.active || !g_combine.anyRows) return 0;
  const int16_t file = FileBySheet(int(CellAddrSheet(target)));
  if (file < 0) return 0;
  if (!FileGetFormatTable(file))
    if (int e = StyleTableAttach(file)) return e;
  auto* table = static_cast<StyleTable*>(FileGetFormatTable(file));
  FormatSet* fonts = FileFormatSet(file);
  const unsigned c0 = CellAddrColumn(sourceStart), c1 = CellAddrColumn(sourceEnd);
  const unsigned r0 = CellAddrRow(sourceStart), r1 = CellAddrRow(sourceEnd);
  const unsigned s0 = CellAddrSheet(sourceStart), s1 = CellAddrSheet(sourceEnd);
  if (c1 < c0 || r1 < r0 || s1 < s0 || r1 >= kAttrRows || c1 >= kAttrColumns) return kMsgRangeExpected;
  const unsigned tc = CellAddrColumn(target), tr = CellAddrRow(target), ts = CellAddrSheet(target);
  const int last = FileLastSheet(file);
  const unsigned columns = std::min(c1 - c0 + 1, kAttrColumns - tc);
  uint32_t words[kAttrColumns];
  for (unsigned s = 0; s <= s1 - s0 && int(ts + s) <= last; ++s)
    for (unsigned r = 0; r <= r1 - r0 && tr + r < kAttrRows; ++r) {
      // The saved runs start at the saved range's first column.
      if (int e = rowWords(s, r0 + r, words)) return e;
      for (unsigned c = 0; c < columns; ++c) {
        if (words[c] == kAttrUnformatted) continue;
        if (int e = styleMove(&words[c], table, fonts)) return e;
        if (int e = CurrencyWordFix(&words[c], table)) return e;
      }
      if (int e = AttrStripWrite(MakeCellAddr(tc, ts + s, tr + r), columns, words, 0)) return e;
    }
  return 0;
}

int CombineCellAttrs(CellAddr target, CellAddr source) {
  return CombineRangeAttrs(target, source, source);
}
