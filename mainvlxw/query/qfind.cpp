// Find mode: the find query's cursor is kept after the query and the user
// (or a caller through DbCursorMove) moves from one matching record to the
// next while the record is shown across its table.
#include <cstring>

#include "arena.h"
#include "argref.h"
#include "command.h"
#include "error.h"
#include "pointermove.h"
#include "query_internal.h"
#include "redisplay.h"
#include "view.h"
#include "viewkeys.h"

namespace {

constexpr uint16_t kKeyFirst = 6145, kKeyFirstAlt = 6249;
constexpr uint16_t kKeyLast = 6147, kKeyLastAlt = 6250;
constexpr uint16_t kKeyPrevious = 6148, kKeyPreviousAlt = 6257;
constexpr uint16_t kKeyNext = 6149, kKeyNextAlt = 6258;
constexpr uint16_t kKeyLeft = 6150, kKeyLeftAlt = 6255;
constexpr uint16_t kKeyRight = 6151, kKeyRightAlt = 6256;
constexpr uint16_t kKeyEnter = 6162;

// The order matters: DbCursorMove accepts an action by checking that it lies between kMoveEnd and
// kMoveFirst, so a new action must move those bounds.
constexpr int kMoveEnd = 0, kMovePrevious = 1, kMoveNext = 2, kMoveLast = 3, kMoveFirst = 4;

// Where the current record of the saved cursor lies.
void RecordPlace() {
  // Needs a saved cursor and doesn't test for one: Move checks it first, and QueryExecute sets it
  // before entering find mode.
  QueryCursor* c = g_query.savedFind;
  RangeDesc r = QueryTableRange(c->tables);
  RangeDescNormalize(&r);
  int32_t record = QueryCursorCurrentRecord(c);
  // A negative record number falls back to the table's first row. With a table starting at row 10,
  // record 3 gives row 13; columns 2 to 5 give findColumns 4.
  if (record < 0) record = 0;
  unsigned row = CellAddrRow(r.start) + unsigned(record);
  g_query.findColumns = uint16_t(CellAddrColumn(r.end) - CellAddrColumn(r.start) + 1);
  g_query.findEndColumn = uint16_t(CellAddrColumn(r.end));
  g_query.findStart = MakeCellAddr(CellAddrColumn(r.start), CellAddrSheet(r.start), row);
  g_query.findEnd = MakeCellAddr(CellAddrColumn(r.end), CellAddrSheet(r.start), row);
}

void Show() {
  RecordPlace();
  if (FindDisplayCurrent().active) FindDisplayShow(g_query.findStart, g_query.findColumns);
}

// A move of the saved cursor; reads use the second arena, the one that
// lives as long as find mode.
int Move(int action) {
  QueryCursor* c = g_query.savedFind;
  if (!c) return kQmEndOfRecords;
  const uint16_t arena = g_query.arena;
  // Between moves no query arena is open, since QueryFinish has closed it, so the second arena
  // stands in for the length of this move. The old value is put back below, after a caught
  // QueryError too.
  if (arena == kArenaNone) g_query.arena = g_query.secondArena;
  const bool shown = FindDisplayCurrent().active;
  if (shown) ModeIndicatorSet(kModeReady);
  int e = 0;
  try {
    switch (action) {
      case kMovePrevious: e = c->ops->moveBy(c, -1); break;
      case kMoveNext: e = c->ops->moveBy(c, 1); break;
      case kMoveLast:
        e = c->ops->position(c, -1);
        if (!e) e = c->ops->moveBy(c, -1);
        break;
      case kMoveFirst:
        e = c->ops->position(c, 0);
        if (!e) e = c->ops->moveBy(c, 1);
        break;
      default: break;
    }
  } catch (const QueryError& err) {
    e = err.code;
  }
  g_query.arena = arena;
  // After a failed move findStart and findEnd still describe the record reached before it.
  if (e == 0) Show();
  if (shown) ModeIndicatorSet(kModeFind);
  return e;
}

// The find mode's own entry of the command engine's stack and its
// indicator, after every find key as after the start.
void BackToFindMode() {
  // Static, so that every call passes the same address.
  static const char kFindEntry = 0;
  ModeStackReturn(&kFindEntry);
  if (g_query.savedFind && FindDisplayCurrent().active) ModeIndicatorSet(kModeFind);
}

int MenuAnswer(int result) {
  if (result == 0) return 0;
  // A find without a match arrives here as 2, because QueryFinish turns kQmEndOfRecords into 2 for
  // a find; it leaves without a message.
  if (result == -1 || result == kQmEndOfRecords || result == 2) return kFindLeave;
  SetErrorMessage(uint16_t(result), nullptr);
  return kFindMessageSet;
}

}  // namespace

