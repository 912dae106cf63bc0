// The display branch of the formatting module's menus: the display mode and
// frame, the grid lines, the colours and their palette, the font chosen with
// its sizes, the rows count and font directory, and the key filter of the
// display menus.
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "dispdefaults.h"
#include "dispprint.h"
#include "dispsvc.h"
#include "displayer.h"
#include "error.h"
#include "fmtfont.h"
#include "fmtmenu.h"
#include "fmtmenutable.h"
#include "fmtstate.h"
#include "panelprint.h"
#include "printjob.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

// The order matters: a colour's place here is its index in the palette, so 68, at place 3, owns
// palette[3].
const uint8_t kFmtMenuColours[kFmtPaletteEntries] = {255, 15, 129, 68, 168, 70, 50, 124};

namespace {

using fmtmenu::MenuDef;

constexpr uint16_t kTextPaletteValue = 3442, kTextRowsCount = 3607, kTextFontDirectory = 3614,
                   kTextFontSize = 3615;
constexpr uint16_t kOptionDisplayMode = 616;
// RowsCountAsk clamps to the least and most before it prompts; the default is the starting value
// of g_state.rows.
constexpr int16_t kRowsLeast = 16, kRowsMost = 60, kRowsDefault = 20;
constexpr int16_t kSizeLeast = 3, kSizeMost = 128;
constexpr int16_t kPaletteLeast = 0, kPaletteMost = 255;
constexpr uint8_t kTargetSheet = 0, kTargetColour68 = 68, kTargetColour168 = 168;
// The pair ColourSwap exchanges while the colours are reversed.
constexpr uint8_t kReversedFirst = 15, kReversedSecond = 255;
constexpr uint8_t kModeFrameStyles = 2;
constexpr int kFrameStyleMost = 4;
constexpr uint16_t kLayoutRequest = 3;

// Each palette entry starts out as its own menu colour code; the fields not set here start at
// zero.
FmtDisplayState initialState() {
  FmtDisplayState s{};
  for (int i = 0; i < kFmtPaletteEntries; ++i) s.palette[i] = kFmtMenuColours[i];
  s.rows = kRowsDefault;
  return s;
}
FmtDisplayState g_state = initialState();

const char* text(uint16_t n) {
  const char* t = FormatTextById(n);
  // Prompts get an empty string rather than null when a text is not found.
  return t ? t : "";
}

void showMessage(int message) {
  SetError(int16_t(message));
  ReportError();
}

// A view option refused by the undo is shown, and the command ends.
int stored(int e) {
  // Turns a store error into a menu result: 0 passes through, anything else is shown and ends the
  // menu.
  if (e == 0) return 0;
  showMessage(e);
  return kFmtMenuLeave;
}

int displayModeRoutine(uint32_t mode) {
  const uint8_t b = uint8_t(mode);
  return stored(DisplayOptionSet(&b, 0, kOptionDisplayMode));
}

int nothing(uint32_t) { return 0; }

// The menu order is not the style order: the first item, 2112, sets style 3.
int frameStylesMenu(uint32_t) {
  static const MenuDef kStyles[] = {
      {2112, FrameStyleSet, 3}, {2114, FrameStyleSet, 2}, {2116, FrameStyleSet, 1}, {2118, FrameStyleSet, 4}};
  return fmtmenu::Run(kStyles);
}

// The colour menu: the colour's code, or -2 when it was left.
int colourChoose() {
  static const MenuDef kColours[] = {{2481, nullptr, 255}, {2483, nullptr, 15},  {2485, nullptr, 129},
                                     {2487, nullptr, 68},  {2489, nullptr, 168}, {2491, nullptr, 70},
                                     {2493, nullptr, 50},  {2495, nullptr, 124}};
  const int r = fmtmenu::Run(kColours);
  // All negative menu results become one code, so the caller need only test for below zero.
  return r < 0 ? kFmtMenuAgain : r;
}

// The module's own bytes are saved in the format journal whatever its
// switch says, so that the command's undo puts them back.
template <typename Store>
int journaled(Store store) {
  // The switch is forced on just for this one store and then put back as it was found, also when
  // the store fails.
  const int kept = FormatJournalSwitchGet();
  FormatJournalSwitch(1);
  const int e = store();
  FormatJournalSwitch(kept);
  return e;
}

// Changes one byte of the module's state through the journal; the field must outlive the call, as
// g_state does.
int moduleByteSet(uint8_t* field, uint8_t value) {
  return journaled([&] { return FmtSetBytesJournaled(field, &value, 1); });
}

// Lets a menu table open another branch by its number. The argument half of the item stays 0 for
// such small codes.
int menuOf(uint32_t code) { return DisplayMenuDispatch(code); }

int fontMenu(uint32_t) {
  static const MenuDef kFonts[] = {{788, FontChoose, 0}, {790, FontChoose, 1}, {792, FontChoose, 2},
                                   {794, FontChoose, 3}, {796, FontChoose, 4}, {798, FontChoose, 5},
                                   {800, FontChoose, 6}, {802, FontChoose, 7}};
  return fmtmenu::Run(kFonts);
}

}  // namespace

