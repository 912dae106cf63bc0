// The hook of every file dialog: no name leaves the dialog unchecked. A
// multiple selection is split into its names; each is completed, checked
// and asked for its password, and gets a result record of its own, so that
// the file commands open exactly the files the user picked and none that a
// check refused. One refused name refuses the whole selection and keeps the
// dialog open.
#include <win/commdlg.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "addinprop.h"
#include "commands.h"
#include "docinfo.h"
#include "fileerr.h"
#include "filedlg.h"
#include "fileopen.h"
#include "ifstart.h"
#include "filesave.h"
#include "mbcs.h"
#include "argref.h"
#include "nameitem.h"
#include "refrecord.h"
#include "openfile.h"
#include "pool.h"
#include "ritext.h"
#include "slots.h"
#include "redisplay.h"
#include "runloop.h"
#include "wincontext.h"
#include "view.h"
#include "viewkeys.h"

// FileDialogHook receives the dialog's messages: WM_INITDIALOG fills the controls, WM_COMMAND goes
// to FileDialogCommand, and the OK message goes to takeSelection, which completes the names and
// passes them through FileDialogValidate. The functions share one request, g_fileDialogCurrent,
// which has to be set before the dialog opens; without it they do nothing or give a default. The
// type box decides which controls are enabled and how names are completed. A nonzero answer to the
// OK message keeps the dialog open. Commands that run from inside the dialog set closedByCommand
// and post a cancel to end it.
char DialogNameText[kDlgNameBytes] = "";

namespace {

constexpr uint16_t kMsgNoStore = 9409;
constexpr uint16_t kMsgPictureHere = 9287;
constexpr uint16_t kMsgNameLong = 9333;
// Combined by OR with the enter or leave flag at each ModeIndicatorSet call, so every enter needs
// a matching leave.
constexpr uint16_t kModeDialog = 3;
// The frame's question for the help topic of the active window.
constexpr UINT kMsgHelpTopicQuery = 2164;
// The platform's controls of the file dialog.
constexpr int kCtlTypeBox = cmb1;
// How many names of a selection are taken at most.
constexpr int kNamesMax = kDlgPerNameRecords;

// Set by IDCANCEL so that the type box closing because of a cancel does not count as choosing a
// type; the type box's handler clears it again.
uint8_t g_cancelMark = 0;

// Copies at most size - 1 bytes and always ends the text, so size must be at least 1. With size 4,
// "ABCDE" becomes "ABC". A null source gives an empty text, and memmove allows source and target
// to be the same buffer.
void copyText(char* out, const char* in, size_t size) {
  const size_t n = in ? strnlen(in, size - 1) : 0;
  if (n) std::memmove(out, in, n);
  out[n] = 0;
}

// The slot's bytes are copied out as a pointer rather than read through a cast; perNameSet writes
// them the same way. An empty slot reads as null.
FileDialogResult* perName(FileDialogRequest* q, int i) {
  FileDialogResult* r = nullptr;
  std::memcpy(&r, &q->perName[i], sizeof r);
  return r;
}
void perNameSet(FileDialogRequest* q, int i, FileDialogResult* r) { std::memcpy(&q->perName[i], &r, sizeof r); }

// Each slot is cleared after its record is freed, so a second call finds nothing to free. The
// request owns these records until then.
void perNameFreeAll(FileDialogRequest* q) {
  for (int i = 0; i < kDlgPerNameRecords; ++i) {
    if (FileDialogResult* r = perName(q, i)) MemFree(r, sizeof(FileDialogResult));
    perNameSet(q, i, nullptr);
  }
}

// A refused name: the dialog gets the focus back and stays open.
int refuse(HWND dialog) {
  // Moving the focus is the only visible effect here; any message has to be shown by the caller or
  // by the check that failed.
  if (dialog) SetFocus(dialog);
  return 1;
}

// The program's controls of its templates.
constexpr int kCtlInfo = 110;
constexpr int kCtlDescription = 113;
constexpr int kCtlIntoCurrent = 115;
constexpr int kCtlTextOptions = 116;
constexpr int kCtlPassword = 118;
constexpr int kCtlRangeCheck = 119;
constexpr int kCtlRange = 120;

// Set when closing the dropped list has already applied the type, so that the selection message
// following it does not apply it a second time.
uint8_t g_closeUpMark = 0;
// Nonzero while FileDialogTypeChanged runs; a nested call then returns at once.
uint16_t g_typeChanging = 0;

// Gives 0 both without a request and before or after the window's life, so callers need a single
// test.
HWND dialogOf(const FileDialogRequest* q) { return q ? HWND(q->dialogWindow) : HWND(0); }
// A control the current template does not have is skipped, so one set of calls serves all the
// templates.
void enable(HWND d, int id, bool on) {
  if (HWND c = d ? GetDlgItem(d, id) : HWND(0)) EnableWindow(c, on ? TRUE : FALSE);
}
void show(HWND d, int id, bool on) {
  if (HWND c = d ? GetDlgItem(d, id) : HWND(0)) ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}
bool oneOf(uint16_t type, std::initializer_list<uint16_t> types) {
  for (uint16_t t : types)
    if (t == type) return true;
  return false;
}

// The extension each type puts into the name box of a save dialog.
struct SwapExt {
  uint16_t type, text;
};
// The second number is a message text holding the extension, not the extension itself. A type
// missing here, such as 0, leaves the typed name as it is.
constexpr SwapExt kSwapExt[] = {{1, 3395},  {2, 3396},  {4, 3393},  {7, 3331},  {8, 3330},  {9, 3329},
                                {13, 3355}, {14, 3356}, {17, 3398}, {18, 3407}, {19, 3399}, {20, 3400}};

}  // namespace

