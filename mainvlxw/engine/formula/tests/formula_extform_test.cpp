// The external formula form with the name layer behind it: range names of
// every kind, sheets counted from the file's first sheet or from the
// formula's sheet, texts in the file's character set, the load fix-up list
// and the operand sizes of code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../refs/refs_standin.h"
#include "chain.h"
#include "fcode.h"
#include "formula.h"
#include "fprint.h"
#include "formula_fileload.h"
#include "formula_fixture.h"
#include "argref.h"
#include "cellwrite.h"
#include "namedict.h"
#include "nameitem.h"
#include "undo.h"
#include "valstack.h"

// The file's character set of these tests: byte 0x8E reads as 0xC4, byte
// 0x8F as the two bytes 0x81 0x40, byte 0xFF cannot be converted.
int FileTextTranslate(const char* source, char* dest, int room, int direction) {
  std::string out;
  for (const char* p = source; *p; ++p) {
    uint8_t c = uint8_t(*p);
    if (direction == 0 && c == 0xFF) return 0;
    if (direction == 0 && c == 0x8E) out += char(0xC4);
    else if (direction == 0 && c == 0x8F) out += "\x81\x40";
    else out += char(c);
  }
  if (int(out.size()) + 1 > room) return 0;
  std::memcpy(dest, out.c_str(), out.size() + 1);
  return 1;
}

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint16_t kModes[] = {kExportUndo, kExportFile, kExportFileRelative};

int CellPutNumber(CellAddr a, long double v) {
  VsPushFloat10(&v);
  return CellPutStackNumber(a);
}

class FormulaExtForm : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart();
    ASSERT_EQ(NameDictInit(), 0);
    StandInReset();
    g_loadFixupListInUse = 0;
    LoadFixupList = nullptr;
    g_fileLoadCollectingNames = 0;
    g_refSheetRelativeOption = 0;
  }
  void TearDown() override {
    if (LoadFixupList) ChainDestroy(LoadFixupList, 0);
    LoadFixupList = nullptr;
    g_loadFixupListInUse = 0;
    while (g_nameDictHead != nullptr) NameDictRelease(g_nameDictHead);
    g_rangeNameDict = nullptr;
    RefRecordsFreeAll();
  }
  // A defined name holding its definition's own use.
  NameItemData* Define(const char* name, int16_t file, CellAddr s, CellAddr e) {
    RangeDesc r;
    MakeRangeDesc(&r, s, e);
    NameItemData* item = NameItemCreateRange(kRefRangeName, name, file, &r);
    if (item) RefRetain(item, 1);
    return item;
  }
  Bytes Compile(const char* text, CellAddr at) {
    uint8_t code[kFormulaCodeMax];
    uint16_t length = 0, read = 0;
    EXPECT_EQ(FormulaCompile(text, at, code, &read, &length, 0), 0) << text;
    return Bytes(code, code + length);
  }
  Bytes Export(const Bytes& code, CellAddr at, uint16_t mode) {
    uint8_t ext[kExternalCodeMax];
    uint16_t size = sizeof ext;
    EXPECT_EQ(FormulaCodeExportCode(code.data(), uint16_t(code.size()), ext, &size, at, mode), 0);
    return Bytes(ext, ext + size);
  }
  // Imports into *out; the answer of the import.
  uint16_t Import(const Bytes& ext, CellAddr at, uint16_t mode, Bytes* out) {
    uint8_t back[kFormulaCodeMax];
    uint16_t length = 0;
    uint8_t flags = 0;
    uint16_t r = FormulaCodeImport(ext.data(), uint16_t(ext.size()), back, &length, at, mode, &flags);
    out->assign(back, back + (r == 0 ? length : 0));
    return r;
  }
  static std::string Print(Bytes& code, CellAddr at) { return PrintCode(code.data(), uint16_t(code.size()), at); }
  static void Free(Bytes& code) {
    if (!code.empty()) FormulaFreeOperands(0, code.data());
  }
  static long double Eval(const Bytes& code, bool* isErr) {
    FormulaEval(code.data());
    long double v = 0;
    *isErr = VsPopFloat10(&v) != 1;
    return *isErr ? 0 : v;
  }
  static Bytes NameElement(uint8_t code, const char* text, uint16_t mode) {
    Bytes b{code};
    if (mode == kExportUndo) b.insert(b.end(), {0, 0, 0, 0});
    b.insert(b.end(), text, text + std::strlen(text) + 1);
    return b;
  }
};

