// The started program for the worksheet windows' tests and the recorders of
// the neighbours they call.
#include "view_fixture.h"

#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "devops.h"
#include "drawxform.h"
#include "exchange.h"
#include "filehandle.h"
#include "fmtstate.h"
#include "openfile.h"
#include "rangedesc.h"
#include "shell.h"
#include "shell_fixture.h"
#include "structedit.h"

void WiringInstall();

// One log serves the whole test process: it is built on the first call and handed out by
// reference, so a test and the recorders below change the same object.
ViewTestLog& ViewLog() {
  static ViewTestLog log;
  return log;
}

void ViewProgramStart(int major, int minor, const char* ini) {
  // The log is replaced before the start, so a suppressNext or lineTableFails set earlier is lost;
  // a test sets them once the program runs.
  ViewLog() = ViewTestLog{};
  KernelTestSetWindowsVersion(static_cast<BYTE>(major), static_cast<BYTE>(minor));
  WiringInstall();
  if (ini != nullptr) ShellTestPrepare(ini);
  else ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ASSERT_EQ(StartupStage, kStageComplete);
  ASSERT_NE(CurrentWorksheetWindow(), nullptr);
}

void ViewTestFile() {
  if (FileIdExists(0)) return;
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  // The handle is marked closed explicitly, after the memset, rather than left as zero bytes.
  FileHandleSetClosed(&d.reserveHandle);
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  ASSERT_TRUE(FileIdExists(0));
}

void ViewSheetProgram::SetUp() {
  ViewProgram::SetUp();
  ViewTestFile();
  sheet_ = FileFirstSheet(0);
  ASSERT_EQ(WorkSheetSelect(sheet_), 0);
  ASSERT_NE(CurrentFormatSet, nullptr);
}

void ViewProgramEnd() {
  // The program shuts down while the chosen Windows version still holds; 0, 0 then gives the layer
  // its own version back for the next test.
  ShutdownByStage();
  KernelTestSetWindowsVersion(0, 0);
}

// ------------------------------------------------------------ recorders

void RecordMacro(const char* format, int merge, ...) {
  (void)merge;
  va_list ap;
  va_start(ap, merge);
  std::string out;
  for (const char* p = format; *p; ++p) {
    // A percent sign that ends the format is copied as it stands. An unknown code is written back
    // with its percent sign and takes no argument, so the later arguments stay in step.
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    const char code = *++p;
    char buf[32];
    if (code == 'm' || code == 'i')
      std::snprintf(buf, sizeof buf, "<%d>", va_arg(ap, int));
    else if (code == 'd')
      std::snprintf(buf, sizeof buf, "%d", va_arg(ap, int));
    else if (code == 'r') {
      // A range as column and row of each corner (sheet first when not 0).
      const RangeDesc* r = va_arg(ap, const RangeDesc*);
      if (r == nullptr) {
        out += "[]";
        continue;
      }
      // Column 1, row 4 gives "1,4" on sheet 0 and "2:1,4" on sheet 2; the numbers count from 0.
      auto corner = [](CellAddr a) {
        char c[24];
        if (CellAddrSheet(a))
          std::snprintf(c, sizeof c, "%u:%u,%u", CellAddrSheet(a), CellAddrColumn(a), CellAddrRow(a));
        else
          std::snprintf(c, sizeof c, "%u,%u", CellAddrColumn(a), CellAddrRow(a));
        return std::string(c);
      };
      out += "[" + corner(r->start) + ".." + corner(r->end) + "]";
      continue;
    }
    else if (code == 's') {
      const char* text = va_arg(ap, const char*);
      out += text != nullptr ? text : "";
      continue;
    } else
      std::snprintf(buf, sizeof buf, "%%%c", code);
    out += buf;
  }
  va_end(ap);
  ViewLog().macros.push_back(out);
}


int AutoMacroSuppressTake() {
  // Reading clears the value, so one setting answers a single call and the next call gets 0.
  const int s = ViewLog().suppressNext;
  ViewLog().suppressNext = 0;
  return s;
}



int LineTableEnsure(int) { return ViewLog().lineTableFails ? 9218 : 0; }

void ViewAreaSelect(WindowRec* w) {
  HDC dc = w->children->areaDc ? w->children->areaDc : GetDC(w->children->area);
  RECT rc;
  GetClientRect(w->children->area, &rc);
  // The device and its size are set before the table is installed, and graphicsInit is then called
  // through that table. A client rectangle starts at 0,0, so right and bottom are its width and
  // height.
  DeviceSelect(dc, kModePane);
  WindowSizeSet(static_cast<int16_t>(rc.right), static_cast<int16_t>(rc.bottom));
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(static_cast<int16_t>(rc.right), static_cast<int16_t>(rc.bottom), 0);
}
