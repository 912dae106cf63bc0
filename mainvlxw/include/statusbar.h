// The status bar along the bottom of the frame: what its items show for the
// selection and the window context, when they are drawn again, what a click
// or a pick from an item's list does, and whether the bar is shown. The bar
// window itself, its cells and its pop-up lists are the status-bar library
// ZKVSB03's (family/zkvsb03.h); everything here decides what it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ItemBlock;
struct WindowContext;

// ---------------------------------------------------------------- definitions
// A status-bar definition is an RCDATA block of the resource module: the
// 24-byte definition header, the item count, the built flag, then 26-byte
// items in display order.
constexpr unsigned kSbDefCount = 24, kSbDefBuilt = 26, kSbDefItems = 28, kSbItemBytes = 26;
// Item fields (offsets in the item).
constexpr unsigned kSbItemHandle = 0, kSbItemType = 4, kSbItemKind = 6, kSbItemMemo = 10, kSbItemCount = 12,
                   kSbItemSubs = 14, kSbItemFlags = 16, kSbItemStyle = 18, kSbItemCommand = 20, kSbItemWidth = 24;
// Item flags.
constexpr uint8_t kSbFlagAlwaysBuild = 0x04, kSbFlagGroup = 0x08, kSbFlagDisabled = 0x10, kSbFlagExtraEntry = 0x20;

// Item types (plain and group items).
constexpr uint16_t kSbTypeDateTime = 6, kSbTypeCellSize = 7, kSbTypeIndicators = 8, kSbTypeMail = 9,
                   kSbTypeCommandFormat = 11, kSbTypeCommand = 12, kSbTypeMode = 13;
// List kinds (list items).
constexpr uint16_t kSbListFormat = 0, kSbListDecimals = 1, kSbListStyle = 2, kSbListFace = 4, kSbListSize = 5,
                   kSbListIconSet = 10;

// Indicator bits of the indicators item.
constexpr uint32_t kSbIndUnlocked = 0x01, kSbIndProtected = 0x02, kSbIndCalcPending = 0x04,
                   kSbIndCalcRunning = 0x08, kSbIndMacro = 0x10, kSbIndStep = 0x20, kSbIndZoom = 0x40,
                   kSbIndRecording = 0x100;

// ---------------------------------------------------------------- lists
// A selector's pop-up list is an item block of texts: the number formats'
// items carry the format's index as their data, the named styles' the
// style's number, the font faces' two bytes of payload pitch-and-family and
// character set.
// The decimal-place list: 16 texts of 256 bytes in one block.
constexpr int kSbDecimalsCount = 16, kSbDecimalsText = 256;

// StatusListFill: the list of a selector type built into *list (the old one
// released or replaced), its entry count and, for types 0 and 10, the
// current entry; with `flag` types 0 and 10 add their extra last entry.
// Type 1 leaves a 4,096-byte block of texts in *block instead. 0 or an error
// (set and reported).
int StatusListFill(uint16_t type, ItemBlock** list, char** block, int16_t* count, int16_t* current, int flag);
int StatusFormatListFill(ItemBlock** list, int16_t* current, int flag);
int StatusStyleListFill(ItemBlock** list);
int StatusIconSetListFill(ItemBlock** list, int16_t* current, int flag);