TEST_F(FormulaExtForm, RangeNamesTravelByNameInEveryMode) {
  CellAddr at = MakeCellAddr(5, 0, 9);
  ASSERT_NE(Define("SALES", 0, MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 2)), nullptr);
  ASSERT_NE(Define("RATE", 0, MakeCellAddr(2, 0, 0), MakeCellAddr(2, 0, 0)), nullptr);
  ASSERT_EQ(CellPutNumber(MakeCellAddr(2, 0, 0), 4), 0);
  ASSERT_EQ(CellPutNumber(MakeCellAddr(0, 0, 0), 3), 0);
  struct Case {
    const char* text;
    const char* printed;
  } cases[] = {
      {"@SUM(SALES)+1", "@SUM(SALES)+1"},
      {"+RATE*2", "+RATE*2"},
      {"@SUM(SALES)*RATE", "@SUM(SALES)*RATE"},
      {"$A$1..B3", "+SALES"},   // mixed relativity: a name only when forced
  };
  for (const Case& c : cases) {
    Bytes code = Compile(c.text, at);
    ASSERT_EQ(Print(code, at), c.printed) << c.text;
    bool err = false;
    long double want = Eval(code, &err);
    for (uint16_t mode : kModes) {
      Bytes ext = Export(code, at, mode);
      Bytes back;
      ASSERT_EQ(Import(ext, at, mode, &back), 0) << c.text << " mode " << mode;
      EXPECT_EQ(Print(back, at), c.printed) << c.text << " mode " << mode;
      bool backErr = false;
      EXPECT_EQ(Eval(back, &backErr), want) << c.text << " mode " << mode;
      EXPECT_EQ(backErr, err);
      // Exported again, the same bytes.
      if (mode != kExportUndo) {
        EXPECT_EQ(Export(back, at, mode), ext) << c.text << " mode " << mode;
      }
      Free(back);
    }
    Free(code);
  }
  // Unforced, mixed relativity prints as a range, and travels as one.
  Bytes mixed = Compile("$A$1..B3", at);
  char text[64];
  FormulaPrintState st{text, int16_t(sizeof text), mixed.data(), uint16_t(mixed.size()), nullptr, at};
  FormulaDecompile(&st, 0, nullptr, 0);
  EXPECT_STREQ(text, "+$A$1..B3");
  EXPECT_EQ(Export(mixed, at, kExportFile)[0], kFcRange);
  Free(mixed);
  // The file forms write names as names: code 8 for a fully absolute one.
  Bytes code = Compile("@SUM(SALES)", at);
  Bytes ext = Export(code, at, kExportFile);
  ASSERT_GE(ext.size(), 7u);
  EXPECT_TRUE(ext[0] == kFcName || ext[0] == kFcNameAbs);
  EXPECT_STREQ(reinterpret_cast<const char*>(ext.data() + 1), "SALES");
  Free(code);
  code = Compile("+$C$1", at);
  ext = Export(code, at, kExportFile);
  EXPECT_EQ(ext, (Bytes{kFcNameAbs, 'R', 'A', 'T', 'E', 0, kFcEnd}));
  // The undo copy keeps addresses; the name element there carries the
  // record pointer before the text.
  EXPECT_EQ(Export(code, at, kExportUndo)[0], kFcCell);
  Free(code);
}

TEST_F(FormulaExtForm, SingleCellNameBecomesCellUnlessNamesAreGathered) {
  CellAddr at = MakeCellAddr(0, 0, 20);
  ASSERT_NE(Define("RATE", 0, MakeCellAddr(2, 0, 0), MakeCellAddr(2, 0, 0)), nullptr);
  for (uint16_t mode : kModes) {
    Bytes back;
    Bytes ext = NameElement(kFcNameAbs, "rate", mode);
    ext.push_back(kFcEnd);
    ASSERT_EQ(Import(ext, at, mode, &back), 0);
    ASSERT_EQ(back.size(), 6u);
    EXPECT_EQ(back[0], kFcCell);
    EXPECT_EQ(CodeLong(back.data() + 1), MakeCellAddr(2, 0, 0));   // absolute
    EXPECT_EQ(Print(back, at), "+RATE");
    // Code 7: a relative reference to the cell.
    ext[0] = kFcName;
    ASSERT_EQ(Import(ext, at, mode, &back), 0);
    EXPECT_EQ(CodeLong(back.data() + 1), MakeCellAddr(2, 0, 0) | kRefRelMask);
    // While the file layer gathers names: a reference to the name.
    g_fileLoadCollectingNames = 1;
    ASSERT_EQ(Import(ext, at, mode, &back), 0);
    EXPECT_EQ(back[0], kFcRange);
    EXPECT_EQ(static_cast<uint8_t*>(CodeRecord(back.data()))[0] & kRefKindMask, kRefIndirect);
    EXPECT_EQ(Print(back, at), "+RATE");
    Free(back);
    g_fileLoadCollectingNames = 0;
  }
}

