// Sheets inserted into and deleted from an open file. Sheets are numbered
// across all open files, so every later sheet of every file moves: the file
// layer's runs, the cell store's tables and every reference, the attribute
// store, the windows and the tab strips all follow, with add-in events
// before and after.
#include <cstring>
#include <string>

#include "argref.h"
#include "attrstore.h"
#include "events.h"
#include "fileopen.h"
#include "fillnames.h"
#include "msgnum.h"
#include "openfile.h"
#include "pointermove.h"
#include "sheetdisp.h"
#include "sheetedit.h"
#include "sheetname.h"
#include "structcmds.h"
#include "undo.h"
#include "view.h"

namespace {

constexpr uint16_t kTabsRedraw = 144;
constexpr uint16_t kTabsCurrent = 64;

// The tab strip's interactive insertion: the sheet next to which sheets go
// in, whether after it, and how many went in so far (saved for undo as two
// words).
struct InsertRun {
  int16_t position;
  int16_t count;
  uint8_t after;
  int16_t viewSheet;
};
InsertRun g_insertRun{0, 0, 1, -1};

int RaiseBefore(uint16_t event, const void* args) { return RaiseEvent(event, args); }

int SheetsDeleteChecks(int first, int count, int16_t file) {
  const int fileFirst = FileFirstSheet(file), fileLast = FileLastSheet(file);
  if (first < fileFirst || first + count - 1 > fileLast) return kMsgSheetsOutsideFile;
  // A file keeps at least one sheet.
  if (count >= FileSheetCount(file)) return kMsgSheetsAllOfFile;
  bool visibleLeft = false;
  for (int s = fileFirst; s <= fileLast && !visibleLeft; ++s)
    if ((s < first || s >= first + count) && !SheetHiddenTest(s)) visibleLeft = true;
  if (!visibleLeft) return kMsgSheetsNoneVisible;
  return SheetsProtectedCheck(first, first + count - 1);
}

// The deletion itself, every check passed.
int SheetsRemove(int first, int count, int16_t file) {
  const uint32_t run = ViewSheetRunWord(first, count, false);
  if (int e = ViewEventListener(kViewEventSheetsDeleted, 0, 0, nullptr, run)) return e;
  int step = 0;
  // The windows work out where their panes go while the file layer still
  // counts the sheets among the file's.
  if (int e = SheetsDeletedView(first, count, 0, 0, &step)) return e;
  // The sheets' names go with them; the later sheets' move down with the
  // table.
  if (int e = SheetCellsRemove(unsigned(first), unsigned(first + count - 1), kSheetCellsWithNames)) return e;
  if (int e = SheetTableDelete(unsigned(first), unsigned(count), file)) return e;
  if (int e = SheetsAttrDelete(unsigned(first), unsigned(count))) return e;
  if (int e = SheetRunRemove(first, count)) return e;
  ViewEventListener(kViewEventSheetsDeleted, 1, 0, nullptr, run);
  FormulaTextCellsMark();
  WorksheetTabsNotify(kTabsRedraw, first, first);
  return 0;
}

}  // namespace

int SheetsInsert(int position, int count, int after) {
  if (count <= 0) return 0;
  const SheetsInsertEventArgs args{int16_t(position), 0, int16_t(count), 0, uint32_t(after ? 1 : 0)};
  const int before = RaiseBefore(kEventSheetsInsert, &args);
  if (before == 1) return 0;
  if (before != 0) return before;
  int r = 0;
  const int16_t file = FileBySheet(position);
  if (file < 0) r = kMsgRangeNotPlain;
  else if (LastSheetOfAll() + count >= kSheetsMax) r = kMsgSheetsTooMany;
  const int first = after ? position + 1 : position;
  if (r == 0) {
    void* mark = UndoJournalHead();
    const bool recording = UndoRecording() != 0;
    r = SheetRunInsert(first, count);
    const bool runGrown = r == 0;
    if (r == 0) {
      r = FileSheetsInsertStores(first, count, file, after ? 1 : -1);
      if (r == 0) r = SheetsInsertedView(position, count, after);
    }
    if (r != 0) {
      // Nothing of a failed insertion stays: the journal takes it back, or
      // without it the file layer's run shrinks again.
      if (recording) UndoRollbackTo(mark);
      else if (runGrown) SheetRunRemove(first, count);
    } else {
      // The display records, the drawn objects and the format ranges of
      // the later sheets follow them.
      ViewEventListener(kViewEventSheetsInserted, 1, 0, nullptr, ViewSheetRunWord(first, count, after != 0));
      // Next to a named sheet the new ones continue its name as a series.
      const int neighbour = after ? position : first + count;
      if (const char* name = SheetNameOf(neighbour); name != nullptr && *name) {
        const std::string kept = name;
        // The sheets are in: names they could not be given leave them
        // unnamed, no failure of the insertion.
        SheetNamesByExample(kept.c_str(), neighbour, after ? 1 : -1, count);
      }
      // Formulas shown as text name sheets by their new numbers now.
      FormulaTextCellsMark();
      WorksheetTabsNotify(kTabsRedraw, first, first + count - 1);
      WorksheetTabsNotify(kTabsCurrent, first, first);
    }
  }
  const int answer = RaiseEventAfter(kEventSheetsInsert, r, &args);
  return answer == 1 ? 0 : answer;
}

