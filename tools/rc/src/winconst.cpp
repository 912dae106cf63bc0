/*
 * Maps the predefined names of the script language to their Windows 3.1 numbers. The table is
 * built on the first lookup and stays unchanged for the rest of the run, so later lookups only
 * search it. Most entries are written out, while the numeric keypad and function keys are
 * generated because their codes are consecutive. Some of the numbers also exist as constants in
 * winconst.h, and the two must agree, for example RT_ACCELERATOR here and RT_ACCEL_ID there, both
 * 9.
 */
#include "winconst.h"

#include <map>

namespace vlxrc {

namespace {

// The values are 64 bits wide so that 0x80000000 (WS_POPUP) stays positive instead of becoming a
// negative 32-bit number.
std::map<std::string, int64_t> MakeTable() {
  // Several names share a value, so a number cannot be turned back into one name: WS_GROUP and
  // WS_MINIMIZEBOX are both 0x00020000. Some entries are sums of others and must follow them:
  // WS_CAPTION is WS_BORDER with WS_DLGFRAME, and LBS_STANDARD is LBS_NOTIFY, LBS_SORT, WS_VSCROLL
  // and WS_BORDER, 0x00A00003. The low button and static styles are numbers, not flags:
  // BS_DEFPUSHBUTTON combined with BS_CHECKBOX gives 3, which is BS_AUTOCHECKBOX. A name listed
  // twice would keep one value without any diagnostic.
  std::map<std::string, int64_t> t = {
      // Window styles.
      {"WS_OVERLAPPED", 0}, {"WS_POPUP", 0x80000000ll}, {"WS_CHILD", 0x40000000},
      {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
      {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
      {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
      {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
      {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
      {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
      {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000ll},
      // Dialog styles.
      {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
      {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100},
      // Buttons.
      {"BS_PUSHBUTTON", 0}, {"BS_DEFPUSHBUTTON", 1}, {"BS_CHECKBOX", 2}, {"BS_AUTOCHECKBOX", 3},
      {"BS_RADIOBUTTON", 4}, {"BS_3STATE", 5}, {"BS_AUTO3STATE", 6}, {"BS_GROUPBOX", 7},
      {"BS_USERBUTTON", 8}, {"BS_AUTORADIOBUTTON", 9}, {"BS_OWNERDRAW", 0x0B}, {"BS_LEFTTEXT", 0x20},
      // Edit controls.
      {"ES_LEFT", 0}, {"ES_CENTER", 1}, {"ES_RIGHT", 2}, {"ES_MULTILINE", 4}, {"ES_UPPERCASE", 8},
      {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
      {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
      // Static controls.
      {"SS_LEFT", 0}, {"SS_CENTER", 1}, {"SS_RIGHT", 2}, {"SS_ICON", 3}, {"SS_BLACKRECT", 4},
      {"SS_GRAYRECT", 5}, {"SS_WHITERECT", 6}, {"SS_BLACKFRAME", 7}, {"SS_GRAYFRAME", 8},
      {"SS_WHITEFRAME", 9}, {"SS_SIMPLE", 0x0B}, {"SS_LEFTNOWORDWRAP", 0x0C}, {"SS_NOPREFIX", 0x80},
      // List boxes.
      {"LBS_NOTIFY", 1}, {"LBS_SORT", 2}, {"LBS_NOREDRAW", 4}, {"LBS_MULTIPLESEL", 8},
      {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
      {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
      {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
      {"LBS_STANDARD", 0x00A00003},
      // Combo boxes.
      {"CBS_SIMPLE", 1}, {"CBS_DROPDOWN", 2}, {"CBS_DROPDOWNLIST", 3}, {"CBS_OWNERDRAWFIXED", 0x10},
      {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80},
      {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
      {"CBS_DISABLENOSCROLL", 0x800},
      // Scroll bars.
      {"SBS_HORZ", 0}, {"SBS_VERT", 1}, {"SBS_TOPALIGN", 2}, {"SBS_LEFTALIGN", 2},
      {"SBS_BOTTOMALIGN", 4}, {"SBS_RIGHTALIGN", 4}, {"SBS_SIZEBOXTOPLEFTALIGN", 2},
      {"SBS_SIZEBOXBOTTOMRIGHTALIGN", 4}, {"SBS_SIZEBOX", 8},
      // Dialog command ids.
      {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
      {"IDNO", 7},
      // Resource types.
      {"RT_CURSOR", 1}, {"RT_BITMAP", 2}, {"RT_ICON", 3}, {"RT_MENU", 4}, {"RT_DIALOG", 5},
      {"RT_STRING", 6}, {"RT_FONTDIR", 7}, {"RT_FONT", 8}, {"RT_ACCELERATOR", 9}, {"RT_RCDATA", 10},
      {"RT_GROUP_CURSOR", 12}, {"RT_GROUP_ICON", 14},
      // Virtual keys.
      {"VK_LBUTTON", 0x01}, {"VK_RBUTTON", 0x02}, {"VK_CANCEL", 0x03}, {"VK_MBUTTON", 0x04},
      {"VK_BACK", 0x08}, {"VK_TAB", 0x09}, {"VK_CLEAR", 0x0C}, {"VK_RETURN", 0x0D}, {"VK_SHIFT", 0x10},
      {"VK_CONTROL", 0x11}, {"VK_MENU", 0x12}, {"VK_PAUSE", 0x13}, {"VK_CAPITAL", 0x14},
      {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20}, {"VK_PRIOR", 0x21}, {"VK_NEXT", 0x22}, {"VK_END", 0x23},
      {"VK_HOME", 0x24}, {"VK_LEFT", 0x25}, {"VK_UP", 0x26}, {"VK_RIGHT", 0x27}, {"VK_DOWN", 0x28},
      {"VK_SELECT", 0x29}, {"VK_PRINT", 0x2A}, {"VK_EXECUTE", 0x2B}, {"VK_SNAPSHOT", 0x2C},
      {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E}, {"VK_HELP", 0x2F}, {"VK_MULTIPLY", 0x6A},
      {"VK_ADD", 0x6B}, {"VK_SEPARATOR", 0x6C}, {"VK_SUBTRACT", 0x6D}, {"VK_DECIMAL", 0x6E},
      {"VK_DIVIDE", 0x6F}, {"VK_NUMLOCK", 0x90}, {"VK_SCROLL", 0x91},
      // Menu flags, for RCDATA tables that carry them.
      {"MF_GRAYED", 0x01}, {"MF_DISABLED", 0x02}, {"MF_CHECKED", 0x08}, {"MF_POPUP", 0x10},
      {"MF_MENUBARBREAK", 0x20}, {"MF_MENUBREAK", 0x40}, {"MF_END", 0x80}, {"MF_HELP", 0x4000},
  };
  // VK_NUMPAD0 is 0x60 and VK_NUMPAD9 is 0x69, just below VK_MULTIPLY at 0x6A.
  for (int k = 0; k <= 9; ++k) t["VK_NUMPAD" + std::to_string(k)] = 0x60 + k;
  // Counting starts at 1, hence the base 0x6F: VK_F1 is 0x70 and VK_F24 is 0x87, which stays below
  // VK_NUMLOCK at 0x90.
  for (int k = 1; k <= 24; ++k) t["VK_F" + std::to_string(k)] = 0x6F + k;
  return t;
}

}  // namespace

// Names match exactly, case included. An unknown name gives nullopt rather than 0, because 0 is a
// real value here, as for WS_OVERLAPPED or SS_LEFT.
std::optional<int64_t> BuiltinConstant(const std::string& name) {
  // A function-local static is initialised once, on the first call, even when threads race to it.
  static const std::map<std::string, int64_t> kTable = MakeTable();
  auto it = kTable.find(name);
  if (it == kTable.end()) return std::nullopt;
  return it->second;
}

}  // namespace vlxrc
