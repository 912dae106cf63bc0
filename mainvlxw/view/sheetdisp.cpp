// The per-sheet display blocks and their drawing-layer records, and the
// drawn-object services that live with them: numbering, allocation, linking,
// finding by id, what is selected on a sheet, and the pick state.
#include "sheetdisp.h"

#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "changemap.h"
#include "devops.h"
#include "dispdefaults.h"
#include "displayer.h"
#include "dispsvc.h"
#include "fmtstate.h"
#include "openfile.h"
#include "shell.h"
#include "view.h"
#include "objlist.h"
#include "objplace.h"
#include "viewrec.h"

// Keeps a table with one slot per sheet; a slot's block leads to the record whose chain holds that
// sheet's drawn objects. New objects go through a fixed order: allocate, fill in, link, add.
// Linking puts an object into the chain of the current record, so that record must be set first,
// and adding stamps its sheet and gives the object its number. Inserting or removing sheets shifts
// the table slots. The pick state stands apart from all this: two rectangles are joined, then
// clipped to the window, with a left of -1 marking a rectangle as empty.
uint16_t ObjectSerialCounter = 1;

namespace {

// Indexed by sheet number. A null slot means that the sheet has no display block, and the lookups
// below then return null.
SheetDisplayBlock* g_blocks[kDisplaySheets] = {};
SheetDisplayRec* g_current = nullptr;
// Points into some sheet's chain without owning the frame, so whatever frees frames here must
// clear it as well.
DrawObject* g_lastFrame = nullptr;
PickState g_pick = {-1, kPickNothing, {{-1, 0, 0, 0}, {-1, 0, 0, 0}}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};

constexpr int kIdWordMap = 0, kIdWordFrame = 1;  // tail words holding the id
// Object defaults: line colour, style and width; fill background, colour
// and pattern; frame colour and style.
constexpr uint8_t kObjectDefaults[8] = {255, 1, 0, 255, 15, 2, 255, 0};
// The empty bounding box: no point yet.
constexpr int16_t kBoxEmpty[4] = {32000, 32000, -32000, -32000};
bool validSheet(int sheet) { return sheet >= 0 && sheet < kDisplaySheets; }

// The sheets of the working sheet's file.
void fileSheets(int* first, int* last) {
  // Without a file the span is the working sheet alone, so callers can loop over first to last
  // without a special case.
  int16_t id = FileBySheet(WorkSheetNumber());
  if (id < 0 || !FileIdExists(id)) {
    *first = *last = WorkSheetNumber();
    return;
  }
  *first = FileFirstSheet(id);
  *last = FileLastSheet(id);
  // Keeps the span at one sheet or more.
  if (*last < *first) *last = *first;
}

// A window without a view record counts as showing its objects.
bool objectsShownInWindow() {
  WorksheetViewRecord* v = WindowSheetView(CurrentWorksheetWindow());
  return !v || v->options.objectsShown != 0;
}

void freeObjects(SheetDisplayRec* r) {
  if (!r) return;
  DrawObject* o = r->objects;
  while (o) {
    // The link is read before the block that holds it is freed.
    DrawObject* next = o->next;
    DispBlockFree(o);
    o = next;
  }
  r->objects = nullptr;
}

// Every object of a chain and of its groups' members at any depth; with
// numbering, a group whose keep flag is set is not searched. Groups nest
// only so deep (a damaged file could make one hold itself).
template <typename F>
bool walkChain(SheetDisplayRec* d, DrawObject* o, F& visit, bool numbering, int depth) {
  // A true result from visit ends the walk at every level, so the callback serves as both the test
  // and the early exit. A group is visited itself before its members.
  for (; o; o = o->next) {
    if (visit(o)) return true;
    if (o->kind != kDrawGroup || depth >= kDrawGroupDepthMax) continue;
    if (numbering && DrawGroupTailOf(o)->keepNumbers != 0) continue;
    // Members are not on the sheet's own chain; they hang from a group record that the group
    // object names by id in the same display record.
    DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId);
    if (g && walkChain(d, g->members, visit, numbering, depth + 1)) return true;
  }
  return false;
}
template <typename F>
bool walkObjects(SheetDisplayRec* d, F&& visit, bool numbering = false) {
  return d && walkChain(d, d->objects, visit, numbering, 0);
}

