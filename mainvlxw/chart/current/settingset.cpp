// The one-byte setting operation with its side effects, and the fonts of
// the chart's three text groups.
#include <cstring>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartpart.h"
#include "fonttable.h"
#include "msgnum.h"

namespace {

constexpr int kChartSettingByteLast = 127;
constexpr int kSetGrid = 25;
constexpr int kSetType = 27;
constexpr int kSetScaleMode = 28;     // 28-30
constexpr int kSetAxisKind = 37;      // 37-39
constexpr int kSetGridAxis = 61;
constexpr int kSetPercent = 64;
constexpr uint8_t kAxisKindPercent = 2;
// Two bits that are switched together, so a scale mode sets or clears both ends at once.
constexpr uint8_t kFlagUserScale = 0x03;
constexpr uint8_t kFlagMajorGrid = 0x40;
constexpr uint8_t kFlagMinorGrid = 0x80;
constexpr int kAxisX = 0, kAxisY = 1, kAxis2Y = 2;

// The three lists together hold each font slot from 0 to 39 exactly once, so no slot belongs to
// two text groups.
constexpr uint8_t kGroupSlots0[] = {12};
constexpr uint8_t kGroupSlots1[] = {13, 0, 9, 10, 11};
constexpr uint8_t kGroupSlots2[] = {14, 15, 6,  7,  8,  1,  2,  3,  4,  17, 18, 19, 20, 21, 22, 23, 24,
                                    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 5,  16};
static_assert(sizeof kGroupSlots2 == 34);

// Size choices 1-9 index this table from one; any other choice falls back to the group's default
// below.
constexpr uint16_t kSizes[9] = {8, 10, 12, 14, 16, 18, 24, 36, 48};
constexpr uint16_t kGroupDefaultSize[3] = {18, 10, 9};
constexpr uint8_t kTextColours[8] = {255, 0x81, 0x44, 0xA8, 0x32, 0x9D, 0x68, 0x7C};
constexpr uint8_t kColourHidden = 254;
constexpr char kFaceSerif[] = "TimesNewRomanPS";
constexpr char kFaceSans[] = "Arial MT";
constexpr uint8_t kPitchSerif = 18, kPitchSans = 34;

bool Bit(uint8_t v, uint8_t mask) { return (v & mask) != 0; }

// Step 1 of the setting operation: the bytes that follow from the new value
// of a grid or scale setting, each a setting change of its own.
int SideEffectsBefore(const ChartSettings* c, int n, uint8_t v) {
  const uint8_t gridAxis = c->image[kSetGridAxis];
  if (n == kSetGrid) {
    // In the grid value, bit 2 governs the X axis flag and bit 1 the two Y axes. The grid axis
    // setting divides bit 1 between them: 0 gives Y alone, 1 gives 2Y alone, 2 gives both.
    if (int r = ChartFlagChange(kAxisX, kFlagMajorGrid, Bit(v, 2))) return r;
    if (int r = ChartFlagChange(kAxisY, kFlagMajorGrid, Bit(v, 1) && gridAxis != 1)) return r;
    if (int r = ChartFlagChange(kAxis2Y, kFlagMajorGrid, Bit(v, 1) && (gridAxis & 3) != 0)) return r;
    // With both directions on, the minor grids stay as they are. Otherwise a direction that is off
    // loses its minor grid too: value 1 clears it on X, value 2 on Y and 2Y, value 0 on all three.
    if (v == 3) return 0;
    if (v != 2)
      if (int r = ChartFlagChange(kAxisX, kFlagMinorGrid, 0)) return r;
    if (v != 1) {
      if (int r = ChartFlagChange(kAxisY, kFlagMinorGrid, 0)) return r;
      if (int r = ChartFlagChange(kAxis2Y, kFlagMinorGrid, 0)) return r;
    }
    return 0;
  }
  // The grid axis matters here just while bit 1 of the grid setting is on. The axis that loses the
  // major grid loses its minor grid as well.
  if (n == kSetGridAxis && Bit(c->image[kSetGrid], 1)) {
    if (int r = ChartFlagChange(kAxisY, kFlagMajorGrid, v != 1)) return r;
    if (int r = ChartFlagChange(kAxis2Y, kFlagMajorGrid, (v & 3) != 0)) return r;
    if (v == 1)
      if (int r = ChartFlagChange(kAxisY, kFlagMinorGrid, 0)) return r;
    if (v == 0)
      if (int r = ChartFlagChange(kAxis2Y, kFlagMinorGrid, 0)) return r;
    return 0;
  }
  // Settings 28-30 belong to axes 0-2, and any nonzero mode turns the user scale flags on.
  if (n >= kSetScaleMode && n < kSetScaleMode + 3) return ChartFlagChange(n - kSetScaleMode, kFlagUserScale, v != 0);
  return 0;
}

int EntryByte(uint8_t* field, uint8_t v) {
  if (int r = ChartJournalSaveBytes(field, 1)) return r;
  *field = v;
  return 0;
}

// Step 5: a per-series setting of series A-F mirrored into its entry.
int Mirror(ChartSettings* c, int n, uint8_t v) {
  // The distance from the first setting of a block is the series number; a series without an entry
  // gives null and is left alone.
  auto entry = [&](int first) { return ChartFindEntry(c, n - first); };
  if (n >= kChartSetColour && n < kChartSetColour + 6) {
    if (ChartSeriesEntry* e = entry(kChartSetColour)) return ChartSeriesColourSet(e, v);
  } else if (n >= kChartSetHatch && n < kChartSetHatch + 6) {
    if (ChartSeriesEntry* e = entry(kChartSetHatch)) return ChartSeriesHatchSet(e, v);
  } else if (n >= kChartSetValueAxis && n < kChartSetValueAxis + 6) {
    if (ChartSeriesEntry* e = entry(kChartSetValueAxis)) return EntryByte(&e->valueAxis, v);
  } else if (n >= kChartSetKind && n < kChartSetKind + 6) {
    const uint8_t type = c->image[kSetType];
    // The image byte has already been stored, but for these types the entry's kind does not follow
    // it.
    if (type == 1 || type == 3 || type == 6) return 0;
    if (ChartSeriesEntry* e = entry(kChartSetKind)) return EntryByte(&e->kind, v);
  } else if (n >= kChartSetLabelPos && n < kChartSetLabelPos + 6) {
    if (ChartSeriesEntry* e = entry(kChartSetLabelPos)) return EntryByte(&e->labelPosition, v);
  }
  return 0;
}

// The three routines of the text groups change a copy of a slot's font.
void FaceStyle(FontDescription* d, int group, uint8_t c) {
  // Choices 1-8 become k 0-7: the low two bits are the style and k of 4 or more selects the sans
  // face. Choice 7 gives k 6, sans with style bits 2. Choice 0 is the default, plain sans for
  // group 2 and plain serif for the others.
  const int k = (c == 0 ? (group == 2 ? 5 : 1) : c) - 1;
  d->style = uint8_t((d->style & ~(kFontBold | kFontItalic)) | (k & 3));
  const bool serif = k < 4;
  d->faceClass = serif ? kClassSerif : kClassSans;
  d->pitchFamily = serif ? kPitchSerif : kPitchSans;
  // Cleared in full first, so no letters of a longer old name remain and the copy below always
  // ends in a zero.
  std::memset(d->face, 0, sizeof d->face);
  std::strncpy(d->face, serif ? kFaceSerif : kFaceSans, sizeof d->face - 1);
}

void Size(FontDescription* d, int group, uint8_t c) {
  // Choice 5 gives 16, while choice 0 in group 0 gives 18.
  d->size = c >= 1 && c <= 9 ? kSizes[c - 1] : kGroupDefaultSize[group];
}

bool Colour(FontDescription* d, uint8_t c) {
  if (c < 1 || c > 8) return false;   // 254: the texts are hidden, their fonts stay
  d->underlineStyle = kTextColours[c - 1];
  d->underline |= 1;
  return true;
}

// The fonts of every slot of text group g changed by the routine of the
// base for the choice c.
int GroupFontsApply(ChartSettings* c, int base, int group, uint8_t choice) {
  if (c == nullptr || group < 0 || group > 2) return 0;
  if (int r = ChartFontSlotsEnsure(c)) return r;
  const uint8_t* slots;
  const int count = ChartTextGroupSlots(group, &slots);
  for (int i = 0; i < count; ++i) {
    const int slot = slots[i];
    // Slots from kChartFontSlotSeries upwards belong to one series each and are skipped while that
    // series has no entry.
    if (slot >= kChartFontSlotSeries && ChartFindEntry(c, slot - kChartFontSlotSeries) == nullptr) continue;
    const FontDescription* from = FontRecordById(ChartFontSlotGet(c, slot));
    if (from == nullptr) continue;   // no format set: no font to change
    // A copy is changed and then looked up or added as a font of its own, so the existing font
    // record is not altered for others that use it.
    FontDescription d = *from;
    if (base == kChartGroupFace) FaceStyle(&d, group, choice);
    else if (base == kChartGroupSize) Size(&d, group, choice);
    else if (!Colour(&d, choice)) return 0;
    const int number = FontFindOrAdd(&d, false);
    if (number < 0) return msg::kOutOfMemory;
    if (int r = ChartFontSlotSet(c, slot, uint16_t(number))) return r;
  }
  return 0;
}

}  // namespace

