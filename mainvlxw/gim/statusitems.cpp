// What the status bar's items show and do: the texts the library asks for,
// the clicks, the pop-up lists of the selectors and the command a pick
// becomes, which is recorded in the Transcript and run like a typed one.
#include <win/dos.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>

#include "addinprop.h"
#include "attrstore.h"
#include "command.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "formatcopy.h"
#include "mbcs.h"
#include "nflist.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "openfile.h"
#include "pointermove.h"
#include "ritext.h"
#include "statusbar_internal.h"
#include "view.h"
#include "viewstate.h"
#include "wincontext.h"

namespace sb {

namespace {

// The text callback's answer when the buffer holds the new text, even an empty one. kSbKeepText is
// the other answer and leaves what is on the bar.
constexpr DWORD kAnswered = 0;
constexpr uint16_t kPropFormatIndex = 833, kDesignatorFormat = 0x6000;
constexpr uint16_t kPropDecimals = 19, kPropFontCommand = 7, kDesignatorSelection = 0x2000;
constexpr uint32_t kAttrFace = (65u << 16) | 0x2A00, kAttrSize = (529u << 16) | 0x5A00;
constexpr uint16_t kCellSizeFormat = 315;
constexpr int kModeTexts = 14, kIndicatorTexts = 8, kIndicatorTextBytes = 25;
constexpr int16_t kNoValue = -1;
constexpr int kFaceBytes = 32;
constexpr int kPointSizesMax = 256;   // a 512-byte block of 16-bit sizes

// The indicators item's texts, in the order they are shown: the bit, its
// message, and whether it shows only in the worksheet and data query.
struct IndicatorText {
  uint32_t bit;
  uint16_t message;
  bool sheetOnly;
};
constexpr IndicatorText kIndicatorOrder[kIndicatorTexts] = {
    {kSbIndCalcPending, 25, false}, {kSbIndCalcRunning, 24, false}, {kSbIndRecording, 31, false},
    {kSbIndZoom, 16, false},        {kSbIndUnlocked, 1815, true},    {kSbIndProtected, 32, true},
    {kSbIndStep, 28, true},         {kSbIndMacro, 27, false},
};

// Texts are loaded on first use. The flag beside each text is needed because a message that
// converts to nothing is a valid cached result, and an empty string alone could not tell "read and
// blank" from "not read yet". CachesEmpty and CachesFree cover only the mode, indicator and
// cell-size texts; the intl settings, the font list and the keywords are outside them.
struct Caches {
  bool modeRead[kModeTexts] = {};
  std::string mode[kModeTexts];
  bool indicatorRead[kIndicatorTexts] = {};
  std::string indicator[kIndicatorTexts];
  bool cellSizeRead = false;
  std::string cellSize;
  bool intlRead = false;
  char sDate[5] = "/", sTime[5] = ":", s1159[5] = "AM", s2359[5] = "PM";
  int iDate = 0, iTime = 0;
  ItemBlock* faces = nullptr;
  // Set while StatusListFill builds the font list, so that a nested StatusFontListGet gets a null
  // list instead of starting a second build.
  bool facesBuilding = false;
  // Indexed by message number less 7199, so the ten slots take messages 7199 to 7208.
  bool keywordRead[10] = {};
  std::string keyword[10];
} g_c;

bool SheetKind() { return g_bar.contextKind == 0 || g_bar.contextKind == 3; }

// A message converted to the Windows set, at most `bytes` bytes.
std::string AnsiMessage(uint16_t n, int bytes) {
  char product[kSbTextBuffer] = "", ansi[kSbTextBuffer] = "";
  MessageText(n, product, sizeof product);
  // The limit is the smaller of `bytes` and the local buffer. A failed conversion gives an empty
  // string, and callers that cache it do not try again until their flag is cleared.
  if (TextMbcsToAnsi(product, ansi, static_cast<uint16_t>(bytes < kSbTextBuffer ? bytes : kSbTextBuffer)) < 0)
    return std::string();
  return ansi;
}

// `out` must have room for kSbTextBuffer bytes even when the text is short, because strncpy pads
// the rest with zeros. Longer text is cut and still terminated.
void Copy(char* out, const std::string& s) {
  std::strncpy(out, s.c_str(), kSbTextBuffer - 1);
  out[kSbTextBuffer - 1] = 0;
}

// A format whose "%s" take the texts in turn; "%%" is a percent sign and any
// other code is copied as it stands, so a damaged format reads no argument
// it was not given.
std::string Fill(const char* format, std::initializer_list<const char*> texts) {
  // A null text uses up its turn and adds nothing, and a "%s" with no text left disappears. With
  // the one text "A", the format "%s;%d;%s%%" gives "A;%d;%". A null format gives an empty string.
  std::string out;
  auto next = texts.begin();
  for (const char* p = format; p != nullptr && *p != 0; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next != texts.end()) {
        if (*next != nullptr) out += *next;
        ++next;
      }
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The item's text at a block offset (0: none).
const char* BlockText(uint8_t* item, unsigned field) {
  // The offset counts from the start of the current definition, not from the item. The result
  // points into that definition, so it must not be kept once another one becomes current.
  const uint16_t at = Get16(item, field);
  return at != 0 ? reinterpret_cast<const char*>(g_bar.current + at) : nullptr;
}

// Each separator and suffix has a five-byte buffer, so at most four characters of a setting are
// kept. The flag makes later calls return at once until StatusIntlReset clears it.
void IntlRead() {
  if (g_c.intlRead) return;
  g_c.intlRead = true;
  GetProfileString("intl", "sDate", "/", g_c.sDate, sizeof g_c.sDate);
  GetProfileString("intl", "sTime", ":", g_c.sTime, sizeof g_c.sTime);
  GetProfileString("intl", "s1159", "AM", g_c.s1159, sizeof g_c.s1159);
  GetProfileString("intl", "s2359", "PM", g_c.s2359, sizeof g_c.s2359);
  g_c.iDate = static_cast<int>(GetProfileInt("intl", "iDate", 0));
  g_c.iTime = static_cast<int>(GetProfileInt("intl", "iTime", 0));
}

std::string IndicatorsText() {
  std::string out;
  for (int k = 0; k < kIndicatorTexts; ++k) {
    const IndicatorText& t = kIndicatorOrder[k];
    // The sheet-only test is made on each call and not cached, since the context can change while
    // the loaded texts stay valid.
    if ((g_bar.indicators & t.bit) == 0 || (t.sheetOnly && !SheetKind())) continue;
    if (!g_c.indicatorRead[k]) {
      g_c.indicatorRead[k] = true;
      g_c.indicator[k] = AnsiMessage(t.message, kIndicatorTextBytes);
      // The separating space is stored with the text, so an indicator whose message is empty adds
      // no stray gap.
      if (!g_c.indicator[k].empty()) g_c.indicator[k] += " ";
    }
    out += g_c.indicator[k];
  }
  return out;
}

std::string CellSizeText() {
  RangeDesc range{};
  // With no selected range, the cell pointer stands in as a range of one cell.
  if (SelectionFirstRange(&range) == 0) {
    const CellAddr a = CellPointerAddress();
    range.start = range.end = a;
  }
  // The smaller row number is taken, so the height is that of the topmost row whichever corner the
  // range starts from.
  const int row = CellAddrRow(range.start) < CellAddrRow(range.end) ? int(CellAddrRow(range.start))
                                                                     : int(CellAddrRow(range.end));
  const int16_t height = RowHeightOf(int(CellAddrSheet(range.start)), row);
  const int width = ColumnWidthCommon(range.start, range.end);
  if (height < 0 || width < 0) return std::string();
  // Unlike the other cached texts, this flag is set only after a successful load, so a failed load
  // is tried again on the next call and the item stays blank until then.
  if (!g_c.cellSizeRead) {
    char format[kSbTextBuffer] = "";
    if (LoadString(ResourceModule(), kCellSizeFormat, format, sizeof format) > 0) {
      g_c.cellSize = format;
      g_c.cellSizeRead = true;
    }
  }
  char out[kSbTextBuffer] = "";
  // The format is ours: two numbers, the row height then the width.
  std::string f;
  // The numbers are put in by hand, so the resource string never acts as a printf format. With
  // height 12 and width 9, "%d/%d" becomes "12/9"; a third "%d" would be copied as it stands.
  int numbers = 0;
  for (size_t k = 0; k < g_c.cellSize.size(); ++k) {
    if (g_c.cellSize[k] == '%' && k + 1 < g_c.cellSize.size() && g_c.cellSize[k + 1] == 'd' && numbers < 2) {
      f += std::to_string(numbers++ == 0 ? int(height) : width);
      ++k;
    } else {
      f += g_c.cellSize[k];
    }
  }
  std::snprintf(out, sizeof out, "%s", f.c_str());
  return out;
}

}  // namespace

std::string DateTimeText() {
  IntlRead();
  WORD year = 0;
  BYTE month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  DosGetDate(&year, &month, &day, &weekday);
  DosGetTime(&hour, &minute, &second, &hundredths);
  const int y = int(year) - 1900;
  // iDate picks the order of the fields. For 7 March 1995 with "/" as separator, 0 gives 03/07/95,
  // 1 gives 07/03/95 and 2 gives 95/03/07; values other than 1 and 2 count as 0.
  int a = month, b = day, c = y;
  if (g_c.iDate == 1) a = day, b = month, c = y;
  else if (g_c.iDate == 2) a = y, b = month, c = day;
  char text[kSbTextBuffer];
  int n = std::snprintf(text, sizeof text, "%02d%s%02d%s%02d ", a, g_c.sDate, b, g_c.sDate, c);
  int h = hour;
  // The suffix is chosen from the 24-hour value before h is changed, and it is added whatever
  // iTime says. With iTime 0, hour 0 shows as 12 with s1159, and hour 15 as 3 with s2359.
  const char* suffix = hour < 12 ? g_c.s1159 : g_c.s2359;
  if (g_c.iTime == 0) {
    if (hour == 0) h = 12;
    else if (hour > 12) h = hour - 12;
  }
  // snprintf returns the length it wanted, which can exceed the buffer. Without this test the
  // remaining size would wrap round to a huge unsigned number.
  if (n > 0 && n < int(sizeof text))
    std::snprintf(text + n, sizeof text - size_t(n), "%2d%s%02d %s", h, g_c.sTime, int(minute), suffix);
  return text;
}

bool ModeText(char* out, int size) {
  // The mode is checked against the table size before it indexes the cache. On false `out` is left
  // untouched; mode 0 still answers true, with an empty text.
  const uint16_t mode = ModeIndicatorGet();
  if (out == nullptr || size <= 0 || mode >= kModeTexts) return false;
  if (!g_c.modeRead[mode]) {
    g_c.modeRead[mode] = true;
    // Mode 0 (busy) shows no word: message 1 is a start-up message.
    g_c.mode[mode] = mode == 0 ? std::string() : AnsiMessage(static_cast<uint16_t>(mode + 1), kSbTextBuffer);
  }
  std::strncpy(out, g_c.mode[mode].c_str(), size_t(size) - 1);
  out[size - 1] = 0;
  return true;
}

// Only marks the texts as unread; ModeText and IndicatorsText fetch each one again when it is next
// needed.
void CachesEmpty() {
  for (int k = 0; k < kModeTexts; ++k) g_c.modeRead[k] = false, g_c.mode[k].clear();
  for (int k = 0; k < kIndicatorTexts; ++k) g_c.indicatorRead[k] = false, g_c.indicator[k].clear();
}

// Adds the cell-size format to what CachesEmpty drops. The font list has its own release in
// StatusFontListFree.
void CachesFree() {
  CachesEmpty();
  g_c.cellSizeRead = false;
  g_c.cellSize.clear();
}

// Finds the item from its handle, works out its text by kind and records with ShownSet what the
// bar now shows. The buffer is emptied first, so an unknown handle is answered with a blank text.
DWORD ItemTextCallback(DWORD handle, char* buffer, DWORD) {
  if (buffer == nullptr) return kSbKeepText;
  buffer[0] = 0;
  const int i = IndexOfHandle(handle);
  if (i < 0) return kAnswered;
  uint8_t* item = ItemAt(g_bar.current, i);
  const bool list = IsList(item), group = IsGroup(item);
  const uint16_t type = Get16(item, kSbItemType);
  // Inside a modal section the items keep their old text, except command items whose style has the
  // modal bit and the group item while it shows date and time.
  if (ModalSectionLevel() > 0) {
    const bool keepsUpdating = !list && !group && (type == kSbTypeCommandFormat || type == kSbTypeCommand) &&
                               (Get16(item, kSbItemStyle) & kSbStyleModal) != 0;
    if (!keepsUpdating && !(group && type == kSbTypeDateTime)) return kSbKeepText;
  }
  // A disabled item is drawn blank, and the blank is recorded too, so the record agrees with the
  // bar.
  if ((item[kSbItemFlags] & kSbFlagDisabled) != 0) {
    ShownSet(i, "");
    return kAnswered;
  }
  const int16_t context = g_bar.contextKind;
  std::string text;
  if (list) {
    switch (Get16(item, kSbItemKind)) {
      case kSbListFormat: {
        int16_t index = kNoValue;
        uint16_t word = 0;
        if (PropertyGet(kPropFormatIndex, kDesignatorFormat, &word, sizeof word, 0, context) == 0)
          index = static_cast<int16_t>(word);
        // For a format list the type field holds the index last shown, so an unchanged index skips
        // the name lookup. A failed read counts as -1, stored as 0xFFFF and cast back to -1 on the
        // next comparison. Context 1 never takes this shortcut.
        if (index == static_cast<int16_t>(Get16(item, kSbItemType)) && context != 1) return kSbKeepText;
        Put16(item, kSbItemType, static_cast<uint16_t>(index));
        if (index >= 0) {
          char name[256] = "", description[256] = "";
          NumFormatNames(name, description, index);
          text = name;
        }
        break;
      }
      case kSbListDecimals: {
        char places[kPropertyTextMax] = "";
        PropertyGet(kPropDecimals, kDesignatorSelection, places, sizeof places, 0, context);
        text = places;
        break;
      }
      case kSbListStyle: {
        int n = -1;
        char description[256] = "";
        NamedStyleDescriptionGet(&n, description);
        char name[kNamedStyleName + 1] = "";
        // `n` counts from 0 while NamedStyleGet counts from 1. The range test also rejects the -1
        // that `n` starts with, which leaves the item blank.
        if (n >= 0 && n < kNamedStyles && NamedStyleGet(CurrentFile(), unsigned(n + 1), nullptr, name, nullptr) != 0) {
          char ansi[256] = "";
          if (TextMbcsToAnsi(name, ansi, sizeof ansi) >= 0) text = ansi;
        }
        break;
      }
      case kSbListFace: {
        char face[kFaceBytes + 2] = "";
        AttrQueryById(kAttrFace, reinterpret_cast<int16_t*>(face), static_cast<uint16_t>(context));
        // The buffer is longer than a face name, and this zero ends a name that fills all 32
        // bytes.
        face[kFaceBytes] = 0;
        text = face;
        break;
      }
      case kSbListSize: {
        int16_t size = kNoValue;
        if (AttrQueryById(kAttrSize, &size, static_cast<uint16_t>(context)) == 0 && size >= 0)
          text = std::to_string(size);
        break;
      }
      default:
        break;
    }
  } else if (group) {
    if (type == kSbTypeIndicators) {
      uint16_t state = 0;
      CellProtectionState(CellPointerAddress(), &state);
      const uint32_t before = g_bar.indicators;
      // Both bits are cleared before one is set, so the two indicators never show together and
      // they follow the cell pointer's present cell.
      uint32_t bits = before & ~(kSbIndUnlocked | kSbIndProtected);
      if (state == 1) bits |= kSbIndProtected;
      else if (state == 2) bits |= kSbIndUnlocked;
      if (bits != before) bits &= 0xFFFF;
      g_bar.indicators = bits;
      text = IndicatorsText();
    } else if (type == kSbTypeCellSize) {
      text = CellSizeText();
    } else if (type == kSbTypeDateTime) {
      text = DateTimeText();
    }
  } else if (type == kSbTypeMode) {
    char mode[kSbTextBuffer] = "";
    ModeText(mode, sizeof mode);
    text = mode;
  } else {
    // Any other item shows the fixed text kept in the definition's Runtime, whose text vector must
    // reach index i.
    text = RuntimeOf(g_bar.current).text[static_cast<size_t>(i)];
  }
  Copy(buffer, text);
  // The buffer is recorded, not `text`, so a cut text is remembered as it was actually given.
  ShownSet(i, buffer);
  return kAnswered;
}

DWORD ItemBitmapCallback(DWORD handle, DWORD) {
  const int i = IndexOfHandle(handle);
  if (i < 0) return 0;
  uint8_t* item = ItemAt(g_bar.current, i);
  // For an item with a picture the kind field is the bitmap's resource number; 0 means no picture.
  // A disabled item gets none either.
  const uint16_t id = Get16(item, kSbItemKind);
  if (id == 0 || (item[kSbItemFlags] & kSbFlagDisabled) != 0) return 0;
  return static_cast<DWORD>(LoadBitmap(ResourceModule(), MAKEINTRESOURCE(id)));
}

namespace {

// Run by clicks and by list openings before they read the item or any property, so the order of
// these two calls and what follows must stay.
void ClickPrologue() {
  LayerPendingOpFlush();
  SelectModeCancel();
}

}  // namespace

void CommandTextRun(const char* command) {
  if (command == nullptr || command[0] == 0) return;
  const size_t n = std::strlen(command);
  // The block allocator takes a 16-bit size, so a command too long for it is dropped without an
  // error. A command of 3 characters needs 5 bytes.
  if (n + 2 > 0xFFF0) return;
  // Two terminators: the expander reads a list of lines.
  char* text = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(n + 2)));
  if (text == nullptr) {
    SetError(-1);
    return;
  }
  std::memcpy(text, command, n + 1);
  text[n + 1] = 0;
  char* macro = nullptr;
  uint16_t length = 0, capacity = 0;
  const int16_t r = CommandTemplateExpand(text, -3, nullptr, &macro, &length, &capacity);
  // The expander's input is released before the result is looked at, so no later return has to
  // free it.
  DlgBlockFree(text);
  if (r < 0) {
    SetError(r);
    return;
  }
  if (r == 0 || macro == nullptr) return;
  // Recording has to come before the push, because the macro text is no longer this function's to
  // read afterwards.
  TranscriptRecordText(macro, 1, 1);
  // The input mode owns the text from here.
  InputModePush(macro, 0, nullptr, nullptr);
  UpdateTaskRequest();
}