// Sets the controls from the dialog's kind and the given type. A type in none of a kind's lists
// keeps the state the previous type left, so a new type has to be added to the right list to get a
// defined state.
void FileDialogControlsEnable(uint16_t type) {
  FileDialogRequest* q = g_fileDialogCurrent;
  HWND d = dialogOf(q);
  if (!q || !d) return;
  const bool sheet = q->worksheetContext != 0;
  switch (q->kind) {
    case kDlgOpen:
      show(d, kCtlTextOptions, type == kTypeText);
      // The into-current button needs a worksheet context. In the other open kind, the types of
      // this list never get it.
      if (oneOf(type, {0, 2, 3, 19, 20})) {
        enable(d, kCtlIntoCurrent, sheet);
        enable(d, IDOK, true);
      } else if (oneOf(type, {5, 6})) {
        // Types 5 and 6 can only go into the current file, so OK is off and the into-current
        // button is the one way on.
        enable(d, kCtlIntoCurrent, sheet);
        enable(d, IDOK, false);
      } else if (oneOf(type, {1, 4, 15, 18})) {
        enable(d, kCtlIntoCurrent, false);
        enable(d, IDOK, true);
      }
      break;
    case kDlgOpenToo:
      show(d, kCtlTextOptions, type == kTypeText);
      if (oneOf(type, {0, 1, 2, 3, 4, 15, 18, 19, 20})) {
        enable(d, kCtlIntoCurrent, false);
        enable(d, IDOK, true);
      } else if (oneOf(type, {5, 6})) {
        enable(d, kCtlIntoCurrent, sheet);
        enable(d, IDOK, false);
      }
      break;
    case kDlgSaveAs:
    case kDlgSaveAsToo: {
      // The order of the arguments is description, password, range; the last one covers both the
      // range check box and its edit, which have to agree.
      auto set = [&](bool description, bool password, bool range) {
        enable(d, kCtlDescription, description);
        enable(d, kCtlPassword, password);
        enable(d, kCtlRangeCheck, range);
        enable(d, kCtlRange, range);
      };
      if (oneOf(type, {1, 4, 17})) set(false, false, false);
      else if (type == 2) set(false, false, sheet);
      else if (type == 7) set(true, true, sheet);
      else if (oneOf(type, {8, 9, 12, 13, 14})) set(false, true, sheet);
      else if (type == 18) set(true, false, false);
      else if (oneOf(type, {19, 20})) {
        set(false, false, sheet);
        // CheckDlgButton sends no command message, so the handler that normally sets rangeWanted
        // does not run and the flag is set here by hand. FileDialogValidate refuses types 19 and
        // 20 without it.
        CheckDlgButton(d, kCtlRangeCheck, 1);
        q->rangeWanted = 1;
      }
      break;
    }
    case kDlgSaveAsPath:
      enable(d, kCtlPassword, true);
      enable(d, kCtlRangeCheck, false);
      enable(d, kCtlRange, false);
      enable(d, kCtlDescription, type == kTypeWorksheet || type == kTypeTemplate);
      break;
    default:
      break;
  }
}

// Rewrites the name box only when the box holds a name and the replacement succeeds. With type 1,
// the extension of message 3395 replaces the one typed.
void FileDialogExtensionSwap() {
  FileDialogRequest* q = g_fileDialogCurrent;
  HWND d = dialogOf(q);
  if (!q || !d) return;
  char name[kDlgNameBytes] = "";
  GetDlgItemText(d, edt1, name, sizeof name);
  // A name that ends in a dot was typed without an extension on purpose.
  const size_t n = std::strlen(name);
  if (n && name[n - 1] == '.') return;
  const uint16_t type = FileDialogCurrentType();
  for (const SwapExt& e : kSwapExt) {
    if (e.type != type) continue;
    char ext[16];
    MessageText(e.text, ext, sizeof ext);
    if (name[0] && PathExtensionReplace(name, ext) == 0) SetDlgItemText(d, edt1, name);
    return;
  }
}

// Applies a newly chosen type: first a type that cannot be used is replaced, then the controls
// follow, and in save dialogs the name's extension. The type is read again after the first step,
// because the box may have moved to another entry.
int FileDialogTypeChanged() {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q || g_typeChanging) return 0;
  g_typeChanging = 1;
  HWND d = dialogOf(q);
  if (FileDialogCurrentType() == kTypeSharedStore) {
    // The shared store's mode cannot be prepared without its add-in.
    if (HWND box = d ? GetDlgItem(d, cmb1) : HWND(0)) SendMessage(box, CB_SETCURSEL, 0, 0);
    FileDialogMessage(kMsgNoStore, nullptr, 0, 0, 0, nullptr);
  }
  FileDialogControlsEnable(FileDialogCurrentType());
  if (q->kind == kDlgSaveAs || q->kind == kDlgSaveAsToo || q->kind == kDlgSaveAsPath) FileDialogExtensionSwap();
  g_typeChanging = 0;
  return 0;
}

// Maps the box's selected position to a type through the request's typeList. No box, no selection
// (CB_ERR, which is -1) or a position past the list all count as entry 0.
uint16_t FileDialogCurrentType() {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q) return kTypeAll;
  HWND box = q->dialogWindow ? GetDlgItem(HWND(q->dialogWindow), kCtlTypeBox) : HWND(0);
  LRESULT i = box ? SendMessage(box, CB_GETCURSEL, 0, 0) : 0;
  if (i < 0 || i >= kDlgTypeListEntries) i = 0;
  return q->typeList[i];
}

// The reverse of FileDialogCurrentType. A type not in the list gives 0, the first entry, so the
// result can always be selected.
int FileDialogTypeIndex(uint16_t type) {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q) return 0;
  for (int i = 0; i < kDlgTypeListEntries; ++i)
    if (q->typeList[i] == type) return i;
  return 0;
}

