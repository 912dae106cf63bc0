// POINT mode on the sheet: the snapshot of the view taken before a command
// points, so that the view can be put back; the anchor and the free corner
// that the pointing keys of the command engine change (the pointed range
// runs from the anchor to the cell pointer); the hidden columns and sheets
// shown while pointing, so that the pointer can reach them, and hidden again
// after; and the text of the pointed range. Outside POINT mode nothing is
// pointed, and the anchor operations refuse (the engine sounds the tone).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "celladdr.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "view.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

constexpr uint8_t kRangeBits = kView2PointAnchored | kView2PointFree;
constexpr uint8_t kCornerLow = 0x07, kCornerHigh = 0x38, kCornerStep = 0x08;
// Third flag byte: which coordinate the corner key flips next (set: rows).
constexpr uint8_t kView3CornerRows = 0x01;
// A hidden column shown for the time being keeps 255 as its saved width.
constexpr uint8_t kShownForNow = 255;
// The columns beyond the cell area that showing hidden columns looks at.
constexpr int kHiddenLookAhead = 18;
constexpr int kMapColumnWidth = 2;
constexpr int kLayoutPerspective = 3;
constexpr uint16_t kTabsSheetsShown = 17;
constexpr uint16_t kRefTextSheets = 0x101;
constexpr int kPointedTextMost = 40;
// Both corners of the pointed range are written relative.
constexpr uint8_t kBothCornersRelative =
    kRdStartColumn | kRdStartRow | kRdStartSheet | kRdEndColumn | kRdEndRow | kRdEndSheet;

// A position of the view: where each pane stood and the cell pointer.
struct Kept {
  bool held = false;
  ViewPosSaved view{};
  CellAddr pointer = 0;
};

struct PointState {
  Kept snapshot;      // before the command
  Kept restore;       // to put back at the end
  Kept anchoring;     // when the range was anchored
  Kept fileChange;    // when pointing went to another file
  CellAddr anchor = 0;
  bool hiddenChanged = false;
} g_p;

WindowViewRec& V() { return g_currentView; }
bool PointMode() { return (V().flags[1] & kView2Point) != 0; }
bool RangePointed() { return (V().flags[1] & kRangeBits) != 0; }

void RangeBitsSet(uint8_t bits) { V().flags[1] = static_cast<uint8_t>((V().flags[1] & ~kRangeBits) | bits); }

void Keep(Kept* k) {
  ViewPositionSave(&k->view);
  k->pointer = CellPointerAddress();
  k->held = true;
}

// The view put back: the pointer (on its sheet and file) first, then every
// pane that shows the sheet it showed back at its top-left cell.
void PutBack(const Kept& k) {
  if (!k.held) return;
  if (CellPointerAddress() != k.pointer) CellPointerGoTo(k.pointer);
  int slot = 0;
  for (int i = 0; i < V().paneCount && i < kPaneCount; ++i) {
    const PaneRec& pane = V().panes[i];
    if (!(pane.flags & kPaneShowsSheet)) continue;
    if (CellAddrSheet(k.view.topLeft[slot]) == static_cast<unsigned>(pane.sheet)) {
      SheetViewPos* p = PanePositionSelect(i);
      p->leftColumn = static_cast<uint8_t>(CellAddrColumn(k.view.topLeft[slot]));
      p->topRow = static_cast<uint16_t>(CellAddrRow(k.view.topLeft[slot]));
    }
    ++slot;
  }
  if (k.view.currentPane < kPaneCount && static_cast<int>(k.view.currentPane) < V().paneCount)
    ViewCurrentPaneSet(&V(), k.view.currentPane);
  CurrentPositionSelect();
  ViewChangedMark();
}

void PendingRestore() {
  if (!g_p.restore.held) return;
  PutBack(g_p.restore);
  g_p.restore.held = false;
}

// The anchoring position is kept once, while the panes do not scroll
// together.
void AnchoringKeep() {
  if (g_p.anchoring.held) return;
  if ((V().flags[0] & kView1PaneSync) && V().paneCount > 1) return;
  Keep(&g_p.anchoring);
}

bool MapView() { return (V().flags[1] & kView2MapView) != 0; }

bool HiddenColumn(const SheetViewPos* p, int c) {
  return p->widths[c] == 0 && p->savedWidths[c] != 0 && p->savedWidths[c] != kShownForNow;
}

bool ShowColumn(SheetViewPos* p, int c) {
  if (!HiddenColumn(p, c)) return false;
  p->widths[c] = p->savedWidths[c];
  p->savedWidths[c] = kShownForNow;
  return true;
}

}  // namespace

// ------------------------------------------------------------ the snapshot

