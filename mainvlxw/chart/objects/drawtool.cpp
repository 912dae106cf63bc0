// The drawing layer's command entries. Every entry claims the current
// sheet's layer first (LayerWorkBegin), runs its step, has the selection
// evaluated again and leaves the layer (LayerWorkEnd); a sheet whose file is
// locked, which has no drawing layer or which hides its drawings refuses.
#include "drawtool.h"

#include <algorithm>
#include <cstring>

#include "chartui.h"
#include "ctlobject.h"
#include "dispsvc.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "objlist.h"
#include "objplace.h"
#include "objprops.h"
#include "objselect.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"


namespace {


// One state for the whole layer. The file and argument are written by the attach tool alone and
// outlive ToolCancel; the count of changes starts again at zero only when a bracket is opened with
// kWorkFresh.
struct ToolState {
  uint8_t tool = kToolNone;
  uint8_t pendingPick = 0;
  int16_t file = -1;
  uint32_t argument = 0;
  uint16_t changed = 0;
} g_tool;

// What each open bracket saved, so that its end puts back only that.
constexpr int kBracketsMax = 16;
struct Bracket {
  bool saved;
  SheetDisplayRec* record;
  int journal;
};
Bracket g_brackets[kBracketsMax];
int g_bracketDepth = 0;

// A row covers the codes from first to last, both included, so the arrow tools share text 3900 in
// a single row.
struct ToolPrompt {
  uint8_t first, last;
  uint16_t text;
};
constexpr ToolPrompt kToolPrompts[] = {
    {kToolLine, kToolLine, 3899},           {kToolPolyline, kToolPolyline, 3903},
    {kToolPolygon, kToolPolygon, 3905},     {kToolFreehand, kToolFreehand, 3902},
    {kToolArrowFirst, kToolArrowBoth, 3900}, {kToolRectangle, kToolRectangle, 3907},
    {kToolRoundRect, kToolRoundRect, 3908}, {kToolEllipse, kToolEllipse, 3909},
    {kToolArc, kToolArc, 3901},             {kToolChart, kToolChart, 3912},
    {kToolButton, kToolButton, 3910},       {kToolTextBlock, kToolTextBlock, 3911},
    {kToolAttach, kToolAttach, 3914},
};

bool Locked(const DrawObject* o) { return (o->flags & kDrawLocked) != 0; }

}  // namespace

// Points of the layer are measured from the current pane's first cell
// shown, as the objects are painted.
void LayerAnchorOriginSet() {
  const int sheet = CurrentSheet();
  if (CurrentWorksheetWindow() == nullptr) return;
  // With no worksheet window or no pane position the origin set before stays in force.
  if (const SheetViewPos* pos = PanePositionSelect(CurrentPaneIndex())) AnchorOriginSet(pos->topRow, pos->leftColumn, sheet);
}

namespace {

// The selected objects of the record's list, locked ones too with the
// flag.
template <typename F>
void EachSelected(SheetDisplayRec* d, bool withLocked, F&& f) {
  if (d == nullptr) return;
  for (DrawObject* o = d->objects; o != nullptr;) {
    // The next link is read before the call, so f may unlink or free the object it is given, but
    // not the one after it.
    DrawObject* next = o->next;
    if ((o->flags & kDrawSelected) && (withLocked || !Locked(o))) f(o);
    o = next;
  }
}

}  // namespace

// ---------------------------------------------------------------- bracket

