// The graph commands of the formatting menus: graphs placed into sheet
// ranges, found from a range or a cell, moved, re-ranged, removed, shown or
// hidden, synchronised with their sources, made opaque, zoomed to the whole
// window, and picture files viewed there.
#include "graphcmds.h"

#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "chartframe.h"
#include "chartplay.h"
#include "classicpanel.h"
#include "chartnamed.h"
#include "displayer.h"
#include "dispsvc.h"
#include "drawobj.h"
#include "error.h"
#include "fmtsample.h"
#include "fmtmenu.h"
#include "fmtstate.h"
#include "objlist.h"
#include "objplace.h"
#include "panelprint.h"
#include "pointermove.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

// NameAvailable tries the bare name and then the suffixes .1 to .1023, so 1024 candidates in all.
// The suffix has at most four digits, and the cut made to the base there depends on that.
constexpr int kNameSuffixMax = 1023;
// Upper bound on the graphs ChooseAll gathers, which also bounds its loop.
constexpr int kGraphsMax = 4096;
constexpr int kFileAnswerRoom = 260;
// The picture space a viewed picture file is drawn in.
constexpr int16_t kViewUnitsX = 865, kViewUnitsY = 625;

// The search of GraphFindByRange: the range searched and the last graph
// found, so that a search without a range goes on from there.
struct Search {
  RangeBounds range;
  bool set;
  // Compared by address alone in FirstPlacedAfter. Null makes the next search start at the first
  // graph.
  const NamedDisplayObject* last;
};
Search g_search{};

// The graph whose source is being replaced. GraphEditMenu sets it around EditMenu; while it is
// non-null, GraphAdd changes this graph instead of placing a new one.
NamedDisplayObject* g_replace = nullptr;

// Gives an empty string for a text that cannot be found, so the result can go straight to a %s
// format or a menu item.
const char* Text(uint16_t n) {
  const char* t = FormatTextById(n);
  return t != nullptr ? t : "";
}

void Show(uint16_t message) {
  SetError(int16_t(message));
  ReportError();
}

// The cancel answer is a reserved address and not an object, so it has to be tested before the
// pointer is dereferenced.
bool Cancelled(const NamedDisplayObject* o) { return reinterpret_cast<uintptr_t>(o) == kNamedChooseCancelled; }

// The object of the sheet's list that holds the graph's chart object: the
// chart object itself, or the group it was gathered into.
DrawObject* TopLevelOf(const NamedDisplayObject* graph, SheetDisplayRec** record) {
  // A null graph is passed on as a null object. The record is written only when a top-level object
  // is found; otherwise the caller's variable keeps its value.
  DrawObject* top = DrawObjectFindTop(graph != nullptr ? graph->shownBy : nullptr);
  if (top != nullptr && record != nullptr) *record = SheetDisplayRecord(top->placement.sheet);
  return top;
}

