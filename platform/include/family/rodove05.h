// The icon-bar manager RODOVE05: a hidden manager window of the class
// "MgrZKV05" that the program creates and drives with messages 1025-1107,
// the palettes of icons it makes (docked along a side of the frame or
// floating), and the notifications it sends back through a callback.
//
// Palette handles (1054) carry the palette id in the low word and the
// palette window in the high word; messages "to a palette" go to that window
// with the id as wParam. Texts answered as far pointers stay valid until the
// next message to the manager.
//
// Icons. A built-in icon is named by its command id; its bitmap is the icon
// library's bitmap resource of that number and its description the icon
// library's string resource kIconDescriptionBase + the command id. A custom
// icon is a .BMP file in the custom-icon directory; its description is kept
// in the palette file.
//
// Files of the manager, bounded and checked on read (a damaged file is not
// loaded and changes nothing):
//   icon table "VARERE03.VUV"           palette file NAME.GLX
//   0  8  "ZKVICONT"                    0  8  "ZKVGLX01"
//   8  2  version 1                     8  2  version 1
//   10 2  n (at most 2000)              10 2  set number
//   12 8n records: command id,          12 2  n (at most 256)
//         bitmap id, flags,             14 32 the palette's name, NUL-ended
//         description id                46 ... n entries: command id (2), flags (2),
//   then the FNV-1a checksum (4)                 description length d (1, at most 120),
//         of all bytes before                    file name length f (1, at most 12),
//                                                d bytes, f bytes (custom icons)
//                                      then the FNV-1a checksum (4) of all bytes before
// The icon table gives a built-in icon another bitmap or description
// (ids 0 keep the defaults) and flags (bit 3: the icon editor leaves it out).
#pragma once
#include <win/wintypes.h>

#define RODOVE05_MANAGER_CLASS "MgrZKV05"
#define RODOVE05_PALETTE_CLASS "ZkvPalette"
#define RODOVE05_ICON_TABLE "VARERE03.VUV"
#define RODOVE05_PALETTE_EXT ".GLX"

constexpr WORD kIconDescriptionBase = 20000;

// Messages (WM_USER + n).
enum : UINT {
  kMgrCallbacks = 1025, kPalShow = 1026, kPalPrepare = 1027, kPalHide = 1028, kPalPlaceEditor = 1029,
  kMgrLoadIconLibrary = 1031, kMgrRelayout = 1032, kMgrCustomDirForSet = 1033, kMgrLoadPalette = 1034,
  kPalShowIcons = 1035, kPalCustomise = 1036, kMgrIconFlags = 1037, kMgrIconId = 1038,
  kMgrCustomDir = 1039, kMgrSelectId = 1040, kMgrSelectBitmapName = 1041, kMgrDropSet = 1044,
  kMgrNextPalette = 1045, kMgrPaletteName = 1046, kMgrSwitchPalette = 1047, kMgrEnumFirst = 1049,
  kMgrEnumNext = 1050, kMgrCreatePalette = 1054, kPalAddCurrent = 1055, kPalEditorMode = 1056,
  kPalPlace = 1057, kMgrDescription = 1059, kMgrDescription2 = 1060, kMgrMacroWritten = 1061,
  kMgrSetDescription = 1062, kMgrIconTable = 1063, kMgrBitmapName = 1064, kPalState = 1065,
  kPalRect = 1066, kPalPosition = 1067, kPalDestroy = 1070, kPalChanged = 1077, kMgrSetBitmap = 1079,
  kMgrGetBitmap = 1080, kMgrNewIcon = 1081, kMgrNameNewIcon = 1082, kPalRefresh = 1083,
  kPalSelectByName = 1084, kMgrCancelNewIcon = 1085, kPalFloatingRect = 1086, kMgrIconModule = 1087,
  kMgrCellSize = 1088, kMgrFirstLoad = 1092, kMgrPalettePath = 1096, kPalBusy = 1099,
  kMgrDescriptionsOn = 1102, kMgrDescriptionsOff = 1103, kMgrDescriptionsState = 1107
};

// Notification kinds the manager sends.
enum : WORD {
  kNoteClick = 2, kNoteHover = 3, kNoteMoved = 4, kNoteDockArea = 5, kNoteHoverEnd = 6, kNoteIconSize = 9,
  kNoteIconSizeChange = 10, kNoteEditor = 11, kNoteFocusBack = 12, kNoteEditorSave = 13, kNoteEditorChosen = 14,
  kNoteFloatingRect = 16, kNotePosition = 17, kNoteIconSize2 = 18, kNoteFilter = 19, kNoteState = 20,
  kNoteDefault = 21, kNoteCursor = 22, kNoteColours = 23
};

// Palette positions.
enum : WORD { kPosLeft = 1, kPosTop = 2, kPosRight = 3, kPosBottom = 4, kPosFloating = 5, kPosNone = 6 };

// The customise dialog (1036), titled "Customize Palette": two lists, the
// palette's icons and the others, and its buttons (OK and Cancel are 1, 2).
// It answers 1 when the palette was changed, else 0.
enum : int { kCustomiseInSet = 101, kCustomiseOthers = 102, kCustomiseAdd = 103, kCustomiseRemove = 104,
             kCustomiseUp = 105, kCustomiseEdit = 106 };

constexpr WORD kIconFlagCustom = 0x01;
constexpr WORD kIconFlagEditorSkip = 0x08;
constexpr LRESULT kPalStateVisible = 0x20;

// The callbacks handed over with 1025.
using MgrAllocFn = HGLOBAL (*)(DWORD size);
using MgrReallocFn = HGLOBAL (*)(HGLOBAL block, DWORD size);
using MgrLockFn = void* (*)(HGLOBAL block);
using MgrUnlockFn = BOOL (*)(HGLOBAL block);
using MgrSizeFn = DWORD (*)(HGLOBAL block);
using MgrFreeFn = BOOL (*)(HGLOBAL block);
// (owner window, palette window, palette id, 0, kind, p1, p2) -> 32 bits.
using MgrNotifyFn = DWORD (*)(HWND owner, HWND palette, WORD id, WORD zero, WORD kind, void* p1, void* p2);

#pragma pack(push, 1)
struct MgrCallbacks {
  MgrAllocFn alloc;
  MgrReallocFn realloc;
  MgrLockFn lock;
  MgrUnlockFn unlock;
  MgrSizeFn size;
  MgrFreeFn free;
  MgrNotifyFn notify;
};
#pragma pack(pop)
static_assert(sizeof(MgrCallbacks) == 7 * sizeof(void*), "manager callback record");
