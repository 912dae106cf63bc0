// The font table of a format set: finding and adding font records by
// content, the numbered fonts with their bold and italic variants, the
// default set, face names by technology, and the typeface slots of the
// older side-file formats.
#include "fonttable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "devops.h"
#include "fmtutil.h"
#include "ritext.h"
#include "view.h"

namespace {

// Selects which row of standard face texts FontStandardFace reads: 1 takes the outline row, 3 the
// screen row, and other values the remaining row.
int g_technology = 3;
bool g_substitution = true;
bool g_defaultFontSet = false;
uint8_t g_sheetTextColour = 255;

// Both arrays belong to this module and are built and released together. The map has one entry for
// each font number the table could hold when it was built, and its values index the slots.
TypefaceSlot* g_typefaceSlots = nullptr;
int16_t* g_typefaceMap = nullptr;
int g_typefaceMapCount = 0;

constexpr uint16_t kFaceTextsOther[4] = {3447, 3448, 3449, 3429};
constexpr uint16_t kFaceTextsOutline[4] = {3444, 3445, 3446, 3429};
constexpr uint16_t kFaceTextsScreen[4] = {3426, 3427, 3428, 3429};
// Used when the texts are not loaded: the screen's faces.
constexpr const char* kFaceFallback[4] = {"Helv", "Tms Rmn", "Courier", "Symbol"};

// The whole 32 bytes are cleared first because FontFindOrAddIn compares records with memcmp:
// leftover bytes after a short name would make two equal fonts look different. Copying at most 31
// characters keeps the last byte zero.
void copyFace(char out[32], const char* face) {
  std::memset(out, 0, 32);
  std::strncpy(out, face ? face : "", 31);
}

// Only the entry array moves when it grows. The records are separate allocations, so a
// FontDescription pointer survives a growth, while a FontTableEntry pointer or reference does not.
// On failure the old table and its capacity stay as they were.
bool growTo(FormatSet* t, int capacity) {
  if (capacity > kFontTableMax) return false;
  if (capacity <= t->fontCapacity) return true;
  auto* grown = static_cast<FontTableEntry*>(std::realloc(t->fontTable, sizeof(FontTableEntry) * size_t(capacity)));
  if (!grown) return false;
  // realloc leaves the added part unset, and the searches take a null desc as the sign of an empty
  // entry.
  for (int i = t->fontCapacity; i < capacity; ++i) grown[i] = FontTableEntry{nullptr, 0};
  t->fontTable = grown;
  t->fontCapacity = int16_t(capacity);
  return true;
}

int roundUpStep(int n) { return ((n + kFontTableStep - 1) / kFontTableStep) * kFontTableStep; }

// Stores a copy of r at entry n (below 32: slot n & 7 and its variants).
int storeAt(FormatSet* t, int n, const FontDescription* r, uint8_t flags) {
  // Number 17, for instance, gives base 1, and the record then serves entries 1, 9, 17 and 25.
  int base = n < kFontFirstFree ? (n & 7) : n;
  if (!growTo(t, roundUpStep(base < kFontFirstFree ? kFontFirstFree : base + 1))) return -1;
  // An existing record is overwritten in place, so pointers handed out earlier by FontRecordIn
  // stay valid but show the new font.
  FontDescription* rec = t->fontTable[base].desc;
  if (!rec) {
    rec = static_cast<FontDescription*>(std::malloc(sizeof(FontDescription)));
    if (!rec) return -1;
  }
  std::memcpy(rec, r, sizeof *rec);
  if (base < kFontFirstFree) {
    // The four entries share one record, so it must be freed once only and a change to it reaches
    // every variant.
    for (int k = 0; k < 4; ++k) t->fontTable[base + 8 * k] = FontTableEntry{rec, flags};
  } else {
    t->fontTable[base] = FontTableEntry{rec, flags};
  }
  int last = base < kFontFirstFree ? base + 24 : base;
  // fontCount is one past the highest entry ever stored, not a tally of records: storing slot 1
  // raises it to at least 26.
  if (last + 1 > t->fontCount) t->fontCount = int16_t(last + 1);
  // Comes last, once the new content is in place, so that nothing cached for the previous content
  // of this entry is used again.
  FontCacheInvalidate(t, base);
  return base;
}

FontDescription defaultRecord(uint8_t faceClass, int16_t size) {
  FontDescription r{};
  r.size = r.secondSize = size;
  r.faceClass = faceClass;
  r.underlineStyle = 255;
  char face[32];
  FontStandardFace(faceClass, face);
  std::memcpy(r.face, face, 32);
  // Needs the face and class already set, since the character set and pitch are derived from both.
  FontCharsetPitch(&r);
  return r;
}

// Turns a table entry into a font number. Below kFontFirstFree the bold and italic bits of the
// number carry the style; from there on the number is the plain index and the style is read from
// the record.
int withVariantBits(int n, const FontDescription* r) {
  if (n >= kFontFirstFree) return n;
  n &= 7;
  if (r->style & kFontBold) n |= kFontBoldBit;
  if (r->style & kFontItalic) n |= kFontItalicBit;
  return n;
}

// Sans and serif faces are matched by prefix, so "Arial MT" and "TimesNewRomanPS" both count as
// standard; Symbol must match exactly.
bool standardFace(const char* face, uint8_t faceClass) {
  switch (faceClass) {
    case kClassSans: return std::strncmp(face, "Arial", 5) == 0 || std::strncmp(face, "Helv", 4) == 0;
    case kClassSerif: return std::strncmp(face, "Times", 5) == 0;
    case kClassSymbol: return std::strcmp(face, "Symbol") == 0;
    default: return false;
  }
}

// The per-set state: a short list, the last one found first.
struct StateSlot {
  const FormatSet* set;
  FontSetState* state;
};
// Never destroyed: the sets of files still open at exit keep their state.
std::vector<StateSlot>& g_states = *new std::vector<StateSlot>;
FontSetState g_spareState;  // answered when no memory is left for a state

// States are filed under the address of their set, so one must be dropped before a different set
// can appear at the same address and inherit it.
void FontSetStateDrop(const FormatSet* set) {
  for (size_t i = 0; i < g_states.size(); ++i)
    if (g_states[i].set == set) {
      delete g_states[i].state;
      g_states.erase(g_states.begin() + long(i));
      return;
    }
}

}  // namespace

