// The save walk: a small sheet with every cell kind and every range-name
// kind written into a file, golden bytes of the whole file, the record
// layouts one by one, the password save and its read-back, an extract.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "cellstore.h"
#include "cellwrite.h"
#include "chain.h"
#include "events.h"
#include "fileops.h"
#include "filerec_fixture.h"
#include "filerec_neighbours.h"
#include "fs_fault_shim.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "recalc.h"
#include "view.h"
#include "valstack.h"
#include "wkscipher.h"
#include "wksformat.h"
#include "wkssave.h"

using namespace filerectest;

namespace {

// Builds one small sheet, saves it through the save walk and checks the file that results, as
// golden bytes and record by record. build() fills cells and names and recalculates; save() writes
// the file and hands back its bytes; byType() groups the split records so a test can pick them by
// type. Tests that need an extract or a values-only file first let WksSaveStateForFile fill
// g_wksSave, then change fields of it, then run the walk themselves. Password state, hidden sheets
// and the save settings are global, so a test that sets a password or hides a sheet undoes it. The
// last test forks a child per step and kills it during the save.
CellAddr at(unsigned col, unsigned row) { return MakeCellAddr(col, 0, row); }

class Save : public RecordTest {
 protected:
  // The ASSERT macros need a function that returns void, and a failed one leaves build() itself,
  // not the test that called it.
  void build() {
    ASSERT_EQ(CellPutLabel(at(0, 0), "abc", '\''), 0);
    // A number travels by the value stack: each push has to come right before the put that takes
    // it. This 5 becomes the packed record at row 1.
    VsPushShort(5);
    ASSERT_EQ(CellPutStackNumber(at(0, 1)), 0);            // packed
    // A fraction does not fit the packed form, so this cell gives the one 14-byte number record: 4
    // address bytes and the 10-byte value.
    long double pi = 3.14159L;
    VsPushFloat10(&pi);
    ASSERT_EQ(CellPutStackNumber(at(0, 2)), 0);            // 10-byte
    VsPushErr();
    ASSERT_EQ(CellPutStackNumber(at(0, 3)), 0);
    VsPushNa();
    ASSERT_EQ(CellPutStackNumber(at(0, 4)), 0);
    uint16_t pos = 0;
    // The text and the cached result of a formula are set apart. A2 holds 5, so the 6 pushed next
    // is what A2+1 gives.
    ASSERT_EQ(CellPutFormulaText(at(1, 0), "A2+1", &pos), 0);
    VsPushShort(6);
    ASSERT_EQ(FormulaResultSet(at(1, 0)), 0);
    // A string result makes two records in a full save, the formula and its string; a values-only
    // save turns it into a label.
    ASSERT_EQ(CellPutFormulaText(at(1, 1), "\"x\"", &pos), 0);
    VsPushStringCopy("x");
    ASSERT_EQ(FormulaResultSet(at(1, 1)), 0);
    // A5 holds NA, so the result is NA too; a values-only save then has two NA records, for A5 and
    // B3.
    ASSERT_EQ(CellPutFormulaText(at(1, 2), "A5+0", &pos), 0);
    VsPushNa();
    ASSERT_EQ(FormulaResultSet(at(1, 2)), 0);

    RangeDesc r;
    // A1 to B5 covers the cells filled above. Its end, row 4 and column 1, is what the SALES
    // record is checked for.
    MakeRangeDesc(&r, at(0, 0), at(1, 4));
    NameItemData* sales = NameItemCreateRange(kRefRangeName, "SALES", file_, &r);
    ASSERT_NE(sales, nullptr);
    ASSERT_EQ(NameItemSetText(sales, "the note"), 0);
    ASSERT_NE(NameItemCreateRange(kRefRangeName, "PLAIN", file_, &r), nullptr);
    NameItemData* used = NameItemCreate(kRefUndefined, file_, "LATER");
    ASSERT_NE(used, nullptr);
    ASSERT_EQ(NameItemSetText(used, "kept"), 0);
    ASSERT_NE(NameItemCreate(kRefUndefined, file_, "BARE"), nullptr);   // no text: not saved
    ASSERT_NE(NameValueItemCreate("RATE", 7, file_), nullptr);
    ASSERT_NE(NameItemCreateRange(kRefCallerRange, "OTHER", file_, &r), nullptr);
    // The alias names SALES as its target, and its record carries that name where a range name
    // carries addresses.
    NameItemData* alias = nullptr;
    ASSERT_EQ(RangeRefAlias(file_, &alias, sales, "ALIAS"), 0);
    // The values are current: nothing is left for a recalculation.
    RecalcNow(1);
    // Without this the header would lack kHeaderNoRecalc and the layout test would fail for a
    // reason that lies here.
    ASSERT_EQ(RecalcNoneNeeded(), 1);
  }
  // Each successful call raises the file's save count, which the header carries, so two saves of
  // an unchanged sheet still differ in that word.
  std::string save(const std::string& name, uint16_t kind) {
    PathObj p = path(name);
    EXPECT_EQ(WksSaveToPath(file_, &p, kind), 0);
    return readFile(name);
  }
  // Records of one type keep their file order. Indexing a type that is absent adds an empty list,
  // so absence is asked with count().
  static std::map<uint16_t, std::vector<Record>> byType(const std::vector<Record>& rs) {
    std::map<uint16_t, std::vector<Record>> m;
    for (auto& r : rs) m[r.type].push_back(r);
    return m;
  }
};

// Takes the bytes to the end, zeros included; the expected strings therefore give their length, as
// in ("x\0", 2), to keep the zero.
std::string str(const std::vector<uint8_t>& v, size_t from) {
  return std::string(v.begin() + long(from), v.end());
}

}  // namespace

