// Windows 3.1 numbers that resource scripts use by name: resource types,
// window, dialog and control styles, dialog command ids and virtual keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vlxrc {

constexpr uint16_t RT_CURSOR_ID = 1;
constexpr uint16_t RT_BITMAP_ID = 2;
constexpr uint16_t RT_ICON_ID = 3;
constexpr uint16_t RT_MENU_ID = 4;
constexpr uint16_t RT_DIALOG_ID = 5;
constexpr uint16_t RT_STRING_ID = 6;
constexpr uint16_t RT_ACCEL_ID = 9;
constexpr uint16_t RT_RCDATA_ID = 10;
constexpr uint16_t RT_GROUP_CURSOR_ID = 12;
constexpr uint16_t RT_GROUP_ICON_ID = 14;

constexpr uint16_t MF_POPUP_FLAG = 0x0010;
constexpr uint16_t MF_END_FLAG = 0x0080;

constexpr uint32_t WS_POPUP_ = 0x80000000u;
constexpr uint32_t WS_CHILD_ = 0x40000000u;
constexpr uint32_t WS_VISIBLE_ = 0x10000000u;
constexpr uint32_t WS_CAPTION_ = 0x00C00000u;
constexpr uint32_t WS_BORDER_ = 0x00800000u;
constexpr uint32_t WS_VSCROLL_ = 0x00200000u;
constexpr uint32_t WS_SYSMENU_ = 0x00080000u;
constexpr uint32_t WS_GROUP_ = 0x00020000u;
constexpr uint32_t WS_TABSTOP_ = 0x00010000u;
constexpr uint32_t DS_SETFONT_ = 0x40;
constexpr uint32_t SS_LEFT_ = 0, SS_CENTER_ = 1, SS_RIGHT_ = 2, SS_ICON_ = 3;
constexpr uint32_t BS_PUSHBUTTON_ = 0, BS_DEFPUSHBUTTON_ = 1, BS_CHECKBOX_ = 2, BS_AUTOCHECKBOX_ = 3,
                   BS_RADIOBUTTON_ = 4, BS_GROUPBOX_ = 7, BS_AUTORADIOBUTTON_ = 9;
constexpr uint32_t ES_LEFT_ = 0;
constexpr uint32_t LBS_NOTIFY_ = 1;
constexpr uint32_t CBS_SIMPLE_ = 1;
constexpr uint32_t SBS_HORZ_ = 0;

// The value of a predefined name (WS_, DS_, BS_, ES_, SS_, LBS_, CBS_, SBS_,
// ID*, VK_, RT_ and MF_ names), or nothing.
std::optional<int64_t> BuiltinConstant(const std::string& name);

}  // namespace vlxrc