namespace {

// The property service's designators of what the save dialog starts with:
// the current file's name, the selection's range text, the document's
// description and the save options' password check.
constexpr uint16_t kPropFileName = 5443, kObjFile = 0x9000;
constexpr uint16_t kPropRangeText = 386, kObjSelection = 0x3100;
constexpr uint16_t kPropDescription = 44, kObjDocument = 0x2000;
constexpr uint16_t kPropPasswordCheck = 1032, kObjSaveOptions = 0x6002;
constexpr int kCtlTitle = 122;
constexpr int16_t kCmdIntoCurrent = 711;
constexpr uint16_t kMsgNotHere = 9418;
constexpr uint16_t kMsgRangeWanted = 9228, kMsgRangeNotPlain = 9323;
constexpr int kInfoTextBytes = 60;
constexpr int kPeekDescription = 0, kPeekTitle = 1;

bool saveKind(const FileDialogRequest* q) {
  return q->kind == kDlgSaveAs || q->kind == kDlgSaveAsToo || q->kind == kDlgSaveAsPath;
}

// A text of the program's character set into a box.
void boxText(HWND d, int id, const char* text) {
  char shown[kDlgDescriptionBytes];
  if (!TextMbcsToAnsi(text, shown, sizeof shown)) copyText(shown, text, sizeof shown);
  SetDlgItemText(d, id, shown);
}

}  // namespace

// Gives a save dialog its starting values. The hook calls it before FileDialogTypeChanged, since
// CB_SETCURSEL sends no notification and the controls would otherwise not match the type selected
// here.
void FileSaveDialogInit() {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q || !saveKind(q)) return;
  HWND d = dialogOf(q);
  // Starts as the request's type and is replaced by the one that completing the current file's
  // name yields; if the completion fails, whatever it left in found is discarded.
  uint16_t found = q->fileType;
  char name[kDlgNameBytes] = "";
  if (PropertyGet(kPropFileName, kObjFile, name, sizeof name) == 0) {
    name[sizeof name - 1] = 0;
    char completed[kDlgNameBytes];
    if (name[0] && FileDialogNameComplete(name, q->fileType, completed, &found, 0) != 0) found = q->fileType;
  }
  // A range already in the request wins over the present selection. This part needs no window, so
  // it runs before the test for one.
  if (!q->rangeText[0]) {
    char range[kDlgRangeBytes] = "";
    if (PropertyGet(kPropRangeText, kObjSelection, range, sizeof range) == 0) {
      range[sizeof range - 1] = 0;
      copyText(q->rangeText, range, sizeof q->rangeText);
    }
  }
  if (!d) return;
  boxText(d, kCtlRange, q->rangeText);
  char description[kDlgDescriptionBytes] = "";
  if (PropertyGet(kPropDescription, kObjDocument, description, sizeof description) == 0) {
    description[sizeof description - 1] = 0;
    boxText(d, kCtlDescription, description);
  }
  uint16_t check = 0;
  if (PropertyGet(kPropPasswordCheck, kObjSaveOptions, &check, sizeof check) == 0)
    CheckDlgButton(d, kCtlPassword, check ? 1 : 0);
  SendDlgItemMessage(d, cmb1, CB_SETCURSEL, WPARAM(FileDialogTypeIndex(found)), 0);
}

// Builds the full path of the one file selected in the list, from the current directory and the
// list's text. It returns -1 for none or several selected and for a name that does not fit, and
// writes out only on success.
int FileListSelectionPath(PathObj* out) {
  FileDialogRequest* q = g_fileDialogCurrent;
  HWND d = dialogOf(q);
  if (!d || !out) return -1;
  HWND list = GetDlgItem(d, lst1);
  if (!list) return -1;
  int index = -1;
  const LRESULT selected = SendMessage(list, LB_GETSELCOUNT, 0, 0);
  // LB_GETSELCOUNT fails on a single-selection list, which is asked for its current item instead.
  // In a multiple-selection list exactly one item must be selected; with none or with two, index
  // stays -1.
  if (selected == LB_ERR) {
    index = int(SendMessage(list, LB_GETCURSEL, 0, 0));
  } else if (selected == 1) {
    int at = -1;
    if (SendMessage(list, LB_GETSELITEMS, 1, LPARAM(&at)) == 1) index = at;
  }
  if (index < 0) return -1;
  char item[kDlgNameBytes] = "";
  // LB_GETTEXT takes no buffer size, so the length is asked first. A length equal to the buffer is
  // refused too, because the closing zero would not fit.
  const LRESULT length = SendMessage(list, LB_GETTEXTLEN, WPARAM(index), 0);
  if (length == LB_ERR || length >= LRESULT(sizeof item)) return -1;
  SendMessage(list, LB_GETTEXT, WPARAM(index), LPARAM(item));
  char name[kDlgNameBytes];
  if (!TextAnsiToMbcs(item, name, sizeof name)) return -1;
  PathObj here;
  PathClear(&here);
  if (PathFromCurrentDir(&here) != 0) return -1;
  char full[kDlgNameBytes + 8];
  PathGetDirText(full, &here, 1);
  if (!PathAppendName(full, name, sizeof full)) return -1;
  PathObj path;
  PathClear(&path);
  // The text is measured before PathFromText gets it, and the result goes to a local object first,
  // so a failure leaves the caller's object untouched.
  if (std::strlen(full) > size_t(kPathTextMax) || PathFromText(&path, full) != 0) return -1;
  PathCopy(out, &path);
  return 0;
}

// Writes date and time, two blanks, the size in bytes, a blank and the unit text. The year is
// stored as an offset, so 95 becomes 1995. The unit is appended after the conversion, exactly as
// the request holds it.
void FileInfoLine(const FileStatRec* info, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = 0;
  if (!info) return;
  char line[kInfoTextBytes + 1] = "";
  char stamp[kInfoTextBytes] = "";
  const uint16_t ymd[3] = {uint16_t(1900 + info->year), info->month, info->day};
  const uint16_t hms[3] = {info->hour, info->minute, info->second};
  DateTimeTextIntl(ymd, hms, stamp, sizeof stamp);
  // A whole number in general format is its digits.
  // Cut to the line's room like every other part of it.
  if (std::snprintf(line, sizeof line, "%s  %lu ", stamp, static_cast<unsigned long>(info->size)) < 0) line[0] = 0;
  char shown[kInfoTextBytes + 1];
  if (!TextMbcsToAnsi(line, shown, sizeof shown)) copyText(shown, line, sizeof shown);
  const char* unit = g_fileDialogCurrent ? g_fileDialogCurrent->sizeUnit : "";
  if (std::snprintf(out, size_t(size), "%s%s", shown, unit) < 0) out[0] = 0;
}