TEST_F(FormulaExtForm, UndefinedNameShowsAndIsErrUntilDefined) {
  CellAddr at = MakeCellAddr(1, 0, 1);
  ASSERT_EQ(CellPutNumber(MakeCellAddr(3, 0, 3), 7), 0);
  for (uint16_t mode : kModes) {
    Bytes ext = NameElement(kFcNameAbs, "LATER", mode);
    ext.insert(ext.end(), {kFcPacked, 2, 0, kFcAdd, kFcEnd});   // LATER+1
    Bytes back;
    ASSERT_EQ(Import(ext, at, mode, &back), 0) << mode;
    ASSERT_EQ(back[0], kFcRange);
    auto* rec = static_cast<IndirectRecord*>(CodeRecord(back.data()));
    ASSERT_EQ(rec->kind & kRefKindMask, kRefIndirect);
    EXPECT_EQ(static_cast<NameItemData*>(rec->item)->kind, kRefUndefined);
    EXPECT_EQ(Print(back, at), "+LATER+1");
    bool err = false;
    Eval(back, &err);
    EXPECT_TRUE(err);
    // Exported again it is the same name element.
    if (mode != kExportUndo) {
      EXPECT_EQ(Export(back, at, mode), ext);
    }
    Free(back);
    // The last formula gone, the undefined name goes too.
    EXPECT_EQ(NameLookup(g_rangeNameDict, "LATER", 0), nullptr);
  }
  // Defined meanwhile: the formula follows the name.
  Bytes ext = NameElement(kFcNameAbs, "LATER", kExportFile);
  ext.insert(ext.end(), {kFcPacked, 2, 0, kFcAdd, kFcEnd});
  Bytes back;
  ASSERT_EQ(Import(ext, at, kExportFile, &back), 0);
  auto* item = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, "LATER", 0));
  ASSERT_NE(item, nullptr);
  RangeDesc r;
  MakeRangeDesc(&r, MakeCellAddr(3, 0, 3), MakeCellAddr(3, 0, 3));
  ASSERT_EQ(NameItemCreateRange(kRefRangeName, "LATER", 0, &r), item);
  RefRetain(item, 1);
  bool err = true;
  EXPECT_EQ(Eval(back, &err), 8);
  EXPECT_FALSE(err);
  Free(back);
  // A damaged name element (no terminator, or too long a text) fails whole.
  Bytes bad{kFcName, 'A', 'B'};
  EXPECT_EQ(Import(bad, at, kExportFile, &back), 9497);
  Bytes longName{kFcName};
  longName.insert(longName.end(), 600, 'N');
  longName.insert(longName.end(), {0, kFcEnd});
  EXPECT_EQ(Import(longName, at, kExportFile, &back), 9497);
  // A name no file can hold is kept as an invalid range: ERR, printed 1804.
  Bytes tooLong{kFcName};
  tooLong.insert(tooLong.end(), 60, 'N');
  tooLong.insert(tooLong.end(), {0, kFcEnd});
  ASSERT_EQ(Import(tooLong, at, kExportFile, &back), 0);
  EXPECT_EQ(back[0], kFcBadRange);
}

