// The commands of the classic menus: each takes what the menu's prompts
// collected (ranges as references, names as texts) and runs the program's
// own command with it.
#include <win/user.h>

#include "addinmgr.h"
#include "argref.h"
#include "command.h"
#include "filesave.h"
#include "filetables.h"
#include "fmtmenu.h"
#include "printmenu.h"
#include "query.h"
#include "rangefill.h"
#include "rangecmds.h"
#include "rangecopy.h"
#include "rangesort.h"
#include "shell.h"
#include "structcmds.h"

namespace {

// The sort order menu's two choices, which the order service takes as they are.
constexpr uint32_t kChoiceAscending = 6913, kChoiceDescending = 6914;
constexpr int kPrimaryKey = 1;
// The print menus answer -3 when the user left them; refusals were shown.
constexpr int kMenuLeft = -3;

const void* RefOf(const CmdCall& call, int n) {
  return n < call.count ? reinterpret_cast<const void*>(call.values[n]) : nullptr;
}
const char* TextOf(const CmdCall& call, int n) {
  return n < call.count ? reinterpret_cast<const char*>(call.values[n]) : nullptr;
}
int MenuAnswer(int r) { return r == kMenuLeft || r == kFmtMenuAgain ? 0 : r; }

}  // namespace

int ClassicColumnsInsert(const CmdCall& call) { return ColumnsInsert(RefOf(call, 0), 0); }
int ClassicRowsInsert(const CmdCall& call) { return RowsInsert(RefOf(call, 0), 0); }
int ClassicColumnsDelete(const CmdCall& call) { return ColumnsDelete(RefOf(call, 0), 0); }
int ClassicRowsDelete(const CmdCall& call) { return RowsDelete(RefOf(call, 0), 0); }
int ClassicSheetsDelete(const CmdCall& call) { return SheetsDeleteArg(RefOf(call, 0)); }
int ClassicSessionReset(const CmdCall&) { return SessionReset(); }
int ClassicPageBreak(const CmdCall&) { return MenuAnswer(RowBreakInsert(0)); }

int ClassicRangeErase(const CmdCall& call) { return RangeErase(RefOf(call, 0)); }
int ClassicRangeNameCreate(const CmdCall& call) { return RangeNameCreateCmd(TextOf(call, 0), RefOf(call, 1)); }
int ClassicRangeNameDelete(const CmdCall& call) { return RangeNameDropCmd(TextOf(call, 0)); }
int ClassicRangeNameReset(const CmdCall&) { return RangeNameResetCmd(); }
int ClassicRangeValue(const CmdCall& call) { return RangeCopyValues(RefOf(call, 0), RefOf(call, 1)); }
int ClassicRangeTranspose(const CmdCall& call) { return RangeTransposeCmd(RefOf(call, 0), RefOf(call, 1)); }
int ClassicCopy(const CmdCall& call) { return RangeCopyCells(RefOf(call, 0), RefOf(call, 1)); }
int ClassicMove(const CmdCall& call) { return RangeMove(RefOf(call, 0), RefOf(call, 1)); }

int ClassicFileSave(const CmdCall&) { return FileSave(); }
// The tables of files: a directory's by the name typed, the open and the
// linked files; each into the range pointed at.
int ClassicFileTableWorksheets(const CmdCall& call) { return FileTableWorksheets(RefOf(call, 1), TextOf(call, 0)); }
int ClassicFileTableTextFiles(const CmdCall& call) { return FileTableTextFiles(RefOf(call, 1), TextOf(call, 0)); }
int ClassicFileTableFormatFiles(const CmdCall& call) { return FileTableFormatFiles(RefOf(call, 1), TextOf(call, 0)); }
int ClassicFileTableAllFiles(const CmdCall& call) { return FileTableAllFiles(RefOf(call, 1), TextOf(call, 0)); }
int ClassicFileTableOpenFiles(const CmdCall& call) { return FileTableOpenFiles(RefOf(call, 0)); }
int ClassicFileTableLinkedFiles(const CmdCall& call) { return FileTableLinkedFiles(RefOf(call, 0)); }
int ClassicPrintMenu(const CmdCall&) { return MenuAnswer(PrintSheetRequest(1, 0)); }

int ClassicSortDataRange(const CmdCall& call) { return SortDataRangeSet(RefOf(call, 0), false); }
int ClassicSortKeyAscending(const CmdCall& call) { return SortKeySet(RefOf(call, 0), kChoiceAscending, kPrimaryKey); }
int ClassicSortKeyDescending(const CmdCall& call) {
  return SortKeySet(RefOf(call, 0), kChoiceDescending, kPrimaryKey);
}
// Without a data range there is nothing to sort: the tone, and the sort
// menu again.
int ClassicSortGo(const CmdCall&) { return SortRun(); }
int ClassicSortReset(const CmdCall&) { return SortResetCommand(); }

// A fill's three values are the numbers the prompts kept.
int ClassicDataFill(const CmdCall& call) {
  return FillCommand(RefOf(call, 0), RefOf(call, 1), RefOf(call, 2), RefOf(call, 3));
}

// The query settings: one input range; the others as they were.
int ClassicQueryInput(const CmdCall& call) {
  const void* inputs[] = {RefOf(call, 0), nullptr};
  return QueryRangesSet(inputs, nullptr, nullptr);
}
int ClassicQueryCriteria(const CmdCall& call) { return QueryRangesSet(nullptr, RefOf(call, 0), nullptr); }
int ClassicQueryOutput(const CmdCall& call) { return QueryRangesSet(nullptr, nullptr, RefOf(call, 0)); }
int ClassicQueryExtract(const CmdCall&) { return QueryExtractCommand(); }
int ClassicQueryUnique(const CmdCall&) { return QueryUniqueCommand(); }
int ClassicQueryDelete(const CmdCall&) { return QueryDeleteCommand(); }
int ClassicQueryReset(const CmdCall&) { return QueryReset(); }

// The session ends as the frame's own close ends it, once the engine's
// step is over.
int ClassicQuit(const CmdCall&) {
  PostMessage(g_frameHandles.frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

int ClassicAddinAttach(const CmdCall& call) { return AddinAttachByName(TextOf(call, 0)); }
int ClassicAddinLoad(const CmdCall& call) { return AddinLoadByName(TextOf(call, 0)); }
int ClassicAddinInvoke(const CmdCall& call) { return AddinInvokeByName(TextOf(call, 0)); }
int ClassicAddinRemove(const CmdCall& call) { return AddinRemoveByName(TextOf(call, 0)); }
int ClassicAddinClear(const CmdCall&) {
  AddinDetachAll();
  return 0;
}
int ClassicAddinDirectory(const CmdCall& call) { return AddinDirSetChecked(TextOf(call, 0)); }
