// The classic text print in the started program: small ranges of the
// engine's own cells printed to a text file, an encoded file or the
// printer's port through the generic driver, and the bytes read back: pages
// with margins, headers and footers, continuous output, print codes, column
// strips, the frame, borders and set-up strings, and the refusals.
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "celltypes.h"
#include "cellwrite.h"
#include "chartsvc.h"
#include "classicprint.h"
#include "hostgate.h"
#include "hs_print.h"
#include "nameitem.h"
#include "numfmt.h"
#include "dateserial.h"
#include "pathobj.h"
#include "printer.h"
#include "printnamed.h"
#include "printset.h"
#include "textout_files.h"
#include "textprint.h"
#include "view.h"
#include "view_fixture.h"

namespace {

CellAddr At(int column, int row, int sheet = 0) { return MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(row)); }

enum : int { kFormatted = 1, kAutoLf = 3, kReserve = 10, kFrame = 14, kWhat = 16, kList = 19 };

class ClassicPrint : public ViewProgram {
 protected:
  PrintSettings* p = nullptr;
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    ASSERT_EQ(WorkSheetSelect(0), 0);
    p = GraphSetCurrentFile(0);
    if (!p) {
      ASSERT_EQ(PrintRecordCreate(0), 0);
      p = CurrentPrintSettings();
    }
    ASSERT_NE(p, nullptr);
    std::filesystem::remove_all(TestHostPath("OUT"));
    std::filesystem::create_directories(TestHostPath("OUT"));
    TestTextPrinterUse(TestDosPath("OUT\\port.prn"));
    // A small page: margins 2 and 30, 1 line above and below, 12 lines.
    p->options[kFormatted] = 1;
    p->options[kWhat] = 1;
    p->options[kReserve] = 0;
    p->options[kFrame] = 0;
    p->options[kAutoLf] = 0;
    p->options[kList] = 0;
    p->pageWords[0] = 2;
    p->pageWords[1] = 30;
    p->pageWords[2] = 1;
    p->pageWords[3] = 1;
    p->pageLength = 12;
    for (int t = 0; t < 3; ++t) StrFieldSet(&p->texts[t], nullptr);
  }
  void TearDown() override {
    ClassicJobEnd();
    if (ClassicDestination() != kPrintToPrinter) ClassicDestinationSet(kPrintToPrinter);
    TextDriverForget();
    PrinterRelease();
    ViewProgram::TearDown();
  }
  void range(int slot, int c0, int r0, int c1, int r1) {
    ASSERT_EQ(RangeNameDefine(0, PrintRangeName(slot, p->made), At(c0, r0), At(c1, r1), kNameDefineRedefine, nullptr), 0);
  }
  void label(int c, int r, const char* text) { ASSERT_EQ(CellPutLabel(At(c, r), text, '\''), 0); }
  // Prints to the destination and ends the job; the output's bytes.
  std::string print(int16_t destination, const char* name = "job.txt") {
    if (ClassicDestination() != destination) ClassicDestinationSet(destination);
    PathFromText(ClassicOutputFile(), TestDosPath(std::string("OUT\\") + name).c_str());
    EXPECT_EQ(ClassicPrintCheck(), 0);
    EXPECT_EQ(ClassicPrintGo(), 0);
    EXPECT_EQ(ClassicJobEnd(), 0);
    return TestOutputBytes("OUT", destination == kPrintToPrinter ? "port.prn" : name);
  }
  void text(int n, const char* t) { ASSERT_EQ(StrFieldSet(&p->texts[n], t), 0); }
};

std::string lines(std::initializer_list<const char*> ls, const char* end = "\r\n") {
  std::string s;
  for (const char* l : ls) s += std::string(l) + end;
  return s;
}

}  // namespace