DWORD ItemClickCallback(DWORD handle, DWORD) {
  const int i = IndexOfHandle(handle);
  if (i < 0) return 0;
  ClickPrologue();
  uint8_t* item = ItemAt(g_bar.current, i);
  // A click on a list does nothing more here; its contents come from ListQueryCallback and the
  // pick goes to ListChoiceCallback.
  if (IsList(item)) return 0;
  const uint16_t type = Get16(item, kSbItemType);
  if (IsGroup(item)) {
    if ((type == kSbTypeDateTime || type == kSbTypeCellSize) && SheetKind() && FindType(kSbTypeCellSize) == i) {
      // Rewriting the type field is the whole switch, since ItemTextCallback chooses between date
      // and cell size by it. The forced refresh then makes the new text appear.
      Put16(item, kSbItemType, type == kSbTypeDateTime ? kSbTypeCellSize : kSbTypeDateTime);
      StatusItemRefresh(i, 1);
    }
    return 0;
  }
  if (type == kSbTypeCommandFormat) {
    const char* format = BlockText(item, kSbItemCommand);
    if (format == nullptr) return 0;
    char value[512] = "";
    PropertyGet(kPropFontCommand, kDesignatorSelection, value, sizeof value, 0, kPropContextNone);
    // With no value to put into the command, the item is disabled and redrawn instead of running a
    // command with a hole in it.
    if (value[0] == 0) {
      ItemEnable(i, false);
      StatusItemRefresh(i, 1);
      return 0;
    }
    // The filled string is a temporary that lives until the call returns, which is enough because
    // CommandTextRun copies it.
    CommandTextRun(Fill(format, {value}).c_str());
  } else if (type == kSbTypeCommand) {
    // No test for a missing command is needed: CommandTextRun ignores null and empty text.
    CommandTextRun(BlockText(item, kSbItemCommand));
  }
  return 0;
}