// The id words follow the object's common part; blocks keep no alignment.
uint8_t* idWord(DrawObject* o, int which) { return reinterpret_cast<uint8_t*>(o + 1) + 2 * which; }
// Copied bytewise because the word may lie at an odd address.
uint16_t wordAt(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

SheetDisplayBlock* SheetDisplayBlockOf(int sheet) { return validSheet(sheet) ? g_blocks[sheet] : nullptr; }

SheetDisplayRec* SheetDisplayRecord(int sheet) {
  SheetDisplayBlock* b = SheetDisplayBlockOf(sheet);
  return b ? b->record : nullptr;
}

uint8_t* SheetDisplayBytes(int sheet, uint16_t* size) {
  SheetDisplayRec* r = SheetDisplayRecord(sheet);
  if (size) *size = r ? uint16_t(sizeof(SheetDisplayRec)) : 0;
  return reinterpret_cast<uint8_t*>(r);
}

// The new record takes its hidden flag from the current window, so added sheets agree with what
// that window shows. It is not yet in the table; the caller stores it.
SheetDisplayRec* SheetDisplayRecordNew(int sheet) {
  auto* r = static_cast<SheetDisplayRec*>(DispBlockAlloc(sizeof(SheetDisplayRec)));
  if (!r) return nullptr;
  r->sheet = uint8_t(sheet);
  if (!objectsShownInWindow()) r->flags |= kDisplayObjectsHidden;
  return r;
}

SheetDisplayRec* CurrentDisplayRecord() { return g_current; }
void CurrentDisplayRecordSet(SheetDisplayRec* record) { g_current = record; }

// A sheet that gets no memory is skipped, and the others still get their blocks; the result then
// stays kErrNoMemory even if later sheets succeed.
int SheetDisplayBlocksCreateFor(int first, int count, FormatSet* set, bool startUp) {
  int result = 0;
  // The end is worked out before first is raised to 0, so a run that starts too low loses its
  // front: first -2 with count 5 gives sheets 0 to 2.
  int end = std::min(first + std::max(count, 0), kDisplaySheets);
  first = std::max(first, 0);
  for (int s = first; s < end; ++s) {
    auto* block = static_cast<SheetDisplayBlock*>(FmtAllocJournaled(sizeof(SheetDisplayBlock)));
    SheetDisplayRec* record = block ? SheetDisplayRecordNew(s) : nullptr;
    if (!block || !record) {
      // The sheet shows no objects rather than failing the whole run.
      if (block) FmtBlockFreeData(block);
      result = kErrNoMemory;
      continue;
    }
    // The record is hooked into the block before the block goes into the table, so the table does
    // not show a block without its record. Both pointers are stored through the journal.
    FmtSetPtrJournaled(reinterpret_cast<void**>(&block->record), record);
    FmtSetPtrJournaled(reinterpret_cast<void**>(&g_blocks[s]), block);
  }
  if (!startUp && end > first) FormatSheetsInserted(first, end - first);
  // With no format set given, the new sheets take the style defaults. These are applied with each
  // new sheet selected in turn, and the working sheet is selected again afterwards.
  if (!set && end > first) {
    int working = WorkSheetNumber();
    for (int s = first; s < end; ++s) {
      WorkSheetSelect(s);
      StyleDefaultsApply(0);
    }
    WorkSheetSelect(working);
  }
  DrawSelectionEvaluate(1);
  DisplayRefreshRequest();
  return result;
}

int SheetDisplayBlocksCreate(int first, int count, FormatSet* set) {
  return SheetDisplayBlocksCreateFor(first, count, set, false);
}

// Frees from the inside out: the objects, then the record that holds their chain, then the block
// that holds the record. Empty slots are passed over, so dropping a run twice does no harm.
void SheetDisplayBlocksDrop(int first, int count) {
  int end = std::min(first + std::max(count, 0), kDisplaySheets);
  for (int s = std::max(first, 0); s < end; ++s) {
    SheetDisplayBlock* b = g_blocks[s];
    if (!b) continue;
    // The current record is only borrowed from the table and must not outlive its block.
    if (b->record == g_current) g_current = nullptr;
    freeObjects(b->record);
    DispBlockFree(b->record);
    DispBlockFree(b);
    g_blocks[s] = nullptr;
  }
  // Cleared whichever sheets were dropped, as the frame may have been in one of the freed chains.
  g_lastFrame = nullptr;
}

void SheetDisplayBlocksDropAll() { SheetDisplayBlocksDrop(0, kDisplaySheets); }

// Opens a gap of empty slots. With first 2 and count 3, the block of sheet 2 moves to slot 5 and
// slots 2 to 4 become empty, ready for new blocks.
void SheetDisplayRunInsert(int first, int count) {
  if (first < 0 || first >= kDisplaySheets || count <= 0) return;
  count = std::min(count, kDisplaySheets - first);
  // Sheets pushed past the last one lose their records.
  SheetDisplayBlocksDrop(kDisplaySheets - count, count);
  std::memmove(&g_blocks[first + count], &g_blocks[first], sizeof(g_blocks[0]) * size_t(kDisplaySheets - first - count));
  // The move leaves the old pointers behind. Without this, two slots could own the same block and
  // it would be freed twice.
  for (int s = first; s < first + count; ++s) g_blocks[s] = nullptr;
}

// The reverse of the insertion: the run's blocks are freed, the later ones move down, and the
// slots left over at the end are emptied because their pointers now also stand lower in the table.
void SheetDisplayRunRemove(int first, int count) {
  if (first < 0 || first >= kDisplaySheets || count <= 0) return;
  count = std::min(count, kDisplaySheets - first);
  SheetDisplayBlocksDrop(first, count);
  std::memmove(&g_blocks[first], &g_blocks[first + count], sizeof(g_blocks[0]) * size_t(kDisplaySheets - first - count));
  for (int s = kDisplaySheets - count; s < kDisplaySheets; ++s) g_blocks[s] = nullptr;
}

// The record is marked changed whatever the flags are. Bit 1 also marks cells on the record's
// sheet as changed and bit 2 schedules a redisplay, so 3 asks for both.
void DisplayRecordInvalidate(SheetDisplayRec* record, int flags) {
  if (!record) return;
  record->flags |= kDisplayChanged;
  if (flags & 1) {
    RangeDesc whole{};
    whole.type = 15;
    whole.start = whole.end = MakeCellAddr(kColumnCount - 1, record->sheet, kRowCount - 1);
    CellsMarkChanged(&whole);
  }
  if (flags & 2) ScheduleTask(kTaskRedisplay);
}

// The argument says hidden, but the result and the view option say shown: passing 1 stores and
// returns 0. The option is written even when no sheet's flag had to change.
int DrawObjectsShownSet(int hidden) {
  int first, last;
  fileSheets(&first, &last);
  int working = WorkSheetNumber();
  bool workingChanged = false;
  for (int s = first; s <= last; ++s) {
    SheetDisplayRec* r = SheetDisplayRecord(s);
    if (!r) continue;
    uint8_t want = uint8_t(hidden ? (r->flags | kDisplayObjectsHidden) : (r->flags & ~kDisplayObjectsHidden));
    // Sheets already in the wanted state add nothing to the journal, and a refresh is asked for
    // only if the working sheet changed.
    if (want == r->flags) continue;
    FmtSetBytesJournaled(&r->flags, &want, 1);
    if (s == working) workingChanged = true;
  }
  if (workingChanged) {
    DrawSelectionEvaluate(1);
    DisplayRefreshRequest();
  }
  uint8_t shown = hidden ? 0 : 1;
  if (WorksheetViewRecord* v = WindowSheetView(CurrentWorksheetWindow()))
    FmtSetBytesJournaled(&v->options.objectsShown, &shown, 1);
  return shown;
}

// Returns 0 when nothing is selected or the sheet is locked or hidden, and 2 when several objects
// are selected. A single chart gives 1 only if its source resolves and DrawChartTest is false; a
// single map object gives its own drawn state.
int DrawSelectionKind(int sheet) {
  SheetDisplayRec* r = SheetDisplayRecord(sheet);
  if (!r || !r->objects || SheetFileLockState(sheet)) return 0;
  if (SheetHiddenTest(sheet)) return 0;
  DrawObject* one = nullptr;
  int selected = 0;
  for (DrawObject* o = r->objects; o; o = o->next)
    if (o->flags & kDrawSelected) {
      one = o;
      ++selected;
    }
  // On the working sheet the drawing layer's current object overrides the selected flags: with
  // three objects flagged and one current, the answer is that for the one.
  if (sheet == WorkSheetNumber() && r == g_current) {
    if (DrawObject* c = DrawLayerCurrentObject()) {
      one = c;
      selected = 1;
    }
  }
  if (selected == 0) return 0;
  if (selected > 1) return 2;
  if (one->kind == kDrawChart) {
    if (!DrawChartSourceResolves(one)) return 2;
    return DrawChartTest(one) ? 2 : 1;
  }
  if (one->kind == kDrawMap) return one->drawnState;
  return 2;
}

// Either output may be null; the last sheet is also the return value.
int FileSheetRange(int* first, int* last) {
  int f, l;
  fileSheets(&f, &l);
  if (first) *first = f;
  if (last) *last = l;
  return l;
}

// ---------------------------------------------------------------- objects

DrawObject* DrawObjectAlloc(uint16_t size) {
  // A smaller request is raised to the common part, which is filled in below and so must fit.
  size = std::max<uint16_t>(size, uint16_t(sizeof(DrawObject)));
  auto* o = static_cast<DrawObject*>(DispBlockAlloc(size));
  if (!o) {
    PaneRepaintRequest(kErrNoMemory);
    return nullptr;
  }
  o->recordSize = size;
  o->placement.mode = kPlacePending;
  std::memcpy(o->box, kBoxEmpty, sizeof kBoxEmpty);
  std::memcpy(o->attrs, kObjectDefaults, sizeof kObjectDefaults);
  static_assert(sizeof(DrawObjectTransform) == sizeof o->transform);
  AttrBlockInit(o->transform);
  // Journaled so that an undo frees what the command made.
  uint8_t entry[1 + 2 * sizeof(void*)];
  // The entry carries the current record and the new object as pointer bytes from offset 1 on.
  // They are copied because they are not aligned there.
  std::memcpy(entry + 1, &g_current, sizeof(void*));
  std::memcpy(entry + 1 + sizeof(void*), &o, sizeof(void*));
  FormatJournalRecord(entry, kFjDrawObjectAllocated, sizeof entry);
  return o;
}

// Without a current record only the flags are set: the object joins no chain and remains the
// caller's to keep track of.
void DrawObjectLink(DrawObject* object, uint8_t flags, int bounds) {
  if (!object) return;
  object->flags |= flags;
  if (!g_current) return;
  if (bounds) DrawObjectBoundsUpdate(g_current, object);
  // Range frames lie first, then map objects, then the rest in the order
  // they were linked: a new object of the rest lies on top.
  DrawObject** at = DrawObjectInsertPoint(g_current, object);
  DrawObject* next;
  // The link is read and written by copying because its holder may be unaligned. The object gets
  // its successor first, then the holder is turned to the object.
  std::memcpy(&next, at, sizeof next);
  object->next = next;
  std::memcpy(at, &object, sizeof object);
}

// Does not link the object. Returns 1 when it went on to the repaint step and 0 for a null object
// or the sub-kind that wants no repaint.
int DrawObjectAdd(DrawObject* object, uint8_t subKind, int flags) {
  if (!object) return 0;
  if (g_current) object->placement.sheet = g_current->sheet;
  int chartKind = object->kind == kDrawChart ? DrawChartKindOf(object) : 0;
  // Charts of kinds 5 to 7 and embedded objects hang from their place; the rest stretch with the
  // cells. Placement bits outside the mode mask are kept.
  bool large = (object->kind == kDrawChart && chartKind >= 5 && chartKind <= 7) || object->kind == kDrawEmbedded;
  object->placement.mode = uint8_t((object->placement.mode & ~kPlaceModeMask) | (large ? kPlaceHang : kPlaceStretch));
  if (flags & 1) {
    DrawObjectAnchorsFromBox(object);
    DrawObjectUndoNote(object);
  }
  // Must be set before the number is assigned, since the search for a free number compares
  // sub-kinds.
  object->subKind = subKind;
  DrawObjectNumberAssign(object);
  if (flags & 2) DrawSelectionEvaluate(1);
  if (subKind == kSubKindNoRepaint) return 0;
  if (g_current) DisplayRecordInvalidate(g_current, 3);
  return 1;
}

// Charts take the next value of the shared counter without a search. Other objects get the lowest
// number free among objects of their sub-kind in the file: with 1, 2 and 4 taken, the result is 3.
// After a clash the search starts again at the first sheet.
int DrawObjectNumberAssign(DrawObject* object) {
  if (!object) return 0;
  if (object->kind == kDrawChart) {
    object->number = ObjectSerialCounter++;
    return object->number;
  }
  int first, last;
  fileSheets(&first, &last);
  uint16_t n = 1;
  for (bool clash = true; clash;) {
    clash = false;
    for (int s = first; s <= last && !clash; ++s)
      clash = walkObjects(
          SheetDisplayRecord(s),
          [&](DrawObject* o) {
            // The object itself is left out because it may already be linked, and its old number
            // must not block it.
            return o != object && o->subKind == object->subKind && o->kind != kDrawChart && o->number == n;
          },
          true);
    if (clash) ++n;
  }
  object->number = n;
  return n;
}


// Only map objects and frames carry an id; 0 is returned for other kinds.
uint16_t DrawObjectIdOf(const DrawObject* object) {
  if (!object) return 0;
  auto* o = const_cast<DrawObject*>(object);
  if (object->kind == kDrawMap) return wordAt(idWord(o, kIdWordMap));
  if (object->kind == kDrawFrame) return wordAt(idWord(o, kIdWordFrame));
  return 0;
}

void DrawObjectIdSet(DrawObject* object, uint16_t id) {
  if (!object) return;
  if (object->kind == kDrawMap) std::memcpy(idWord(object, kIdWordMap), &id, sizeof id);
  if (object->kind == kDrawFrame) std::memcpy(idWord(object, kIdWordFrame), &id, sizeof id);
}

// Looks at the sheets' own chains only, not at members of groups, and finds nothing for kinds
// without an id.
DrawObject* DrawObjectFindInFile(uint8_t kind, uint16_t id) {
  int first, last;
  fileSheets(&first, &last);
  for (int s = first; s <= last; ++s)
    for (DrawObject* o = SheetDisplayRecord(s) ? SheetDisplayRecord(s)->objects : nullptr; o; o = o->next)
      if (o->kind == kind && (kind == kDrawMap || kind == kDrawFrame) && DrawObjectIdOf(o) == id) return o;
  return nullptr;
}

// ---------------------------------------------------------------- frames

int RangeFrameCreate(const RangeFrameRequest* request) {
  if (!request) return 0;
  RangeBounds b{};
  b.startColumn = uint8_t(CellAddrColumn(request->range.start));
  b.startSheet = uint8_t(CellAddrSheet(request->range.start));
  b.startRow = uint16_t(CellAddrRow(request->range.start));
  b.endColumn = uint8_t(CellAddrColumn(request->range.end));
  b.endSheet = uint8_t(CellAddrSheet(request->range.end));
  b.endRow = uint16_t(CellAddrRow(request->range.end));
  // The frame belongs to the sheet where the range starts, even if the range ends on another one.
  SheetDisplayRec* r = SheetDisplayRecord(b.startSheet);
  if (!r) return 0;
  SheetDisplayRec* saved = g_current;
  // Allocating, linking and adding all work on the current record, so it is switched for the time
  // being and put back below, also when the allocation fails.
  g_current = r;
  int journal = FormatJournalActive();
  // Journaling is off while the frame is made, so its allocation leaves no undo entry. The earlier
  // state is restored at the end.
  FormatJournalSwitch(0);
  if (request->clearSelection)
    for (DrawObject* o = r->objects; o; o = o->next) o->flags &= uint8_t(~kDrawSelected);
  DrawObject* frame = DrawObjectAlloc(kRangeFrameSize);
  int number = 0;
  if (frame) {
    frame->kind = kDrawFrame;
    RangeFramePlace(frame, &b);
    DrawObjectIdSet(frame, request->tag);
    DrawObjectLink(frame, request->selected ? kDrawSelected : 0, 0);
    DrawObjectAdd(frame, kSubKindNoRepaint, 0);
    // Replaces the number that DrawObjectAdd just assigned with one from the counter shared with
    // charts. Callers get this value and RangeFrameRemove searches for it.
    frame->number = ObjectSerialCounter++;
    number = frame->number;
    RangeMarkChanged(&request->range);
    g_lastFrame = frame;
  }
  g_current = saved;
  FormatJournalSwitch(journal);
  if (number && request->redisplay) ViewRedisplayHooks();
  return number;
}

// Searches only the working sheet's file. Returns 0 once the frame is unlinked and freed, or -1
// when no frame has the number.
int RangeFrameRemove(int number) {
  int first, last;
  fileSheets(&first, &last);
  for (int s = first; s <= last; ++s) {
    SheetDisplayRec* r = SheetDisplayRecord(s);
    // Links live in packed records: walked through the holder, not by address.
    DrawObject* prev = nullptr;
    for (DrawObject* o = r ? r->objects : nullptr; o; prev = o, o = o->next) {
      if (o->kind != kDrawFrame || o->number != number) continue;
      if (prev) prev->next = o->next;
      else r->objects = o->next;
      if (o == g_lastFrame) g_lastFrame = nullptr;
      DispBlockFree(o);
      return 0;
    }
  }
  return -1;
}

DrawObject* RangeFrameLast() { return g_lastFrame; }

// ---------------------------------------------------------------- picking

PickState& Pick() { return g_pick; }

// Only the left edges are reset, as they alone mark a rectangle as empty; the other edges keep old
// values that mean nothing.
int PickStateReset() {
  g_pick.mode = kPickNothing;
  g_pick.picked = -1;
  g_pick.rects[0].left = g_pick.rects[1].left = -1;
  g_pick.bounds.left = g_pick.clipped.left = -1;
  return -1;
}

// Works only while the joined rectangle is empty, so a change to the two parts has no effect until
// the bounds are reset. A lone part is taken as it stands.
void PickRectUnion() {
  if (g_pick.bounds.left != -1) return;
  const RECT& a = g_pick.rects[0];
  const RECT& b = g_pick.rects[1];
  if (a.left == -1 && b.left == -1) return;
  if (a.left == -1) g_pick.bounds = b;
  else if (b.left == -1) g_pick.bounds = a;
  else
    g_pick.bounds = RECT{std::min<int16_t>(+a.left, +b.left), std::min<int16_t>(+a.top, +b.top),
                         std::max<int16_t>(+a.right, +b.right), std::max<int16_t>(+a.bottom, +b.bottom)};
  // New bounds make the earlier clipped rectangle stale, so PickRectClip has to work it out again.
  g_pick.clipped.left = -1;
}

// Clips first and widens afterwards, so the result may pass the window's edge by the margin. In a
// client area 400 wide, a span of 380 to 450 with margin 3 becomes 377 to 403. An existing result
// is kept.
void PickRectClip(int margin) {
  if (g_pick.bounds.left == -1 || g_pick.clipped.left != -1) return;
  RECT area{};
  WindowRec* w = CurrentWorksheetWindow();
  if (w && w->window) GetClientRect(w->window, &area);
  // The upper limit is never let fall below the lower one, since std::clamp is undefined for such
  // a pair.
  auto clamp = [](int v, int lo, int hi) { return int16_t(std::clamp(v, lo, std::max(lo, hi))); };
  RECT c = g_pick.bounds;
  c.left = clamp(c.left, area.left, area.right);
  c.right = clamp(c.right, area.left, area.right);
  c.top = clamp(c.top, area.top, area.bottom);
  c.bottom = clamp(c.bottom, area.top, area.bottom);
  c.left = int16_t(c.left - margin);
  c.top = int16_t(c.top - margin);
  c.right = int16_t(c.right + margin);
  c.bottom = int16_t(c.bottom + margin);
  g_pick.clipped = c;
}

// ---------------------------------------------------------------- ranges

void ObjectExtentToBounds(const DrawObjectPlacement* e, RangeBounds* out) {
  if (!e || !out) return;
  out->startColumn = e->startColumn;
  out->startSheet = e->sheet;
  out->startRow = e->startRow;
  out->endColumn = e->endColumn;
  out->endSheet = e->sheet;
  out->endRow = e->endRow;
  // An end offset of 0 or less means the object stops at the cell's edge.
  if (e->endX <= 0 && out->endColumn > out->startColumn) --out->endColumn;
  // An object always keeps one row: rows 3 to 7 with an end offset of 0 become 3 to 6, while rows
  // 3 to 3 stay.
  if (e->endY <= 0 && out->endRow > out->startRow) --out->endRow;
}

// Mode 0 looks at the sheets from the start address to the range's end, mode 10 at the whole file.
// Another mode leaves the range alone and returns the mode less 10, so 3 gives -7. The end only
// grows: column 5, row 60 with an object ending at column 8, row 40 becomes column 8, row 60.
int RangeExtendByObjects(CellAddr start, RangeDesc* range, int mode) {
  if (!range) return 0;
  int first, last;
  if (mode == 0) {
    first = int(CellAddrSheet(start));
    last = int(CellAddrSheet(range->end));
  } else if (mode == 10) {
    fileSheets(&first, &last);
  } else {
    return mode - 10;
  }
  unsigned col = CellAddrColumn(range->end), row = CellAddrRow(range->end), sheet = CellAddrSheet(range->end);
  for (int s = first; s <= last; ++s) {
    SheetDisplayRec* r = SheetDisplayRecord(s);
    if (!r || (r->flags & kDisplayObjectsHidden)) continue;
    for (DrawObject* o = r->objects; o; o = o->next) {
      // Range frames carry this sub-kind, so they do not widen the range.
      if (o->subKind == kSubKindNoRepaint) continue;
      RangeBounds b{};
      ObjectExtentToBounds(&o->placement, &b);
      col = std::max<unsigned>(col, b.endColumn);
      row = std::max<unsigned>(row, b.endRow);
      sheet = std::max<unsigned>(sheet, unsigned(s));
    }
  }
  range->end = MakeCellAddr(col, sheet, row);
  return last;
}

// Besides the drawing layer's current object, only the most recently made range frame can be
// active, and only while it is selected.
int ObjectIsActive(const DrawObject* object) {
  if (!object) return 0;
  if (object == DrawLayerCurrentObject()) return 1;
  return object == g_lastFrame && object->kind == kDrawFrame && (object->flags & kDrawSelected) ? 1 : 0;
}

// The child's rectangle comes in screen coordinates and is converted to the worksheet window's own
// before validation, which takes that area out of the parent's pending repaint.
void ChildRectValidate(HWND child) {
  WindowRec* w = CurrentWorksheetWindow();
  if (!child || !w || !w->window) return;
  RECT r;
  GetWindowRect(child, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(w->window, &a);
  ScreenToClient(w->window, &b);
  RECT c{a.x, a.y, b.x, b.y};
  ValidateRect(w->window, &c);
}

void RangeMarkChanged(const RangeDesc* range) {
  if (range) CellsMarkChanged(range);
}
