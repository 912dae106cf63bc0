// Glue input: nesting limits, the end of a source, kept texts, the source
// names, and the texts the builders make.
#include <gtest/gtest.h>

#include "fmtstate.h"

#include <cstring>
#include <vector>

#include "addinprop.h"
#include "attrstore.h"
#include "celladdr.h"
#include "commands.h"
#include "currency.h"
#include "ritext.h"
#include "filehandle.h"
#include "openfile.h"
#include "pathobj.h"
#include "commands_fakes.h"
#include "cellentry.h"
#include "cellstore.h"
#include "dlgmgr.h"
#include "editline.h"
#include "view.h"

namespace {

char* Block(const char* line) {
  const size_t n = std::strlen(line);
  char* b = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(n + 2)));
  std::memcpy(b, line, n + 1);
  b[n + 1] = 0;
  return b;
}

class Glue : public ::testing::Test {
 protected:
  void SetUp() override { FakesReset(); }
  // A file of one sheet under the cell pointer, with a style table: the
  // table, null (and a failure) when it cannot be made.
  StyleTable* FileWithStyles(const char* name) {
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    EXPECT_EQ(PathFromText(&d.path, name), 0);
    FileHandleSetClosed(&d.reserveHandle);
    EXPECT_EQ(FileRecordCreate(&d, 1), 0);
    if (SheetFormatTable(int(CellAddrSheet(CellPointerAddress()))) == nullptr)
      FileSetFormatTable(CurrentFile(), StyleTableCreate());
    StyleTable* table = SheetFormatTable(int(CellAddrSheet(CellPointerAddress())));
    EXPECT_NE(table, nullptr);
    return table;
  }
  void TearDown() override {
    while (GlueUserLevel() >= 0) EndUser();
    while (GlueSheetLevel() > 0) EndSheet();
  }
  // The sheet and user sources are told apart by their names.
  // Copies: the reader keeps one current source, whose place the next
  // install takes.
  MacroInputSource sheet{};
  MacroInputSource user{};
  void Remember() {
    if (InstalledSource() == nullptr) return;
    const char* where = nullptr;
    InstalledSource()->location(&where);
    if (std::strcmp(where, "GUI-sheet-glue") == 0) sheet = *InstalledSource();
    else user = *InstalledSource();
  }
  void EndSheet() { sheet.completion(kSourceFinished); }
  void EndUser() { user.completion(kSourceFinished); }
};

TEST_F(Glue, AnEleventhSheetPushIsIgnored) {
  for (int i = 1; i <= kSheetGlueLevels; ++i) {
    EXPECT_EQ(GlueSheetTextRun(Block("{SHEET}")), 0);
    Remember();
    EXPECT_EQ(GlueSheetLevel(), i);
  }
  char* spare = Block("{SPARE}");
  EXPECT_EQ(GlueSheetTextRun(spare), 0);
  EXPECT_EQ(GlueSheetLevel(), kSheetGlueLevels);
  EXPECT_EQ(SourcesInstalled(), kSheetGlueLevels);
  DlgBlockFree(spare);   // still the caller's
  EXPECT_EQ(MacroModeGet() & 0x0A, 0x0A);
  while (GlueSheetLevel() > 0) EndSheet();
  EXPECT_EQ(MacroModeGet() & 0x0A, 0);
}