TEST_F(FormulaExtForm, NamesOfAnotherFileKeepTheirFilePart) {
  const StandInFile files[] = {{0, 0, 1, "ONE.VW5", -1}, {1, 2, 3, "TWO.VW5", -1}};
  StandInFilesSet(files, 2);
  CellAddr at = MakeCellAddr(0, 0, 0);
  ASSERT_NE(Define("COSTS", 1, MakeCellAddr(0, 2, 0), MakeCellAddr(0, 2, 4)), nullptr);
  ASSERT_EQ(CellPutNumber(MakeCellAddr(0, 2, 1), 5), 0);
  ASSERT_EQ(CellPutNumber(MakeCellAddr(0, 2, 4), 6), 0);
  Bytes ext{kFcName};
  const char* text = "<<TWO.VW5>>COSTS";
  ext.insert(ext.end(), text, text + std::strlen(text) + 1);
  ext.insert(ext.end(), {80, 1, kFcEnd});   // @SUM with one argument
  Bytes back;
  ASSERT_EQ(Import(ext, at, kExportFile, &back), 0);
  ASSERT_EQ(back[0], kFcRange);
  bool err = true;
  EXPECT_EQ(Eval(back, &err), 11);
  EXPECT_FALSE(err);
  EXPECT_EQ(Print(back, at), "@SUM(<<TWO.VW5>>COSTS)");
  // Exported again, the name element with its file part.
  Bytes again = Export(back, at, kExportFile);
  EXPECT_STREQ(reinterpret_cast<const char*>(again.data() + 1), "<<TWO.VW5>>COSTS");
  // An undefined name of the other file is shown with its file part too.
  Bytes undef{kFcName};
  const char* other = "<<TWO.VW5>>NONE";
  undef.insert(undef.end(), other, other + std::strlen(other) + 1);
  undef.push_back(kFcEnd);
  Bytes u;
  ASSERT_EQ(Import(undef, at, kExportFile, &u), 0);
  ASSERT_EQ(u[0], kFcRange);
  EXPECT_EQ(Print(u, at), "+<<TWO.VW5>>NONE");
  Free(u);
  Free(back);
}

TEST_F(FormulaExtForm, SheetsCountFromTheFilesFirstSheet) {
  const StandInFile files[] = {{0, 0, 1, "ONE.VW5", -1}, {1, 2, 5, "TWO.VW5", -1}};
  StandInFilesSet(files, 2);
  CellAddr at = MakeCellAddr(1, 3, 1);   // the second sheet of file 1
  Bytes code(11);
  code[0] = kFcCell;
  CodePutLong(&code[1], MakeCellAddr(0, 2, 0));                 // absolute
  code[5] = kFcCell;
  CodePutLong(&code[6], MakeCellAddr(1, 4, 1) | kRefRelSheet);  // relative sheet
  code.push_back(kFcAdd);
  code.push_back(kFcEnd);
  code.erase(code.begin() + 10);
  ASSERT_EQ(code.size(), 12u);
  // Mode 0x22: sheets counted from 2, the file's first.
  Bytes ext = Export(code, at, kExportFile);
  ASSERT_EQ(ext[0], kFcCell);
  EXPECT_EQ(CodeLong(ext.data() + 2), MakeCellAddr(0, 0, 0));
  EXPECT_EQ(ext[7], 4);
  EXPECT_EQ(CodeLong(ext.data() + 8), MakeCellAddr(1, 2, 1));
  for (uint16_t mode : kModes) {
    Bytes back;
    ASSERT_EQ(Import(Export(code, at, mode), at, mode, &back), 0);
    EXPECT_EQ(back, code) << mode;
  }
  // The same file form read into a file whose first sheet is 3 lands on
  // that file's sheets.
  const StandInFile moved[] = {{0, 0, 2, "ONE.VW5", -1}, {1, 3, 6, "TWO.VW5", -1}};
  StandInFilesSet(moved, 2);
  Bytes back;
  ASSERT_EQ(Import(ext, MakeCellAddr(1, 4, 1), kExportFile, &back), 0);
  EXPECT_EQ(CodeLong(back.data() + 1), MakeCellAddr(0, 3, 0));
  EXPECT_EQ(CodeLong(back.data() + 6), MakeCellAddr(1, 5, 1) | kRefRelSheet);
}

