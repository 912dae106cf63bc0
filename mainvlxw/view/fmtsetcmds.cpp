// The commands of the classic format menus: fonts, named styles, lines,
// colours and the copy and move of formats over prompted ranges, with the
// format-menu state in which the panel keeps the font list in view, and the
// requests the format layer hands the display layer.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "attrstore.h"
#include "celladdr.h"
#include "displayer.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "fmtdesc.h"
#include "fmtrange.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "longprompt.h"
#include "openfile.h"
#include "panelmenu.h"
#include "redisplay.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "styledefine.h"
#include "view.h"

namespace {

constexpr uint16_t kTextDefineCell = 3329, kTextDefineName = 3330, kTextDefineDescription = 3331,
                   kTextNoDescription = 3379, kTextApplyRange = 3332, kTextLinesRange = 3333,
                   kTextColoursRange = 3334, kTextFontRange = 3335, kTextCopyFrom = 3622, kTextCopyTo = 3623,
                   kTextMoveFrom = 3624, kTextMoveTo = 3625;
constexpr uint16_t kTextFontMenuFirst = 788, kTextColoursExchange = 841, kTextLinesMenuFirst = 804;
constexpr int kStyleNameMost = 7, kStyleDescriptionMost = 38;
constexpr uint16_t kEventFontList = 18;
constexpr uint8_t kPromptShowing = 2;
constexpr uint16_t kPanelStyleClassic = 2;
// The format attribute operations the commands apply: the attribute code
// in the high byte, the value in the low byte.
constexpr uint16_t attrOp(uint8_t code, uint8_t value = 0) { return uint16_t((code << 8) | value); }
constexpr uint16_t kOpShadowOff = attrOp(kAttrCodeFlag169), kOpShadowOn = attrOp(kAttrCodeFlag169, 1),
                   kOpLeftEdge = attrOp(kAttrCodeLine194), kOpRightEdge = attrOp(kAttrCodeLine210),
                   kOpTopEdge = attrOp(kAttrCodeLine226), kOpBottomEdge = attrOp(kAttrCodeLine242);
constexpr unsigned kLineKindShadow = 4;
constexpr uint16_t kRequestMenuCommand = 1, kRequestRefresh = 2, kRequestFontMenu = 3, kRequestStyleMenu = 4,
                   kRequestLinesMenu = 5, kRequestCopy = 6, kRequestMove = 7, kRequestStateRefresh = 9,
                   kRequestJournal = 13, kRequestSheetData = 16;

const FormatPromptSeams* g_seams = nullptr;
bool g_menuOn = false;
bool g_fontListPending = false;
DisplayHook g_panelHookBefore = nullptr;

const char* text(uint16_t n) {
  const char* t = FormatTextById(n);
  return t != nullptr ? t : "";
}

int shown(uint16_t message) {
  ErrorTextShow(message, nullptr);
  return kFormatCancelled;
}

RangeBounds pointerBounds() {
  const CellAddr a = CellPointerAddress();
  const auto c = uint8_t(CellAddrColumn(a)), s = uint8_t(CellAddrSheet(a));
  const auto r = uint16_t(CellAddrRow(a));
  return RangeBounds{c, s, r, c, s, r};
}

// 0 with the range, -1 when cancelled or refused (shown).
int askRange(uint16_t flags, uint16_t prompt, RangeBounds* bounds) {
  *bounds = pointerBounds();
  if (g_seams != nullptr && g_seams->range != nullptr) return g_seams->range(flags, text(prompt), bounds);
  return PromptRange(0, flags, text(prompt), bounds);
}

char* askText(int maxLength, uint16_t prompt, char* buffer, int size) {
  if (g_seams != nullptr && g_seams->text != nullptr) return g_seams->text(maxLength, text(prompt), buffer, size);
  return PromptChoice(1, maxLength, text(prompt), buffer, size);
}

RangeDesc descOf(const RangeBounds& b) {
  RangeDesc r{};
  RangeBoundsToDesc(&r, &b);
  return r;
}

// The range's file must be the working sheet's and hold a format set.
int checkRange(const RangeBounds& b) {
  const int16_t file = FileBySheet(b.startSheet);
  if (file < 0 || FileBySheet(b.endSheet) != file) return kMsgFormatOtherFile;
  const int working = WorkSheetNumber();
  if (working >= 0 && FileBySheet(working) != file) return kMsgFormatOtherFile;
  if (WorkSheetSelect(b.startSheet) != 0 || CurrentFormatSet == nullptr) return kMsgFormatNoSheet;
  return 0;
}

// The range and its neighbours one row and column beyond it painted again.
void redisplayGrown(const RangeBounds& b) {
  const unsigned c0 = b.startColumn > 0 ? b.startColumn - 1u : 0u, r0 = b.startRow > 0 ? b.startRow - 1u : 0u;
  const unsigned c1 = std::min<unsigned>(b.endColumn + 1u, kFmtColumnLast);
  const unsigned r1 = std::min<unsigned>(b.endRow + 1u, kFmtRowLast);
  CellBitmapSetRange(MakeCellAddr(c0, b.startSheet, r0), MakeCellAddr(c1, b.endSheet, r1));
  ViewRedrawMark();
}


// One format attribute operation on a range (the attribute code in the
// high byte, the value in the low byte): the shadow (0xA9), a line of an
// edge (0xC2 left, 0xD2 right, 0xE2 top, 0xF2 bottom) or a font of the
// eight (3), through the formatting service. 0 or its message.
int attributeApply(uint16_t op, const RangeBounds& b) {
  RangeDesc r = descOf(b);
  return FmtAttrApply(op >> 8, op & 0xFF, &r);
}

// The display hook while the format menus are up: the panel's own, then
// the font list once when it is owed.
uint32_t fontListHook(uint32_t value) {
  const uint32_t r = g_panelHookBefore != nullptr ? g_panelHookBefore(value) : 0;
  if (g_fontListPending && CurrentFormatSet != nullptr) {
    g_fontListPending = false;
    FontListShow();
  }
  return r;
}

bool fontListHookInstalled() { return g_menuOn && DisplayHookGet(kHookPanel) == fontListHook; }

// One axis of the cut below: the part of `s` before the target's span and the
// part after it go to `each`, and `s` keeps what lies within. True when
// nothing of `s` is left.
template <typename T, typename F>
bool cutAxis(RangeBounds& s, const RangeBounds& t, T RangeBounds::*lo, T RangeBounds::*hi, F& each) {
  if (s.*lo < t.*lo) {
    RangeBounds p = s;
    p.*hi = T(std::min<int>(s.*hi, t.*lo - 1));
    each(p);
    if (s.*hi < t.*lo) return true;
    s.*lo = t.*lo;
  }
  if (s.*hi > t.*hi) {
    RangeBounds p = s;
    p.*lo = T(std::max<int>(s.*lo, t.*hi + 1));
    each(p);
    if (s.*lo > t.*hi) return true;
    s.*hi = t.*hi;
  }
  return false;
}

// The source block less the target block, as up to six boxes (sheets, rows
// and columns outside the target in turn).
template <typename F>
void outside(RangeBounds s, const RangeBounds& t, F each) {
  if (cutAxis(s, t, &RangeBounds::startSheet, &RangeBounds::endSheet, each)) return;
  if (cutAxis(s, t, &RangeBounds::startRow, &RangeBounds::endRow, each)) return;
  cutAxis(s, t, &RangeBounds::startColumn, &RangeBounds::endColumn, each);
}

// The named-style menu: the sixteen styles by name.
struct StyleMenu {
  char names[16][kNamedStyleName + 4];
  PanelMenuItem items[17];
};

int styleMenuRun() {
  StyleMenu m{};
  const int16_t file = FileBySheet(WorkSheetNumber());
  for (int n = 1; n <= kNamedStyles; ++n) {
    char name[kNamedStyleName] = "";
    NamedStyleGet(file, unsigned(n), nullptr, name, nullptr);
    if (name[0] == 0) std::snprintf(name, sizeof name, "%u", unsigned(n) & 0xFFu);
    std::snprintf(m.names[n - 1], sizeof m.names[n - 1], "%s", name);
    m.items[n - 1] = PanelMenuItem{m.names[n - 1], nullptr, NamedStyleApplyCommand, uint32_t(n)};
  }
  m.items[kNamedStyles] = PanelMenuItem{nullptr, nullptr, nullptr, 0};
  return PanelMenuRun(m.items);
}

// The lines menu: outline, wide, double and none around the range, and the
// outline with a shadow.
int linesMenuRun() {
  static const uint32_t kinds[] = {1, 2, 3, 0, 1 | kLineKindShadow};
  PanelMenuItem items[6];
  for (int i = 0; i < 5; ++i)
    items[i] = PanelMenuItem{text(uint16_t(kTextLinesMenuFirst + 2 * i)), text(uint16_t(kTextLinesMenuFirst + 2 * i + 1)),
                             RangeLinesCommand, kinds[i]};
  items[5] = PanelMenuItem{nullptr, nullptr, nullptr, 0};
  return FormatSubMenuRun(items);
}

}  // namespace