int SheetsDelete(int first, int count, int flag) {
  (void)flag;
  if (count <= 0) return 0;
  const RangeDesc sheets{kRangeDescType, 0, MakeCellAddr(0, unsigned(first) & 0xFF, 0),
                         MakeCellAddr(0, unsigned(first + count - 1) & 0xFF, 0)};
  const SheetsDeleteEventArgs args{&sheets};
  const int before = RaiseBefore(kEventSheetsDelete, &args);
  if (before == 1) return 0;
  if (before != 0) return before;
  const int16_t file = FileBySheet(first);
  int r = file < 0 ? int(kMsgRangeNotPlain) : SheetsDeleteChecks(first, count, file);
  if (r == 0) {
    // A deletion that fails part-way leaves nothing behind: the journal
    // takes back every step done.
    void* mark = UndoJournalHead();
    const bool recording = UndoRecording() != 0;
    r = SheetsRemove(first, count, file);
    if (r != 0 && recording) UndoRollbackTo(mark);
  }
  const int answer = RaiseEventAfter(kEventSheetsDelete, r, &args);
  return answer == 1 ? 0 : answer;
}

int SheetsDeleteArg(const void* range) {
  RangeDesc r{};
  if (range == nullptr || ArgIsNotPlainRange(range) || ArgToRange(range, &r, kArgLoadNames) != 0)
    return kMsgRangeNotPlain;
  RangeDescNormalize(&r);
  const int first = int(CellAddrSheet(r.start)), last = int(CellAddrSheet(r.end));
  const int16_t current = CurrentFile();
  if (FileBySheet(first) != current || FileBySheet(last) != current) return kMsgSheetsOutsideFile;
  return SheetsDelete(first, last - first + 1, 1);
}

int SheetInsertRunStart(int after) {
  const int sheet = CurrentSheet();
  g_insertRun = InsertRun{int16_t(sheet), 0, uint8_t(after ? 1 : 0), int16_t(sheet)};
  return SheetInsertRunSet(1);
}

int SheetInsertRunSet(int n) {
  if (n < 0) n = 0;
  if (UndoRecording()) {
    const int16_t words[2] = {g_insertRun.position, g_insertRun.count};
    UndoSaveFar(&g_insertRun.position, sizeof words[0]);
    UndoSaveFar(&g_insertRun.count, sizeof words[1]);
  }
  const int have = g_insertRun.count;
  if (n == have) return 0;
  int r = 0;
  if (n < have) {
    // The sheets added last go first.
    const int firstAdded = g_insertRun.after ? g_insertRun.position + 1 : g_insertRun.position;
    const int drop = have - n;
    r = SheetsDelete(firstAdded + n, drop, 0);
    if (r == 0) g_insertRun.count = int16_t(n);
    return r;
  }
  const int more = n - have;
  // Inserted after the sheet: the new ones follow those added before;
  // before it: they go in ahead of it and it moves up.
  const int at = g_insertRun.after ? g_insertRun.position + have : g_insertRun.position;
  r = SheetsInsert(at, more, g_insertRun.after);
  if (r == 0) {
    g_insertRun.count = int16_t(n);
  } else if (r == msg::kOutOfMemory && !UndoRecording() && have > 1) {
    SheetInsertRunCancel();
  }
  return r;
}

int SheetInsertRunCancel() {
  int r = 0;
  if (g_insertRun.count > 0) {
    const int firstAdded = g_insertRun.after ? g_insertRun.position + 1 : g_insertRun.position;
    r = SheetsDelete(firstAdded, g_insertRun.count, 0);
    if (r == 0) g_insertRun.count = 0;
  }
  if (g_insertRun.viewSheet >= 0) SheetGoTo(g_insertRun.viewSheet);
  return r;
}

int SheetInsertRunShow() {
  if (g_insertRun.count <= 0) return 0;
  const int firstAdded = g_insertRun.after ? g_insertRun.position + 1 : g_insertRun.position;
  const int r = SheetGoTo(firstAdded);
  WorksheetTabsNotify(kTabsRedraw, firstAdded, firstAdded + g_insertRun.count - 1);
  return r;
}

int SheetInsertRunCount() { return g_insertRun.count; }
