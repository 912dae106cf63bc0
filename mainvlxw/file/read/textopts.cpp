// How the next text file is read: the import type with its separator and
// the file's character set, kept once for the session, and the dialog that
// sets them from the file dialog's text options button.
#include <win/dialogs.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>

#include "filedlg.h"
#include "fileopen.h"
#include "mbcs.h"
#include "slots.h"
#include "wincontext.h"
#include "ritext.h"
#include "settings.h"
#include "textimport.h"

// Keeps one session-wide record of how text files are imported, answers queries on it, and runs
// the dialog that edits it. The getters first make sure the record exists, with automatic
// detection and the default character set until something else is chosen. The kept mark decides
// how lasting the choices are: once it is set, a reset leaves them alone. The dialog fills its
// boxes, sets its controls from the record, and on OK writes them back. A separator other than the
// user's own is made from the type each time it is asked for.
TextImportOptionsRec TextImportOptions{};

namespace {

constexpr uint16_t kSeparatorBytes = 512;
constexpr int kUserSeparatorChars = 3;
// Room for 12 bytes of separator text and the terminator; the conversions to and from the file's
// character set use buffers of this size.
constexpr int kUserSeparatorBytes = 13;

// The character sets and their macro keyword texts; a set not listed has
// the text of the default set.
struct CharSetRow {
  uint16_t text;
  int16_t set;
};
// The default set must stay in the first row, because TextImportCharSetTextId falls back to that
// row. The text numbers need not be consecutive: 7650 follows 7648.
constexpr CharSetRow kCharSets[] = {
    {7629, kCharSetDefault}, {7630, kCharSetDos}, {7631, 80}, {7632, 81}, {7633, 82}, {7634, 83},
    {7635, 84},  {7636, 85},  {7637, 86}, {7638, 8},  {7639, 9},  {7640, 1},  {7641, 2}, {7642, 4},
    {7643, 11},  {7644, 13},  {7645, 14}, {7646, 7},  {7647, 18}, {7648, 96}, {7650, 26}, {7651, 24},
    {7652, 27},
};

// The dialog's controls.
constexpr int kCtlSeparated = 110, kCtlColumns = 111, kCtlLines = 112;
constexpr int kCtlSeparatorList = 113, kCtlUserLabel = 114, kCtlUserEdit = 115, kCtlCharSetList = 116;
constexpr uint16_t kHelpTextOptions = 467;
constexpr UINT kChecked = 1;
constexpr UINT kMsgHelpTopicQuery = 2164;
// The separators offered (strings 4000-4004 of the resource module) and
// the types they stand for; the last is the user's own.
constexpr uint16_t kSeparatorStrings = 4000;
// Entry i belongs to string 4000 + i, and setFromType selects items by these positions, so tab
// must stay at 0 and the user's own at 4.
constexpr uint16_t kSeparatorTypes[] = {kTextImportTab, kTextImportComma, kTextImportSemicolon, kTextImportSpace,
                                        kTextImportUser};
constexpr int kUserSeparatorItem = 4;
// The character sets offered: a list of (text number, set, name) records
// in the resource module, named in the settings by the key text 11778 and
// a count.
constexpr uint16_t kCharSetListType = 400, kCharSetListName = 4100;
constexpr uint16_t kTextCharSetKey = 11778;
constexpr const char* kSettingsSection = "Text Import";
// Posted as the dialog opens: it runs from then on.
constexpr UINT kMsgOpened = WM_USER + 0x200;
bool g_opening = false;

// Does nothing once kept is set, so a later call with 0 cannot take the mark away. Before that, a
// call that finds no separator block allocates a zeroed one and sets the defaults; later calls
// just write keep. ensure(0) followed by ensure(1) ends with kept at 1 and the import type
// untouched.
void ensure(uint16_t keep) {
  TextImportOptionsRec& o = TextImportOptions;
  if (o.kept) return;
  if (o.separator == nullptr) {
    o.separator = static_cast<char*>(MemAllocZero(kSeparatorBytes));
    o.importType = kTextImportAuto;
    o.charSet = kCharSetDefault;
  }
  o.kept = keep;
}

void separatorClear() {
  if (TextImportOptions.separator) std::memset(TextImportOptions.separator, 0, kSeparatorBytes);
}

// The text must not lie inside the separator block, because the block is zeroed before the copy;
// the zeroing also supplies the terminator. A null text or a missing block changes nothing. The
// room counts the terminator and must be at least 1: a room of 2 stores one byte.
void separatorStore(const char* text, size_t room) {
  char* s = TextImportOptions.separator;
  if (s == nullptr || text == nullptr) return;
  std::memset(s, 0, kSeparatorBytes);
  // At most room - 1 bytes of the text, and never the block's last byte.
  const size_t limit = room < kSeparatorBytes ? room - 1 : kSeparatorBytes - 1;
  std::memcpy(s, text, strnlen(text, limit));
}

}  // namespace