int ChartTextGroupSlots(int group, const uint8_t** slots) {
  switch (group) {
    case 0: *slots = kGroupSlots0; return int(sizeof kGroupSlots0);
    case 1: *slots = kGroupSlots1; return int(sizeof kGroupSlots1);
    case 2: *slots = kGroupSlots2; return int(sizeof kGroupSlots2);
    // A null list with a count of zero lets a caller's loop simply run no times.
    default: *slots = nullptr; return 0;
  }
}

// Setting number and value are copied from the registers at the start, because the side effects
// run this same operation again through ChartSettingSetTo.
int ChartSettingSet() {
  ChartSettings* c = CurrentChartRecord;
  const ChartPending& p = ChartPendingRegisters();
  const int n = p.slot;
  const auto v = uint8_t(p.byte);
  // Setting bytes are 0-127; the image above them holds reals, texts and
  // words that have setters of their own.
  if (c == nullptr || n > kChartSettingByteLast) return 0;
  GraphRecordEnsure();
  if (int r = SideEffectsBefore(c, n, v)) return r;
  if (int r = ChartJournalSaveField(c, n, 1)) return r;
  if (c->image[n] != v) {
    c->image[n] = v;
    if (ChartNotifyOn) ChartChangedNotify();
  }
  // A new chart type decides the kind of every series entry again: 8 for a series that is always
  // filled, the series' own kind byte for A-F, and the shared new-series kind for the rest.
  if (n == kSetType) {
    for (int s = 0; s < kChartSeriesMax; ++s) {
      ChartSeriesEntry* e = ChartFindEntry(c, s);
      if (e == nullptr) continue;
      const uint8_t kind = ChartSeriesAlwaysFilled(c, s) ? 8
                           : s < kGraphSeriesFirstWide    ? c->image[kChartSetKind + s]
                                                          : c->image[kChartSetNewKind];
      if (int r = EntryByte(&e->kind, kind)) return r;
    }
    return 0;
  }
  if (int r = Mirror(c, n, v)) return r;
  // Turning percent on gives both Y axes kind 2; turning it off returns an axis of kind 2 to 0 and
  // leaves other kinds alone. The nested calls end there, since the check below finds nothing more
  // to change.
  if (n == kSetPercent) {
    for (int a = kAxisY; a <= kAxis2Y; ++a) {
      const uint8_t kind = c->image[kSetAxisKind + a];
      if (kind == kAxisKindPercent && v == 0) {
        if (int r = ChartSettingSetTo(kSetAxisKind + a, 0)) return r;
      } else if (kind != kAxisKindPercent && v != 0) {
        if (int r = ChartSettingSetTo(kSetAxisKind + a, kAxisKindPercent)) return r;
      }
    }
  }
  // The reverse link: another kind on either Y axis turns percent off. The byte is written
  // directly, because going through ChartSettingSetTo would also reset the other axis if it still
  // has the percent kind.
  if ((n == kSetAxisKind + kAxisY || n == kSetAxisKind + kAxis2Y) && v != kAxisKindPercent &&
      c->image[kSetPercent] != 0) {
    if (int r = ChartJournalSaveField(c, kSetPercent, 1)) return r;
    c->image[kSetPercent] = 0;
  }
  return 0;
}