FmtDisplayState& FmtDisplayStateGet() { return g_state; }

// Exchanges 15 and 255 while the colours are reversed and leaves other codes alone. Applying it
// twice gives the first colour back.
uint8_t ColourSwap(uint8_t colour) {
  if (!g_state.reverseColours) return colour;
  if (colour == kReversedFirst) return kReversedSecond;
  if (colour == kReversedSecond) return kReversedFirst;
  return colour;
}

void PanesRelayoutMark() { DisplayChangedMark(); }

void WindowsRefresh() {
  for (WindowRec* w = WindowServiceNext(nullptr); w != nullptr; w = WindowServiceNext(w))
    if (w->kind == kWindowWorksheet && w->window != 0) InvalidateRect(w->window, nullptr, TRUE);
  DisplayRefreshRequest();
}

// The change is made on a copy and handed to DisplayOptionsStore. If that refuses, the message is
// shown and no new layout is asked for. Without current options nothing happens.
int DisplayModeSet(uint32_t mode) {
  const WindowDisplayOptions* o = DisplayOptionsCurrent();
  if (!o) return 0;
  WindowDisplayOptions next = *o;
  next.frameKind = uint8_t(mode);
  if (const int r = stored(DisplayOptionsStore(next))) return r;
  PanesRelayoutMark();
  return 0;
}

int DisplayModeChoose(uint32_t mode) {
  // Modes 1 and 2 are ignored here. Mode 2 is reached through FrameStyleSet(0), which calls
  // DisplayModeSet directly.
  if (mode == 1 || mode == 2) return 0;
  const WindowDisplayOptions* o = DisplayOptionsCurrent();
  // Choosing the mode already in force stores nothing and causes no new layout.
  if (!o || o->frameKind == mode) return 0;
  return DisplayModeSet(mode);
}

// 0 selects display mode 2, 1 to 4 select a ruler frame of that type, and larger numbers do
// nothing.
int FrameStyleSet(uint32_t n) {
  if (n == 0) return DisplayModeSet(kModeFrameStyles);
  if (n > uint32_t(kFrameStyleMost)) return 0;
  const WindowDisplayOptions* o = DisplayOptionsCurrent();
  if (!o) return 0;
  WindowDisplayOptions next = *o;
  next.frameKind = kFrameRuler;
  next.frameType = uint16_t(n);
  // The sizes go into the same copy as the type, so both are stored in one step.
  RulerDivisions(uint16_t(n), next.frameSize);
  if (const int r = stored(DisplayOptionsStore(next))) return r;
  PanesRelayoutMark();
  return 0;
}

// With a high byte, that byte is the target and the low byte the colour: 0xA80F sets target 168 to
// colour 15. Without one, the low byte is the target and the colour is asked for. Target 0 is
// therefore always asked for.
int DisplayColourSet(uint32_t argument) {
  uint8_t target = uint8_t(argument >> 8);
  int colour = int(argument & 0xFF);
  if (target == 0) {
    target = uint8_t(argument);
    colour = colourChoose();
    if (colour < 0) return kFmtMenuAgain;
  }
  // The swapped colour is what gets stored: with the colours reversed, a choice of 15 is kept as
  // 255.
  const uint8_t value = ColourSwap(uint8_t(colour));
  int e = 0;
  switch (target) {
    case kTargetSheet:
      if (const WindowDisplayOptions* o = DisplayOptionsCurrent()) {
        WindowDisplayOptions next = *o;
        next.gridColour = value;
        e = DisplayOptionsStore(next);
      }
      break;
    case kTargetColour68: e = moduleByteSet(&g_state.colour68, value); break;
    case kTargetColour168:
      // The reverse flag is journaled ahead of the colour though it is not changed here. If that
      // fails, the colour stays as it was.
      e = journaled([] { return FmtJournalSaveBytes(&g_state.reverseColours, sizeof g_state.reverseColours); });
      if (e == 0) e = moduleByteSet(&g_state.colour168, value);
      break;
    default: break;   // what the other targets set is not the module's
  }
  // An error ends the command before the font cache is reset or a window redrawn.
  if (e) return stored(e);
  FontCacheReset();
  WindowsRefresh();
  return PaginationRecording() ? kFmtMenuAgain : 0;
}