void TextOptionsEnsure(uint16_t keep) { ensure(keep); }

uint16_t TextImportTypeGet(uint16_t keep) {
  ensure(keep);
  return TextImportOptions.importType;
}

// Returns the type and lends out the separator. The pointer is the shared block itself: it must
// not be freed, and its text can change with the next set, clear or query. *out stays null when
// there is no block or no separator text, and out may be null if the type alone is wanted.
uint16_t TextImportTypeAndSeparator(const char** out) {
  if (out) *out = nullptr;
  const uint16_t type = TextImportTypeGet(0);
  char* s = TextImportOptions.separator;
  if (type != kTextImportUser) {
    separatorClear();
    const char* of = type == kTextImportTab ? "\t" : type == kTextImportComma ? ","
                   : type == kTextImportSemicolon ? ";" : type == kTextImportSpace ? " " : "";
    // The separator as it reads in the file's character set.
    char converted[kUserSeparatorBytes] = "";
    uint16_t capacity = sizeof converted;
    // A nonzero result means the conversion failed; the plain character is then stored, so a comma
    // still comes out as a comma.
    if (ImportTextFromCharset(of, converted, &capacity) == 0) separatorStore(converted, sizeof converted);
    else separatorStore(of, 2);
  }
  if (out && s && s[0]) *out = s;
  return type;
}

// Types from kTextImportUser upward, except kTextImportAuto, are all taken as the user's own, with
// word as the separator and a null word as an empty one. For the other types word is ignored and
// the block cleared. The return value is the type stored, which can differ from the one passed in.
uint16_t TextImportTypeSet(const char* word, uint16_t type, uint16_t keep) {
  ensure(keep);
  if (type < kTextImportUser || type == kTextImportAuto) {
    TextImportOptions.importType = type;
    separatorClear();
  } else {
    TextImportOptions.importType = kTextImportUser;
    separatorStore(word ? word : "", kSeparatorBytes);
  }
  return TextImportOptions.importType;
}

// Marks the options kept, so a later TextOptionsReset leaves this set in place. The value is not
// checked against kCharSets.
int16_t TextImportCharSetSet(int16_t set) {
  ensure(1);
  TextImportOptions.charSet = set;
  return set;
}

int16_t TextImportCharSetGet(uint16_t keep) {
  ensure(keep);
  return TextImportOptions.charSet;
}

// Asks with keep 0, so looking up the text does not mark the options kept. Set 80, for example,
// gives 7631.
uint16_t TextImportCharSetTextId() {
  const int16_t set = TextImportCharSetGet(0);
  for (const CharSetRow& r : kCharSets)
    if (r.set == set) return r.text;
  return kCharSets[0].text;
}

// The reverse of TextImportCharSetTextId, in any letter case. Null and unknown keywords give the
// default set, so a caller cannot tell a misspelt keyword from the default one.
int16_t TextImportCharSetCode(const char* text) {
  if (text == nullptr) return kCharSetDefault;
  for (const CharSetRow& r : kCharSets) {
    char keyword[64] = "";
    MessageText(r.text, keyword, sizeof keyword);
    // A row whose message text is empty is passed over, or an empty text would match it.
    if (keyword[0] && StrCompareNoCase(keyword, text) == 0) return r.set;
  }
  return kCharSetDefault;
}