void QueryFindModeEnter(uint16_t kind) {
  RecordPlace();
  // These two kinds get the record's place but no display, so later moves through Show update the
  // place alone.
  if (kind != kQueryFindRange && kind != kQueryFindRecord) {
    FindDisplayEnter();
    FindDisplayShow(g_query.findStart, g_query.findColumns);
  }
}

void QueryFindModeLeave() {
  QueryCursor* c = g_query.savedFind;
  if (c) {
    // Relinked so that QueryFinish can release the cursor with the others. savedFind must be null
    // before that call, or the second arena would stay open.
    QueryCursorRelink(c);
    g_query.savedFind = nullptr;
    const int32_t counted = g_query.recordsCounted;
    QueryFinish(0);
    g_query.recordsCounted = counted;
  }
  FindDisplayLeave();
}

int QueryFindKeyHandle(uint16_t key) {
  if (!g_query.savedFind) return -1;
  int e = 0;
  switch (key) {
    case kKeyFirst: case kKeyFirstAlt: e = Move(kMoveFirst); break;
    case kKeyLast: case kKeyLastAlt: e = Move(kMoveLast); break;
    case kKeyPrevious: case kKeyPreviousAlt: e = Move(kMovePrevious); break;
    case kKeyNext: case kKeyNextAlt: e = Move(kMoveNext); break;
    case kKeyLeft: case kKeyLeftAlt: {
      CellAddr p = CellPointerAddress();
      // The pointer stays within the record's columns: with columns 2 to 5, a left key at 2 moves
      // nothing, yet still answers 0, which keeps find mode on.
      if (CellAddrColumn(p) > CellAddrColumn(g_query.findStart)) CellPointerMoveBy(-1, 0);
      return 0;
    }
    case kKeyRight: case kKeyRightAlt: {
      CellAddr p = CellPointerAddress();
      if (CellAddrColumn(p) < g_query.findEndColumn) CellPointerMoveBy(1, 0);
      return 0;
    }
    case kKeyEnter: return 0;
    default: return -1;
  }
  // Running out of records is answered like an unknown key, and QueryFindKey then ends find mode.
  // DbCursorMove instead returns kQmEndOfRecords and keeps the cursor.
  if (e == kQmEndOfRecords) return -1;
  return e;
}

int QueryFindStart() {
  int result = QueryFindCommand();
  // A result of 0 without a saved cursor is possible, when the event raised before the query
  // answers 1; no mode is entered then.
  if (result == 0 && g_query.savedFind) {
    BackToFindMode();
    return 0;
  }
  return MenuAnswer(result);
}

int QueryFindKey(uint16_t key) {
  int result = QueryFindKeyHandle(key);
  // Leaving comes first, so that BackToFindMode finds no saved cursor and doesn't set the find
  // indicator again.
  if (result != 0) QueryFindModeLeave();
  BackToFindMode();
  return MenuAnswer(result);
}

int QueryFindEnd() {
  QueryFindModeLeave();
  return 0;
}

int QueryFindEndReturn() {
  // Read before the mode is left, so that the pointer ends on the cell it had during the find.
  CellAddr at = CellPointerAddress();
  QueryFindModeLeave();
  CellPointerGoTo(at);
  return 0;
}

int DbCursorMove(RangeDesc* range, int action) {
  if (action < kMoveEnd || action > kMoveFirst) return -1;
  if (action == kMoveEnd) {
    QueryFindModeLeave();
    return 0;
  }
  if (!g_query.savedFind) return kQmEndOfRecords;
  // A caller's move needs the descriptor that tells it where it landed.
  if (!range) return kQmNeedsRecord;
  int e = Move(action);
  if (e) return e;
  {
    RangeDesc r{};
    std::memcpy(&r, range, sizeof r);
    const unsigned row = CellAddrRow(g_query.findStart);
    // Just the rows change; columns and sheets stay the caller's. A range over rows 5 to 7 becomes
    // row 8 alone when the record lies there.
    r.start = MakeCellAddr(CellAddrColumn(r.start), CellAddrSheet(r.start), row);
    r.end = MakeCellAddr(CellAddrColumn(r.end), CellAddrSheet(r.end), row);
    std::memcpy(range, &r, sizeof r);
  }
  return 0;
}