// Clears the line when no single file is selected or its data cannot be read, so it never shows
// figures of an earlier selection.
void FileDialogShowInfo() {
  FileDialogRequest* q = g_fileDialogCurrent;
  HWND d = dialogOf(q);
  if (!d) return;
  PathObj path;
  FileStatRec info;
  if (FileListSelectionPath(&path) == 0 && PathStatInfo(&info, &path) == 0) {
    char line[kInfoTextBytes + kDlgSizeUnitBytes + 1];
    FileInfoLine(&info, line, sizeof line);
    SetDlgItemText(d, kCtlInfo, line);
  } else {
    SetDlgItemText(d, kCtlInfo, "");
  }
}

void FileDialogShowDescription() {
  FileDialogRequest* q = g_fileDialogCurrent;
  HWND d = dialogOf(q);
  if (!d) return;
  const uint16_t type = FileDialogCurrentType();
  // Other types get an empty description without their file being looked at.
  if (!oneOf(type, {0, kTypeWorksheet, kTypeTemplate})) {
    SetDlgItemText(d, kCtlDescription, "");
    return;
  }
  char description[kDlgDescriptionBytes] = "";
  if (q->kind == kDlgOpen || q->kind == kDlgOpenToo) {
    PathObj path;
    if (FileListSelectionPath(&path) != 0) return;
    DocInfoPeek(&path, kPeekDescription, description, sizeof description);
  } else if (saveKind(q)) {
    // A save dialog shows the description of the current file, whatever is selected in the list.
    const DocInfoBlock* info = DocInfoRecord(CurrentFile());
    if (info && info->texts[0]) copyText(description, info->texts[0], sizeof description);
  } else {
    return;
  }
  boxText(d, kCtlDescription, description);
}

void FileDialogShowTitle() {
  FileDialogRequest* q = g_fileDialogCurrent;
  HWND d = dialogOf(q);
  if (!d || q->kind != kDlgBrowseTemplate) return;
  char title[kDlgDescriptionBytes] = "";
  PathObj path;
  if (FileDialogCurrentType() == kTypeTemplate && FileListSelectionPath(&path) == 0)
    DocInfoPeek(&path, kPeekTitle, title, sizeof title);
  boxText(d, kCtlTitle, title);
}

// Presses OK by posting a space key to the button, so the platform runs its usual OK handling and
// sends the OK message. The into-current button relies on this: its flag is set first and
// takeSelection reads it later. Posting lets the present command message finish before that.
void FileDialogPressOk() {
  FileDialogRequest* q = g_fileDialogCurrent;
  HWND d = dialogOf(q);
  if (!d) return;
  if (HWND ok = GetDlgItem(d, IDOK)) {
    PostMessage(ok, WM_KEYDOWN, VK_SPACE, 0);
    PostMessage(ok, WM_KEYUP, VK_SPACE, 0);
  }
}

// Brings the named file into the current file. It returns 1 on every path, so the OK message never
// closes the dialog itself; after success the posted cancel does.
int FileDialogIntoCurrent(const char* name) {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q || !name) return 1;
  HWND d = dialogOf(q);
  copyText(q->chosenName, name, kDlgNameBytes);
  if (FileExistsCheck(name, 0) != 0) return refuse(d);
  // The command below is given no name, so the name has to be in place before it runs.
  copyText(DialogNameText, name, sizeof DialogNameText);
  if (q->fileType == kTypePicture || q->fileType == kTypePictureToo) {
    FilePictureImport(name, q->fileType, kFileCmdAfterDialog);
  } else {
    CurrentContextCommand(kCmdIntoCurrent);
  }
  // The command has taken the file: the dialog ends as cancelled, so the
  // caller opens nothing more.
  q->closedByCommand = 1;
  if (d) PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  return 1;
}

// Takes the range text from the box, when there is a window, and tests that it names a range of
// the current file. It returns 0 or the number of the message it has just shown, so callers need
// not report the failure again.
int FileDialogRangeCheck() {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q) return kMsgRangeNotPlain;
  if (HWND d = dialogOf(q)) {
    char typed[kDlgRangeBytes] = "";
    GetDlgItemText(d, kCtlRange, typed, sizeof typed);
    if (!TextAnsiToMbcs(typed, q->rangeText, sizeof q->rangeText)) copyText(q->rangeText, typed, sizeof q->rangeText);
  }
  RangeDesc range{};
  const char* cursor = q->rangeText;
  void* value = nullptr;
  int r = kMsgRangeNotPlain;
  if (TextToValue(&range, &cursor, int(CellAddrSheet(CellPointerAddress())), &value, 0) == 0) {
    switch (ValueTag(value)) {
      case kRefRangeName:
      case kRefFileRange:
        r = 0;
        break;
      case kRefOtherFileName:
      case kRefOtherFileRange:
      case kRefValueName:
        // Another file's range or a value: nothing of this file to extract.
        r = kMsgExtractNotRange;
        break;
      case kRefDesc:
        while (*cursor == ' ') ++cursor;
        // The text has to end after the range, apart from blanks: "A1..B5  " passes, while "A1..B5
        // x" leaves the cursor on the x and is refused.
        r = *cursor == 0 ? 0 : kMsgRangeNotPlain;
        break;
      default:
        r = kMsgRangeNotPlain;
        break;
    }
  }
  if (r != 0) FileDialogMessage(uint16_t(r), nullptr, 0, 0, 0, nullptr);
  return r;
}

