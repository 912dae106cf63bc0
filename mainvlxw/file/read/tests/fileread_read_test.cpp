// Reading worksheet files of the current kinds: the header, the record
// loop, the handlers and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "cellstore.h"
#include "arith.h"
#include "cellwrite.h"
#include "charset.h"
#include "extfile.h"
#include "fileread_fixture.h"
#include "nameitem.h"
#include "openfile.h"
#include "sortorders.h"
#include "pathobj.h"
#include "rangedesc.h"
#include "read_neighbours.h"
#include "refrecord.h"
#include "ritext.h"
#include "undo.h"
#include "valstack.h"
#include "view.h"
#include "wksread.h"

using namespace readtest;

namespace {

// Builds worksheet files record by record in memory, reads them and compares the message number,
// cells, settings and names that result with fixed expectations. Most tests chain a WksBuilder
// from header to end and hand its string to readBytes, where 0 means the file was taken. Tests of
// a single step write the file to disk, open a handle, reset the reading state, set the fields of
// g_wksRead they need and call the reader's functions in that order. That state is global, as are
// the external file table, the rounding switch and the undo journal, so several tests put back or
// shut down what they changed.
Bytes cellData(CellAddr a) { Bytes b; b.d(a); return b; }

// The number a cell holds (packed in the slot or a 10-byte body).
long double cellNumber(CellAddr a) {
  CellSlot s = CellFind(a);
  // A packed number sits in the slot itself and has no body to copy from, so this test comes
  // before CellSlotBody is used. An empty cell or one that holds no number gives 0, the same as a
  // stored zero.
  if (CellSlotIsPacked(s)) return DecodePackedNumber(CellSlotPackedWord(s));
  long double v = 0;
  if (s && CellSlotType(s) == kCellNumber) std::memcpy(&v, CellSlotBody(s), 10);
  return v;
}

class Read : public ReadTest {};

// Not even a header record can be read here, which gives the same message as a file that stops
// before its end record.
TEST_F(Read, EmptyFileIsDamaged) { EXPECT_EQ(readBytes(""), 9236); }

TEST_F(Read, OverlongRecordIsRefused) {
  WksBuilder w;
  w.header();
  Bytes big;
  big.b.assign(2049, 0);
  w.record(22, big).end();
  EXPECT_EQ(readBytes(w.str()), 9287);
  WksBuilder ok;
  // A record may carry 2,048 bytes of data, and 2,049 are refused above. The resize counts the
  // address already in the buffer, so the total is exactly 2,048, and the last byte is made 0 to
  // end the label's text inside the record.
  Bytes max = cellData(MakeCellAddr(0, 0, 0));
  max.b.resize(2048, 'x');
  max.b.back() = 0;
  ok.header().record(22, max).end();
  EXPECT_EQ(readBytes(ok.str()), 0);
}

TEST_F(Read, HeaderRevisionAndKinds) {
  // Both known kinds pass with revision 4. A known kind with revision 3 and an unknown kind must
  // give different messages, so the reader has to tell the two causes apart.
  struct Case { uint16_t kind, revision; int want; } cases[] = {
      {4096, 4, 0}, {4098, 4, 0}, {4096, 3, 9287}, {0x1234, 4, 9385}};
  for (const Case& c : cases) {
    WksBuilder w;
    w.header(c.kind, 0, 8, c.revision).end();
    EXPECT_EQ(readBytes(w.str()), c.want) << c.kind << " " << c.revision;
  }
}

TEST_F(Read, CompoundDocumentGoesToTranslator) {
  std::string s("\xD0\xCF\x11\xE0", 4);
  s += std::string(60, '\0');
  EXPECT_EQ(readBytes(s), 9385);
}

TEST_F(Read, PasswordRecordAsksForPassword) {
  WksBuilder w;
  Bytes key;
  for (int i = 0; i < 16; ++i) key.u8(uint8_t(i));
  // Bytes 7 and 13 get values that differ from their positions, so a flag taken from neighbouring
  // bytes would not match. Byte 13 is the low half and byte 7 the high half: 0x34 + 256 * 0x12 =
  // 0x1234.
  key.b[7] = 0x12;
  key.b[13] = 0x34;
  w.header().record(2, key).end();
  EXPECT_EQ(readBytes(w.str()), 9381);
  EXPECT_EQ(g_currentPasswordFlag, 0x34 + 256 * 0x12);
}

// Header flag bit 0 rounds the numbers read to 14 significant digits: the
// cell values and the file's real settings alike.
TEST_F(Read, RoundingFlagRoundsNumbersToFourteenDigits) {
  struct Case {
    uint8_t flags;
    long double cell, setting;
  } cases[] = {
      {8, 1.0L / 3, 2.0L / 3},
      {9, 0.33333333333333L, 0.66666666666667L},
      {1, 0.33333333333333L, 0.66666666666667L},
  };
  // Flags 8 must leave one third as it is, while 9 and 1 must both round it: bit 0 alone decides,
  // whether bit 3 is set or not.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int(c.flags));
    ClearCells();
    WksBuilder w;
    w.header(4096, 0, c.flags)
        .record(23, cellData(0).real(1.0L / 3))
        .record(14, Bytes{}.real(2.0L / 3).real(1).real(1).w(4))
        .end();
    ASSERT_EQ(readBytes(w.str(), 1), 0);
    EXPECT_EQ(RoundTo14Switch, c.flags & 1);
    // To the last place of the 14 digits (the arithmetic's rounding may
    // differ from the literal in bits far below it).
    EXPECT_NEAR(double(cellNumber(0)), double(c.cell), 1e-17);
    long double a = 0, b = 0, d = 0;
    FileGetRealSettings(file_, &a, &b, &d);
    // Doubles near 0.67 lie about 1.1e-16 apart, so a tolerance of 1e-17 asks for the very same
    // double. A value left unrounded would be off by about 3e-15 and fail.
    EXPECT_NEAR(double(a), double(c.setting), 1e-17);
  }
  // The switch is global and the last case leaves it at 1, so it is cleared before other tests do
  // arithmetic.
  RoundTo14Switch = 0;
}