int LayerWorkBegin(int flags) {
  const int sheet = CurrentSheet();
  if (!AnchorPrinterForm()) WorkSheetSelect(sheet);
  SheetDisplayRec* d = SheetDisplayRecord(sheet);
  uint16_t refusal = 0;
  if ((flags & kWorkUnlocked) && CurrentSheetFileSealed()) refusal = kMsgLayerFileLocked;
  else if ((flags & kWorkRecord) && d == nullptr) refusal = kMsgLayerNoMemory;
  else if ((flags & kWorkShown) && d != nullptr && (d->flags & kDisplayObjectsHidden)) refusal = kMsgLayerHidden;
  // The refusal is silent unless kWorkShow is among the flags; the caller sees the same 1 either
  // way.
  if (refusal != 0) {
    if (flags & kWorkShow) LayerMessageShow(refusal);
    return 1;
  }
  const bool save = !(flags & kWorkFresh);
  if (save) GraphicsSave();
  // The journal switch is read here, before it is turned on below. In a nested bracket the saved
  // value is therefore already 1, and the inner end leaves journaling on for the outer one.
  if (g_bracketDepth < kBracketsMax) g_brackets[g_bracketDepth] = {save, d, FormatJournalSwitchGet()};
  ++g_bracketDepth;
  // What the layer changes is journaled, so that the command's undo puts
  // it back.
  FormatJournalSwitch(1);
  // Without a worksheet window there is no pane to lay out.
  LayerEnter(d, CurrentWorksheetWindow() != nullptr ? kLayerWithPane : kLayerTake, kLayerKeepState);
  LayerAnchorOriginSet();
  if (flags & kWorkFresh) {
    PickStateReset();
    g_tool.changed = 0;
  }
  return 0;
}

// Hands value back untouched, so that a command can leave the layer and return its result in one
// statement. With no bracket open it does nothing else.
int LayerWorkEnd(int value, int flags) {
  (void)flags;
  if (g_bracketDepth == 0) return value;
  --g_bracketDepth;
  const Bracket b = g_bracketDepth < kBracketsMax ? g_brackets[g_bracketDepth] : Bracket{false, nullptr, 0};
  FormatJournalSwitch(b.journal);
  LayerLeave(0, kLayerKeepState);
  if (b.saved) GraphicsRestore();
  // The record is the one taken at the begin, even if the work has since moved to another sheet.
  // The count is not cleared here, so changes noted in an inner bracket also make the outer end
  // invalidate its own record.
  if (g_tool.changed != 0 && b.record != nullptr) DisplayRecordInvalidate(b.record, 0);
  return value;
}

// Called by whatever alters an object, such as ShapeObjectFinish; without it LayerWorkEnd does not
// invalidate the record.
void LayerChangedNote() { ++g_tool.changed; }
uint16_t LayerChangedWord() { return g_tool.changed; }

// ---------------------------------------------------------------- tools

int LayerToolCurrent() { return g_tool.tool; }
// Sets the tool and nothing more: a shape being dragged goes on with the tool it was started with,
// since DrawToolMouse asks for the current one only when no drawing is under way.
void LayerToolSet(int tool) { g_tool.tool = uint8_t(tool); }
int16_t DrawToolFile() { return g_tool.file; }
uint32_t DrawToolArgument() { return g_tool.argument; }
int DrawPendingPick() { return g_tool.pendingPick; }
void DrawPendingPickSet(int on) { g_tool.pendingPick = on ? 1 : 0; }

void ToolCancel() {
  // Takes the rubber band off the screen and ends the mouse capture. Finish has already reset the
  // drawing when it comes here, and then this call does nothing.
  DrawCreateCancel();
  g_tool.tool = kToolNone;
  g_tool.pendingPick = 0;
  DrawPromptClear();
}

// A code that no row covers gives 0, which DrawToolCommand takes as nothing to show.
uint16_t DrawToolPrompt(int code) {
  for (const ToolPrompt& p : kToolPrompts)
    if (code >= p.first && code <= p.last) return p.text;
  return 0;
}


// Returns 1 only when the layer refuses; a chart that failed or an unknown code still gives 0.
int DrawToolCommand(uint16_t code, uint32_t argument) {
  if (LayerWorkBegin(kWorkCommand)) return 1;
  bool told = false;
  switch (code) {
    case kToolChart:
      // The chart tool's chart goes beside the selection's data at once; a
      // chart that could not be made leaves the tool that was current.
      if (int r = ChartToolPlace()) LayerMessageShow(uint16_t(r));
      break;
    case kToolKeep1:
    case kToolKeep2:
      break;
    case kToolEmbed:
    case kToolPicture5:
    case kToolPicture6:
    case kToolPicture7:
      // Inserted at once, without a tool: an embedded object is laid over
      // its range where it is placed; the clipboard's pictures have
      // nothing to insert yet.
      told = true;
      break;
    case kToolAttach:
      g_tool.file = int16_t(LayerSheetFile(CurrentSheet()));
      g_tool.argument = argument;
      g_tool.pendingPick = 1;
      g_tool.tool = uint8_t(code);
      break;
    default:
      if (code >= kToolLine && code <= kToolAttach) {
        // The half-drawn shape has to go first, or the mouse would carry on with it under the old
        // tool.
        DrawCreateCancel();
        g_tool.tool = uint8_t(code);
      }
      break;
  }
  // Goes by the tool now current, not by the code: after a chart or a keep code the prompt of the
  // tool still in hand is shown again.
  if (uint16_t prompt = DrawToolPrompt(g_tool.tool)) DrawPromptShow(prompt);
  if (told) SelectionRangeNotify(0, nullptr, nullptr);
  return LayerWorkEnd(0, kWorkCommand);
}

