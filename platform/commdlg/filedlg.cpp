// The Open and Save As dialogs: a dialog of the layer over the DOS drive
// view, with filters, hooks, program templates and Windows 3.1's rules for
// the result and its errors.
#include <win/commdlg.h>
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/resource.h>

#include <algorithm>
#include <map>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the Open and Save As dialogs and hands the chosen path back in the caller's OPENFILENAME.
// Run checks the record, works out the starting folder and opens the dialog from a built-in or a
// program's template. FileDlgProc works on a State, whose folder and pattern decide what the Fill
// functions list. A typed name passes through Resolve, the checks the flags ask for, StoreResult
// and the hook. The DOS current drive and directory follow the dialog's folder while it is open.
// Failures are left in g_error, which Run clears at its start and CommDlgExtendedError returns.
DWORD g_error = 0;

// The dialog's own texts, as the system's file dialogs show them; they are
// the layer's, not the program's.
constexpr const char* kOpenTitle = "Open";
constexpr const char* kSaveTitle = "Save As";
constexpr const char* kFileName = "File &Name:";
constexpr const char* kDirectories = "&Directories:";
constexpr const char* kTypes = "List Files of &Type:";
constexpr const char* kDrives = "Dri&ves:";
constexpr const char* kReadOnly = "&Read Only";
constexpr const char* kHelp = "&Help";
// This text and the three below are formats for Message: each must hold one %s and stay within the
// 128 bytes Message allows for.
constexpr const char* kNoPath = "%s\nPath does not exist.\nCheck the path, and try again.";
constexpr const char* kNoFile = "%s\nFile not found.\nPlease verify the correct filename was given.";
constexpr const char* kReplace = "%s already exists.\nDo you want to replace it?";
constexpr const char* kBadName = "%s\nThe filename is not valid.";

// One lives on Run's stack for each open dialog, so pointers to it in g_state and g_states are
// good only until that dialog returns.
struct State {
  OPENFILENAME* ofn;
  bool save;
  std::string dir;  // current folder, "C:\DOCS" form, no trailing backslash except at a root
  std::string pattern;
  // Registered message numbers, by which the hook and the owner hear of events in the dialog.
  UINT msgFileOk, msgSelChange, msgShare, msgHelp;
};

// Low byte first, as the template is read: 264 is stored as 08 01.
void PutWord(std::vector<BYTE>& v, WORD w) {
  v.push_back(static_cast<BYTE>(w & 0xFF));
  v.push_back(static_cast<BYTE>(w >> 8));
}
void PutStr(std::vector<BYTE>& v, const char* s) {
  v.insert(v.end(), s, s + std::strlen(s));
  v.push_back(0);
}
// Appends one control in the 16-bit template form: place, size, id, style, class code, text and a
// closing zero byte for no extra data. Nothing is padded between controls, and each call must be
// counted in the total at the head of the template.
void Item(std::vector<BYTE>& v, int x, int y, int cx, int cy, int id, DWORD style, BYTE cls, const char* text) {
  PutWord(v, static_cast<WORD>(x));
  PutWord(v, static_cast<WORD>(y));
  PutWord(v, static_cast<WORD>(cx));
  PutWord(v, static_cast<WORD>(cy));
  PutWord(v, static_cast<WORD>(id));
  PutWord(v, LOWORD(style | WS_CHILD | WS_VISIBLE));
  PutWord(v, HIWORD(style | WS_CHILD | WS_VISIBLE));
  v.push_back(cls);
  PutStr(v, text);
  v.push_back(0);
}