// Returns the number of entries and sets `current` to the selected one, or -1 where a search finds
// no match. It also prepares the data ListTextCallback reads, so it has to run before that
// callback can give any texts.
DWORD ListQueryCallback(DWORD handle, int16_t* current, DWORD) {
  const int i = IndexOfHandle(handle);
  if (i < 0 || current == nullptr) return 0;
  ClickPrologue();
  uint8_t* item = ItemAt(g_bar.current, i);
  Runtime& rt = RuntimeOf(g_bar.current);
  const size_t at = static_cast<size_t>(i);
  const uint16_t kind = Get16(item, kSbItemKind);
  switch (kind) {
    case kSbListFormat:
    case kSbListDecimals:
    case kSbListStyle:
    case kSbListIconSet: {
      // Decimal places live in a plain text block and the other three kinds in an ItemBlock, so
      // each is tested in its own slot. A list already built is used again unless the item asks
      // for a rebuild each time.
      const bool empty = kind == kSbListDecimals ? rt.block[at] == nullptr : rt.list[at] == nullptr;
      if (empty || (item[kSbItemFlags] & kSbFlagAlwaysBuild) != 0) {
        int16_t count = 0, cur = kNoValue;
        if (StatusListFill(kind, &rt.list[at], &rt.block[at], &count, &cur,
                           (item[kSbItemFlags] & kSbFlagExtraEntry) != 0 ? 1 : 0) != 0)
          return 0;
        // The count is kept in the item because ListTextCallback and ListChoiceCallback check
        // their index against it.
        Put16(item, kSbItemCount, static_cast<uint16_t>(count));
        if (kind == kSbListIconSet) Put16(item, kSbItemType, static_cast<uint16_t>(cur));
      }
      *current = static_cast<int16_t>(Get16(item, kSbItemType));
      if (kind == kSbListFormat && rt.list[at] != nullptr) {
        // The item caches the format's index; the list shows the listed
        // formats only, so the entry is found by the index it carries.
        uint16_t word = 0xFFFF;
        PropertyGet(kPropFormatIndex, kDesignatorFormat, &word, sizeof word, 0, g_bar.contextKind);
        int16_t pos = kNoValue;
        // If the entries carry 2, 5 and 9 and the property is 5, the position is 1. No match
        // leaves -1, so nothing is selected.
        for (int k = 0; k < ItemBlockCount(rt.list[at]); ++k)
          if (ItemBlockData(rt.list[at], k) == word) pos = int16_t(k);
        *current = pos;
      }
      if (kind == kSbListDecimals) {
        char places[kPropertyTextMax] = "";
        PropertyGet(kPropDecimals, kDesignatorSelection, places, sizeof places, 0, g_bar.contextKind);
        // Without a value for the decimal places the list is reported as having no entries.
        // Otherwise the number itself is the position: "3" selects entry 3.
        if (places[0] == 0) return 0;
        *current = static_cast<int16_t>(std::atoi(places));
      }
      return Get16(item, kSbItemCount);
    }
    case kSbListFace: {
      // One font list serves all face items; it is built on the first opening and shared from then
      // on.
      ItemBlock* faces = StatusFontListGet();
      if (faces == nullptr) return 0;
      char face[kFaceBytes + 2] = "";
      AttrQueryById(kAttrFace, reinterpret_cast<int16_t*>(face), static_cast<uint16_t>(g_bar.contextKind));
      *current = kNoValue;
      for (int k = 0; k < ItemBlockCount(faces); ++k)
        if (std::strcmp(ItemBlockTextOf(faces, k), face) == 0) *current = int16_t(k);
      return ItemBlockCount(faces);
    }
    case kSbListSize: {
      char face[kFaceBytes + 2] = "";
      AttrQueryById(kAttrFace, reinterpret_cast<int16_t*>(face), static_cast<uint16_t>(g_bar.contextKind));
      // The sizes depend on the current face, so they are read again at each opening and kept in
      // Runtime for ListTextCallback.
      std::vector<uint16_t> sizes(kPointSizesMax);
      const int n = FaceSizeList(face, sizes.data(), kPointSizesMax);
      sizes.resize(n > 0 ? size_t(n) : 0);
      rt.sizes[at] = sizes;
      int16_t size = kNoValue;
      AttrQueryById(kAttrSize, &size, static_cast<uint16_t>(g_bar.contextKind));
      *current = kNoValue;
      for (size_t k = 0; k < sizes.size(); ++k)
        if (size >= 0 && sizes[k] == uint16_t(size)) *current = int16_t(k);
      Put16(item, kSbItemCount, static_cast<uint16_t>(sizes.size()));
      return static_cast<DWORD>(sizes.size());
    }
    default:
      return 0;
  }
}

