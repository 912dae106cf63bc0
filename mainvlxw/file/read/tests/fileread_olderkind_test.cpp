// The older single-sheet kind: what the writer puts in a file, record by
// record, what the reader makes of it again, and files it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "arith.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "fcode.h"
#include "fileops.h"
#include "filesave.h"
#include "fileread_fixture.h"
#include "fileread_password.h"
#include "namedict.h"
#include "nameitem.h"
#include "olderkind.h"
#include "openfile.h"
#include "rangedesc.h"
#include "read_neighbours.h"
#include "readwindow_records.h"
#include "recalc.h"
#include "valstack.h"
#include "wkscipher.h"
#include "wksread.h"
#include "wkssave.h"

using namespace readtest;

namespace {

// One record as the file holds it: the type word and the data, without the four header bytes.
struct Rec {
  uint16_t type;
  std::vector<uint8_t> data;
};

// Splits a file into records: a type word and a length word, low byte first, then the data. 00 00
// 02 00 06 04 gives type 0 with data {6, 4}. A tail that does not hold a whole record ends the
// walk without an error, so a test that needs a record must check that it is there.
std::vector<Rec> parse(const std::string& bytes) {
  std::vector<Rec> out;
  size_t i = 0;
  while (i + 4 <= bytes.size()) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + i);
    uint16_t type = uint16_t(p[0] | (p[1] << 8)), n = uint16_t(p[2] | (p[3] << 8));
    // The length comes from the file, so it is checked before the data are copied; otherwise the
    // copy would run past the string.
    if (i + 4 + n > bytes.size()) break;
    out.push_back({type, std::vector<uint8_t>(p + 4, p + 4 + n)});
    i += 4 + n;
  }
  return out;
}

// The count nth starts at 0 and goes down only on records of the wanted type, because the && tests
// the type first. The result points into the caller's vector and dies with it, which is why
// callers keep the parsed list in a variable instead of passing a temporary.
const Rec* find(const std::vector<Rec>& r, uint16_t type, size_t nth = 0) {
  for (const Rec& x : r)
    if (x.type == type && nth-- == 0) return &x;
  return nullptr;
}

// Low byte first, and without a bounds check: the caller must know that at + 1 is inside the data.
uint16_t w(const std::vector<uint8_t>& d, size_t at) { return uint16_t(d[at] | (d[at + 1] << 8)); }

// Fixture for round trips: cells are put in the current file, saved in the older kind, and the
// bytes are then parsed or read again.
class Older : public ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    g_exchangeFlags = 0;
    // These records are global and outlive a test, so they are emptied for a test to see only what
    // its own read handed over.
    g_readWindowRecords = {};
  }
  void TearDown() override {
    // The read origin is global too and shifts absolute references, so it goes back to zero before
    // the next test.
    g_wksReadOriginCol = 0;
    g_wksReadOriginRow = 0;
    ReadTest::TearDown();
  }
  // The current file saved in kind 1030; the bytes written.
  int save(std::string* bytes, const char* name = "OUT.VW2") {
    PathObj p = path(name);
    FileHandleRec h;
    FileHandleSetClosed(&h);
    // -1 means that the file could not be created; other results come from the save state or the
    // writer. On these early returns *bytes stays as the caller had it.
    if (FileCreateExclusive(&p, &h) != 0) return -1;
    if (int e = WksSaveStateForFile(file_, kWksKindOlder)) return e;
    // Cleared just before the writing, so that a test which looks at the message afterwards does
    // not find one left from earlier work.
    g_fileIoPendingMessage = 0;
    int r = OlderKindWrite(&h);
    // The handle is closed before the file is read back, and the bytes are fetched even when the
    // writer reports an error.
    FileHandleClose(&h);
    *bytes = readFile(name);
    return r;
  }
  // The value travels over the value stack: it is pushed here and CellPutStackNumber stores it. A
  // failed ASSERT leaves only this helper, and the test itself goes on.
  void number(CellAddr a, long double v) {
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(a), 0);
  }
  void formula(CellAddr a, const char* text) {
    uint16_t pos = 0;
    ASSERT_EQ(CellPutFormulaText(a, text, &pos), 0) << text;
  }
  // The formula's older code as the writer gives it.
  int exportOf(const char* text, std::vector<uint8_t>* code, CellAddr at = MakeCellAddr(2, 0, 3)) {
    // The text is entered in the cell first, since the exporter takes the program's compiled code,
    // which is then picked up from the cell's body. The default cell is C4 (column 2, row 3), the
    // base of the relative offsets expected in the tests.
    formula(at, text);
    const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(CellFind(at)));
    uint8_t out[2100];
    uint16_t n = 0;
    int r = OlderFormulaExport(at, FormulaCode(h), uint16_t(FormulaCodeLength(h)), out, &n);
    code->assign(out, out + n);
    return r;
  }
};