// Zero means the ordinary save goes on. A nonzero result means either a refusal or that the
// extract has already run here; in the second case closedByCommand is set and a cancel is on its
// way.
int FileDialogExtractRange(const char* name) {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q || !name) return kMsgRangeNotPlain;
  if (int e = FileDialogRangeCheck()) return e;
  // A text, or a database table, takes the checked range along in the
  // result; the save of that type writes it.
  if (oneOf(q->fileType, {kTypeText, 19, 20})) return 0;
  // Whether the new file keeps the formulas: a cancel keeps the dialog open
  // with nothing extracted.
  if (int e = ExtractOptionsAsk(q)) return e;
  // The extract runs from here, with the description typed in the dialog
  // standing for the current file's own while it runs.
  DocInfoBlock* info = DocInfoRecord(CurrentFile());
  char* kept = info ? info->texts[0] : nullptr;
  char* typed = nullptr;
  if (info) {
    // The record's own text pointer is taken out first, so storing the typed description cannot
    // touch it. With nothing typed the description stays empty during the extract.
    info->texts[0] = nullptr;
    if (q->descriptionTarget && q->descriptionTarget[0]) DocInfoStoreText(CurrentFile(), 0, q->descriptionTarget);
    typed = info->texts[0];
  }
  FileExtractCommand(name, q->savePasswordGiven, q->password, q->extractValues, q->rangeText, q->saveChoice,
                     q->fileType, kFileCmdAfterDialog);
  if (info) {
    // The temporary text is dropped only if the record still holds the same pointer; the kept
    // pointer is then put back. Restoring it before this step would drop the file's own
    // description.
    if (info->texts[0] == typed && typed) DocInfoStoreText(CurrentFile(), 0, nullptr);
    info->texts[0] = kept;
  }
  q->closedByCommand = 1;
  if (HWND d = dialogOf(q)) PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  return 1;
}

// Checks one completed name and returns 0 if the dialog may let it go. The tests run from the name
// itself through type and kind to the questions put to the user, so nobody is asked for a password
// for a name that an earlier test refuses. It also fills the request with what takeSelection
// copies into the name's record.
int FileDialogValidate(const char* name) {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q || !name) return 1;
  HWND dialog = HWND(q->dialogWindow);
  ModeIndicatorSet(kModeDialog | kModeEnterBusy);
  // Leaves the busy state on every return below, including the early refusals.
  struct Restore {
    ~Restore() { ModeIndicatorSet(kModeDialog | kModeLeaveBusy); }
  } restore;
  copyText(q->chosenName, name, kDlgNameBytes);
  const uint16_t type = q->fileType;
  if (FileNameUncCheck(name) != 0) return refuse(dialog);
  // Pictures come into the current file only, through their own button.
  if (type == kTypePicture || type == kTypePictureToo) {
    FileDialogMessage(kMsgPictureHere, nullptr, 0, 0, 0, FileMultiOpenFlag ? name : nullptr);
    return refuse(dialog);
  }
  if (q->kind == kDlgSaveAsPath &&
      (type == kTypeText || type == kTypeSharedStore || type == 17 || type == 4 || type == kTypeTemplate))
    return refuse(dialog);
  if (q->kind == kDlgBrowseTemplate && type != kTypeTemplate) return refuse(dialog);
  if (type == kTypeSharedStore) {
    // The shared store's browsing mode is not there to prepare.
    FileDialogMessage(kMsgNoStore, nullptr, 0, 0, 0, nullptr);
    return refuse(dialog);
  }
  // A text or database table chosen with the into-current button is read
  // into the current file instead of a file of its own.
  ImportIntoCurrentFile =
      uint16_t(oneOf(type, {kTypeText, 19, 20}) && q->kind == kDlgOpen && q->intoCurrentFile ? 1 : 0);
  if (q->saveDialog) {
    if (FileOpenNameCheck(name, 1, 0) != 0) return refuse(dialog);
    if (FileSaveOptionsDialog(name, 0, q) != 0) return refuse(dialog);
    if (q->kind == kDlgSaveAs || q->kind == kDlgSaveAsToo || q->kind == kDlgSaveAsPath) {
      // These types skip the password question; the other types must get through it before the
      // save goes on.
      if (!oneOf(type, {kTypeText, 19, 20, kTypeTemplate, 17, 4}) && FileSetPasswordDialog(0, q) != 0)
        return refuse(dialog);
      if ((type == kTypeWorksheet || type == kTypeTemplate) && q->descriptionTarget && dialog) {
        char typed[kDlgDescriptionBytes] = "";
        GetDlgItemText(dialog, kCtlDescription, typed, sizeof typed);
        if (!TextAnsiToMbcs(typed, q->descriptionTarget, kDlgDescriptionBytes))
          copyText(q->descriptionTarget, typed, kDlgDescriptionBytes);
      }
      if ((type == 19 || type == 20) && !q->rangeWanted) {
        // A database table is written from a range only.
        FileDialogMessage(kMsgRangeWanted, nullptr, 0, 0, 0, nullptr);
        if (HWND box = dialog ? GetDlgItem(dialog, kCtlRangeCheck) : HWND(0)) SetFocus(box);
        // Returns 1 directly instead of through refuse, which would move the focus from the check
        // box back to the dialog.
        return 1;
      }
      if (q->rangeWanted && !oneOf(type, {kTypeSharedStore, 4, 17, kTypeTemplate})) {
        // A completed extract comes back nonzero as well, so the selection is dropped here and the
        // posted cancel closes the dialog.
        if (FileDialogExtractRange(name) != 0) {
          if (HWND box = dialog ? GetDlgItem(dialog, kCtlRange) : HWND(0)) SetFocus(box);
          return 1;
        }
      }
    }
    return 0;
  }
  if (FileExistsCheck(name, 0) != 0) return refuse(dialog);
  if (q->kind == kDlgOpen || q->kind == kDlgOpenToo) {
    // A type 19 or 20 file going into the current file is not put through the open check; a text
    // going the same way still is.
    if (!(q->intoCurrentFile && (type == 19 || type == 20)) && FileOpenNameCheck(q->chosenName, 0, 0) != 0)
      return refuse(dialog);
    // Each name is asked for its password and its reservation before the
    // dialog lets it go.
    if (FilePasswordDialog(q->chosenName, 0, 1, q) != 0) return refuse(dialog);
    if (FileReserveDialog(q->chosenName, 0, 1, q) != 0) return refuse(dialog);
    if (type == kTypeText) FileRequestTextOptions(q);
  }
  return 0;
}