void FormatPromptSeamsSet(const FormatPromptSeams* seams) { g_seams = seams; }

// ---------------------------------------------------------------- format-menu state

void FormatMenuBegin() {
  if (g_menuOn) return;
  const DisplayHook before = DisplayHookGet(kHookPanel);
  if (HookReplaceOnce(kHookPanel, fontListHook) != 0) return;
  g_panelHookBefore = before != fontListHook ? before : nullptr;
  g_menuOn = true;
  g_fontListPending = true;
  PaneRepaintRequest(0);
}

void FormatMenuEnd() {
  if (!g_menuOn) return;
  g_menuOn = false;
  g_fontListPending = false;
  HookReplaceEnd();
  g_panelHookBefore = nullptr;
  LongPromptAreaClose();
}

int FormatMenuActive() { return g_menuOn ? 1 : 0; }
int FontListPending() { return g_fontListPending ? 1 : 0; }

int FormatMenuEvent(uint16_t event) {
  if (event != kEventFontList) {
    BeepAlways();
    return 0;
  }
  if (fontListHookInstalled() || !g_menuOn) FormatMenuBegin();
  else FormatMenuEnd();
  return 0;
}

int FormatMenuItem(uint32_t k) {
  FormatMenuBegin();
  RangeBounds b{};
  int r = kFormatCancelled;
  if (askRange(0, kTextFontRange, &b) == 0) {
    if (const int e = checkRange(b)) {
      r = shown(uint16_t(e));
    } else if (attributeApply(attrOp(kAttrCodeFont, uint8_t(k & 7)), b) != 0) {
      r = shown(kMsgFormatNoSheet);
    } else {
      redisplayGrown(b);
      r = 0;
    }
  }
  if (r == kFormatCancelled) FormatMenuEnd();
  return r;
}