// Answers 1 in every case; a bad handle or an index past the end shows as an empty text.
DWORD ListTextCallback(DWORD handle, WORD index, char* buffer, DWORD) {
  if (buffer == nullptr) return 1;
  buffer[0] = 0;
  const int i = IndexOfHandle(handle);
  if (i < 0) return 1;
  uint8_t* item = ItemAt(g_bar.current, i);
  Runtime& rt = RuntimeOf(g_bar.current);
  const size_t at = static_cast<size_t>(i);
  switch (Get16(item, kSbItemKind)) {
    case kSbListFormat:
    case kSbListIconSet:
    case kSbListStyle:
      if (rt.list[at] != nullptr && index < ItemBlockCount(rt.list[at])) {
        const char* t = ItemBlockTextOf(rt.list[at], index);
        if (Get16(item, kSbItemKind) == kSbListStyle) {
          // Style names are held in the product's character set and need converting for display,
          // while format names are copied as they are.
          char ansi[128] = "";
          if (TextMbcsToAnsi(t, ansi, sizeof ansi) >= 0) Copy(buffer, ansi);
        } else {
          Copy(buffer, t);
        }
      }
      return 1;
    case kSbListFace: {
      // Reads the cached list without building it, so face texts depend on an earlier
      // ListQueryCallback or StatusFontListGet.
      ItemBlock* faces = g_c.faces;
      if (faces != nullptr && index < ItemBlockCount(faces)) {
        char ansi[128] = "";
        if (TextMbcsToAnsi(ItemBlockTextOf(faces, index), ansi, sizeof ansi) >= 0) Copy(buffer, ansi);
      }
      return 1;
    }
    case kSbListSize:
      if (index < rt.sizes[at].size()) Copy(buffer, std::to_string(rt.sizes[at][index]));
      return 1;
    default:
      if (rt.block[at] != nullptr && index < Get16(item, kSbItemCount)) {
        // The block is a row of fixed-size records, so entry 2 starts at twice kSbDecimalsText.
        // The bounded length stops a record that lacks a terminator from running into the next.
        const char* t = rt.block[at] + kSbDecimalsText * index;
        Copy(buffer, std::string(t, strnlen(t, kSbDecimalsText - 1)));
      }
      return 1;
  }
}

