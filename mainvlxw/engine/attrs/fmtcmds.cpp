// The format commands work in two steps: a step loads the pending change
// (mask, value, an optional style change, a label prefix), and a second step
// applies it to a range or to the current sheet's default.
#include <cstring>

#include "attrs_internal.h"
#include "changemap.h"
#include "linksvc.h"
#include "msgnum.h"
#include "openfile.h"
#include "slots.h"
#include "view.h"

using namespace attrs;

namespace {

// One pending change serves the whole module: the step functions overwrite it, the apply functions
// read it, and it stays loaded between commands.
PendingAttrChange g_pending{};

// Bits 4-6 of a format byte pick the kind, while the low four bits carry the decimal places: 0x22
// is kind 0x20 with 2 places.
constexpr uint32_t kKindBits = 0x70;
constexpr uint8_t kCurrencyByte = 12;

// The mask names the bits a step replaces and the value gives their new state. A masked bit that
// is absent from the value is cleared: 0x1100 with value 0x100 sets bit 8 and clears bit 12.
struct StepEntry {
  uint16_t mask, value;
};
// In the order of FormatStep.
constexpr StepEntry kSteps[] = {
    {0x107F, 0x00},  {0x107F, 0x10},  {0x107F, 0x40},  {0x107F, 0x30},  {0x107F, 0x70},  {0x107F, 0x71},
    {0x107F, 0x72},  {0x107F, 0x73},  {0x107F, 0x74},  {0x107F, 0x75},  {0x107F, 0x76},  {0x107F, 0x77},
    {0x107F, 0x78},  {0x107F, 0x7B},  {0x107F, 0x7C},  {0x107F, 0x79},  {0x107F, 0x7A},  {0x107F, 0x7D},
    {0x107F, 0x7E},  {0x137F, 0x7F},  {0x1100, 0x000}, {0x1100, 0x100}, {0x1200, 0x000}, {0x1200, 0x200},
    {0x1080, 0x80},  {0x1080, 0x00},  {0x007F, 0x20},
};
// FormatStepLoad indexes the table by the enumerator without a range check, so a new step needs
// its entry at the same position and Currency must stay last.
static_assert(sizeof kSteps / sizeof kSteps[0] == size_t(FormatStep::Currency) + 1);

// A sheet that belongs to no file counts as not sealed.
bool sealed(int sheet) {
  const int16_t file = FileBySheet(sheet);
  return file >= 0 && FileSealTest(file);
}

// The style change that drops the currency index from the cells' styles.
void dropCurrency(PendingAttrChange& p) {
  // A style change works as (old AND keep) OR set, so 0xFF with 0 leaves a byte alone and 0 with 0
  // clears it.
  std::memset(p.keep.b, 0xFF, sizeof p.keep.b);
  p.keep.b[kCurrencyByte] = 0;
  std::memset(p.set.b, 0, sizeof p.set.b);
}

// The words change first; the style pass follows if that worked and there is something to do in
// the styles. Mask 0x107F with value 0x02 covers the kind bits and leaves them 0, so it counts as
// fixed and the currency index is dropped.
int applyPending(const RangeDesc* range) {
  PendingAttrChange& p = g_pending;
  int e = RangeChangeAttrsEx(range, p.mask, p.value, 1);
  const bool kindCovered = (p.mask & kKindBits) == kKindBits;
  const bool fixed = kindCovered && (p.value & kKindBits) == 0;
  const bool sheetDefault = (p.mask & kAttrFormatMask) == kAttrFormatMask && (p.value & kAttrFormatMask) == 0x7F;
  if (!e && (p.stylePending || fixed || sheetDefault)) {
    if (fixed || sheetDefault) dropCurrency(p);
    e = RangeApplyStyleEx(range, p.keep, p.set, 1);
  }
  // The style part is used up even after an error, so that a later apply does not write an old
  // currency index. The mask and value stay loaded.
  p.stylePending = false;
  return e;
}

}  // namespace

PendingAttrChange& PendingAttrs() { return g_pending; }

// The currency index matters to the Currency step alone; other steps reset it to 0 and ignore the
// argument.
int FormatStepLoad(FormatStep step, uint8_t currencyIndex) {
  const StepEntry& s = kSteps[size_t(step)];
  PendingAttrChange& p = g_pending;
  p.mask = s.mask;
  p.value = s.value;
  if (step == FormatStep::Currency) {
    // The index is kept in byte 12 of the style, not in the attribute word, so this step needs a
    // style change beside its mask and value.
    std::memset(p.keep.b, 0xFF, sizeof p.keep.b);
    p.keep.b[kCurrencyByte] = 0;
    std::memset(p.set.b, 0, sizeof p.set.b);
    p.set.b[kCurrencyByte] = currencyIndex;
    p.currency = currencyIndex;
    p.stylePending = true;
  } else {
    p.defaultPlaces = 2;
    p.currency = 0;
    p.stylePending = false;
    // What DDE items and OLE objects show may change with the format.
    LinksRangeChanged(kLinkChangeAll, 0);
  }
  return 0;
}

void LabelPrefixStep(uint8_t prefix) { g_pending.prefix = prefix; }
void LabelPrefixStepLeft() { LabelPrefixStep('\''); }
void LabelPrefixStepCentre() { LabelPrefixStep('^'); }
void LabelPrefixStepRight() { LabelPrefixStep('"'); }

// Puts the number of places into the loaded change. After the Currency step, value 0x20 and an
// answer of 2 give 0x22; a null answer gives 0 places.
void AttrChangePrepare(const uint8_t* answer) {
  PendingAttrChange& p = g_pending;
  const uint16_t places = answer ? uint16_t(answer[0] & 0x0F) : 0;
  // Without these mask bits the places would be dropped when the change is merged into a word.
  if ((p.mask & 0x0F) == 0) p.mask |= 0x0F;
  p.value = uint16_t((p.value & ~0x0F) | places);
}