TEST_F(FormulaExtForm, RelativeSheetFollowsTheFormulaWhenTheOptionAsks) {
  CellAddr at = MakeCellAddr(2, 1, 2);   // B:C3
  Bytes code = Compile("+C:D4", at);     // sheet, column and row relative
  ASSERT_EQ(code[0], kFcCell);
  ASSERT_EQ(CodeLong(code.data() + 1) & kRefRelMask, kRefRelMask);
  CellAddr to = MakeCellAddr(3, 4, 5);   // E:D6
  // Without the option the sheet stays where it was.
  Bytes back;
  Bytes ext = Export(code, at, kExportFileRelative);
  EXPECT_EQ(CodeLong(ext.data() + 2), MakeCellAddr(1, 2, 1));
  ASSERT_EQ(Import(ext, to, kExportFileRelative, &back), 0);
  EXPECT_EQ(CodeLong(back.data() + 1) & ~kRefRelMask, MakeCellAddr(4, 2, 6));
  // With it the sheet offset travels too.
  g_refSheetRelativeOption = 1;
  ext = Export(code, at, kExportFileRelative);
  EXPECT_EQ(CodeLong(ext.data() + 2), MakeCellAddr(1, 1, 1));
  ASSERT_EQ(Import(ext, to, kExportFileRelative, &back), 0);
  EXPECT_EQ(CodeLong(back.data() + 1) & ~kRefRelMask, MakeCellAddr(4, 5, 6));
  // An absolute sheet never moves; mode 0x22 never moves anything.
  Bytes abs = Compile("+$C:D4", at);
  ASSERT_EQ(Import(Export(abs, at, kExportFileRelative), to, kExportFileRelative, &back), 0);
  EXPECT_EQ(CellAddrSheet(CodeLong(back.data() + 1)), 2u);
  ASSERT_EQ(Import(Export(code, at, kExportFile), to, kExportFile, &back), 0);
  EXPECT_EQ(CodeLong(back.data() + 1), CodeLong(code.data() + 1));
  Free(code);
}