// Records the whole palette, copied in from byte 1 of the entry, before the palette menu lets an
// item be changed.
int PaletteJournal(uint32_t) {
  uint8_t entry[1 + kFmtPaletteBytes];
  std::memcpy(entry + 1, g_state.palette, kFmtPaletteBytes);
  journaled([&] { return FormatJournalRecord(entry, kFjNothing, uint16_t(sizeof entry)); });
  return 0;
}

int PaletteEntryAsk(uint32_t n) {
  const uint8_t* at = std::find(kFmtMenuColours, kFmtMenuColours + kFmtPaletteEntries, uint8_t(n));
  // The search compares only the low byte, so 324 would pass for 68; the range test turns it away.
  // Codes that are not menu colours are ignored.
  if (n > 0xFF || at == kFmtMenuColours + kFmtPaletteEntries) return 0;
  uint8_t* entry = &g_state.palette[at - kFmtMenuColours];
  int16_t value = *entry;
  const int r = PanelNumberPrompt(text(kTextPaletteValue), &value, kPaletteLeast, kPaletteMost, 0);
  if (r < 0) return kFmtMenuAgain;
  // An answer of 1 or an unchanged value ends here, without a journal entry or a redraw.
  if (r == 1 || value == *entry) return 0;
  // The entry itself is saved too: the palette's own record only marks
  // where its changes begin, and an undo must bring the value back.
  if (const int e = moduleByteSet(entry, uint8_t(value))) return stored(e);
  FontCacheReset();
  WindowsRefresh();
  return 0;
}

int FontChoose(uint32_t n) {
  static const MenuDef kSizes[] = {{3409, FontSizeAsk, 0},
                                   {3411, FontSizeAsk, 1},
                                   {3413, FontSizeAsk, 2},
                                   {3415, FontSizeAsk, 3},
                                   {3417, FontSizeAsk, 4}};
  // The font is noted before the size menu opens, so the choice stays even if that menu is left.
  // The mask keeps the number within 0 to 7, matching the eight font items.
  g_state.font = uint16_t(n & 7);
  return fmtmenu::Run(kSizes);
}

int FontSizeAsk(uint32_t kind) {
  if (!CurrentFormatSet) {
    BeepAlways();
    return 0;
  }
  // Clamped so that the prompt opens with a first size in range: an entry of size 200 is offered
  // as 128.
  int16_t sizes[2] = {int16_t(std::clamp<int>(FontEntrySize(g_state.font), kSizeLeast, kSizeMost)), 0};
  // A stored first size below the least means no sizes were accepted yet. The second size is
  // offered again only after an earlier answer, while the first is read from the font entry each
  // time.
  if (g_state.sizes[0] >= kSizeLeast) sizes[1] = g_state.sizes[1];
  if (PanelNumbersPrompt(text(kTextFontSize), sizes, 2, kSizeLeast, kSizeMost) < 0) return kFmtMenuAgain;
  // Reached only when the prompt was not left, so the sizes and their kind change together or not
  // at all.
  g_state.sizes[0] = sizes[0];
  g_state.sizes[1] = sizes[1];
  g_state.sizeKind = uint16_t(kind);
  return 0;
}

int RowsCountAsk(uint32_t) {
  int16_t rows = int16_t(std::clamp<int>(g_state.rows, kRowsLeast, kRowsMost));
  const int r = PanelNumberPrompt(text(kTextRowsCount), &rows, kRowsLeast, kRowsMost, 0);
  if (r < 0) return kFmtMenuAgain;
  // Only an answer of 0 stores the count; other non-negative answers close the prompt with the old
  // one kept.
  if (r == 0) g_state.rows = uint16_t(rows);
  return 0;
}

int FontDirAsk(uint32_t) {
  char directory[kFmtFontDirectoryMost + 1];
  // The prompt edits a copy, so leaving it keeps the directory in force.
  std::memcpy(directory, g_state.fontDirectory, sizeof directory);
  if (!PromptChoice(1, kFmtFontDirectoryMost, text(kTextFontDirectory), directory, int(sizeof directory)))
    return kFmtMenuAgain;
  std::memcpy(g_state.fontDirectory, directory, sizeof directory);
  // The last byte is forced to zero, so the stored text ends within its array whatever the prompt
  // wrote.
  g_state.fontDirectory[kFmtFontDirectoryMost] = 0;
  return 0;
}