// Creates the state on first request, so a non-null set always gets an answer. Moving a slot to
// the front swaps only the list entries; the state itself stays put and earlier pointers to it
// remain good.
FontSetState* FontSetStateOf(const FormatSet* set) {
  if (!set) return nullptr;
  for (size_t i = 0; i < g_states.size(); ++i)
    if (g_states[i].set == set) {
      if (i) std::swap(g_states[i], g_states[0]);
      return g_states[0].state;
    }
  FontSetState* st = new (std::nothrow) FontSetState{};
  if (!st) {
    g_spareState = FontSetState{};
    return &g_spareState;
  }
  for (int16_t& s : st->slotFont) s = -1;
  g_states.insert(g_states.begin(), StateSlot{set, st});
  return st;
}

// The result lies in 0 to 127 (a byte sum of 300 gives 44) and is stored in an entry's flags
// together with the used mark. It covers the whole record, so a change to any field can alter it.
uint8_t FontCheckValue(const FontDescription* r) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(r);
  unsigned sum = 0;
  for (size_t i = 0; i < sizeof *r; ++i) sum += b[i];
  return uint8_t(sum % 128);
}

// Records already stored keep their faces; the slots take the new technology's faces when
// FontSlotRefresh next runs.
void FontTechnologySet(int technology) { g_technology = technology; }
int FontTechnology() { return g_technology; }
void FontFaceSubstitutionSet(bool on, bool defaultFontSet) {
  g_substitution = on;
  g_defaultFontSet = defaultFontSet;
}
void FontDefaultFaceKeep() { g_defaultFontSet = true; }
void FontSheetTextColourSet(uint8_t colour) { g_sheetTextColour = colour; }

void FontStandardFace(int faceClass, char out[32]) {
  faceClass &= 3;
  const uint16_t* texts = g_technology == 1 ? kFaceTextsOutline : g_technology == 3 ? kFaceTextsScreen : kFaceTextsOther;
  const char* face = TextById(texts[faceClass]);
  copyFace(out, face && *face ? face : kFaceFallback[faceClass]);
}