// The layer's own template, with Windows' control ids and layout.
std::vector<BYTE> DefaultTemplate(bool save, bool multi, const char* title) {
  std::vector<BYTE> t;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  PutWord(t, LOWORD(style));
  PutWord(t, HIWORD(style));
  // The number of Item calls below; it must change with them.
  t.push_back(15);
  PutWord(t, 36); PutWord(t, 24); PutWord(t, 264); PutWord(t, 134);
  t.push_back(0);
  t.push_back(0);
  PutStr(t, title ? title : (save ? kSaveTitle : kOpenTitle));
  // The point size and face name are here because the style has DS_SETFONT; without that flag
  // these bytes would be read as the first control.
  PutWord(t, 8);
  PutStr(t, "Helv");
  // A label stands ahead of the control it names, since its underlined letter moves the focus to
  // the next control that can take it.
  Item(t, 6, 6, 76, 9, stc3, SS_LEFT, 0x82, kFileName);
  Item(t, 6, 16, 90, 12, edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0x81, "");
  Item(t, 6, 32, 90, 68, lst1,
       LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | (multi ? LBS_EXTENDEDSEL : 0), 0x83, "");
  Item(t, 110, 6, 92, 9, -1, SS_LEFT, 0x82, kDirectories);
  // SS_NOPREFIX shows an ampersand in a folder name as it is instead of underlining a letter.
  Item(t, 110, 18, 92, 9, stc1, SS_LEFT | SS_NOPREFIX, 0x82, "");
  Item(t, 110, 32, 92, 68, lst2, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0x83, "");
  Item(t, 6, 104, 90, 9, stc2, SS_LEFT, 0x82, kTypes);
  Item(t, 6, 114, 90, 36, cmb1, CBS_DROPDOWNLIST | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0x85, "");
  Item(t, 110, 104, 92, 9, stc4, SS_LEFT, 0x82, kDrives);
  Item(t, 110, 114, 92, 68, cmb2, CBS_DROPDOWNLIST | CBS_SORT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0x85, "");
  Item(t, 208, 6, 50, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0x80, "OK");
  Item(t, 208, 24, 50, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0x80, "Cancel");
  Item(t, 208, 46, 50, 14, psh15, BS_PUSHBUTTON | WS_TABSTOP, 0x80, kHelp);
  Item(t, 208, 68, 50, 12, chx1, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0x80, kReadOnly);
  Item(t, 0, 0, 0, 0, -2, SS_LEFT, 0x82, "");  // keeps the count Windows' template has
  return t;
}

bool HasWild(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

std::string CurrentDir() {
  char cur[DOS_MAX_CURDIR] = "";
  // The current drive counts from 0 for A, while the directory call counts from 1 and takes 0 as
  // the current drive.
  BYTE drive = DosGetCurrentDrive();
  DosGetCurrentDirectory(0, cur);
  std::string s(1, static_cast<char>('A' + drive));
  s += ":\\";
  s += cur;
  if (s.size() > 3 && s.back() == '\\') s.pop_back();
  return s;
}

bool IsDir(const std::string& dos) {
  WORD attr = 0;
  // A root has no directory entry to carry attributes, so it counts as a folder when its drive has
  // a host path behind it. Drive numbers start at 1 here, giving 3 for C.
  if (dos.size() == 3 && dos[1] == ':') {
    char host[1024];
    return DosDriveRootHost(std::toupper(static_cast<unsigned char>(dos[0])) - 'A' + 1, host, sizeof host) == 0;
  }
  return DosGetFileAttributes(dos.c_str(), &attr) == 0 && (attr & 0x10);
}

bool Exists(const std::string& dos) {
  WORD attr = 0;
  return DosGetFileAttributes(dos.c_str(), &attr) == 0 && !(attr & 0x10);
}

// A full DOS path for a name typed relative to the dialog's folder.
std::string Resolve(const std::string& dir, const std::string& name) {
  // With a drive letter the dialog's folder plays no part: D:\X is returned as it is, and D:X is
  // taken from the root of D, not from that drive's current directory.
  if (name.size() >= 2 && name[1] == ':') {
    if (name.size() >= 3 && name[2] == '\\') return name;
    return Join(std::string(name, 0, 2) + "\\", name.substr(2));
  }
  if (!name.empty() && name[0] == '\\') return dir.substr(0, 2) + name;
  // Each step before a backslash is applied to d. From C:\DOCS\OLD, the name ..\A.TXT climbs to
  // C:\DOCS and gives C:\DOCS\A.TXT.
  std::string d = dir;
  std::string rest = name;
  // ".." steps and folder names.
  for (;;) {
    size_t bs = rest.find('\\');
    std::string part = rest.substr(0, bs);
    if (bs == std::string::npos) break;
    rest = rest.substr(bs + 1);
    if (part == "..") {
      size_t at = d.find_last_of('\\');
      d = at != std::string::npos && at > 2 ? d.substr(0, at) : d.substr(0, 3);
    } else if (part != "." && !part.empty()) {
      d = Join(d, part);
    }
  }
  if (rest == "..") {
    size_t at = d.find_last_of('\\');
    return at != std::string::npos && at > 2 ? d.substr(0, at) : d.substr(0, 3);
  }
  return rest.empty() ? d : Join(d, rest);
}

// Control characters are tested first, which also keeps a null byte from matching the end of the
// strchr list. Wildcards, colons and backslashes pass, so callers deal with those themselves.
bool ValidName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) < ' ' || std::strchr("\"|<>+=;,[]", c)) return false;
  return true;
}