namespace {

// The format's name, decimals and quoted second text, for the number
// format and decimal-place commands.
std::string FormatCommand(const char* format, int index, const char* decimals) {
  char name[256] = "", second[256] = "";
  NumFormatNames(name, second, index);
  // The quotation marks are added only around a real second text, so an empty one leaves nothing
  // in the command rather than an empty pair.
  std::string quoted = second[0] != 0 ? std::string("\"") + second + "\"" : std::string();
  return Fill(format, {name, decimals, quoted.c_str()});
}

}  // namespace

// Turns a pick into command text by the list's kind. Any case that cannot build its command breaks
// out with an empty string, and then nothing runs. Picks are also ignored while GlueUserLevel is 0
// or more.
DWORD ListChoiceCallback(DWORD handle, int16_t index, const char* chosen, DWORD) {
  const int i = IndexOfHandle(handle);
  if (i < 0 || index < 0 || GlueUserLevel() >= 0) return 1;
  uint8_t* item = ItemAt(g_bar.current, i);
  Runtime& rt = RuntimeOf(g_bar.current);
  const size_t at = static_cast<size_t>(i);
  const char* format = BlockText(item, kSbItemCommand);
  std::string command;
  switch (Get16(item, kSbItemKind)) {
    case kSbListFormat: {
      const int count = Get16(item, kSbItemCount);
      // The extra entry is the last one: with a count of 12 it is index 11. Its command comes from
      // the kSbItemSubs field, and the case ends here even when that text is missing, so it never
      // becomes a format command.
      if (count - index == 1 && (item[kSbItemFlags] & kSbFlagExtraEntry) != 0) {
        const char* extra = BlockText(item, kSbItemSubs);
        if (extra != nullptr) {
          command = extra;
          RangeDesc range{};
          if (SelectionFirstRange(&range) == 0) command += "~";
        }
        break;
      }
      ItemBlock* list = rt.list[at];
      if (list == nullptr || index >= ItemBlockCount(list) || format == nullptr) break;
      const int formatIndex = static_cast<int>(ItemBlockData(list, index));
      char places[kPropertyTextMax] = "";
      PropertyGet(kPropDecimals, kDesignatorSelection, places, sizeof places, 0, g_bar.contextKind);
      if (places[0] == 0) {
        // The format's own places: those of a format that has any (bits
        // 4-6 below 7), in its low four bits.
        const uint16_t code = NumFormatCodeOf(formatIndex);
        // For example, code 0x23 has 2 in bits 4-6 and gives "3", while 0x72 has 7 there and
        // leaves the places empty.
        if (((code >> 4) & 7) < 7) std::snprintf(places, sizeof places, "%d", code & 0x0F);
      }
      command = FormatCommand(format, formatIndex, places);
      break;
    }
    case kSbListDecimals: {
      // A change of decimals is sent as a full format command, so it is ignored unless the bar
      // also has a format list.
      if (FindKind(kSbListFormat) < 0 || format == nullptr) break;
      uint16_t word = 0;
      int formatIndex = 0;
      // A failed read or a negative index falls back to format 0, since FormatCommand needs an
      // index it can name.
      if (PropertyGet(kPropFormatIndex, kDesignatorFormat, &word, sizeof word, 0, g_bar.contextKind) == 0)
        formatIndex = static_cast<int16_t>(word) < 0 ? 0 : static_cast<int16_t>(word);
      command = FormatCommand(format, formatIndex, chosen != nullptr ? chosen : "");
      break;
    }
    case kSbListStyle:
    case kSbListSize: {
      char product[kSbTextBuffer] = "";
      // The pick arrives in the Windows set and the command is written in the product's, so text
      // that cannot be converted is dropped.
      if (format == nullptr || chosen == nullptr || TextAnsiToMbcs(chosen, product, sizeof product) < 0) break;
      command = Fill(format, {product});
      break;
    }
    case kSbListFace: {
      if (g_c.faces == nullptr || chosen == nullptr || format == nullptr) break;
      uint8_t family = 0, charSet = 0;
      char product[kSbTextBuffer] = "";
      if (TextAnsiToMbcs(chosen, product, sizeof product) < 0) break;
      // The list is searched by name here. A face that is not in it has no family or character set
      // to put in the command, so no command is run.
      if (StatusFontFaceBytes(-1, product, &family, &charSet) == 0) break;
      char out[kSbTextBuffer];
      StatusFontCommandText(out, sizeof out, format, product, family, charSet);
      command = out;
      break;
    }
    default:
      // The icon sets belong to the icon-bar manager, which is not there.
      break;
  }
  if (!command.empty()) CommandTextRun(command.c_str());
  return 1;
}

