#include "import_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "attrstore.h"
#include "cellentry.h"
#include "filehandle.h"
#include "fileopen.h"
#include "openfile.h"
#include "pointermove.h"
#include "shell.h"
#include "shell_fixture.h"
#include "textimport.h"
#include "view.h"

void WiringInstall();

void ImportProgramStart(const std::string& ini) {
  WiringInstall();
  ShellTestPrepare(ini);
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ASSERT_EQ(StartupStage, kStageComplete);
  if (!FileIdExists(0)) {
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    FileHandleSetClosed(&d.reserveHandle);
    ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  }
  ASSERT_TRUE(FileIdExists(0));
  if (FileGetFormatTable(0) == nullptr) {
    ASSERT_EQ(StyleTableAttach(0), 0);
  }
  SheetGoTo(0);
  CellPointerPlace(MakeCellAddr(0, 0, 0));
  TextOptionsFresh();
  ImportLineEndForget();
}

void ImportProgramEnd() { ShutdownByStage(); }

void TextOptionsFresh() {
  TextImportOptions.kept = 0;
  TextOptionsTypeAuto();
  TextImportOptions.charSet = kCharSetDefault;
}

void WriteTextFile(const std::string& name, const std::string& bytes) {
  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  const std::string path = std::string(home) + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

std::string Contents(unsigned column, unsigned row, unsigned sheet) {
  char buffer[1200] = {};
  CellContentsText(buffer, MakeCellAddr(column, sheet, row));
  return buffer;
}

int LastSheet() { return FileLastSheet(0); }