void FillFiles(HWND dlg, State* st) {
  HWND lb = GetDlgItem(dlg, lst1);
  if (!lb) return;
  SendMessage(lb, WM_SETREDRAW, FALSE, 0);
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  std::string pats = st->pattern.empty() ? "*.*" : st->pattern;
  // The DOS search reports through the current transfer area, which may be in use by the program;
  // it is swapped for a local one and put back after the search.
  void* old = DosGetDta();
  DosFindArea area{};
  DosSetDta(&area);
  size_t start = 0;
  WORD mask = (st->ofn->Flags & OFN_HIDEREADONLY) ? 0 : 0x01;
  // A filter may hold several patterns separated by semicolons.
  while (start <= pats.size()) {
    size_t semi = pats.find(';', start);
    std::string p = pats.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    // After the last pattern, start is set beyond the end to stop the loop. For *.txt;*.doc, 11
    // characters long, it goes 0, 6, 12.
    start = semi == std::string::npos ? pats.size() + 1 : semi + 1;
    if (p.empty()) continue;
    for (WORD e = DosFindFirst(Join(st->dir, p).c_str(), mask); e == 0; e = DosFindNext()) {
      if (area.attribute & 0x10) continue;
      std::string n = Lower(area.name);
      // A file may match more than one pattern, as a.txt does with *.txt;a*.*, and is to be listed
      // once.
      if (SendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(n.c_str())) < 0)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    }
  }
  DosSetDta(old);
  SendMessage(lb, WM_SETREDRAW, TRUE, 0);
}

void FillDirs(HWND dlg, State* st) {
  HWND lb = GetDlgItem(dlg, lst2);
  if (lb) {
    SendMessage(lb, WM_SETREDRAW, FALSE, 0);
    SendMessage(lb, LB_RESETCONTENT, 0, 0);
    // The path's folders from the root, then the folders inside.
    std::string path = st->dir;
    std::vector<std::string> parts;
    parts.push_back(Lower(path.substr(0, 3)));
    size_t at = 3;
    while (at < path.size()) {
      size_t bs = path.find('\\', at);
      parts.push_back(Lower(path.substr(at, bs == std::string::npos ? std::string::npos : bs - at)));
      at = bs == std::string::npos ? path.size() : bs + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      std::string text = std::string(i, ' ') + parts[i];
      LRESULT k = SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      // The level is kept with the item so that a double-click can tell an ancestor from a folder
      // inside, which carries 0xFFFF instead. For C:\DOCS\OLD the levels are 0, 1 and 2.
      SendMessage(lb, LB_SETITEMDATA, static_cast<WPARAM>(k), static_cast<LPARAM>(i));
    }
    SendMessage(lb, LB_SETCURSEL, static_cast<WPARAM>(parts.size() - 1), 0);
    void* old = DosGetDta();
    DosFindArea area{};
    DosSetDta(&area);
    std::vector<std::string> subs;
    for (WORD e = DosFindFirst(Join(st->dir, "*.*").c_str(), 0x10); e == 0; e = DosFindNext())
      if ((area.attribute & 0x10) && area.name[0] != '.') subs.push_back(Lower(area.name));
    DosSetDta(old);
    std::sort(subs.begin(), subs.end());
    for (auto& s : subs) {
      // One space deeper than the current folder; the double-click handler strips the spaces
      // again.
      std::string text = std::string(parts.size(), ' ') + s;
      LRESULT k = SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      SendMessage(lb, LB_SETITEMDATA, static_cast<WPARAM>(k), 0xFFFF);
    }
    SendMessage(lb, WM_SETREDRAW, TRUE, 0);
  }
  std::string shown = Lower(st->dir);
  SetDlgItemText(dlg, stc1, shown.c_str());
}

