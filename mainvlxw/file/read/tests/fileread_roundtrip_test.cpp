// Save then read: a worksheet written by the save walk reads back the same.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "recalc.h"
#include "fileops.h"
#include "fileread_fixture.h"
#include "fileread_password.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "valstack.h"
#include "charset.h"
#include "mbcs.h"
#include "wksread.h"
#include "wkscipher.h"
#include "wksrecord.h"
#include "wkssave.h"

using namespace readtest;

namespace {

// Fills the open file with cells, names and settings, saves it, wipes what was put and reads the
// file back to compare. Plain files are read by a single WksReadFile call. Protected ones go in
// steps: the header read answers with the request for the password, a check of the password sets
// up the key, and then the records can be deciphered. That key is global, so the tests clear it
// when they are done, or a later read could find it still in place.
class RoundTrip : public ReadTest {};

TEST_F(RoundTrip, SaveThenReadGivesTheSameWorksheet) {
  // A file of three sheets.
  ASSERT_EQ(SheetRunInsert(0, 2), 0);
  ASSERT_EQ(FileSheetCount(file_), 3);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "'left", 0), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 0, 0), "^centred text", 0), 0);
  // One third needs the full 10-byte form and 42 fits a packed word, so both ways of storing a
  // number go through the save; 1.5e300 adds a very large one.
  long double third = 1.0L / 3, small = 42, big = 1.5e300L;
  VsPushFloat10(&third);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 1)), 0);
  VsPushFloat10(&small);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(1, 0, 1)), 0);
  VsPushFloat10(&big);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(2, 1, 3)), 0);
  // The error and not-available values are pushed like numbers and must come back as the same
  // special values.
  VsPushErr();
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 2)), 0);
  VsPushNa();
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(1, 0, 2)), 0);
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 3), "+A2*2+B2", &pos), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(3, 2, 7), "'on sheet C", 0), 0);
  FileSetRealSetting1(file_, 1.25L);
  // The 3 passed along with the second real is the value that FileGetRealSettings returns after
  // the read.
  FileSetRealSetting2(file_, 2.5L, 3);
  FileSetRealSetting3(file_, 1e-300L);
  ASSERT_EQ(FileSetRec28Word(file_, 2), 0);
  ASSERT_EQ(FileSetWhatIfWord(file_, 1, 77), 0);
  uint16_t calc[3] = {0, 1, 9};
  FileSetCalcSettings(file_, calc);
  RangeDesc box;
  MakeRangeDesc(&box, MakeCellAddr(0, 1, 2), MakeCellAddr(3, 2, 7));
  // Three kinds of name follow: a range name with a note, a caller's range, and a name that has a
  // note but no range yet. They must keep their kinds through the file.
  NameItemData* item = NameItemCreateRange(kRefRangeName, "SALES", file_, &box);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(NameItemSetText(item, "a note"), 0);
  NameItemData* caller = nullptr;
  RangeDesc cell;
  MakeRangeDesc(&cell, MakeCellAddr(2, 0, 5), MakeCellAddr(2, 0, 5));
  ASSERT_EQ(RangeRefMake(&caller, &cell, file_, "PICK"), 0);
  NameItemData* later = NameRefForText("LATER");
  ASSERT_NE(later, nullptr);
  ASSERT_EQ(NameItemSetText(later, "defined next year"), 0);
  // Taken once all cells are in place and before the save, this is what the read is measured
  // against.
  auto before = CellSnapshot(3);

  ASSERT_NO_FATAL_FAILURE(saveWorksheet("RT.WK4"));

  ClearCells();
  // The settings are set to zero, which differs from what was saved, so values that match after
  // the read can have come from the file alone.
  FileSetRealSetting1(file_, 0);
  FileSetRealSetting2(file_, 0, 0);
  FileSetRealSetting3(file_, 0);
  FileSetRec28Word(file_, 0);
  FileSetWhatIfWord(file_, 1, 0);
  uint16_t zero[3] = {};
  FileSetCalcSettings(file_, zero);
  ASSERT_TRUE(CellSnapshot(3).empty());
  // The names go too, so that the read must bring them back.
  NameDictFree(&g_rangeNameDict);
  ASSERT_EQ(NameLookup(g_rangeNameDict, "SALES", file_), nullptr);

  PathObj p = path("RT.WK4");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
  // The read starts at sheet 0 and has room for three sheets, as many as were saved.
  ASSERT_EQ(WksReadFile(&h, file_, 0, 3), 0);
  FileHandleClose(&h);
  EXPECT_EQ(CellSnapshot(3), before);
  NameItemData* found = nullptr;
  ASSERT_EQ(RangeNameFind("SALES", file_, &found), 1);
  ASSERT_NE(RefAttachedText(found), nullptr);
  EXPECT_STREQ(RefAttachedText(found), "a note");
  // The kind proper is in the low four bits, and the mask keeps the upper bits out of the
  // comparison.
  EXPECT_EQ(found->kind & 0x0F, kRefRangeName);
  auto* pick = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, "PICK", file_));
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->kind & 0x0F, kRefCallerRange);
  auto* undefinedName = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, "LATER", file_));
  ASSERT_NE(undefinedName, nullptr);
  EXPECT_EQ(undefinedName->kind & 0x0F, kRefUndefined);
  ASSERT_NE(RefAttachedText(undefinedName), nullptr);
  EXPECT_STREQ(RefAttachedText(undefinedName), "defined next year");
  long double a = 0, b = 0, c = 0;
  EXPECT_EQ(FileGetRealSettings(file_, &a, &b, &c), 3);
  EXPECT_EQ(a, 1.25L);
  EXPECT_EQ(b, 2.5L);
  EXPECT_EQ(c, 1e-300L);
  EXPECT_EQ(FileGetRec28Word(file_), 2);
  EXPECT_EQ(FileGetRec29Word(file_, 1), 77);
  uint16_t got[3];
  FileGetCalcSettings(file_, got);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 1);
  EXPECT_EQ(got[2], 9);
}