TEST_F(Read, MissingEndRecordIsDamaged) {
  WksBuilder w;
  // The header and the number are both well formed, so the refusal can come from nothing but the
  // absent end record.
  w.header().record(23, cellData(0).real(1.5L));
  EXPECT_EQ(readBytes(w.str()), 9236);
}

TEST_F(Read, RecordSplitAcrossBlocksStillReads) {
  // Labels of 1,000 bytes put record boundaries across every refill.
  WksBuilder w;
  w.header(4096, 0);
  for (int i = 0; i < 40; ++i) {
    Bytes b = cellData(MakeCellAddr(0, 0, unsigned(i)));
    // The fill letter changes from row to row, so bytes taken from a neighbouring record after a
    // refill would show. Row 27, for example, is filled with 'b'.
    b.text("'" + std::string(size_t(990 + i), char('a' + i % 26)));
    w.record(22, b);
  }
  w.end();
  ASSERT_EQ(readBytes(w.str(), 1), 0);
  for (int i = 0; i < 40; ++i) {
    const char* body = CellLabelBody(MakeCellAddr(0, 0, unsigned(i)));
    ASSERT_NE(body, nullptr) << i;
    // The shortest text has 991 characters with its prefix, so the expected length is 512 for all
    // 40 rows: a longer label is cut to 512 characters, prefix included, and is not refused.
    EXPECT_EQ(std::strlen(body), size_t(991 + i > 512 ? 512 : 991 + i)) << i;
    EXPECT_EQ(body[1], char('a' + i % 26));
  }
}

