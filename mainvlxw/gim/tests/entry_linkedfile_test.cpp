// A formula typed in the started program refers to a worksheet saved and
// closed before: its value comes from the file on disk, and its contents
// name the file.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <unistd.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "cellstore.h"
#include "openfile.h"
#include "program_keys.h"
#include "shell.h"
#include "shell_fixture.h"
#include "view_fixture.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

TEST(EntryLinkedFile, AFormulaReadsACellOfAFileSavedAndClosed) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  std::remove((std::string(home) + "/LINKSRC.VW4").c_str());

  Type("7");
  Press(VK_RETURN);
  Settle();
  FileMenu('A');
  Type("C:\\LINKSRC.VW4");
  Press(VK_RETURN);
  Settle();
  FileMenu('C');
  Settle();
  ASSERT_EQ(FileCount(), 1);
  const unsigned sheet = static_cast<unsigned>(FileFirstSheet(CurrentFile()));
  ASSERT_EQ(Contents(MakeCellAddr(0, sheet, 0)), "");

  Type("+<<LINKSRC.VW4>>A1*3");
  Press(VK_RETURN);
  Settle();
  const std::string contents = Contents(MakeCellAddr(0, sheet, 0));
  EXPECT_NE(contents.find("LINKSRC.VW4>>"), std::string::npos) << contents;
  EXPECT_TRUE(FormulaValue(MakeCellAddr(0, sheet, 0), 21)) << contents;
  ViewProgramEnd();
}

}  // namespace