// ---------------------------------------------------------------- layer commands

int DrawLayerCommand(uint16_t code, uint16_t argument) {
  if (LayerWorkBegin(kWorkCommand)) return 1;
  // Grouping, locking and unknown codes clear this and send no range notice; the selection is
  // evaluated again in every case.
  bool tell = true;
  switch (code) {
    case kLayerFrontBack: SelectionToFrontBack(argument != 0); break;
    case kLayerFlip: TransformModeCommand(argument != 0 ? kTransformFlipX : kTransformFlipY); break;
    case kLayerRotate: TransformModeCommand(kTransformRotate); break;
    case kLayerQuarterTurn: TransformModeCommand(kTransformQuarter); break;
    case kLayerGroup:
      tell = false;
      if (argument != 0) SelectionGroup();
      else SelectionUngroup();
      break;
    case kLayerLock:
      tell = false;
      SelectionLock(argument != 0);
      break;
    case kLayerDuplicate: SelectionDuplicate(); break;
    case kLayerRemove: SelectionRemove(); break;
    default: tell = false; break;
  }
  DrawSelectionEvaluate(1);
  if (tell) SelectionRangeNotify(0, nullptr, nullptr);
  return LayerWorkEnd(0, kWorkCommand);
}

// ---------------------------------------------------------------- state and properties

uint32_t SelectionCommandState(int sheet, int flags) {
  (void)flags;
  if (SheetDisplayRecord(sheet) == nullptr) return 0;
  const int kept = WorkSheetNumber();
  // The sealed test takes no sheet and answers for the selected one, so the sheet asked about is
  // selected for that one call and the earlier one put back before any return.
  WorkSheetSelect(sheet);
  const bool sealed = CurrentSheetFileSealed() != 0;
  WorkSheetSelect(kept);
  if (sealed || SheetHiddenTest(sheet)) return 0;
  SheetDisplayRec* d = SheetDisplayRecord(sheet);
  LayerEnter(d, 0, 0);
  int selected = 0;
  EachSelected(d, true, [&](DrawObject*) { ++selected; });
  const uint32_t caps = SelectionCapabilities(kCapsBoth);
  LayerLeave(0, 0);
  // The low word is the upper half of the capabilities with bit 0 added when anything is selected,
  // locked objects included; the high word is 1 while drawings are shown. Capabilities 0x00060003
  // with two objects selected give 0x00010007, or 0x00000007 when the drawings are hidden.
  uint16_t low = uint16_t(caps >> 16), high = 1;
  if (selected > 0) low |= 0x0001;
  if (d->flags & kDisplayObjectsHidden) high &= uint16_t(~1u);
  return uint32_t(low) | (uint32_t(high) << 16);
}