void ViewPositionSnapshot() {
  Keep(&g_p.snapshot);
  g_p.restore.held = g_p.anchoring.held = g_p.fileChange.held = false;
}

void SnapshotRestore() { PutBack(g_p.snapshot); }

// ------------------------------------------------------------ hidden items

int HiddenShownWhilePointing() { return PointMode() && !(V().flags[1] & kView2HiddenColumnsOff) ? 1 : 0; }

void HiddenColumnsShow(int pane) {
  if (pane < 0 || pane >= V().paneCount || !(V().panes[pane].flags & kPaneShowsSheet)) return;
  SheetViewPos* p = PanePositionSelect(pane);
  const int room = V().panes[pane].cellWidth + kHiddenLookAhead;
  bool changed = false;
  // The title columns are shown the same way.
  for (int i = 0; i < p->titleColumnCount; ++i) changed |= ShowColumn(p, (p->firstTitleColumn + i) & 0xFF);
  int sum = 0;
  for (int c = p->leftColumn, taken = 0; c < kColumns; ++c, ++taken) {
    const int w = MapView() ? kMapColumnWidth : (HiddenColumn(p, c) ? p->savedWidths[c] : p->widths[c]);
    if (taken > 0 && sum + w > room) break;
    sum += w;
    changed |= ShowColumn(p, c);
  }
  if (!changed) return;
  g_p.hiddenChanged = true;
  PaneColumnsFit(pane);
  // The other panes that show the same record take its count too.
  for (int i = 0; i < V().paneCount; ++i)
    if (i != pane && (V().panes[i].flags & kPaneShowsSheet) && PanePositionSelect(i) == p)
      V().panes[i].wholeColumns = V().panes[pane].wholeColumns;
  PanePositionSelect(pane);
  CurrentPositionSelect();
  ViewChangedMark();
}

void HiddenColumnsHide(int pane) {
  if (pane < 0 || pane >= V().paneCount || !(V().panes[pane].flags & kPaneShowsSheet)) return;
  SheetViewPos* p = PanePositionSelect(pane);
  bool changed = false;
  for (int c = 0; c < kColumns; ++c) {
    if (p->savedWidths[c] != kShownForNow) continue;
    p->savedWidths[c] = p->widths[c];
    p->widths[c] = 0;
    changed = true;
  }
  if (!changed) return;
  // A left column hidden again gives way to the next one shown.
  while (p->leftColumn < kLastColumn && p->widths[p->leftColumn] == 0) ++p->leftColumn;
  g_p.hiddenChanged = true;
  PaneColumnsFit(pane);
  CurrentPositionSelect();
  ViewChangedMark();
}

int FileHasHiddenSheet(int sheet) {
  const int16_t file = FileBySheet(sheet < 0 ? CurrentSheet() : sheet);
  const int first = FileFirstSheet(file), last = FileLastSheet(file);
  for (int s = first; s <= last && s < kSheetsMax; ++s)
    if (ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(s))) return 1;
  return 0;
}

// In perspective the panes show the sheets from the first pane's upwards,
// hidden ones too (marked as shown for the time being).
void HiddenSheetsShow(int count) {
  if (PaneLayoutKind() != kLayoutPerspective) return;
  const int first = V().panes[0].sheet;
  const int16_t file = FileBySheet(first);
  const int last = FileLastSheet(file);
  for (int i = 0; i < count && i < V().paneCount; ++i) {
    PaneRec& pane = V().panes[i];
    const int s = first + i;
    if (s > last) {
      pane.flags = static_cast<uint8_t>(pane.flags & ~kPaneShowsSheet);
      continue;
    }
    pane.sheet = static_cast<int16_t>(s);
    pane.flags = static_cast<uint8_t>(pane.flags | kPaneShowsSheet);
    if (ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(s))) {
      ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(s), false);
      pane.flags = static_cast<uint8_t>(pane.flags | kPaneHiddenShown);
    }
  }
  ViewChangedMark();
}

void HiddenSheetsHide() {
  bool any = false;
  for (int i = 0; i < V().paneCount; ++i) {
    PaneRec& pane = V().panes[i];
    if (!(pane.flags & kPaneHiddenShown)) continue;
    ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(pane.sheet), true);
    pane.flags = static_cast<uint8_t>(pane.flags & ~kPaneHiddenShown);
    any = true;
  }
  if (any || FileHasHiddenSheet(-1)) {
    WorksheetTabsNotify(kTabsSheetsShown, CurrentSheet(), CurrentSheet());
    ViewChangedMark();
  }
}

// ------------------------------------------------------------ POINT mode