int FormatSubMenuRun(const PanelMenuItem* menu) {
  if (PanelPromptState() == kPromptShowing) FormatMenuEnd();
  const int r = PanelMenuRun(menu);
  FormatMenuBegin();
  return r;
}

int FontMenuRun() {
  PanelMenuItem items[kFontSlots + 2];
  for (int k = 0; k < kFontSlots; ++k)
    items[k] = PanelMenuItem{text(uint16_t(kTextFontMenuFirst + 2 * k)), text(uint16_t(kTextFontMenuFirst + 2 * k + 1)),
                             FormatMenuItem, uint32_t(k)};
  items[kFontSlots] = PanelMenuItem{text(kTextColoursExchange), text(kTextColoursExchange + 1), ColorsExchangeCommand, 0};
  items[kFontSlots + 1] = PanelMenuItem{nullptr, nullptr, nullptr, 0};
  FormatMenuBegin();
  const int r = PanelMenuRun(items);
  FormatMenuEnd();
  return r;
}

// ---------------------------------------------------------------- named styles

int NamedStyleDefineCommand(uint32_t n) {
  if (n < 1 || n > unsigned(kNamedStyles)) return 0;
  RangeBounds b{};
  if (askRange(0, kTextDefineCell, &b) != 0) return kFormatCancelled;
  if (const int e = checkRange(b)) return shown(uint16_t(e));
  const int16_t file = FileBySheet(b.startSheet);
  char name[kNamedStyleName + 1] = "", description[kNamedStyleDescription + 1] = "";
  NamedStyleGet(file, n, nullptr, name, description);
  if (askText(kStyleNameMost, kTextDefineName, name, int(sizeof name)) == nullptr) return kFormatCancelled;
  // A style never described offers an empty description (the format set
  // starts its styles with the main texts' "no description").
  const char* none = TextById(kTextNoDescription);
  if (none != nullptr && std::strcmp(description, none) == 0) description[0] = 0;
  if (askText(kStyleDescriptionMost, kTextDefineDescription, description, int(sizeof description)) == nullptr)
    return kFormatCancelled;
  const CellAddr cell = MakeCellAddr(b.startColumn, b.startSheet, b.startRow);
  // The failure is shown by the definition itself.
  return NamedStyleDefine(name, description, n, cell, 0) == 0 ? 0 : kFormatCancelled;
}

