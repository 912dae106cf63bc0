// The template dialog's commands: its list shows the template files of the
// template directory, each by its description; the chosen one's path is
// kept in a field, and OK starts a new file from it and makes it the
// default template of later new files.
#include <win/kernel.h>
#include <win/resource.h>

#include <cstdio>
#include <cstring>

#include "command.h"
#include "commands.h"
#include "docinfo.h"
#include "dlgmgr.h"
#include "error.h"
#include "filedlg.h"
#include "fileopen.h"
#include "mbcs.h"
#include "pathobj.h"
#include "settings.h"
#include "wincontext.h"
#include "workdir.h"

namespace {

constexpr char kSection[] = "config";
constexpr char kKeyDefaultTemplate[] = "masterset_file";
constexpr char kKeyTemplateDirectory[] = "template_directory";
constexpr uint16_t kPathBytes = 157;
constexpr uint16_t kItemBytes = 383;
constexpr uint16_t kDescriptionBytes = 257;
constexpr int kTitleBytes = 46;   // the default title: 45 bytes at most
constexpr UINT kStringDefaultTitle = 182;
constexpr int kPeekComments = 0, kPeekTitle = 1;
constexpr uint16_t kKwFileNew = 3896, kTextBefore = 7174;

constexpr uint16_t kSetCheck = 1025, kListSelect = 1031, kListSelection = 1033, kListItemText = 1034,
                   kListFindText = 1037, kSetValue = 2080, kGetValue = 2081;
constexpr uint16_t kNoItem = 0xFFFF;   // -1: no selection, or search from the start

HWND Owner(const DlgCommandArgs* args) { return args->dialog != nullptr ? args->dialog->window : 0; }

int32_t Send(const DlgCommandArgs* args, int n, uint16_t message, uint16_t wParam = 0, LPARAM lParam = 0) {
  DlgControl* c = DlgArgControl(args, n);
  return c != nullptr ? DlgSend(c, Owner(args), message, 0, wParam, lParam) : 0;
}

void ValueGet(const DlgCommandArgs* args, int n, char* buffer, uint16_t size) {
  buffer[0] = '\0';
  DlgValueBlock block = {nullptr, 0, buffer, uint16_t(size - 1)};
  Send(args, n, kGetValue, 0, reinterpret_cast<LPARAM>(&block));
  buffer[size - 1] = '\0';
}

void ValueSet(const DlgCommandArgs* args, int n, char* text) {
  DlgValueBlock block = {nullptr, 0, text, uint16_t(std::strlen(text) + 1)};
  Send(args, n, kSetValue, 0, reinterpret_cast<LPARAM>(&block));
}

// Blocks of the dialog heap, given back however the command ends.
struct Blocks {
  char* block[3] = {nullptr, nullptr, nullptr};
  bool take(int n, uint16_t size) {
    for (int i = 0; i < n; ++i) {
      block[i] = static_cast<char*>(DlgBlockAlloc(size));
      if (block[i] == nullptr) return false;
      std::memset(block[i], 0, size);
    }
    return true;
  }
  ~Blocks() {
    for (char* b : block)
      if (b != nullptr) DlgBlockFree(b);
  }
};

// The directory of a path: the text before its last backslash; empty when
// it has none.
void DirectoryOf(const char* path, char* out) {
  const char* last = nullptr;
  for (const char* at = path; *at != '\0';) {
    const char* here = at;
    if (CharReadNext(&at) == '\\') last = here;
  }
  const size_t n = last != nullptr ? size_t(last - path) : 0;
  std::memcpy(out, path, n);
  out[n] = '\0';
}

// The name in a list item: what follows the run of 100 blanks after the
// description. An item cut shorter, or one whose description was shortened,
// has its name after its last run of blanks instead.
const char* ItemName(const char* item) {
  const char* runEnd = nullptr;
  int run = 0;
  for (const char* at = item; *at != '\0'; ++at) {
    if (*at != ' ') {
      run = 0;
      continue;
    }
    ++run;
    runEnd = at + 1;
    if (run == kTemplateTitleGap) break;
  }
  if (runEnd == nullptr) return "";
  while (*runEnd == ' ') ++runEnd;
  return runEnd;
}

}  // namespace

