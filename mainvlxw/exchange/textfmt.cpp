// The text clipboard format written from a range: one line per row with
// the cells as they are shown, separated by tabs, and a form feed between
// sheets; hidden columns are left out, the range's first column never.
// Read back, each field becomes a number when it reads as one, else a
// label or a formula by its first character.
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "attrstore.h"
#include "cellentry.h"
#include "cellpaint.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "entryparse.h"
#include "exchange.h"
#include "mbcs.h"
#include "numfmt.h"
#include "pointermove.h"
#include "settings.h"
#include "valstack.h"
#include "xchg_internal.h"

namespace {

constexpr char kFieldSeparator = '\t';
constexpr char kSheetSeparator = '\f';
constexpr char kLineEnd[] = "\r\n";
constexpr uint32_t kFormatMask = 0x7F;
constexpr unsigned kColumnsMax = 256;

}  // namespace

void CellText(CellAddr a, std::string* out, int* contentClass, int toWindowsCharset) {
  const int cls = CellContentClass(a);
  if (contentClass) *contentClass = cls;
  if (cls == 0) return;
  if ((CellAttrWordResolved(a) & kFormatMask) == kNumFmtHidden) return;
  char text[kFormatBufferMax] = "";
  if (cls == 4 || cls == 5) {
    CellContentsText(text, a);  // ERR and NA as their contents say them
  } else {
    CellShownText(a, text, kFormatBufferMax - 2);
  }
  if (!toWindowsCharset) {
    *out += text;
    return;
  }
  char ansi[kFormatBufferMax] = "";
  TextMbcsToAnsi(text, ansi, sizeof ansi);
  *out += ansi;
}

int ClipTextRender(void* context, uint16_t) {
  auto* c = static_cast<RenderContext*>(context);
  if (!RangeIsPlain(c->range)) return kXmsgObjectCopy;  // the text is made from the range itself
  RangeDesc r;
  CopyRangeTrim(c->range, &r, 0, 0);
  const unsigned s0 = CellAddrSheet(r.start), s1 = CellAddrSheet(r.end);
  const unsigned r0 = CellAddrRow(r.start), r1 = CellAddrRow(r.end);
  const unsigned c0 = CellAddrColumn(r.start), c1 = CellAddrColumn(r.end);
  std::string text;
  uint8_t widths[kColumnsMax];
  for (unsigned s = s0; s <= s1; ++s) {
    if (s > s0) {
      text += kSheetSeparator;
      text += kLineEnd;
    }
    ColumnWidthsSlice(int(s), c0, c1 - c0 + 1, widths);
    for (unsigned row = r0; row <= r1; ++row) {
      for (unsigned col = c0; col <= c1; ++col) {
        if (col != c0) {
          if (widths[col - c0] == 0) continue;  // a hidden column
          text += kFieldSeparator;
        }
        CellText(MakeCellAddr(col, s, row), &text, nullptr, 1);
      }
      text += kLineEnd;
    }
    if (text.size() >= GLOBAL_MAX_BLOCK) return kXmsgNoMemory;
  }
  MemoryOps* ops = c->memory;
  auto* p = static_cast<char*>(ops->alloc(ops, uint32_t(text.size() + 1)));
  if (p == nullptr) {
    ops->free(ops);
    return kXmsgNoMemory;
  }
  std::memcpy(p, text.c_str(), text.size() + 1);
  c->produced = ops->detach(ops);
  return 0;
}

// ---------------------------------------------------------------- parsing

namespace {

constexpr size_t kFieldMax = 513;
constexpr unsigned kRowsMax = 8192, kSheetsMax = 256;
constexpr uint16_t kMsgPastLimits = 9478;

using Line = std::vector<std::string>;
using Sheet = std::vector<Line>;

// A field as the cell takes it: a number when the whole field reads as
// one (blanks in front only with StripLeadingBlanks), else by its first
// character a label with its prefix, a formula, or the text itself.
int storeField(CellAddr a, const std::string& field, bool stripBlanks) {
  const char* t = field.c_str();
  const int length = int(field.size());
  int skip = 0;
  if (stripBlanks)
    while (skip < length && t[skip] == ' ') ++skip;
  if (t[skip] != ' ') {
    uint32_t format = 0;
    const int used = TextToNumberFmt(t + skip, length - skip, &format);
    if (used > 0) {
      int i = skip + used;
      while (i < length && t[i] == ' ') ++i;
      if (i == length) return CellPutStackValue(a);
      VsDropOne();
    }
  }
  const uint8_t first = uint8_t(t[0]);
  if (IsLabelPrefix(first)) {
    const bool quoted = (first == '\'' || first == '"') && length >= 2 && uint8_t(t[length - 1]) == first &&
                        std::memchr(t + 1, first, size_t(length - 2)) == nullptr;
    if (!quoted) return CellPutLabel(a, t + 1, char(first));
  } else if (EntryStartsValue(first)) {
    uint16_t at = 0;
    const int e = CellPutFormulaText(a, t, &at);
    if (e == 0 || e == kXmsgNoMemory) return e;
  }
  VsPushStringCopy(t);
  return CellPutStackValue(a);
}

}  // namespace

