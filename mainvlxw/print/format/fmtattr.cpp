// One formatting attribute laid on ranges: the style and font changes an
// attribute code stands for, the command that takes its ranges from a
// pending list, the selection or a prompt, and the packed-word changes of
// add-ins.
#include <algorithm>
#include <cstring>

#include "attrstore.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "displayer.h"
#include "error.h"
#include "fmtrange.h"
#include "fmtsheet.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "linksvc.h"
#include "pointermove.h"
#include "view.h"

namespace {

// Only 2 and 3 trade places: a value of 2 is stored as 3 and 3 as 2, while 0 and 1 stay.
constexpr uint8_t kLineStyleMap[4] = {0, 1, 3, 2};
// Only pattern values 0 to 3 go through this map; 4 to 63 are stored unchanged.
constexpr uint8_t kColourMap[4] = {2, 30, 28, 1};
// These two bits of a packed word belong to the font, so RangeSetAttrFlags splits them off before
// the rest goes to the style record.
constexpr uint32_t kPackedBold = 0x08, kPackedItalic = 0x10;
constexpr uint32_t kPackedFontBits = kPackedBold | kPackedItalic;

// The command in progress: what a range handed back through the range
// argument service is given.
uint32_t g_current = kFmtAttrNone;

// Ranges before next have been handed out, those from next up to count still wait. There is a
// single list for the module, and FmtAttrCommandRun empties it on its way out, after failures too.
struct Pending {
  RangeBounds ranges[kFmtAttrPendingMost];
  int count = 0, next = 0;
};
Pending g_pending;

// The low byte comes first whatever the machine's own order: word n lies in bytes 2n and 2n + 1.
void wordPut(StyleRecord* r, int n, uint16_t w) {
  r->b[2 * n] = uint8_t(w);
  r->b[2 * n + 1] = uint8_t(w >> 8);
}
// A field of a style word: its bits cleared in the mask, the value put in
// the data.
void field(StyleRecord* data, StyleRecord* mask, int word, int shift, int width, unsigned value) {
  // With shift 10 and width 4 the bits are 0x3C00; a value of 3 becomes 0x0C00 in the data, and an
  // all-ones mask word becomes 0xC3FF. A value too wide for its field is cut off and cannot spill
  // into the neighbouring bits.
  const uint16_t bits = uint16_t(((1u << width) - 1) << shift);
  wordPut(mask, word, uint16_t(StyleRecordWord(*mask, word) & ~bits));
  wordPut(data, word, uint16_t((StyleRecordWord(*data, word) & ~bits) | ((value << shift) & bits)));
}
// Values 0 to 3 are mapped; the rest keep their low four bits, so 20 gives 4.
unsigned lineStyle(int value) { return value >= 0 && value < 4 ? kLineStyleMap[value] : unsigned(value) & 0x0F; }

// A font style bit marked changed, and set when on.
void fontStyleBit(FontDescription* data, FontDescription* mask, uint8_t bit, bool on) {
  // The mask bit is cleared for off as well: a zero data bit under a cleared mask bit is what
  // removes the style. This relies on data having been zeroed beforehand.
  mask->style = uint8_t(mask->style & ~bit);
  if (on) data->style = uint8_t(data->style | bit);
}

void showMessage(uint16_t message) { ShowErrorWithText(message, nullptr, 0); }

// The cells around a changed range are drawn again too: lines and frames
// reach into the neighbours.
void markAround(const RangeBounds& b) {
  RangeDesc ignored{};
  // The edges are tested before the narrowing casts, since column 0 less 1 would wrap to 255 as a
  // byte. The descriptor that comes back is not used.
  RangeFromCorners(uint8_t(b.startColumn > 0 ? b.startColumn - 1 : 0), b.startSheet,
                   uint16_t(b.startRow > 0 ? b.startRow - 1 : 0), uint8_t(b.endColumn < kFmtColumnLast ? b.endColumn + 1 : kFmtColumnLast),
                   b.endSheet, uint16_t(b.endRow < kFmtRowLast ? b.endRow + 1 : kFmtRowLast), &ignored);
}

}  // namespace