void FillDrives(HWND dlg, State* st) {
  HWND cb = GetDlgItem(dlg, cmb2);
  if (!cb) return;
  SendMessage(cb, CB_RESETCONTENT, 0, 0);
  for (int d = 1; d <= DOS_DRIVE_COUNT; ++d) {
    char host[1024];
    if (DosDriveRootHost(d, host, sizeof host) != 0) continue;
    char name[8] = {static_cast<char>('a' + d - 1), ':', 0};
    SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  char cur[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(st->dir[0]))), ':', 0};
  SendMessage(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(cur));
}

void FillTypes(HWND dlg, State* st) {
  HWND cb = GetDlgItem(dlg, cmb1);
  const OPENFILENAME* o = st->ofn;
  std::vector<std::string> pats;
  // Pairs of texts "description\0pattern\0" ended by an empty text; the
  // custom filter, when given, comes first as index 0.
  auto read = [&](const char* f, size_t limit) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t used = 0;
    // A description with no pattern after it ends the list, so each line of the combo box has its
    // pattern at the same index in pats.
    while (f && *f && used < limit) {
      std::string desc = f;
      f += desc.size() + 1;
      used += desc.size() + 1;
      if (!*f) break;
      std::string pat = f;
      f += pat.size() + 1;
      used += pat.size() + 1;
      out.push_back({desc, pat});
    }
    return out;
  };
  auto filters = read(o->lpstrFilter, 65536);
  for (auto& [desc, pat] : filters) {
    if (cb) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(desc.c_str()));
    pats.push_back(pat);
  }
  // nFilterIndex counts from 1, and 0 asks for the custom filter. A 0 without a custom filter, or
  // a number past the end, falls back to the first filter, and an empty list gives *.*.
  DWORD idx = o->nFilterIndex;
  std::string custom;
  if (o->lpstrCustomFilter && o->nMaxCustFilter > 0) {
    auto c = read(o->lpstrCustomFilter, o->nMaxCustFilter);
    if (!c.empty()) custom = c.front().second;
  }
  if (idx == 0 && !custom.empty()) {
    st->pattern = custom;
  } else {
    if (idx == 0 || idx > pats.size()) idx = 1;
    st->pattern = pats.empty() ? std::string("*.*") : pats[idx - 1];
    if (cb) SendMessage(cb, CB_SETCURSEL, idx - 1, 0);
  }
}

void Refresh(HWND dlg, State* st) {
  FillFiles(dlg, st);
  FillDirs(dlg, st);
}

// A message quotes at most a path's worth of the name, so that the texts
// (none longer than 128 bytes) and the name fit the buffer whatever the
// program put in the name field; wsprintf itself writes no more than
// 1,024 bytes either.
constexpr size_t kNameQuoted = 260;
constexpr size_t kMessageText = 1024;

void Message(HWND dlg, const char* fmt, const std::string& name, UINT type, int* answer = nullptr) {
  char text[kMessageText];
  static_assert(kNameQuoted + 128 < kMessageText);
  wsprintf(text, fmt, name.substr(0, kNameQuoted).c_str());
  char title[64];
  GetWindowText(dlg, title, sizeof title);
  int r = MessageBox(dlg, text, title, type);
  if (answer) *answer = r;
}

// 0 means the hook did not handle the message; it is also the answer when there is no hook, so
// callers go on as usual.
UINT CallHook(HWND dlg, State* st, UINT m, WPARAM wp, LPARAM lp) {
  if (!(st->ofn->Flags & OFN_ENABLEHOOK) || !st->ofn->lpfnHook) return 0;
  return st->ofn->lpfnHook(dlg, m, wp, lp);
}

// Moves the dialog and the DOS current directory together, then refills the lists. If the target
// is no folder, nothing changes and the caller gets false.
bool ChangeDir(HWND dlg, State* st, const std::string& to) {
  if (!IsDir(to)) return false;
  st->dir = to.size() > 3 && to.back() == '\\' ? to.substr(0, to.size() - 1) : to;
  DosSetCurrentDrive(static_cast<BYTE>(std::toupper(static_cast<unsigned char>(st->dir[0])) - 'A'));
  DosChangeDirectory(st->dir.c_str());
  Refresh(dlg, st);
  return true;
}