int RangeApplyPendingAttrs(const RangeDesc* range) { return applyPending(range); }

int SheetGlobalFormat() {
  const int sheet = CurrentSheet();
  if (sealed(sheet)) return kMsgFileSealed;
  PendingAttrChange& p = g_pending;
  // This call clears a leftover currency index itself when the new kind is not 0x20, so the code
  // below handles the currency kind alone.
  int e = SheetDefaultAttrChange(sheet, p.mask, p.value);
  // A currency default takes the index that the step chose.
  if (!e && p.stylePending && (p.value & kKindBits) == 0x20)
    e = SheetDefaultLookChange(sheet, 128, p.set.b[kCurrencyByte]);
  p.stylePending = false;
  SheetMarkChanged(sheet);
  return e;
}

int SheetGlobalLabelPrefix() {
  const int sheet = CurrentSheet();
  if (sealed(sheet)) return kMsgFileSealed;
  return SheetSetDefaultLabelPrefix(sheet, g_pending.prefix);
}

// A null text removes the setting. A text that already starts with a label prefix is stored as it
// is, and other text gets a quote in front.
int SheetZeroTextCommand(const char* text) {
  const int sheet = CurrentSheet();
  if (sealed(sheet)) return kMsgFileSealed;
  if (!text) return SheetSetDefaultText(sheet, 0, nullptr);
  const char first = text[0];
  if (first == '\'' || first == '"' || first == '\\' || first == '^') return SheetSetDefaultText(sheet, 1, text);
  const size_t n = std::strlen(text);
  // Two extra bytes hold the quote and the terminator: a text of 4 characters takes 6.
  // SheetSetDefaultText makes its own copy, so the block is freed here on success and failure
  // alike, with the size it was allocated with.
  char* prefixed = static_cast<char*>(MemAlloc(uint16_t(n + 2)));
  if (!prefixed) return msg::kOutOfMemory;
  prefixed[0] = '"';
  std::memcpy(prefixed + 1, text, n + 1);
  int e = SheetSetDefaultText(sheet, 1, prefixed);
  MemFree(prefixed, uint16_t(n + 2));
  return e;
}

int SheetZeroTextChoice(ZeroDisplayChoice choice) {
  switch (choice) {
    case ZeroDisplayChoice::Blank:
      return SheetZeroTextCommand("\"");
    case ZeroDisplayChoice::None:
      return SheetZeroTextCommand(nullptr);
    case ZeroDisplayChoice::Label:
      // A text that is already set is kept; the bare prefix is the fallback.
      if (SheetZeroTextGet(CurrentSheet(), nullptr)) return 0;
      return SheetZeroTextCommand("'");
  }
  return 0;
}

// Answers 1 if the sheet has a text, even if it had to be cut. With a size of 8, a text of 10
// characters gives 7 and the terminator; a size of 0 writes nothing.
int SheetZeroTextCopy(char* buffer, unsigned size) {
  const char* t = nullptr;
  if (!SheetZeroTextGet(CurrentSheet(), &t) || !t) {
    if (buffer && size) buffer[0] = 0;
    return 0;
  }
  if (buffer && size) {
    const size_t n = std::strlen(t);
    const size_t k = n < size - 1 ? n : size - 1;
    std::memcpy(buffer, t, k);
    buffer[k] = 0;
  }
  return 1;
}

// A format recognised in an entry is taken only by a cell whose effective format is still the
// automatic one, so a format chosen earlier is not overwritten. The answer is 0 when nothing needs
// doing.
uint16_t AutoFormatOnEntry(CellAddr a, uint16_t code, uint16_t currency) {
  if ((code & kAttrFormatMask) == kAttrSheetDefaultCode) return 0;
  uint32_t effective;
  CellAttrWordsEffective(a, 1, &effective);
  if ((effective & kAttrFormatMask) != kAttrDefaultAuto) return 0;
  if ((code & kKindBits) == 0x20) {
    // The currency path borrows the pending change, so the user's loaded step is saved here and
    // put back whether or not the apply succeeds.
    const PendingAttrChange kept = g_pending;
    FormatStepLoad(FormatStep::Currency, uint8_t(currency));
    // The step loads value 0x20 without places; a code of 0x23 adds its 3 and gives 0x23.
    g_pending.value = uint16_t((g_pending.value & ~0x0F) | (code & 0x0F));
    RangeDesc cell{kRangeDescType, 0, a, a};
    int e = applyPending(&cell);
    g_pending = kept;
    return uint16_t(e);
  }
  uint32_t raw;
  CellAttrWordsRead(a, 1, &raw);
  const unsigned style = (raw & kAttrStyleField) >> kAttrStyleShift;
  // A cell in a named style leaves it, keeping its look.
  if (style >= 1 && style <= 16) raw = NamedStyleWordGet(int(CellAddrSheet(a)), style);
  return uint16_t(CellAttrSet(a, (raw & ~kAttrFormatMask) | (code & kAttrFormatMask)));
}

// Merges the pending change into a word without storing anything. Bits 16-23 pass through and the
// currency index goes to the top byte: 0x00050071 with mask 0x7F, value 0x22 and currency 3 gives
// 0x03050022.
uint32_t PendingAttrPreview(uint32_t word) {
  const PendingAttrChange& p = g_pending;
  const uint32_t low = ((word & 0xFFFF) & ~uint32_t(p.mask)) | (p.value & p.mask);
  return low | (word & 0x00FF0000u) | (uint32_t(p.currency) << 24);
}