// A formatted page: the top margin, the header's line and its two blank
// lines, the body to its end, the footer above the bottom margin; then the
// page command fills the rest of the page.
TEST_F(ClassicPrint, AFormattedPageWithHeaderAndFooter) {
  label(0, 0, "North");
  label(1, 0, "12");
  label(0, 1, "South");
  range(0, 0, 0, 1, 1);
  text(0, "Page #|Sales|end");
  text(1, "-#-");
  ASSERT_EQ(ClassicDestinationSet(kPrintToTextFile), 0);
  PathFromText(ClassicOutputFile(), TestDosPath("OUT\\page.txt").c_str());
  ASSERT_EQ(ClassicPrintCheck(), 0);
  ASSERT_EQ(ClassicPrintGo(), 0);
  EXPECT_TRUE(ClassicJobIsOpen()) << "the job stays open after the print";
  EXPECT_EQ(ClassicPosition(), 1 + 3 + 2);
  ASSERT_EQ(ClassicPageOrLine(0), 0);
  EXPECT_EQ(ClassicPosition(), 0);
  EXPECT_EQ(ClassicPageNumber(), 2);
  ASSERT_EQ(ClassicJobEnd(), 0);
  EXPECT_EQ(ClassicPageNumber(), 1);
  // Line width 30 - 2 + 1 = 29: the centre part at (29 - 5) / 2 = 12, the
  // right one at 29 - 3 = 26.
  EXPECT_EQ(TestOutputBytes("OUT", "page.txt"),
            lines({"", "  Page 1      Sales         end", "", "", "  North    12", "  South", "", "", "", "", "  -1-", ""}));
}

// Continuous output: no header, footer, top margin or page end; a text file
// never gets the set-up string.
TEST_F(ClassicPrint, ContinuousOutputHasNoPageFurniture) {
  p->options[kFormatted] = 0;
  text(0, "Header");
  text(2, "\\027E");
  label(0, 0, "a");
  label(0, 1, "b");
  range(0, 0, 0, 0, 1);
  EXPECT_EQ(print(kPrintToTextFile), lines({"  a", "  b"}));
}

// The printer gets line feeds then the carriage return, set-up strings
// decoded, and the print codes of the first column obeyed.
TEST_F(ClassicPrint, PrintCodesAndSetupStringsAtThePrinter) {
  p->options[kFormatted] = 0;
  text(2, "\\027E");
  label(0, 0, "one");
  label(0, 1, "||\\027(s3B");
  label(0, 2, "|hidden row");
  label(0, 3, "two");
  label(0, 4, "||bad\\9");
  range(0, 0, 0, 0, 4);
  EXPECT_EQ(print(kPrintToPrinter), std::string("\x1B" "E\r") + "  one\n\r" + "\x1B(s3B\r" + "  two\n\r");
}

TEST_F(ClassicPrint, AutomaticLineFeedSendsCarriageReturnsOnly) {
  p->options[kFormatted] = 0;
  p->options[kAutoLf] = 1;
  label(0, 0, "x");
  label(0, 1, "y");
  range(0, 0, 0, 0, 1);
  EXPECT_EQ(print(kPrintToEncodedFile, "auto.enc"), "  x\r  y\r");
}

// "|::" ends the page; a break at the top of an empty body is absorbed.
TEST_F(ClassicPrint, APageBreakCodeEjects) {
  label(0, 0, "|::");
  label(0, 1, "first");
  label(0, 2, "|::");
  label(0, 3, "second");
  range(0, 0, 0, 0, 3);
  p->pageLength = 6;
  ASSERT_EQ(ClassicDestinationSet(kPrintToTextFile), 0);
  PathFromText(ClassicOutputFile(), TestDosPath("OUT\\breaks.txt").c_str());
  ASSERT_EQ(ClassicPrintGo(), 0);
  ASSERT_EQ(ClassicPageFinish(), 0);
  ASSERT_EQ(ClassicJobEnd(), 0);
  EXPECT_EQ(TestOutputBytes("OUT", "breaks.txt"),
            lines({"", "  first", "", "", "", "", "", "  second", "", "", "", ""}));
}