TEST_F(Read, SheetBeyondExtentWraps) {
  // Sheet 5 of a 3-sheet extent lands on the first sheet plus 2.
  WksBuilder w;
  // MakeCellAddr takes column, sheet and row, counted from 0. The header's second value is the
  // highest sheet number, so 2 stands for three sheets, the count that is also given to readBytes.
  w.header(4096, 2).record(23, cellData(MakeCellAddr(1, 5, 3)).real(7.25L)).end();
  ASSERT_EQ(readBytes(w.str(), 3), 0);
  EXPECT_EQ(CellContentClass(MakeCellAddr(1, 2, 3)), 2);
  EXPECT_EQ(CellContentClass(MakeCellAddr(1, 5, 3)), 0);
}

TEST_F(Read, DamagedFieldsAreRefused) {
  // Records here either end before their fields do or hold a value out of range, such as row 9000
  // where rows end at 8191, or a storage record that announces three runs and brings one.
  struct Case { const char* what; uint16_t type; Bytes data; } cases[] = {
      {"short number", 23, cellData(0).w(1)},
      {"short cell", 20, Bytes{}.w(1)},
      {"short name", 10, Bytes{}.w(0).text("A")},
      {"name row", 10, Bytes{}.w(0).raw("NAME\0\0\0\0\0\0\0\0\0\0\0\0", 16).d(9000).d(0)},
      {"storage runs", 31, Bytes{}.u8(0).u8(0).u8(3).u8(0).w(0).w(1)},
      {"storage order", 31, Bytes{}.u8(0).u8(0).u8(1).u8(0).w(9).w(1)},
      {"what-if index", 29, Bytes{}.w(7).w(1)},
      {"sort list odd", 12, Bytes{}.u8(1)},
      {"reals short", 14, Bytes{}.real(1)},
      {"cell row", 23, cellData(MakeCellAddr(0, 0, 9000)).real(1)},
      {"label row", 22, cellData(MakeCellAddr(0, 0, 0xFFFF)).text("'x")},
      {"pane count", 4, Bytes{}.u8(9).raw(std::string(27, '\0').data(), 27)},
      {"short header", 0, Bytes{}.w(4096)},
  };
  for (const Case& c : cases) {
    WksBuilder w;
    // A good header before the record and a proper end after it leave the damaged record as the
    // sole reason for 9236.
    w.header().record(c.type, c.data).end();
    EXPECT_EQ(readBytes(w.str()), 9236) << c.what;
  }
}

TEST_F(Read, UnknownTypesSkippedAndPackedConversion) {
  WksBuilder w;
  w.header()
      .record(35, Bytes{}.w(1))
      .record(140, Bytes{}.w(1))
      .record(24, cellData(MakeCellAddr(0, 0, 0)).w(0x0C0F))
      .record(24, cellData(MakeCellAddr(0, 0, 1)).w(0x1C0D))
      .end();
  ASSERT_EQ(readBytes(w.str()), 0);
  // The word of a type 24 record is not simply copied into the slot: 0x0C0F must come out as the
  // number packed as 6, and 0x1C0D as the one packed as 56. The records of types 35 and 140 before
  // them must not stop the read.
  long double a = cellNumber(MakeCellAddr(0, 0, 0)), b = cellNumber(MakeCellAddr(0, 0, 1));
  EXPECT_EQ(a, DecodePackedNumber(6));
  EXPECT_EQ(b, DecodePackedNumber(56));
}