// A small sheet: the records in file order, each byte of the header, the
// range and the cells as the format has them.
TEST_F(Older, TheWriterPutsTheRecordsInFileOrder) {
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "'abc", 0), 0);
  number(MakeCellAddr(1, 0, 0), 12);
  number(MakeCellAddr(0, 0, 1), 1.5L);
  formula(MakeCellAddr(1, 0, 1), "+A2*2");
  std::string bytes;
  ASSERT_EQ(save(&bytes), 0);
  std::vector<Rec> r = parse(bytes);
  std::vector<uint16_t> types;
  for (const Rec& x : r) types.push_back(x.type);
  const std::vector<uint16_t> want = {0,  6,  107, 150, 47, 2,  3,  4,  5,  7,  24, 25, 28, 27, 29,
                                      35, 103, 105, 32, 102, 36, 41, 104, 104, 15, 13, 14, 16, 1};
  // Every type of the expected order comes in that order (the graph,
  // name and print records of other layers add none here).
  std::vector<uint16_t> seen;
  // Types outside the expected list are dropped, and neighbours of the same type count once. Type
  // 104 is let through here and folded by the next loop instead. A wanted type that is missing, or
  // that turns up again at a later place, still makes the lists differ.
  for (uint16_t t : types)
    if (std::find(want.begin(), want.end(), t) != want.end() && (seen.empty() || seen.back() != t || t == 104))
      seen.push_back(t);
  std::vector<uint16_t> dedup;
  for (uint16_t t : seen)
    if (dedup.empty() || !(dedup.back() == t && t == 104)) dedup.push_back(t);
  // The expected list gets the same folding, so the place of the 104 records is checked but not
  // their number.
  std::vector<uint16_t> wantDedup;
  for (uint16_t t : want)
    if (wantDedup.empty() || !(wantDedup.back() == t && t == 104)) wantDedup.push_back(t);
  EXPECT_EQ(dedup, wantDedup);
  // Header, range.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x00\x00\x02\x00\x06\x04", 6));
  const Rec* range = find(r, 6);
  ASSERT_NE(range, nullptr);
  // Column and row of the first corner, then of the last: A1..B2, the box around the four cells.
  EXPECT_EQ(range->data, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 1, 0}));
  // The label, then the integer, then the double, then the formula.
  const Rec* label = find(r, 15);
  ASSERT_NE(label, nullptr);
  // Each cell record opens with five bytes: one byte, the column word and the row word. The
  // label's prefix, text and closing zero follow.
  EXPECT_EQ(label->data, (std::vector<uint8_t>{255, 0, 0, 0, 0, '\'', 'a', 'b', 'c', 0}));
  const Rec* integer = find(r, 13);
  ASSERT_NE(integer, nullptr);
  EXPECT_EQ(integer->data, (std::vector<uint8_t>{255, 1, 0, 0, 0, 12, 0}));
  const Rec* dbl = find(r, 14);
  ASSERT_NE(dbl, nullptr);
  const double half = 1.5;
  std::vector<uint8_t> wantDouble = {255, 0, 0, 1, 0};
  // The expected value is the host's own eight bytes of the double, placed after the five cell
  // bytes.
  wantDouble.insert(wantDouble.end(), reinterpret_cast<const uint8_t*>(&half), reinterpret_cast<const uint8_t*>(&half) + 8);
  EXPECT_EQ(dbl->data, wantDouble);
  const Rec* f = find(r, 16);
  ASSERT_NE(f, nullptr);
  // +A2*2 at B2: A2 one column left (0x80FF), same row (0x8000), the
  // integer 2, the multiplication (older 11), the end.
  const std::vector<uint8_t> code = {1, 0xFF, 0x80, 0x00, 0x80, 5, 2, 0, 11, 3};
  // The 15 bytes before the code are the five cell bytes, the eight-byte value and the code
  // length, which is the word at 13.
  ASSERT_EQ(f->data.size(), 15 + code.size());
  EXPECT_EQ(w(f->data, 13), code.size());
  EXPECT_EQ(std::vector<uint8_t>(f->data.begin() + 15, f->data.end()), code);
  EXPECT_EQ(r.back().type, 1);
  EXPECT_TRUE(r.back().data.empty());
  EXPECT_EQ(bytes.size() % 1, 0u);
}