// A header's "##5" numbers its page 5 and the next 6; "@" is today's date.
TEST_F(ClassicPrint, PageNumbersAndTheDateInHeaders) {
  WinLayerDateTime when{1994, 3, 7, 1, 10, 0, 0, 0};
  WinLayerTestSetLocalTime(&when, 0);
  text(0, "##5|x|@");
  p->pageLength = 10;
  for (int r = 0; r < 4; ++r) label(0, r, "r");
  range(0, 0, 0, 0, 3);
  p->pageWords[3] = 0;
  const std::string got = print(kPrintToTextFile);
  WinLayerTestRealClock();
  // A body of 10 - 3 - 0 - 4 = 3 lines: three rows on page 5, one on page 6;
  // the lines kept for a footer end page 5.
  char date[64] = "";
  DateRecord d{94, 3, 7};
  ClockDateText(&d, date);
  std::string head5 = "  5", head6 = "  6";
  auto headOf = [&](std::string h) {
    h.resize(2 + 14, ' ');
    h += "x";
    const std::string dt = date;
    h.resize(2 + 29 - dt.size(), ' ');
    return h + dt;
  };
  EXPECT_EQ(got, lines({"", headOf(head5).c_str(), "", "", "  r", "  r", "  r", "", "", "", "", headOf(head6).c_str(), "",
                        "", "  r"}));
}

// A range wider than the page prints its first strip on every page, then,
// after the page is finished, the next strip.
TEST_F(ClassicPrint, AWideRangePrintsInStrips) {
  p->options[kFormatted] = 0;
  p->pageWords[1] = 22;   // 20 characters: two columns of 9
  for (int c = 0; c < 3; ++c) label(c, 0, std::string(1, char('A' + c)).c_str());
  range(0, 0, 0, 2, 0);
  p->pageLength = 3;
  // A strip that ends before the range's last column keeps its blanks.
  EXPECT_EQ(print(kPrintToTextFile), lines({"  A        B        ", "", "", "  C"}));
}

// The frame: the sheet letter and the column letters above, the row numbers
// at the left; the border rows under the frame on every page.
TEST_F(ClassicPrint, TheFrameAndBorderRows) {
  p->options[kFormatted] = 0;
  p->options[kFrame] = 1;
  label(0, 0, "Title");
  label(0, 4, "v1");
  label(0, 5, "v2");
  range(0, 0, 4, 0, 5);
  ASSERT_EQ(RangeNameDefine(0, PrintRangeName(kPrintSlotBorderRows, p->made), At(0, 0), At(0, 0), kNameDefineRedefine,
                            nullptr),
            0);
  p->pageLength = 3;
  // The frame's letters and the border rows keep their blanks.
  EXPECT_EQ(print(kPrintToTextFile),
            lines({"A        A    ", "1    Title    ", "5    v1", "A        A    ", "1    Title    ", "6    v2"}));
}

TEST_F(ClassicPrint, ListModePrintsADescriptionPerCell) {
  p->options[kFormatted] = 0;
  p->options[kList] = 1;
  label(0, 0, "first");
  label(1, 1, "second");
  range(0, 0, 0, 1, 1);
  const std::string got = print(kPrintToTextFile);
  EXPECT_NE(got.find("A1"), std::string::npos) << got;
  EXPECT_NE(got.find("first"), std::string::npos) << got;
  EXPECT_NE(got.find("B2"), std::string::npos) << got;
  EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 2) << got;
}

TEST_F(ClassicPrint, TheChecksRefuseWhatCannotPrint) {
  EXPECT_EQ(ClassicPrintCheck(), kMsgClassicNothing) << "no print range";
  range(0, 0, 0, 0, 0);
  p->options[kWhat] = 0;
  EXPECT_EQ(ClassicPrintCheck(), kMsgClassicNothing);
  p->options[kWhat] = 1;
  p->pageWords[0] = 30;
  EXPECT_EQ(ClassicPrintCheck(), kMsgClassicMargins);
  p->pageWords[0] = 2;
  text(0, "h");
  text(1, "f");
  p->pageLength = 8;
  EXPECT_EQ(ClassicPrintCheck(), kMsgClassicNoBody) << "1 + 1 + 3 + 3 leave nothing of 8";
  p->options[kReserve] = 1;
  EXPECT_EQ(ClassicPrintCheck(), 0) << "reserved lines are not counted";
  p->options[kFormatted] = 0;
  p->options[kReserve] = 0;
  EXPECT_EQ(ClassicPrintCheck(), 0);
}

TEST_F(ClassicPrint, NoPrinterEndsTheCommand) {
  label(0, 0, "x");
  range(0, 0, 0, 0, 0);
  TestTextPrinterUse("");
  EXPECT_EQ(ClassicPrintGo(), kMsgOutputNotOpened);
  EXPECT_FALSE(ClassicJobIsOpen());
}