void PointModeBegin() {
  V().flags[1] = static_cast<uint8_t>(V().flags[1] | kView2Point);
  if (HiddenShownWhilePointing()) {
    if (MapView())
      HiddenSheetsShow(V().paneCount);
    else
      for (int i = 0; i < V().paneCount; ++i) HiddenColumnsShow(i);
  }
  // The pointer may enter frozen titles while pointing.
  V().titleColumnBound = 0;
  V().titleRowBound = 0;
}

int PointModeBeginAt(const PointModeRecord* record) {
  PointModeBegin();
  AnchoringKeep();
  V().pointedCorner = record->corner;
  g_p.anchor = record->start;
  const bool counters = (record->corner & kCornerLow) != ((record->corner & kCornerHigh) >> 3);
  int answer = 0;
  CellAddr to = record->start;
  if (record->start != record->end || counters) {
    RangeBitsSet(kView2PointFree);
    to = record->end;
    answer = 1;
  } else {
    RangeBitsSet(0);
    if (g_p.snapshot.held && FileBySheet(static_cast<int>(CellAddrSheet(record->start))) !=
                                 FileBySheet(static_cast<int>(CellAddrSheet(g_p.snapshot.pointer))))
      Keep(&g_p.fileChange);
  }
  if (CellPointerAddress() != to && CellPointerGoTo(to) != 0) {
    V().flags[1] = static_cast<uint8_t>(V().flags[1] & ~(kView2Point | kRangeBits));
    TitleBoundsRecompute();
    return -1;
  }
  return answer;
}

void ViewChangeFinish() {
  // Outside POINT mode and without a snapshot there is nothing to put back
  // (a cell entry that pointed at nothing ends here too).
  if (!PointMode() && !g_p.snapshot.held) return;
  const bool pointed = RangePointed();
  PendingRestore();
  if (!(V().flags[1] & (kView2HiddenColumnsOff | kView2MapView)))
    for (int i = 0; i < V().paneCount; ++i) HiddenColumnsHide(i);
  V().flags[1] = static_cast<uint8_t>(V().flags[1] & ~kView2Point);
  if (PaneLayoutKind() == kLayoutPerspective) HiddenSheetsHide();
  RangeBitsSet(0);
  SnapshotRestore();
  g_p.snapshot.held = false;
  g_p.anchoring.held = false;
  TitleBoundsRecompute();
  if ((V().flags[0] & kView1PaneZoom) && pointed) ViewChangedMark();
  g_p.hiddenChanged = false;
}

void ViewChangeFinishAll() {
  const Kept snapshot = g_p.snapshot;
  const Kept file = g_p.fileChange;
  ViewChangeFinish();
  if (file.held) PutBack(file);
  g_p.fileChange.held = false;
  // Back to the file the command started in.
  if (snapshot.held && FileBySheet(CurrentSheet()) != FileBySheet(static_cast<int>(CellAddrSheet(snapshot.pointer))))
    PutBack(snapshot);
}

int HiddenColumnsChanged() { return g_p.hiddenChanged ? 1 : 0; }

// ------------------------------------------------------------ the anchor

// The anchor at the cell pointer: fixed at the anchor (with the pointer
// box) or pointed free from it.
void AnchorHere() {
  RangeBitsSet((V().flags[1] & kView2PointerBox) ? kView2PointAnchored : kView2PointFree);
  g_p.anchor = CellPointerAddress();
}

void AnchorHereKeep() {
  AnchoringKeep();
  V().flags[2] = static_cast<uint8_t>(V().flags[2] & ~kView3CornerRows);
  AnchorHere();
}

void AnchorCancel() {
  RangeBitsSet(0);
  PendingRestore();
  SnapshotRestore();
  g_p.anchor = CellPointerAddress();
}

void AnchorRelease() {
  RangeBitsSet(0);
  PendingRestore();
  if (g_p.anchoring.held) {
    PutBack(g_p.anchoring);
    g_p.anchoring.held = false;
  }
  if (CellPointerAddress() != g_p.anchor) CellPointerGoTo(g_p.anchor);
}

int CornerKey() {
  const CellAddr pointer = CellPointerAddress();
  if (!PointMode() || !RangePointed() || pointer == g_p.anchor) return -1;
  const unsigned c0 = std::min(CellAddrColumn(g_p.anchor), CellAddrColumn(pointer));
  const unsigned c1 = std::max(CellAddrColumn(g_p.anchor), CellAddrColumn(pointer));
  const unsigned r0 = std::min(CellAddrRow(g_p.anchor), CellAddrRow(pointer));
  const unsigned r1 = std::max(CellAddrRow(g_p.anchor), CellAddrRow(pointer));
  unsigned column = CellAddrColumn(g_p.anchor), row = CellAddrRow(g_p.anchor);
  const bool rows = (V().flags[2] & kView3CornerRows) != 0;
  if (rows)
    row = row == r0 ? r1 : r0;
  else
    column = column == c0 ? c1 : c0;
  V().flags[2] = static_cast<uint8_t>(V().flags[2] ^ kView3CornerRows);
  const unsigned sheet = CellAddrSheet(g_p.anchor);
  g_p.anchor = MakeCellAddr(column, sheet, row);
  const CellAddr opposite = MakeCellAddr(column == c0 ? c1 : c0, CellAddrSheet(pointer), row == r0 ? r1 : r0);
  return CellPointerGoTo(opposite);
}