// The set must not own a table yet, because the pointer is overwritten without being freed.
// Returns 1, or 0 on failure.
int FontTableCreate(FormatSet* t) {
  t->fontTable = nullptr;
  t->fontCount = t->fontCapacity = 0;
  FontSetStateDrop(t);
  for (int16_t& s : FontSetStateOf(t)->slotFont) s = -1;
  if (!growTo(t, kFontTableStep)) return 0;
  const struct { uint8_t cls; int16_t size; } kDefaults[kFontSlots] = {
      {kClassSans, 12},  {kClassSans, 14},  {kClassSans, 24},  {kClassSerif, 6},
      {kClassSerif, 8},  {kClassSerif, 10}, {kClassSerif, 12}, {kClassSymbol, 12}};
  for (int i = 0; i < kFontSlots; ++i) {
    FontDescription r = defaultRecord(kDefaults[i].cls, kDefaults[i].size);
    // The table starts empty and the eight defaults differ from one another, so each lands in the
    // next slot, 0 to 7, and its variants are filled along with it.
    int n = FontFindOrAddIn(t, &r, true);
    if (n < 0) {
      FontTableFree(t);
      return 0;
    }
    FontSetStateOf(t)->slotFont[i] = int16_t(n & 7);
  }
  // The first free entry receives its own copy of the default font, so later changes to slot 0
  // leave it alone.
  if (storeAt(t, kFontFirstFree, t->fontTable[0].desc, t->fontTable[0].flags) < 0) {
    FontTableFree(t);
    return 0;
  }
  return 1;
}

void FontTableFree(FormatSet* t) {
  if (!t) return;
  FontSelectionDrop();  // none of its fonts may stay selected
  // The cached font handles are owned by the set's state, so they are deleted before the state is
  // dropped at the end. Windows does not delete a font still selected into a device context, hence
  // the deselection first.
  for (int i = 0; i < FontSetStateOf(t)->cacheCount; ++i)
    if (FontSetStateOf(t)->cache[i].font) DeleteObject(FontSetStateOf(t)->cache[i].font);
  FontSetStateOf(t)->cacheCount = 0;
  if (t->fontTable) {
    for (int i = 0; i < t->fontCapacity; ++i) {
      // Variant entries repeat the pointers of the eight slots; freeing them as well would free
      // each record four times.
      bool variant = i >= kFontSlots && i < kFontFirstFree;
      if (!variant) std::free(t->fontTable[i].desc);
    }
    std::free(t->fontTable);
  }
  t->fontTable = nullptr;
  t->fontCapacity = t->fontCount = 0;
  FontSetStateDrop(t);
}

// Releases only the records and the entry array. Unlike FontTableFree, it leaves the cached font
// handles and the set's state in place.
void FontTableMemoryRelease(FormatSet* t) {
  if (!t || !t->fontTable) return;
  for (int i = 0; i < t->fontCapacity; ++i)
    if (i < kFontSlots || i >= kFontFirstFree) std::free(t->fontTable[i].desc);
  std::free(t->fontTable);
  t->fontTable = nullptr;
  t->fontCapacity = t->fontCount = 0;
}

// Returns a font number, or -1 when the table is full or memory runs out. Without searchAll both
// the search and the choice of an empty entry start at kFontFirstFree, so the eight slots are
// neither returned nor filled.
int FontFindOrAddIn(FormatSet* t, const FontDescription* r, bool searchAll) {
  // An add-in's null record (host service 435) finds and adds nothing.
  if (!t || !r) return -1;
  uint8_t check = uint8_t(FontCheckValue(r) | kFontEntryUsed);
  int start = searchAll ? 0 : kFontFirstFree;
  int empty = -1;
  for (int i = start; i < t->fontCapacity; ++i) {
    const FontTableEntry& e = t->fontTable[i];
    if (!e.desc) {
      bool variant = i >= kFontSlots && i < kFontFirstFree;
      // The first hole is remembered for reuse. Empty variant entries do not qualify, since they
      // are filled only through their slot.
      if (empty < 0 && !variant) empty = i;
      continue;
    }
    // The flag byte is a quick test before the full comparison. It includes the used mark, so an
    // entry whose mark was cleared by FontsMarkUnused does not match here.
    if (e.flags == check && std::memcmp(e.desc, r, sizeof *r) == 0) return withVariantBits(i, r);
  }
  if (empty < 0) {
    if (t->fontCapacity >= kFontTableMax) return -1;
    empty = t->fontCapacity;
    if (!growTo(t, t->fontCapacity + kFontTableStep)) return -1;
  }
  int n = storeAt(t, empty, r, check);
  return n < 0 ? -1 : withVariantBits(n, r);
}