namespace {

// The OK message: the platform's buffer holds one full path, or the
// directory and the names separated by blanks.
int takeSelection(HWND dialog, FileDialogRequest* q, OPENFILENAME* o) {
  // More than one name counted means the selection has already been taken apart, and its records
  // must not be built again.
  if (q->selectionCount > 1) return 0;
  if (!o || !o->lpstrFile || o->nMaxFile == 0) return refuse(dialog);
  if (!q->nameBufferEnlarged) {
    q->savedNameBuffer = o->lpstrFile;
    q->savedNameBufferSize = o->nMaxFile;
  }
  const uint32_t size = o->nMaxFile;
  // In this case the first two bytes hold the size needed instead of a name. A size of 300 is
  // stored as 44, 1 with a zero after it, so byte 2 is zero; a full path such as "C:\A" has no
  // zero in these places.
  if (size >= 3 && (o->lpstrFile[1] == 0 || o->lpstrFile[2] == 0)) {
    // The platform said its buffer was too small: a larger one, and the
    // selection is made again into it.
    if (!q->nameBufferEnlarged) {
      uint16_t need = 0;
      std::memcpy(&need, o->lpstrFile, sizeof need);
      auto* bigger = static_cast<char*>(MemAllocZero(uint32_t(need) + 1));
      if (!bigger) {
        FileDialogMessage(kMsgMemoryFull, nullptr, 0, 0, 0, nullptr);
        return refuse(dialog);
      }
      o->lpstrFile = bigger;
      o->nMaxFile = uint32_t(need) + 1;
      q->nameBufferEnlarged = 1;
      // The posted OK makes the platform fill the new buffer and send its message again; until
      // then 1 keeps the dialog open. The enlarged flag allows this only once per selection.
      PostMessage(dialog, WM_COMMAND, IDOK, 0);
      return 1;
    }
  }
  auto* copy = static_cast<char*>(MemAllocZero(size + 1));
  // Frees the copy and, if the buffer was enlarged, frees that one too and restores the saved
  // pointer and size. The elements point into the copy, so none may be used afterwards.
  auto dropBuffers = [&]() {
    if (copy) MemFree(copy, size + 1);
    copy = nullptr;
    if (q->nameBufferEnlarged) {
      MemFree(o->lpstrFile, o->nMaxFile);
      o->lpstrFile = q->savedNameBuffer;
      o->nMaxFile = q->savedNameBufferSize;
      q->nameBufferEnlarged = 0;
    }
  };
  if (!copy) {
    FileDialogMessage(kMsgMemoryFull, nullptr, 0, 0, 0, nullptr);
    dropBuffers();
    return refuse(dialog);
  }
  // The copy is one byte longer than the buffer and zero-filled, so it ends properly even if the
  // buffer has no closing zero.
  std::memcpy(copy, o->lpstrFile, strnlen(o->lpstrFile, size));
  // The elements: the directory (or the one full path) first, then the names.
  char* elements[kNamesMax + 1];
  int count = 0;
  // Cuts the copy in place by writing zeros over the blanks. "C:\DATA A.TXT B.TXT" gives three
  // elements: the directory and two names. The bound lets in the directory plus kNamesMax names,
  // which fills the array exactly.
  for (char* p = copy; *p && count <= kNamesMax;) {
    while (*p == ' ') *p++ = 0;
    if (!*p) break;
    elements[count++] = p;
    while (*p && *p != ' ') ++p;
    if (*p) *p++ = 0;
  }
  // Undoes everything gathered so far, including the records of names that had already passed, so
  // the next OK starts from nothing.
  auto refuseAll = [&]() {
    perNameFreeAll(q);
    dropBuffers();
    q->selectionCount = 0;
    FileMultiOpenFlag = 0;
    return refuse(dialog);
  };
  if (count == 0) {
    dropBuffers();
    return refuse(dialog);
  }
  const bool several = count > 1;
  char directory[kDlgNameBytes];
  copyText(directory, elements[0], sizeof directory);
  OemToAnsi(directory, directory);
  FileMultiOpenFlag = several ? 1 : 0;
  const int names = several ? (count - 1 > kNamesMax ? kNamesMax : count - 1) : 1;
  q->selectionCount = 1;
  for (int i = 0; i < names; ++i) {
    // Read from the box again for every name, because completing the previous name may have put
    // its own type into the request.
    q->fileType = FileDialogCurrentType();
    char completed[kDlgNameBytes];
    uint16_t type = q->fileType;
    char full[kDlgNameBytes];
    if (several) {
      // Only the bare name is completed; the directory is put in front afterwards. A single
      // selection is already a full path and is completed whole.
      if (FileDialogNameComplete(elements[i + 1], q->fileType, completed, &type, 0) != 0) return refuseAll();
      copyText(full, directory, sizeof full);
      if (!PathAppendName(full, completed, sizeof full)) {
        FileDialogMessage(kMsgNameLong, nullptr, 0, 0, 0, nullptr);
        return refuseAll();
      }
    } else {
      if (FileDialogNameComplete(directory, q->fileType, completed, &type, 0) != 0) return refuseAll();
      copyText(full, completed, sizeof full);
    }
    q->fileType = type;
    char program[kDlgNameBytes];
    if (!TextAnsiToMbcs(full, program, sizeof program)) copyText(program, full, sizeof program);
    if (q->intoCurrentFile) {
      // The into-current button: the name is taken into the current file
      // (or refused) and the selection goes no further.
      int answer = 1;
      if (oneOf(q->fileType, {kTypeTemplate, kTypeSharedStore, 4, 17})) {
        FileDialogMessage(kMsgNotHere, nullptr, 0, 0, 0, nullptr);
        refuse(dialog);
      } else if (!oneOf(q->fileType, {kTypeText, 19, 20})) {
        // Answers 1 whether the file was taken or refused, so the selection is cleared below and
        // the dialog does not close through OK.
        answer = FileDialogIntoCurrent(program);
      } else {
        answer = FileDialogValidate(program);
        if (answer == 0) {
          // A text or table that passed goes on as an ordinary selection; ImportIntoCurrentFile,
          // set during validation, now carries the choice.
          q->intoCurrentFile = 0;
          if (!several) break;
          continue;
        }
      }
      perNameFreeAll(q);
      dropBuffers();
      q->selectionCount = 0;
      FileMultiOpenFlag = 0;
      q->intoCurrentFile = 0;
      return answer;
    }
    if (FileDialogValidate(program) != 0) return refuseAll();
    // A single file needs no record of its own: its name, type and password stay in the request.
    if (!several) break;
    auto* one = static_cast<FileDialogResult*>(MemAllocZero(sizeof(FileDialogResult)));
    if (!one) {
      FileDialogMessage(kMsgMemoryFull, nullptr, 0, 0, 0, nullptr);
      return refuseAll();
    }
    copyText(one->name, q->chosenName, kDlgNameBytes);
    copyText(one->password, q->password, kDlgPasswordBytes);
    one->fileType = q->fileType;
    one->reservationChoice = q->reservationChoice;
    one->openPasswordGiven = q->openPasswordGiven;
    one->importType = 9;
    one->charSet = -16;
    // Only the first file takes the default variant; the later ones get 1.
    one->openVariant = uint16_t(i == 0 ? FileOpenVariantDefault() : 1);
    one->selectionCount = 1;
    perNameSet(q, i, one);
    q->selectionCount = uint16_t(i + 1);
    // The next name's password starts empty again.
    q->password[0] = 0;
  }
  if (several && q->selectionCount == 1) {
    // One name after the directory is a selection of one: the head
    // record carries it.
    if (FileDialogResult* one = perName(q, 0)) {
      // The values go back to the request before the record is freed, since validation of the name
      // left the password there empty.
      copyText(q->chosenName, one->name, kDlgNameBytes);
      copyText(q->password, one->password, kDlgPasswordBytes);
      MemFree(one, sizeof(FileDialogResult));
      perNameSet(q, 0, nullptr);
    }
    FileMultiOpenFlag = 0;
  }
  dropBuffers();
  return 0;
}

// The text options of the file to import: one file chosen while the type
// is automatic is looked at first, so the dialog starts from what it holds.
void textOptionsRun(FileDialogRequest* q, HWND d) {
  if (SendDlgItemMessage(d, lst1, LB_GETSELCOUNT, 0, 0) == 1 && TextImportTypeAndSeparator(nullptr) == kTextImportAuto) {
    char dir[kDlgNameBytes] = "";
    GetDlgItemText(d, stc1, dir, sizeof dir);
    char typed[kDlgNameBytes] = "";
    GetDlgItemText(d, edt1, typed, sizeof typed);
    char whole[2 * kDlgNameBytes + 2];
    const size_t n = std::strlen(dir);
    // A backslash is added only where the directory lacks one: "C:\" and "A.TXT" give "C:\A.TXT",
    // "C:\DATA" gives "C:\DATA\A.TXT".
    std::snprintf(whole, sizeof whole, "%s%s%s", dir, n > 0 && dir[n - 1] == '\\' ? "" : "\\", typed);
    char path[kDlgNameBytes] = "";
    copyText(path, whole, sizeof path);
    TextImportDetect(path, nullptr);
  }
  ModeIndicatorSet(kModeDialog | kModeEnterBusy);
  DialogBoxParam(HINSTANCE(q->module), "FileTextOptionsDlg", d, TextOptionsDlgProc, 0);
  ModeIndicatorSet(kModeDialog | kModeLeaveBusy);
}

}  // namespace