TEST_F(Read, RoundTripOfSettingsAndCells) {
  WksBuilder w;
  w.header(4098, 2)
      .record(3, Bytes{}.w(1).w(1).w(5))
      .record(34, Bytes{}.u8(1))
      .record(12, Bytes{}.u8(3).u8(0).u8(1).u8(0))
      .record(14, Bytes{}.real(1.25L).real(2.5L).real(1e300L).w(4))
      .record(28, Bytes{}.w(2).raw("X\0\0\0", 4))
      .record(29, Bytes{}.w(0).w(11))
      .record(29, Bytes{}.w(2).w(33))
      .record(33, Bytes{}.u8(1))
      .record(11, Bytes{}.u8(1))
      .record(31, Bytes{}.u8(0).u8(1).u8(1).u8(0).w(0).w(10))
      .record(20, cellData(MakeCellAddr(0, 0, 0)))
      .record(21, cellData(MakeCellAddr(0, 0, 1)))
      .record(22, cellData(MakeCellAddr(0, 1, 2)).text("^mid"))
      .record(23, cellData(MakeCellAddr(1, 2, 0)).real(1.0L / 3))
      .record(24, cellData(MakeCellAddr(1, 2, 1)).w(EncodePackedNumber(42)))
      .end();
  ASSERT_EQ(readBytes(w.str(), 3), 0);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)), 4);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 1)), 5);
  EXPECT_STREQ(CellLabelBody(MakeCellAddr(0, 1, 2)), "^mid");
  EXPECT_EQ(cellNumber(MakeCellAddr(1, 2, 0)), 1.0L / 3);
  EXPECT_EQ(cellNumber(MakeCellAddr(1, 2, 1)), 42);
  uint16_t calc[3];
  FileGetCalcSettings(file_, calc);
  EXPECT_EQ(calc[0], 1);
  EXPECT_EQ(calc[1], 1);
  EXPECT_EQ(calc[2], 5);
  EXPECT_EQ(SheetHiddenTest(1), 1);
  EXPECT_EQ(SheetHiddenTest(0), 0);
  // The sort list's codes become the file's key orders: 3 is no order.
  uint8_t orders[4] = {};
  // The record's four bytes make two entries, as a code takes two bytes: 3, 0 and 1, 0. The call
  // returns the number of entries, not the room of 4 it was offered.
  ASSERT_EQ(SortOrderEntries(file_, orders, 4), 2);
  EXPECT_EQ(orders[0], kSortEntryUnset);
  EXPECT_EQ(orders[1], kSortEntryDescending);
  long double s1 = 0, s2 = 0, s3 = 0;
  // The return value is the word that follows the three reals in the record, here 4, and the reals
  // themselves come back through the pointers.
  EXPECT_EQ(FileGetRealSettings(file_, &s1, &s2, &s3), 4);
  EXPECT_EQ(s1, 1.25L);
  EXPECT_EQ(s2, 2.5L);
  EXPECT_EQ(s3, 1e300L);
  EXPECT_EQ(FileGetRec28Word(file_), 2);
  // The four bytes 'X', 0, 0, 0 are read as one number with the low byte first, which leaves the
  // code of 'X'.
  EXPECT_EQ(FileGetRec28Value(file_), uint32_t('X'));
  // Type 29 records carry an index and a value, so the two records fill places 0 and 2
  // independently of each other.
  EXPECT_EQ(FileGetRec29Word(file_, 0), 11);
  EXPECT_EQ(FileGetRec29Word(file_, 2), 33);
  EXPECT_EQ(FileGetRec33Value(file_), 1);
  EXPECT_EQ(FileGetRec11Value(file_), 1);
}

// A range name read from a file keeps its own use: it stays defined when
// the formulas that used it let go of it, also after it was read again.
TEST_F(Read, ReadRangeNameOutlivesTheFormulasUsingIt) {
  WksBuilder w;
  // The name field is 16 bytes wide and filled up with zeros. Both addresses after it are A6,
  // which makes a range of one cell.
  w.header(4096, 0)
      .record(9, Bytes{}.w(0).raw("ONE\0\0\0\0\0\0\0\0\0\0\0\0\0", 16).d(MakeCellAddr(0, 0, 5)).d(MakeCellAddr(0, 0, 5)))
      .end();
  ASSERT_EQ(readBytes(w.str()), 0);
  uint16_t pos = 0;
  // The two formulas add their own uses of ONE to the one that the read made.
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 0), "+ONE", &pos), 0);
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(1, 0, 0), "+ONE*2", &pos), 0);
  ASSERT_EQ(readBytes(w.str()), 0);  // the same name defined again
  // Numbers put over A1 and B1 make both formulas let go of the name. Had the read, or the
  // repeated read, left no use of its own, the name would vanish with the last formula and the
  // lookup below would fail.
  for (unsigned c : {0u, 1u}) {
    long double v = c;
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(c, 0, 0)), 0);
  }
  NameItemData* found = nullptr;
  ASSERT_EQ(RangeNameFind("ONE", file_, &found), 1);
  ASSERT_NE(found, nullptr);
  const CellAddr start = found->record->start;  // a packed field: copied, not bound
  EXPECT_EQ(start, MakeCellAddr(0, 0, 5));
}