int AnchorSheetSwap() {
  const unsigned sheet = CellAddrSheet(g_p.anchor), current = static_cast<unsigned>(CurrentSheet());
  if (sheet == current) return 0;
  g_p.anchor = MakeCellAddr(CellAddrColumn(g_p.anchor), current, CellAddrRow(g_p.anchor));
  return SheetGoTo(static_cast<int>(sheet));
}

int PointedRangeText(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const CellAddr pointer = CellPointerAddress();
  const CellAddr from = RangePointed() ? g_p.anchor : pointer;
  const CellAddr origin = g_p.snapshot.held ? g_p.snapshot.pointer : pointer;
  char text[kPointedTextMost + 1] = "";
  char* cursor = text;
  const uint16_t flags = LastSheetOfAll() > 0 ? kRefTextSheets : 0;
  RangeAddrsToText(kBothCornersRelative, from, pointer, origin, RangePointed() ? 1 : 0, &cursor,
                   text + kPointedTextMost, flags);
  *cursor = 0;
  const int n = std::min<int>(static_cast<int>(cursor - text), size - 1);
  std::memcpy(buffer, text, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

int PointedRangeBounds(RangeBounds* out) {
  if (!out) return 0;
  const CellAddr pointer = CellPointerAddress();
  const CellAddr from = RangePointed() ? g_p.anchor : pointer;
  out->startColumn = static_cast<uint8_t>(std::min(CellAddrColumn(from), CellAddrColumn(pointer)));
  out->endColumn = static_cast<uint8_t>(std::max(CellAddrColumn(from), CellAddrColumn(pointer)));
  out->startSheet = static_cast<uint8_t>(std::min(CellAddrSheet(from), CellAddrSheet(pointer)));
  out->endSheet = static_cast<uint8_t>(std::max(CellAddrSheet(from), CellAddrSheet(pointer)));
  out->startRow = static_cast<uint16_t>(std::min(CellAddrRow(from), CellAddrRow(pointer)));
  out->endRow = static_cast<uint16_t>(std::max(CellAddrRow(from), CellAddrRow(pointer)));
  return RangePointed() ? 1 : 0;
}

CellAddr AnchorAddressGet() { return RangePointed() ? g_p.anchor : CellPointerAddress(); }

// ------------------------------------------------------------ the engine's keys

int PointedRangeAnchor() {
  if (!PointMode()) return -1;
  const CellAddr pointer = CellPointerAddress();
  if (!RangePointed() || pointer == g_p.anchor) {
    AnchorHere();
    return 0;
  }
  // Anchored already: the free corner goes to the anchor's end, and the
  // anchor to where the pointer was.
  const CellAddr old = g_p.anchor;
  if (const int r = CellPointerGoTo(old)) return r;
  g_p.anchor = pointer;
  return 0;
}

int PointedRangeSecondAnchor() {
  if (!PointMode()) return -1;
  if (!RangePointed()) {
    AnchorHere();
    return 0;
  }
  // The anchor takes the current sheet; the view goes to the anchor's
  // former sheet, so that the range spans the sheets between.
  return AnchorSheetSwap();
}

int PointedRangeCollapse() {
  if (!PointMode()) return -1;
  RangeBitsSet(0);
  g_p.anchor = CellPointerAddress();
  return 0;
}

// The corner counters of the pointed range: the low three bits count up
// modulo 8 and the next three step by 8; the engine gets the new high
// counter.
int CornerCycle() {
  const uint8_t corner = V().pointedCorner;
  const uint8_t low = static_cast<uint8_t>((corner + 1) & kCornerLow);
  const uint8_t high = static_cast<uint8_t>((corner + kCornerStep) & kCornerHigh);
  V().pointedCorner = static_cast<uint8_t>((corner & ~(kCornerLow | kCornerHigh)) | high | low);
  return high;
}

// The counters are the view's own, kept whether or not the sheet shows
// POINT mode, so the extension never refuses.
int PointerExtend() {
  CornerCycle();
  return 0;
}

int AnchorGet(CellAddr* out) {
  if (!PointMode() || !RangePointed()) return 0;
  if (out) *out = g_p.anchor;
  return 1;
}