TEST_F(Older, FormulaItemsInTheOlderCode) {
  // All cases are exported from C4. For +A4 the column is two to the left (0x80FE) and the row is
  // the same (0x8000); +A5 lies one row down (0x8001). $A$1 has no relative bit and is stored as
  // plain zeros. The leading plus leaves no code.
  struct Case {
    const char* text;
    std::vector<uint8_t> code;
  } cases[] = {
      {"12", {5, 12, 0, 3}},
      {"-12", {5, 12, 0, 8, 3}},
      {"+A4", {1, 0xFE, 0x80, 0x00, 0x80, 3}},
      {"+$A$1", {1, 0, 0, 0, 0, 3}},
      {"+A5", {1, 0xFE, 0x80, 0x01, 0x80, 3}},
      {"\"abc\"", {6, 'a', 'b', 'c', 0, 3}},
      {"(1)", {5, 1, 0, 4, 3}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> code;
    ASSERT_EQ(exportOf(c.text, &code), 0) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
  std::vector<uint8_t> code;
  ASSERT_EQ(exportOf("1.5", &code), 0);
  // Ten bytes: the item code 0, the eight-byte double and the end code. The double starts at an
  // odd offset, so it is copied out instead of being read through a pointer.
  ASSERT_EQ(code.size(), 10u);
  EXPECT_EQ(code[0], 0);
  double v;
  std::memcpy(&v, code.data() + 1, 8);
  EXPECT_EQ(v, 1.5);
}

// An older formula with a range and a function read, then written again,
// gives the same older code.
TEST_F(Older, OlderFormulasReadAndWrittenAgainKeepTheirCode) {
  // Row offsets are kept modulo 8,192 in this kind, so one row up is 0x1FFF with the relative bit,
  // 0x9FFF. Columns wrap at 256: two to the left is 0x80FE. From C4 the second code therefore
  // covers A3 to B5.
  const std::vector<std::vector<uint8_t>> codes = {
      // @SUM(A1..B3) with its count byte.
      {2, 0, 0, 0, 0, 1, 0, 2, 0, 80, 1, 3},
      // The range relative to the formula at C4: A3..B5 as offsets.
      {2, 0xFE, 0x80, 0xFF, 0x9F, 0xFF, 0x80, 0x01, 0x80, 80, 1, 3},
      // Addition and a parenthesis.
      {5, 1, 0, 5, 2, 0, 9, 4, 3},
  };
  int round = 0;
  for (const std::vector<uint8_t>& code : codes) {
    ClearCells();
    // Each pass saves under a name of its own, as the file of the pass before is still there and
    // the save creates its file anew.
    const std::string name = "AGAIN" + std::to_string(round++) + ".VW2";
    Bytes f;
    // The formula record built by hand: five cell bytes for C4, the ERR pattern as its value, the
    // code length and the code.
    f.u8(255).w(2).w(3).raw(kOlderErrPattern, 8).w(uint16_t(code.size())).raw(code.data(), code.size());
    ASSERT_EQ(readBytes(WksBuilder().record(0, Bytes().w(1030)).record(16, f).end().str(), 1), 0);
    ASSERT_EQ(CellContentClass(MakeCellAddr(2, 0, 3)), 3);
    std::string bytes;
    ASSERT_EQ(save(&bytes, name.c_str()), 0);
    const std::vector<Rec> records = parse(bytes);
    const Rec* back = find(records, 16);
    ASSERT_NE(back, nullptr);
    // Only the code after the first 15 bytes is compared; the stored value is left out of the
    // test.
    EXPECT_EQ(std::vector<uint8_t>(back->data.begin() + 15, back->data.end()), code);
  }
}

TEST_F(Older, AReferenceToAnotherSheetCannotBeWritten) {
  // A second sheet is made first, so that the reference names a real sheet. An older reference has
  // only a column word and a row word, with no place for a sheet.
  ASSERT_EQ(SheetRunInsert(0, 1), 0);
  std::vector<uint8_t> code;
  EXPECT_EQ(exportOf("+B:A1", &code), kMsgOlderNotTranslatable);
}

TEST_F(Older, OpcodeTable) {
  // Code 14 becomes 8, the byte that ends the operand in the export of -12. The result can exceed
  // a byte: 80 gives 336, which is 256 + 80, and 80 is the byte that stands before the count in
  // the @SUM code.
  struct Case { unsigned current; uint16_t older; } cases[] = {
      {0, 0}, {6, 6}, {7, 255}, {13, 255}, {14, 8}, {30, 24}, {31, 31}, {48, 304}, {80, 336}, {86, 86},
      {88, 344}, {114, 370}, {122, 156}, {123, 413}, {129, 419}, {131, 131}, {132, 420}, {164, 452},
      {165, 462}, {166, 463}, {167, 255}};
  for (const Case& c : cases) EXPECT_EQ(OlderOpcodeFor(c.current), c.older) << c.current;
  // The range is symmetric: -32768 is refused although a 16-bit word could hold it, and 2.5 is
  // refused for its fraction.
  EXPECT_EQ(IsSmallInteger(32767), 1);
  EXPECT_EQ(IsSmallInteger(-32767), 1);
  EXPECT_EQ(IsSmallInteger(-32768), 0);
  EXPECT_EQ(IsSmallInteger(2.5L), 0);
  // A later @function (its number, then code 166) has no older form; a
  // criteria code neither.
  uint8_t out[64];
  uint16_t n = 0;
  const uint8_t extended[] = {kFcPacked, 0x2C, 0x01, kFcExtended, 1, kFcEnd};
  EXPECT_EQ(OlderFormulaExport(0, extended, sizeof extended, out, &n), kMsgOlderNotTranslatable);
  const uint8_t typed[] = {kFcTyped, 0, 0, 0, 0, kFcEnd};
  EXPECT_EQ(OlderFormulaExport(0, typed, sizeof typed, out, &n), kMsgOlderNotTranslatable);
}

// Older operator codes map onto the program's: 9 (addition) is 15, 40
// stays 40.
TEST_F(Older, OlderOperatorCodesMapOntoTheProgramsCodes) {
  // No file is read here, so the kind that the translation works from is set by hand.
  g_wksRead.fileKind = 1030;
  const uint8_t add[] = {5, 1, 0, 5, 2, 0, 9, 3};
  uint8_t out[64];
  int error = 0;
  uint8_t flags = 0;
  int n = OlderCodeTranslate(add, sizeof add, 0, out, sizeof out, &error, &flags);
  ASSERT_GT(n, 0);
  // The result is the length of the translated code, so the operator is the last byte but one and
  // the end code the last. The form of the operands is not compared.
  EXPECT_EQ(out[n - 2], 15);
  EXPECT_EQ(out[n - 1], kFcEnd);
  const uint8_t fn[] = {5, 1, 0, 40, 3};
  n = OlderCodeTranslate(fn, sizeof fn, 0, out, sizeof out, &error, &flags);
  ASSERT_GT(n, 0);
  EXPECT_EQ(out[n - 2], 40);
  // A code without a sound translation refuses the formula.
  const uint8_t bad[] = {5, 1, 0, 7, 3};
  EXPECT_EQ(OlderCodeTranslate(bad, sizeof bad, 0, out, sizeof out, &error, &flags), 0);
  EXPECT_EQ(error, kMsgReadDamaged);
  // A number item cut short.
  const uint8_t cut[] = {0, 1, 2};
  EXPECT_EQ(OlderCodeTranslate(cut, sizeof cut, 0, out, sizeof out, &error, &flags), 0);
}

TEST_F(Older, EightBytePatterns) {
  // Low byte first, these are the doubles for plus infinity, minus infinity and a quiet NaN. They
  // stand for ERR, NA and blank and so must not arrive on the stack as ordinary numbers.
  struct Case { std::vector<uint8_t> bytes; int kind; } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, kVsErr},
      {{0, 0, 0, 0, 0, 0, 0xF0, 0xFF}, kVsNa},
      {{0, 0, 0, 0, 0, 0, 0xF8, 0x7F}, kVsBlank},
  };
  for (const Case& c : cases) {
    DoubleToReal10(c.bytes.data());
    EXPECT_EQ(VsTopType(), c.kind);
    // Each case takes its own value off, so the next one looks at its own result on top.
    VsDropOne();
  }
  const double third = 1.0 / 3;
  DoubleToReal10(reinterpret_cast<const uint8_t*>(&third));
  long double v = 0;
  VsPopFloat10(&v);
  // The double 1/3 carries about 16 digits; the conversion rounds to 14, and the result equals
  // this constant exactly.
  EXPECT_EQ(v, 0.33333333333333L);
}