TEST_F(Save, WholeWalkOfASmallSheetIsGolden) {
  build();
  std::string bytes = save("SMALL.WK3", kWksKindPlain);
  ExpectGolden("small_sheet_4096", bytes);
  auto rs = SplitRecords(bytes);
  ASSERT_FALSE(rs.empty());
  EXPECT_EQ(rs.front().type, kRecHeader);
  EXPECT_EQ(rs.back().type, kRecEnd);
  // The records come in the order of the table.
  std::vector<uint16_t> order;
  for (auto& r : rs)
    if (order.empty() || order.back() != r.type) order.push_back(r.type);
  // Neighbours of one type count once. The stretch 22, 24, 23, 20, 21 is A1 to A5, one record
  // each; 25, 26, 25 is column B, where the 26 holding the string result of B2 splits the run of
  // formulas. The alternating 10 and 9 are the two name types mixed.
  std::vector<uint16_t> expect = {0, 31, 3, 4, 10, 9, 10, 9, 33, 11, 14, 22, 24, 23, 20, 21, 25, 26, 25, 28, 29, 30, 1};
  EXPECT_EQ(order, expect);
}

// The header says "no recalculation pending" only when the engine has none
// pending: a cell changed since the last recalculation leaves it out.
TEST_F(Save, NoRecalculationFlagFollowsTheEngine) {
  // The cases run on one sheet in this order and build on each other: the second leaves a
  // recalculation pending, and the third changes the cell again before it recalculates.
  struct Case {
    const char* what;
    bool changeAfter;
    bool recalcAgain;
    uint8_t flag;
  } cases[] = {
      {"recalculated", false, false, kHeaderNoRecalc},
      {"a cell changed since", true, false, 0},
      {"changed, then recalculated", true, true, kHeaderNoRecalc},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.changeAfter) {
      // B1 reads A2, so a new number there leaves a formula out of date.
      VsPushShort(9);
      ASSERT_EQ(CellPutStackNumber(at(0, 1)), 0);
    }
    if (c.recalcAgain) RecalcNow(1);
    auto m = byType(SplitRecords(save("F.WK3", kWksKindPlain)));
    const auto& h = m[kRecHeader][0].data;
    // The size is asserted because the next line indexes byte 17; that line masks the one flag, so
    // other bits of the byte may change freely.
    ASSERT_EQ(h.size(), 26u);
    EXPECT_EQ(h[17] & kHeaderNoRecalc, c.flag);
  }
}