// ---------------------------------------------------------------- operations
// StatusIndicatorChange: an indicator item goes on or off (codes 604-618).
void StatusIndicatorChange(uint16_t code, int on, int force, uint16_t bits);
// StatusIndicatorWatchSet: a routine that hears every indicator change as
// it is reported (null: none); the indicator layer's tests watch with it.
using StatusIndicatorWatch = void (*)(uint16_t code, int on, int force, uint16_t bits);
void StatusIndicatorWatchSet(StatusIndicatorWatch watch);
// StatusModeItemShow: with a non-zero flag the mode item's text is set at once.
void StatusModeItemShow(int flag);
// StatusBarUpdate: the selection-dependent items brought up to date; 0 or
// the error of building the items.
int StatusBarUpdate(int force);
// IconPaletteBusy: the program's busy state told to the icon palettes.
void IconPaletteBusy(int state);
// IconPaletteBusyWatchSet: a routine told every busy state as well (null:
// none).
void IconPaletteBusyWatchSet(void (*watch)(int state));
// StatusBarCacheRenew: the font-face list built again (the fonts of the
// output device changed).
void StatusBarCacheRenew();
// StatusBarIntlReset: the international settings changed: the date and time
// settings are read again and the number-format list is built again.
void StatusBarIntlReset();
// StatusBarStateGet: 1 while the status bar is shown.
int StatusBarStateGet();
// StatusBarShow (host service 1123): the bar shown (non-zero) or hidden;
// with `remember` the change can be undone and the state is kept in the
// settings.
void StatusBarShow(int show, int remember);
// StatusBarContextChange: the frame's main-context index changed.
void StatusBarContextChange();
// StatusBarContextUpdate: the window-context layer's switch: the built bar
// follows the new main context; an unbuilt one is built when `rebuild`.
void StatusBarContextUpdate(int mainIndex, int rebuild);
// StatusBarDefinitionSelect: the context's definition (loaded into *slot
// from the resource module when empty) becomes the current one; 0 or the
// load error.
int16_t StatusBarDefinitionSelect(uint16_t id, uint8_t** slot, WindowContext* owner);
// StatusBarClose: the bar destroyed; with `save` "state" is written and the
// library freed (at exit).
void StatusBarClose(int save);
void StatusBarSettingsRead();
// StatusBarLibraryLoad: the library loaded and the bar created; 1, or 0.
int StatusBarLibraryLoad();
// StatusBarLibraryLoadIfShown: at start-up, when there is no bar yet and the
// saved state says shown.
void StatusBarLibraryLoadIfShown();
// StatusBarPlace: the bar along the bottom of the frame's client area.
void StatusBarPlace();
// StatusBarHeight: the rows of the frame's client area that the shown bar
// takes; 0 while hidden.
int StatusBarHeight();
// StatusBarWindowShow: the bar window shown with the frame at start-up.
void StatusBarWindowShow();
// StatusBarRedraw: at the end of start-up: the items built and laid out.
void StatusBarRedraw();
void StatusBarDeferRefresh();
void StatusIntlReset();
// StatusRecorderIndicatorSet: the recorder-off indicator set or cleared.
void StatusRecorderIndicatorSet(int on);
void StatusNumberFormatListRebuild();
void StatusCellSizeItemRefresh();
// The font-face list: built once, kept until the system's fonts change.
ItemBlock* StatusFontListGet();
void StatusFontListFree();
void StatusFontListRebuild();
// StatusFontFaceBytes (host service 685): the two bytes of a face, by index
// or (index -1) by name; 1 when found.
int StatusFontFaceBytes(int index, const char* face, uint8_t* family, uint8_t* charSet);
// StatusFontCommandText: `format` filled with the face (when given), the
// family's and the character set's keyword texts.
void StatusFontCommandText(char* out, int size, const char* format, const char* face, uint8_t family,
                           uint8_t charSet);

// ---------------------------------------------------------------- what tests and the shell read
// StatusItemShownText: the text item i of the bar shows now (empty for a
// disabled item or none); StatusItemFind: the index of the first item of a
// type (plain and group items) or kind (list items), -1 when none.
std::string StatusItemShownText(int index);
int StatusItemFind(uint16_t typeOrKind, bool list);
uint32_t StatusItemHandle(int index);
int StatusItemWidth(int index);
uint32_t StatusIndicatorBits();
// StatusItemsPending: the items marked within the hold time, which wait
// for the bar's timer to draw them (0 when none waits).
uint32_t StatusItemsPending();