TEST_F(Glue, AnEleventhUserPushIsIgnored) {
  EXPECT_EQ(GlueUserLevel(), -1);
  for (int i = 0; i < kUserGlueLevels; ++i) {
    InputModePush(Block("{USER}"), 0, nullptr, nullptr);
    Remember();
    EXPECT_EQ(GlueUserLevel(), i);
  }
  char* spare = Block("{SPARE}");
  InputModePush(spare, 0, nullptr, nullptr);
  EXPECT_EQ(GlueUserLevel(), kUserGlueLevels - 1);
  DlgBlockFree(spare);
  InputModePush(nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(SourcesInstalled(), kUserGlueLevels);
}

TEST_F(Glue, AFirstEmptyLineEndsAtOnce) {
  char* empty = static_cast<char*>(DlgBlockAlloc(2));
  empty[0] = empty[1] = 0;
  InputModePush(empty, 0, nullptr, nullptr);
  Remember();
  ASSERT_NE(user.text, nullptr);
  EXPECT_EQ(user.text(0), nullptr);
  EXPECT_EQ(user.text(1), nullptr);
}

TEST_F(Glue, LinesAreReadInOrderUntilTheEmptyLine) {
  static const char kText[] = "{ONE}\0{TWO}\0";
  char* b = static_cast<char*>(DlgBlockAlloc(sizeof kText));
  std::memcpy(b, kText, sizeof kText);
  GlueSheetTextRun(b);
  Remember();
  EXPECT_STREQ(sheet.text(0), "{ONE}");
  EXPECT_STREQ(sheet.text(0), "{ONE}");
  EXPECT_STREQ(sheet.text(1), "{TWO}");
  EXPECT_EQ(sheet.text(1), nullptr);
  EXPECT_EQ(sheet.text(0), nullptr);   // the end stays reached
}

TEST_F(Glue, AKeptTextIsNotFreed) {
  // A text that is not a dialog-heap block at all: freeing it would fail.
  char kept[] = "{KEPT}\0";
  InputModePushKept(kept);
  Remember();
  ASSERT_EQ(GlueUserLevel(), 0);
  EndUser();
  EXPECT_EQ(GlueUserLevel(), -1);
  EXPECT_STREQ(kept, "{KEPT}");
}

const char* Where(const MacroInputSource* source) {
  const char* where = nullptr;
  source->location(&where);
  return where;
}

TEST_F(Glue, TheSourcesGiveTheirNamesAndACallerName) {
  GlueSheetTextRun(Block("{A}"));
  EXPECT_STREQ(Where(InstalledSource()), "GUI-sheet-glue");
  Remember();
  InputModePush(Block("{B}"), 1, nullptr, nullptr);
  EXPECT_STREQ(Where(InstalledSource()), "GUI-User-glue");
  Remember();
  EndUser();
  static bool ended = false;
  InputModePush(Block("{C}"), 1, [] { return "caller"; }, [] { ended = true; });
  EXPECT_STREQ(Where(InstalledSource()), "caller");
  InstalledSource()->completion(kSourceFinished);
  EXPECT_TRUE(ended);
}

// An outer source goes on where it stood once an inner one has ended.
TEST_F(Glue, AnOuterSourceKeepsItsPlaceAcrossAnInnerOne) {
  static const char kOuter[] = "{O1}\0{O2}\0";
  char* outer = static_cast<char*>(DlgBlockAlloc(sizeof kOuter));
  std::memcpy(outer, kOuter, sizeof kOuter);
  InputModePush(outer, 1, nullptr, nullptr);
  Remember();
  EXPECT_STREQ(user.text(0), "{O1}");
  InputModePush(Block("{INNER}"), 1, nullptr, nullptr);
  EXPECT_STREQ(user.text(0), "{INNER}");
  EXPECT_EQ(user.text(1), nullptr);
  EndUser();
  EXPECT_STREQ(user.text(1), "{O2}");
}

TEST_F(Glue, ViewOptionThreeWithTheSheetOptionOffSwitchesItOn) {
  // Properties 803 and 804 read the underline of the cell pointer's style:
  // 803 whether it is underlined, 804 the kind above the first.
  struct Case {
    uint8_t underline;
    int16_t p803, p804;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, "{<3776> \"#7194\";#7173}"},
      {2, 1, 1, "{<3776> \"#7194\";#7172}"},
      {1, 1, 0, "{<3776> \"#7194\";#7173}"},
  };
  StyleTable* table = FileWithStyles("C:\\DATA\\GLUE.VW3");
  ASSERT_NE(table, nullptr);
  // The attribute query answers only with the current file's fonts.
  FormatSet* const kept = CurrentFormatSet;
  FormatSet fonts{};
  FontTableEntry entry{};
  fonts.fontTable = &entry;
  CurrentFormatSet = &fonts;
  struct Restore {
    FormatSet* set;
    ~Restore() { CurrentFormatSet = set; }
  } restore{kept};
  const CellAddr cell = CellPointerAddress();
  const uint32_t word = CellAttrWordResolved(cell);
  for (const Case& c : cases) {
    FakesReset();
    StyleRecord style = *StyleRecordById(table, (word & kAttrStyleField) >> kAttrStyleShift);
    style.b[1] = static_cast<uint8_t>((style.b[1] & 0x1F) | (c.underline << 5));
    uint16_t id = 0;
    ASSERT_EQ(StyleFindOrAdd(table, style, &id), 0);
    ASSERT_EQ(CellAttrSet(cell, (word & ~kAttrStyleField) | (uint32_t(id) << kAttrStyleShift)), 0);
    int16_t p803 = -1, p804 = -1;
    ASSERT_EQ(PropertyGet(803, 0x6A00, &p803, sizeof p803, 0, kPropContextSheet), 0);
    ASSERT_EQ(PropertyGet(804, 0x6A00, &p804, sizeof p804, 0, kPropContextSheet), 0);
    EXPECT_EQ(p803, c.p803);
    EXPECT_EQ(p804, c.p804);
    EXPECT_EQ(ViewOptionMacroRun(1753), 0);
    ASSERT_EQ(Fakes.transcript.size(), 1u);
    EXPECT_EQ(Fakes.transcript[0], c.text) << c.p803 << "/" << c.p804;
    Remember();
    EndUser();
  }
  FileCloseAll(0);
}