int FontFindOrAdd(const FontDescription* r, bool searchAll) { return FontFindOrAddIn(CurrentFormatSet, r, searchAll); }

// Numbers below kFontFirstFree replace the whole slot with its variants, whichever variant is
// named.
int FontSetAt(FormatSet* t, int number, const FontDescription* r) {
  if (!t) return kErrNoFormatSet;
  if (number < 0 || number >= kFontTableMax) return kErrFontTableFull;
  if (!r) return kErrNoMemory;  // nothing to store (host service 1157)
  uint8_t check = uint8_t(FontCheckValue(r) | kFontEntryUsed);
  return storeAt(t, number, r, check) < 0 ? kErrNoMemory : 0;
}

FontDescription* FontRecordIn(FormatSet* t, int number) {
  if (!t || number < 0 || number >= t->fontCapacity) return nullptr;
  return t->fontTable[number].desc;
}

FontDescription* FontRecordById(int number) { return FontRecordIn(CurrentFormatSet, number); }

int FontCopyToFormatSet(FormatSet* source, int number, FormatSet* target, int* out) {
  if (!source || !target) return kErrNoFormatSet;
  const FontDescription* src = FontRecordIn(source, number);
  if (!src) return kErrNoFormatSet;
  FontDescription r = *src;
  // The variant's style lives in its number, while the copy goes to a free entry whose number
  // carries none. The bits are therefore moved into the record before the search.
  if (number >= kFontSlots && number < kFontFirstFree) {
    if (number & kFontBoldBit) r.style |= kFontBold;
    if (number & kFontItalicBit) r.style |= kFontItalic;
  }
  int n = FontFindOrAddIn(target, &r, false);
  if (n < 0) return target->fontCapacity >= kFontTableMax ? kErrFontTableFull : kErrNoMemory;
  int base = n < kFontFirstFree ? (n & 7) : n;
  target->fontTable[base].flags |= kFontEntryUsed;
  if (out) *out = n;
  return 0;
}

// Marks this one entry only; the other variants of the same slot keep their own marks.
void FontMarkUsed(int number) {
  FormatSet* t = CurrentFormatSet;
  if (!t || number < 0 || number >= t->fontCapacity || !t->fontTable[number].desc) return;
  t->fontTable[number].flags |= kFontEntryUsed;
}

void FontsMarkUnused() {
  FormatSet* t = CurrentFormatSet;
  if (!t) return;
  for (int i = 0; i < t->fontCapacity; ++i) t->fontTable[i].flags &= uint8_t(~kFontEntryUsed);
}

// Pass -1 to start at entry 0, then the last result to go on; -1 marks the end. Variants are
// reported separately when they are marked.
int FontNextUsed(FormatSet* t, int number) {
  if (!t) return -1;
  for (int i = number + 1; i < t->fontCapacity; ++i)
    if (t->fontTable[i].desc && (t->fontTable[i].flags & kFontEntryUsed)) return i;
  return -1;
}

void FontSetDefault(FormatSet* t, int number) {
  const FontDescription* r = FontRecordIn(t, number);
  if (!r || number == 0) return;
  // A copy is needed because variants 8, 16 and 24 share slot 0's record, and storeAt would then
  // copy the record onto itself.
  FontDescription copy = *r;
  uint8_t flags = t->fontTable[number].flags;
  storeAt(t, 0, &copy, flags);
}

// Searches only the free entries, so the font returned is independent of later changes to the
// eight slots. The colour is kept in underlineStyle.
int FontFaceRequest(int16_t size, bool bold, uint8_t colour) {
  FontDescription r = defaultRecord(kClassSans, size);
  if (bold) r.style |= kFontBold;
  r.underlineStyle = colour;
  r.charSet = 1;
  return FontFindOrAdd(&r, false);
}

int FontFaceRequestDefault() { return FontFaceRequest(12, true, 255); }