LRESULT MessageFilterCallback(int16_t code, HWND window, WPARAM wParam, LPARAM lParam) {
  return MessageFilterCheck(code, window, wParam, lParam);
}

}  // namespace sb

using namespace sb;

// Only the flag is cleared; the old settings stay in place until the next DateTimeText reads them
// again.
void StatusIntlReset() { g_c.intlRead = false; }

// The list stays owned by the cache, and StatusFontListFree or StatusFontListRebuild ends the use
// of any pointer got here. A failed build is not remembered, so the next call tries again.
ItemBlock* StatusFontListGet() {
  if (g_c.faces != nullptr || g_c.facesBuilding) return g_c.faces;
  g_c.facesBuilding = true;
  int16_t count = 0, current = -1;
  ItemBlock* list = nullptr;
  // The list enters the cache only when it is complete; a partly filled one is reset.
  if (StatusListFill(kSbListFace, &list, nullptr, &count, &current, 0) == 0) g_c.faces = list;
  else ItemBlockReset(&list, false);
  g_c.facesBuilding = false;
  return g_c.faces;
}

void StatusFontListFree() { ItemBlockReset(&g_c.faces, false); }

void StatusFontListRebuild() {
  // A list not built yet is left for its first use, and one under construction is not disturbed.
  // The rebuild depends on the release leaving the cached pointer null, or StatusFontListGet would
  // return at once.
  if (g_c.facesBuilding || g_c.faces == nullptr) return;
  StatusFontListFree();
  StatusFontListGet();
}