// Translates one code and value into data and mask pairs for the style record and the font. A mask
// bit of 1 keeps what the cell has, 0 takes the data's bit. Returns true when the font pair holds
// a change; markCells asks the caller to mark the neighbouring cells too. An unknown code, -1
// included, leaves both pairs changing nothing.
bool FmtAttrStyleChange(int code, int value, StyleRecord* data, StyleRecord* mask, FontDescription* fontData,
                        FontDescription* fontMask, bool* markCells) {
  // Zero data under all-ones masks means no change; each case below then opens just its own bits.
  std::memset(data, 0, sizeof *data);
  std::memset(mask, 0xFF, sizeof *mask);
  std::memset(fontData, 0, sizeof *fontData);
  std::memset(fontMask, 0xFF, sizeof *fontMask);
  *markCells = false;
  bool font = false;
  const bool on = value != 0;
  switch (code) {
    case kAttrCodeFont: {
      const FontDescription* f = FontRecordIn(CurrentFormatSet, value);
      // A font number without a record leaves font false and the masks untouched, so nothing is
      // changed.
      if (f == nullptr) break;
      std::memcpy(fontData->face, f->face, sizeof fontData->face);
      // The mask covers the whole name array, so the tail of a longer old name does not survive
      // under a shorter new one.
      std::memset(fontMask->face, 0, sizeof fontMask->face);
      fontData->faceClass = f->faceClass;
      fontMask->faceClass = 0;
      fontData->pitchFamily = f->pitchFamily;
      fontMask->pitchFamily = 0;
      fontData->charSet = f->charSet;
      fontMask->charSet = 0;
      fontData->size = fontData->secondSize = f->size;
      fontMask->size = fontMask->secondSize = 0;
      font = true;
      break;
    }
    case kAttrCodeBold:
    case kAttrCodeItalic: {
      fontStyleBit(fontData, fontMask, code == kAttrCodeBold ? kFontBold : kFontItalic, on);
      font = true;
      break;
    }
    case kAttrCodeUnderlineWord: field(data, mask, 0, 13, 3, unsigned(value)); break;
    case kAttrCodeUnderline:
      // The kind is always given, so 0 takes the underline off.
      fontStyleBit(fontData, fontMask, kFontUnderline, on);
      fontMask->reserved[0] = 0;
      fontData->reserved[0] = uint8_t(value);
      font = true;
      break;
    case kAttrCodeFlag105: field(data, mask, 5, 12, 1, on ? 1 : 0); break;
    case kAttrCodeFlag121: field(data, mask, 3, 1, 1, on ? 1 : 0); break;
    case kAttrCodeColour131:
      field(data, mask, 1, 8, 8, unsigned(value) & 0xFF);
      // A colour of 0 does not touch this bit: the cell keeps whatever it had there.
      if (on) field(data, mask, 2, 0, 1, 1);
      break;
    case kAttrCodePattern: {
      // For example 65 gives 1, which the map turns into 30, while 70 gives 6 and is stored as 6.
      const int v = value % 64;
      field(data, mask, 2, 2, 6, v < 4 ? kColourMap[v] : unsigned(v));
      break;
    }
    case kAttrCodeFlag169:
      field(data, mask, 3, 4, 1, on ? 1 : 0);
      *markCells = true;
      break;
    case kAttrCodeFlag185: field(data, mask, 3, 3, 1, on ? 1 : 0); break;
    case kAttrCodeLinesAll: {
      // The value is reduced modulo 4 here, unlike in lineStyle, which lets 4 to 15 through: 6
      // becomes 2 and is stored as 3. The four fields are the ones the single line codes below set
      // one at a time.
      const unsigned s = kLineStyleMap[value % 4];
      field(data, mask, 5, 0, 4, s);
      field(data, mask, 5, 4, 4, s);
      field(data, mask, 5, 8, 4, s);
      field(data, mask, 4, 10, 4, s);
      *markCells = true;
      break;
    }
    case kAttrCodeLine194: field(data, mask, 5, 8, 4, lineStyle(value)); break;
    case kAttrCodeLine210: field(data, mask, 5, 4, 4, lineStyle(value)); break;
    case kAttrCodeLine226: field(data, mask, 5, 0, 4, lineStyle(value)); break;
    case kAttrCodeLine242:
      field(data, mask, 4, 10, 4, lineStyle(value));
      *markCells = true;
      break;
    default: break;
  }
  return font;
}

