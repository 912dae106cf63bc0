/*
 * Prepares the state the named-chart tests share: message texts, cells, the value stack, one file
 * with chart and print settings, and an empty capture list. The order in SetUp matters, since the
 * file's number and chart exist only after the base fixture has run.
 */
#include "named_fixture.h"

#include <cstring>

#include "arith.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartcurrent.h"
#include "valstack.h"
#include "chartnamed.h"
#include "chartset.h"
#include "chartsvc.h"
#include "filehandle.h"
#include "openfile.h"
#include "pathobj.h"
#include "printnamed.h"
#include "printset.h"
#include "ritext.h"
#include "undo.h"
#include "win/dos.h"
#include "workdir.h"

namespace charttest {

namespace {
// Tries the load once per run: -1 means not yet tried, 0 failed, 1 loaded. A failure is
// remembered, so every later SetUp stops at its first check.
bool Texts() {
  static int loaded = -1;
  if (loaded < 0) {
    char dos[260];
    if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
    loaded = LoadMainTextFile("Z5WTXT1.RI") == kRiLoaded ? 1 : 0;
  }
  return loaded == 1;
}
std::vector<Record> g_records;
}  // namespace

std::vector<Record>& CapturedRecords() { return g_records; }

// Copies the bytes, so a captured record does not depend on the writer's buffer. The answer 0 lets
// the writer carry on.
int CaptureRecord(uint16_t type, FileHandleRec*, uint16_t length, const void* data, const void*) {
  const auto* b = static_cast<const uint8_t*>(data);
  g_records.push_back({type, std::vector<uint8_t>(b, b + length)});
  return 0;
}

void NamedFixture::SetUp() {
  ASSERT_TRUE(Texts());
  // The dictionaries of the test before went with its name layer.
  ChartNamedForget();
  PrintNamedForget();
  // Lists are written into cells.
  ASSERT_EQ(ArithModeSelect(0), 0);
  ASSERT_EQ(ValueStackInit(), 0);
  CellStoreClearAll();
  CellStoreInit();
  ChartFixture::SetUp();
  CellWritersInit();
  AttrStoreReset();
  UndoTypeHandlerSet(kUndoKindPrintSettings, PrintJournalReplay);
  first = CurrentFile();
  if (FileGetPrintSettings(first) == nullptr) {
    ASSERT_EQ(PrintRecordCreate(first), 0);
  }
  GraphSetCurrentFile(first);
  CurrentChartRecord = chart;
  ChartWorkIdReset();
  PrintWorkFile = first;
  g_records.clear();
}

void NamedFixture::TearDown() {
  ChartNamedForget();
  PrintNamedForget();
  ChartFixture::TearDown();
}

// Returns the new file's number, or -1 if no record could be made or no file other than the first
// follows it.
int16_t NamedFixture::OpenFile(const char* name) {
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  FileHandleSetClosed(&d.reserveHandle);
  PathSetParts(&d.path, name, WorkingDirText(), SaveExtensionAddress());
  FileCanonicalPath(&d.path);
  if (FileRecordCreate(&d, 1) != 0) return -1;
  const int16_t id = FileNextId(first);
  if (id < 0 || id == first) return -1;
  GraphRecordCreate(id);
  PrintRecordCreate(id);
  // The first file and its chart are made current again whatever the creating calls selected.
  GraphSetCurrentFile(first);
  CurrentChartRecord = chart;
  return id;
}

}  // namespace charttest