// An index of 0 or more is used directly; a negative one means a search for the exact name, upper
// and lower case distinct. The list is not built here. On 0 the outputs are untouched, and either
// may be null.
int StatusFontFaceBytes(int index, const char* face, uint8_t* family, uint8_t* charSet) {
  ItemBlock* faces = g_c.faces;
  if (faces == nullptr) return 0;
  int at = index;
  if (at < 0) {
    at = -1;
    for (int k = 0; k < ItemBlockCount(faces) && face != nullptr; ++k)
      if (std::strcmp(ItemBlockTextOf(faces, k), face) == 0) {
        at = k;
        break;
      }
  }
  if (at < 0 || at >= ItemBlockCount(faces)) return 0;
  // Each entry's payload begins with the family byte, followed by the character-set byte.
  const uint8_t* bytes = static_cast<const uint8_t*>(ItemBlockPayload(faces, at));
  if (family != nullptr) *family = bytes[0];
  if (charSet != nullptr) *charSet = bytes[1];
  return 1;
}

void StatusFontCommandText(char* out, int size, const char* format, const char* face, uint8_t family,
                           uint8_t charSet) {
  if (out == nullptr || size <= 0) return;
  uint16_t setText = 7205;
  if (charSet == 2) setText = 7207;
  else if (charSet == 128) setText = 7208;
  else if (charSet == 255) setText = 7206;
  static constexpr uint16_t kFamilyText[6] = {7200, 7202, 7204, 7201, 7203, 7199};
  // The family is in the high four bits: 0x20 gives 2 and so message 7204. Values of 6 and above
  // have no table entry and take 7200, the same as 0.
  const unsigned f = family >> 4;
  const uint16_t familyText = f < 6 ? kFamilyText[f] : 7200;
  // `n` must lie between 7199 and 7208, as 7205 does with slot 6; a number outside would index
  // past the arrays. The text is left unconverted because it goes into a command, not onto the
  // bar.
  auto cached = [](uint16_t n) -> const std::string& {
    const int k = n - 7199;
    if (!g_c.keywordRead[k]) {
      g_c.keywordRead[k] = true;
      char text[kSbTextBuffer] = "";
      MessageText(n, text, sizeof text);
      g_c.keyword[k] = text;
    }
    return g_c.keyword[k];
  };
  const std::string& ft = cached(familyText);
  const std::string& st = cached(setText);
  // Without a face the remaining texts move up one place, so the format must then have its first
  // "%s" for the family and its second for the character set.
  const std::string s = face != nullptr ? Fill(format, {face, ft.c_str(), st.c_str()})
                                        : Fill(format, {ft.c_str(), st.c_str()});
  std::strncpy(out, s.c_str(), size_t(size) - 1);
  out[size - 1] = 0;
}