TEST_F(Read, FindNamedRange) {
  WksBuilder w;
  w.header(4096, 2)
      .record(9, Bytes{}.w(0).raw("SALES\0\0\0\0\0\0\0\0\0\0\0", 16).d(MakeCellAddr(1, 1, 2)).d(MakeCellAddr(3, 1, 9)))
      .end();
  writeFile("N.WK4", w.str());
  PathObj p = path("N.WK4");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
  FileIoStateReset();
  // These fields are set after the reset so that it cannot disturb them, and the sheet extent
  // follows later because it comes out of the header that has just been read.
  g_wksRead.targetFile = file_;
  g_wksRead.sheetCount = 3;
  WksHeaderInfo info{};
  ASSERT_EQ(FileReadHeader(&h, 1, &info), 0);
  g_wksRead.sheetExtent = uint16_t(CellAddrSheet(info.extent));
  CellAddr s = 0, e = 0;
  // The file holds SALES in capitals, so a match here shows that the search ignores case. It
  // returns 1 when the name is found and then fills in both corners.
  EXPECT_EQ(WksFindNamedRange(&h, "sales", &s, &e), 1);
  EXPECT_EQ(s, MakeCellAddr(1, 1, 2));
  EXPECT_EQ(e, MakeCellAddr(3, 1, 9));
  // This second search runs on the same open handle without reading the header again, and a name
  // that is absent gives 0.
  EXPECT_EQ(WksFindNamedRange(&h, "COSTS", &s, &e), 0);
  FileHandleClose(&h);
}

TEST(Charset, TranslateRoom) {
  // With the file's character set equal to the program's own, the text must come through
  // unchanged, so it can be compared directly.
  g_fileCharsetCode = ProgramCharsetCode();
  std::string t(20, 'a');
  char out[32];
  // The room includes the closing zero: 20 characters do not fit in 20 bytes and give 0, while 21
  // bytes are enough and give 1.
  EXPECT_EQ(FileTextTranslate(t.c_str(), out, 20, 0), 0);
  EXPECT_EQ(FileTextTranslate(t.c_str(), out, 21, 0), 1);
  EXPECT_EQ(std::string(out), t);
}

