/*
 * Starts the whole program for a test, shuts it down again, and gives the tests their way to write
 * input files and read cells back. The start also resets the import options and the remembered
 * line end. Files go to the folder named by WINLAYER_HOME, which must be set before a file is
 * written.
 */
#include "import_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "attrstore.h"
#include "cellentry.h"
#include "filehandle.h"
#include "fileopen.h"
#include "openfile.h"
#include "program_start.h"
#include "pointermove.h"
#include "shell.h"
#include "shell_fixture.h"
#include "textimport.h"
#include "view.h"


void ImportProgramStart(const std::string& ini) {
  ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile(ini));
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
  // Binary mode keeps returns, line feeds and byte 26 exactly as the test gave them.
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
