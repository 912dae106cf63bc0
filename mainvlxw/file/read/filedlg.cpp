// File dialogs: the request of one run and the result the file commands
// receive, the kinds and file types, name completion and the checks of a
// chosen name.
//
// Every text lands in a fixed field; one that would not fit is refused
// with a message rather than cut into another name.
#include "filedlg.h"

#include <win/commdlg.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <initializer_list>
#include <cstring>
#include <iterator>

#include "addinhost.h"
#include "addinprop.h"
#include "error.h"
#include "chain.h"
#include "viewkeys.h"
#include "view.h"
#include "redisplay.h"
#include "msgnum.h"
#include "docinfo.h"
#include "events.h"
#include "fileerr.h"
#include "fileopen.h"
#include "filesave.h"
#include "fscall.h"
#include "mbcs.h"
#include "openfile.h"
#include "ritext.h"
#include "settings.h"
#include "slots.h"
#include "wincontext.h"
#include "wksread.h"
#include "workdir.h"

// FileDialogRun points this at its own request and puts the earlier value back at the end, so one
// run may start inside another. The helpers here test it for null, because they are also written
// to work with no dialog running.
FileDialogRequest* g_fileDialogCurrent = nullptr;
// FileDialogSetup clears this for each run. While it is nonzero, messages carry the file's name
// and FileDialogNameComplete doesn't look at the typed text.
uint16_t FileMultiOpenFlag = 0;
// The three start directories are kept in the program's own character set. FileDialogDirRemember
// writes one after an accepted dialog, and FileDialogSetup converts it to ANSI for the next dialog
// of that sort.
char FileDialogDirText[kDlgNameBytes] = "";
char TemplateDirText[kDlgNameBytes] = "";
char AddinDirText[kDlgNameBytes] = "";