// Writes the result into the caller's buffers; false when lpstrFile is too small.
bool StoreResult(State* st, const std::string& full, const std::vector<std::string>& more) {
  OPENFILENAME* o = st->ofn;
  std::string out = full;
  size_t nameAt = full.find_last_of('\\');
  nameAt = nameAt == std::string::npos ? 0 : nameAt + 1;
  if (!more.empty()) {
    // Several files: "dir name name ..." as Windows 3.1 gives them.
    out = st->dir;
    nameAt = out.size() + 1;
    for (auto& n : more) out += " " + n;
  }
  if (!o->lpstrFile || out.size() + 1 > o->nMaxFile) {
    g_error = FNERR_BUFFERTOOSMALL;
    // The first two bytes then carry the size needed, null included and capped at 0xFFFF. A buffer
    // under three bytes cannot hold that and the null after it, so it is left alone.
    if (o->lpstrFile && o->nMaxFile >= 3) {
      WORD need = static_cast<WORD>(std::min<size_t>(out.size() + 1, 0xFFFF));
      std::memcpy(o->lpstrFile, &need, 2);
      o->lpstrFile[2] = 0;
    }
    return false;
  }
  std::memcpy(o->lpstrFile, out.c_str(), out.size() + 1);
  // For C:\DOCS\A.TXT the name starts at 8 and the extension at 10. Without a dot, or with several
  // files, the extension offset points at the closing null.
  o->nFileOffset = static_cast<UINT>(nameAt);
  size_t dot = out.find('.', nameAt);
  o->nFileExtension = more.empty() && dot != std::string::npos ? static_cast<UINT>(dot + 1) : static_cast<UINT>(out.size());
  if (more.empty() && o->lpstrDefExt && dot != std::string::npos &&
      lstrcmpi(out.c_str() + dot + 1, o->lpstrDefExt) != 0)
    o->Flags |= OFN_EXTENSIONDIFFERENT;
  if (o->lpstrFileTitle && o->nMaxFileTitle > 0) {
    std::string title = more.empty() ? out.substr(nameAt) : more.front();
    size_t n = std::min<size_t>(title.size(), o->nMaxFileTitle - 1);
    std::memcpy(o->lpstrFileTitle, title.data(), n);
    o->lpstrFileTitle[n] = 0;
  }
  return true;
}