TEST_F(Older, NumbersLabelsAndFormulasComeBack) {
  // The numbers lie on both sides of the small-integer limit: 32767 and -32767 fit it, 32768 and
  // -32768 do not. None needs more than 14 significant digits, so the rounding on the way back
  // changes nothing.
  struct N { CellAddr a; long double v; } numbers[] = {
      {MakeCellAddr(0, 0, 0), 32767}, {MakeCellAddr(1, 0, 0), -32767}, {MakeCellAddr(2, 0, 0), 32768},
      {MakeCellAddr(3, 0, 0), -32768}, {MakeCellAddr(4, 0, 0), 0.25L}, {MakeCellAddr(5, 0, 0), 1.5e10L},
      {MakeCellAddr(6, 0, 0), -1024.5L}, {MakeCellAddr(7, 0, 0), 0},
  };
  for (const N& n : numbers) number(n.a, n.v);
  VsPushErr();
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 1)), 0);
  VsPushNa();
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(1, 0, 1)), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(2, 0, 1), "^centred", 0), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(3, 0, 1), "\"right", 0), 0);
  formula(MakeCellAddr(0, 0, 2), "+A1*2+B1");
  formula(MakeCellAddr(1, 0, 2), "+$A$1-1");
  formula(MakeCellAddr(3, 0, 2), "+\"x\"&\"y\"");
  // The formulas are calculated before the snapshot, so that it holds current results to compare
  // with those after the read.
  RecalcNow(0);
  const auto before = CellSnapshot(1);
  std::string bytes;
  ASSERT_EQ(save(&bytes), 0);
  // With the cells gone, whatever the second snapshot finds has come from the file.
  ClearCells();
  ASSERT_EQ(readBytes(bytes, 1), 0);
  EXPECT_EQ(CellSnapshot(1), before);
}