// Returns 1 to let a key through and 0, with a beep, to swallow it. Filtering takes effect only
// with its flag set and the palette lock off; then just keys 1, 2, 43 and 45 pass.
int DisplayKeyFilter(uint32_t key) {
  if (!(g_state.flags & kFmtDisplayKeysFiltered) || g_state.paletteLock) return 1;
  if (key == 1 || key == 2 || key == 43 || key == 45) return 1;
  BeepAlways();
  return 0;
}

int PaginateCommand(uint32_t) {
  PaginateAll();
  return 0;
}

int PaginateCommandEx(uint32_t) {
  // The display is brought up to date before paginating; PaginateCommand leaves this step out.
  DisplayRebuildIfDirty();
  PaginateAll();
  return 0;
}

// The low word of item picks the branch and the high word is its argument: 0xA80F0005 runs branch
// 5 with 0xA80F, which sets target 168 to colour 15. Submenus come back here through menuOf, as in
// 1 to 10 to 11 for the frames. Numbers without a case return kFmtMenuAgain.
int DisplayMenuDispatch(uint32_t item) {
  static const MenuDef kMode[] = {{2066, displayModeRoutine, 1}, {2068, displayModeRoutine, 2}};
  // Three items lead to the same standard frame; only the fourth opens a further menu.
  static const MenuDef kFrames[] = {{2101, DisplayModeChoose, kFrameStandard},
                                    {2103, DisplayModeChoose, kFrameStandard},
                                    {2105, DisplayModeChoose, kFrameStandard},
                                    {2107, frameStylesMenu, 0},
                                    {2109, DisplayModeChoose, kFrameNone}};
  static const MenuDef kGrid[] = {{2121, GridLinesSet, 0}, {2123, GridLinesSet, 1}};
  static const MenuDef kPointer[] = {{2131, nothing, 0}, {2133, nothing, 1}};
  static const MenuDef kColours[] = {{2305, DisplayColourSet, 168}, {2307, DisplayColourSet, 68},
                                     {2309, DisplayColourSet, 70},  {2311, DisplayColourSet, 124},
                                     {2313, DisplayColourSet, 0},   {2315, DisplayColourSet, 129},
                                     {2317, DisplayColourSet, 98},  {2319, DisplayColourSet, 50},
                                     {2321, DisplayColourSet, 64},  {2323, menuOf, 7}};
  static const MenuDef kPalette[] = {{2481, PaletteEntryAsk, 255}, {2483, PaletteEntryAsk, 15},
                                     {2485, PaletteEntryAsk, 129}, {2487, PaletteEntryAsk, 68},
                                     {2489, PaletteEntryAsk, 168}, {2491, PaletteEntryAsk, 70},
                                     {2493, PaletteEntryAsk, 50},  {2495, PaletteEntryAsk, 124}};
  static const MenuDef kOptions[] = {{2052, menuOf, 11},
                                     {2054, [](uint32_t) { return fmtmenu::Run(kGrid); }, 0},
                                     {2061, SpecialMenuDispatch, 6},
                                     {2063, [](uint32_t) { return fmtmenu::Run(kPointer); }, 0},
                                     {2087, fontMenu, 0},
                                     {2057, FontDirAsk, 0},
                                     {2059, RowsCountAsk, 0}};
  static const MenuDef kDisplay[] = {{2040, menuOf, 6},  {2042, menuOf, 2},
                                     {2044, menuOf, 9},  {2050, menuOf, 10},
                                     {2089, nullptr, uint32_t(kFmtMenuLeave)}};
  const uint32_t argument = item >> 16;
  switch (item & 0xFFFF) {
    case 1: return fmtmenu::Run(kDisplay);
    // While pagination is recording, the special menu is not opened and the caller stays in its
    // menu.
    case 2: return PaginationRecording() ? kFmtMenuAgain : SpecialMenuDispatch(4);
    case 5: return DisplayColourSet(argument);
    case 6: return fmtmenu::Run(kMode, 0, true);
    case 7:
      // Must come before the menu runs, since the record has to hold the palette as it was before
      // the changes.
      PaletteJournal(0);
      return fmtmenu::Run(kPalette);
    case 8: return kFmtMenuAgain;
    case 9: return fmtmenu::Run(kColours, 0, true);
    case 10: return fmtmenu::Run(kOptions, 0, true);
    case 11: return fmtmenu::Run(kFrames, 0, true);
    case 12:
    case 13: {
      // Branch 12 sends {1, 0, argument} and branch 13 sends {1, 1, 0}; an argument given with 13
      // is dropped.
      const uint16_t words[3] = {1, uint16_t((item & 0xFFFF) == 13 ? 1 : 0),
                                 uint16_t((item & 0xFFFF) == 12 ? argument : 0)};
      return OutputRequestDispatch(kLayoutRequest, words);
    }
    default: return kFmtMenuAgain;
  }
}