// Compares every byte, so two ranges match only when their corners are stored in the same order.
// Ranges from a prompt lookup are put in order first, in NamedObjectAtRange.
bool Same(const RangeBounds& a, const RangeBounds& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Both ends count as inside. A range whose start lies past its end holds nothing, so callers must
// pass ordered bounds.
bool Holds(const RangeBounds& b, unsigned sheet, unsigned column, unsigned row) {
  return sheet >= b.startSheet && sheet <= b.endSheet && column >= b.startColumn && column <= b.endColumn &&
         row >= b.startRow && row <= b.endRow;
}
// Testing two opposite corners is enough, because both ranges are ordered boxes over sheets,
// columns and rows.
bool Inside(const RangeBounds& inner, const RangeBounds& outer) {
  return Holds(outer, inner.startSheet, inner.startColumn, inner.startRow) &&
         Holds(outer, inner.endSheet, inner.endColumn, inner.endRow);
}

// One placed graph chosen with the prompt; cancelled tells a cancel apart
// from a prompt that did not run.
NamedDisplayObject* ChooseOne(uint16_t text, bool* cancelled) {
  // The prompt can fill g_search through NamedObjectAtRange. Clearing it first means that a graph
  // chosen without pointing leaves no range from an earlier command for ChooseAll to continue.
  g_search = Search{};
  NamedDisplayObject* o = NamedObjectChoose(nullptr, text, kChoosePlaced);
  *cancelled = Cancelled(o);
  // The reserved cancel address never leaves this function: callers get null and read the reason
  // from the flag.
  return *cancelled ? nullptr : o;
}

// The graphs of the prompt's answer: the one chosen, then, for a pointed
// range, the graphs that lie wholly inside it after that one.
std::vector<NamedDisplayObject*> ChooseAll(uint16_t text, bool* cancelled) {
  std::vector<NamedDisplayObject*> list;
  NamedDisplayObject* first = ChooseOne(text, cancelled);
  if (first == nullptr) return list;
  list.push_back(first);
  while (int(list.size()) < kGraphsMax) {
    // Continues after the graph found last, within the range that the prompt left in g_search. If
    // no range was pointed, g_search.set is false, the answer is null at once and the list holds
    // just the chosen graph.
    NamedDisplayObject* o = GraphFindByRange(nullptr, 1);
    // The loop must stop here: a null result also resets g_search.last, so one more call would
    // start again from the first graph.
    if (o == nullptr) break;
    if (std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
  }
  // Drops the range and the graph pointer, so that a later search cannot go on from a graph the
  // caller may now delete.
  g_search = Search{};
  return list;
}

// The name a source gives a graph: a named chart without its file part, a
// picture file without its directory.
void DisplayNameOf(const char* source, uint16_t type, char* name, int size) {
  // Examples: the picture file "C:\ART\LOGO.PIC" gives "LOGO.PIC", and the named chart
  // "<<BOOK>>SALES" gives "SALES". A "<<" with no closing ">>" leaves the source whole.
  const char* at = source;
  if (type == kGraphPictureFile || type == kGraphMetafile) {
    for (const char* p = source; *p; ++p)
      if (*p == '\\' || *p == ':') at = p + 1;
  } else if (std::strncmp(at, "<<", 2) == 0) {
    if (const char* end = std::strstr(at, ">>")) at = end + 2;
  }
  // The name is cut to the smaller of the buffer and the name limit, less the terminator. The size
  // must be at least 1, or the length would turn negative before it is converted for memcpy.
  const int n = std::min<int>(int(std::strlen(at)), std::min(size - 1, kNamedObjectNameMax));
  std::memcpy(name, at, size_t(n));
  name[n] = 0;
}

// Whether some candidate name for the base is free or names a graph of the
// type that is not placed (which is used again).
bool NameAvailable(const char* base, uint16_t type) {
  char candidate[kNamedObjectNameMax + 8];
  for (int k = 0; k <= kNameSuffixMax; ++k) {
    // Try 0 is the name itself. Later tries cut the base to five characters below the limit, which
    // leaves exactly enough for the longest suffix, ".1023".
    if (k == 0) std::snprintf(candidate, sizeof candidate, "%s", base);
    else std::snprintf(candidate, sizeof candidate, "%.*s.%d", kNamedObjectNameMax - 5, base, k);
    const NamedDisplayObject* found = NamedObjectFind(candidate);
    if (found == nullptr || (found->graphType == type && found->shownBy == nullptr)) return true;
  }
  return false;
}

// A graph's flag byte changed (journaled) and the graph redrawn.
void FlagsChange(NamedDisplayObject* o, uint8_t flags) {
  // An unchanged byte ends here, so a command that alters nothing adds no journal entry and causes
  // no redraw.
  if (o->flags == flags) return;
  FmtSetBytesJournaled(&o->flags, &flags, 1);
  ChartObjectRefresh(o, kRefreshRedraw);
}

// The window taken over: its own paint and size routines kept while the
// graph or the picture file is drawn over the whole window.
struct Takeover {
  // Non-null means that a takeover is running. TakeOverUntilKey refuses a second one on this test,
  // and GraphWindowTaken reports it.
  WindowRec* window;
  WindowRecRoutine paint, size;
  // Selects what TakenPaint draws: this graph, or the picture file below when it is null.
  NamedDisplayObject* graph;
  char file[kFileAnswerRoom];
  uint16_t fileType;
};
Takeover g_takeover{};

// The drawing goes to the area of the first child if there is one, and to the window itself
// otherwise. Painting and invalidating both come through here, so they address the same window.
HWND PaintedWindow(WindowRec* r) { return r->children != nullptr && r->children->area ? r->children->area : r->window; }

int TakenPaint(WindowRec* r) {
  const HWND w = PaintedWindow(r);
  RECT rc{};
  GetClientRect(w, &rc);
  HDC dc = GetDC(w);
  if (dc == 0) return 0;
  // The whole client area is whitened first, so nothing of the worksheet shows around or behind
  // the picture.
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // An empty client area is skipped before SampleDrawBegin is called. SampleDrawEnd belongs to a
  // begin that returned 0 and so stays inside this block, while ReleaseDC must run either way.
  if (rc.right > 0 && rc.bottom > 0 && SampleDrawBegin(dc, &rc) == 0) {
    const int16_t box[4] = {0, 0, int16_t(rc.right), int16_t(rc.bottom)};
    if (g_takeover.graph != nullptr) NamedObjectFramePaint(g_takeover.graph, box, rc.right, rc.bottom, 0);
    else PictureFilePlayInto(g_takeover.file, g_takeover.fileType, box, kViewUnitsX, kViewUnitsY);
    SampleDrawEnd();
  }
  ReleaseDC(w, dc);
  return 0;
}

// A new window size lays the graph's pictures out again.
int TakenSize(WindowRec*) {
  // Only a graph has elements with cached pictures; for a viewed file there is nothing to free.
  // The window argument is not used, which lets TakeOverUntilKey call this directly as well.
  if (g_takeover.graph != nullptr)
    for (GraphElement* e = g_takeover.graph->elements; e != nullptr; e = e->next) ChartElementCacheFree(e);
  return 0;
}

// Takes the current worksheet window over (the window layer's service 5),
// waits for a key and gives it back (service 6).
int TakeOverUntilKey() {
  WindowRec* r = CurrentWorksheetWindow();
  // A nested takeover must be refused: it would save TakenPaint and TakenSize as the window's own
  // routines, and the real ones would be lost.
  if (r == nullptr || g_takeover.window != nullptr) return 0;
  g_takeover.window = r;
  g_takeover.paint = r->paint;
  g_takeover.size = r->size;
  r->paint = TakenPaint;
  r->size = TakenSize;
  // Invalidating and then updating paints through the new routine at once, so the picture is on
  // screen before the wait for a key begins.
  InvalidateRect(PaintedWindow(r), nullptr, TRUE);
  UpdateWindow(PaintedWindow(r));
  PanelKeyWait();
  r->paint = g_takeover.paint;
  r->size = g_takeover.size;
  // The cached pictures were laid out for the full window and are dropped so that the sheet lays
  // them out anew. This must come before g_takeover is cleared, since TakenSize finds the graph
  // there.
  TakenSize(r);
  g_takeover = Takeover{};
  InvalidateRect(PaintedWindow(r), nullptr, TRUE);
  DisplayRefreshRequest();
  return 0;
}

// Moves the graph's top-level object to a range of the same size, on
// another sheet's list when the range lies there.
int MoveTo(NamedDisplayObject* graph, const RangeBounds& to) {
  // A graph gathered into a group moves its whole group, because the top-level object is what
  // carries the placement. A graph that is not placed has none and is left alone without a
  // message.
  SheetDisplayRec* from = nullptr;
  DrawObject* top = TopLevelOf(graph, &from);
  if (top == nullptr) return 0;
  if (to.startSheet != top->placement.sheet) {
    SheetDisplayRec* target = SheetDisplayRecord(to.startSheet);
    if (target == nullptr) {
      Show(kMsgNoDisplayRecord);
      return 0;
    }
    // The address of the link that points to the object in the old sheet's list, which the move to
    // the other list needs.
    DrawObject** link = DrawObjectLinkFind(from, top);
    if (link == nullptr) return 0;
    // The old sheet loses the object and is marked for redrawing here; the refresh at the end is
    // for the graph in its new place.
    from->flags |= kSheetRedraw;
    DrawObjectMoveToSheet(target, link, to.startSheet, from);
  }
  DrawObjectUndoNote(top);
  DrawObjectMoveToRange(top, &to);
  ChartObjectRefresh(graph, kRefreshRedraw);
  return 0;
}

// The first placed graph after `start` (null: from the first) whose range
// the test accepts.
template <typename F>
NamedDisplayObject* FirstPlacedAfter(const NamedDisplayObject* start, F&& accepts) {
  // The callback returns nothing and so cannot end the walk. Once a graph is found, the remaining
  // calls simply return.
  NamedDisplayObject* found = nullptr;
  bool after = start == nullptr;
  NamedObjectsEach(CurrentFormatSet, [&](NamedDisplayObject* o) {
    if (found != nullptr) return;
    if (!after) {
      // The start graph itself is skipped, and the test begins with the one after it. If the start
      // is no longer in the set, nothing is found.
      after = o == start;
      return;
    }
    RangeBounds b;
    if (GraphRangeOf(o, &b) && accepts(b)) found = o;
  });
  return found;
}

}  // namespace

// ------------------------------------------------------------ finding

bool GraphRangeOf(const NamedDisplayObject* graph, RangeBounds* out) {
  // For a grouped graph this is the range of the whole group. When the graph is not placed the
  // result is false and the output is left untouched.
  DrawObject* top = TopLevelOf(graph, nullptr);
  if (top == nullptr) return false;
  ObjectCellRange(out, top);
  return true;
}

// With a range, starts a new search; without one, goes on inside the range kept from before. A new
// search prefers an exact match. Only for a single cell does it fall back to a graph that covers
// the cell, and if several do, the last one met in the walk is taken. Thus pointing at one cell in
// the middle of a graph finds it, while pointing at two cells there does not.
NamedDisplayObject* GraphFindByRange(const RangeBounds* range, int keep) {
  NamedDisplayObject* found = nullptr;
  if (range != nullptr) {
    g_search.range = *range;
    g_search.set = true;
    const bool oneCell = range->startColumn == range->endColumn && range->startRow == range->endRow &&
                         range->startSheet == range->endSheet;
    NamedDisplayObject* holding = nullptr;
    NamedObjectsEach(CurrentFormatSet, [&](NamedDisplayObject* o) {
      RangeBounds b;
      if (found != nullptr || !GraphRangeOf(o, &b)) return;
      if (Same(b, *range)) found = o;
      else if (oneCell && Holds(b, range->startSheet, range->startColumn, range->startRow)) holding = o;
    });
    if (found == nullptr) found = holding;
  } else if (g_search.set) {
    found = FirstPlacedAfter(g_search.last, [](const RangeBounds& b) { return Inside(b, g_search.range); });
  }
  // Stored even when null, and before the optional reset, so that a search that is kept continues
  // from this graph.
  g_search.last = found;
  if (!keep) g_search = Search{};
  return found;
}

// Looks on the current sheet only and leaves g_search alone. Passing each result back as the start
// steps through graphs that overlap at the cell, until null.
NamedDisplayObject* GraphFindAtCell(int column, int row, NamedDisplayObject* start) {
  const unsigned sheet = unsigned(WorkSheetNumber());
  return FirstPlacedAfter(start,
                          [&](const RangeBounds& b) { return Holds(b, sheet, unsigned(column), unsigned(row)); });
}

// The prompt's lookup of a pointed range: the graph placed over it, and the
// range kept for the graphs inside it.
NamedDisplayObject* NamedObjectAtRange(const RangeDesc* range) {
  if (range == nullptr) return nullptr;
  // The corners are put in order because Same, Holds and Inside rely on start not lying past end.
  const RangeBounds b = RangeBoundsOrdered(*range);
  return GraphFindByRange(&b, 1);
}

// ------------------------------------------------------------ adding

int GraphSourceAsk(uint16_t type, char* name, int nameSize, char* source, int sourceSize) {
  // Checked before the next line writes a terminator into both buffers, which also gives
  // DisplayNameOf the positive size it needs.
  if (nameSize <= 0 || sourceSize <= 0) return kMenuAgain;
  name[0] = source[0] = 0;
  switch (type) {
    case kGraphCurrentChart:
    case kGraphBlank:
    case kGraphPastedMetafile:
    case kGraphPastedBitmap:
    case kGraphPastedDib: {
      // The pasted kinds take their text by offset from kGraphPastedMetafile: that type uses the
      // base text itself, and a type numbered two higher uses base + 2. Types and texts must
      // therefore keep the same order.
      const uint16_t text = type == kGraphCurrentChart ? kTextGraphCurrentName
                            : type == kGraphBlank      ? kTextGraphBlankName
                                                       : uint16_t(kTextGraphPictureBase + type - kGraphPastedMetafile);
      std::snprintf(source, size_t(sourceSize), "%s", Text(text));
      DisplayNameOf(source, type, name, nameSize);
      return 0;
    }
    case kGraphNamedChart:
      for (;;) {
        char answer[kGraphSourceBytes] = {};
        if (PromptChoice(0, kGraphSourceBytes - 1, Text(kTextGraphNamedChart), answer, int(sizeof answer)) == nullptr)
          return kMenuAgain;
        ChartSettings* chart = nullptr;
        // The lookup serves only to check that the chart exists. A non-zero result is itself the
        // message number to show, and the question is then asked again.
        if (int r = NamedChartFind(answer, &chart)) {
          Show(uint16_t(r));
          continue;
        }
        std::snprintf(source, size_t(sourceSize), "%s", answer);
        DisplayNameOf(source, type, name, nameSize);
        return 0;
      }
    case kGraphPictureFile:
    case kGraphMetafile:
      for (;;) {
        char answer[kFileAnswerRoom] = {};
        if (PromptText(Text(kTextGraphFile), answer, int(sizeof answer), type == kGraphPictureFile ? "PIC" : "CGM") ==
            nullptr)
          return kMenuAgain;
        if (std::strlen(answer) > size_t(kGraphFileNameMax)) {
          Show(kMsgGraphFileNameLong);
          continue;
        }
        // Must come before DisplayNameOf, which splits at backslashes and colons only.
        // "art/logo.cgm" becomes "art\logo.cgm" and gives the name "logo.cgm".
        std::replace(answer, answer + std::strlen(answer), '/', '\\');
        std::snprintf(source, size_t(sourceSize), "%s", answer);
        DisplayNameOf(source, type, name, nameSize);
        return 0;
      }
    default:
      return kMenuAgain;
  }
}

int GraphAddOnRange(uint16_t type, const char* source, const RangeBounds* range, NamedDisplayObject** made) {
  // Cleared first, so a caller sees null on every failure path.
  if (made != nullptr) *made = nullptr;
  char name[kNamedObjectNameMax + 1];
  DisplayNameOf(source, type, name, int(sizeof name));
  if (name[0] == 0 || !NameAvailable(name, type)) {
    Show(kMsgGraphNoFreeName);
    return kMsgGraphNoFreeName;
  }
  char text[kGraphSourceBytes];
  std::snprintf(text, sizeof text, "%s", source);
  ChartObjectRequest request{};
  MakeRangeDesc(&request.range, MakeCellAddr(range->startColumn, range->startSheet, range->startRow),
                MakeCellAddr(range->endColumn, range->endSheet, range->endRow));
  request.hasRange = true;
  request.kind = type;
  request.source = text;
  // Success needs both a zero return and a result object, since the lines below read the new graph
  // from that object.
  if (ChartObjectCreateNamed(&request) != 0 || request.result == nullptr) {
    // A record made for a graph that could not be placed goes again.
    if (NamedDisplayObject* left = NamedObjectFind(name))
      if (left->shownBy == nullptr && left->graphType == type) NamedObjectDelete(left, kNamedObjectRing);
    Show(kMsgGraphNotMade);
    return kMsgGraphNotMade;
  }
  NamedDisplayObject* shown;
  // Copied out byte by byte, which makes no demand on the alignment of the field.
  std::memcpy(&shown, &DrawChartTailOf(request.result)->shows, sizeof shown);
  if (made != nullptr) *made = shown;
  DrawSelectionEvaluate(1);
  return 0;
}

int GraphAdd(uint32_t type) {
  char name[kNamedObjectNameMax + 1], source[kGraphSourceBytes];
  if (GraphSourceAsk(uint16_t(type), name, int(sizeof name), source, int(sizeof source)) != 0) return kMenuAgain;
  // In the edit case no range is asked for and the derived name is ignored. Both fields are
  // written through the journal.
  if (NamedDisplayObject* g = g_replace) {
    // The graph being edited takes the new source; it keeps its name and
    // its place.
    const uint16_t t = uint16_t(type);
    FmtSetBytesJournaled(&g->graphType, &t, sizeof t);
    // The field starts zeroed and is written at its full width, so no tail of a longer old source
    // remains. At most one byte less than its size is copied, which keeps it terminated.
    char field[kNamedObjectSourceMax] = {};
    std::memcpy(field, source, std::min(sizeof field - 1, std::strlen(source)));
    FmtSetBytesJournaled(g->source, field, sizeof field);
    ChartObjectRefresh(g, kRefreshRedraw | kRefreshElements);
    return 0;
  }
  const CellAddr p = CellPointerAddress();
  // The range prompt starts with the single cell under the cell pointer.
  RangeBounds range = RangeBounds{uint8_t(CellAddrColumn(p)), uint8_t(CellAddrSheet(p)), uint16_t(CellAddrRow(p)),
                      uint8_t(CellAddrColumn(p)), uint8_t(CellAddrSheet(p)), uint16_t(CellAddrRow(p))};
  if (PromptRange(0, kRangeUnprotected, Text(kTextGraphRangeAsk), &range) != 0) return kMenuAgain;
  // The result can be dropped because a failure has already been shown to the user there.
  GraphAddOnRange(uint16_t(type), source, &range, nullptr);
  return 0;
}

// ------------------------------------------------------------ moving and ranges

int GraphMove(uint32_t) {
  bool cancelled = false;
  NamedDisplayObject* g = ChooseOne(kTextGraphMove, &cancelled);
  if (g == nullptr) return cancelled ? kMenuAgain : 0;
  RangeBounds now;
  if (!GraphRangeOf(g, &now)) return 0;
  // Only the new top left cell is asked for, so the prompt starts with a single cell. The size
  // comes from the present range.
  RangeBounds at{now.startColumn, now.startSheet, now.startRow, now.startColumn, now.startSheet, now.startRow};
  if (PromptRange(0x100, kRangeUnprotected, Text(kTextGraphMoveTo), &at) != 0) return kMenuAgain;
  // Computed as int because a column is stored in one byte. A graph over columns 1 to 3 moved to
  // column 5 ends at 5 + 2 = 7; one that is 11 columns wide moved to column 250 would end at 260,
  // which a byte would wrap to 4 and so slip past the check below.
  const int endColumn = at.startColumn + (now.endColumn - now.startColumn);
  const int endRow = at.startRow + (now.endRow - now.startRow);
  if (endColumn > kAnchorLastColumn || endRow > kAnchorLastRow) {
    Show(kMsgGraphPastSheet);
    return 0;
  }
  const RangeBounds to{at.startColumn, at.startSheet, at.startRow, uint8_t(endColumn), at.startSheet, uint16_t(endRow)};
  return MoveTo(g, to);
}

int GraphRangeSet(uint32_t) {
  bool cancelled = false;
  NamedDisplayObject* g = ChooseOne(kTextGraphRange, &cancelled);
  if (g == nullptr) return cancelled ? kMenuAgain : 0;
  RangeBounds range;
  if (!GraphRangeOf(g, &range)) return 0;
  if (PromptRange(0x100, kRangeUnprotected, Text(kTextGraphRangeAsk), &range) != 0) return kMenuAgain;
  // A placement lies on one sheet, so a range pointed across several is reduced to its first.
  // Unlike GraphMove, this command may change the graph's size.
  range.endSheet = range.startSheet;
  return MoveTo(g, range);
}

int GraphRemove(uint32_t) {
  bool cancelled = false;
  const std::vector<NamedDisplayObject*> graphs = ChooseAll(kTextGraphsRemove, &cancelled);
  if (cancelled) return kMenuAgain;
  // The list was gathered in full beforehand, so deleting does not disturb a walk over the named
  // objects.
  for (NamedDisplayObject* g : graphs) {
    if (DrawObject* o = g->shownBy)
      if (SheetDisplayRec* d = SheetDisplayRecord(o->placement.sheet)) d->flags |= kSheetRedraw;
    // The redraw mark and this notice both need the graph and its placement, so they come before
    // the delete.
    ChartObjectRangeNotify(g);
    NamedObjectDelete(g, kNamedObjectRing | kNamedObjectReleaseLink);
  }
  if (!graphs.empty()) DisplayRefreshRequest();
  return 0;
}

// ------------------------------------------------------------ flags

int GraphDisplaySet(uint32_t value) {
  bool cancelled = false;
  const std::vector<NamedDisplayObject*> graphs = ChooseAll(kTextGraphsDisplay, &cancelled);
  if (cancelled) return kMenuAgain;
  // Any value other than kGraphDisplayHide shows the graphs again.
  const bool hide = value == kGraphDisplayHide;
  for (NamedDisplayObject* g : graphs) {
    FlagsChange(g, uint8_t(hide ? g->flags | kNamedFlagContentsHidden : g->flags & ~kNamedFlagContentsHidden));
  }
  return 0;
}

int GraphSyncSet(uint32_t bits) {
  bool cancelled = false;
  const std::vector<NamedDisplayObject*> graphs = ChooseAll(kTextGraphsSync, &cancelled);
  if (cancelled) return kMenuAgain;
  // The bit means that synchronising is off. It is cleared first and the argument put in, so 0
  // turns synchronising on and kGraphFlagSyncOff turns it off; the other flags stay.
  for (NamedDisplayObject* g : graphs) FlagsChange(g, uint8_t((g->flags & ~kGraphFlagSyncOff) | bits));
  return 0;
}

int GraphOpaqueSet(uint32_t value) {
  bool cancelled = false;
  const std::vector<NamedDisplayObject*> graphs = ChooseAll(kTextGraphsOpaque, &cancelled);
  if (cancelled) return kMenuAgain;
  // Turned into the bit itself or 0, to compare directly with the masked flag. The exclusive or
  // below then runs only where the two differ, and so sets or clears as asked.
  const uint8_t want = value != 0 ? kGraphFlagOpaque : 0;
  for (NamedDisplayObject* g : graphs)
    if ((g->flags & kGraphFlagOpaque) != want) FlagsChange(g, uint8_t(g->flags ^ kGraphFlagOpaque));
  return 0;
}

// ------------------------------------------------------------ going to, zoom, view

int GraphGoto(uint32_t) {
  bool cancelled = false;
  NamedDisplayObject* g = ChooseOne(kTextGraphGoto, &cancelled);
  if (g == nullptr) return cancelled ? kMenuAgain : 0;
  RangeBounds b;
  if (!GraphRangeOf(g, &b)) return 0;
  const CellAddr start = MakeCellAddr(b.startColumn, b.startSheet, b.startRow);
  // The cell pointer goes to the top left cell first, and then the graph's whole range is
  // selected.
  CellPointerGoTo(start);
  RangeDesc d;
  MakeRangeDesc(&d, start, MakeCellAddr(b.endColumn, b.endSheet, b.endRow));
  SelectionRangeAdd(&d);
  DisplayRefreshRequest();
  return 0;
}

int GraphZoom(uint32_t) {
  bool cancelled = false;
  NamedDisplayObject* g = ChooseOne(kTextGraphZoom, &cancelled);
  if (g == nullptr) return cancelled ? kMenuAgain : 0;
  // Set before the takeover starts, because the first paint happens inside TakeOverUntilKey.
  g_takeover.graph = g;
  return TakeOverUntilKey();
}

int GraphViewFile(uint32_t type) {
  // Any argument other than kGraphPictureFile is treated as a metafile.
  const uint16_t t = type == kGraphPictureFile ? kGraphPictureFile : kGraphMetafile;
  char name[kNamedObjectNameMax + 1], source[kGraphSourceBytes];
  if (GraphSourceAsk(t, name, int(sizeof name), source, int(sizeof source)) != 0) return kMenuAgain;
  // A null graph is what makes TakenPaint play the file instead.
  g_takeover.graph = nullptr;
  std::snprintf(g_takeover.file, sizeof g_takeover.file, "%s", source);
  g_takeover.fileType = t;
  return TakeOverUntilKey();
}

int GraphWindowTaken() { return g_takeover.window != nullptr ? 1 : 0; }

// ------------------------------------------------------------ the menus

NamedDisplayObject* GraphReplaceTarget() { return g_replace; }

namespace {

// A menu of formatting texts: each item's description is the text after its
// name. Escape goes back to the menu that opened it.
struct MenuDef {
  // The number of the name text; MenuOf takes the description from the number after it. Name
  // numbers must therefore be two apart, as with 4440 and 4442.
  uint16_t name;
  int (*routine)(uint32_t);
  uint32_t argument;
};
template <size_t N>
int MenuOf(const MenuDef (&def)[N]) {
  // One item more than the definitions, for the null item that ends the list.
  PanelMenuItem items[N + 1];
  for (size_t i = 0; i < N; ++i)
    items[i] = PanelMenuItem{Text(def[i].name), Text(uint16_t(def[i].name + 1)), def[i].routine, def[i].argument};
  items[N] = PanelMenuItem{nullptr, nullptr, nullptr, 0};
  const int r = PanelMenuRun(items);
  // Escape becomes kMenuAgain, which the commands also return when their prompt is cancelled;
  // other results pass through unchanged.
  return r == kMenuEscape ? kMenuAgain : r;
}

// Formatting texts of the menus: name, then description.
constexpr uint16_t kMenuAdd = 4440, kMenuRemove = 4442, kMenuGoto = 4444, kMenuSettings = 4446, kMenuMove = 4448,
                   kMenuZoom = 4450, kMenuSync = 4452, kMenuView = 4454, kMenuEdit = 4456, kMenuDisplay = 4458,
                   kMenuOpaque = 4460, kMenuQuit = 4462, kMenuCurrent = 4464, kMenuNamed = 4466, kMenuPic = 4468,
                   kMenuCgm = 4470, kMenuBlank = 4472, kMenuYes = 4474, kMenuNo = 4476, kMenuShow = 4478,
                   kMenuHide = 4480;

// The graph-edit menu: the graph's source replaced by one of the kinds of
// the add menu, then back.
int EditSource(uint32_t type) { return GraphAdd(type) == 0 ? kMenuClose : kMenuAgain; }
// Runs while g_replace is set, so the GraphAdd behind each item edits that graph. EditSource turns
// success into kMenuClose and anything else into kMenuAgain.
int EditMenu() {
  static const MenuDef kDef[] = {{kMenuCurrent, EditSource, kGraphCurrentChart}, {kMenuNamed, EditSource, kGraphNamedChart},
                                 {kMenuPic, EditSource, kGraphPictureFile},       {kMenuCgm, EditSource, kGraphMetafile},
                                 {kMenuBlank, EditSource, kGraphBlank},           {kMenuQuit, nullptr, 0}};
  return MenuOf(kDef);
}

// Offers the same source kinds as EditMenu but calls GraphAdd directly, so its result reaches the
// menu unchanged.
int AddMenu(uint32_t) {
  static const MenuDef kDef[] = {{kMenuCurrent, GraphAdd, kGraphCurrentChart}, {kMenuNamed, GraphAdd, kGraphNamedChart},
                                 {kMenuPic, GraphAdd, kGraphPictureFile},       {kMenuCgm, GraphAdd, kGraphMetafile},
                                 {kMenuBlank, GraphAdd, kGraphBlank}};
  return MenuOf(kDef);
}
int DisplayMenu(uint32_t) {
  static const MenuDef kDef[] = {{kMenuShow, GraphDisplaySet, 0}, {kMenuHide, GraphDisplaySet, kGraphDisplayHide}};
  return MenuOf(kDef);
}
int OpaqueMenu(uint32_t) {
  static const MenuDef kDef[] = {{kMenuYes, GraphOpaqueSet, 1}, {kMenuNo, GraphOpaqueSet, 0}};
  return MenuOf(kDef);
}
// Yes passes 0 and No passes the flag, because the stored bit records synchronising being off.
int SyncMenu(uint32_t) {
  static const MenuDef kDef[] = {{kMenuYes, GraphSyncSet, 0}, {kMenuNo, GraphSyncSet, kGraphFlagSyncOff}};
  return MenuOf(kDef);
}
int ViewMenu(uint32_t) {
  static const MenuDef kDef[] = {{kMenuPic, GraphViewFile, kGraphPictureFile}, {kMenuCgm, GraphViewFile, kGraphMetafile}};
  return MenuOf(kDef);
}

}  // namespace

int GraphEditMenu(uint32_t) {
  bool cancelled = false;
  NamedDisplayObject* g = ChooseOne(kTextGraphEdit, &cancelled);
  if (g == nullptr) return cancelled ? kMenuAgain : 0;
  // The previous target is put back after the menu, so GraphAdd places new graphs again once
  // editing has ended.
  NamedDisplayObject* const kept = g_replace;
  g_replace = g;
  PanelClear();
  const int r = EditMenu();
  g_replace = kept;
  // Any result but kMenuAgain, including the kMenuClose of a finished edit, is reported as 0.
  return r == kMenuAgain ? kMenuAgain : 0;
}

int GraphMenuRun() {
  // An item with a null routine, such as Quit, runs no command. The submenu routines take an
  // argument they ignore, so that they fit the same table as the commands.
  static const MenuDef kDef[] = {
      {kMenuAdd, AddMenu, 0},          {kMenuRemove, GraphRemove, 0},     {kMenuGoto, GraphGoto, 0},
      {kMenuSettings, GraphRangeSet, 0}, {kMenuMove, GraphMove, 0},       {kMenuZoom, GraphZoom, 0},
      {kMenuSync, SyncMenu, 0},        {kMenuView, ViewMenu, 0},          {kMenuEdit, GraphEditMenu, 0},
      {kMenuDisplay, DisplayMenu, 0},  {kMenuOpaque, OpaqueMenu, 0},      {kMenuQuit, nullptr, 0}};
  return MenuOf(kDef);
}
