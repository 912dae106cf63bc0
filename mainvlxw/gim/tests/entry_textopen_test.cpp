// A text file opened through File > Open in the started program, driven by
// keys alone: the file dialog takes the name of a comma-separated file, the
// import finds its separator and the file's lines come in as a new file,
// one field per cell, in a window of its own.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <unistd.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileopen.h"
#include "openfile.h"
#include "program_keys.h"
#include "shell.h"
#include "view_fixture.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

TEST(EntryTextOpen, ACommaSeparatedFileOpensAsANewFileOfCells) {
  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  {
    FILE* f = std::fopen((std::string(home) + "/PRICES.TXT").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("Item,Price,Stock\r\nApples,1.25,40\r\n\"Pears, green\",2.5,7\r\n", f);
    std::fclose(f);
  }
  ASSERT_TRUE(StartWithTheSheetFocused());
  Type("5");
  Press(VK_RETURN);
  Settle();
  const int16_t first = CurrentFile();
  FileMenu('O');
  Type("C:\\PRICES.TXT");
  Press(VK_RETURN);
  Settle();
  EXPECT_EQ(FileCount(), 2);
  const int16_t file = CurrentFile();
  EXPECT_NE(file, first);
  const unsigned sheet = static_cast<unsigned>(FileFirstSheet(file));
  EXPECT_EQ(Contents(MakeCellAddr(0, sheet, 0)), "'Item");
  EXPECT_EQ(Contents(MakeCellAddr(2, sheet, 0)), "'Stock");
  EXPECT_EQ(Contents(MakeCellAddr(1, sheet, 1)), "1.25");
  EXPECT_EQ(Contents(MakeCellAddr(0, sheet, 2)), "'Pears, green");
  EXPECT_EQ(Contents(MakeCellAddr(2, sheet, 2)), "7");
  // The file worked on before keeps its own cell.
  const unsigned own = static_cast<unsigned>(FileFirstSheet(first));
  EXPECT_EQ(Contents(MakeCellAddr(0, own, 0)), "5");
  // The detected separator was for this file only.
  EXPECT_EQ(TextImportOptions.importType, kTextImportAuto);
  UserFlushPaint();
  const std::string out = std::string(VLX_TEST_TMP) + "/entry_textopen.png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
  ViewProgramEnd();
}

}  // namespace