// Changing the destination while a job is open ends that job first: its
// file is complete.
TEST_F(ClassicPrint, ChangingTheDestinationEndsTheJob) {
  p->options[kFormatted] = 0;
  label(0, 0, "x");
  range(0, 0, 0, 0, 0);
  ASSERT_EQ(ClassicDestinationSet(kPrintToTextFile), 0);
  EXPECT_EQ(ClassicDestinationSet(kPrintToTextFile), 2) << "the same destination";
  PathFromText(ClassicOutputFile(), TestDosPath("OUT\\first.txt").c_str());
  ASSERT_EQ(ClassicPrintGo(), 0);
  EXPECT_TRUE(ClassicJobIsOpen());
  EXPECT_EQ(TestOutputBytes("OUT", "first.txt"), "<missing>") << "a file appears when its job ends";
  ASSERT_EQ(ClassicDestinationSet(kPrintToEncodedFile), 0);
  EXPECT_FALSE(ClassicJobIsOpen());
  EXPECT_EQ(TestOutputBytes("OUT", "first.txt"), "  x\r\n");
}

// Add-ins drive the same engine through the host-service table: check, go,
// align and end. The align request takes the next job to the top of page 1.
TEST_F(ClassicPrint, HostServicesDriveTheEngine) {
  p->options[kFormatted] = 0;
  p->pageLength = 5;
  label(0, 0, "x");
  range(0, 0, 0, 0, 0);
  ASSERT_EQ(ClassicDestinationSet(kPrintToTextFile), 0);
  PathFromText(ClassicOutputFile(), TestDosPath("OUT\\svc.txt").c_str());
  EXPECT_EQ(HostServiceDirect(hs::kClassicPrintCheck, 0, nullptr), 0u);
  EXPECT_EQ(HostServiceDirect(hs::kClassicPrintGo, 0, nullptr), 0u);
  EXPECT_EQ(ClassicPosition(), 1);
  EXPECT_EQ(HostServiceDirect(hs::kClassicPrintGo, 0, nullptr), 0u);
  EXPECT_EQ(ClassicPosition(), 2) << "a second print goes on down the page";
  EXPECT_EQ(HostServiceDirect(hs::kClassicPrintAlign, 0, nullptr), 0u);
  EXPECT_EQ(HostServiceDirect(hs::kClassicPrintGo, 0, nullptr), 0u);
  EXPECT_EQ(ClassicPosition(), 1) << "aligned: the print starts at the top again";
  EXPECT_EQ(HostServiceDirect(hs::kClassicJobEnd, 0, nullptr), 0u);
  EXPECT_FALSE(ClassicJobIsOpen());
  EXPECT_EQ(TestOutputBytes("OUT", "svc.txt"), lines({"  x", "  x", "  x"}));
}

// The program's end (its printer step) ends a job still open, so that its
// lines reach the file, and one whose end an add-in requested too.
TEST_F(ClassicPrint, TheProgramsEndClosesAJobStillOpen) {
  p->options[kFormatted] = 0;
  label(0, 0, "last");
  range(0, 0, 0, 0, 0);
  for (bool requested : {false, true}) {
    SCOPED_TRACE(requested);
    const std::string name = requested ? "asked.txt" : "open.txt";
    ASSERT_EQ(ClassicDestinationSet(kPrintToTextFile), requested ? 2 : 0);
    PathFromText(ClassicOutputFile(), TestDosPath("OUT\\" + name).c_str());
    ASSERT_EQ(ClassicPrintGo(), 0);
    ASSERT_TRUE(ClassicJobIsOpen());
    if (requested) {
      EXPECT_EQ(HostServiceDirect(hs::kClassicPrintEndRequest, 0, nullptr), 0u);
    }
    EXPECT_EQ(TestOutputBytes("OUT", name.c_str()), "<missing>");
    ClassicPrintShutdown();
    EXPECT_FALSE(ClassicJobIsOpen());
    EXPECT_EQ(ClassicPageNumber(), 1);
    EXPECT_EQ(TestOutputBytes("OUT", name.c_str()), "  last\r\n");
  }
}