TEST(Charset, OlderHelpers) {
  uint8_t rec[36] = {100, 0, 32, 0};
  // Four leading bytes are followed by 32 bytes of column bits. The value 8 in the first of them
  // is bit 3, so one hidden column is reported and its number is 3.
  rec[4] = 8;
  uint16_t n = 0;
  ASSERT_EQ(HiddenColumnsFromBits(rec, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(PaneRecordBeingRead()->hidden[0], 3);
  EXPECT_EQ(OlderFunctionArgInfo(91), 3);
  EXPECT_EQ(OlderFunctionArgInfo(132), 4);
  EXPECT_EQ(OlderFunctionArgInfo(90), 0);
  uint8_t older[4] = {0, 0, 0xFF, 0xFF};   // row offset -1, relative
  uint8_t out[5];
  // One row up from row 0 wraps to the last row of the older sheet, and the file's kind decides
  // which that is: 2047 for 1028 and 8191 for 1030. The resulting row stands in bytes 1 and 2, low
  // byte first.
  g_wksRead.fileKind = 1028;
  OlderCellRefToCurrent(older, MakeCellAddr(0, 0, 0), out);
  EXPECT_EQ(out[1] | (out[2] << 8), 2047);
  g_wksRead.fileKind = 1030;
  OlderCellRefToCurrent(older, MakeCellAddr(0, 0, 0), out);
  EXPECT_EQ(out[1] | (out[2] << 8), 8191);
  g_wksRead.fixedOffsets = 0;
  // Shifted by 10, column 250 becomes 260, which is past the last column, 255, so the address is
  // refused.
  g_wksRead.columnOffset = 10;
  EXPECT_EQ(OlderAddrInBounds(MakeCellAddr(250, 0, 0)), 9502);
  g_wksRead.columnOffset = 0;
}

class ExtTable : public ReadTest {
  // The table entries and the reference records outlive a test unless they are dropped here, and
  // the next test would then not get its ids from 0x8000 upwards.
  void TearDown() override {
    ExtFileDropAll();
    RefRecordsFreeAll();
    ReadTest::TearDown();
  }
};

TEST_F(ExtTable, InternGrowAndCase) {
  int16_t ids[9];
  for (int i = 0; i < 9; ++i) {
    PathObj p = path("F" + std::to_string(i) + ".WK4");
    ASSERT_EQ(ExtFileRefIntern(&p, &ids[i]), 0);
    EXPECT_EQ(uint16_t(ids[i]), 0x8000 + i);
    // A formula refers to it, so the table cannot reuse the slot.
    RangeDesc d;
    MakeRangeDesc(&d, MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 1));
    ASSERT_NE(RangeRecordGet(&d, ids[i], 0, 0), nullptr);
  }
  // This counts slots rather than files in use: nine files have been entered and the table has
  // room for 16.
  EXPECT_EQ(ExtFileCount, 16);
  PathObj again = path("F0.WK4");
  int16_t id = 0;
  ASSERT_EQ(ExtFileRefIntern(&again, &id), 0);
  EXPECT_EQ(id, ids[0]);
  PathObj lower;
  ASSERT_EQ(PathFromText(&lower, (dir_ + "f0.wk4").c_str()), 0);
  ASSERT_EQ(ExtFileRefIntern(&lower, &id), 0);
  // A path that differs from F0.WK4 only in the case of its letters gets an entry of its own,
  // because paths are compared as written.
  EXPECT_NE(id, ids[0]);
  // Not found on disk: its open id asks for a refresh, and fails.
  EXPECT_EQ(ExtFileIdValid(ids[0]), 0);
  EXPECT_EQ(ExtFileOpenId(ids[0]), -3);
}

TEST_F(ExtTable, UndoTakesBackInternAndBinding) {
  ASSERT_EQ(UndoInit(), 0);
  ASSERT_EQ(UndoEnable(), 0);
  ExtFileUndoInit();
  // The command must be begun and its journal head written before the file is interned, or there
  // would be nothing for UndoPerform to take back.
  UndoBeginCommand();
  UndoJournalHead();
  PathObj p = path("UNDO.WK4");
  int16_t id = 0;
  ASSERT_EQ(ExtFileRefIntern(&p, &id), 0);
  ASSERT_NE(ExtFileEntryAt(id), nullptr);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(ExtFileEntryAt(id), nullptr);
  UndoShutdown();
}

// Names are completed with the working directory; patterns are kept as
// written.
TEST_F(ExtTable, PathCompletion) {
  writeFile("NEAR.WK4", "x");
  struct Case { std::string text, want; } cases[] = {
      {"NEAR.WK4", dos("NEAR.WK4")}, {"C:\\ANY\\*.WK4", "C:\\ANY\\*.WK4"}};
  for (const Case& c : cases) {
    PathObj p;
    ASSERT_EQ(PathFromText(&p, c.text.c_str()), 0);
    int16_t id = 0;
    ASSERT_EQ(ExtFileRefIntern(&p, &id), 0);
    PathObj out;
    ASSERT_EQ(ExtFilePath(id, &out), 0) << c.text;
    EXPECT_EQ(std::string(out.text), c.want) << c.text;
  }
}

// The file services take external files' negative ids: a bound entry
// answers with its open file's sheets, every entry with its own name.
TEST_F(ExtTable, FileServicesAnswerForNegativeIds) {
  FileOpenDesc desc{};
  desc.path = path("BOUND.WK4");
  ASSERT_EQ(FileRecordCreate(&desc, 1), 0);
  const int16_t bound = FileNextId(file_);
  ASSERT_GT(bound, file_);
  // The fixture's file occupies sheet 0, so the new file starts at sheet 1, and two inserted
  // sheets stretch it to 1 through 3, the numbers expected below.
  ASSERT_EQ(SheetRunInsert(FileFirstSheet(bound), 2), 0);
  PathObj b = path("BOUND.WK4"), a = path("AWAY.WK4");
  int16_t boundId = 0, awayId = 0;
  ASSERT_EQ(ExtFileRefIntern(&b, &boundId), 0);
  ASSERT_EQ(ExtFileRefIntern(&a, &awayId), 0);
  ASSERT_LT(boundId, 0);
  // Interning a path that belongs to an open file binds the entry to that file at once, which is
  // why the record is created first.
  ASSERT_EQ(ExtFileEntryAt(boundId)->openId, bound);
  struct Case {
    const char* what;
    int16_t id;
    int first, last;
    const char* name;
  } cases[] = {
      {"the open file itself", bound, 1, 3, "BOUND.WK4"},
      {"an entry bound to it", boundId, 1, 3, "BOUND.WK4"},
      {"an entry of a file not open", awayId, 0, 0, "AWAY.WK4"},
      {"no entry", int16_t(0x8000 | 77), 0, 0, ""},
  };
  // With the third argument 1, FileNameText puts these two texts around the name. They are written
  // even when the id has no entry and the name is empty.
  const char* open = TextById(5142);
  const char* close = TextById(5143);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FileFirstSheet(c.id), c.first);
    EXPECT_EQ(FileLastSheet(c.id), c.last);
    char text[160];
    FileNameText(c.id, kPartNameExt, 0, text, sizeof text);
    EXPECT_STREQ(text, c.name);
    FileNameText(c.id, kPartNameExt, 1, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(open) + c.name + close);
  }
}

