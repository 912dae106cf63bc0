/*
 * Starts and ends the program for the exchange tests and gives them short ways to fill cells, run
 * queued work and read results back. The helpers share the program's global state: clipboard, job
 * queue, link tables and cells. RunJobs and Recalc yield a bounded number of times, so a test
 * calls them before checking deferred work.
 */
#include "exchange_fixture.h"

#include <win/dialogs.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>

#include "cellwrite.h"
#include "dde_test_server.h"
#include "filehandle.h"
#include "links.h"
#include "openfile.h"
#include "program_start.h"
#include "recalc.h"
#include "shell.h"
#include "shell_fixture.h"


void ExchangeProgramStart(const std::string& ini) {
  ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile(ini));
}

void ExchangeProgramEnd() {
  ExchangeJobsClear();
  CopyMarkReset();
  ShutdownByStage();
}

std::vector<std::string> ListNames(int list) {
  std::vector<std::string> names;
  for (ClipFormatReg* r = ClipFormatListHead(list); r; r = r->next)
    names.push_back(r == ClipFormatListHead(list) ? "native" : r->name);
  return names;
}

// MakeCellAddr takes the sheet before the row, so the last two arguments swap here. Both count
// from 0: Cell(2, 4) is C5.
CellAddr Cell(unsigned column, unsigned row, unsigned sheet) { return MakeCellAddr(column, sheet, row); }

RangeDesc Range(CellAddr start, CellAddr end) {
  RangeDesc r;
  MakeRangeDesc(&r, start, end);
  return r;
}

std::string CellShown(CellAddr a) {
  std::string s;
  CellText(a, &s, nullptr, 0);
  return s;
}

void PutLabel(CellAddr a, const char* text) { ASSERT_EQ(CellPutLabel(a, text, '\''), 0); }

void RunJobs() {
  YieldLoop(0, 1);
  // Eight rounds at most, so a job that keeps queueing another cannot hang the test.
  for (int i = 0; i < 8 && !ExchangeJobsEmpty(); ++i) ExchangeJobsRun();
}

void LinkConversationsEnd() {
  WinLayerTestSetTicks(1000, 2000);
  // Closing leaves the record in the list, so c->next can still be read; LinkTablesReset drops the
  // records afterwards.
  for (LinkConv* c = LinkConvHead(); c; c = c->next)
    if (LinkConvConnected(c)) LinkConvClose(c);
  WinLayerTestRealClock();
  ddetest::Pump();
  LinkTablesReset();
}

void Recalc() {
  RecalcNow(1);
  // The watches' routines run from the recalculation's own task.
  for (int i = 0; i < 20 && YieldLoop(0, 1) != 0; ++i) {
  }
  YieldLoop(0, 1);
}

std::vector<unsigned> ClipFormats() {
  std::vector<unsigned> out;
  if (!OpenClipboard(g_frameHandles.frame)) return out;
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) out.push_back(f);
  CloseClipboard();
  return out;
}

std::string ClipData(unsigned format) {
  std::string out;
  if (!OpenClipboard(g_frameHandles.frame)) return out;
  HANDLE h = GetClipboardData(format);
  if (h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    // The length is the whole memory block's, so NULs stay in and a text may carry bytes past its
    // end.
    if (p) out.assign(p, GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}