// Extreme numbers: what a double cannot hold is written as ERR; 1/3 comes
// back rounded to 14 digits.
TEST_F(Older, NumbersADoubleCannotHoldBecomeErr) {
  // 1e400 fits the 10-byte real but is beyond the largest double, about 1.8e308.
  number(MakeCellAddr(0, 0, 0), 1e400L);
  number(MakeCellAddr(1, 0, 0), 1.0L / 3);
  std::string bytes;
  ASSERT_EQ(save(&bytes), 0);
  const std::vector<Rec> records = parse(bytes);
  const Rec* big = find(records, 14);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(big->data.begin() + 5, big->data.end()),
            std::vector<uint8_t>(kOlderErrPattern, kOlderErrPattern + 8));
  ClearCells();
  ASSERT_EQ(readBytes(bytes, 1), 0);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)), 4);
  long double third = 0;
  // The number cell's body starts with its 10-byte real. A long double variable is larger in
  // memory, so exactly ten bytes are copied over a zeroed one.
  std::memcpy(&third, CellSlotBody(CellFind(MakeCellAddr(1, 0, 0))), 10);
  EXPECT_NEAR(double(third), 0.33333333333333, 1e-17);
  // Rounding to 14 digits moves 1/3 by about 3.3e-15. This check would fail if the value came back
  // unrounded.
  EXPECT_GT(std::fabs(third - 1.0L / 3), 1e-15L);
}