// Puts the type and the character set back while nothing has been kept. The separator block is
// left alone, since a query for the automatic type rebuilds it anyway.
void TextOptionsReset() {
  if (TextImportOptions.kept) return;
  TextImportOptions.importType = kTextImportAuto;
  TextImportOptions.charSet = kCharSetDefault;
}

// Unlike the reset, this works on kept options too; it leaves the kept mark and the character set
// as they are.
void TextOptionsTypeAuto() { TextImportOptions.importType = kTextImportAuto; }

// The first getter marks the options kept; the 0 passed to the second cannot undo that, because
// ensure returns early by then. A null request or one of another file type is left untouched, and
// the result is 0 either way.
int FileRequestTextOptions(FileDialogRequest* request) {
  if (request == nullptr || request->fileType != kTypeText) return 0;
  request->importType = TextImportTypeGet(1);
  request->charSet = TextImportCharSetGet(0);
  return 0;
}

// ---------------------------------------------------------------- the dialog

namespace {

void showUser(HWND dialog, bool on) {
  ShowWindow(GetDlgItem(dialog, kCtlUserLabel), on ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(dialog, kCtlUserEdit), on ? SW_SHOW : SW_HIDE);
}

// The sets the settings name, in their order, from the module's list.
void fillCharSets(HWND dialog) {
  HWND box = GetDlgItem(dialog, kCtlCharSetList);
  HINSTANCE module = ResourceModule();
  const BYTE* list = nullptr;
  DWORD size = 0;
  HRSRC found = FindResource(module, MAKEINTRESOURCE(kCharSetListName), MAKEINTRESOURCE(kCharSetListType));
  // Without the list the box stays empty and has no selection, and takeChoices then leaves the
  // character set as it is.
  if (found == 0 || !ResourceHandleBytes(module, found, &list, &size) || list == nullptr) return;
  char key[64] = "";
  MessageText(kTextCharSetKey, key, sizeof key);
  int selected = 0;
  // The settings are numbered from 1 without gaps: with entries 1, 2 and 4 present, the loop ends
  // at 3 and entry 4 is not looked at.
  for (int n = 1;; ++n) {
    char name[80];
    std::snprintf(name, sizeof name, "%s%d", key, n);
    char value[kSeparatorBytes] = "";
    IniGetString(kSettingsSection, name, "", value, sizeof value);
    if (value[0] == 0) break;
    // Records of a text number, a set and a name, to one whose set is 0;
    // nothing is read past the list.
    for (DWORD at = 0; at + 4 < size;) {
      const uint16_t text = uint16_t(list[at] | (list[at + 1] << 8));
      const int16_t set = int16_t(list[at + 2] | (list[at + 3] << 8));
      if (set == 0) break;
      const char* recordName = reinterpret_cast<const char*>(list + at + 4);
      // The name must end inside the list, so the search covers just the bytes left after the 4
      // that hold the text number and the set.
      const void* end = std::memchr(recordName, 0, size - at - 4);
      if (end == nullptr) break;
      if (StrCompareNoCase(recordName, value) == 0) {
        char shown[129] = "";
        LoadString(module, text, shown, sizeof shown);
        const LRESULT item = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown));
        if (item >= 0) {
          // Stored as an unsigned 16-bit value; takeChoices casts it back to int16_t, so a
          // negative set survives the trip.
          SendMessage(box, CB_SETITEMDATA, WPARAM(item), LPARAM(uint16_t(set)));
          if (set == TextImportOptions.charSet) selected = int(item);
        }
        break;
      }
      // A name of 5 letters makes a record of 4 + 5 + 1 = 10 bytes, so after the record at 0 the
      // next begins at 10.
      at += 4 + DWORD(static_cast<const char*>(end) - recordName) + 1;
    }
  }
  SendMessage(box, CB_SETCURSEL, WPARAM(selected), 0);
}

void fillSeparators(HWND dialog) {
  HWND box = GetDlgItem(dialog, kCtlSeparatorList);
  HINSTANCE module = ResourceModule();
  for (int i = 0; i < 5; ++i) {
    char text[64] = "";
    LoadString(module, kSeparatorStrings + i, text, sizeof text);
    const LRESULT item = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (item >= 0) SendMessage(box, CB_SETITEMDATA, WPARAM(item), LPARAM(kSeparatorTypes[i]));
  }
}