TEST_F(Save, RecordLayouts) {
  build();
  auto m = byType(SplitRecords(save("L.WK3", kWksKindPlain)));
  // Header: kind, revision 4, first 0, extent, revision count 1, 32.
  const auto& h = m[kRecHeader][0].data;
  ASSERT_EQ(h.size(), 26u);
  // Words lie low byte first: 4096 is 0x1000, stored as 00 10.
  EXPECT_EQ(h[0] | (h[1] << 8), 4096);
  EXPECT_EQ(h[2], 4);
  EXPECT_EQ(h[8] | (h[9] << 8), 4);     // rows 0 to 4
  EXPECT_EQ(h[11], 1);                  // columns A to B
  EXPECT_EQ(h[12] | (h[13] << 8), 1);
  EXPECT_EQ(h[14], 32);
  EXPECT_EQ(h[17] & kHeaderNoRecalc, kHeaderNoRecalc);
  // The file's own count agrees with the revision word at bytes 12 and 13 of the header just read.
  EXPECT_EQ(FileGetSaveCount(file_), 1);
  EXPECT_EQ(m.count(kRecPassword), 0u);

  // A three-letter label: 4 address bytes, prefix and text, the zero.
  ASSERT_EQ(m[kRecLabel].size(), 1u);
  EXPECT_EQ(m[kRecLabel][0].data.size(), 9u);
  EXPECT_EQ(str(m[kRecLabel][0].data, 4), std::string("'abc\0", 5));
  ASSERT_EQ(m[kRecPacked].size(), 1u);
  // 4 address bytes and one packed word.
  EXPECT_EQ(m[kRecPacked][0].data.size(), 6u);
  EXPECT_EQ(m[kRecPacked][0].data[0], 1);   // row 1
  ASSERT_EQ(m[kRecNumber].size(), 1u);
  EXPECT_EQ(m[kRecNumber][0].data.size(), 14u);
  EXPECT_EQ(m[kRecErr].size(), 1u);
  EXPECT_EQ(m[kRecNa].size(), 1u);
  // Formulas: cached result then code; the string result follows at once.
  ASSERT_EQ(m[kRecFormula].size(), 3u);
  ASSERT_EQ(m[kRecFormulaString].size(), 1u);
  // 4 address bytes, the x and the zero. Unlike a label, this record carries no prefix character.
  EXPECT_EQ(m[kRecFormulaString][0].data.size(), 6u);
  EXPECT_EQ(str(m[kRecFormulaString][0].data, 4), std::string("x\0", 2));

  // Range names: SALES with its text, PLAIN, LATER (used, with text), RATE
  // (a value); BARE is not saved; OTHER and ALIAS are type 10.
  std::map<std::string, Record> names;
  // Both name types go into one map, keyed by the zero-terminated name that starts at byte 2.
  for (auto t : {kRecName, kRecNameOther})
    for (auto& r : m[t]) names[std::string(reinterpret_cast<const char*>(r.data.data() + 2))] = r;
  EXPECT_EQ(names.count("BARE"), 0u);
  ASSERT_EQ(names.count("SALES"), 1u);
  EXPECT_EQ(names["SALES"].type, kRecName);
  // In the names checked here byte 0 is 0 when the record holds a range (SALES, OTHER) and 1 when
  // it does not (LATER, RATE, ALIAS).
  EXPECT_EQ(names["SALES"].data[0], 0);
  EXPECT_EQ(str(names["SALES"].data, 26), std::string("the note\0", 9));
  EXPECT_EQ(names["SALES"].data[22] | (names["SALES"].data[23] << 8), 4);   // end row
  EXPECT_EQ(names["SALES"].data[25], 1);                                     // end column
  // 26 bytes is the fixed part; the note of SALES begins right after it, at byte 26.
  EXPECT_EQ(names["PLAIN"].data.size(), 26u);
  EXPECT_EQ(names["LATER"].data[0], 1);
  EXPECT_EQ(names["RATE"].data[0], 1);
  EXPECT_EQ(names["OTHER"].type, kRecNameOther);
  EXPECT_EQ(names["OTHER"].data[0], 0);
  EXPECT_EQ(names["ALIAS"].type, kRecNameOther);
  EXPECT_EQ(names["ALIAS"].data[0], 1);
  // An alias stores the name of its target at byte 18, where a range name stores its start
  // address.
  EXPECT_EQ(str(names["ALIAS"].data, 18), std::string("SALES\0", 6));

  // File-level records of a file with default settings.
  EXPECT_EQ(m[kRecCalc][0].data.size(), 6u);
  EXPECT_EQ(m[kRecWindowBlock][0].data.size(), 28u);
  EXPECT_EQ(m[kRecFileReals][0].data.size(), 32u);
  EXPECT_EQ(m[kRecWhatIf][0].data.size(), 6u);
  ASSERT_EQ(m[kRecWhatIfValue].size(), 3u);
  for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(m[kRecWhatIfValue][i].data[0], i);
  ASSERT_EQ(m[kRecWindowFlag].size(), 1u);
  EXPECT_EQ(m.count(kRecSortList), 0u);
  EXPECT_EQ(m.count(kRecSeal), 0u);
  EXPECT_EQ(m.count(kRecHiddenSheets), 0u);
  // Storage layout: column A and column B of sheet 0.
  ASSERT_EQ(m[kRecStorage].size(), 2u);
  EXPECT_EQ(m[kRecStorage][0].data[1], 0);
  EXPECT_EQ(m[kRecStorage][1].data[1], 1);
  // Byte 2 counts the 4-byte entries that follow a 4-byte head, so a column with 3 entries would
  // take 16 bytes.
  EXPECT_EQ(m[kRecStorage][0].data.size(), size_t(4 + 4 * m[kRecStorage][0].data[2]));
}

