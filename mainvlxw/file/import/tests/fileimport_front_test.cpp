// The lines and numbers imports: one line per row from the cell pointer
// down, 516-byte lines, tabs to multiples of 8, form feeds to the next sheet,
// byte 26 as the end; numbers and quoted texts side by side up to column 255.
#include <string>
#include <vector>

#include "events.h"
#include "fileopen.h"
#include "import_fixture.h"
#include "pointermove.h"
#include "textimport.h"
#include "view.h"

namespace {

using FrontEnd = ImportProgram;

struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> rows;   // column A from the cell pointer down ("" for empty)
};

TEST_F(FrontEnd, TheLinesImportTakesEveryLineAsALabel) {
  // Thirteen letters put the tab at position 13: (13 / 8 + 1) * 8 is 16, so three blanks come
  // before z. The length 7 keeps the nul inside the string, and the literal is split after \x1A
  // because e and f would be read as further hex digits.
  const std::vector<LinesCase> cases = {
      {"no final line end", "one\r\ntwo", {"'one", "'two", ""}},
      {"26 ends the file", "ab\r\ncd\x1A" "ef\r\ngh\r\n", {"'ab", "'cd", ""}},
      {"tab at 13", std::string("abcdefghijklm\tz\r\n"), {"'abcdefghijklm   z", ""}},
      {"an empty line stays empty", "a\r\n\r\nb", {"'a", "", "'b"}},
      {"line feeds and nul are dropped", std::string("x\ny\0z\r\n", 7), {"'xyz", ""}},
      {"control bytes become blanks", "a\x01" "b\r\n", {"'a b", ""}},
  };
  unsigned base = 0;
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    CellPointerPlace(MakeCellAddr(0, 0, base));
    WriteTextFile("LINES.TXT", c.bytes);
    ASSERT_EQ(FileImportLines("LINES.TXT"), 0);
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(Contents(0, base + unsigned(r)), c.rows[r]) << "row " << r;
    // Ten rows apart, the cases cannot touch each other's cells, since none checks more than
    // three.
    base += 10;
  }
  EXPECT_EQ(LastSheet(), 0);
}

TEST_F(FrontEnd, AFormFeedInsideALineSendsTheRestToANewSheet) {
  WriteTextFile("PAGE.TXT", "ab\fcd\r\nef\r\n");
  ASSERT_EQ(FileImportLines("PAGE.TXT"), 0);
  EXPECT_EQ(LastSheet(), 1);
  EXPECT_EQ(Contents(0, 0), "'ab");
  EXPECT_EQ(Contents(0, 1), "");
  // The form feed ends the line ab, and the next pass takes a new sheet before it reads on. That
  // sets the row back to 0, so cd does not land in row 1.
  EXPECT_EQ(Contents(0, 0, 1), "'cd");
  EXPECT_EQ(Contents(0, 1, 1), "'ef");
}

TEST_F(FrontEnd, ALongLineIsCutAfter516Characters) {
  const std::string a516(516, 'a'), b84(84, 'b');
  WriteTextFile("LONG.TXT", a516 + b84 + "\r\n" + a516 + "\r\nnext\r\n");
  ASSERT_EQ(FileImportLines("LONG.TXT"), 0);
  const std::string first = Contents(0, 0);
  ASSERT_FALSE(first.empty());
  // Only the absence of b is checked, not the count of a, so the test does not depend on how much
  // of a long label the cell gives back.
  EXPECT_EQ(first.find('b'), std::string::npos);
  EXPECT_EQ(Contents(0, 1), "'" + b84);
  // A line of exactly 516 characters leaves no empty row behind it.
  EXPECT_EQ(Contents(0, 2).substr(0, 4), "'aaa");
  EXPECT_EQ(Contents(0, 3), "'next");
}