// Applies one attribute to one range, style first and font second; a failed style change skips the
// font. Returns 0, kMsgRangeExpected for a missing or foreign descriptor, or the error of the step
// that failed.
int FmtAttrApply(int code, int value, const RangeDesc* range) {
  if (range == nullptr || range->type != kRangeDescType) return kMsgRangeExpected;
  StyleRecord data, mask;
  FontDescription fontData, fontMask;
  bool markCells = false;
  const bool font = FmtAttrStyleChange(code, value, &data, &mask, &fontData, &fontMask, &markCells);
  const RangeBounds b = RangeBoundsOrdered(*range);
  if (markCells) markAround(b);
  // Code -1 changes no bits, yet its sheets are still marked as changed.
  if (font || code == -1)
    for (int s = b.startSheet; s <= b.endSheet; ++s) SheetMarkFormatChanged(s);
  int e = RangeApplyStyle(range, mask, data);
  if (e == 0 && font) e = RangeApplyFontChange(range, &fontMask, &fontData);
  if (e != 0) PaneRepaintRequest(uint16_t(e));
  return e;
}

// Replaces whatever list was waiting. The ranges are copied, so the caller's array may go away;
// those beyond kFmtAttrPendingMost are dropped, and the return value tells how many were kept. A
// null list or a count of 0 just empties it.
int FmtAttrRangesPend(const RangeBounds* ranges, int count) {
  g_pending.count = g_pending.next = 0;
  if (ranges == nullptr || count <= 0) return 0;
  count = std::min(count, kFmtAttrPendingMost);
  std::copy(ranges, ranges + count, g_pending.ranges);
  g_pending.count = count;
  return count;
}

// Takes the next pending range, else the first selected one, else asks. Returns 0 with out filled,
// -2 when the prompt gives no range, or a positive message number for an empty range; out is
// written only on success.
int FmtAttrRangeNext(RangeBounds* out) {
  RangeBounds b{};
  if (g_pending.next < g_pending.count) {
    b = g_pending.ranges[g_pending.next++];
  } else {
    RangeDesc d{};
    if (SelectionFirstRange(&d)) {
      b = RangeBoundsOrdered(d);
    } else {
      RangeBoundsClear(&b);
      if (PromptRange(0, 0, "", &b) != 0) return -2;
    }
  }
  // Emptiness is tested before the group expansion, so an empty range never reaches it.
  if (RangeBoundsIsEmpty(&b)) return kMsgFmtRangeEmpty;
  RangeExpandGroup(&b);
  *out = b;
  return 0;
}