namespace {

constexpr uint16_t kMsgBadPath = 9252;
constexpr uint16_t kMsgBadDrive = 9438;
constexpr uint16_t kMsgDriveNotReady = 9420;
constexpr uint16_t kMsgUnreadable = 9236;
constexpr uint16_t kMsgUnwritable = 9237;
constexpr uint16_t kMsgNameTooLong = 9333;
constexpr uint16_t kEventVersionCheck = 728;
constexpr uint16_t kDesignatorFile = 0x9000;
constexpr uint16_t kDesignatorSheet = 0x9800;
constexpr uint16_t kDesignatorOptions = 0x6002;
constexpr int kMessageTextBytes = 483;
constexpr int kMessageWithName = 513;

// Probe answers of the platform's open call.
enum : uint16_t {
  kProbeNotFound = 2, kProbeNoPath = 3, kProbeDenied = 5, kProbeNoDrive = 15, kProbeNotReady = 21,
  kProbeShared = 32, kProbeLocked = 33, kProbeDiskChanged = 34,
};

// One row describes what differs between the dialog kinds. Of each Off and On pair FileDialogSetup
// loads one, chosen by sharedStoreOn.
struct KindRow {
  uint16_t kind;
  const char* templateName;
  uint16_t filterOff, filterOn;   // strings of the resource module
  // The string that continues the filter, 0 none: one string holds at most
  // 255 bytes, a filter up to 350.
  uint16_t moreOff, moreOn;
  uint16_t title;
  uint16_t defaultExt;            // message text, 0 none
  uint16_t help;
};
// Kinds 1 and 2 are alike and are the only ones with a continued filter. Kinds 3 and 8 differ only
// in title and help topic.
constexpr KindRow kKinds[] = {
    {1, "FileOpenDialog", 19, 17, 20, 18, 28, 0, 521},   {2, "FileOpenDialog", 19, 17, 20, 18, 28, 0, 521},
    {3, "TarsoFileDialog", 24, 24, 0, 0, 31, 3348, 716}, {4, "TarsoFileDialog", 25, 25, 0, 0, 32, 3351, 729},
    {5, "BrowseDialog", 26, 26, 0, 0, 34, 3407, 466},    {6, "FileSaveAsDialog", 22, 21, 0, 0, 29, 0, 527},
    {7, "FileSaveAsDialog", 22, 21, 0, 0, 30, 0, 528},   {8, "TarsoFileDialog", 24, 24, 0, 0, 16, 3348, 715},
    {9, "FileSaveAsDialog", 23, 23, 0, 0, 29, 0, 527},
};
// Gives null for a kind outside 1 to 9, so a caller has to test the row before using it.
const KindRow* kindRow(uint16_t kind) {
  for (const KindRow& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The extension a name of the type gets; 0 for none.
struct TypeExt {
  uint16_t type, text;
};
// Types missing here are either answered by FileTypeExtension before it searches, such as 10 or
// 21, or have no extension, such as 0.
constexpr TypeExt kTypeExt[] = {{1, 3395}, {2, 3396}, {3, 3333}, {4, 3393}, {5, 3352},  {6, 3340},
                                {7, 3331}, {8, 3330}, {9, 3329}, {13, 3355}, {14, 3356}, {17, 3398},
                                {18, 3407}, {19, 3399}, {20, 3400}};
// The order in which an extension's type is found.
constexpr TypeExt kExtOrder[] = {
    {7, 3331},  {8, 3330},  {9, 3329},  {18, 3407}, {13, 3355}, {14, 3356}, {3, 3333}, {3, 3334},
    {5, 3352},  {6, 3340},  {4, 3393},  {2, 3406},  {2, 3396},  {2, 3338},  {2, 3401}, {2, 3402},
    {2, 3403},  {2, 3405},  {1, 3395},  {17, 3398}, {19, 3399}, {20, 3400},
};

// Compares without regard to case. A message text that comes back empty matches nothing, so a
// missing text can't claim a name.
bool extEquals(const char* ext, uint16_t text) {
  char want[16];
  MessageText(text, want, sizeof want);
  return want[0] && StrCompareNoCase(ext, want) == 0;
}

// The terminator needs a byte too, so a text of exactly size bytes is refused, and so is null.
bool fits(const char* s, int size) { return s && std::strlen(s) < size_t(size); }

// Cuts to size - 1 bytes and always terminates; null gives an empty field. The size must be at
// least 1. The source is measured only within that limit, and memmove lets source and target
// overlap.
void copyField(char* out, const char* in, int size) {
  const size_t n = in ? strnlen(in, size_t(size) - 1) : 0;
  if (n) std::memmove(out, in, n);
  out[n] = 0;
}

// The extension of the last path element (without its dot), and whether
// the element has a dot at all.
const char* lastElement(const char* name) {
  // Dots in directory names must not pass for an extension, so the element starts behind the last
  // backslash or colon: "C:\a.b\c" gives "c".
  const char* e = name;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == ':') e = p + 1;
  return e;
}
const char* extensionOf(const char* name) {
  // The last dot counts: "a.b.txt" gives "txt". A final dot gives an empty string and no dot gives
  // null, so callers test both the pointer and its first byte.
  const char* dot = std::strrchr(lastElement(name), '.');
  return dot ? dot + 1 : nullptr;
}

// Only the exact text "1" turns the setting on; "01" or "yes" leaves it off.
bool sharedStoreSetting() {
  char value[kDlgFilterBytes];
  IniGetString("VERSION", "LODESMUREX", "", value, sizeof value);
  return std::strcmp(value, "1") == 0;
}

// The name as messages about one of several names carry it.
const char* messageName(const char* name) {
  // A null answer makes FileDialogMessage show the plain message. With several files in hand the
  // user has to be told which one is meant.
  const bool many = (g_fileDialogCurrent && g_fileDialogCurrent->selectionCount > 1) || FileMultiOpenFlag;
  return many ? name : nullptr;
}

HWND dialogWindow() {
  return g_fileDialogCurrent ? HWND(g_fileDialogCurrent->dialogWindow) : HWND(0);
}

}  // namespace

// The types named here and those above 20 share the text that type 7 has in the table, so type 21
// gives 3331. Type 0 is in neither place and gives 0, which callers take as "add no extension".
uint16_t FileTypeExtension(uint16_t type) {
  if (type == 10 || type == 11 || type == 12 || type == 15 || type == 16 || type > 20) return 3331;
  for (const TypeExt& t : kTypeExt)
    if (t.type == type) return t.text;
  return 0;
}

// Gives 0 on success or a message number. The work is done in a copy, so a result that is too long
// leaves name as it was. The buffer behind name must hold kDlgNameBytes, since the text may grow.
// "C:\a.b\c.txt" with "new" becomes "C:\a.b\c.new"; a null or empty ext leaves a final dot.
int PathExtensionReplace(char* name, const char* ext) {
  char out[kDlgNameBytes];
  copyField(out, name, sizeof out);
  char* element = const_cast<char*>(lastElement(out));
  char* dot = std::strrchr(element, '.');
  if (dot) *dot = 0;
  // Counts the stem, the dot and the new extension but not the terminator, which is why equality
  // is refused and need + 1 bytes are copied back.
  const size_t need = std::strlen(out) + 1 + std::strlen(ext ? ext : "");
  if (need >= sizeof out) return kMsgNameTooLong;
  std::strcat(out, ".");
  std::strcat(out, ext ? ext : "");
  std::memcpy(name, out, need + 1);
  return 0;
}

// Gives 1 on success and 0 on failure, the reverse of PathExtensionReplace. An empty directory is
// refused, and a failure leaves the text unchanged.
int PathAppendName(char* directory, const char* name, int size) {
  if (!directory || !directory[0]) return 0;
  const size_t len = std::strlen(directory);
  const bool sep = directory[len - 1] == '\\';
  // "C:\data" and "a.b" need 7 + 1 + 3 = 11 bytes, so the buffer must have at least 12. A
  // directory that already ends in a backslash saves the one in the middle.
  const size_t need = len + (sep ? 0 : 1) + std::strlen(name ? name : "");
  if (need >= size_t(size)) return 0;
  if (!sep) std::strcat(directory, "\\");
  std::strcat(directory, name ? name : "");
  return 1;
}

// Settles both name and type. A known extension in the name overrides the type passed in; a name
// without one gets the type's extension. outName must hold kDlgNameBytes. A nonzero outside keeps
// the dialog's edit field out of the decision.
int FileDialogNameComplete(const char* name, uint16_t type, char* outName, uint16_t* outType, int outside) {
  *outType = type;
  // A name beyond the field is not cut into another file's name.
  if (!fits(name, kDlgNameBytes)) {
    outName[0] = 0;
    return kMsgNameTooLong;
  }
  copyField(outName, name, kDlgNameBytes);
  const char* ext = extensionOf(outName);
  if (!ext || !ext[0]) {
    // The name passed in may lack a final dot that the edit field still shows. Such a dot asks for
    // a name without extension, so it is put back on outName and nothing is added.
    if (!outside && !FileMultiOpenFlag && g_fileDialogCurrent) {
      HWND dlg = dialogWindow();
      char typed[kDlgNameBytes] = "";
      if (dlg) GetDlgItemText(dlg, edt1, typed, sizeof typed);
      size_t n = std::strlen(typed);
      if (n && typed[n - 1] == '.') {
        size_t m = std::strlen(outName);
        // Both the dot and the terminator must fit; without the room the name stays as it is.
        if ((m == 0 || outName[m - 1] != '.') && m + 1 < size_t(kDlgNameBytes)) {
          outName[m] = '.';
          outName[m + 1] = 0;
        }
        return 0;
      }
    }
    // A name that ends in a dot keeps being a name without extension.
    if (std::strchr(lastElement(outName), '.')) return 0;
    if (uint16_t t = FileTypeExtension(type)) {
      char e[16];
      MessageText(t, e, sizeof e);
      PathExtensionReplace(outName, e);
    }
    return 0;
  }
  // Several texts may lead to one type: 3338 gives type 2, although a new type 2 name gets 3396.
  // The extension itself is kept as typed.
  for (const TypeExt& t : kExtOrder) {
    if (extEquals(ext, t.text)) {
      *outType = t.type;
      return 0;
    }
  }
  // Reached only with an extension that is not in the list. For this type it is replaced by text
  // 3395; for the others the name and the type passed in stand.
  if (type == kTypeSharedStore) {
    char e[16];
    MessageText(3395, e, sizeof e);
    PathExtensionReplace(outName, e);
  }
  return 0;
}

// A given text is passed on as it is, with its length, and name is then ignored. Only a name
// without a text is joined to the message here. With neither, the message appears alone.
void FileDialogMessage(uint16_t message, const char* text, int length, HWND extra, int keep, const char* name) {
  HWND dlg = dialogWindow();
  // The windows are disabled so that they take no input while the message is up, and enabled again
  // below in reverse order. A nonzero keep leaves their state alone.
  if (!keep) {
    if (dlg) EnableWindow(dlg, FALSE);
    if (extra) EnableWindow(extra, FALSE);
  }
  if (name && !text) {
    char shown[kMessageWithName];
    char body[kMessageTextBytes + 1] = "";
    MessageText(message, body, sizeof body);
    PathObj p;
    char part[kDlgNameBytes] = "";
    if (PathFromText(&p, name) == 0) PathGetPart(part, &p, kPartNameExt);
    // The message, " - " and the name, cut to the one text of 513 bytes.
    size_t n = 0;
    // The room left shrinks with each piece, so the name is what gets cut first. A message of 483
    // bytes and the 3 of the separator leave 512 - 486 = 26 bytes for the name.
    for (const char* piece : {static_cast<const char*>(body), " - ", static_cast<const char*>(part)}) {
      size_t k = std::strlen(piece);
      if (k > sizeof shown - 1 - n) k = sizeof shown - 1 - n;
      std::memcpy(shown + n, piece, k);
      n += k;
    }
    shown[n] = 0;
    ShowErrorWithText(message, shown, uint16_t(std::strlen(shown)));
  } else {
    ShowErrorWithText(message, text, uint16_t(text ? length : 0));
  }
  if (!keep) {
    if (extra) EnableWindow(extra, TRUE);
    if (dlg) EnableWindow(dlg, TRUE);
  }
}

// Gives 0 if the file exists, else a message number. In a quiet call during a dialog the name
// argument is ignored in favour of the request's chosenName.
int FileExistsCheck(const char* name, int quiet) {
  char chosen[kDlgNameBytes];
  if (quiet && g_fileDialogCurrent) name = g_fileDialogCurrent->chosenName;
  if (!fits(name, kDlgNameBytes)) return kMsgNameTooLong;
  copyField(chosen, name, sizeof chosen);
  const uint16_t type = g_fileDialogCurrent ? g_fileDialogCurrent->fileType : uint16_t(kTypeAll);
  const char* ext = extensionOf(chosen);
  const size_t n = std::strlen(chosen);
  const bool finalDot = n && chosen[n - 1] == '.';
  PathObj p;
  // A definite type, an extension or a final dot makes the name complete, so it is looked up
  // exactly as given. Otherwise the extensions below are tried in turn and the first file found
  // wins.
  if (type != kTypeAll || (ext && ext[0]) || finalDot) {
    if (PathFromText(&p, chosen) == 0 && PathExists(&p) == 0) return 0;
  } else {
    for (uint16_t t : {3331, 3330, 3329, 3328}) {
      char tried[kDlgNameBytes], e[16];
      copyField(tried, chosen, sizeof tried);
      MessageText(t, e, sizeof e);
      if (PathExtensionReplace(tried, e) != 0) continue;
      if (PathFromText(&p, tried) == 0 && PathExists(&p) == 0) {
        // The name that was found replaces the typed one, so that later steps use the file whose
        // existence was checked and not the bare name.
        if (g_fileDialogCurrent) copyField(g_fileDialogCurrent->chosenName, tried, kDlgNameBytes);
        return 0;
      }
    }
  }
  if (!quiet) FileDialogMessage(kMsgNoSuchFile, nullptr, 0, 0, 0, messageName(chosen));
  return kMsgNoSuchFile;
}

// A nonzero quiet drops only the message; the caller still gets the number. The comparison with
// the current file's own name is made only when not saving, and a current file without a name is
// passed over.
int FileOpenNameCheck(const char* name, int saveFlag, int quiet) {
  if (!fits(name, kDlgNameBytes)) return kMsgNameTooLong;
  FileIoStateReset();
  if (!saveFlag) {
    PathObj own;
    PathClear(&own);
    FileGetNameText(CurrentFile(), &own);
    if (!PathIsEmpty(&own) && StrCompareNoCase(own.text, name) == 0) {
      if (!quiet) FileDialogMessage(kMsgFileOpenHere, nullptr, 0, 0, 0, messageName(name));
      return kMsgFileOpenHere;
    }
  }
  if (FileCheckNameForOpen(name) == kMsgFileOpenHere) {
    if (!quiet) FileDialogMessage(kMsgFileOpenHere, nullptr, 0, 0, 0, messageName(name));
    return kMsgFileOpenHere;
  }
  return 0;
}

// Gives 1 and not a message number, since the message has already been shown. Testing the first
// byte before the second keeps an empty name from being read past its end.
int FileNameUncCheck(const char* name) {
  if (name && name[0] == '\\' && name[1] == '\\') {
    FileDialogMessage(kMsgBadPath, nullptr, 0, 0, 0, messageName(name));
    return 1;
  }
  return 0;
}

// Denied, shared and locked all mean that the file is there, so they count like a successful open.
// Code 32 gives 0 for opening and kMsgFileExists for saving; code 2 gives kMsgNoSuchFile for
// opening and 0 for saving.
int FileNameProbeAnswer(uint16_t code, int saveFlag) {
  switch (code) {
    case 0:
    case kProbeDenied:
    case kProbeShared:
    case kProbeLocked:
      return saveFlag ? kMsgFileExists : 0;
    case kProbeNotFound: return saveFlag ? 0 : kMsgNoSuchFile;
    case kProbeNoPath: return kMsgBadPath;
    case kProbeNoDrive:
    case kProbeDiskChanged: return kMsgBadDrive;
    case kProbeNotReady: return kMsgDriveNotReady;
    default: return saveFlag ? kMsgUnwritable : kMsgUnreadable;
  }
}

// Works from the cheapest test outward: length, files already open, the add-in, then the store or
// the disk. It shows no message itself; the number returned tells the caller what to report, with
// 0 for a usable name.
int FileNameCheckOnDisk(const char* name, int saveFlag) {
  if (!fits(name, kDlgNameBytes)) return kMsgNameTooLong;
  if (int e = FileOpenNameCheck(name, saveFlag, 1)) return e;
  // The block the version manager's add-in fills: a word, its six
  // shared-store entries and its data directory. The add-in answers only
  // once attached; without it the event goes unanswered.
  struct {
    uint16_t word;
    void* entries[6];
    char dataDirectory[128];
  } store{};
  ToolAttachNamed(kVersionManagerTool);
  // A nonzero answer ends the check for every name, ordinary disk names included.
  if (RaiseEvent(kEventVersionCheck, &store) != 0) return kMsgCheckRefused;
  // Names with this prefix belong to the store, so they are settled by its test and never reach
  // the disk probe.
  if (std::strncmp(name, "~:\\", 3) == 0) {
    // The store's name test: 0 the database exists, 6 a new one may be made.
    using NameTestFn = uint32_t (*)(const char* name, uint32_t* error, uint16_t mode);
    constexpr uint32_t kStoreExists = 0, kStorePrepared = 6;
    auto test = reinterpret_cast<NameTestFn>(store.entries[3]);
    uint32_t error = 0;
    // The block starts zeroed, so an unanswered event leaves this entry null. The substitute ~0u
    // equals neither known answer: saving then gives kMsgCheckRefused and opening kMsgNoSuchFile.
    const uint32_t answer = test != nullptr ? test(name, &error, saveFlag ? 1 : 0) : ~0u;
    if (saveFlag) return answer == kStoreExists ? kMsgFileExists : answer == kStorePrepared ? 0 : kMsgCheckRefused;
    return answer == kStoreExists ? 0 : kMsgNoSuchFile;
  }
  char native[kPathNativeMax + 1];
  if (!PathToNativeText(native, name)) return saveFlag ? kMsgUnwritable : kMsgUnreadable;
  uint16_t h = 0, action = 0;
  // The probe opens for reading, denies others nothing and fails on a missing file, so it neither
  // creates nor changes one. Only the code matters, hence the immediate close.
  uint16_t code = OsOpen(native, &h, &action, 0, 0, fs::kExistOpen | fs::kMissingFail, fs::kModeReadDenyNone, 0);
  if (code == 0) OsClose(h);
  if (code == fs::kErrOpenRefused) {
    // The layer refuses to open what is not there; whether the name or its
    // directory is missing decides the answer.
    PathObj p;
    char dir[kDlgNameBytes] = "";
    // Saving shows why the two cases are kept apart: a new name in an existing directory gives 0,
    // while the same name in a missing directory gives kMsgBadPath.
    code = kProbeNotFound;
    if (PathFromText(&p, name) == 0 && PathGetDirText(dir, &p, 0) && dir[0] && DirExists(dir) != 0)
      code = kProbeNoPath;
  }
  return FileNameProbeAnswer(code, saveFlag);
}

int FileOpenVariantDefault() {
  // The path property's status word tells a file that has no name yet
  // (256); such a file without unsaved changes gives variant 2.
  char path[kPropertyTextMax] = "";
  uint16_t status = 0;
  // Variant 2 needs both reads to succeed; a property that can't be read leads to variant 1.
  if (PropertyDispatch(5443, kDesignatorFile, path, &status, kPropContextNone, sizeof path) == 0 &&
      status != kPropStatusUnserved && (status & kPropStatusDone) != 0) {
    uint16_t value = 1;
    if (PropertyGet(1026, kDesignatorOptions, &value, sizeof value) == 0 && value == 0) return 2;
  }
  return 1;
}

// Fills out with the file type of each filter entry, in list order. With the store on, type 1 is
// inserted and becomes the default: index 2 in the open list and 4 in the save list. A
// defaultIndex of -1 means no default.
void FileDialogTypeList(uint16_t kind, uint16_t sharedStoreOn, uint16_t out[kDlgTypeListEntries],
                        int16_t* defaultIndex) {
  static const uint16_t kOpenOff[] = {0, 18, 2, 3, 4, 5, 6, 20, 19};
  static const uint16_t kOpenOn[] = {0, 18, 1, 2, 3, 4, 5, 6, 20, 19};
  static const uint16_t kSaveOff[] = {7, 8, 9, 18, 2, 17, 4, 20, 19, 7, 7, 7};
  static const uint16_t kSaveOn[] = {7, 8, 9, 18, 1, 2, 17, 4, 20, 19, 7, 7};
  // The open lists have 9 or 10 entries and some kinds have one, so the rest must be zeroed. The
  // save lists have 12, which kDlgTypeListEntries must not fall below.
  std::memset(out, 0, sizeof(uint16_t) * kDlgTypeListEntries);
  *defaultIndex = -1;
  auto put = [&](const uint16_t* list, size_t n) { std::memcpy(out, list, n * sizeof(uint16_t)); };
  switch (kind) {
    case 1:
    case 2:
      if (sharedStoreOn) put(kOpenOn, std::size(kOpenOn)), *defaultIndex = 2;
      else put(kOpenOff, std::size(kOpenOff));
      break;
    case 6:
    case 7:
    case 9:
      if (sharedStoreOn) put(kSaveOn, std::size(kSaveOn)), *defaultIndex = 4;
      else put(kSaveOff, std::size(kSaveOff));
      break;
    case 3:
    case 8: out[0] = 10; break;
    case 4: out[0] = 11; break;
    case 5: out[0] = 18; break;
    default: break;
  }
}

// The filter's own last character is its separator. "Text|*.txt|" becomes two strings, each ended
// by a zero, and returns 11; the terminator behind the last one gives the double zero that ends a
// filter list for the common dialogs. An empty filter has no last character and returns 0.
int FileDialogFilterSplit(char* filter, int size) {
  int n = int(strnlen(filter, size_t(size) - 1));
  filter[n] = 0;
  if (n == 0) return 0;
  const char sep = filter[n - 1];
  for (int i = 0; i < n; ++i)
    if (filter[i] == sep) filter[i] = 0;
  return n;
}

// The common dialogs report 0 after a plain cancel, which falls through to kDlgCancelled, as do
// codes outside these ranges. Ask before another common dialog call replaces the code.
int FileDialogError() {
  DWORD e = CommDlgExtendedError();
  if ((e >= 1 && e <= 12) || (e >= 0x3000 && e <= 0x3003) || e == 0xFFFF) {
    FileDialogMessage(kMsgDialogFailed, nullptr, 0, 0, 1, nullptr);
    return kMsgDialogFailed;
  }
  return kDlgCancelled;
}

// "C:\data\a.b" leaves "C:\data" and "C:\a.b" leaves "C:", to which FileDialogSetup gives its
// backslash back. A name without a backslash clears the remembered directory.
void FileDialogDirRemember(uint16_t kind, const char* name) {
  char dir[kDlgNameBytes];
  copyField(dir, name, sizeof dir);
  char* cut = std::strrchr(dir, '\\');
  if (cut) *cut = 0;
  else dir[0] = 0;
  char* into = kind == kDlgBrowseAddin ? AddinDirText : kind == kDlgBrowseTemplate ? TemplateDirText : FileDialogDirText;
  copyField(into, dir, kDlgNameBytes);
}

// Clears and fills the request, and prepares the three texts the dialog works on, each of which
// must hold kDlgNameBytes. givenPath counts only for kDlgSaveAsPath.
void FileDialogSetup(FileDialogRequest* q, uint16_t kind, char* name, char* nameOnly, char* directory,
                     const char* givenPath) {
  std::memset(q, 0, sizeof *q);
  q->saveChoice = 9;
  q->importType = 9;
  q->charSet = -16;
  q->fileType = kTypeWorksheet;
  q->extractValues = 9;
  q->defaultTypeIndex = -1;
  FileMultiOpenFlag = 0;
  const DWORD version = GetVersion();
  // GetVersion has the major number in the low byte and the minor in the next. Swapped, versions
  // compare in order: 3.10 arrives as 0x0A03 and becomes 0x030A.
  const uint16_t swapped = uint16_t(((version & 0xFF) << 8) | ((version >> 8) & 0xFF));
  q->newPlatform = swapped >= 0x030A ? 1 : 0;
  HINSTANCE module = ResourceModule();
  q->module = uint16_t(module);
  q->kind = kind;
  // This choice also decides in FileDialogRun between the save and the open call, and which fields
  // of the result are filled. Kind 8 counts as saving although it shares its template with kind 3.
  q->saveDialog = kind > 5 ? 1 : 0;
  LoadString(module, 27, q->sizeUnit, sizeof q->sizeUnit);
  q->okMessage = uint16_t(RegisterWindowMessage(FILEOKSTRING));
  q->sharedStoreOn = sharedStoreSetting() ? 1 : 0;
  name[0] = nameOnly[0] = directory[0] = 0;
  if (const KindRow* k = kindRow(kind)) {
    int n = LoadString(module, q->sharedStoreOn ? k->filterOn : k->filterOff, q->filter, sizeof q->filter);
    // The second string starts on the terminator of the first, so the two read as one filter. It
    // is skipped if the first failed to load or left no room.
    if (uint16_t more = q->sharedStoreOn ? k->moreOn : k->moreOff; more != 0 && n > 0 && n < int(sizeof q->filter) - 1)
      LoadString(module, more, q->filter + n, int(sizeof q->filter) - n);
    LoadString(module, k->title, q->title, sizeof q->title);
    q->helpTopic = k->help;
  }
  const char* start = kind == kDlgBrowseAddin ? AddinDirText : kind == kDlgBrowseTemplate ? TemplateDirText : FileDialogDirText;
  char first[kDlgNameBytes] = "";
  char dir[kDlgNameBytes];
  copyField(dir, start, sizeof dir);
  // The given path supplies both the proposed name and the directory. If it can't be parsed, the
  // remembered directory stays and no name is proposed.
  if (kind == kDlgSaveAsPath && givenPath) {
    PathObj p;
    if (PathFromText(&p, givenPath) == 0) {
      PathGetPart(first, &p, kPartNameExt);
      char d[kDlgNameBytes] = "";
      PathGetDirText(d, &p, 1);
      copyField(dir, d, sizeof dir);
    }
  } else if (kind != kDlgBrowseTemplate) {
    // Kind 8 falls under the save property 5443 but asks it of the sheet, as kind 3 does with
    // 1475. A failed read or an empty text just means that no name is proposed.
    uint16_t property = kind <= 2 ? 5442 : kind >= 6 ? 5443 : kind == 4 ? 1351 : 1475;
    uint16_t designator = (kind == 3 || kind == 8) ? kDesignatorSheet : kDesignatorFile;
    char text[kDlgNameBytes] = "";
    if (PropertyGet(property, designator, text, sizeof text - 1) == 0 && text[0]) {
      PathObj p;
      if (PathFromText(&p, text) == 0) PathGetPart(first, &p, kPartNameExt);
    }
  }
  // The dialog takes ANSI text. If a conversion fails the field is emptied, so that no
  // half-converted text is offered.
  if (!TextMbcsToAnsi(first, name, kDlgNameBytes)) name[0] = 0;
  if (!TextMbcsToAnsi(dir, directory, kDlgNameBytes)) directory[0] = 0;
  size_t n = std::strlen(directory);
  // "C:" alone would mean the current directory of that drive, so it becomes "C:\". Other
  // directories lose a final backslash, "C:\data\" becoming "C:\data", while the root "C:\" keeps
  // its own.
  if (n && directory[n - 1] == ':' && n + 1 < size_t(kDlgNameBytes)) {
    directory[n] = '\\';
    directory[n + 1] = 0;
  } else if (n > 1 && directory[n - 1] == '\\' && directory[n - 2] != ':') {
    directory[n - 1] = 0;
  }
  // This has to wait until both filter strings are joined, because afterwards the text is full of
  // zeros and its end can't be found by length.
  FileDialogFilterSplit(q->filter, sizeof q->filter);
  uint16_t types[kDlgTypeListEntries];
  int16_t defaultIndex = -1;
  FileDialogTypeList(kind, q->sharedStoreOn, types, &defaultIndex);
  std::memcpy(q->typeList, types, sizeof types);
  q->defaultTypeIndex = defaultIndex;
}

// Gives 0 with the result filled, kDlgCancelled, or a message number. For kDlgSaveAsPath,
// result->name is also input and must be set beforehand. The link in result->next is cleared
// without being followed, so a chain still hanging there must be released first.
int FileDialogRun(FileDialogResult* result, uint16_t kind, HWND owner) {
  auto* q = static_cast<FileDialogRequest*>(MemAllocZero(sizeof(FileDialogRequest)));
  if (!q) {
    ShowErrorWithText(kMsgMemoryFull, nullptr, 0);
    return kMsgMemoryFull;
  }
  FileDialogRequest* outer = g_fileDialogCurrent;
  g_fileDialogCurrent = q;
  char name[kDlgNameBytes], nameOnly[kDlgNameBytes], directory[kDlgNameBytes];
  FileDialogSetup(q, kind, name, nameOnly, directory, kind == kDlgSaveAsPath ? result->name : nullptr);
  q->worksheetContext = 1;
  result->importType = 9;
  result->charSet = -16;
  std::memset(&result->next, 0, sizeof result->next);
  q->descriptionTarget = result->description;
  const KindRow* k = kindRow(kind);
  char defExt[16] = "";
  if (k && k->defaultExt) MessageText(k->defaultExt, defExt, sizeof defExt);

  OPENFILENAME o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = owner;
  o.hInstance = HINSTANCE(q->module);
  o.lpstrFilter = q->filter;
  o.nFilterIndex = 1;
  o.lpstrFile = name;
  o.nMaxFile = sizeof name;
  o.lpstrFileTitle = nameOnly;
  o.nMaxFileTitle = sizeof nameOnly;
  o.lpstrInitialDir = directory;
  o.lpstrTitle = q->title;
  // OFN_NOCHANGEDIR keeps browsing from moving the program's current directory. The template is
  // looked up in the module given as hInstance. Only the two open kinds allow several names.
  o.Flags = OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (kind == kDlgOpen || kind == kDlgOpenToo) o.Flags |= OFN_ALLOWMULTISELECT;
  o.lpfnHook = FileDialogHook;
  o.lpTemplateName = k ? k->templateName : nullptr;
  o.lpstrDefExt = defExt[0] ? defExt : nullptr;
  BOOL ok = q->saveDialog ? GetSaveFileName(&o) : GetOpenFileName(&o);
  int r = 0;
  // A dialog can end with success and still have been closed by a command; that counts as
  // cancelled below.
  if (ok && !q->closedByCommand) {
    // The hook leaves the validated name; without it the dialog's own.
    const char* chosen = q->chosenName[0] ? q->chosenName : name;
    char program[kDlgNameBytes];
    if (!TextAnsiToMbcs(chosen, program, sizeof program)) copyField(program, chosen, sizeof program);
    copyField(result->name, program, kDlgNameBytes);
    copyField(result->password, q->password, kDlgPasswordBytes);
    result->fileType = q->fileType;
    if (q->saveDialog) {
      result->saveChoice = q->saveChoice;
      result->savePasswordGiven = q->savePasswordGiven;
      copyField(result->range, q->rangeText, kDlgRangeBytes);
    } else {
      result->reservationChoice = q->reservationChoice;
      result->openPasswordGiven = q->openPasswordGiven;
      result->importType = q->importType;
      result->charSet = q->charSet;
      result->openVariant = uint16_t(FileOpenVariantDefault());
      // The records pass from the request to the caller as a chain behind result. Empty slots are
      // skipped: with slots 0 and 2 filled, result leads to 0, then 2, then null. Each slot is
      // cleared once its record is handed over, so that it has one owner.
      if (q->selectionCount > 1) {
        const uint16_t count = q->selectionCount > kDlgPerNameRecords ? kDlgPerNameRecords : q->selectionCount;
        result->selectionCount = count;
        // The records are packed: their links are written by copy.
        FileDialogResult* last = result;
        for (int i = 0; i < kDlgPerNameRecords; ++i) {
          FileDialogResult* one = nullptr;
          std::memcpy(&one, &q->perName[i], sizeof one);
          if (!one) continue;
          std::memcpy(&last->next, &one, sizeof one);
          last = one;
          FileDialogResult* none = nullptr;
          std::memcpy(&q->perName[i], &none, sizeof none);
        }
        FileDialogResult* end = nullptr;
        std::memcpy(&last->next, &end, sizeof end);
      } else {
        result->selectionCount = 1;
      }
    }
    FileDialogDirRemember(kind, result->name);
  } else {
    // The error code is asked for only if the dialog itself failed. In either case the per-name
    // records still belong to the request and are freed here.
    r = ok ? kDlgCancelled : FileDialogError();
    for (int i = 0; i < kDlgPerNameRecords; ++i) {
      FileDialogResult* one = nullptr;
      std::memcpy(&one, &q->perName[i], sizeof one);
      if (one) MemFree(one, sizeof(FileDialogResult));
      std::memset(&q->perName[i], 0, sizeof one);
    }
    result->selectionCount = 0;
  }
  // Restored before the request is freed, so the global never points to released memory, and after
  // FileDialogError, whose message uses it.
  g_fileDialogCurrent = outer;
  MemFree(q, sizeof(FileDialogRequest));
  return r;
}

namespace {

constexpr uint16_t kTextTemplateExt = 3407;
constexpr UINT kStringTemplateTitle = 182;
constexpr int kTemplateTitleBytes = 46;      // the default title: 45 bytes at most
constexpr int kTemplateTextBytes = 257;      // a template's own title
constexpr uint16_t kFindNormalFiles = 0;
constexpr uint16_t kFindDirectory = 0x10;
constexpr int kPeekTitle = 1;
constexpr int kColourMessageBox = 0, kColourListBox = 2;

// The five work buffers of one fill, given back whatever way it ends.
struct TemplateBuffers {
  char* pattern = nullptr;
  char* found = nullptr;
  char* name = nullptr;
  char* path = nullptr;
  char* title = nullptr;
  // May fail with some buffers already taken. The destructor tests each pointer, so the caller can
  // simply return.
  bool take() {
    pattern = static_cast<char*>(MemAllocZero(kDlgNameBytes));
    found = static_cast<char*>(MemAllocZero(kDlgNameBytes));
    name = static_cast<char*>(MemAllocZero(kDlgNameBytes));
    path = static_cast<char*>(MemAllocZero(kDlgNameBytes));
    title = static_cast<char*>(MemAllocZero(kTemplateTextBytes));
    return pattern && found && name && path && title;
  }
  // MemFree is given the size of the block, so title, with its different length, is released
  // separately.
  ~TemplateBuffers() {
    for (char* b : {pattern, found, name, path}) if (b) MemFree(b, kDlgNameBytes);
    if (title) MemFree(title, kTemplateTextBytes);
  }
};

}  // namespace

// Writes title, gap and name as one text. Characters beyond size - 1 are dropped, so the item
// stays terminated; with a long title it is the name that suffers.
void TemplateListItem(char* item, uint16_t size, const char* title, const char* name) {
  std::memset(item, 0, size);
  size_t at = 0;
  auto put = [&](char c) {
    if (at + 1 < size) item[at++] = c;
  };
  for (const char* p = title; *p; ++p) put(*p);
  for (int i = 0; i < kTemplateTitleGap; ++i) put(' ');
  for (const char* p = name; *p; ++p) put(*p);
}

HBRUSH DialogColour(HDC dc, HWND, int kind) {
  // Message, edit and list boxes stay white; everything else sits on the
  // dialog's grey.
  if (kind >= kColourMessageBox && kind <= kColourListBox) return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // The text background must match the brush, or the letters would stand in boxes of another
  // colour. Stock brushes need no deletion by the caller.
  SetBkColor(dc, RGB(192, 192, 192));
  return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

// Appends to what the list already holds. Only lack of memory is reported; a list that is switched
// off or a pattern that can't be built gives 0 and adds nothing.
int TemplateListFill(ChainList* list) {
  if (list == nullptr || TemplateListOff()) return 0;
  const uint16_t kept = ModeIndicatorGet();
  ModeIndicatorSet(uint16_t(kept | kModeEnterBusy));
  // The destructor ends the busy mode on each way out, the early returns below included.
  struct Restore {
    uint16_t mode;
    ~Restore() { ModeIndicatorSet(uint16_t(mode | kModeLeaveBusy)); }
  } restore{kept};
  ChainIter at;
  ChainIterInit(kSlotScratch3, &at, list);
  ChainToEnd(&at);
  TemplateBuffers b;
  if (!b.take()) return msg::kOutOfMemory;
  char defaultTitle[kTemplateTitleBytes] = "";
  LoadString(ResourceModule(), kStringTemplateTitle, defaultTitle, sizeof defaultTitle);
  OemToAnsi(defaultTitle, defaultTitle);
  char programTitle[kTemplateTitleBytes * 3] = "";
  if (!TextAnsiToMbcs(defaultTitle, programTitle, sizeof programTitle)) copyField(programTitle, defaultTitle, sizeof programTitle);
  // dir stays in the program's character set for building full paths, while the pattern goes
  // through ANSI to OEM for the search call.
  const char* dir = TemplateDirText[0] ? TemplateDirText : WorkingDirText();
  if (!TextMbcsToAnsi(dir, b.pattern, kDlgNameBytes)) return 0;
  char wildcard[16] = "*.";
  MessageText(kTextTemplateExt, wildcard + 2, sizeof wildcard - 2);
  if (!PathAppendName(b.pattern, wildcard, kDlgNameBytes)) return 0;
  AnsiToOem(b.pattern, b.pattern);
  OsFindRecord rec{};
  uint16_t search = 0, count = 1;
  for (uint16_t e = OsFindFirst(b.pattern, &search, kFindNormalFiles, &rec, sizeof rec, &count, 0); e == 0;
       e = OsFindNext(search, &rec, sizeof rec, &count)) {
    if (rec.attribute & kFindDirectory) continue;
    copyField(b.found, rec.name, kDlgNameBytes);
    // Found names take the way back, from OEM through ANSI to the program's character set. If the
    // last step fails, the ANSI bytes are used.
    OemToAnsi(b.found, b.found);
    AnsiLower(b.found);
    if (!TextAnsiToMbcs(b.found, b.name, kDlgNameBytes)) copyField(b.name, b.found, kDlgNameBytes);
    copyField(b.path, dir, kDlgNameBytes);
    // Emptied for each file, since the peek is skipped when the path can't be built and the
    // previous file's title would otherwise be shown again.
    b.title[0] = 0;
    PathObj path;
    if (PathAppendName(b.path, b.name, kDlgNameBytes) && PathFromText(&path, b.path) == 0)
      DocInfoPeek(&path, kPeekTitle, b.title, kTemplateTextBytes);
    void* item = ChainAppend(&at);
    if (item == nullptr) {
      // This return bypasses the close behind the loop, so the search must be ended here. Items
      // already appended stay in the list.
      OsFindClose(search);
      return msg::kOutOfMemory;
    }
    TemplateListItem(static_cast<char*>(item), ChainItemSize(list, kSlotScratch3), b.title[0] ? b.title : programTitle,
                     b.name);
  }
  OsFindClose(search);
  return 0;
}
