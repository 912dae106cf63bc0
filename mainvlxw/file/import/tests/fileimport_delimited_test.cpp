// The general text import: the line reader's line ends and control bytes,
// the type found by looking at the file, fields cut at a separator with the
// quote rule, and the storing of one text as a number or a label.
#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "fileopen.h"
#include "import_fixture.h"
#include "pathobj.h"
#include "pointermove.h"
#include "ritext.h"
#include "textimport.h"
#include "view.h"

namespace {

using Delimited = ImportProgram;

// The lines the reader gives for the bytes ("<ff>" for a page break).
std::vector<std::string> ReadLines(const std::string& bytes, uint16_t mode = 0) {
  std::vector<std::string> lines;
  WriteTextFile("READ.TXT", bytes);
  PathObj path;
  EXPECT_EQ(PathApplyExtension("READ.TXT", &path, "TXT", 1), 0);
  FileHandleRec file;
  FileHandleSetClosed(&file);
  EXPECT_EQ(FileOpenRead(&path, &file, 0), 0);
  // The state owns the line buffer that the reader fills, so it must exist before the first read
  // and stay until the last line has been copied out of it.
  EXPECT_EQ(TextImportStateBegin(), 0);
  ImportReadReset();
  // The bound keeps the test finite if the reader never answers 1, its sign for the end of the
  // file.
  for (int guard = 0; guard < 100; ++guard) {
    uint16_t pageBreak = 0, length = 0;
    const int r = ImportLineRead(&file, kImportLineMax, &pageBreak, mode, nullptr, &length, TextImportState->line);
    if (r == 1) break;
    EXPECT_EQ(r, 0);
    if (r != 0) break;
    lines.push_back(pageBreak ? "<ff>" : std::string(TextImportState->line));
    // Characters, not bytes: a kept tab is no character.
    EXPECT_LE(length, std::strlen(TextImportState->line));
  }
  TextImportStateEnd();
  FileHandleClose(&file);
  return lines;
}

using Lines = std::vector<std::string>;

TEST_F(Delimited, TheLineReaderEndsLinesAtEveryMixOfLineEnds) {
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  };
  // 4095 characters put the return at byte 4096 and its line feed at byte 4097, which is the split
  // pair of the case below.
  const std::string x4095(4095, 'x');
  const std::vector<Case> cases = {
      {"each pair ends one line", "a\r\nb\n\rc\rd\ne", {"a", "b", "c", "d", "e"}},
      {"two returns make an empty line", "a\r\rb", {"a", "", "b"}},
      {"a return does not swallow a later line feed", "a\rb\nc", {"a", "b", "c"}},
      {"a pair split between two reads", x4095 + "\r\ny", {x4095, "y"}},
      {"backspace, nul, vertical tab, controls", std::string("ab\bc\0d\ve\x01" "f", 10), {"acd", "e f"}},
      {"tabs to multiples of 8", "ab\tc", {"ab      c"}},
      {"a form feed inside a line starts the next", "a\fb", {"a", "<ff>", "b"}},
      {"a form feed at the start is a page break", "\fb\r\n", {"<ff>", "b"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no remembered line end, so its result cannot depend on the last byte
    // of the file read before it.
    ImportLineEndForget();
    EXPECT_EQ(ReadLines(c.bytes), c.lines);
  }
  // Mode 2 (tab separator) keeps its tabs.
  EXPECT_EQ(ReadLines("a\tb", 2), Lines({"a\tb"}));
}

TEST_F(Delimited, ALineOfTheLongestLengthIsOneLine) {
  const std::string full(kImportLineMax, 'a');
  EXPECT_EQ(ReadLines(full + "\r\nb"), Lines({full, "b"}));
  // The one character too many comes back as a line of its own. The line end after it closes that
  // piece, so no empty line follows.
  EXPECT_EQ(ReadLines(full + "a\r\nb"), Lines({full, "a", "b"}));
}

TEST_F(Delimited, DetectionRatesSeparatorsPerLine) {
  struct Case {
    const char* what;
    std::string bytes;
    uint16_t type;
  };
  // The prose case has 12 single blanks against 2 commas in its two lines, so a comma that turns
  // up in each line is not enough to make a file comma text.
  const std::vector<Case> cases = {
      {"commas", "a,b,c\r\n1,2,3\r\n", kTextImportComma},
      {"tabs", "a\tb\tc\r\n1\t2\t3\r\n", kTextImportTab},
      {"semicolons", "a;b;c\r\n1;2;3\r\n", kTextImportSemicolon},
      {"more word gaps than commas", "one two three four, five six seven\r\nand so on and on, and on\r\n",
       kTextImportColumns},
      {"a report", "Name     Amount\r\nAnne       12\r\n", kTextImportColumns},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Detection writes the type it finds into the options, so without this reset a case would
    // start from the answer of the one before.
    TextOptionsFresh();
    WriteTextFile("KIND.TXT", c.bytes);
    const char* separator = nullptr;
    EXPECT_EQ(TextImportDetect("KIND.TXT", &separator), c.type);
    EXPECT_EQ(TextImportOptions.importType, c.type);
    if (c.type == kTextImportComma) {
      EXPECT_STREQ(separator, ",");
    }
  }
  // A file that cannot be opened leaves the type as it was.
  TextOptionsFresh();
  EXPECT_EQ(TextImportDetect("NOSUCH.TXT", nullptr), kTextImportAuto);
}

TEST_F(Delimited, ADetectedTypeGoesBackToAutomaticAfterTheImport) {
  // Two commas a line over three lines and pieces: a rate of 2.
  WriteTextFile("AUTO.TXT", "a,b,c\r\n1,2,3\r\n");
  ASSERT_EQ(TextImportRun("AUTO.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "'a");
  EXPECT_EQ(Contents(1, 0), "'b");
  EXPECT_EQ(Contents(2, 1), "3");
  // The run found the type automatic at its start and sets it back at its end. Otherwise the next
  // file would be read as comma text without being looked at.
  EXPECT_EQ(TextImportOptions.importType, kTextImportAuto);
  // A chosen type stays.
  CellPointerPlace(MakeCellAddr(0, 0, 5));
  TextImportTypeSet(nullptr, kTextImportSemicolon, 1);
  // The file has no semicolon, so each line goes whole into column A. Only the type left in the
  // options matters here.
  ASSERT_EQ(TextImportRun("AUTO.TXT"), 0);
  EXPECT_EQ(TextImportOptions.importType, kTextImportSemicolon);
}

TEST_F(Delimited, FieldsFollowTheQuoteRule) {
  struct Case {
    const char* what;
    uint16_t type;
    const char* separator;   // the user's, for type 7
    std::string line;
    std::vector<std::string> cells;
  };
  // For "a"" ,c the quote after a is followed by another, so the second one closes; just a blank
  // is left before the comma, and the label is a". For "a""b",c the text b" is left after the
  // closing quote, so the whole field is stored raw with its quotes.
  const std::vector<Case> cases = {
      {"a quoted comma", kTextImportComma, nullptr, "\"a,b\",c", {"'a,b", "'c"}},
      {"text after the closing quote: raw", kTextImportComma, nullptr, "\"ab\" x,c", {"'\"ab\" x", "'c"}},
      {"blanks after the closing quote", kTextImportComma, nullptr, "\"ab\"  ,c", {"'ab", "'c"}},
      {"of a doubled quote the second closes", kTextImportComma, nullptr, "\"a\"\" ,c", {"'a\"", "'c"}},
      {"a doubled quote inside the text", kTextImportComma, nullptr, "\"a\"\"b\",c", {"'\"a\"\"b\"", "'c"}},
      {"no closing quote", kTextImportComma, nullptr, "\"abc,d", {"'abc,d"}},
      {"trimmed numbers and labels", kTextImportComma, nullptr, "  12 , 3.5 ,abc  ", {"12", "3.5", "'abc"}},
      {"tabs", kTextImportTab, nullptr, "a\t b\t7", {"'a", "'b", "7"}},
      {"semicolons", kTextImportSemicolon, nullptr, "x;;y", {"'x", "", "'y"}},
      {"the user's separator", kTextImportUser, "::", "a::b::3", {"'a", "'b", "3"}},
      {"one line per cell keeps leading blanks", kTextImportLines, nullptr, "  lead, on", {"'  lead, on"}},
  };
  unsigned row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CellPointerPlace(MakeCellAddr(0, 0, row));
    TextImportTypeSet(c.separator, c.type, 1);
    WriteTextFile("FIELDS.TXT", c.line + "\r\n");
    ASSERT_EQ(TextImportRun("FIELDS.TXT"), 0);
    // An empty expected text is a cell that was passed over: in x;;y the middle field stores
    // nothing, yet the column moves on and y lands in column C.
    for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(Contents(unsigned(i), row), c.cells[i]) << "column " << i;
    EXPECT_EQ(Contents(unsigned(c.cells.size()), row), "");
    ++row;
  }
}

TEST_F(Delimited, AFieldPastColumn255EndsTheImportAndKeepsTheCellsBefore) {
  std::string line;
  // Each value is its own column number. 0 to 255 fill the row, and 256 is still unread when the
  // column passes 255, which is the failure. With only 256 values the last comma would leave
  // nothing unread and the import would go on.
  for (int i = 0; i < 257; ++i) line += std::to_string(i) + ",";
  TextImportTypeSet(nullptr, kTextImportComma, 1);
  WriteTextFile("WIDE.TXT", "first\r\n" + line + "\r\nlast\r\n");
  EXPECT_EQ(TextImportRun("WIDE.TXT"), kMsgImportPastEdge);
  EXPECT_EQ(Contents(0, 0), "'first");
  EXPECT_EQ(Contents(255, 1), "255");
  EXPECT_EQ(Contents(0, 2), "");
}

TEST_F(Delimited, FormFeedsAndTheLastRowMoveToTheNextSheet) {
  TextImportTypeSet(nullptr, kTextImportComma, 1);
  WriteTextFile("PAGES.TXT", "a\r\nb\fc\r\nd\r\n");
  ASSERT_EQ(TextImportRun("PAGES.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "'a");
  EXPECT_EQ(Contents(0, 1), "'b");
  // The new sheet starts at row 0, and the end of the loop still adds 1. The next pass takes that
  // off again because pageBreak is still set, so c lands in row 0 and d in row 1.
  EXPECT_EQ(Contents(0, 0, 1), "'c");
  EXPECT_EQ(Contents(0, 1, 1), "'d");
  EXPECT_EQ(LastSheet(), 1);
}

TEST_F(Delimited, EmptyLinesPastTheLastRowNeverWrapOntoTheSheet) {
  TextImportTypeSet(nullptr, kTextImportComma, 1);
  std::string bytes = "top\r\n";
  // 70000 lines are more than 8 sheets of 8192 rows and more than 16 bits can count. The row stops
  // at 8192 and waits there, so the next line with text goes on by one sheet only.
  for (int i = 0; i < 70000; ++i) bytes += "\r\n";
  bytes += "after\r\n";
  WriteTextFile("EMPTY.TXT", bytes);
  ASSERT_EQ(TextImportRun("EMPTY.TXT"), 0);
  EXPECT_EQ(Contents(0, 0), "'top");
  EXPECT_EQ(Contents(0, 0, 1), "'after");
  // Nine sampled rows, 1 to 7977, stand for the whole column.
  for (unsigned r = 1; r < 8192; r += 997) EXPECT_EQ(Contents(0, r), "");
}

TEST_F(Delimited, AlignmentFlagsChooseTheStyleOrThePrefix) {
  // An array and not a literal, because trimming writes a terminator into the text itself.
  char right[] = "  42";
  uint8_t kind = 0;
  ASSERT_EQ(ImportValueStore(right, kAlignRight, MakeCellAddr(0, 0, 0), &kind, 1), 0);
  EXPECT_NE(kind, kImportKindLabel);
  EXPECT_EQ(Contents(0, 0), "42");
  // A number has no prefix of its own, so its alignment goes into the cell's style and is read
  // back from there.
  EXPECT_EQ(StyleLabelPrefix(0, CellAttrWordResolved(MakeCellAddr(0, 0, 0))), '"');
  struct Case {
    uint16_t align;
    const char* cell;
  };
  unsigned column = 1;
  // With both flags set a label goes left, because LabelPrefixFor asks for left first. AlignCell,
  // used for numbers, asks for right first.
  for (const Case& c : {Case{kAlignRight, "\"abc"}, Case{kAlignLeft | kAlignRight, "'abc"},
                        Case{kAlignCentre, "^abc"}, Case{0, "'abc"}}) {
    char text[] = "abc  ";
    ASSERT_EQ(ImportValueStore(text, c.align, MakeCellAddr(column, 0, 0), &kind, 1), 0);
    EXPECT_EQ(kind, kImportKindLabel);
    EXPECT_EQ(Contents(column, 0), c.cell);
    ++column;
  }
}

TEST_F(Delimited, ANumberTakesTheFormatItImplies) {
  char percent[] = "12%";
  uint8_t kind = 0;
  ASSERT_EQ(ImportValueStore(percent, 0, MakeCellAddr(0, 0, 0), &kind, 1), 0);
  EXPECT_NE(kind, kImportKindLabel);
  // The cell is compared with the kind that was handed back, not with a fixed code, so the two
  // must agree whatever code the percent sign gives.
  EXPECT_EQ(CellAttrWordResolved(MakeCellAddr(0, 0, 0)) & kAttrFormatMask, uint32_t(kind & kAttrFormatMask));
  // Text that only starts with a number is a label; an empty one stores
  // nothing.
  char mixed[] = "12 apples";
  // A text counts as a number only when the reading ends at its terminator; here " apples" would
  // be left over. A value already on the stack is dropped before the label is stored.
  ASSERT_EQ(ImportValueStore(mixed, 0, MakeCellAddr(1, 0, 0), &kind, 1), 0);
  EXPECT_EQ(Contents(1, 0), "'12 apples");
  char blank[] = "   ";
  // Trimming leaves nothing, and the store answers 0 before it checks protection or makes a label.
  ASSERT_EQ(ImportValueStore(blank, 0, MakeCellAddr(2, 0, 0), &kind, 1), 0);
  EXPECT_EQ(Contents(2, 0), "");
}

TEST_F(Delimited, TheNextSheetStopsAfterSheet255) {
  CellAddr target = MakeCellAddr(3, 255, 40);
  // The sheet number is checked before a sheet is inserted or the target changed, so a refusal
  // leaves the file as it was.
  EXPECT_EQ(ImportNextSheet(&target), kMsgImportPastEdge);
  target = MakeCellAddr(3, 0, 40);
  ASSERT_EQ(ImportNextSheet(&target), 0);
  // The column is kept and the row goes from 40 to 0. Sheet 1 did not exist yet, so the call had
  // to insert it.
  EXPECT_EQ(target, MakeCellAddr(3, 1, 0));
  EXPECT_EQ(LastSheet(), 1);
  EXPECT_EQ(CurrentSheet(), 1);
}

TEST_F(Delimited, TheTypesSeparatorReadsInTheFilesCharacterSet) {
  TextImportTypeSet(nullptr, kTextImportTab, 0);
  const char* separator = nullptr;
  EXPECT_EQ(TextImportTypeAndSeparator(&separator), kTextImportTab);
  EXPECT_STREQ(separator, "\t");
  // Text of the DOS set comes in as Windows text.
  ASSERT_EQ(CharsetSelect(kCharSetDos), 0);
  char out[16] = "";
  uint16_t capacity = sizeof out;
  ASSERT_EQ(ImportTextFromCharset("\x82", out, &capacity), 0);
  char ansi[16] = "";
  uint16_t room = sizeof ansi;
  ASSERT_EQ(ImportTextToCharset(out, ansi, &room), 0);
  CharsetConverterEnd();
  // Only a changed byte is asked for, not a certain character; the way back through ansi just has
  // to succeed.
  EXPECT_NE(std::string(out), "\x82");
}

}  // namespace