// The OK button: a pattern filters, a folder is entered, a file ends the
// dialog when it passes the checks the flags ask for and the hook agrees.
void OnOk(HWND dlg, State* st) {
  char buf[260];
  GetDlgItemText(dlg, edt1, buf, sizeof buf);
  std::string name = buf;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  OPENFILENAME* o = st->ofn;
  std::vector<std::string> many;
  // An empty name field with multiple selection means that the choice is in the list: the lst1
  // handler clears the field once more than one file is selected.
  if (name.empty()) {
    HWND lb = GetDlgItem(dlg, lst1);
    if ((o->Flags & OFN_ALLOWMULTISELECT) && lb) {
      int16_t items[256];
      LRESULT n = SendMessage(lb, LB_GETSELITEMS, 256, reinterpret_cast<LPARAM>(items));
      for (LRESULT i = 0; i < n; ++i) {
        char t[260];
        SendMessage(lb, LB_GETTEXT, static_cast<WPARAM>(items[i]), reinterpret_cast<LPARAM>(t));
        many.push_back(t);
      }
    }
    if (many.empty()) return;
    if (many.size() == 1) {
      name = many.front();
      many.clear();
    }
  }
  if (many.empty()) {
    if (HasWild(name)) {
      size_t bs = name.find_last_of('\\');
      if (bs != std::string::npos) {
        // The folder part keeps its backslash so that \*.TXT leads to the root; without it the
        // part would be empty and mean the dialog's own folder.
        if (!ChangeDir(dlg, st, Resolve(st->dir, name.substr(0, bs + 1)))) return;
        name = name.substr(bs + 1);
      }
      st->pattern = name;
      FillFiles(dlg, st);
      return;
    }
    std::string full = Resolve(st->dir, name);
    if (IsDir(full)) {
      ChangeDir(dlg, st, full);
      SetDlgItemText(dlg, edt1, "");
      return;
    }
    size_t bs = full.find_last_of('\\');
    // For C:\A.TXT the backslash is at 2 and the folder must stay C:\, since IsDir does not take
    // C: alone for a root.
    std::string folder = bs == 2 ? full.substr(0, 3) : full.substr(0, bs);
    std::string file = full.substr(bs + 1);
    if (!(o->Flags & OFN_NOVALIDATE) && !ValidName(file)) {
      Message(dlg, kBadName, name, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (file.find('.') == std::string::npos && o->lpstrDefExt && *o->lpstrDefExt) {
      // At most three characters of the default extension are used, as many as a DOS name holds.
      // Saving REPORT with TXT gives REPORT.TXT. When opening, the bare name is kept only if it
      // exists and the extended one does not.
      std::string tryName = full + "." + std::string(o->lpstrDefExt).substr(0, 3);
      if (st->save || Exists(tryName) || !Exists(full)) full = tryName;
    }
    if ((o->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsDir(folder)) {
      Message(dlg, kNoPath, name, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if ((o->Flags & OFN_FILEMUSTEXIST) && !Exists(full)) {
      Message(dlg, kNoFile, name, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (st->save && (o->Flags & OFN_OVERWRITEPROMPT) && Exists(full)) {
      int a = 0;
      Message(dlg, kReplace, full, MB_YESNO | MB_ICONEXCLAMATION, &a);
      if (a != IDYES) return;
    }
    for (char& c : full) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!StoreResult(st, full, {})) {
      // A buffer that is too small ends the dialog as a failure, and StoreResult has already left
      // the reason in g_error.
      EndDialog(dlg, FALSE);
      return;
    }
  } else {
    for (auto& n : many) n = Lower(n);
    if (!StoreResult(st, "", many)) {
      EndDialog(dlg, FALSE);
      return;
    }
  }
  HWND ro = GetDlgItem(dlg, chx1);
  if (ro) {
    if (IsDlgButtonChecked(dlg, chx1)) o->Flags |= OFN_READONLY; else o->Flags &= ~OFN_READONLY;
  }
  // The hook may refuse the name: it answers non-zero to keep the dialog.
  if (CallHook(dlg, st, st->msgFileOk, 0, reinterpret_cast<LPARAM>(o))) return;
  EndDialog(dlg, TRUE);
}

State* g_state = nullptr;  // the dialog being set up (before WM_INITDIALOG stores it)
// Keyed by window, so that a second file dialog, opened from a hook for example, does not disturb
// the first.
std::map<HWND, State*> g_states;

State* StateOf(HWND dlg) {
  auto it = g_states.find(dlg);
  // Messages sent before WM_INITDIALOG have no entry yet and get the State that Run has just set.
  return it != g_states.end() ? it->second : g_state;
}
void KeepState(HWND dlg, State* st) { g_states[dlg] = st; }
void DropState(HWND dlg) { g_states.erase(dlg); }

BOOL FileDlgProc(HWND dlg, UINT m, WPARAM wp, LPARAM lp) {
  State* st = StateOf(dlg);
  if (!st) return FALSE;
  if (m == WM_INITDIALOG) {
    KeepState(dlg, st);
    OPENFILENAME* o = st->ofn;
    if (HWND e = GetDlgItem(dlg, edt1)) SendMessage(e, EM_LIMITTEXT, 127, 0);
    // Must come before Refresh, because it picks the pattern that FillFiles lists by.
    FillTypes(dlg, st);
    FillDrives(dlg, st);
    Refresh(dlg, st);
    if (o->lpstrFile && *o->lpstrFile) {
      // The length is bounded by nMaxFile, so a field without a closing null is not read past its
      // end; a size of 0 reads one byte at most.
      std::string init(o->lpstrFile, strnlen(o->lpstrFile, o->nMaxFile ? o->nMaxFile : 1));
      SetDlgItemText(dlg, edt1, init.c_str());
    } else {
      SetDlgItemText(dlg, edt1, st->pattern.c_str());
    }
    if (o->lpstrTitle) SetWindowText(dlg, o->lpstrTitle);
    if (HWND ro = GetDlgItem(dlg, chx1)) {
      if (o->Flags & OFN_HIDEREADONLY) ShowWindow(ro, SW_HIDE);
      CheckDlgButton(dlg, chx1, (o->Flags & OFN_READONLY) ? 1 : 0);
    }
    if (HWND help = GetDlgItem(dlg, psh15))
      if (!(o->Flags & OFN_SHOWHELP)) ShowWindow(help, SW_HIDE);
    // The hook is given the record and may take the focus (answer 0).
    if (o->Flags & OFN_ENABLEHOOK) {
      UINT r = CallHook(dlg, st, m, wp, reinterpret_cast<LPARAM>(o));
      if (!r) return FALSE;
    }
    SetFocus(GetDlgItem(dlg, edt1));
    SendDlgItemMessage(dlg, edt1, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    // The focus was set here; TRUE would let the dialog manager give it to the control of its own
    // choice.
    return FALSE;
  }
  // After the set-up the hook sees a message first, and a non-zero answer keeps it from the code
  // below.
  if (CallHook(dlg, st, m, wp, lp)) return TRUE;
  switch (m) {
    case WM_COMMAND: {
      // In the 16-bit layout wp is the control id and the notification code is the high half of
      // lp.
      WORD code = HIWORD(LPARAM32(lp));
      switch (wp) {
        case IDOK:
          OnOk(dlg, st);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, FALSE);
          return TRUE;
        case psh15:
          if (HWND owner = st->ofn->hwndOwner) SendMessage(owner, st->msgHelp, dlg, reinterpret_cast<LPARAM>(st->ofn));
          return TRUE;
        case lst1:
          if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            HWND lb = GetDlgItem(dlg, lst1);
            LRESULT cur = SendMessage(lb, LB_GETCARETINDEX, 0, 0);
            if (!(st->ofn->Flags & OFN_ALLOWMULTISELECT) || SendMessage(lb, LB_GETSELCOUNT, 0, 0) <= 1) {
              char t[260] = "";
              LRESULT sel = (st->ofn->Flags & OFN_ALLOWMULTISELECT) ? cur : SendMessage(lb, LB_GETCURSEL, 0, 0);
              if (sel >= 0) SendMessage(lb, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(t));
              SetDlgItemText(dlg, edt1, t);
            } else {
              SetDlgItemText(dlg, edt1, "");
            }
            CallHook(dlg, st, st->msgSelChange, lst1, MAKELPARAM(static_cast<WORD>(cur), CD_LBSELCHANGE));
            if (code == LBN_DBLCLK) OnOk(dlg, st);
          }
          return TRUE;
        case lst2:
          if (code == LBN_DBLCLK) {
            HWND lb = GetDlgItem(dlg, lst2);
            LRESULT sel = SendMessage(lb, LB_GETCURSEL, 0, 0);
            if (sel < 0) return TRUE;
            char t[260];
            SendMessage(lb, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(t));
            std::string name = t;
            name.erase(0, name.find_first_not_of(' '));
            DWORD level = static_cast<DWORD>(SendMessage(lb, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
            std::string to;
            if (level == 0xFFFF) {
              to = Join(st->dir, name);
            } else {
              // An ancestor: keep the path up to that level.
              to = st->dir.substr(0, 3);
              // From C:\DOCS\OLD, level 1 finds the backslash at 7 and keeps C:\DOCS; level 0
              // skips the loop and gives the root.
              size_t at = 3;
              for (DWORD i = 1; i <= level && at < st->dir.size(); ++i) {
                size_t bs = st->dir.find('\\', at);
                at = bs == std::string::npos ? st->dir.size() : bs + 1;
                to = st->dir.substr(0, bs == std::string::npos ? st->dir.size() : bs);
              }
            }
            ChangeDir(dlg, st, to);
          }
          return TRUE;
        case cmb1:
          if (code == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessage(dlg, cmb1, CB_GETCURSEL, 0, 0);
            OPENFILENAME* o = st->ofn;
            const char* f = o->lpstrFilter;
            for (LRESULT k = 0; f && *f; ++k) {
              f += std::strlen(f) + 1;
              if (!*f) break;
              if (k == i) {
                st->pattern = f;
                o->nFilterIndex = static_cast<DWORD>(k + 1);
                SetDlgItemText(dlg, edt1, f);
                FillFiles(dlg, st);
                break;
              }
              f += std::strlen(f) + 1;
            }
          }
          return TRUE;
        case cmb2:
          if (code == CBN_SELCHANGE) {
            char t[8];
            GetDlgItemText(dlg, cmb2, t, sizeof t);
            if (t[0]) {
              char cur[DOS_MAX_CURDIR] = "";
              int drive = std::toupper(static_cast<unsigned char>(t[0])) - 'A' + 1;
              std::string to = std::string(1, static_cast<char>('A' + drive - 1)) + ":\\";
              if (DosGetCurrentDirectory(static_cast<BYTE>(drive), cur) == 0) to += cur;
              ChangeDir(dlg, st, to);
            }
          }
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY:
      DropState(dlg);
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL Run(OPENFILENAME* ofn, bool save) {
  g_error = 0;
  if (!ofn) {
    g_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  // A record of another size could have its fields in other places, so it is refused before the
  // others are read.
  if (ofn->lStructSize != sizeof(OPENFILENAME)) {
    g_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
    g_error = CDERR_NOHOOK;
    return FALSE;
  }
  State st{ofn, save, {}, {}, RegisterWindowMessage(FILEOKSTRING), RegisterWindowMessage(LBSELCHSTRING),
           RegisterWindowMessage(SHAREVISTRING), RegisterWindowMessage(HELPMSGSTRING)};
  if (!st.msgFileOk || !st.msgSelChange) {
    g_error = CDERR_REGISTERMSGFAIL;
    return FALSE;
  }
  std::string before = CurrentDir();
  st.dir = before;
  if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
    std::string want = Resolve(before, ofn->lpstrInitialDir);
    // An initial folder that does not exist is passed over, and the dialog opens in the current
    // one.
    if (IsDir(want)) st.dir = want.size() > 3 && want.back() == '\\' ? want.substr(0, want.size() - 1) : want;
  }
  for (char& c : st.dir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  DosSetCurrentDrive(static_cast<BYTE>(st.dir[0] - 'A'));
  DosChangeDirectory(st.dir.c_str());

  // The former value is put back on each way out after this, so a dialog opened within another
  // leaves the outer one's State in place.
  State* prev = g_state;
  g_state = &st;
  int r;
  if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) {
    if (!ofn->hInstance) {
      g_state = prev;
      g_error = CDERR_NOHINSTANCE;
      return FALSE;
    }
    r = DialogBoxIndirectParam(ofn->hInstance, ofn->hInstance, ofn->hwndOwner, FileDlgProc, 0);
  } else if (ofn->Flags & OFN_ENABLETEMPLATE) {
    if (!ofn->lpTemplateName) {
      g_state = prev;
      g_error = CDERR_NOTEMPLATE;
      return FALSE;
    }
    // Looked up beforehand so that a missing template gets its own error code instead of the
    // general dialog failure.
    if (!FindResource(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG)) {
      g_state = prev;
      g_error = CDERR_FINDRESFAILURE;
      return FALSE;
    }
    r = DialogBoxParam(ofn->hInstance, ofn->lpTemplateName, ofn->hwndOwner, FileDlgProc, 0);
  } else {
    std::vector<BYTE> t = DefaultTemplate(save, (ofn->Flags & OFN_ALLOWMULTISELECT) != 0, nullptr);
    r = CtlDialogBoxFromBytes(0, t.data(), t.size(), ofn->hwndOwner, FileDlgProc, 0);
  }
  g_state = prev;
  // A negative result means that the dialog could not be run; a cancel gives FALSE and leaves
  // g_error at 0.
  if (r < 0) g_error = CDERR_DIALOGFAILURE;
  // The DOS directory moved along with the dialog, and the move stays only after OK without
  // OFN_NOCHANGEDIR.
  if ((ofn->Flags & OFN_NOCHANGEDIR) || r != TRUE) {
    DosSetCurrentDrive(static_cast<BYTE>(before[0] - 'A'));
    DosChangeDirectory(before.c_str());
  }
  return r == TRUE ? TRUE : FALSE;
}

}  // namespace

WINLAYER_API BOOL GetOpenFileName(OPENFILENAME* ofn) { return Run(ofn, false); }
WINLAYER_API BOOL GetSaveFileName(OPENFILENAME* ofn) { return Run(ofn, true); }
WINLAYER_API DWORD CommDlgExtendedError() { return g_error; }

// Returns 0 when the title was copied, -1 for a name that cannot be used, or else the buffer size
// needed. For C:\DOCS\A.TXT the title is A.TXT, and a buffer under 6 bytes gets the answer 6.
WINLAYER_API int GetFileTitle(LPCSTR file, LPSTR title, UINT max) {
  if (!file || !*file) return -1;
  std::string f = file;
  size_t at = f.find_last_of("\\:/");
  std::string t = at == std::string::npos ? f : f.substr(at + 1);
  if (t.empty() || !ValidName(t) || HasWild(t)) return -1;
  if (!title || max < t.size() + 1) return static_cast<int>(t.size() + 1);
  std::memcpy(title, t.c_str(), t.size() + 1);
  return 0;
}