TEST_F(Save, ContainerKindWritesNoWindowFlag) {
  build();
  auto m4098 = byType(SplitRecords(save("C.WK4", kWksKindContainer)));
  EXPECT_EQ(m4098.count(kRecWindowFlag), 0u);
  // 4098 is 0x1002, stored as 02 10.
  EXPECT_EQ(m4098[kRecHeader][0].data[0] | (m4098[kRecHeader][0].data[1] << 8), 4098);
  auto m4096 = byType(SplitRecords(save("P.WK3", kWksKindPlain)));
  EXPECT_EQ(m4096.count(kRecWindowFlag), 1u);
  // Each save counts one more revision.
  EXPECT_EQ(m4096[kRecHeader][0].data[12], 2);
  EXPECT_EQ(FileGetSaveCount(file_), 2);
}

TEST_F(Save, ValuesOnlyWritesTheFormulaResults) {
  build();
  ASSERT_EQ(WksSaveStateForFile(file_, kWksKindPlain), 0);
  // Has to come after WksSaveStateForFile, which sets up g_wksSave, and before the walk reads the
  // flag.
  g_wksSave.fullFormulas = 0;
  PathObj p = path("V.WK3");
  FileHandleRec h{};
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileCreateExclusive(&p, &h), 0);
  // The walk is passed as a callback and its result comes back through the buffered writer, so 0
  // covers both.
  ASSERT_EQ(FileWriteBuffered(&h, WksSaveWalkEntry), 0);
  FileHandleClose(&h);
  auto m = byType(SplitRecords(readFile("V.WK3")));
  EXPECT_EQ(m.count(kRecFormula), 0u);
  // The labels are A1 and, from the string formula, B2. Column A is written first, so index 1 is
  // B2.
  ASSERT_EQ(m[kRecLabel].size(), 2u);
  EXPECT_EQ(m[kRecLabel][1].data.size(), 7u);
  EXPECT_EQ(str(m[kRecLabel][1].data, 4), std::string("'x\0", 3));
  // A3 and the result of B1. The 6 goes out in the 10-byte form although the number alone would
  // fit a packed record.
  EXPECT_EQ(m[kRecNumber].size(), 2u);
  EXPECT_EQ(m[kRecNa].size(), 2u);
}

TEST_F(Save, ExtractWritesRelativeAddressesAndNoFileRecords) {
  build();
  uint8_t block[28] = {2};
  // Byte 11 closes the 8-byte pane entry that starts at byte 4. The 9 is there to show that an
  // extract writes 0 in its place.
  block[4 + 7] = 9;
  FileSetWindowBlock(file_, block);
  ASSERT_EQ(WksSaveStateForFile(file_, kWksKindPlain), 0);
  g_wksSave.extract = 1;
  // B2 to B5: the range takes in the formulas at B2 and B3 and leaves B1 out, hence two formula
  // records below.
  g_wksSave.first = at(1, 1);
  g_wksSave.last = at(1, 4);
  PathObj p = path("X.WK3");
  FileHandleRec h{};
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileCreateExclusive(&p, &h), 0);
  ASSERT_EQ(FileWriteBuffered(&h, WksSaveWalkEntry), 0);
  FileHandleClose(&h);
  auto m = byType(SplitRecords(readFile("X.WK3")));
  EXPECT_EQ(m.count(kRecStorage), 0u);
  EXPECT_EQ(m.count(kRecHiddenSheets), 0u);
  EXPECT_EQ(m.count(kRecSeal), 0u);
  const auto& w = m[kRecWindowBlock][0].data;
  EXPECT_EQ(w[2], 1);
  EXPECT_EQ(w[4], 0);
  EXPECT_EQ(w[12], 1);
  EXPECT_EQ(w[11], 0);   // the last byte of a pane entry
  // The string formula at B2 is the first cell: row 0, column 0.
  ASSERT_EQ(m[kRecFormula].size(), 2u);
  EXPECT_EQ(m[kRecFormula][0].data[0], 0);
  EXPECT_EQ(m[kRecFormula][0].data[3], 0);
  // SALES starts at row 0, above the extract's first row 1: 8,191.
  for (auto& r : m[kRecName]) {
    if (std::string(reinterpret_cast<const char*>(r.data.data() + 2)) != "SALES") continue;
    // Row 0 minus row 1 is -1, which in the 13 bits of a row reads 8,191.
    EXPECT_EQ(r.data[18] | (r.data[19] << 8), 8191);
    EXPECT_EQ(r.data[21], 255);   // column A minus column B, as a byte
  }
}