// Call after editing a record in place: the search compares the stored check value first and would
// otherwise miss the font. The used mark of each entry is kept.
void FontChecksumRefresh(FormatSet* t, int number) {
  const FontDescription* r = FontRecordIn(t, number);
  if (!r) return;
  int base = number < kFontFirstFree ? (number & 7) : number;
  uint8_t check = FontCheckValue(r);
  int steps = base < kFontFirstFree ? 4 : 1;
  for (int k = 0; k < steps; ++k) {
    FontTableEntry& e = t->fontTable[base + 8 * k];
    e.flags = uint8_t((e.flags & kFontEntryUsed) | check);
  }
}

// Leaves size, style and character set alone. For a record held in a table, the stored check value
// must be refreshed afterwards.
void FontFacePostScriptSans(FontDescription* r) {
  r->faceClass = kClassSans;
  r->pitchFamily = 0x22;
  copyFace(r->face, "Arial MT");
}

void FontFacePostScriptSerif(FontDescription* r) {
  r->faceClass = kClassSerif;
  r->pitchFamily = 0x12;
  copyFace(r->face, "TimesNewRomanPS");
}

void FontCharsetPitch(FontDescription* r) {
  const char* f = r->face;
  bool symbolFace = std::strcmp(f, "Wingdings") == 0 || std::strcmp(f, "ITC Zapf Dingbats") == 0 ||
                    std::strcmp(f, "ZapfDingbats") == 0;
  r->charSet = (symbolFace || r->faceClass == kClassSymbol) ? SYMBOL_CHARSET : ANSI_CHARSET;
  switch (r->faceClass) {
    case kClassSans: r->pitchFamily = 0x20; break;
    case kClassSerif: r->pitchFamily = 0x10; break;
    case kClassFixed: r->pitchFamily = 0x30; break;
    case kClassScript: r->pitchFamily = 0x40; break;
    case kClassDecorative: r->pitchFamily = 0x50; break;
    default: r->pitchFamily = 0; break;
  }
  // These adjustments depend on the value set by the switch: Times New Roman in the serif class
  // goes from 0x10 to 0x20.
  if (std::strcmp(f, "Times New Roman") == 0) r->pitchFamily = uint8_t(r->pitchFamily + 0x10);
  if (std::strcmp(f, "Symbol") == 0) r->pitchFamily = uint8_t((r->pitchFamily & 0x0F) | 0x10);
  // Overwrites any separate second size, so a caller wanting one must set it after this call.
  r->secondSize = r->size;
}

void FontSlotRefresh(FormatSet* t, int slot) {
  if (!t || slot < 0 || slot >= kFontSlots) return;
  FontDescription* rec = FontRecordIn(t, slot);
  if (!rec) return;
  FontDescription r = *rec;
  bool keepFace = slot == 0 && g_defaultFontSet;
  // Classes above kClassSymbol keep their face, because FontStandardFace masks the class to two
  // bits and would give them an unrelated one.
  if (!keepFace && g_substitution && r.faceClass <= kClassSymbol) FontStandardFace(r.faceClass, r.face);
  // Slots hold the plain font; bold and italic come from the variant number.
  r.style = 0;
  r.underlineStyle = g_sheetTextColour;
  FontCharsetPitch(&r);
  storeAt(t, slot, &r, uint8_t(FontCheckValue(&r) | (t->fontTable[slot].flags & kFontEntryUsed)));
  FontSetStateOf(t)->slotFont[slot] = int16_t(slot);
}

void FontSlotsRefreshAll() {
  FormatSet* t = CurrentFormatSet;
  for (int s = 0; s < kFontSlots; ++s) FontSlotRefresh(t, s);
}

void FontListLine(FormatSet* t, int slot, char out[39]) {
  std::memset(out, ' ', 38);
  out[38] = '\0';
  const FontDescription* r = FontRecordIn(t, slot);
  if (!r) return;
  char line[64];
  int n = std::snprintf(line, sizeof line, "%.31s %d", r->face, r->size);
  // The terminator is not copied, so the blanks remain as padding: "Helv 12" fills 7 places and 31
  // blanks follow.
  std::memcpy(out, line, size_t(n < 38 ? n : 38));
}

int16_t FontSizeOf(int number) {
  const FontDescription* r = FontRecordById(number);
  return r ? r->size : 12;
}