void setFromType(HWND dialog) {
  const TextImportOptionsRec& o = TextImportOptions;
  auto radio = [dialog](int id) { CheckRadioButton(dialog, kCtlSeparated, kCtlLines, id); };
  auto item = [dialog](int i) { SendDlgItemMessage(dialog, kCtlSeparatorList, CB_SETCURSEL, WPARAM(i), 0); };
  switch (o.importType) {
    case kTextImportLines: radio(kCtlLines); break;
    // Automatic has no control of its own and shows as tab; accepting the dialog unchanged then
    // stores tab, not automatic.
    case kTextImportTab: case kTextImportAuto: radio(kCtlSeparated); item(0); break;
    case kTextImportComma: radio(kCtlSeparated); item(1); break;
    case kTextImportSemicolon: radio(kCtlSeparated); item(2); break;
    case kTextImportSpace:
      // A space before the options were kept is what detection gives for
      // columns.
      if (o.kept) {
        radio(kCtlSeparated);
        item(3);
      } else {
        radio(kCtlColumns);
      }
      break;
    case kTextImportColumns: radio(kCtlColumns); break;
    default:
      radio(kCtlSeparated);
      item(kUserSeparatorItem);
      showUser(dialog, true);
      if (o.separator) {
        char shown[kUserSeparatorBytes] = "";
        uint16_t capacity = sizeof shown;
        // Reverses the conversion made in takeChoices; if this fails, the stored bytes are shown
        // as they are, cut to 12.
        if (ImportTextToCharset(o.separator, shown, &capacity) != 0) std::strncpy(shown, o.separator, sizeof shown - 1);
        shown[sizeof shown - 1] = 0;
        SetDlgItemText(dialog, kCtlUserEdit, shown);
      }
      break;
  }
}

bool userSeparatorChosen(HWND dialog) {
  const LRESULT i = SendDlgItemMessage(dialog, kCtlSeparatorList, CB_GETCURSEL, 0, 0);
  return i >= 0 && SendDlgItemMessage(dialog, kCtlSeparatorList, CB_GETITEMDATA, WPARAM(i), 0) == kTextImportUser;
}

void separatorChosen(HWND dialog) {
  if (userSeparatorChosen(dialog)) {
    HWND edit = GetDlgItem(dialog, kCtlUserEdit);
    // Visibility is read before the field is shown: the focus moves there just when the field
    // newly appears, so going back to the list with the user's item chosen does not throw the
    // focus out again.
    const bool shown = IsWindowVisible(edit);
    showUser(dialog, true);
    if (!shown) SetFocus(edit);
  } else {
    showUser(dialog, false);
  }
}

// The user's separator holds at most three characters: a fourth is taken
// back with the caret where it was.
void userEditChanged(HWND dialog) {
  TextImportOptionsRec& o = TextImportOptions;
  // Putting the old text back may raise EN_UPDATE again while this one is being handled; the guard
  // makes the nested call return at once.
  if (o.editGuard) return;
  o.editGuard = 1;
  char text[32] = "";
  GetDlgItemText(dialog, kCtlUserEdit, text, sizeof text);
  if (std::strlen(text) > size_t(kUserSeparatorChars)) {
    HWND edit = GetDlgItem(dialog, kCtlUserEdit);
    const DWORD selection = DWORD(SendMessage(edit, EM_GETSEL, 0, 0));
    const int start = int(LOWORD(selection));
    SendMessage(edit, WM_SETREDRAW, FALSE, 0);
    SetDlgItemText(dialog, kCtlUserEdit, o.previousEdit);
    SendMessage(edit, WM_SETREDRAW, TRUE, 0);
    // Typing x after the b of abc gives abxc with the caret at 3; abc comes back and the caret
    // goes to 2.
    const int caret = start > 0 ? start - 1 : 0;
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(caret, caret));
  } else {
    std::memcpy(o.previousEdit, text, sizeof o.previousEdit - 1);
    o.previousEdit[sizeof o.previousEdit - 1] = 0;
  }
  o.editGuard = 0;
}