TEST_F(Older, ALongLabelIsCutWithAWarning) {
  const std::string text = "'" + std::string(300, 'x');
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), text.c_str(), 0), 0);
  std::string bytes;
  // The cut is no error: the save returns 0 and the loss shows only in the pending message.
  EXPECT_EQ(save(&bytes), 0);
  EXPECT_EQ(g_fileIoPendingMessage, kMsgOlderLossy);
  const std::vector<Rec> records = parse(bytes);
  const Rec* label = find(records, 15);
  ASSERT_NE(label, nullptr);
  // Five cell bytes, then 240 bytes of prefix and text and the closing zero, out of the 301
  // characters entered.
  EXPECT_EQ(label->data.size(), 5u + 241u);
  EXPECT_EQ(label->data.back(), 0);
}

TEST_F(Older, RangeNamesComeBack) {
  RangeDesc box;
  MakeRangeDesc(&box, MakeCellAddr(1, 0, 2), MakeCellAddr(3, 0, 7));
  ASSERT_NE(NameItemCreateRange(kRefRangeName, "SALES", file_, &box), nullptr);
  MakeRangeDesc(&box, MakeCellAddr(4, 0, 4), MakeCellAddr(4, 0, 4));
  ASSERT_NE(NameItemCreateRange(kRefRangeName, "ONE", file_, &box), nullptr);
  std::string bytes;
  ASSERT_EQ(save(&bytes), 0);
  const std::vector<Rec> records = parse(bytes);
  const Rec* name = find(records, 71);
  ASSERT_NE(name, nullptr);
  ASSERT_EQ(name->data.size(), 25u);
  // The names are dropped from memory first, so the lookups below can succeed only through the
  // file.
  NameDictFree(&g_rangeNameDict);
  ASSERT_EQ(readBytes(bytes, 1), 0);
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameFind("SALES", file_, &item), 1);
  EXPECT_EQ(item->record->start, MakeCellAddr(1, 0, 2));
  EXPECT_EQ(item->record->end, MakeCellAddr(3, 0, 7));
  ASSERT_EQ(RangeNameFind("ONE", file_, &item), 1);
  EXPECT_EQ(item->record->start, item->record->end);
}

TEST_F(Older, CellFormatsComeBackInRuns) {
  // A4 to I4 get one format and C6 another. A4 also gets a number, which leaves B4 to I4 as the
  // eight empty formatted cells of row 4.
  for (unsigned c = 0; c < 9; ++c) ASSERT_EQ(CellAttrSet(MakeCellAddr(c, 0, 3), 0x02), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(2, 0, 5), 0x12), 0);
  number(MakeCellAddr(0, 0, 3), 4);
  number(MakeCellAddr(8, 0, 5), 5);
  std::string bytes;
  ASSERT_EQ(save(&bytes), 0);
  std::vector<Rec> r = parse(bytes);
  // Eight empty cells of row 4 with a format of their own, one of row 6.
  int blanks = 0;
  for (const Rec& x : r)
    if (x.type == 12) ++blanks;
  EXPECT_EQ(blanks, 9);
  // Formats can exist on cells without content, so clearing the cells alone would not do; both are
  // removed before the read.
  SheetAttrsClear(0, 1);
  ClearCells();
  ASSERT_EQ(readBytes(bytes, 1), 0);
  uint32_t words[9];
  CellAttrWordsRead(MakeCellAddr(0, 0, 3), 9, words);
  for (uint32_t v : words) EXPECT_EQ(v & 0xFF, 0x02u);
  EXPECT_EQ(CellAttrWordResolved(MakeCellAddr(2, 0, 5)) & 0xFF, 0x12u);
}

TEST_F(Older, SettingsComeBack) {
  uint16_t calc[3] = {0, 1, 7};
  FileSetCalcSettings(file_, calc);
  ASSERT_EQ(SheetSetDefaultLabelPrefix(0, '^'), 0);
  std::string bytes;
  ASSERT_EQ(save(&bytes), 0);
  // Every setting is changed to a different value before the read, so one that the reader passed
  // over would show.
  uint16_t zero[3] = {1, 0, 1};
  FileSetCalcSettings(file_, zero);
  ASSERT_EQ(SheetSetDefaultLabelPrefix(0, '\''), 0);
  ASSERT_EQ(readBytes(bytes, 1), 0);
  uint16_t got[3];
  FileGetCalcSettings(file_, got);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 1);
  EXPECT_EQ(got[2], 7);
  EXPECT_EQ(SheetLabelPrefixGet(0), '^');
}