int TextAccept(void* context, uint16_t) {
  auto* c = static_cast<AcceptContext*>(context);
  // The text runs to its NUL, never past the clipboard's bytes.
  size_t n = 0;
  while (c->data && n < c->size && c->data[n]) ++n;
  const char* text = reinterpret_cast<const char*>(c->data);
  auto* cells = new (std::nothrow) ParsedCells;
  if (cells == nullptr) return kXmsgNoMemory;
  std::vector<Sheet>& sheets = cells->sheetsRead;
  std::string field;
  bool inLine = false, sheetPending = true;
  auto startLine = [&] {
    if (sheetPending) {
      sheets.emplace_back();
      sheetPending = false;
    }
    if (!inLine) {
      sheets.back().emplace_back();
      inLine = true;
    }
  };
  auto endField = [&] {
    startLine();
    if (field.size() > kFieldMax) field.resize(kFieldMax);
    char converted[3 * kFieldMax + 1];
    TextAnsiToMbcs(field.c_str(), converted, sizeof converted);
    sheets.back().back().push_back(converted);
    field.clear();
  };
  auto endLine = [&] {
    endField();
    inLine = false;
  };
  // A line end is 13, 10, 13 10 or 10 13.
  auto skipLineEnd = [&](size_t& i) {
    if (i < n && (text[i] == '\r' || text[i] == '\n')) {
      const char first = text[i++];
      if (i < n && (text[i] == '\r' || text[i] == '\n') && text[i] != first) ++i;
    }
  };
  for (size_t i = 0; i < n;) {
    const char ch = text[i];
    if (ch == '\t') {
      endField();
      ++i;
    } else if (ch == '\r' || ch == '\n') {
      skipLineEnd(i);
      endLine();
    } else if (ch == kSheetSeparator) {
      // A new sheet: the line end that follows belongs to the separator.
      if (inLine || !field.empty()) endLine();
      ++i;
      skipLineEnd(i);
      sheetPending = true;
    } else {
      field += ch;
      ++i;
    }
  }
  if (inLine || !field.empty()) endLine();
  for (const Sheet& s : sheets) {
    cells->rows = std::max(cells->rows, unsigned(s.size()));
    for (const Line& l : s) cells->columns = std::max(cells->columns, unsigned(l.size()));
  }
  cells->sheets = unsigned(sheets.size());
  if (cells->columns > kColumnsMax || cells->rows > kRowsMax || cells->sheets > kSheetsMax) {
    delete cells;
    return kMsgPastLimits;
  }
  c->result = cells;
  c->outcome = kAcceptCells;
  return 0;
}

int ValuesIntoCells(int skipFirst, const RangeDesc* target, const ParsedCells* cells) {
  const bool strip = IniGetInt("Clipboard", "StripLeadingBlanks", 0) != 0;
  const CellAddr origin = target->start;
  for (unsigned s = 0; s < cells->sheets && s < cells->sheetsRead.size(); ++s) {
    const Sheet& sheet = cells->sheetsRead[s];
    for (unsigned r = 0; r < cells->rows && r < sheet.size(); ++r) {
      const Line& line = sheet[r];
      for (unsigned col = 0; col < cells->columns && col < line.size(); ++col) {
        if (skipFirst && s == 0 && r == 0 && col == 0) continue;
        if (line[col].empty()) continue;  // a blank: the cleared target keeps it
        const CellAddr a = MakeCellAddr(CellAddrColumn(origin) + col, CellAddrSheet(origin) + s, CellAddrRow(origin) + r);
        if (int e = storeField(a, line[col], strip)) return e;
      }
    }
  }
  return 0;
}
