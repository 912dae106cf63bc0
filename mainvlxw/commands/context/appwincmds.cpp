// The macro commands that start other programs, move, size and show the
// frame and the document windows, make a document window (and one of its
// panes) current, and choose the icon set. The window work is the data
// exchange layer's (launch.h); a program starts only through its guarded
// WinExec, which asks the user before a program that is not allowed.
#include <win/kernel.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "appwincmds.h"
#include "launch.h"
#include "macro.h"
#include "macrokw.h"
#include "mbcs.h"
#include "openfile.h"
#include "pointermove.h"
#include "ritext.h"
#include "view.h"
#include "viewkeys.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kKeywordLaunch = 3751, kKeywordAppLaunch = 3943, kKeywordWindowActivate = 3754,
                   kKeywordWindowSelect = 3757;
constexpr uint16_t kMsgNoProgram = 9552, kMsgUnknownState = 9581, kMsgTranscriptName = 9457,
                   kMsgNoSuchPane = 9324, kMsgIconSetRefused = 9462;
constexpr uint16_t kTextTranscript = 3397;
constexpr uint16_t kStateTexts[] = {kKeywordMinimize, kKeywordMaximize, kKeywordRestore};
constexpr uint16_t kModeBusy = 0x80, kModeBusyLeave = 0x40;
constexpr uint16_t kShowDefault = 0;
// The registered applications of the maker's shared settings file.
constexpr const char* kAppsFile = "TARSO.INI";
constexpr const char* kAppsSection = "Tarso Applications";
constexpr size_t kAppValueBytes = 256;
constexpr size_t kAppTitleMost = 75;
// The messages of the icon-bar manager: switch to a set by name (0: not
// found), and reload the palette.
constexpr UINT kIconSetSwitch = 1047, kIconPaletteReload = 1035;
// An absent coordinate or size keeps the window's current one.
constexpr uint16_t kKeep = 0x8000;

const char* ArgText(int n) { return MacroArgPresent(n) ? MacroArgString(n) : nullptr; }

// An integer argument: converted by its type, or read from the text the
// keyword left unconverted.
int32_t ArgInteger(int n) {
  const MacroArgArea* a = MacroArgs();
  if (a != nullptr && n < a->count && (a->entries[n].type & ~(kArgForced | kArgOnStack)) == 0) {
    const char* text = MacroArgString(n);
    return text != nullptr ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
  }
  return MacroArgInteger(n);
}

uint16_t ArgWord(int n) { return MacroArgPresent(n) ? static_cast<uint16_t>(ArgInteger(n)) : kKeep; }

int AppLaunchCommand(uint16_t keyword) {
  int result = kMsgNoProgram;
  std::string title;
  const bool titleGiven = MacroArgPresent(2) && MacroArgString(2) != nullptr;
  if (titleGiven) title = MacroArgString(2);
  const uint16_t show = MacroArgPresent(1) ? static_cast<uint16_t>(ArgInteger(1)) : kShowDefault;
  const uint16_t kept = ModeIndicatorSet(kModeBusy);
  std::string program;
  int found = 0;
  if (keyword == kKeywordLaunch) {
    const char* line = ArgText(0);
    program = line ? line : "";
  } else {
    found = RegisteredAppProgram(ArgText(0), &program, &title, titleGiven);
  }
  if (found == 0)
    result = AppLaunch(program.c_str(), MacroArgPresent(1) ? 0 : 1, show, title.empty() ? nullptr : title.c_str());
  ModeIndicatorSet(static_cast<uint16_t>(kept | kModeBusyLeave));
  return result;
}

int MoveSizeCommand(int frame) {
  const uint32_t position = ArgWord(0) | (uint32_t{ArgWord(1)} << 16);
  const uint32_t size = ArgWord(2) | (uint32_t{ArgWord(3)} << 16);
  return WindowMoveSize(frame, position, size);
}

int ShowStateCommand(int frame) {
  uint16_t code = 0;
  if (int e = WindowStateCode(ArgText(0), &code)) return e;
  return WindowShowState(frame, code);
}

int WindowActivateCommand(uint16_t keyword) {
  const int16_t noted = FileBySheet(CurrentSheet());
  const char* name = ArgText(0);
  const int16_t file = MacroArgPresent(0) ? int16_t{-1} : noted;
  if (name != nullptr) {
    const char* transcript = TextById(kTextTranscript);
    if (transcript != nullptr && StrCompareNoCase(name, transcript) == 0) return kMsgTranscriptName;
  }
  if (int e = DocWindowActivate(name, file)) return e;
  if (keyword == kKeywordWindowActivate && MacroArgPresent(2)) {
    const uint32_t pane = static_cast<uint32_t>(ArgInteger(2));
    if (pane >= static_cast<uint32_t>(PaneCountGet())) {
      FileGoTo(noted);
      return kMsgNoSuchPane;
    }
    PaneSetCurrent(static_cast<int>(pane));
  }
  return 0;
}

}  // namespace

// The program of a registered application: the value's path (a directory
// names the program after the application), its title when none was given.
int RegisteredAppProgram(const char* app, std::string* program, std::string* title, bool titleGiven) {
  char value[kAppValueBytes] = "";
  GetPrivateProfileString(kAppsSection, app ? app : "", "", value, sizeof value, kAppsFile);
  std::string path = value;
  if (path.empty()) return kMsgNoProgram;
  const size_t blank = path.find(' ');
  if (blank != std::string::npos) {
    const size_t rest = path.find_first_not_of(' ', blank);
    if (!titleGiven && rest != std::string::npos) {
      *title = path.substr(rest);
      if (title->size() > kAppTitleMost) return kMsgNoProgram;
    }
    path.resize(blank);
  }
  if (path.size() < 4 || path[path.size() - 4] != '.') path += std::string("\\") + (app ? app : "") + ".EXE";
  *program = path;
  return 0;
}

int WindowStateCode(const char* text, uint16_t* code) {
  if (text != nullptr) {
    for (uint16_t n : kStateTexts) {
      const char* name = TextById(n);
      if (name != nullptr && StrCompareNoCase(text, name) == 0) {
        if (code) *code = n;
        return 0;
      }
    }
  }
  return kMsgUnknownState;
}

int IconSetSelect(const char* name) {
  const HWND palette = IconPaletteWindow();
  const HWND manager = IconBarManagerWindow();
  if (palette == 0 || manager == 0 || !IsWindowVisible(palette)) return 1;
  if (ContextCurrent() == nullptr) return 1;
  if (SendMessage(manager, kIconSetSwitch, 0, reinterpret_cast<LPARAM>(name ? name : "")) == 0) return 1;
  SendMessage(manager, kIconPaletteReload, 0, 0);
  return 0;
}

int MacroKwLaunch() { return AppLaunchCommand(kKeywordLaunch); }
int MacroKwAppLaunch() { return AppLaunchCommand(kKeywordAppLaunch); }
int MacroKwAppMoveSize() { return MoveSizeCommand(1); }
int MacroKwWindowMoveSize() { return MoveSizeCommand(0); }
int MacroKwAppState() { return ShowStateCommand(1); }
int MacroKwWindowState() { return ShowStateCommand(0); }
int MacroKwWindowActivate() { return WindowActivateCommand(kKeywordWindowActivate); }
int MacroKwWindowSelect() { return WindowActivateCommand(kKeywordWindowSelect); }
int MacroKwIconSet() { return IconSetSelect(ArgText(0)) != 0 ? kMsgIconSetRefused : 0; }
