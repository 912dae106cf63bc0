// Text import into cells: the run of an import (type from the options or
// found in the file), the delimited import, and what every import shares:
// its state, storing one text as a number or a label, the next sheet and the
// column widths. One text line goes to one sheet row from the cell pointer
// down; the first failure ends the import and the cells stored before it
// stay.
#include <cstring>
#include <new>

#include "attrstore.h"
#include "cellwrite.h"
#include "commands.h"
#include "entryparse.h"
#include "events.h"
#include "fileerr.h"
#include "fileopen.h"
#include "fileops.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "ritext.h"
#include "sheetedit.h"
#include "slots.h"
#include "textimport.h"
#include "valstack.h"
#include "view.h"

TextImportStateRec* TextImportState = nullptr;

namespace {

constexpr uint16_t kTextFileExtension = 3338;
constexpr uint8_t kFormatPartial = 0x7A;
constexpr uint8_t kKindCurrency = 0x20;
constexpr uint8_t kKindBits = 0x70;
constexpr uint16_t kSeparatorSearchUser = 3, kSeparatorSearchPlain = 1;
// The style record's horizontal alignment: bits 2-4 of byte 5.
constexpr int kStyleAlignByte = 5;
constexpr uint8_t kStyleAlignMask = 0x1C;
constexpr int kStyleAlignShift = 2;
constexpr uint8_t kStyleAlignLeft = 1, kStyleAlignRight = 2, kStyleAlignCentre = 3;

// The block that holds the state and its buffers (the state first).
constexpr size_t kLineBytes = size_t(kImportLineMax) + 1;
struct StateBlock {
  TextImportStateRec state;
  char raw[kLineBytes];
  char line[kLineBytes];
};

bool IsBlank(char c) { return c == ' '; }

char* SkipBlanks(char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// The cell's format becomes the code the number implied.
int FormatFromNumber(CellAddr cell, uint8_t code) {
  if ((code & kKindBits) == kKindCurrency) {
    // As a typed currency entry: through the pending change with the
    // currency the reading found.
    PendingAttrChange& pending = PendingAttrs();
    const PendingAttrChange kept = pending;
    FormatStepLoad(FormatStep::Currency, uint8_t(EntryCurrencyIndexGet()));
    pending.value = uint16_t((pending.value & ~0x0F) | (code & 0x0F));
    RangeDesc r{kRangeDescType, 0, cell, cell};
    const int e = RangeApplyPendingAttrs(&r);
    pending = kept;
    return e;
  }
  const uint32_t word = CellAttrWordResolved(cell);
  if ((word & kAttrFormatMask) == (code & kAttrFormatMask)) return 0;
  return CellAttrSet(cell, (word & ~kAttrFormatMask) | (code & kAttrFormatMask));
}

int AlignCell(CellAddr cell, uint16_t align) {
  uint8_t to = 0;
  if (align & kAlignRight) to = kStyleAlignRight;
  else if (align & kAlignLeft) to = kStyleAlignLeft;
  else if (align & kAlignCentre) to = kStyleAlignCentre;
  if (to == 0) return 0;
  StyleRecord keep, set{};
  std::memset(keep.b, 0xFF, sizeof keep.b);
  keep.b[kStyleAlignByte] = uint8_t(~kStyleAlignMask);
  set.b[kStyleAlignByte] = uint8_t(to << kStyleAlignShift);
  RangeDesc r{kRangeDescType, 0, cell, cell};
  return RangeApplyStyle(&r, keep, set);
}

char LabelPrefixFor(uint16_t align) {
  if (align & kAlignLeft) return '\'';
  if (align & kAlignRight) return '"';
  if (align & kAlignCentre) return '^';
  return '\'';
}

// SeparatorCut: a terminator at the separator found from the cursor, and
// the cursor past it; the end of the text when there is none.
void SeparatorCut(uint16_t type, char** cursor, const char* separator) {
  char* at = const_cast<char*>(
      CharsetSearch(*cursor, separator, type == kTextImportUser ? kSeparatorSearchUser : kSeparatorSearchPlain));
  if (at == nullptr) {
    *cursor += std::strlen(*cursor);
    return;
  }
  const char* next = at;
  for (uint8_t i = 0; i < TextImportState->separatorChars && *next != 0; ++i) next = CharsetStep(next);
  *at = 0;
  *cursor = const_cast<char*>(next);
}

bool Protected(CellAddr cell) { return CellCheckProtected(cell) != 0; }

}  // namespace

int TextImportStateBegin() {
  auto* block = new (std::nothrow) StateBlock;
  if (block == nullptr) return kMsgImportNoMemory;
  std::memset(&block->state, 0, sizeof block->state);
  block->raw[0] = block->line[0] = 0;
  block->state.rawLine = block->raw;
  block->state.line = block->line;
  TextImportState = &block->state;
  return 0;
}

int TextImportStateEnd() {
  if (TextImportState == nullptr) return 0;
  delete reinterpret_cast<StateBlock*>(TextImportState);
  TextImportState = nullptr;
  return 0;
}

char* TextTrim(char* text) {
  if (text == nullptr) return nullptr;
  size_t n = std::strlen(text);
  while (n > 0 && IsBlank(text[n - 1])) --n;
  text[n] = 0;
  return SkipBlanks(text);
}

int ImportNumberRead(int keep, uint8_t* kind, const char* text) {
  *kind = kImportKindLabel;
  if (text == nullptr || *text == 0 || IsLabelPrefix(uint8_t(*text))) return 0;
  uint32_t format = 0x7F;
  const int depth = VsDepth();
  const int n = TextToNumberFmt(text, int(std::strlen(text)), &format);
  if (n <= 0) return 0;
  const uint8_t code = uint8_t(format & kAttrFormatMask);
  int answer = n;
  if (code == kFormatPartial) {
    *kind = kImportKindPartial;
  } else if ((VsTopType() & kVsNumber) == 0) {
    answer = 0;
  } else {
    *kind = code;
  }
  if (answer == 0 || keep != 1) {
    if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
    if (answer == 0) *kind = kImportKindLabel;
  }
  return answer;
}

int ImportValueStore(char* text, uint16_t align, CellAddr cell, uint8_t* kind, int trim) {
  if (kind != nullptr) *kind = kImportKindLabel;
  if (text == nullptr) return 0;
  char* t = text;
  if (trim) t = TextTrim(text);
  if (*t == 0) return 0;
  if (Protected(cell)) return kMsgImportProtected;
  char* value = t;
  uint8_t k = kImportKindLabel;
  const int depth = VsDepth();
  const int n = ImportNumberRead(1, &k, value);
  const bool whole = n > 0 && value[n] == 0 && k != kImportKindPartial;
  if (whole) {
    if (CellPutStackNumber(cell) == 0) {
      if (kind != nullptr) *kind = k;
      if (int e = FormatFromNumber(cell, k)) return e;
      return AlignCell(cell, align);
    }
  }
  if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
  // A label keeps its leading blanks; only the trailing ones were cut.
  return CellPutLabel(cell, trim ? text : t, LabelPrefixFor(align));
}

int ImportNextSheet(CellAddr* target) {
  const unsigned sheet = CellAddrSheet(*target);
  const unsigned n = sheet + 1;
  if (n > unsigned(kSheetCount - 1)) return kMsgImportPastEdge;
  const int16_t file = FileBySheet(int(sheet));
  if (!(ImportIntoCurrentFile == 1 && file >= 0 && FileLastSheet(file) >= int(n))) {
    if (int e = SheetsInsert(int(sheet), 1, 1)) return e;
  }
  if (int e = SheetGoTo(int(n))) return e;
  *target = MakeCellAddr(CellAddrColumn(*target), n, 0);
  return 0;
}

void ImportColumnWidthsApply(unsigned startColumn, const uint16_t* widths) {
  const CellAddr target = TextImportState != nullptr ? TextImportState->target : CellPointerAddress();
  for (unsigned i = 0, c = startColumn; c < unsigned(kColumnCount) && i < unsigned(kColumnCount) && widths[i] != 0;
       ++i, ++c) {
    const unsigned row = CellAddrRow(target) > unsigned(kImportLastRow) ? unsigned(kImportLastRow) : CellAddrRow(target);
    const CellAddr a = MakeCellAddr(c, CellAddrSheet(target), row);
    RangeDesc r{kRangeDescType, 0, a, a};
    RangeColWidthSet(&r, widths[i]);
  }
}

int DelimitedFieldStore(uint16_t type, char** cursor, const char* separator) {
  char* p = *cursor;
  if (type != kTextImportLines && type != kTextImportSpace) p = SkipBlanks(p);
  char* field = p;
  if (*p != '"') {
    *cursor = p;
    SeparatorCut(type, cursor, separator);
  } else {
    char* start = p + 1;
    char* close = std::strchr(start, '"');
    if (close == nullptr) {
      field = start;
      *cursor = start + std::strlen(start);
    } else {
      // Of a doubled quote the second one closes.
      if (close[1] == '"') ++close;
      *cursor = close + 1;
      char* after = close + 1;
      SeparatorCut(type, cursor, separator);
      // The separator's terminator (or the text's end) ends what follows.
      bool onlyBlanks = true;
      for (char* q = after; *q != 0; ++q)
        if (!IsBlank(*q)) {
          onlyBlanks = false;
          break;
        }
      if (onlyBlanks) {
        *close = 0;
        field = start;
      }
    }
  }
  return ImportValueStore(field, 0, TextImportState->target, nullptr, type != kTextImportLines);
}

int TextImportDelimited(uint16_t type, FileHandleRec* file, const char* separator) {
  TextImportStateRec& s = *TextImportState;
  uint16_t size = 0;
  CharsetByteSize(separator != nullptr ? separator : "", &size);
  s.separatorBytes = uint8_t(size);
  s.separatorChars = uint8_t(CharsetCharCount(separator != nullptr ? separator : ""));
  CharsetSelect(TextImportCharSetGet(1));
  s.target = CellPointerAddress();
  const unsigned startColumn = CellAddrColumn(s.target);
  int result = 0;
  uint16_t pageBreak = 0;
  while (result == 0) {
    unsigned row = CellAddrRow(s.target);
    if (pageBreak && row > 0) --row;
    s.target = MakeCellAddr(CellAddrColumn(s.target), CellAddrSheet(s.target), row);
    uint16_t length = 0;
    result = ImportLineRead(file, kImportLineMax, &pageBreak, type, nullptr, &length, s.line);
    if (result != 0) break;
    if (length > 0 && !pageBreak) {
      if (CellAddrRow(s.target) > unsigned(kImportLastRow)) result = ImportNextSheet(&s.target);
      char* cursor = s.line;
      unsigned column = startColumn;
      while (result == 0 && *cursor != 0) {
        if (column > unsigned(kColumnCount - 1)) {
          result = kMsgImportPastEdge;
          break;
        }
        s.target = MakeCellAddr(column, CellAddrSheet(s.target), CellAddrRow(s.target));
        result = DelimitedFieldStore(type, &cursor, separator);
        ++column;
      }
      s.target = MakeCellAddr(startColumn, CellAddrSheet(s.target), CellAddrRow(s.target));
    }
    if (result == 0 && pageBreak) result = ImportNextSheet(&s.target);
    // Empty lines past the last row wait for the next sheet; the row never
    // wraps back onto this sheet's cells.
    if (result == 0 && CellAddrRow(s.target) <= unsigned(kImportLastRow))
      s.target = MakeCellAddr(CellAddrColumn(s.target), CellAddrSheet(s.target), CellAddrRow(s.target) + 1);
  }
  // The end of the file is no failure: a close that fails then is reported.
  const int closed = FileCloseAfterRead(result == 1 ? 0 : result, file);
  return closed == 0 && result == 1 ? 1 : closed;
}

int TextImportRun(const char* name) {
  const char* separator = nullptr;
  uint16_t type = TextImportTypeAndSeparator(&separator);
  bool detected = false;
  if (type == kTextImportAuto) {
    detected = true;
    type = TextImportDetect(name, &separator);
  }
  if (type == kTextImportNumbers) return FileImportText(name, 0, kEventImportNumbers);
  if (type == kTextImportAuto) return FileImportText(name, 1, kEventImportLines);
  char lineSeparator[8] = "";
  if (type == kTextImportLines) {
    // A carriage return never stays inside a line: each line is one cell.
    uint16_t capacity = sizeof lineSeparator;
    ImportTextFromCharset("\r", lineSeparator, &capacity);
    separator = lineSeparator;
  }
  char ext[16] = "";
  MessageText(kTextFileExtension, ext, sizeof ext);
  PathObj path;
  if (int e = PathApplyExtension(name, &path, ext, 1)) return e;
  FileHandleRec file;
  FileHandleSetClosed(&file);
  if (int c = FileOpenRead(&path, &file, 0)) return OsErrorToMessage(uint16_t(c));
  if (int before = RaiseEvent(kEventImportLines, &path)) {
    FileHandleClose(&file);
    return before == 1 ? 0 : before;
  }
  if (TextImportStateBegin() != 0) {
    FileHandleClose(&file);
    return kMsgImportNoMemory;
  }
  ImportReadReset();
  WindowsDisplayFreeze();
  int r = type == kTextImportColumns ? TextImportColumns(&file) : TextImportDelimited(type, &file, separator);
  if (r == 1) r = 0;
  WindowsDisplayThaw();
  if (TextImportStateEnd() != 0) r = kMsgImportNoMemory;
  CharsetConverterEnd();
  if (detected) TextOptionsTypeAuto();
  const int after = RaiseEventAfter(kEventImportLines, r, &path);
  return after == 1 ? 0 : after;
}