// Moves the controls into the record and marks it kept. FALSE means the user's separator is empty:
// the type and the kept mark stay as they were, and the dialog must remain open.
BOOL takeChoices(HWND dialog) {
  TextImportOptionsRec& o = TextImportOptions;
  const LRESULT set = SendDlgItemMessage(dialog, kCtlCharSetList, CB_GETCURSEL, 0, 0);
  if (set >= 0) o.charSet = int16_t(SendDlgItemMessage(dialog, kCtlCharSetList, CB_GETITEMDATA, WPARAM(set), 0));
  uint16_t type;
  if (IsDlgButtonChecked(dialog, kCtlColumns) == kChecked) {
    type = kTextImportColumns;
  } else if (IsDlgButtonChecked(dialog, kCtlLines) == kChecked) {
    type = kTextImportLines;
  } else {
    const LRESULT i = SendDlgItemMessage(dialog, kCtlSeparatorList, CB_GETCURSEL, 0, 0);
    type = i >= 0 ? uint16_t(SendDlgItemMessage(dialog, kCtlSeparatorList, CB_GETITEMDATA, WPARAM(i), 0))
                  : kTextImportTab;
  }
  if (type == kTextImportUser) {
    char text[kUserSeparatorBytes] = "";
    GetDlgItemText(dialog, kCtlUserEdit, text, sizeof text);
    if (text[0] == 0) {
      MessageBeep(0);
      SetFocus(GetDlgItem(dialog, kCtlUserEdit));
      return FALSE;
    }
    char converted[kUserSeparatorBytes] = "";
    uint16_t capacity = sizeof converted;
    if (ImportTextFromCharset(text, converted, &capacity) == 0) separatorStore(converted, sizeof converted);
    else separatorStore(text, sizeof text);
  } else {
    // The other separators are made again from the type when next read.
    separatorClear();
  }
  o.importType = type;
  o.kept = 1;
  return TRUE;
}

}  // namespace

BOOL TextOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The order matters: the record must exist before the character set box looks for its
      // current set, and the separators must be listed before setFromType selects one by position.
      // The user's field is hidden first because setFromType may show it.
      ensure(0);
      showUser(dialog, false);
      fillCharSets(dialog);
      fillSeparators(dialog);
      setFromType(dialog);
      // The focus the dialog is given as it opens is no choice of the
      // user's: until the dialog runs, the separator box taking it leaves
      // the buttons as they were set.
      g_opening = true;
      // Posted, not sent, so it is handled after the messages that opening the dialog sends
      // directly, the focus notification among them.
      PostMessage(dialog, kMsgOpened, 0, 0);
      return TRUE;
    case kMsgOpened:
      g_opening = false;
      return TRUE;
    case kMsgHelpTopicQuery:
      if (auto* topic = reinterpret_cast<uint16_t*>(lParam)) *topic = kHelpTextOptions;
      return TRUE;
    case WM_COMMAND: {
      // The notification comes from the high word of lParam and the control number from wParam,
      // the 16-bit packing of WM_COMMAND.
      const uint16_t notification = HIWORD(LPARAM32(lParam));
      switch (LOWORD(wParam)) {
        case kCtlSeparated:
          // Moving the focus to the list raises CBN_SETFOCUS, and that case checks the button and
          // shows the user's field if its item is chosen.
          if (notification == BN_CLICKED || notification == BN_DOUBLECLICKED)
            SetFocus(GetDlgItem(dialog, kCtlSeparatorList));
          return TRUE;
        case kCtlColumns:
        case kCtlLines:
          // The list keeps its selection, so a return to the separators can bring the user's field
          // back.
          showUser(dialog, false);
          return TRUE;
        case kCtlSeparatorList:
          if (notification == CBN_SETFOCUS && g_opening) return TRUE;
          if (notification == CBN_SETFOCUS) CheckRadioButton(dialog, kCtlSeparated, kCtlLines, kCtlSeparated);
          if (notification == CBN_SELCHANGE || notification == CBN_SETFOCUS) separatorChosen(dialog);
          return TRUE;
        case kCtlUserEdit:
          if (notification == EN_UPDATE) userEditChanged(dialog);
          return TRUE;
        case IDOK:
          if (takeChoices(dialog)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          // Cancel returns options that were not kept to the defaults; options kept earlier stay.
          TextOptionsReset();
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}