// The currency icons: a cell already in the icon's currency goes back to
// the default format (keyword 3924 alone); any other cell gets the format
// with the icon's currency text, and the default-currency icon names none.
TEST_F(Glue, ACurrencyIconOnItsOwnCurrencyResetsTheFormat) {
  TextsLoad();
  StyleTable* table = FileWithStyles("C:\\DATA\\CURRENCY.VW3");
  ASSERT_NE(table, nullptr);
  const CellAddr cell = CellPointerAddress();
  const uint32_t word = CellAttrWordResolved(cell);
  const std::string euro = std::string("{<3923> \"#7239\";;;;\"") + TextById(14201) + "\"}";
  struct Case {
    uint16_t icon;
    bool currencyFormat;   // the cell in currency format, two places
    int currency;          // the currency index of its style (-1: the default one)
    std::string text;
  };
  const Case cases[] = {
      {1529, true, 22, "{<3924>}"},
      {1529, true, 6, euro},
      {1529, false, 22, euro},
      {1531, true, -1, "{<3924>}"},
      {1531, false, -1, "{<3923> \"#7239\"}"},
      {1532, true, 43, "{<3924>}"},
      {1534, true, 43, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.icon << " currency " << c.currency << " format " << c.currencyFormat);
    FakesReset();
    StyleRecord style = *StyleRecordById(table, (word & kAttrStyleField) >> kAttrStyleShift);
    style.b[12] = static_cast<uint8_t>(c.currency < 0 ? CurrencyDefaultIndex() : c.currency);
    uint16_t id = 0;
    ASSERT_EQ(StyleFindOrAdd(table, style, &id), 0);
    const uint32_t format = c.currencyFormat ? 0x22u : 0x02u;
    ASSERT_EQ(CellAttrSet(cell, (word & ~(kAttrStyleField | kAttrFormatMask)) | (uint32_t(id) << kAttrStyleShift) | format), 0);
    EXPECT_EQ(AlignMacroRun(c.icon), 0);
    if (c.text.empty()) {
      EXPECT_TRUE(Fakes.transcript.empty()) << "an icon that is no currency icon builds nothing";
      continue;
    }
    ASSERT_EQ(Fakes.transcript.size(), 1u);
    EXPECT_EQ(Fakes.transcript[0], c.text);
    Remember();
    EndUser();
  }
  FileCloseAll(0);
}

TEST_F(Glue, ChoiceTextsDoubleEveryQuote) {
  char quoted[64];
  EXPECT_EQ(MacroQuoteText("a\"b\"\"c", quoted, sizeof quoted), 0);
  EXPECT_STREQ(quoted, "a\"\"b\"\"\"\"c");
  EXPECT_EQ(MacroQuoteText("\"\"\"", quoted, 6), -1);   // would not fit: nothing half-quoted
  EXPECT_STREQ(quoted, "");
}

TEST_F(Glue, StepAndModeWindowSwitchesRecordTheirNewState) {
  MacroModeSet(0);
  MacroStepToggle();
  MacroStepToggle();
  MacroModeWindowToggle();
  MacroModeWindowToggle();
  const std::vector<std::string> expected = {"{<3900> \"#6982\";\"#7173\"}", "{<3900> \"#6982\";\"#7172\"}",
                                             "{<3900> \"#6983\";\"#7173\"}", "{<3900> \"#6983\";\"#7172\"}"};
  EXPECT_EQ(Fakes.recorded, expected);
  EXPECT_EQ(MacroModeGet(), 0);
}

// The edit line's text reaches the pointer cell through message 7.
TEST_F(Glue, TheEditLineEntersThePointerCell) {
  TextsLoad();
  CellStoreClearAll();
  CellStoreInit();
  EditLineEntryBlock block{"'typed", 99};
  EXPECT_EQ(SheetContextHandler(nullptr, 7, 0, reinterpret_cast<LPARAM>(&block)), 0);
  EXPECT_EQ(block.result, 0);
  char text[64] = "";
  CellContentsText(text, CellPointerAddress());
  EXPECT_STREQ(text, "'typed");
  EXPECT_TRUE(Fakes.defaultCalls.empty());
  EXPECT_EQ(EditLineEntry(nullptr), 0);
}

TEST_F(Glue, AKeyCodeBecomesOneCharacter) {
  char out[8];
  KeyCodeText record{sizeof out, out, 0x41};
  EXPECT_EQ(KeyCodeToAnsi(&record), 1);
  EXPECT_STREQ(out, "A");
  record.key = 0;
  KeyCodeToAnsi(&record);
  EXPECT_STREQ(out, "");
  record.size = 0;
  EXPECT_EQ(KeyCodeToAnsi(&record), 0);
}

TEST_F(Glue, AnUnparsedRangeGivesNoCorners) {
  CellAddr start = 1, end = 2;
  EXPECT_NE(PointerRangeParse(nullptr, &start, &end), 0);
  EXPECT_EQ(start, kNoAddress);
  EXPECT_EQ(end, kNoAddress);
}

}  // namespace