TEST_F(FrontEnd, TheNumbersImportTakesNumbersAndQuotedTexts) {
  // The letters of abc are skipped one by one and use up no column, so x y lands in column B. A
  // quote that is never closed takes the rest of its line.
  WriteTextFile("NUMS.TXT", "12 abc \"x y\" 3.5\r\n-4,\"open\r\n");
  ASSERT_EQ(FileImportNumbers("NUMS.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "12");
  EXPECT_EQ(Contents(1, 0), "'x y");
  EXPECT_EQ(Contents(2, 0), "3.5");
  EXPECT_EQ(Contents(3, 0), "");
  EXPECT_EQ(Contents(0, 1), "-4");
  EXPECT_EQ(Contents(1, 1), "'open");
}

TEST_F(FrontEnd, NumbersFillColumnsUpTo255AndNoFurther) {
  // 512 characters: one line of the import.
  std::string full;
  for (int i = 0; i < 255; ++i) full += "1 ";
  full += "2 ";
  // 513 characters still fit into one line of 516, so the 3 is refused for its column and not cut
  // off into the next row.
  const std::string more = full + "3";
  struct Case {
    std::string line;
    int result;
  };
  unsigned row = 0;
  // A value in column 255 only notes the failure, and the next value on the line reports it. The
  // blank that ends the full line is no value, so that line succeeds.
  for (const Case& c : {Case{full, 0}, Case{more, kMsgImportPastEdge}}) {
    CellPointerPlace(MakeCellAddr(0, 0, row));
    WriteTextFile("WIDE.TXT", c.line + "\r\n7\r\n");
    EXPECT_EQ(FileImportNumbers("WIDE.TXT"), c.result);
    EXPECT_EQ(Contents(0, row), "1");
    EXPECT_EQ(Contents(254, row), "1");
    EXPECT_EQ(Contents(255, row), "2");
    // The run ends at the value that does not fit: the next line stays out.
    EXPECT_EQ(Contents(0, row + 1), c.result == 0 ? "7" : "");
    row += 10;
  }
}

// Answering 1 before the import makes FileImportText close the file and return 0 without reading a
// line.
int TakeOverImports(EventRecord* e) {
  return e->block->phase == 0 && (e->block->event == kEventImportLines || e->block->event == kEventImportNumbers) ? 1 : 0;
}

TEST_F(FrontEnd, ABeforeHookThatTakesTheImportOverLeavesTheSheetAlone) {
  WriteTextFile("HOOK.TXT", "1 2 3\r\n");
  HookDispatcher before = HookDispatcherSet(TakeOverImports);
  HookBitsOr(kEventImportLines, 2);
  HookBitsOr(kEventImportNumbers, 2);
  EXPECT_EQ(FileImportLines("HOOK.TXT"), 0);
  EXPECT_EQ(FileImportNumbers("HOOK.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "");
  HookBitsClear(kEventImportLines, 2);
  HookBitsClear(kEventImportNumbers, 2);
  HookDispatcherSet(before);
  // The file was closed again: it imports now.
  EXPECT_EQ(FileImportNumbers("HOOK.TXT"), 0);
  EXPECT_EQ(Contents(2, 0), "3");
}

TEST_F(FrontEnd, AMissingFileIsReportedAndNothingIsStored) {
  EXPECT_NE(FileImportLines("NOSUCH.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "");
}

TEST_F(FrontEnd, TheImportStartsAtTheCellPointer) {
  CellPointerPlace(MakeCellAddr(2, 0, 5));
  WriteTextFile("AT.TXT", "1 2\r\n3\r\n");
  ASSERT_EQ(FileImportNumbers("AT.TXT"), 0);
  EXPECT_EQ(Contents(2, 5), "1");
  EXPECT_EQ(Contents(3, 5), "2");
  // Each line starts again in the column of the cell pointer, here C, and not in column A.
  EXPECT_EQ(Contents(2, 6), "3");
}

TEST_F(FrontEnd, ALinePastTheLastRowGoesToANewSheet) {
  // Row 8190 leaves room for two lines on this sheet, as 8191 is its last row.
  CellPointerPlace(MakeCellAddr(0, 0, 8190));
  WriteTextFile("ROWS.TXT", "a\r\nb\r\nc\r\n");
  ASSERT_EQ(FileImportLines("ROWS.TXT"), 0);
  EXPECT_EQ(Contents(0, 8190), "'a");
  EXPECT_EQ(Contents(0, 8191), "'b");
  EXPECT_EQ(Contents(0, 0, 1), "'c");
}

}  // namespace