// The window records as the reader hands them to the window layer.
TEST_F(Older, WindowPanesAndColumnWidthsAreHandedToTheWindowLayer) {
  // Builds the 32 data bytes of a window record: cursor column and row at 0 and 2, default width
  // at 6, left column 2 at 12 and top row 10 at 14.
  auto win = [](uint16_t cursorCol, uint16_t cursorRow, uint16_t width) {
    Bytes b;
    b.w(cursorCol).w(cursorRow).u8(0x71).u8(0).w(width).w(0).w(0).w(2).w(10).w(0).w(0).w(0).w(0).w(0).w(0).w(0).w(0);
    return b;
  };
  Bytes hidden;
  for (int i = 0; i < 32; ++i) hidden.u8(i == 0 ? 0x24 : 0);   // columns 2 and 5
  WksBuilder f;
  f.record(0, Bytes().w(1030))
      .record(kOlderWindow1, win(3, 20, 12))
      .record(kOlderColWidth1, Bytes().w(1).u8(15))
      .record(kOlderColWidth1, Bytes().w(4).u8(3))
      .record(kOlderHidden1, hidden)
      .end();
  ASSERT_EQ(readBytes(f.str(), 1), 0);
  // The data start at byte 4, and their layout differs from the file's: the cursor row comes first
  // as a word, then the cursor and left columns as single bytes, then the top row as a word.
  const uint8_t* p = g_readWindowRecords.position[0];
  EXPECT_EQ(p[4] | (p[5] << 8), 20);
  EXPECT_EQ(p[6], 3);
  EXPECT_EQ(p[7], 2);
  EXPECT_EQ(p[8] | (p[9] << 8), 10);
  EXPECT_EQ(g_readWindowRecords.defaultWidth[0], 12);
  // Four bytes before the data plus two pairs of column and width: the two separate width records
  // have been gathered into one.
  ASSERT_EQ(g_readWindowRecords.widthsLength[0], 8);
  EXPECT_EQ(g_readWindowRecords.widths[0][4], 1);
  EXPECT_EQ(g_readWindowRecords.widths[0][5], 15);
  EXPECT_EQ(g_readWindowRecords.widths[0][6], 4);
  EXPECT_EQ(g_readWindowRecords.widths[0][7], 3);
  // Four bytes plus one byte for each hidden column: the bit map has become a list of column
  // numbers.
  ASSERT_EQ(g_readWindowRecords.hiddenLength[0], 6);
  EXPECT_EQ(g_readWindowRecords.hidden[0][4], 2);
  EXPECT_EQ(g_readWindowRecords.hidden[0][5], 5);
}

// A file whose active area starts at row 5 reads its absolute references
// relative to row 5.
TEST_F(Older, AbsoluteReferencesCountFromTheActiveArea) {
  WksBuilder f;
  Bytes formula;
  // The code is six bytes: an absolute reference to column 2, row 7, and the end code. The active
  // area starts at column 0, row 5, so the row becomes 7 - 5 = 2 and the text reads $C$3.
  formula.u8(255).w(0).w(0).raw(kOlderErrPattern, 8).w(6).u8(1).w(2).w(7).u8(3);
  // The range record precedes the formula, because the origin must be known when the formula's
  // references are translated.
  f.record(0, Bytes().w(1030)).record(6, Bytes().w(0).w(5).w(3).w(9)).record(16, formula).end();
  ASSERT_EQ(readBytes(f.str(), 1), 0);
  char text[64];
  ASSERT_TRUE(CellFormulaText(MakeCellAddr(0, 0, 0), text, sizeof text));
  EXPECT_STREQ(text, "+$C$3");
}