// Both registers are put back even on failure, so this can be called in the middle of an operation
// that still relies on them.
int ChartSettingSetTo(int n, uint8_t v) {
  ChartPending& p = ChartPendingRegisters();
  const uint16_t slot = p.slot, byte = p.byte;
  p.slot = uint16_t(n);
  p.byte = v;
  const int r = ChartSettingSet();
  p.slot = slot;
  p.byte = byte;
  return r;
}

int ChartFlagChange(int axis, uint8_t mask, int on) {
  const ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || axis < 0 || axis > 2) return 0;
  const uint8_t now = c->image[kChartSetAxisFlags + axis];
  // Flags 0x43 with mask 0x40 switched off become 0x03. The change goes through the setting
  // operation, so it is journaled like any other.
  return ChartSettingSetTo(kChartSetAxisFlags + axis, uint8_t((now & ~mask) | (on ? mask : 0)));
}

int ChartTextGroupApplyBase(int base) {
  const ChartPending& p = ChartPendingRegisters();
  const int group = p.selector;
  if (group > 2) return 0;
  const auto v = uint8_t(p.byte);
  // The choice is stored before the fonts are touched; if storing it fails, the fonts stay as they
  // were.
  if (int r = ChartSettingSetTo(base + group, v)) return r;
  return GroupFontsApply(CurrentChartRecord, base, group, v);
}

// The record's text groups with the face, style and size their settings
// choose (a new font slot block is filled this way).
int ChartTextGroupApply(ChartSettings* c, int group) {
  // The group indexes the image directly, so it must be 0-2 and the record must exist. The size
  // pass starts from the fonts that the face pass has just stored.
  if (int r = GroupFontsApply(c, kChartGroupFace, group, c->image[kChartSetFace + group])) return r;
  return GroupFontsApply(c, kChartGroupSize, group, c->image[kChartSetSize + group]);
}

// Brings an entry back in line with the image byte without changing the setting itself. Colour and
// hatch of series A-F are handled; other settings return 0.
int ChartSeriesChoiceApply(ChartSettings* c, int setting) {
  if (setting >= kChartSetColour && setting < kChartSetColour + 6) {
    if (ChartSeriesEntry* e = ChartFindEntry(c, setting - kChartSetColour))
      return ChartSeriesColourSet(e, c->image[setting]);
  } else if (setting >= kChartSetHatch && setting < kChartSetHatch + 6) {
    if (ChartSeriesEntry* e = ChartFindEntry(c, setting - kChartSetHatch))
      return ChartSeriesHatchSet(e, c->image[setting]);
  }
  return 0;
}