// Handles the controls' commands. A result of 0 lets the platform's dialog go on with its own
// handling, and 1 stops it; the program's own controls therefore answer 1, and the list boxes and
// IDOK answer 0.
int FileDialogCommand(int id, HWND, uint16_t notification) {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q) return 0;
  HWND d = dialogOf(q);
  switch (id) {
    case IDOK: {
      if (q->kind != kDlgOpen && q->kind != kDlgOpenToo) return 0;
      char typed[kDlgNameBytes] = "";
      if (d) GetDlgItemText(d, edt1, typed, sizeof typed);
      if (!typed[0] || std::strncmp(typed, "~:\\", 3) == 0) return 0;
      q->fileType = FileDialogCurrentType();
      const size_t n = std::strlen(typed);
      const char* element = typed;
      // Finds the last part of the path, so a dot in a directory does not count as an extension:
      // in "C:\A.B\DATA" only "DATA" is tested, and the name is completed.
      for (const char* p = typed; *p; ++p)
        if (*p == '\\' || *p == ':') element = p + 1;
      if (std::strchr(element, '.') || typed[n - 1] == '.') return 0;
      // A name typed without its extension is completed when such a file
      // is there, so the dialog finds it.
      char completed[kDlgNameBytes];
      uint16_t type = q->fileType;
      if (FileDialogNameComplete(typed, q->fileType, completed, &type, 0) != 0) return 0;
      copyText(q->chosenName, completed, kDlgNameBytes);
      // The box is changed only if the completed file exists; otherwise the platform gets the text
      // as it was typed.
      if (FileExistsCheck(completed, 1) == 0) SetDlgItemText(d, edt1, q->chosenName);
      return 0;
    }
    case IDCANCEL:
      g_cancelMark = 1;
      return 0;
    case kCtlIntoCurrent:
      q->intoCurrentFile = 1;
      FileDialogPressOk();
      return 1;
    case kCtlTextOptions:
      if (d && IsWindowEnabled(GetDlgItem(d, kCtlTextOptions)) && IsWindowVisible(GetDlgItem(d, kCtlTextOptions)))
        textOptionsRun(q, d);
      return 1;
    case kCtlPassword:
    case kCtlRange:
      return 1;
    case kCtlRangeCheck:
      if (d && IsDlgButtonChecked(d, kCtlRangeCheck)) {
        if (HWND r = GetDlgItem(d, kCtlRange)) SetFocus(r);
        q->rangeWanted = 1;
      } else {
        q->rangeWanted = 0;
        // Clears the stored text only. The edit keeps what it shows, and FileDialogRangeCheck
        // reads it again if a range is wanted later.
        q->rangeText[0] = 0;
      }
      return 1;
    case lst1:
      // Info and description belong to one file, so they are blanked for several, and the
      // into-current button goes off. Coming back to one or none sets the controls from the type
      // again.
      if (d && SendDlgItemMessage(d, lst1, LB_GETSELCOUNT, 0, 0) > 1) {
        enable(d, kCtlIntoCurrent, false);
        SetDlgItemText(d, kCtlInfo, " ");
        SetDlgItemText(d, kCtlDescription, " ");
      } else {
        FileDialogControlsEnable(FileDialogCurrentType());
        if (notification == LBN_SELCHANGE) {
          FileDialogShowInfo();
          FileDialogShowDescription();
          FileDialogShowTitle();
        }
      }
      return 0;
    case lst2:
      if (notification == LBN_SELCHANGE) FileDialogControlsEnable(FileDialogCurrentType());
      return 0;
    case cmb1: {
      int r = 0;
      if (notification == CBN_SELCHANGE) {
        // On the newer platform, moving through the dropped list must not apply each type passed.
        // Such selection messages are ignored, the closing applies the final type and sets the
        // mark, and a selection message right after it is skipped and clears the mark.
        const bool dropped = q->newPlatform && d && SendDlgItemMessage(d, cmb1, CB_GETDROPPEDSTATE, 0, 0);
        if (!dropped && !g_closeUpMark) r = FileDialogTypeChanged();
        g_closeUpMark = 0;
      } else if (notification == CBN_CLOSEUP && q->newPlatform && !g_cancelMark) {
        r = FileDialogTypeChanged();
        g_closeUpMark = 1;
      } else {
        // Reached by a closing caused by cancel, among others; both marks are cleared so the next
        // choice counts normally.
        g_closeUpMark = 0;
        g_cancelMark = 0;
      }
      return r;
    }
    default:
      return 0;
  }
}