TEST_F(Older, DamagedFilesAreRefused) {
  number(MakeCellAddr(0, 0, 0), 1.5L);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 0, 0), "'label", 0), 0);
  formula(MakeCellAddr(2, 0, 0), "+A1*3");
  std::string bytes;
  ASSERT_EQ(save(&bytes), 0);
  // Every cut short of the whole file fails with 9236, none crashes.
  for (size_t cut = 1; cut + 1 < bytes.size(); cut += 3) {
    // A cut file may have put cells in place before it failed, so each try starts from empty
    // cells. Even the longest cut loses part of the four-byte end record.
    ClearCells();
    EXPECT_EQ(readBytes(bytes.substr(0, cut), 1), kMsgReadDamaged) << cut;
  }
  // Not every odd file is refused: the cell in column 300 lies past the last column, 255, and the
  // read still returns 0. The password record has a message of its own.
  struct Case { const char* what; WksBuilder file; int want; } cases[] = {
      {"label prefix x", WksBuilder().record(0, Bytes().w(1030)).record(41, Bytes().u8('x')).end(), kMsgReadDamaged},
      {"password file", WksBuilder().record(0, Bytes().w(1030)).record(56, Bytes().w(1)).end(), kMsgOlderPasswordFile},
      {"formula code longer than its record",
       WksBuilder().record(0, Bytes().w(1030)).record(16, Bytes().u8(0).w(0).w(0).raw(kOlderErrPattern, 8).w(40).u8(3)).end(),
       kMsgReadDamaged},
      {"formula code without operands",
       WksBuilder().record(0, Bytes().w(1030)).record(16, Bytes().u8(0).w(0).w(0).raw(kOlderErrPattern, 8).w(2).u8(9).u8(3)).end(),
       kMsgReadDamaged},
      {"cell past the sheet", WksBuilder().record(0, Bytes().w(1030)).record(13, Bytes().u8(0).w(300).w(0).w(1)).end(), 0},
      {"short window", WksBuilder().record(0, Bytes().w(1030)).record(7, Bytes().w(0)).end(), kMsgReadDamaged},
  };
  for (Case& c : cases) {
    ClearCells();
    EXPECT_EQ(readBytes(c.file.str(), 1), c.want) << c.what;
  }
  // A record of a type without a handler is skipped.
  ClearCells();
  EXPECT_EQ(readBytes(WksBuilder().record(0, Bytes().w(1030)).record(149, Bytes().w(1)).end().str(), 1), 0);
  // The counterpart of the case with prefix x: the same record with a valid prefix is accepted, so
  // it is the value that was refused.
  EXPECT_EQ(readBytes(WksBuilder().record(0, Bytes().w(1030)).record(41, Bytes().u8('^')).end().str(), 1), 0);
  EXPECT_EQ(SheetLabelPrefixGet(0), '^');
}

// The password record goes out in clear after the header, the records
// after it enciphered; the file opens again with the password alone.
TEST_F(Older, APasswordProtectedFileOpensWithItsPassword) {
  // The helpers assert inside themselves, and a failure there would end only the helper; this
  // wrapper makes it end the test as well.
  ASSERT_NO_FATAL_FAILURE(PutProtectedSheet(file_, "secret"));
  std::string bytes;
  ASSERT_EQ(save(&bytes), 0);
  std::vector<Rec> r = parse(bytes);
  // Checked before the first records are indexed.
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[0].type, 0);
  EXPECT_EQ(r[1].type, 75);
  // The record's first word is the hash of the password, not its text.
  EXPECT_EQ(w(r[1].data, 0), PasswordHash("secret"));
  EXPECT_EQ(bytes.find("secret data"), std::string::npos);
  ClearCells();
  writeFile("IN.VW2", bytes);
  PathObj p = path("IN.VW2");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
  WksHeaderInfo info;
  // The order matters: the header is read first, and the same open handle and the info gained from
  // it then go to the unlocking.
  ASSERT_NO_FATAL_FAILURE(ReadProtectedHeader(&h, file_, &info));
  ASSERT_NO_FATAL_FAILURE(UnlockAndReadRecords(&h, info, "wrong", "secret"));
  FileHandleClose(&h);
  ExpectProtectedSheet(file_);
  // The password state is cleared at the end so that it does not carry over into other tests.
  WksPasswordClear();
}

}  // namespace