TEST_F(Save, PasswordEnciphersEveryRecordAfterThePasswordRecord) {
  build();
  std::string plain = save("PLAIN.WK3", kWksKindPlain);
  PasswordSet("secret");
  ASSERT_EQ(FileSetPasswordState(file_), 0);
  // The key in memory is wiped after the file has taken the password, so the save below must get
  // it back from the file.
  WksPasswordClear();
  std::string bytes = save("LOCKED.WK3", kWksKindPlain);
  auto clear = SplitRecords(plain), locked = SplitRecords(bytes);
  ASSERT_EQ(locked.size(), clear.size() + 1);
  EXPECT_EQ(locked[0].type, kRecHeader);
  ASSERT_EQ(locked[1].type, kRecPassword);
  ASSERT_EQ(locked[1].data.size(), 16u);
  // The password record sits right after the header, so plain record i is matched with locked
  // record i + 1. The headers are left out, as the save count differs between them.
  for (size_t i = 1; i < clear.size(); ++i) {
    ASSERT_EQ(locked[i + 1].type, clear[i].type) << i;
    ASSERT_EQ(locked[i + 1].data.size(), clear[i].data.size()) << i;
    // A byte that meets a zero key byte stays as it was, so a very short record may come out
    // unchanged; difference is asked of longer ones.
    if (clear[i].data.size() > 3) {
      EXPECT_NE(locked[i + 1].data, clear[i].data) << "record " << i << " type " << clear[i].type;
    }
  }
  // Read back: the verifier of the password record, the typed password
  // checked, the records deciphered in order.
  for (const char* typed : {"wrong", "secret"}) {
    PathObj p = path("LOCKED.WK3");
    FileHandleRec h{};
    FileHandleSetClosed(&h);
    ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
    WksPasswordClear();
    WksInputBlock* b = WksInputBlockNew();
    // Two reads: the header, then the password record, whose data starts 4 bytes past the block's
    // position.
    ASSERT_EQ(FileReadRecord(&h, b), 0);
    ASSERT_EQ(FileReadRecord(&h, b), 0);
    const uint8_t* d = b->data + b->position + 4;
    // Byte 13 is the low half of the verifier and byte 7 the high half. PasswordVerify expects the
    // stored verifier in PasswordState and replaces it there.
    PasswordState = uint16_t(d[13] + 256 * d[7]);
    int r = PasswordVerify(typed);
    if (std::string(typed) == "wrong") {
      EXPECT_EQ(r, kMsgPasswordWrong);
    } else {
      ASSERT_EQ(r, 0);
      // The writer began its first enciphered record with key index 0, so the reader must too.
      g_passwordKeyIndex = 0;
      for (size_t i = 2; i < locked.size(); ++i) {
        // Each record leaves the key index where the next one starts; a record skipped or read out
        // of order would spoil those after it.
        ASSERT_EQ(FileReadRecord(&h, b), 0);
        std::vector<uint8_t> got(b->data + b->position + 4, b->data + b->position + b->size);
        EXPECT_EQ(got, clear[i - 1].data) << "record " << i;
      }
    }
    WksInputBlockFree(b);
    FileCloseAfterRead(0, &h);
  }
  WksPasswordClear();
}