UINT FileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  FileDialogRequest* q = g_fileDialogCurrent;
  if (!q) return 0;
  // The number is tested for zero first, since a request without one would otherwise match message
  // 0.
  if (q->okMessage && message == q->okMessage) return UINT(takeSelection(dialog, q, reinterpret_cast<OPENFILENAME*>(lParam)));
  switch (message) {
    case WM_INITDIALOG:
      ModeIndicatorSet(kModeDialog | kModeEnterBusy);
      // Stored before anything else is set up, because the functions called below find the window
      // through the request.
      q->dialogWindow = uint16_t(dialog);
      CurrentDialogWindow = uint16_t(dialog);
      DialogNameText[0] = 0;
      g_cancelMark = 0;
      if (q->kind == kDlgOpen || q->kind == kDlgOpenToo || q->kind == kDlgSaveAs || q->kind == kDlgSaveAsToo ||
          q->kind == kDlgSaveAsPath) {
        // One less than the buffer leaves room for the closing zero, so a later read of the box
        // loses nothing.
        if (HWND d = GetDlgItem(dialog, kCtlDescription)) SendMessage(d, EM_LIMITTEXT, kDlgDescriptionBytes - 1, 0);
      }
      DialogLookApply(dialog);
      FileSaveDialogInit();
      FileDialogTypeChanged();
      return 1;
    case WM_COMMAND:
      return UINT(FileDialogCommand(int(wParam), HWND(LOWORD(LPARAM32(lParam))), HIWORD(LPARAM32(lParam))));
    case kMsgHelpTopicQuery:
      // The answer goes back through the pointer in lParam; the return value only says the
      // question was handled.
      if (auto* topic = reinterpret_cast<uint16_t*>(lParam)) *topic = q->helpTopic;
      return 1;
    case WM_SETCURSOR:
      return MouseCursorHeld() ? 1 : 0;
    case WM_CTLCOLOR: {
      const HWND control = HWND(LOWORD(LPARAM32(lParam)));
      // The test against 0 matters for templates without a description: GetDlgItem then gives 0,
      // and a message with no control would seem to match.
      if (control != 0 && control == GetDlgItem(dialog, kCtlDescription)) {
        // An open dialog's description is only shown, on the dialog's grey;
        // a save dialog's is typed into as any edit.
        if (q->saveDialog) return 0;
        SetBkColor(HDC(wParam), RGB(192, 192, 192));
        return UINT(uintptr_t(GetStockObject(LTGRAY_BRUSH)));
      }
      return UINT(uintptr_t(DialogColour(HDC(wParam), control, HIWORD(LPARAM32(lParam)))));
    }
    case WM_DESTROY:
      // From here on dialogOf gives 0, so late calls skip the window. The leave flag pairs with
      // the enter at WM_INITDIALOG.
      q->dialogWindow = 0;
      CurrentDialogWindow = 0;
      ModeIndicatorSet(kModeDialog | kModeLeaveBusy);
      // The platform's dialog still frees its own state on this message.
      return 0;
    default:
      return 0;
  }
}