int NamedStyleApplyCommand(uint32_t n) {
  if (n == 0) return styleMenuRun();
  if (n > unsigned(kNamedStyles)) return 0;
  RangeBounds b{};
  if (askRange(0, kTextApplyRange, &b) != 0) return kFormatCancelled;
  if (const int e = checkRange(b)) return shown(uint16_t(e));
  RangeDesc r = descOf(b);
  // Only the style field changes: the cells keep their own formats for the
  // day the style is taken off again.
  if (RangeChangeAttrs(&r, kAttrStyleField | kAttrStyleSet, (n << kAttrStyleShift) | kAttrStyleSet) != 0)
    return shown(kMsgFormatNoSheet);
  redisplayGrown(b);
  return 0;
}

// ---------------------------------------------------------------- lines

int RangeLinesApply(const RangeBounds& range, unsigned kind) {
  if (g_viewFixed.panelStyle != kPanelStyleClassic) {
    if (kind == 0)
      if (const int e = attributeApply(kOpShadowOff, range)) return e;
    if (kind & kLineKindShadow)
      if (const int e = attributeApply(kOpShadowOn, range)) return e;
  }
  const uint16_t style = uint16_t(kind & 3);
  RangeBounds edge = range;
  edge.endColumn = range.startColumn;
  if (const int e = attributeApply(uint16_t(kOpLeftEdge | style), edge)) return e;
  edge = range;
  edge.startColumn = range.endColumn;
  if (const int e = attributeApply(uint16_t(kOpRightEdge | style), edge)) return e;
  edge = range;
  edge.endRow = range.startRow;
  if (const int e = attributeApply(uint16_t(kOpTopEdge | style), edge)) return e;
  edge = range;
  edge.startRow = range.endRow;
  if (const int e = attributeApply(uint16_t(kOpBottomEdge | style), edge)) return e;
  redisplayGrown(range);
  return 0;
}

int RangeLinesCommand(uint32_t kind) {
  int given = 0;
  for (;;) {
    RangeBounds b{};
    if (askRange(kRangeLocked, kTextLinesRange, &b) != 0) return given > 0 ? 0 : kFormatCancelled;
    if (SheetFileLockState(b.startSheet)) return shown(kMsgFormatFileSealed);
    if (const int e = checkRange(b)) return shown(uint16_t(e));
    if (RangeLinesApply(b, kind) != 0) return shown(kMsgFormatNoSheet);
    ++given;
  }
}

// ---------------------------------------------------------------- copy and move

int FormatCopyMove(const RangeBounds& source, const RangeBounds& target, int move) {
  const int columns = source.endColumn - source.startColumn, rows = source.endRow - source.startRow;
  const int sheets = source.endSheet - source.startSheet;
  const int16_t file = FileBySheet(target.startSheet);
  const int lastSheet = file >= 0 ? FileLastSheet(file) : kDisplaySheets - 1;
  if (target.startColumn + columns > kFmtColumnLast || target.startRow + rows > kFmtRowLast ||
      target.startSheet + sheets > lastSheet)
    return kMsgFormatPastEdge;
  const RangeBounds placed{uint8_t(target.startColumn), target.startSheet, target.startRow,
                           uint8_t(target.startColumn + columns), uint8_t(target.startSheet + sheets),
                           uint16_t(target.startRow + rows)};
  const CellAddr from = MakeCellAddr(source.startColumn, source.startSheet, source.startRow);
  const CellAddr to = MakeCellAddr(source.endColumn, source.endSheet, source.endRow);
  if (AttrRangeCopy(from, to, MakeCellAddr(placed.startColumn, placed.startSheet, placed.startRow), 1) != 0)
    return kMsgFormatNoSheet;
  if (move) {
    // What the source held and the target did not cover goes back to the
    // sheet's default format.
    int failed = 0;
    outside(source, placed, [&](const RangeBounds& part) {
      RangeDesc r = descOf(part);
      if (failed == 0 && RangeFormatsReset(&r) != 0) failed = kMsgFormatNoSheet;
    });
    if (failed) return failed;
    redisplayGrown(source);
  }
  redisplayGrown(placed);
  return 0;
}