// The first record after the password record is deciphered from the key's
// start, wherever deciphering the password record left the index (that
// depends on the password). Without cells the first is the settings record,
// whose first byte is the automatic flag: manual recalculation stays manual.
// The open checks a file's password, then reads the whole file, whose
// header asks for the password again: the read goes on with the key the
// check left, and only with it.
TEST_F(RoundTrip, AProtectedFileReadsWholeAfterItsPasswordWasChecked) {
  for (const char* tried : {"tiger", "wrong", ""}) {
    SCOPED_TRACE(tried);
    ClearCells();
    ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 0, 2), "'kept secret", 0), 0);
    ASSERT_NO_FATAL_FAILURE(saveProtectedWorksheet("CHECKED.WK4", "tiger"));
    PathObj p = path("CHECKED.WK4");
    FileHandleRec h;
    FileHandleSetClosed(&h);

    ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
    WksHeaderInfo info{};
    ASSERT_EQ(FileReadHeader(&h, 1, &info), kMsgReadPassword);
    const bool right = std::strcmp(tried, "tiger") == 0;
    // PasswordVerify returns 0 for a match, so the outcome must agree with whether the right word
    // was tried.
    EXPECT_EQ(PasswordVerify(tried) == 0, right);
    // The result is kept and judged after the file is closed and deleted, so a failed expectation
    // leaves no file behind for the next password.
    const int read = WksReadFile(&h, file_, 0, 3);
    FileHandleClose(&h);
    ASSERT_EQ(FileDelete(&p), 0);
    if (right) {
      EXPECT_EQ(read, 0);
      EXPECT_STREQ(CellLabelBody(MakeCellAddr(1, 0, 2)), "'kept secret");
    } else {
      EXPECT_EQ(read, kMsgReadPassword) << "a read without the checked password stops at the header";
      EXPECT_EQ(CellFind(MakeCellAddr(1, 0, 2)), 0u);
    }
    // Key and password state would otherwise carry over into the next round of the loop and could
    // make a wrong password look right.
    WksPasswordClear();
    FileSetPasswordState(file_);
  }
}