namespace {
int g_endAnswer = 0;
int g_endSeen = 0;
// Phase 0 of the save-end event is counted and gets the chosen answer; later phases pass the value
// on unchanged, and other events get 0.
int endDispatcher(EventRecord* r) {
  if (r->block->event == kEventSaveEnd && r->block->phase == 0) {
    ++g_endSeen;
    return g_endAnswer;
  }
  return r->block->phase ? r->block->value : 0;
}
}  // namespace

TEST_F(Save, EndHookCanStopTheEndRecord) {
  build();
  HookDispatcherSet(endDispatcher);
  HookBitsOr(kEventSaveEnd, 3);
  g_endAnswer = 9999;
  g_endSeen = 0;
  PathObj p = path("E.WK3");
  // The hook's own number has to come back to the caller as it is, not turned into some general
  // error.
  EXPECT_EQ(WksSaveToPath(file_, &p, kWksKindPlain), 9999);
  EXPECT_EQ(g_endSeen, 1);
  EXPECT_EQ(readFile("E.WK3"), "");   // the failed save left no file
  g_endAnswer = 0;
  EXPECT_EQ(WksSaveToPath(file_, &p, kWksKindContainer), 0);
  EXPECT_EQ(g_endSeen, 1);            // not raised for a kind-4098 file
}

TEST_F(Save, SaveKindFromTheNameAndTheFileType) {
  struct KindCase { const char* name; uint16_t type; uint16_t kind; uint16_t keyword; };
  // A known extension decides the kind over the file type: VW2 gives 1030 and VW3 gives 4096, both
  // with type 7. With an unknown one the type decides, so XYZ gives 4096, 1030 or 4098 for types
  // 8, 9 and 3. No extension with type 8 gives 4098.
  const KindCase cases[] = {
      {"A.VW4", 8, 4098, 0}, {"A.VW3", 7, 4096, 0}, {"A.VW2", 7, 1030, 0},
      {"A.XYZ", 8, 4096, 0}, {"A.XYZ", 9, 1030, 0}, {"A.XYZ", 3, 4098, 0},
      {"A", 8, 4098, 0},     {"A.VW3 [PASSWORD]", 7, 4096, 2},
  };
  for (const KindCase& c : cases) {
    // Cleared for each case, so that a call which sets nothing cannot pass on the kind left by the
    // case before.
    g_wksSave.fileKind = 0;
    ASSERT_EQ(FileSaveKindSet(dos(c.name).c_str(), c.type), 0) << c.name;
    EXPECT_EQ(g_wksSave.fileKind, c.kind) << c.name;
    EXPECT_EQ(g_wksContainerFlag, c.kind == 4098 ? 1 : 0) << c.name;
    EXPECT_EQ(g_commandNameKeywordWord, c.keyword) << c.name;
  }
  g_wksSave.fileKind = 0;
  ASSERT_EQ(FileSaveKindSet(dos("*.VW3").c_str(), 8), 0);
  EXPECT_EQ(g_wksSave.fileKind, 0);   // a pattern sets no kind
  PathObj db = path("TABLE.dbf");
  EXPECT_EQ(FileExtIsDatabaseTable(&db), 1);
  PathObj ws = path("TABLE.VW4");
  EXPECT_EQ(FileExtIsDatabaseTable(&ws), 0);
}