// The top byte of command is the code and the next byte the value: 0xB9010000 is code 185 with
// value 1. A callback replaces FmtAttrApply and gets the whole word, low half included. Ranges
// done before a failure stay changed; the rest are dropped.
int FmtAttrCommandRun(uint32_t command, FmtAttrRoutine callback) {
  const int code = command == kFmtAttrNone ? -1 : int(command >> 24);
  const int value = int((command >> 16) & 0xFF);
  if (code == -1) HelpTopicSet(kHelpTopicWord, kHelpFmtAttrRange);
  else if (code == kAttrCodeFlag185 && value <= 1) HelpTopicSet(kHelpTopicWord, kHelpFmtAttr185);
  // Several selected ranges are the command's list; a single one is taken
  // as the selection.
  if (g_pending.count == 0 && SelectionCount() > 1) {
    RangeBounds list[kFmtAttrPendingMost];
    int n = 0;
    uint16_t cursor = 0;
    RangeDesc d{};
    // A start of 1 begins the walk; 0 on later rounds goes on from cursor.
    for (int start = 1; n < kFmtAttrPendingMost && SelectionRangeNext(start, &cursor, &d); start = 0)
      list[n++] = RangeBoundsOrdered(d);
    FmtAttrRangesPend(list, n);
  }
  // Kept and put back at the end, so a command run from within a callback does not lose the outer
  // one's word.
  const uint32_t kept = g_current;
  g_current = command;
  RangeBounds last{};
  RangeBoundsClear(&last);
  int result = 0;
  // The body runs once even with no list, which is how the selection or the prompt gets its turn.
  do {
    RangeBounds b{};
    const int r = FmtAttrRangeNext(&b);
    if (r != 0) {
      // A negative result is the user leaving the prompt and is not reported.
      if (r > 0) showMessage(uint16_t(r));
      result = r;
      break;
    }
    RangeDesc range{};
    RangeRecFromDesc(&range, &b);
    const int e = callback != nullptr ? callback(command, &range) : FmtAttrApply(code, value, &range);
    if (e != 0) {
      showMessage(kMsgFmtApplyFailed);
      result = kMsgFmtApplyFailed;
      break;
    }
    // Stays empty until a range has succeeded, so a command left at its first prompt neither
    // redraws nor notifies the links.
    last = b;
  } while (g_pending.next < g_pending.count);
  // Needed after an early break: leftover ranges would otherwise be taken by the next command.
  g_pending.count = g_pending.next = 0;
  g_current = kept;
  if (!RangeBoundsIsEmpty(&last)) {
    DisplayRefreshRequest();
    LinksRangeChanged(kLinkChangeCells, reinterpret_cast<intptr_t>(&last));
  }
  return result;
}

int FmtAttrCommand(uint32_t command) { return FmtAttrCommandRun(command, nullptr); }

// Here the word holds the code in its high byte and the value in its low one, so 0xB901 is code
// 185 with value 1.
int FmtAttrCommandCurrent(uint16_t word) { return FmtAttrCommandRun(uint32_t(word) << 16, nullptr); }

uint32_t FmtAttrCommandInProgress() { return g_current; }

// Only bits set in change count. With change 0x18 and value 0x08, bold goes on and italic off. The
// result is 0 on every path.
int RangeSetAttrFlags(const RangeDesc* range, uint32_t value, uint32_t change) {
  if (range == nullptr || range->type != kRangeDescType) return 0;
  // Bold and italic are the font's; the other fields are the style record's.
  if ((change & ~kPackedFontBits) != 0) {
    StyleRecord data, keep;
    if (CellStyleFromPacked(value, change & ~kPackedFontBits, &data, &keep) == 0) RangeApplyStyle(range, keep, data);
  }
  if ((change & kPackedFontBits) != 0) {
    FontDescription data, mask;
    std::memset(&data, 0, sizeof data);
    std::memset(&mask, 0xFF, sizeof mask);
    if (change & kPackedBold) fontStyleBit(&data, &mask, kFontBold, (value & kPackedBold) != 0);
    if (change & kPackedItalic) fontStyleBit(&data, &mask, kFontItalic, (value & kPackedItalic) != 0);
    RangeApplyFontChange(range, &mask, &data);
  }
  return 0;
}

// Returns count on every path, so the caller cannot tell a refused call from a completed one.
int RowRangeAttrApply(int column, int firstRow, uint32_t packed, int count) {
  const int sheet = WorkSheetNumber();
  if (sheet < 0 || column < 0 || column > kFmtColumnLast || firstRow < 0 || firstRow > kFmtRowLast || count < 0)
    return count;
  StyleRecord data, keep;
  // An all-ones change word offers every field for change, not just those set in packed.
  if (CellStyleFromPacked(packed, 0xFFFFFFFFu, &data, &keep) != 0) return count;
  const int last = std::min(firstRow + count, kFmtRowLast);
  RangeDesc d{};
  MakeRangeDesc(&d, MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(firstRow)),
                MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(last)));
  if (const int e = RangeApplyStyle(&d, keep, data)) PaneRepaintRequest(uint16_t(e));
  return count;
}

int CellPointerTo(const CellAddr* address) { return address != nullptr ? CellPointerGoTo(*address) : 0; }