int FormatCopyMoveCommand(uint32_t move) {
  RangeBounds source{}, target{};
  if (askRange(0, move ? kTextMoveFrom : kTextCopyFrom, &source) != 0) return kFormatCancelled;
  if (const int e = checkRange(source)) return shown(uint16_t(e));
  if (askRange(0, move ? kTextMoveTo : kTextCopyTo, &target) != 0) return kFormatCancelled;
  if (const int e = checkRange(target)) return shown(uint16_t(e));
  if (const int e = FormatCopyMove(source, target, move != 0 ? 1 : 0)) return shown(uint16_t(e));
  return 0;
}

// ---------------------------------------------------------------- colours

void ColourFieldsExchange(uint16_t* first, uint16_t* second) {
  auto turned = [](unsigned c) { return c == 0 ? 7u : c == 7 ? 0u : c; };
  const unsigned a = *first & 7u, b = (*second >> 8) & 7u;
  *first = uint16_t((*first & ~7u) | turned(b));
  *second = uint16_t((*second & ~0x700u) | (turned(a) << 8));
}

int ColorsExchangeCommand(uint32_t) {
  RangeBounds b{};
  if (askRange(0, kTextColoursRange, &b) != 0) return kFormatCancelled;
  if (const int e = checkRange(b)) return shown(uint16_t(e));
  // Rows and columns past the last that holds attributes of its own keep
  // the sheet's look; the walk stops there.
  const int lastRow = std::min<int>(b.endRow, AttrLastRow(b.startSheet, b.endSheet));
  const int lastColumn = std::min<int>(b.endColumn, AttrLastColumn(b.startSheet, b.endSheet));
  constexpr uint32_t kColourChange = (7u << 16) | (7u << 8);
  for (int s = b.startSheet; s <= b.endSheet; ++s) {
    for (int row = b.startRow; row <= lastRow; ++row) {
      for (int column = b.startColumn; column <= lastColumn; ++column) {
        StyleRecord style{};
        CellStyleRecordGet(s, unsigned(row), unsigned(column), &style);
        const uint32_t packed = CellAttrPack(style);
        uint16_t first = uint16_t(packed >> 16), second = uint16_t(packed);
        ColourFieldsExchange(&first, &second);
        const uint32_t exchanged = (uint32_t(first) << 16) | second;
        if (exchanged == packed) continue;
        StyleRecord data{}, keep{};
        if (CellStyleFromPacked(exchanged, kColourChange, &data, &keep) != 0) return shown(kMsgFormatNoSheet);
        RangeDesc r{};
        const CellAddr a = MakeCellAddr(unsigned(column), unsigned(s), unsigned(row));
        MakeRangeDesc(&r, a, a);
        if (RangeApplyStyle(&r, keep, data) != 0) return shown(kMsgFormatNoSheet);
      }
    }
  }
  redisplayGrown(b);
  return 0;
}

// ---------------------------------------------------------------- requests

int FormatCommandRequest(uint16_t request, const FormatRequestArgs* args) {
  switch (request) {
    case kRequestMenuCommand: {
      if (args == nullptr) return 0;
      const uint16_t op = uint16_t(args->value);
      if ((op >> 8) == kAttrCodeFont) return FormatMenuItem(op & 0xFF);
      RangeBounds b{};
      if (askRange(0, kTextLinesRange, &b) != 0) return kFormatCancelled;
      if (const int e = checkRange(b)) return shown(uint16_t(e));
      if (attributeApply(op, b) != 0) return shown(kMsgFormatNoSheet);
      redisplayGrown(b);
      return 0;
    }
    case kRequestRefresh: DisplayRefreshRequest(); return 0;
    case kRequestFontMenu: return FontMenuRun();
    case kRequestStyleMenu: return styleMenuRun();
    case kRequestLinesMenu: return linesMenuRun();
    case kRequestCopy: return FormatCopyMoveCommand(0);
    case kRequestMove: return FormatCopyMoveCommand(1);
    case kRequestStateRefresh:
      FontCacheReset();
      DisplayRefreshRequest();
      return 0;
    case kRequestJournal: return args != nullptr ? FormatJournalReplay(args->entry, args->size) : 0;
    case kRequestSheetData:
      return args != nullptr ? SheetFormatDataCopy(int(args->value), args->count, args->source) : 0;
    default: return 0;
  }
}
