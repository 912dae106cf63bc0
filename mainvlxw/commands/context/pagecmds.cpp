// The commands of the page set-up, print option, display, go-to and
// document-information dialogs: each reads the controls its command entry
// lists, sets the options through the display layer and records what a
// macro would write to do the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <win/shellapi.h>

#include "chartui.h"
#include "command.h"
#include "commands.h"
#include "ctlobject.h"
#include "dispdefaults.h"
#include "drawtool.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange.h"
#include "mbcs.h"
#include "fmtutil.h"
#include "msgnum.h"
#include "openfile.h"
#include "rangedesc.h"
#include "ritext.h"
#include "view.h"

namespace {

// Control messages.
constexpr uint16_t kGetCheck = 1024, kGetSelection = 1033, kSetLimit = 1045, kSetValue = 2080,
                   kGetValue = 2081, kEnable = 2071;

// The macro keyword the settings record and the texts that name them.
constexpr uint16_t kKeywordSet = 3900;
constexpr uint16_t kTextPrintSize = 6985, kTextCompression = 6986;
constexpr uint16_t kTextHeaderLeft = 6996, kTextHeaderCentre = 6995, kTextHeaderRight = 6997;
constexpr uint16_t kTextFooterLeft = 6992, kTextFooterCentre = 6991, kTextFooterRight = 6993;
// Entry s of the size list is recorded with text 7454 + s, so these texts must stay consecutive
// and in list order.
constexpr uint16_t kTextSizeFirst = 7454;
constexpr uint16_t kTextTitlesTop = 7003, kTextTitlesLeft = 7004, kTextTitlesClear = 7064;
constexpr uint16_t kTextTitlesClearTop = 7272, kTextTitlesClearLeft = 7271;
constexpr uint16_t kTextPrintOrder = 7074;
constexpr uint16_t kTextOrderFirstOnly = 7654, kTextOrderSecondOnly = 7655, kTextOrderBoth = 7656,
                   kTextOrderNeither = 7657;
constexpr uint16_t kTextNo = 7172, kTextYes = 7173;

// The options they set.
constexpr uint16_t kOptionHeader = 129, kOptionFooter = 130, kOptionPrintSize = 900, kOptionCompression = 613;
constexpr uint16_t kOptionTitlesTop = 449, kOptionTitlesLeft = 450, kOptionTitlesClear = 1170;
constexpr uint16_t kOptionOrderFirst = 1171, kOptionOrderSecond = 1172;
constexpr uint16_t kOptionZoomValue = 609;
constexpr int kSizeManual = 4;   // the list's last entry: a compression typed beside it

constexpr int kPartBytes = 241;                        // 240 characters of one part
// 3 * 240 + 3 = 723 bytes: 720 of text, two separators and the terminating null.
constexpr int kJoinedBytes = 3 * (kPartBytes - 1) + 3; // three parts and two separators
constexpr int kMarginBytes = 32;
constexpr int kTitleBytes = 209;
constexpr int kNumberBytes = 32;
constexpr int kRangeBytes = 513;
constexpr int kDocValueBytes = 2049;
// Room for a text in which every character is a quote that gets doubled: 2048 become 4096, plus
// the null.
constexpr int kQuotedBytes = 2 * kDocValueBytes;

constexpr uint16_t kMsgInvalidNumber = 9324;

HWND Owner(const DlgCommandArgs* args) { return args != nullptr && args->dialog != nullptr ? args->dialog->window : 0; }

// A missing control answers 0, which looks the same as an unchecked box or the first list entry.
// Callers for whom that matters test DlgArgControl first.
int32_t Send(const DlgCommandArgs* args, int n, uint16_t message, uint16_t wParam = 0, LPARAM lParam = 0) {
  DlgControl* c = DlgArgControl(args, n);
  if (c == nullptr) return 0;
  return DlgSend(c, Owner(args), message, 0, wParam, lParam);
}

// A control that the command entry does not list counts as unchecked.
bool Checked(const DlgCommandArgs* args, int n) { return Send(args, n, kGetCheck) != 0; }

// A control's value (message 2081) into the buffer; empty past the count.
void ValueGet(const DlgCommandArgs* args, int n, char* buffer, int size) {
  // Terminated before the request and again after it, so the caller gets a proper string even if
  // the control is missing or writes nothing.
  buffer[0] = 0;
  if (DlgArgControl(args, n) == nullptr) return;
  DlgValueBlock block = {nullptr, 0, buffer, static_cast<uint16_t>(size - 1)};
  Send(args, n, kGetValue, 0, reinterpret_cast<LPARAM>(&block));
  buffer[size - 1] = 0;
}

// The length handed over includes the terminating null. The cast is there because the same block
// type also serves for reading, where its buffer is written.
void ValueSet(const DlgCommandArgs* args, int n, const char* text) {
  DlgValueBlock block = {nullptr, 0, const_cast<char*>(text), static_cast<uint16_t>(std::strlen(text) + 1)};
  Send(args, n, kSetValue, 0, reinterpret_cast<LPARAM>(&block));
}

// A decimal number typed into a control; false when the text holds none.
bool NumberOf(const DlgCommandArgs* args, int n, long* out) {
  char text[kNumberBytes];
  DlgArgText(args, n, text, sizeof text);
  char* end = nullptr;
  *out = std::strtol(text, &end, 10);
  // Nothing was converted: the text is empty or does not start with a number.
  if (end == text) return false;
  while (*end == ' ') ++end;
  // Trailing spaces are accepted and anything else is not: "12 " is 12, while "12x" fails although
  // out already holds 12. A number too large for long is clamped by strtol, so callers still need
  // their own range check.
  return *end == 0;
}

// Records "SET keyword-text;typed text" with the typed text's quotes doubled.
void RecordSetText(uint16_t keywordText, const char* typed) {
  char quoted[kQuotedBytes];
  // A text that cannot be quoted into the buffer is simply not recorded; the option itself has
  // been set by then.
  if (MacroQuoteText(typed, quoted, sizeof quoted) != 0) return;
  RecordMacro("{%m \"%i\";\"%s\"}", 0, kKeywordSet, keywordText, quoted);
}

// For settings whose value is one of the program's own texts. It is passed by number, so it needs
// no quoting.
void RecordSetChoice(uint16_t keywordText, uint16_t valueText) {
  RecordMacro("{%m \"%i\";\"%i\"}", 0, kKeywordSet, keywordText, valueText);
}

// DisplayOptionSet receives only an address, so the caller must choose between this and SetWord by
// the width the option is stored in.
int SetByte(uint16_t option, int value) {
  const uint8_t b = static_cast<uint8_t>(value);
  return DisplayOptionSet(&b, 0, option);
}

// Keeps just the low 16 bits; the callers passing typed numbers check for 0 to 0x7FFF beforehand.
int SetWord(uint16_t option, int value) {
  const uint16_t w = static_cast<uint16_t>(value);
  return DisplayOptionSet(&w, 0, option);
}

// A range text relative to the current sheet as the window layer's bounds.
int RangeBoundsOf(const char* text, RangeBounds* out) {
  // The result is left untouched when the text does not parse.
  CellAddr start, end;
  if (const int e = PointerRangeParse(text, &start, &end)) return e;
  RangeDesc d;
  MakeRangeDesc(&d, start, end);
  *out = RangeBoundsOrdered(d);
  return 0;
}

// Reports a failure to the user and then answers 0, so that the dialog command itself counts as
// handled. Negative values pass without a message.
int Shown(int message) {
  if (message > 0) ShowErrorWithText(static_cast<uint16_t>(message), nullptr, 0);
  return 0;
}

// The counterpart of Shown for commands whose caller reports the error: the message is stored and
// the return value only says that it is there.
int SetInRecord(int message) {
  if (message == 0) return 0;
  SetErrorMessage(static_cast<uint16_t>(message), nullptr);
  return kErrorInRecord;
}

// The parts of a page text joined by "|".
int PageTextJoin(const char* left, const char* centre, const char* right, char* out, int size) {
  // A right part keeps the centre's place even when the centre is empty, so
  // that it still prints at the right.
  const bool withRight = right[0] != 0;
  // Left "a" and right "c" give "a||c", centre "b" alone gives "|b", and left "a" alone gives "a"
  // without a separator.
  const bool withCentre = centre[0] != 0 || withRight;
  const int need = static_cast<int>(std::strlen(left) + (withCentre ? 1 + std::strlen(centre) : 0) +
                                    (withRight ? 1 + std::strlen(right) : 0));
  // The count leaves out the terminating null, so a length equal to the size is already too long.
  // Nothing has been written at this point.
  if (need >= size) return -1;
  std::strcpy(out, left);
  if (withCentre) {
    std::strcat(out, "|");
    std::strcat(out, centre);
  }
  if (withRight) {
    std::strcat(out, "|");
    std::strcat(out, right);
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- page set-up and print options

int PageHeaderFooterApply(DlgCommandArgs* args) {
  // Header parts from controls 1, 0, 2 and footer parts from 3, 4, 5, each
  // in the order left, centre, right.
  static constexpr int kControls[2][3] = {{1, 0, 2}, {3, 4, 5}};
  static constexpr uint16_t kTexts[2][3] = {{kTextHeaderLeft, kTextHeaderCentre, kTextHeaderRight},
                                            {kTextFooterLeft, kTextFooterCentre, kTextFooterRight}};
  static constexpr uint16_t kOptions[2] = {kOptionHeader, kOptionFooter};
  // All six parts are kept because recording waits until both options are set; a refused header or
  // footer records nothing.
  char parts[2][3][kPartBytes];
  for (int t = 0; t < 2; ++t) {
    for (int p = 0; p < 3; ++p) DlgArgText(args, kControls[t][p], parts[t][p], kPartBytes);
    char joined[kJoinedBytes];
    // The result needs no test: three parts of at most 240 characters and two separators make 722,
    // which fits 723 bytes with the null.
    PageTextJoin(parts[t][0], parts[t][1], parts[t][2], joined, sizeof joined);
    if (const int e = DisplayOptionSet(joined, 0, kOptions[t])) return Shown(e);
  }
  for (int t = 0; t < 2; ++t)
    for (int p = 0; p < 3; ++p) RecordSetText(kTexts[t][p], parts[t][p]);
  // A dialog without the size list leaves the print size as it is.
  if (DlgArgControl(args, 6) == nullptr) return 0;
  const int32_t s = Send(args, 6, kGetSelection);
  // No selection, or an entry beyond the known five, leaves the print size alone.
  if (s < 0 || s > kSizeManual) return 0;
  if (const int e = SetByte(kOptionPrintSize, s)) return Shown(e);
  // The manual entry takes its compression from control 7, and that number alone is recorded. For
  // the other entries the choice itself is recorded: entry 2 gives text 7456.
  if (s == kSizeManual) {
    long n = 0;
    // The range is tested before SetWord narrows the number to 16 bits.
    if (!NumberOf(args, 7, &n) || n < 0 || n > 0x7FFF) return Shown(kMsgInvalidNumber);
    if (const int e = SetWord(kOptionCompression, static_cast<int>(n))) return Shown(e);
    RecordMacro("{%m \"%i\";%d}", 0, kKeywordSet, kTextCompression, static_cast<int>(n));
  } else {
    RecordSetChoice(kTextPrintSize, static_cast<uint16_t>(kTextSizeFirst + s));
  }
  return 0;
}

int PageMarginApply(DlgCommandArgs* args) {
  struct Margin {
    uint16_t option, text;
  };
  // The literal picks top, bottom, left or right.
  static constexpr Margin kMargins[] = {{327, 7001}, {328, 6998}, {325, 6999}, {326, 7000}};
  // One handler serves all four margins; the command entry's literal is the index into the table,
  // and a literal outside 0 to 3 does nothing.
  const int which = DlgArgLiteral(args, 1);
  if (which < 0 || which > 3) return 0;
  char text[kMarginBytes];
  DlgArgText(args, 0, text, sizeof text);
  const int16_t measure = MeasureFromText(text);
  // An unknown unit measures nothing: the margin keeps its width.
  if (measure < 0) return Shown(kMsgInvalidNumber);
  if (const int e = SetWord(kMargins[which].option, measure)) return Shown(e);
  // The option gets the converted measure, but the macro gets the text as typed, so the unit the
  // user chose is kept.
  RecordSetText(kMargins[which].text, text);
  return 0;
}

int PrintChecksApply(DlgCommandArgs* args) {
  static constexpr uint16_t kOptions[3] = {1153, 1154, 1165};
  static constexpr uint16_t kTexts[3] = {6987, 6994, 6989};
  // Each box is set and recorded before the next one is read. After a failure, the earlier boxes
  // are therefore both in effect and in the recording.
  for (int i = 0; i < 3; ++i) {
    const bool on = Checked(args, i);
    if (const int e = SetByte(kOptions[i], on ? 1 : 0)) return Shown(e);
    RecordSetChoice(kTexts[i], on ? kTextYes : kTextNo);
  }
  return 0;
}

int PrintTitlesApply(DlgCommandArgs* args) {
  // Both titles are cleared through one shared option, whose value tells them apart: 1 for the top
  // titles, 0 for the left ones.
  struct Title {
    uint16_t option, text, clearText;
    int clearValue;
  };
  static constexpr Title kTitles[2] = {{kOptionTitlesTop, kTextTitlesTop, kTextTitlesClearTop, 1},
                                       {kOptionTitlesLeft, kTextTitlesLeft, kTextTitlesClearLeft, 0}};
  for (int i = 0; i < 2; ++i) {
    char text[kTitleBytes];
    ValueGet(args, i, text, sizeof text);
    // An empty field means clear the titles, not leave them as they are, and it is recorded as a
    // clear command.
    if (text[0] != 0) {
      RangeBounds bounds;
      if (const int e = RangeBoundsOf(text, &bounds)) return Shown(e);
      // The option takes ordered bounds, so the corners may be typed in either order.
      if (const int e = DisplayOptionSet(&bounds, 0, kTitles[i].option)) return Shown(e);
      RecordSetText(kTitles[i].text, text);
    } else {
      if (const int e = SetByte(kOptionTitlesClear, kTitles[i].clearValue)) return Shown(e);
      RecordSetChoice(kTextTitlesClear, kTitles[i].clearText);
    }
  }
  return 0;
}

int PrintOrderApply(DlgCommandArgs* args) {
  const bool a = Checked(args, 0), b = Checked(args, 1);
  if (const int e = SetByte(kOptionOrderFirst, a ? 1 : 0)) return Shown(e);
  if (const int e = SetByte(kOptionOrderSecond, b ? 1 : 0)) return Shown(e);
  // Two options share one recorded setting, so their four combinations have a text each. The first
  // box alone gives 7654, both give 7656 and neither gives 7657.
  const uint16_t value = a && b ? kTextOrderBoth : b ? kTextOrderSecondOnly : a ? kTextOrderFirstOnly
                                                                                : kTextOrderNeither;
  RecordSetChoice(kTextPrintOrder, value);
  return 0;
}

// ---------------------------------------------------------------- display settings

int DisplaySettingsApply(DlgCommandArgs* args) {
  static constexpr uint16_t kOptions[9] = {772, 769, 770, 898, 899, 617, 897, 773, 771};
  // The lists show the colours in an order of their own.
  static constexpr uint8_t kColours[9] = {0, 7, 4, 2, 1, 3, 6, 5, 16};
  for (int i = 0; i < 9; ++i) {
    // Without this test a missing list would read as selection 0 and set its option to colour 0.
    if (DlgArgControl(args, i) == nullptr) continue;
    const int32_t p = Send(args, i, kGetSelection);
    // No selection, or one beyond the nine colours, must not index the table. Position 2, for
    // example, stores colour 4.
    if (p < 0 || p > 8) continue;
    if (const int e = SetByte(kOptions[i], kColours[p])) return Shown(e);
  }
  return 0;
}

int ZoomValueApply(DlgCommandArgs* args) {
  long n = 0;
  // Tested before the narrowing, which would turn 70000 into 4464.
  if (!NumberOf(args, 0, &n) || n < 0 || n > 0x7FFF) return Shown(kMsgInvalidNumber);
  return Shown(SetWord(kOptionZoomValue, static_cast<int>(n)));
}

int EditLimitsSet(DlgCommandArgs* args) {
  static constexpr uint16_t kLimits[5] = {31, 31, 240, 240, 240};
  // Controls 2 * pair and 2 * pair + 1 share a limit, so 0 to 3 get 31 and 4 to 9 get 240. Control
  // 10 stands alone with 4.
  for (int pair = 0; pair < 5; ++pair) {
    Send(args, 2 * pair, kSetLimit, kLimits[pair]);
    Send(args, 2 * pair + 1, kSetLimit, kLimits[pair]);
  }
  Send(args, 10, kSetLimit, 4);
  return 0;
}

int ControlsEnable(DlgCommandArgs* args) {
  constexpr uint32_t kStyleRunEvent = 0x00000008, kStyleFocusEvents = 0x01000000;
  // Offset 10 names the dialog element itself, not a control.
  constexpr uint16_t kNoFocus = 10;
  // Literal 5 says whether controls 0 to 4 are switched on or off.
  const int enable = DlgArgLiteral(args, 5);
  // Stays 0 when nothing has the focus, and then the test below cannot hold the change back.
  uint32_t style = 0;
  if (args != nullptr && args->dialog != nullptr && args->dialog->focused != 0 &&
      args->dialog->focused != kNoFocus)
    if (const DlgControl* focused = DlgElementAt(args->dialog, args->dialog->focused)) style = focused->styleB;
  // Switching off is skipped while the focused control has either event style; the answer then
  // depends on which one it has. Switching on goes ahead regardless.
  if ((style & (kStyleRunEvent | kStyleFocusEvents)) != 0 && enable == 0)
    return (style & kStyleRunEvent) != 0 ? 8 : 0;
  // Any literal other than zero is sent as exactly 1.
  for (int i = 0; i < 5; ++i) Send(args, i, kEnable, enable != 0 ? 1 : 0);
  return 0;
}

// ---------------------------------------------------------------- go to

int GoToTextCommand(DlgCommandArgs* args) {
  char text[kRangeBytes];
  DlgArgText(args, 0, text, sizeof text);
  // This command leaves its error in the record for the caller, where the neighbouring ones show
  // it at once. The text base moves only after a successful jump.
  if (const int e = GoToText(text)) return SetInRecord(e);
  RangeTextBaseSet();
  return 0;
}

int FileGoToRange(DlgCommandArgs* args) {
  char text[kRangeBytes];
  ValueGet(args, 0, text, sizeof text);
  CellAddr start, end;
  if (const int e = PointerRangeParse(text, &start, &end)) return Shown(e);
  // Only the sheet of the range's first cell counts: it identifies the file to go to, and the rest
  // of the range is ignored.
  return Shown(FileGoTo(FileBySheet(static_cast<int>(CellAddrSheet(start)))));
}

int ChartFromRange(DlgCommandArgs* args) {
  constexpr uint16_t kToolChart = 111;
  char text[kRangeBytes];
  DlgArgText(args, 0, text, sizeof text);
  CellAddr start, end;
  // Parsed before the selection is cleared, so a mistyped range leaves the user's selection in
  // place.
  if (const int e = PointerRangeParse(text, &start, &end)) return Shown(e);
  RangeDesc range;
  MakeRangeDesc(&range, start, end);
  // The drawing tool works from the selection, so the old one goes first and the typed range
  // becomes its only member.
  SelectionListClear();
  if (const int e = SelectionRangeAdd(&range)) return Shown(e);
  DrawToolCommand(kToolChart);
  return 0;
}

int PendingCommandFinish(DlgCommandArgs*) {
  // The pending command is finished before the macro reader starts again.
  CommandRunFinish();
  MacroReaderRestart();
  return 0;
}

// ---------------------------------------------------------------- document information

int DocInfoApply(DlgCommandArgs* args) {
  // Title, subject, author, keywords... as the controls list them.
  static constexpr int kFields[5] = {1, 2, 3, 0, 4};
  // Taken once, so all fields and the changed mark go to the same file.
  const int16_t file = CurrentFile();
  char* value = static_cast<char*>(DlgBlockAlloc(kDocValueBytes));
  // A failed allocation skips the loop, and the message is shown at the end like any other.
  int e = value == nullptr ? msg::kOutOfMemory : 0;
  // Stops at the first field that cannot be stored; the ones before it remain.
  for (int i = 0; i < 5 && e == 0; ++i) {
    ValueGet(args, i, value, kDocValueBytes);
    // An emptied field is passed as null instead of an empty text. The table maps controls to
    // fields: control 3, for instance, fills field 0.
    e = DocInfoSetText(file, kFields[i], value[0] != 0 ? value : nullptr);
  }
  if (value != nullptr) DlgBlockFree(value);
  // Whatever was stored before a failure is kept, so the file has changed.
  FileSetChanged(file, 1);
  return Shown(e);
}

int DocInfoShow(DlgCommandArgs* args) {
  constexpr int kShownField = 4;
  const DocInfoBlock* block = DocInfoRecord(CurrentFile());
  // With no record or no text for the field, the control keeps what it shows.
  if (block == nullptr || block->texts[kShownField] == nullptr) return 0;
  ValueSet(args, 0, block->texts[kShownField]);
  return 0;
}

// ---------------------------------------------------------------- the link dialog

namespace {

constexpr uint16_t kTextOwnClass = 4057, kTextOwnApplication = 4064;
constexpr uint16_t kMsgLinkFieldEmpty = 9557, kMsgLinkItemEmpty = 9558, kMsgLinkFormat = 9548;
constexpr int kLinkTextBytes = 257;

// A field's text in the program's character set.
void LinkFieldText(const DlgCommandArgs* args, int n, char* out, int size) {
  // A text that fails to convert becomes empty, so LinkDialogCheck treats it like a field left
  // blank. The callers' buffers are twice the typed size, 514 bytes, because converted characters
  // can take more than one byte.
  char typed[kLinkTextBytes];
  DlgArgText(args, n, typed, sizeof typed);
  if (TextAnsiToMbcs(typed, out, static_cast<uint16_t>(size)) == 0) out[0] = 0;
}

// Compares without regard to case, so the program's own name is recognised however it is typed.
bool SameAsText(const char* text, uint16_t id) {
  char own[kLinkTextBytes] = "";
  MessageText(id, own, sizeof own);
  return StrCompareNoCase(text, own) == 0;
}

// Only asks whether the key can be opened; it is closed again at once and no value is read.
bool RegistryClassExists(const char* name) {
  HKEY key = 0;
  if (RegOpenKey(HKEY_CLASSES_ROOT, name, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Stores the message and passes the answer through, so each check can refuse in a single return.
int LinkRefused(uint16_t message, int answer) {
  SetErrorMessage(message, nullptr);
  return answer;
}

}  // namespace

// Returns 0 when the link can be made. Otherwise a negative answer tells which field was refused:
// -47 application, -48 topic, -49 item, -50 format. The fields are checked in that order and the
// first refusal ends the check.
int LinkDialogCheck(DlgCommandArgs* args) {
  char application[2 * kLinkTextBytes], topic[kLinkTextBytes], item[kLinkTextBytes], format[2 * kLinkTextBytes];
  LinkFieldText(args, 0, application, sizeof application);
  // A link to the program itself would answer its own requests.
  if (application[0] == 0 || SameAsText(application, kTextOwnApplication) || SameAsText(application, kTextOwnClass))
    return LinkRefused(kMsgLinkFieldEmpty, -47);
  // Read without conversion, since the registry lookup below needs the topic in the system's
  // character set.
  DlgArgText(args, 1, topic, sizeof topic);
  if (topic[0] == 0) return LinkRefused(kMsgLinkFieldEmpty, -48);
  DlgArgText(args, 2, item, sizeof item);
  if (item[0] == 0) return LinkRefused(kMsgLinkItemEmpty, -49);
  LinkFieldText(args, 3, format, sizeof format);
  uint16_t clip = 0;
  // Zero means the name was recognised and clip holds its format number.
  if (ClipFormatByName(format, &clip, 1) != 0) return LinkRefused(kMsgLinkFormat, -50);
  // A registered class links an embedded object, which shows as a picture.
  if (RegistryClassExists(topic) && !ClipFormatIsPicture(nullptr, clip)) return LinkRefused(kMsgLinkFormat, -50);
  return 0;
}

// ---------------------------------------------------------------- view and style defaults

int ViewDefaultsApply(DlgCommandArgs* args) {
  constexpr int kNumberTextBytes = 5;
  ViewDefaults d;
  // What the dialog does not say keeps the value the settings hold.
  ViewDefaultsRead(&d);
  // Runs parallel to kBoxes: entry i is the switch that control kBoxes[i] sets, so control 3 sets
  // the first one. The two lists must be changed together.
  uint8_t* switches[6] = {&d.gridOn, &d.worksheetFrame, &d.scrollBars, &d.worksheetTabs, &d.drawings, &d.pageBreaks};
  static constexpr int kBoxes[6] = {3, 0, 5, 2, 7, 6};
  for (int i = 0; i < 6; ++i)
    if (DlgArgControl(args, kBoxes[i]) != nullptr) *switches[i] = Checked(args, kBoxes[i]) ? 1 : 0;
  const int32_t colour = Send(args, 4, kGetSelection), ratio = Send(args, 1, kGetSelection);
  // The control is tested as well as the value, because a missing list reads as 0 and would
  // overwrite the setting.
  if (DlgArgControl(args, 4) != nullptr && colour >= 0) d.gridColour = static_cast<uint16_t>(colour);
  if (DlgArgControl(args, 1) != nullptr && ratio >= 0) d.screenRatio = static_cast<uint16_t>(ratio);
  // Four characters at most, so the number cannot exceed 9999 and fits the 16-bit field.
  char text[kNumberTextBytes];
  DlgArgText(args, 8, text, sizeof text);
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // A blank or negative entry keeps the old type. Text after the digits is ignored here, unlike in
  // NumberOf.
  if (end != text && n >= 0) d.frameType = static_cast<uint16_t>(n);
  // The whole block is written back, which is why it had to be read first.
  return Shown(ViewDefaultsWrite(d));
}

int StyleDefaultsApply(DlgCommandArgs* args) {
  constexpr int kTextBytes = 33;
  char face[kTextBytes], size[kTextBytes];
  DlgArgText(args, 0, face, sizeof face);
  DlgArgText(args, 1, size, sizeof size);
  // The size is handed on as text; nothing is converted here.
  return Shown(StyleDefaultsWrite(face, size));
}

// ---------------------------------------------------------------- drawn objects' item lists

namespace {

constexpr char kGroupByte = 1;
constexpr char kCarriageReturn = 13, kLineFeed = 10;

// A line end takes two bytes. The second is read only when the first is the group byte, so the
// test never looks past the terminating null.
bool LineEndAt(const char* p) { return p[0] == kGroupByte && (p[1] == kCarriageReturn || p[1] == kLineFeed); }

// The bytes of the character at p: a group byte starts two, or three for
// the groups 16-23.
int CharBytes(const char* p) {
  const unsigned char b = static_cast<unsigned char>(p[0]);
  if (b == 0 || b > 31) return 1;
  // Bytes 16 to 23 share the bit pattern 10 under the mask 0x18 and start three bytes; 1 to 15 and
  // 24 to 31 start two.
  const int n = (b & 0x18) == 0x10 ? 3 : 2;
  // A character cut off by the end of the text counts only the bytes present, so the caller stops
  // at the null instead of stepping over it.
  for (int i = 1; i < n; ++i)
    if (p[i] == 0) return i;
  return n;
}

}  // namespace

// Turns the text into null-terminated items with one more null after the last, and returns the
// length with both final nulls, or -1 if it does not fit. "A", carriage return, line feed, "B"
// becomes A, 0, B, 0, 0 with length 5. An empty text gives just the two nulls and length 2.
int ItemLinesBuild(const char* text, char* out, int size) {
  // The leading line ends start no item.
  while (LineEndAt(text)) text += 2;
  int n = 0;
  while (*text != 0) {
    if (LineEndAt(text)) {
      bool carriage = false;
      // A run of line ends separates once, so blank lines make no empty items. A run without a
      // carriage return separates nothing, and the text on both sides is joined into one item.
      while (LineEndAt(text)) {
        carriage = carriage || text[1] == kCarriageReturn;
        text += 2;
      }
      // Line ends at the close of the text start no further item.
      if (*text == 0) break;
      if (carriage) {
        // Both size tests keep n at size - 2 or less, which leaves room for the two final nulls.
        if (n + 1 >= size - 1) return -1;
        out[n++] = 0;
      }
      continue;
    }
    const int bytes = CharBytes(text);
    if (n + bytes >= size - 1) return -1;
    std::memcpy(out + n, text, static_cast<size_t>(bytes));
    n += bytes;
    text += bytes;
  }
  out[n++] = 0;
  out[n++] = 0;
  return n;
}

int DrawItemListApply(DlgCommandArgs* args) {
  constexpr int kTextBytes = 2049, kLabelBytes = 513;
  const int32_t selection = Send(args, 0, kGetSelection);
  // Stays -1 when the list has no selection; the request is still sent, with an empty item list.
  int16_t choice = -1;
  char* text = static_cast<char*>(DlgBlockAlloc(kTextBytes));
  // Items never take more bytes than the text they come from, so the two extra bytes for the final
  // nulls are enough.
  char* lines = static_cast<char*>(DlgBlockAlloc(kTextBytes + 2));
  if (text == nullptr || lines == nullptr) {
    if (text != nullptr) DlgBlockFree(text);
    if (lines != nullptr) DlgBlockFree(lines);
    return -1;
  }
  text[0] = 0;
  // The first entry pairs choice 1 with the text of control 1, and any later entry pairs choice 0
  // with control 2.
  if (selection == 0) {
    choice = 1;
    DlgArgText(args, 1, text, kTextBytes);
  } else if (selection > 0) {
    choice = 0;
    DlgArgText(args, 2, text, kTextBytes);
  }
  char label[kLabelBytes];
  DlgArgText(args, 3, label, sizeof label);
  const int length = ItemLinesBuild(text, lines, kTextBytes + 2);
  int answer = 0;
  if (length > 0) {
    // The request only points at the label and the lines, so both must last until
    // SelectionPropertySet returns; the blocks are freed after that.
    const ButtonRequest request{choice, label, reinterpret_cast<const uint8_t*>(lines), static_cast<uint16_t>(length)};
    answer = SelectionPropertySet(kPropButton, reinterpret_cast<uintptr_t>(&request), 0);
  }
  DlgBlockFree(text);
  DlgBlockFree(lines);
  return answer;
}