TEST_F(ExtTable, HeaderGivesSheetCount) {
  WksBuilder w;
  w.header(4096, 4).end();
  writeFile("EXT.WK4", w.str());
  writeFile("BAD.WK4", "not a worksheet at all");
  PathObj p = path("EXT.WK4"), q = path("BAD.WK4");
  int16_t a = 0, b = 0;
  ASSERT_EQ(ExtFileRefIntern(&p, &a), 0);
  ASSERT_EQ(ExtFileRefIntern(&q, &b), 0);
  // A file that is not open but has a readable header gives -1, and the entry then knows its
  // sheets: highest sheet 4 makes a count of 5. A file whose header is refused gives -3 and keeps
  // the message in its status.
  EXPECT_EQ(ExtFileOpenId(a), -1);
  uint16_t sheets = ExtFileEntryAt(a)->sheetCount;
  EXPECT_EQ(sheets, 5);
  EXPECT_EQ(ExtFileOpenId(b), -3);
  uint16_t status = ExtFileEntryAt(b)->status;
  EXPECT_EQ(status, 9287);
}

}  // namespace

namespace {

class Label : public ReadTest {};

// A container label followed by stray bytes is found and the bytes cut, also
// in a file smaller than one search block and before the file's last whole
// block; a label more than 64 KB before the end is not found.
TEST_F(Label, RecoverCutsTrailingBytes) {
  const std::string label("\xA4\x43\x4D\xA5\x48\x64\x72\xD7", 8);
  std::string body(5000, 'b');
  // The label is 24 bytes long, 8 fixed ones and 16 more, and the file must end right after it:
  // 5,000 + 24 = 5,024 for NEAR, 300 + 24 = 324 for SMALL and 100 + 24 = 124 for HEAD. FAR keeps
  // its full length.
  std::string lab = label + std::string(16, 'L');
  writeFile("NEAR.WK4", body + lab + std::string(3000, 'z'));
  writeFile("FAR.WK4", body + lab + std::string(70000, 'z'));
  writeFile("SMALL.WK4", std::string(300, 'b') + lab + std::string(100, 'z'));
  writeFile("HEAD.WK4", std::string(100, 'b') + lab + std::string(9876, 'z'));
  struct Case { const char* name; int want; size_t size; } cases[] = {
      {"NEAR.WK4", 1, 5024}, {"FAR.WK4", 0, 5024 + 70000}, {"SMALL.WK4", 1, 324}, {"HEAD.WK4", 1, 124}};
  for (const Case& c : cases) {
    PathObj p = path(c.name);
    FileHandleRec h;
    FileHandleSetClosed(&h);
    ASSERT_EQ(FileOpenExclusive(&p, &h, 0), 0);
    EXPECT_EQ(BentoLabelRecover(&h), c.want) << c.name;
    // The handle is closed before the size is taken, so the length compared is the one left on
    // disk.
    FileHandleClose(&h);
    EXPECT_EQ(readFile(c.name).size(), c.size) << c.name;
  }
}

TEST_F(Label, LinkedRangeReadsOnlyTheSource) {
  WksBuilder w;
  w.header(4096, 0)
      .record(23, cellData(MakeCellAddr(0, 0, 0)).real(1))
      .record(23, cellData(MakeCellAddr(5, 0, 5)).real(2))
      .end();
  writeFile("L.WK4", w.str());
  PathObj p = path("L.WK4");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
  FileIoStateReset();
  g_wksRead.sheetCount = 1;
  WksHeaderInfo info{};
  ASSERT_EQ(FileReadHeader(&h, 1, &info), 0);
  // The corners are E5 and G7. F6 lies between them and is read to its own address, while A1 lies
  // outside and must stay empty although its record comes first in the file.
  ASSERT_EQ(WksReadLinkedRange(&h, MakeCellAddr(4, 0, 4), MakeCellAddr(6, 0, 6), 0), 0);
  FileHandleClose(&h);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)), 0);
  EXPECT_EQ(cellNumber(MakeCellAddr(5, 0, 5)), 2);
}

}  // namespace

