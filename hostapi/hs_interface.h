// Host-service numbers of the working sheet, the status indicators, the
// tones, the display options and the interface chrome (each number is the
// routine's identity for add-ins: a slot of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kIndicatorWordGet = 193;
constexpr uint16_t kLockKeyStateGet = 194;
constexpr uint16_t kEndModeGet = 195;
constexpr uint16_t kKeyModeBit5Get = 196;
constexpr uint16_t kToneSwitchGet = 355;
constexpr uint16_t kDisplayNothing = 361;
constexpr uint16_t kWorkRowHeightGet = 362;
constexpr uint16_t kWorkSheetSelect = 364;
constexpr uint16_t kCellFontIdGet = 422;
constexpr uint16_t kCellStyleFromPacked = 439;
constexpr uint16_t kContextDialogActive = 624;
constexpr uint16_t kDisplayOptionSet = 627;
constexpr uint16_t kDialogBackgroundBrushGet = 678;
constexpr uint16_t kDialogLookApply = 687;
constexpr uint16_t kDialogLookGet = 689;
// The status bar.
constexpr uint16_t kStatusFontFaceBytes = 685;
constexpr uint16_t kStatusBarShow = 1123;
// The caption prompts and the menu services.
constexpr uint16_t kCaptionTextPaint = 382;
constexpr uint16_t kMenuItemCount = 637;
constexpr uint16_t kMenuItemDescMake = 638;
constexpr uint16_t kMenuItemDelete = 639;
constexpr uint16_t kMenuItemDescFree = 640;
constexpr uint16_t kMenuItemTextGet = 641;
constexpr uint16_t kMenuSubmenuGet = 642;
constexpr uint16_t kMenuItemIdGet = 643;
constexpr uint16_t kMenuItemInsert = 644;
constexpr uint16_t kMenuItemEnableCheck = 645;
constexpr uint16_t kMenuItemRemove = 646;
constexpr uint16_t kMenuItemTextSet = 647;
constexpr uint16_t kMenuItemStateGet = 648;
constexpr uint16_t kMenuCreate = 649;
constexpr uint16_t kMenuDestroy = 650;
constexpr uint16_t kFrameMenuBarDraw = 651;
constexpr uint16_t kContextMenuGet = 652;
constexpr uint16_t kContextMenuSet = 653;
// The control panel docked or floating.
constexpr uint16_t kPanelDockSet = 1126;

// Services of the add-in host: value formats, range names and texts.
constexpr uint16_t kValueFormatToText = 449;
constexpr uint16_t kAddinRangeNameEnum = 453;
constexpr uint16_t kAddinRangeNameCount = 534;
constexpr uint16_t kAddinTextToValue = 720;

}  // namespace hs