TEST_F(RoundTrip, FirstEncipheredRecordOfAProtectedFileReadsWhole) {
  // Several passwords are used because the place where deciphering stops depends on the password.
  // The settings differ in the first value too: {1, 2, 3} must come back automatic, the others
  // manual. The last case adds a cell.
  struct Case {
    const char* password;
    bool cells;
    uint16_t calc[3];
  } cases[] = {
      {"tiger", false, {0, 1, 9}}, {"puma", false, {0, 1, 9}},   {"lion", false, {0, 2, 4}},
      {"jaguar", false, {0, 0, 1}}, {"ocelot", false, {1, 2, 3}}, {"tiger", true, {0, 1, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.password << (c.cells ? " with a cell" : ""));
    ClearCells();
    if (c.cells) {
      ASSERT_EQ(CellPutLabel(MakeCellAddr(2, 0, 6), "'ciphered", 0), 0);
    }
    uint16_t calc[3] = {c.calc[0], c.calc[1], c.calc[2]};
    FileSetCalcSettings(file_, calc);
    ASSERT_NO_FATAL_FAILURE(saveProtectedWorksheet("FIRST.WK4", c.password));
    PathObj p = path("FIRST.WK4");
    FileHandleRec h;
    FileHandleSetClosed(&h);
    ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
    WksHeaderInfo info{};
    ASSERT_NO_FATAL_FAILURE(ReadProtectedHeader(&h, file_, &info));
    // The wrong password goes first, so the right one must still work after a failed attempt has
    // used the cipher.
    ASSERT_NO_FATAL_FAILURE(UnlockAndReadRecords(&h, info, "wrong", c.password));
    FileHandleClose(&h);
    ASSERT_EQ(FileDelete(&p), 0);
    WksPasswordClear();
    uint16_t got[3] = {};
    FileGetCalcSettings(file_, got);
    // ReadProtectedHeader cleared the settings beforehand, so a match here shows that the record
    // was deciphered from its first byte.
    EXPECT_EQ(got[0], c.calc[0]);
    EXPECT_EQ(got[1], c.calc[1]);
    EXPECT_EQ(got[2], c.calc[2]);
    if (c.cells) {
      EXPECT_STREQ(CellLabelBody(MakeCellAddr(2, 0, 6)), "'ciphered");
    }
  }
}

// What the header of a saved file says reads back as it is: the program's
// own character set, and "no recalculation pending" only when none was.
TEST_F(RoundTrip, HeaderStatesTheProgramsCharsetAndPendingRecalculation) {
  struct Case {
    const char* what;
    bool recalculate;
    uint8_t noRecalc;
  } cases[] = {
      {"a stale formula", false, 0},
      {"recalculated", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCells();
    long double two = 2;
    VsPushFloat10(&two);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 0)), 0);
    uint16_t pos = 0;
    ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 1), "+A1*3", &pos), 0);
    // Entering the formula leaves a recalculation pending. Running it here is what turns the flag
    // in the saved header from 0 to 1.
    if (c.recalculate) RecalcNow(1);
    ASSERT_NO_FATAL_FAILURE(saveWorksheet("HDR.WK4"));
    // Set to 0 beforehand, so that the 1 expected below must come from the read.
    WksHeaderSameCharset = 0;
    ClearCells();
    PathObj p = path("HDR.WK4");
    FileHandleRec h;
    FileHandleSetClosed(&h);
    ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
    ASSERT_EQ(WksReadFile(&h, file_, 0, 1), 0);
    FileHandleClose(&h);
    ASSERT_EQ(FileDelete(&p), 0);
    // The header of the last read stays in this global after the handle is closed.
    EXPECT_EQ(g_wksHeaderLast.charsetCode, ProgramCharsetCode());
    EXPECT_EQ(WksHeaderSameCharset, 1);
    EXPECT_EQ(WksHeaderNoRecalc, c.noRecalc);
  }
}

// A file saved with a password asks for it, refuses a wrong one and reads
// back whole with the right one.
TEST_F(RoundTrip, ProtectedFileReadsWithItsPassword) {
  ASSERT_NO_FATAL_FAILURE(PutProtectedSheet(file_, "tiger"));
  ASSERT_NO_FATAL_FAILURE(writeProtectedWorksheet("PW.WK4"));
  PathObj p = path("PW.WK4");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  // The file's bytes are searched directly: the label's text must not stand in them in readable
  // form.
  EXPECT_EQ(readFile("PW.WK4").find("secret data"), std::string::npos);

  ClearCells();
  // Cells and key are wiped before the file is opened, so neither leftover contents nor a leftover
  // key can make the read succeed.
  WksPasswordClear();
  ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
  WksHeaderInfo info{};
  ASSERT_NO_FATAL_FAILURE(ReadProtectedHeader(&h, file_, &info));
  ASSERT_NO_FATAL_FAILURE(UnlockAndReadRecords(&h, info, "lion", "tiger"));
  FileHandleClose(&h);
  ExpectProtectedSheet(file_);
  WksPasswordClear();
}

}  // namespace