namespace {

class Template : public ReadTest {};

// A kind-4098 file named .wt4 is a template: combining it is refused. The
// same extension on a kind-4096 file, or another extension, is no template.
TEST_F(Template, CombineOfTemplateRefused) {
  struct Case { const char* name; uint16_t kind; int want; } cases[] = {
      {"T.wt4", 4098, 9418}, {"T.WK4", 4098, 0}, {"U.wt4", 4096, 0}};
  for (const Case& c : cases) {
    WksBuilder w;
    w.header(c.kind, 0).end();
    writeFile(c.name, w.str());
    PathObj p = path(c.name);
    // WksReadRecords receives no path, so the name with its extension is supplied through this
    // global, which is cleared after the loop.
    CurrentFilePath = p;
    FileHandleRec h;
    FileHandleSetClosed(&h);
    ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
    FileIoStateReset();
    g_wksRead.sheetCount = 1;
    // The last column, sheet and row, so that no part of the file is left out of the combine.
    g_wksRead.sourceEnd = MakeCellAddr(255, 255, 8191);
    WksHeaderInfo info{};
    // The header of a template is still accepted. The refusal comes from the record pass, and only
    // when it combines.
    ASSERT_EQ(FileReadHeader(&h, 1, &info), 0) << c.name;
    EXPECT_EQ(WksReadRecords(&h, kReadCombine, 1), c.want) << c.name;
    FileHandleClose(&h);
  }
  PathClear(&CurrentFilePath);
}

}  // namespace