TEST_F(FormulaExtForm, TextsAreReadInTheFilesCharacterSet) {
  CellAddr at = MakeCellAddr(0, 0, 0);
  struct Case {
    Bytes file;
    std::string program;   // empty: refused with 9497
  } cases[] = {
      {{'c', 'a', 'f', 0x8E}, "caf\xC4"},
      {{0x8F, 'x'}, "\x81\x40x"},
      {{'a', 0xFF}, ""},
      {{}, std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    Bytes ext{kFcText};
    ext.insert(ext.end(), c.file.begin(), c.file.end());
    ext.insert(ext.end(), {0, kFcEnd});
    Bytes back;
    uint16_t r = Import(ext, at, kExportFile, &back);
    if (c.program.empty()) {
      EXPECT_EQ(r, 9497);
      continue;
    }
    ASSERT_EQ(r, 0);
    std::string want = c.program == std::string(1, '\0') ? "" : c.program;
    EXPECT_STREQ(reinterpret_cast<const char*>(back.data() + 1), want.c_str());
    EXPECT_EQ(back.size(), want.size() + 3);
    // The undo copy is the program's own text: never converted.
    ASSERT_EQ(Import(ext, at, kExportUndo, &back), 0);
    EXPECT_EQ(Bytes(back.begin() + 1, back.end() - 2), c.file);
  }
  // A text that grows past the room of the result is refused.
  Bytes big{kFcText};
  big.insert(big.end(), 600, 0x8F);
  big.insert(big.end(), {0, kFcEnd});
  Bytes back;
  EXPECT_EQ(Import(big, at, kExportFile, &back), 9497);
  // Names are read in the file's set too.
  ASSERT_NE(Define("K\xC4", 0, MakeCellAddr(0, 0, 4), MakeCellAddr(1, 0, 5)), nullptr);
  Bytes ext{kFcNameAbs, 'K', 0x8E, 0, kFcEnd};
  ASSERT_EQ(Import(ext, at, kExportFile, &back), 0);
  EXPECT_EQ(Print(back, at), "+K\xC4");
  Free(back);
}

TEST_F(FormulaExtForm, FirstNameOfEachFormulaGoesOnTheFixupList) {
  LoadFixupList = ChainCreate(4, 8, 16, 0);
  ASSERT_NE(LoadFixupList, nullptr);
  g_loadFixupListInUse = 1;
  Bytes twoNames = NameElement(kFcNameAbs, "FIRST", kExportFile);
  Bytes second = NameElement(kFcName, "SECOND", kExportFile);
  twoNames.insert(twoNames.end(), second.begin(), second.end());
  twoNames.insert(twoNames.end(), {kFcAdd, kFcEnd});
  CellAddr a = MakeCellAddr(1, 0, 1), b = MakeCellAddr(2, 0, 2);
  Bytes back;
  ASSERT_EQ(Import(twoNames, a, kExportFile, &back), 0);
  Free(back);
  ASSERT_EQ(Import(Bytes{kFcPacked, 2, 0, kFcEnd}, b, kExportFile, &back), 0);   // no name
  ASSERT_EQ(Import(twoNames, b, kExportFileRelative, &back), 0);
  Free(back);
  ASSERT_EQ(Import(NameElement(kFcNameAbs, "FIRST", kExportUndo), b, kExportUndo, &back), 9497);   // no end
  Bytes undo = NameElement(kFcNameAbs, "FIRST", kExportUndo);
  undo.push_back(kFcEnd);
  ASSERT_EQ(Import(undo, b, kExportUndo, &back), 0);   // an undo copy is no load
  Free(back);
  std::vector<CellAddr> listed;
  ChainIter it;
  ChainIterInit(0, &it, LoadFixupList);
  while (void* item = ChainNext(&it)) {
    CellAddr x;
    std::memcpy(&x, item, 4);
    listed.push_back(x);
  }
  EXPECT_EQ(listed, (std::vector<CellAddr>{a, b}));
  // Not in use: nothing is added.
  g_loadFixupListInUse = 0;
  ASSERT_EQ(Import(twoNames, a, kExportFile, &back), 0);
  Free(back);
  EXPECT_EQ(ChainCount(LoadFixupList, 0), 2);
}

TEST_F(FormulaExtForm, OperandSizesOfTopLevelExpressions) {
  ChainList* list = ChainCreate(2, 8, 16, 0);
  ASSERT_NE(list, nullptr);
  auto sizes = [&]() {
    std::vector<uint16_t> v;
    ChainIter it;
    ChainIterInit(0, &it, list);
    while (void* item = ChainNext(&it)) {
      uint16_t s;
      std::memcpy(&s, item, 2);
      v.push_back(s);
    }
    return v;
  };
  Bytes code = Compile("1+2*3", 0);   // 5 5 5 * +
  ASSERT_EQ(CodeOperandSizes(code.data(), list), 0);
  EXPECT_EQ(sizes(), (std::vector<uint16_t>{11}));
  // Two operand expressions side by side, as criteria pieces hold them.
  Bytes two{kFcPacked, 2, 0, kFcNegate, kFcText, 'a', 'b', 0, kFcPacked, 4, 0, kFcConcat, kFcEnd};
  ASSERT_EQ(CodeOperandSizes(two.data(), list), 0);
  EXPECT_EQ(sizes(), (std::vector<uint16_t>{11, 4, 8}));
  ChainDestroy(list, 0);
}

TEST_F(FormulaExtForm, TheAddinServicesWorkInTheCallersBuffers) {
  const CellAddr at = MakeCellAddr(2, 0, 4);
  Bytes code = Compile("+B1+@SUM(A1..A3)", at);
  for (uint16_t mode : {uint16_t(0), uint16_t(2)}) {
    SCOPED_TRACE(mode);
    const Bytes expected = Export(code, at, mode);
    uint8_t out[2100];
    uint16_t size = sizeof out;
    ASSERT_EQ(FormulaCodeExportService(code.data(), uint16_t(code.size()), at, mode, out, &size), 0);
    EXPECT_EQ(Bytes(out, out + size), expected);
    // Too little room: the export's own message, nothing given.
    uint8_t small[4];
    uint16_t n = sizeof small;
    EXPECT_EQ(FormulaCodeExportService(code.data(), uint16_t(code.size()), at, mode, small, &n), 9279);
    EXPECT_EQ(n, 0);
    // And back: the code, its length and flags in the caller's buffers.
    uint8_t back[kFormulaCodeMax];
    uint16_t length = sizeof back;
    uint8_t flags = 0xEE;
    ASSERT_EQ(FormulaCodeImportService(out, size, at, mode, back, &length, &flags), 0);
    Bytes again(back, back + length);
    EXPECT_EQ(Print(again, at), "+B1+@SUM(A1..A3)");
    EXPECT_NE(flags, 0xEE);
    Free(again);
    // A buffer too small for the code keeps nothing.
    uint8_t tiny[3];
    uint16_t tinyLength = sizeof tiny;
    EXPECT_EQ(FormulaCodeImportService(out, size, at, mode, tiny, &tinyLength, nullptr), 9279);
  }
  Free(code);
}

}  // namespace