// Differs from FontSizeOf in also replacing a stored size of zero or less, which FontSizeOf
// returns unchanged.
int FontPaintSize(int number) {
  const FontDescription* r = FontRecordById(number);
  return r && r->size > 0 ? int(r->size) : kZoomDefaultFontSize;
}

int16_t SizeFourFifths(int16_t size) { return MulDivRound(size, 4, 5); }

void FontServiceNothing(uint16_t) {}

// ---------------------------------------------------------------- typeface slots

int TypefaceSlotsBuild() {
  TypefaceSlotsFree();
  FormatSet* t = CurrentFormatSet;
  if (!t) return 0;
  g_typefaceSlots = static_cast<TypefaceSlot*>(std::calloc(kFontSlots, sizeof(TypefaceSlot)));
  g_typefaceMap = static_cast<int16_t*>(std::calloc(size_t(t->fontCapacity ? t->fontCapacity : 1), sizeof(int16_t)));
  if (!g_typefaceSlots || !g_typefaceMap) {
    TypefaceSlotsFree();
    return 0;
  }
  g_typefaceMapCount = t->fontCapacity;
  int filled = 0;
  // The eight slots are first seeded from the table's own slots, packed together if a record is
  // absent.
  for (int i = 0; i < kFontSlots; ++i) {
    const FontDescription* r = FontRecordIn(t, i);
    if (!r) continue;
    TypefaceSlot& s = g_typefaceSlots[filled++];
    s.size = r->size;
    std::memcpy(s.face, r->face, 32);
    s.faceClass = r->faceClass;
    s.used = 0;
  }
  g_typefaceSlots[0].used = 1;  // entry 0 gives slot 0
  for (int n = 1; n < t->fontCapacity; ++n) {
    const FontDescription* r = FontRecordIn(t, n);
    if (!r) continue;
    bool standard = standardFace(r->face, r->faceClass);
    int found = -1, freeSlot = -1, nearest = -1, nearestD = 1 << 30;
    for (int k = 0; k < kFontSlots; ++k) {
      const TypefaceSlot& s = g_typefaceSlots[k];
      // A font with a standard face needs only the same class and size; others must also have the
      // same name.
      if (k < filled && s.faceClass == r->faceClass && s.size == r->size &&
          (standard || std::strncmp(s.face, r->face, 32) == 0)) {
        found = k;
        break;
      }
      // Free means not yet claimed by a font number, so a seeded slot can still be overwritten.
      if (!s.used && freeSlot < 0) freeSlot = k;
      int d = std::abs(s.size - r->size);
      // The strict comparison keeps the earlier slot on a tie: for size 12, slots of 10 and 14 are
      // equally near and the lower index wins.
      if (k < filled && s.faceClass == r->faceClass && d < nearestD) nearest = k, nearestD = d;
    }
    if (found < 0 && freeSlot >= 0) {
      found = freeSlot;
      TypefaceSlot& s = g_typefaceSlots[found];
      s.size = r->size;
      std::memcpy(s.face, r->face, 32);
      s.faceClass = r->faceClass;
      if (found >= filled) filled = found + 1;
    }
    // Reached without a slot only when all eight are claimed: the nearest size in the same class
    // stands in, or slot 0 if no slot has that class.
    if (found < 0) found = nearest < 0 ? 0 : nearest;
    g_typefaceSlots[found].used = 1;
    g_typefaceMap[n] = int16_t(found);
  }
  return 1;
}

// The map is a snapshot from the last build. Fonts stored beyond its range since then, and entries
// that were empty, answer slot 0.
int TypefaceSlotOf(int number) {
  if (!g_typefaceMap || number < 0 || number >= g_typefaceMapCount) return 0;
  return g_typefaceMap[number];
}

// Also clears up a half-finished build, since free accepts null; resetting the pointers lets it be
// called repeatedly.
void TypefaceSlotsFree() {
  std::free(g_typefaceSlots);
  std::free(g_typefaceMap);
  g_typefaceSlots = nullptr;
  g_typefaceMap = nullptr;
  g_typefaceMapCount = 0;
}

// Null until a build succeeds; the array is released by the next build or by TypefaceSlotsFree.
const TypefaceSlot* TypefaceSlots() { return g_typefaceSlots; }