// OK: a new file from the template of control 0, placed after the current
// file (in its place when the command lists a second control). The
// template and its directory become the defaults. 1 when it was used.
int TemplateUse(DlgCommandArgs* args) {
  Blocks b;
  if (!b.take(3, kPathBytes)) return 0;
  char* path = b.block[0];
  char* directory = b.block[1];
  char* windowsPath = b.block[2];
  ValueGet(args, 0, path, kPathBytes);
  if (path[0] == '\0') return 0;
  DirectoryOf(path, directory);
  if (!TextMbcsToAnsi(path, windowsPath, kPathBytes)) std::snprintf(windowsPath, kPathBytes, "%s", path);
  RecordMacro("{%m ;\"%i\";\"%s\"}", 0, kKwFileNew, kTextBefore, windowsPath);
  const int placement = args->count > 1 ? kPlaceRetrieve : kPlaceAfter;
  if (const int e = FileNewFromTemplate(path, nullptr, placement)) {
    SetErrorMessage(uint16_t(e), nullptr);
    return 0;
  }
  IniPutString(kSection, kKeyTemplateDirectory, directory);
  IniPutString(kSection, kKeyDefaultTemplate, path);
  return 1;
}

// The description (control 1) and the file name (control 2) of the
// template whose path control 0 holds.
int TemplateDescribe(DlgCommandArgs* args) {
  char path[kPathBytes] = "";
  char description[kDescriptionBytes] = "";
  char name[kPathBytes] = "";
  if (DlgArgText(args, 0, path, sizeof path) < 0) path[0] = '\0';
  if (path[0] != '\0') {
    PathObj p;
    if (PathFromText(&p, path) == 0) {
      DocInfoPeek(&p, kPeekComments, description, sizeof description);
      PathGetPart(name, &p, kPartNameExt);
    }
  }
  ValueSet(args, 1, description);
  ValueSet(args, 2, name);
  return 0;
}

// The path of the template chosen in the list (control 1) into control 0:
// the template directory and the item's file name.
int TemplatePick(DlgCommandArgs* args) {
  char path[kPathBytes] = "";
  const int selection = int16_t(Send(args, 1, kListSelection));
  if (selection != -1) {
    char item[kItemBytes + 1] = "";
    Send(args, 1, kListItemText, uint16_t(selection), reinterpret_cast<LPARAM>(item));
    item[kItemBytes] = '\0';
    const char* name = ItemName(item);
    if (*name != '\0') {
      std::snprintf(path, sizeof path, "%s", TemplateDirText[0] ? TemplateDirText : WorkingDirText());
      if (!PathAppendName(path, name, sizeof path)) path[0] = '\0';
    }
  }
  ValueSet(args, 0, path);
  return 0;
}

// The list (control 0) selects the default template (1793; without one
// the no-template box, control 1, is checked) or the template whose path
// control 1 holds (1794).
int TemplateListShow(DlgCommandArgs* args, uint16_t id) {
  constexpr uint16_t kShowDefault = 1793;
  char path[kPathBytes] = "";
  DlgControl* list = DlgArgControl(args, 0);
  if (id == kShowDefault) {
    IniGetString(kSection, kKeyDefaultTemplate, "", path, sizeof path);
    if (path[0] == '\0') {
      Send(args, 1, kSetCheck, 1);
      return 0;
    }
  } else if (DlgArgText(args, 1, path, sizeof path) < 0) {
    path[0] = '\0';
  }
  if (list != nullptr) TemplateListSelect(list, Owner(args), path);
  return 0;
}

void TemplateListSelect(DlgControl* list, HWND window, const char* path) {
  if (path == nullptr || path[0] == '\0') {
    DlgSend(list, window, kListSelect, 0, kNoItem, 0);
    return;
  }
  char* item = static_cast<char*>(DlgBlockAlloc(kItemBytes));
  char* description = static_cast<char*>(DlgBlockAlloc(kDescriptionBytes));
  if (item != nullptr && description != nullptr) {
    description[0] = '\0';
    char name[kPathBytes] = "";
    PathObj p;
    if (PathFromText(&p, path) == 0) {
      DocInfoPeek(&p, kPeekTitle, description, kDescriptionBytes);
      PathGetPart(name, &p, kPartNameExt);
    }
    if (description[0] == '\0') {
      char title[kTitleBytes] = "";
      LoadString(ResourceModule(), kStringDefaultTitle, title, sizeof title);
      OemToAnsi(title, title);
      std::snprintf(description, kDescriptionBytes, "%s", title);
    }
    TemplateListItem(item, kItemBytes, description, name);
    if (DlgSend(list, window, kListFindText, 0, kNoItem, reinterpret_cast<LPARAM>(item)) < 0)
      DlgSend(list, window, kListSelect, 0, kNoItem, 0);
  }
  if (item != nullptr) DlgBlockFree(item);
  if (description != nullptr) DlgBlockFree(description);
}