TEST_F(Save, FileLevelRecordsWithEverySettingAreGolden) {
  build();
  uint16_t calc[3] = {1, 2, 7};
  FileSetCalcSettings(file_, calc);
  ASSERT_EQ(FileSetRec33Value(file_, 0x105), 0);
  ASSERT_EQ(FileSetRec11Value(file_, 3), 0);
  ASSERT_EQ(FileSetRec28Word(file_, -2), 0);
  ASSERT_EQ(FileSetRec28Dword(file_, 'Q'), 0);
  ASSERT_EQ(FileSetWhatIfWord(file_, 1, 0x4242), 0);
  FileSetRealSetting1(file_, 1.5L);
  FileSetRealSetting2(file_, 2.0L, 3);
  FileSetRealSetting3(file_, 100.0L);
  ASSERT_EQ(FileSetSealed(file_, 1, "sealpw", 0), 0);
  ChainList* sorts = ChainCreate(2, 8, 16, 0);
  ASSERT_NE(sorts, nullptr);
  ChainIter it;
  ChainIterInit(0, &it, sorts);
  // Three two-byte items, which the record holds one after another: 6 bytes.
  for (uint8_t k : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
    auto* item = static_cast<uint8_t*>(ChainAppend(&it));
    ASSERT_NE(item, nullptr);
    item[0] = k;
    item[1] = 0x77;
  }
  FileSetRec12List(file_, sorts);
  ColumnSetPut(g_hiddenSheets, 0, true);
  // The key comes from the password and fixed pads alone, with nothing random in it, so even the
  // enciphered file can be compared with golden bytes.
  PasswordSet("golden");
  ASSERT_EQ(FileSetPasswordState(file_), 0);
  WksPasswordClear();
  std::string bytes = save("ALL.WK3", kWksKindPlain);
  ColumnSetPut(g_hiddenSheets, 0, false);
  // The list has to stay attached until the save is done, and is taken off the file before it is
  // destroyed.
  FileSetRec12List(file_, nullptr);
  ChainDestroy(sorts, 0);
  ExpectGolden("file_records_password_4096", bytes);
  auto rs = SplitRecords(bytes);
  ASSERT_GT(rs.size(), 4u);
  EXPECT_EQ(rs[1].type, kRecPassword);
  std::map<uint16_t, std::vector<Record>> m;
  for (auto& r : rs) m[r.type].push_back(r);
  EXPECT_EQ(m[kRecSortList].size(), 1u);
  EXPECT_EQ(m[kRecSortList][0].data.size(), 6u);   // three entries
  EXPECT_EQ(m[kRecSeal].size(), 1u);
  EXPECT_EQ(m[kRecSeal][0].data.size(), 18u);
  EXPECT_EQ(m[kRecHiddenSheets].size(), 1u);
  EXPECT_EQ(m[kRecHiddenSheets][0].data.size(), 1u);
  WksPasswordClear();
}

// A worksheet save killed at every write, flush, rename and deletion it
// makes: opened by its name afterwards, the file holds the sheet as it was
// saved before or as it is now, whole.
TEST_F(Save, KilledAtEveryStepTheFileOpensOldOrNew) {
  build();
  const std::string before = save("KILL.WK3", kWksKindPlain);
  // Makes the new file differ from the old in its cells, so the two outcomes can be told apart.
  ASSERT_EQ(CellPutLabel(at(3, 7), "changed since", '\''), 0);
  // Each save counts itself in the file; every killed one starts from here.
  const uint16_t count = uint16_t(FileGetSaveCount(file_));
  const std::string after = save("KILL.WK3", kWksKindPlain);
  ASSERT_NE(before, after);
  FileSetSaveCount(file_, count);
  PathObj p = path("KILL.WK3");
  bool sawBefore = false, ended = false;
  int k = 1;
  // k is the step at which the child is killed. The loop ends with the first child that gets
  // through the whole save; the bound of 400 keeps a save that never ends cleanly from looping on,
  // and the check after the loop then fails.
  for (; k < 400 && !ended; ++k) {
    writeFile("KILL.WK3", before);
    // The child has its own copy of the sheet, so its changes to the save count never reach the
    // parent. What they share is the files on disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      fsfault::Arm(k, fsfault::Mode::kKill);
      int r = WksSaveToPath(file_, &p, kWksKindPlain);
      fsfault::Disarm();
      // _exit leaves at once, without running the exit handlers and buffered output the child
      // inherited from the test program.
      _exit(r == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // True when the child reached its own _exit, which means that step k lay beyond the last one
    // of the save.
    ended = WIFEXITED(status);
    if (ended) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the save ran clean at " << k;
    }
    std::string now = openAndRead("KILL.WK3");
    ASSERT_TRUE(now == before || now == after)
        << "mixed or missing file after a kill at step " << k << " (" << now.size() << " bytes; " << before.size() << " before, " << after.size() << " after)";
    // Proves that at least one kill came before the new content took the old file's place;
    // otherwise the test would show little.
    sawBefore |= now == before;
    if (ended) {
      EXPECT_EQ(now, after);
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(sawBefore);
  // The next save clears what the killed ones left.
  FileSetSaveCount(file_, count);
  EXPECT_EQ(save("KILL.WK3", kWksKindPlain), after);
  for (const char* ext : {"$NW", "$RD", "$OL"}) EXPECT_FALSE(fileExists(std::string("KILL.") + ext)) << ext;
}