// The designator holds the group in its upper word and the type in its lower one. The size out
// must have depends on them: kFontFaceSize bytes for a face, one byte for placement, a whole
// record for lines or a button. A refusal or an unknown group gives -1.
int SelectionPropertyGet(uint32_t designator, void* out) {
  if (LayerWorkBegin(kWorkRead)) return -1;
  const uint16_t group = uint16_t(designator >> 16), type = uint16_t(designator & 0xFFFF);
  PropertyEditState& e = PropertyEdit();
  int r = -1;
  switch (group) {
    case kPropFont:
    case kPropPlacement:
      r = PropertyUniform(group, type);
      // Neither a number nor a text was found, so there is no value to report and out is left as
      // it was.
      if (e.firstValue == -1 && e.firstText == nullptr) r = -1;
      if (r == 0 && out != nullptr) {
        if (group == kPropFont && type == kFontTypeFace) {
          std::memset(out, 0, kFontFaceSize);
          // A fixed length is copied, whatever the length of the name, so firstText must be
          // readable that far; the last byte stays zero from the fill above and ends the text.
          if (e.firstText != nullptr) std::memcpy(out, e.firstText, kFontFaceSize - 1);
        } else if (group == kPropFont) {
          std::memcpy(out, &e.firstValue, sizeof e.firstValue);
        } else {
          // 0 it moves and sizes with its cells, 1 it hangs from its start
          // cell.
          const uint8_t v = uint8_t(e.firstValue);
          std::memcpy(out, &v, 1);
        }
      }
      break;
    case kPropLines:
      // The edit state is shared with SelectionPropertySet, which leaves its own attributes here.
      std::memset(&e.attrSet, 0, sizeof e.attrSet);
      r = PropertyUniform(group, type);
      if (e.firstValue == -1) r = -1;
      // Unlike the font, the attributes are copied out even when r is not 0, so the result has to
      // be looked at as well.
      if (out != nullptr) std::memcpy(out, &e.attrSet, sizeof e.attrSet);
      break;
    case kPropButton: {
      // The first selected button's record, with what the buttons do not
      // share emptied.
      EachSelected(CurrentDisplayRecord(), false, [&](DrawObject* o) {
        // Starting from -1, r becomes 0 at the first record read, and the objects after it are
        // passed over. Locked buttons are not visited, so a selection of these alone gives -1.
        if (r != 0) r = ButtonRecordRead(o, &e.button);
      });
      if (r == 0) {
        // These results are dropped on purpose: r already tells that a button was found, and
        // differing parts do not make the call fail.
        PropertyUniform(group, kButtonTypeStyle);
        PropertyUniform(group, kButtonTypeData);
        PropertyUniform(group, kButtonTypeText);
        if (out != nullptr) std::memcpy(out, &e.button, sizeof e.button);
      }
      break;
    }
    default: break;
  }
  return LayerWorkEnd(r, kWorkRead);
}

// For font and lines, first and second are addresses of the values and of the keep record, and
// both are needed; a button needs only first. Missing ones apply nothing, yet the call still
// returns 0.
int SelectionPropertySet(uint16_t group, uintptr_t first, uintptr_t second) {
  if (LayerWorkBegin(kWorkCommand)) return 1;
  SheetDisplayRec* d = CurrentDisplayRecord();
  PropertyEditState& e = PropertyEdit();
  bool apply = true;
  switch (group) {
    case kPropFont:
      if (first == 0 || second == 0) apply = false;
      else {
        std::memcpy(e.fontSet, reinterpret_cast<const void*>(first), sizeof e.fontSet);
        std::memcpy(e.fontKeep, reinterpret_cast<const void*>(second), sizeof e.fontKeep);
      }
      break;
    case kPropLines:
      if (first == 0 || second == 0) apply = false;
      else {
        std::memcpy(&e.attrSet, reinterpret_cast<const void*>(first), sizeof e.attrSet);
        std::memcpy(&e.attrKeep, reinterpret_cast<const void*>(second), sizeof e.attrKeep);
      }
      break;
    // Here first is the value itself, and only its low byte counts: 0x0102 gives 1, 0x0100 gives
    // 0.
    case kPropPlacement: e.placement = int(first & 0xFF) != 0 ? 1 : 0; break;
    case kPropButton:
      if (first == 0) apply = false;
      else std::memcpy(&e.button, reinterpret_cast<const void*>(first), sizeof e.button);
      break;
    default: apply = false; break;
  }
  if (apply && PropertyApplySelection(group, kApplyHandles | kApplyRedraw) != 0) LayerChangedNote();
  DisplayRecordInvalidate(d, 1);
  DrawSelectionEvaluate(1);
  SelectionRangeNotify(0, nullptr, nullptr);
  return LayerWorkEnd(0, kWorkCommand);
}
