// The crosstab builder: checks the database range and the field names,
// fills the macro templates in and plays the four blocks of macro text as
// a macro named "crosstab". The blocks run after the command that started
// the build has returned; the source's end callback frees them.
#include "crosstab.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "cellentry.h"
#include "displayer.h"
#include "macro.h"
#include "macrokw.h"
#include "macromode.h"
#include "mbcs.h"
#include "msgnum.h"
#include "nameitem.h"
#include "numfmt.h"
#include "openfile.h"
#include "rangelayout.h"
#include "recorder.h"
#include "redisplay.h"
#include "ritext.h"
#include "tasks.h"
#include "view.h"
#include "viewkeys.h"

// Indexed by the kind number, like the two tables after it, so the three keep one order of kinds.
// CrosstabBuild refuses a kind of kCrosstabKinds or more before it is used as an index here.
const uint16_t kCrosstabFormulaText[kCrosstabKinds] = {12807, 12808, 12809, 12810, 12811};
const uint16_t kCrosstabTitleText[kCrosstabKinds] = {12840, 12843, 12844, 12842, 12841};
const uint16_t kCrosstabKindWord[kCrosstabKinds] = {12848, 12849, 12850, 12851, 12852};

namespace {

constexpr int kLastSheet = 255;
constexpr uint16_t kTaskCommandEngine = 4;
// Bits 1 and 3 of the macro mode word while the crosstab's macro runs.
constexpr uint16_t kModeCrosstab = 0x0A;
// The hidden name the macro gives the table's body while it formats it.
constexpr const char* kBodyName = "ctxzxzxzxzxz";
constexpr const char* kQuote = "\"";

// The builder's one shared state. pieceSize, the blocks and their sizes must be set before Piece,
// Append or BlockTake run, and the blocks must outlive CrosstabBuild because the macro source
// hands them out afterwards.
CrosstabState g_state;

bool LabelPrefix(char c) { return c == '\'' || c == '"' || c == '^' || c == '\\' || c == '|'; }

// Takes off at most one character and returns a pointer into the same text, not a copy: 'Region
// gives Region, and ''Region gives 'Region.
const char* PrefixStripped(const char* text) { return LabelPrefix(text[0]) ? text + 1 : text; }

// The zero fill matters: a fresh block reads as an empty string, and Append finds its end with
// strlen. The result is null without memory and belongs to the caller.
char* Zeroed(size_t size) { return static_cast<char*>(std::calloc(size, 1)); }

void Release(char*& p) {
  std::free(p);
  p = nullptr;
}

// Upper-cased copies compared; the texts are at most a cell's entry long.
bool SameName(const char* a, const char* b) {
  // The buffers are static and shared by all calls, so a comparison must finish before the next
  // begins. The callers' texts stay unchanged.
  static char x[kCrosstabQuotedName * 2], y[kCrosstabQuotedName * 2];
  std::snprintf(x, sizeof x, "%s", a);
  std::snprintf(y, sizeof y, "%s", b);
  StrCaseMap(x, kCaseUpper);
  StrCaseMap(y, kCaseUpper);
  return std::strcmp(x, y) == 0;
}

// A range text read relative to the current sheet: its descriptor and the
// reference the reading took, given up again.
int RangeTextRead(const char* text, RangeDesc* out, bool* notPlain) {
  RangeDesc d{};
  void* reference = nullptr;
  const char* cursor = text;
  int r = TextToValue(&d, &cursor, CurrentSheet(), &reference, 0);
  // The whole text has to be used up by the reading; anything left behind the range makes it no
  // range.
  if (r == 0 && *cursor != '\0') r = kMsgNotRange;
  // The reading may leave no reference, or one that points at the descriptor itself. In both cases
  // d already holds the range, and there is nothing to convert or give up.
  if (r == 0 && reference != nullptr && reference != &d) {
    // Written only when a separate reference came back, so the caller sets the flag to false
    // beforehand.
    if (notPlain != nullptr) *notPlain = ArgIsNotPlainRange(reference) && LastRefIsNameKind();
    if (ArgToRange(reference, &d, kArgLoadNames) != 0) r = kMsgNotRange;
  }
  if (reference != nullptr && reference != &d) RefRetain(reference, 0);
  // A failed reading leaves the caller's descriptor as it was.
  if (r == 0) *out = d;
  return r;
}

// ------------------------------------------------------------ pieces

// A template expanded into the piece buffer: 0, or 9218 when the text is
// missing or the result does not fit.
int Piece(char* piece, uint16_t id, ...) {
  const char* format = TextById(id);
  if (format == nullptr) return msg::kOutOfMemory;
  std::memset(piece, 0, g_state.pieceSize);
  va_list args;
  va_start(args, id);
  const int n = std::vsnprintf(piece, g_state.pieceSize, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, without its terminator. With a
  // pieceSize of 325, a result of 324 fits and 325 has already lost its last character.
  return n < 0 || n >= g_state.pieceSize ? msg::kOutOfMemory : 0;
}

// Pieces are collected in block 0 whichever block they are meant for; BlockTake moves them on. The
// test uses >= to keep a byte for the terminator, which the copy of n + 1 bytes brings along.
int Append(const char* piece) {
  const size_t used = std::strlen(g_state.block[0]), n = std::strlen(piece);
  if (used + n >= g_state.blockSize[0]) return msg::kOutOfMemory;
  std::memcpy(g_state.block[0] + used, piece, n + 1);
  return 0;
}

// Block 0 moved to another block and cleared for the next one.
int BlockTake(int to) {
  // Blocks 1 to 3 are 600 bytes smaller than block 0, so a text that fitted there can still be too
  // long for its target.
  if (std::strlen(g_state.block[0]) >= g_state.blockSize[to]) return msg::kOutOfMemory;
  std::strcpy(g_state.block[to], g_state.block[0]);
  // Clearing makes the next Append start at length zero. Without it the following block would
  // repeat this one's text.
  std::memset(g_state.block[0], 0, g_state.blockSize[0]);
  return 0;
}

// The pieces of one step, each expanded and appended in turn.
struct Steps {
  char* piece;
  // The first error sticks: later calls of add do nothing and keep it. A chain therefore needs one
  // check at its end, and an error put in beforehand turns the whole chain off.
  int error = 0;
  template <typename... Args>
  Steps& add(uint16_t id, Args... args) {
    if (error == 0) error = Piece(piece, id, args...);
    if (error == 0) error = Append(piece);
    return *this;
  }
};

// A name for text 12855: behind an apostrophe when it begins with a double
// quote, so that the quote is not taken as the entry's own prefix.
const char* Prefixed(const char* name, char* buffer, size_t size) {
  if (name[0] != '"') return name;
  std::snprintf(buffer, size, "'%s", name);
  return buffer;
}

// On entry block 0 already holds the opening and start texts, so these go out with block 1. The
// second field's headings come first and pass the transpose step before the first field reuses
// cells A4, A1 and A2; the two halves cannot change places. Block 0 is empty again on success.
int HeadingBlocks(char* piece, const char* n2, const char* n1) {
  CrosstabState& s = g_state;
  char prefixed[kCrosstabQuotedName];
  Steps st{piece};
  st.add(kTextCrosstabCell, s.cellA4, s.quotedField2)
      .add(kTextCrosstabCell, s.cellA1, s.quotedField2)
      .add(kTextCrosstabCriterion, Prefixed(n2, prefixed, sizeof prefixed), s.cellA2)
      .add(kTextCrosstabRowHeads, s.rangeText, s.criteriaRange, s.cellA4)
      .add(kTextCrosstabBlankHead, s.cellA5, s.cellA5);
  if (st.error == 0) st.error = BlockTake(1);
  st.add(kTextCrosstabTranspose, s.cellA4, s.cellA4)
      .add(kTextCrosstabListErase, s.cellA4)
      .add(kTextCrosstabCell, s.cellA4, s.quotedField1)
      .add(kTextCrosstabCell, s.cellA1, s.quotedField1)
      .add(kTextCrosstabCriterion, Prefixed(n1, prefixed, sizeof prefixed), s.cellA2)
      .add(kTextCrosstabColumnHeads, s.rangeText, s.criteriaRange, s.cellA4)
      .add(kTextCrosstabBlankHead, s.cellA5, s.cellA5);
  if (st.error == 0) st.error = BlockTake(2);
  return st.error;
}

int TableBlock(char* piece, uint16_t kind) {
  CrosstabState& s = g_state;
  Steps st{piece};
  st.add(kTextCrosstabCell, s.cellA1, s.quotedField1).add(kTextCrosstabCell, s.cellB1, s.quotedField2);
  // The texts of the sum and the count take four arguments, those of the other kinds name the
  // range, field and criteria twice. The arguments are variadic, so a text whose placeholders do
  // not match its branch would read wrong values.
  if (kind == kCrosstabSum || kind == kCrosstabCount)
    st.add(kCrosstabFormulaText[kind], s.cellA4, s.rangeText, s.quotedField3, s.criteriaRange);
  else
    st.add(kCrosstabFormulaText[kind], s.cellA4, s.rangeText, s.quotedField3, s.criteriaRange, s.rangeText,
           s.quotedField3, s.criteriaRange);
  // The formula closes block 3. Everything from here to the closing text gathers in block 0, which
  // the source plays last.
  if (st.error == 0) st.error = BlockTake(3);
  const char* tableRange = TextById(kTextCrosstabTableRange);
  // Setting the error here keeps a null table range from reaching the expansion, since add then
  // skips its work.
  if (st.error == 0 && tableRange == nullptr) st.error = msg::kOutOfMemory;
  st.add(kTextCrosstabTableCorner, s.cellA4)
      .add(kTextCrosstabRecalc)
      .add(kTextCrosstabTable, tableRange, s.cellA2, s.cellB2);
  return st.error;
}

int FormatBlock(char* piece, const char* formatName, int decimals) {
  // The places are handed over as text, like the other arguments of the format step.
  char places[8];
  std::snprintf(places, sizeof places, "%d", decimals);
  Steps st{piece};
  st.add(kTextCrosstabBodyName, g_state.cellB5)
      .add(kTextCrosstabBodyFormat, kQuote, formatName, kQuote, places, kBodyName);
  return st.error;
}

// Must follow the table step: A1 and B1 hold the field names of the criteria, A4 holds the
// formula, and A2 is one of the cells given to the table command.
int ClearBlock(char* piece) {
  Steps st{piece};
  for (const char* cell : {g_state.cellA1, g_state.cellA2, g_state.cellB1, g_state.cellA4})
    st.add(kTextCrosstabClear, cell);
  return st.error;
}

int TitleBlock(char* piece, const char* n3, const char* n1, const char* n2, bool named) {
  CrosstabState& s = g_state;
  const char* format = TextById(kCrosstabTitleText[s.kind]);
  if (format == nullptr) return msg::kOutOfMemory;
  const size_t size = s.pieceSize;
  char* title = Zeroed(size);
  if (title == nullptr) return msg::kOutOfMemory;
  // The title is expanded on its own and then passed as an argument to the cell text, so a percent
  // sign in a field name is copied as it stands and not read as a placeholder. All kinds get the
  // names in the same order: value, first, second.
  const int n = std::snprintf(title, size, format, kQuote, n3, n1, n2, kQuote);
  Steps st{piece};
  if (n < 0 || size_t(n) >= size) st.error = msg::kOutOfMemory;
  st.add(kTextCrosstabCell, s.cellA3, title).add(kTextCrosstabTitleStyle, s.cellA3);
  // The body's name exists only if FormatBlock ran, so it is dropped under the same condition.
  if (s.kind != kCrosstabCount && named) st.add(kTextCrosstabBodyNameDrop);
  // Freed only now, because the expansion above reads the title.
  std::free(title);
  return st.error;
}

// The number format name and places of the value field's first record.
uint16_t FormatTextOf(uint32_t code, int* decimals) {
  *decimals = 0;
  // Bits 4 to 6 give the kind and, outside the special kind, the low four bits give the decimal
  // places. Code 0x32 has kind 0x30 and 2 places, so it yields text 12820 with decimals 2.
  const unsigned kind = code & 0x70;
  if (kind != kNumFmtSpecial) {
    switch (kind) {
      case 0x00: *decimals = int(code & 0x0F); return 12821;
      case 0x10: *decimals = int(code & 0x0F); return 12822;
      case 0x20: *decimals = int(code & 0x0F); return 12819;
      case 0x30: *decimals = int(code & 0x0F); return 12820;
      case 0x40: *decimals = int(code & 0x0F); return 12823;
      default: return 12827;   // kinds 5 and 6
    }
  }
  // In the special kind the low bits choose the format itself, so the places stay 0. A result of 0
  // means no format, and CrosstabBuild then leaves the body unformatted.
  switch (code & 0x7F) {
    case 0x70: return 12837;
    case 0x71: return 12825;
    case 0x72: return 12828;
    case 0x73: return 12829;
    case 0x74: return 12830;
    case 0x76: return 12824;
    case 0x77: return 12834;
    case 0x78: return 12833;
    case 0x79: return 12831;
    case 0x7A: return 12832;
    case 0x7B: return 12835;
    case 0x7C: return 12836;
    case 0x7D: case 0x7E: return 12827;
    default: return 0;   // 0x75 and 0x7F
  }
}

void CellTexts() {
  CrosstabState& s = g_state;
  const int sheet = CurrentSheet();
  // Counted within the file, not over all sheets: current sheet 5 in a file whose first sheet is 3
  // gives 5 - 3 + 1 = 3.
  const unsigned index = unsigned(sheet - FileFirstSheetOfSheet(sheet)) + 1;
  char buffer[4];
  const char* letters = ColumnLetters(index, buffer);
  struct {
    char* out;
    const char* cell;
  } cells[] = {{s.cellA1, ":a1"}, {s.cellA2, ":a2"}, {s.cellB1, ":b1"}, {s.cellB2, ":b2"},
               {s.cellA3, ":A3"}, {s.cellA4, ":a4"}, {s.cellA5, ":a5"}, {s.cellB5, ":b5"}};
  for (auto& c : cells) std::snprintf(c.out, kCrosstabCellText, "%s%s", letters, c.cell);
  // Two rows by two columns: the field names go into A1 and B1, and the cells below them, A2 and
  // B2, take the values to match.
  std::snprintf(s.criteriaRange, sizeof s.criteriaRange, "%s:a1..%s:b2", letters, letters);
}

// These texts serve only while the blocks are being filled and the transcript line is written; the
// blocks hold expanded copies. Release nulls the pointers, so a second call does no harm.
void BuildTextsFree() {
  CrosstabState& s = g_state;
  Release(s.rangeText);
  Release(s.quotedRange);
  Release(s.quotedField1);
  Release(s.quotedField2);
  Release(s.quotedField3);
}

void BlocksFree() {
  for (char*& b : g_state.block) Release(b);
}

// Adds the outer quotes only. The callers have doubled the inner ones already: a"b arrives as a""b
// and becomes "a""b". The caller owns the result, which is null without memory.
char* QuoteField(const char* name) {
  char* q = Zeroed(kCrosstabQuotedName);
  if (q != nullptr) std::snprintf(q, kCrosstabQuotedName, "\"%s\"", name);
  return q;
}

// The range moved for the new sheet: a range after the current sheet moves
// up one sheet with the sheets behind the inserted one.
int RangeTextShift(const char* range, char* out) {
  RangeDesc d;
  if (RangeTextRead(range, &d, nullptr) != 0) return kMsgCrosstabNoParse;
  const unsigned current = unsigned(CurrentSheet());
  // With sheet 2 current, a range on sheet 3 is written as sheet 4, while one on sheet 2 or before
  // keeps its place. Testing the start corner is enough because CrosstabRangeCheck refuses a range
  // over several sheets.
  if (CellAddrSheet(d.start) > current) {
    d.start = MakeCellAddr(CellAddrColumn(d.start), CellAddrSheet(d.start) + 1, CellAddrRow(d.start));
    d.end = MakeCellAddr(CellAddrColumn(d.end), CellAddrSheet(d.end) + 1, CellAddrRow(d.end));
  }
  char* cursor = out;
  // The limit leaves one byte for the terminator stored below, so the caller's buffer must have
  // kCrosstabRangeText bytes.
  RangeDescToText(&d, uint16_t(current), &cursor, out + kCrosstabRangeText - 1,
                  kRefWriteSheet | kRefWriteBothCorners);
  *cursor = 0;
  return 0;
}

// The format of the value field: a name text (0 when none) and places.
int ValueFormat(const char* range, const char* n3, uint16_t* text, int* decimals) {
  *text = 0;
  *decimals = 0;
  RangeDesc d;
  if (RangeTextRead(range, &d, nullptr) != 0) return kMsgCrosstabNoParse;
  // With the corners in order the start row is the row of names, and the loop runs from left to
  // right.
  RangeCornersOrder(&d);
  char* cell = Zeroed(kCrosstabNameBlock);
  char* doubled = Zeroed(kCrosstabQuotedName);
  if (cell == nullptr || doubled == nullptr) {
    std::free(cell);
    std::free(doubled);
    return msg::kOutOfMemory;
  }
  const unsigned sheet = CellAddrSheet(d.start), row = CellAddrRow(d.start);
  for (unsigned c = CellAddrColumn(d.start); c <= CellAddrColumn(d.end); ++c) {
    CellTextBounded(MakeCellAddr(c, sheet, row), cell, kCrosstabNameBlock);
    // The name to find arrives with its double quotes doubled, so the cell's text gets the same
    // treatment before the two are compared.
    TextCopyDoublingQuotes(doubled, PrefixStripped(cell), kCrosstabQuotedName);
    if (!SameName(doubled, n3)) continue;
    uint32_t word = 0;
    // The row below the names, that is the first record, decides the format for the whole body.
    // The first column with a matching name ends the search; without a match the text stays 0,
    // which is not an error.
    CellAttrWordsEffective(MakeCellAddr(c, sheet, row + 1), 1, &word);
    *text = FormatTextOf(word & 0x7F, decimals);
    break;
  }
  std::free(cell);
  std::free(doubled);
  return 0;
}

void RecordLine(uint16_t kind) {
  CrosstabState& s = g_state;
  const char* format = TextById(kTextCrosstabMacroLine);
  const char* word = TextById(kCrosstabKindWord[kind]);
  // Failing to record the line does not stop the build, so there is no error to return.
  if (format == nullptr || word == nullptr) return;
  const size_t size = size_t(s.pieceSize) + std::strlen(s.quotedRange) + 64;
  char* line = Zeroed(size);
  char* ansi = Zeroed(size * 2);
  if (line != nullptr && ansi != nullptr) {
    std::snprintf(line, size, format, s.quotedRange, s.quotedField1, s.quotedField2, s.quotedField3, kQuote, word,
                  kQuote);
    TextMbcsToAnsi(line, ansi, uint16_t(size * 2));
    TranscriptTextInsert(ansi);
  }
  std::free(line);
  std::free(ansi);
}

// Building adds a sheet. A last sheet of 254 still leaves number 255 free; at 255 there is none
// left.
bool NoRoomForSheet() { return LastSheetOfAll() >= kLastSheet; }

}  // namespace

const MacroInputSource kCrosstabSource{CrosstabSourceNext, CrosstabSourceEnd, CrosstabSourceName, nullptr};

CrosstabState& Crosstab() { return g_state; }

void CrosstabStartup() {
  // What the state owns is freed first, since the assignment at the end overwrites the pointers.
  BlocksFree();
  BuildTextsFree();
  Release(g_state.dialogRange);
  Release(g_state.dialogField1);
  Release(g_state.dialogField2);
  Release(g_state.dialogField3);
  g_state = CrosstabState{};
}

int TextCopyDoublingQuotes(char* out, const char* text, int size) {
  int n = 0;
  for (; *text && n < size - 1; ++text) {
    if (*text == '"') {
      // A doubled quote goes in whole or not at all, so the copy cannot end in half a pair. With
      // size 4 and the text ab" there are 2 characters written, 2 + 2 exceeds 3, and the result is
      // ab. The size counts the terminator and must be at least 1.
      if (n + 2 > size - 1) break;
      out[n++] = '"';
    }
    out[n++] = *text;
  }
  out[n] = 0;
  return n;
}

void CellTextBounded(CellAddr a, char* out, int size) {
  // Makes the buffer an empty text before the call, whatever it held from the cell read before.
  out[0] = 0;
  CellContentsTextMax(out, a, size);
}

int FieldNameCheck(const char* name) {
  // Only a leading quote is refused; one further in is allowed and doubled before the build. An
  // empty name passes here, and CrosstabBuild turns it away for the two heading fields.
  if (name[0] == '"') return kMsgCrosstabQuote;
  if (std::strlen(name) > size_t(kCrosstabNameMost)) return kMsgCrosstabNameLong;
  return 0;
}

int CrosstabFieldCheck(const char* name, uint16_t columns, CellAddr start) {
  if (const int r = FieldNameCheck(name)) return r;
  char* cell = Zeroed(kCrosstabNameBlock);
  if (cell == nullptr) return msg::kOutOfMemory;
  // Not found is the starting answer, and the first match sets it to 0, which also ends the loop.
  // The start cell must be the top left one and the count the one left in the state, both as
  // CrosstabRangeCheck leaves them.
  int r = kMsgCrosstabNoField;
  for (unsigned c = 0; c < columns && r != 0; ++c) {
    CellTextBounded(MakeCellAddr(CellAddrColumn(start) + c, CellAddrSheet(start), CellAddrRow(start)), cell,
                    kCrosstabNameBlock);
    // The name is compared as typed, so the check has to come before the quotes are doubled.
    if (SameName(PrefixStripped(cell), name)) r = 0;
  }
  std::free(cell);
  return r;
}

int CrosstabRangeCheck(const char* text, RangeDesc* out) {
  CrosstabState& s = g_state;
  if (std::strchr(text, '"') != nullptr) return kMsgCrosstabQuote;
  RangeDesc d;
  bool notPlain = false;
  const int parsed = RangeTextRead(text, &d, &notPlain);
  if (parsed == kMsgNotRange) return kMsgCrosstabBadRange;
  if (parsed != 0) return parsed;
  if (notPlain) return kMsgCrosstabNotRange;
  if (SheetFileId(int(CellAddrSheet(d.start))) != SheetFileId(CurrentSheet())) return kMsgCrosstabBadRange;
  // The width, the rows and the row of names below all rely on ordered corners.
  RangeCornersOrder(&d);
  RangeCursor cursor;
  // A range counts as empty when the cursor opens and finds no cell; if it does not open, this
  // test decides nothing.
  if (RangeCursorOpen(&d, 1, 0, &cursor) && !RangeCursorNext(&cursor)) return kMsgCrosstabEmpty;
  const unsigned first = CellAddrColumn(d.start), last = CellAddrColumn(d.end);
  // Columns 1 to 3 give 3 - 1 + 1 = 3, the least allowed: two heading fields and a value field.
  // The count stays in the state for the field checks and the dialog's lists.
  s.columns = uint16_t(last - first + 1);
  if (s.columns < 3) return kMsgCrosstabSmall;
  char cell[kCrosstabNameBlock];
  int names = 0;
  for (unsigned c = first; c <= last; ++c) {
    CellTextBounded(MakeCellAddr(c, CellAddrSheet(d.start), CellAddrRow(d.start)), cell, sizeof cell);
    if (cell[0] == '+' || cell[0] == '@') return kMsgCrosstabFormulaName;
    // Blank names are tolerated as long as three others remain, so a range of five columns may
    // have two without a name.
    if (cell[0] != 0) ++names;
  }
  if (names < 3) return kMsgCrosstabSmall;
  s.rows = uint16_t(CellAddrRow(d.end) - CellAddrRow(d.start) + 1);
  // Two rows are the least: the names and one record.
  if (s.rows < 2) return kMsgCrosstabSmall;
  if (CellAddrSheet(d.start) != CellAddrSheet(d.end)) return kMsgCrosstabSheets;
  if (out != nullptr) *out = d;
  return 0;
}

int CrosstabBuild(const char* range, const char* n1, const char* n2, const char* n3, uint16_t kind) {
  CrosstabState& s = g_state;
  if (NoRoomForSheet()) return kMsgCrosstabNoSheet;
  if (range == nullptr || n1 == nullptr || n2 == nullptr || !range[0] || !n1[0] || !n2[0])
    return kMsgCrosstabMissing;
  if (n3 == nullptr) n3 = "";
  if (kind >= kCrosstabKinds) return kMsgCrosstabBadKind;
  // The source starts with block 1 and reaches block 0 as position 4.
  s.sourcePosition = 1;
  const unsigned l1 = unsigned(std::strlen(n1)), l2 = unsigned(std::strlen(n2)), l3 = unsigned(std::strlen(n3)),
                 lr = unsigned(std::strlen(range));
  // With names of 4, 6 and 5 characters and a range of 10, a piece gets 25 + 300 = 325 bytes. The
  // common part of the blocks is 3 * 20 + 2 * 5 = 70, so block 0 gets 970 bytes and the others
  // 370. Adding a step or a longer text means checking these allowances.
  s.pieceSize = uint16_t(l1 + l2 + l3 + lr + 300);
  const unsigned common = 3 * (l1 + l2 + lr) + 2 * l3;
  s.blockSize[0] = uint16_t(common + 900);
  for (int i = 1; i < 4; ++i) s.blockSize[i] = uint16_t(common + 300);
  int r = 0;
  for (int i = 0; i < 4 && r == 0; ++i)
    if ((s.block[i] = Zeroed(s.blockSize[i])) == nullptr) r = msg::kOutOfMemory;
  char* piece = r == 0 ? Zeroed(s.pieceSize) : nullptr;
  if (r == 0 && piece == nullptr) r = msg::kOutOfMemory;
  if (r == 0) {
    s.quotedField1 = QuoteField(n1);
    s.quotedField2 = QuoteField(n2);
    s.quotedField3 = QuoteField(n3);
    if (!s.quotedField1 || !s.quotedField2 || !s.quotedField3) r = msg::kOutOfMemory;
  }
  s.kind = kind;
  uint16_t formatText = 0;
  int decimals = 0;
  if (r == 0) {
    CellTexts();
    const char* opening = TextById(kTextCrosstabOpening);
    if (opening == nullptr) r = msg::kOutOfMemory;
    else std::snprintf(s.block[0], s.blockSize[0], "%s", opening);
  }
  // Reads the range as given, before the shift, because the sheet is inserted only when the macro
  // runs.
  if (r == 0) r = ValueFormat(range, n3, &formatText, &decimals);
  if (r == 0) {
    s.rangeText = Zeroed(kCrosstabRangeText);
    // Room for the worst case: the copy writes at most kCrosstabRangeText * 2 - 1 characters, and
    // two quotes and the terminator bring that to exactly this size.
    s.quotedRange = Zeroed(kCrosstabRangeText * 2 + 2);
    if (s.rangeText == nullptr || s.quotedRange == nullptr) r = msg::kOutOfMemory;
  }
  if (r == 0) r = RangeTextShift(range, s.rangeText);
  if (r == 0) {
    s.quotedRange[0] = '"';
    const int n = TextCopyDoublingQuotes(s.quotedRange + 1, s.rangeText, kCrosstabRangeText * 2);
    std::strcpy(s.quotedRange + 1 + n, "\"");
  }
  Steps st{piece};
  // An error from the preparation switches all the steps off, so the piece buffer, which may be
  // null by now, is not touched.
  st.error = r;
  st.add(kTextCrosstabStart);
  if (st.error == 0) st.error = HeadingBlocks(piece, n2, n1);
  if (st.error == 0) st.error = TableBlock(piece, kind);
  // Without a number format of the value field there is nothing to give
  // the body, and no name to take away again.
  const bool named = kind != kCrosstabCount && formatText != 0;
  if (st.error == 0 && named) st.error = FormatBlock(piece, TextById(formatText), decimals);
  if (st.error == 0) st.error = ClearBlock(piece);
  if (st.error == 0) st.error = TitleBlock(piece, n3, n1, n2, named);
  st.add(kTextCrosstabClosing);
  std::free(piece);
  // All failures up to here end in one place: both sets of texts go, including blocks from an
  // allocation that stopped halfway.
  if (st.error != 0) {
    BuildTextsFree();
    BlocksFree();
    return st.error;
  }
  // Keeps the shifted text, so the next dialog offers the range where it lies after the new sheet
  // has come in.
  std::snprintf(s.lastRange, sizeof s.lastRange, "%s", s.rangeText);
  ModeIndicatorSet(kModeEnterBusy);
  // Has to run before BuildTextsFree, since it reads the quoted range and field names.
  RecordLine(kind);
  RequestTask(kTaskCommandEngine);
  if (MacroSourceInstall(&kCrosstabSource) != 0) {
    BuildTextsFree();
    // The end callback is called by hand here: it frees the blocks and takes back the busy
    // indicator set above.
    CrosstabSourceEnd(0);
    return msg::kOutOfMemory;
  }
  MacroModeSet(uint16_t(MacroModeGet() | kModeCrosstab));
  BuildTextsFree();
  return 0;
}

// ------------------------------------------------------------ the command

namespace {

// The kind argument: its number, or one of the kinds' words.
int KindArgument(uint16_t* kind) {
  // A text argument is matched against the words alone; one that fits none is refused and not
  // tried as a number.
  if (const char* word = MacroArgString(4)) {
    for (uint16_t k = 0; k < kCrosstabKinds; ++k) {
      const char* text = TextById(kCrosstabKindWord[k]);
      if (text != nullptr && SameName(text, word)) {
        *kind = k;
        return 0;
      }
    }
    return kMsgCrosstabBadKind;
  }
  const int32_t n = MacroArgInteger(4);
  if (n < 0 || n >= kCrosstabKinds) return kMsgCrosstabBadKind;
  *kind = uint16_t(n);
  return 0;
}

}  // namespace

int CrosstabCommand() {
  if (NoRoomForSheet()) return kMsgCrosstabNoSheet;
  // A name or a reference comes as its record, a plain range inline.
  RangeDesc d;
  const void* record = MacroArgRecord(0);
  if (record != nullptr) ArgRangeDesc(&d, record);
  else if (MacroArgRange(0, &d)) record = &d;
  else return kMsgCrosstabMissing;
  if (FileGetSealFlag(int16_t(SheetFileId(int(CellAddrSheet(d.start)))))) return kMsgCrosstabSealed;
  char text[kCrosstabRangeText] = "";
  char* cursor = text;
  // A plain range has been read into d and record points at it, so both forms of the argument are
  // turned into text by the same call.
  RefOperandToText(record, MakeCellAddr(0, unsigned(CurrentSheet()), 0), &cursor, text + sizeof text - 1,
                   kRefWriteSheet);
  *cursor = 0;
  RangeDesc checked;
  // Also sets the column count that the field checks below use, so it must come first.
  if (const int r = CrosstabRangeCheck(text, &checked)) return r;
  const char* names[3];
  for (int i = 0; i < 3; ++i) {
    names[i] = MacroArgString(1 + i);
    if (names[i] == nullptr) return kMsgCrosstabMissing;
    if (const int r = CrosstabFieldCheck(names[i], g_state.columns, checked.start)) return r;
  }
  uint16_t kind = 0;
  if (const int r = KindArgument(&kind)) return r;
  // Starting as nulls lets the final loop free all three even when an allocation stopped early.
  char* doubled[3] = {};
  int r = 0;
  for (int i = 0; i < 3 && r == 0; ++i) {
    doubled[i] = Zeroed(kCrosstabNameBlock);
    if (doubled[i] == nullptr) r = msg::kOutOfMemory;
    else TextCopyDoublingQuotes(doubled[i], names[i], kCrosstabNameBlock);
  }
  if (r == 0) r = CrosstabBuild(text, doubled[0], doubled[1], doubled[2], kind);
  for (char* p : doubled) std::free(p);
  return r;
}

int MacroKwDataCrosstab() { return CrosstabCommand(); }

// ------------------------------------------------------------ the source

const char* CrosstabSourceNext(uint16_t advance) {
  CrosstabState& s = g_state;
  // A nonzero argument moves to the next block and returns null; zero returns the current block
  // without moving. Positions 1, 2, 3 and 4 give blocks 1, 2, 3 and 0, and from 5 on the answer is
  // null.
  if (advance != 0 || s.sourcePosition > 4) {
    ++s.sourcePosition;
    return nullptr;
  }
  return s.block[s.sourcePosition % 4];
}

uint16_t CrosstabSourceEnd(uint16_t) {
  BlocksFree();
  // Clears just the crosstab's own two bits: a mode word of 0x1B becomes 0x11.
  MacroModeSet(uint16_t(MacroModeGet() & ~kModeCrosstab));
  ModeIndicatorSet(uint16_t(ModeIndicatorGet() | kModeLeaveBusy));
  return 0;
}

void CrosstabSourceName(const char** out) {
  if (out != nullptr) *out = "crosstab";
}
