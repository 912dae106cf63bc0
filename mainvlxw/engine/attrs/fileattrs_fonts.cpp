// The fonts of a worksheet file: the format set's font table travels as
// records of sub-kind 4080, one per font in use, so that a cell styled with
// an added font (or a file whose own eight fonts were changed) draws in the
// same font when the file is read again.
//
// A file being opened has no format set yet: the display layer makes it
// once the records are in. The fonts read wait for it, per file, and go
// into the set as it is made (FileFontsTake); a file read into one that has
// its set already (a retrieve, a read into an open file) takes them at the
// end of the read.
#include <cstring>
#include <vector>

#include "attrs_internal.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "msgnum.h"
#include "openfile.h"
#include "wkssave.h"

using namespace attrs;

namespace {

// Record layout: sub-kind, font id, the record's first four words, its
// bytes 8-16, the face name with its terminator.
constexpr unsigned kFontWordsAt = 4, kFontBytesAt = 12, kFontFaceAt = 21;
constexpr unsigned kFontWordBytes = 8, kFontByteCount = 9;
static_assert(kFontWordBytes + kFontByteCount == offsetof(FontDescription, face));
constexpr unsigned kFontRecordMax = kFontFaceAt + kFontFaceSize;

struct PendingFont {
  int16_t file;
  uint16_t id;
  FontDescription record;
};
std::vector<PendingFont>& pending() {
  static auto* list = new std::vector<PendingFont>;
  return *list;
}

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

int putIn(FormatSet* set, int id, const FontDescription& r) {
  const int e = FontSetAt(set, id, &r);
  return e == kErrFontTableFull ? int(kMsgFormatRecordBad) : e;
}

// The font table entry of a number, or null (variants share their slot's).
FontTableEntry* entryOf(FormatSet* set, unsigned id) {
  if (!set || !set->fontTable || id >= set->fontCapacity || !set->fontTable[id].desc) return nullptr;
  return &set->fontTable[id];
}

const uint8_t* sheetFont(int sheet, unsigned font) {
  const int16_t file = FileBySheet(sheet);
  FormatSet* set = file >= 0 ? FileFormatSet(file) : nullptr;
  return reinterpret_cast<const uint8_t*>(set ? FontRecordIn(set, int(font)) : nullptr);
}
[[maybe_unused]] const bool g_registered = (attrs::g_sheetFontHook = sheetFont, true);

}  // namespace

int attrs::FontRecordParse(const uint8_t* d, uint16_t n, unsigned* id, FontDescription* out) {
  if (n < kFontFaceAt + 1) return kMsgFormatRecordBad;
  *id = word(d + 2);
  if (*id >= unsigned(kFontTableMax)) return kMsgFormatRecordBad;
  FontDescription& r = *out;
  r = FontDescription{};
  std::memcpy(&r, d + kFontWordsAt, kFontWordBytes);
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + kFontWordBytes, d + kFontBytesAt, kFontByteCount);
  // The face ends at its terminator, at the record's end or where the
  // field is full, whichever comes first.
  for (unsigned i = 0; i < kFontFaceSize - 1 && kFontFaceAt + i < n && d[kFontFaceAt + i]; ++i)
    r.face[i] = char(d[kFontFaceAt + i]);
  return 0;
}

int attrs::FontRecordRead(const uint8_t* d, uint16_t n, const FormatReadContext& c) {
  unsigned id = 0;
  FontDescription r;
  if (int e = FontRecordParse(d, n, &id, &r)) return e;
  if (c.file < 0) return 0;
  for (PendingFont& p : pending())
    if (p.file == c.file && p.id == id) {
      p.record = r;
      return 0;
    }
  try {
    pending().push_back(PendingFont{c.file, uint16_t(id), r});
  } catch (...) {
    return msg::kOutOfMemory;
  }
  return 0;
}

int FileFontsTake(int16_t file, FormatSet* set) {
  if (!set) return 0;
  int result = 0;
  auto& list = pending();
  for (const PendingFont& p : list)
    if (p.file == file && result == 0) result = putIn(set, p.id, p.record);
  std::erase_if(list, [file](const PendingFont& p) { return p.file == file; });
  // The sheets' own text colours come from their default styles' fonts,
  // which are the file's now.
  EnsureReady();
  for (int s = FileFirstSheet(file); s >= 0 && s <= FileLastSheet(file) && s < kAttrSheets; ++s)
    if (g_attrs.sheets[s] != &g_attrs.defaultRecord) SheetDefaultMetricsCompute(s, g_attrs.sheets[s]);
  return result;
}

void FileFontsPendingDrop(int16_t file) {
  std::erase_if(pending(), [file](const PendingFont& p) { return p.file == file; });
}

int attrs::FileFontsFinish(int16_t file) {
  if (FormatSet* set = FileFormatSet(file)) return FileFontsTake(file, set);
  return 0;
}

void attrs::StyleFontMarkUsed(int16_t file, const StyleRecord& r) {
  FormatSet* set = file >= 0 ? FileFormatSet(file) : nullptr;
  if (FontTableEntry* e = entryOf(set, StyleFontId(r))) e->flags |= kFontEntryUsed;
}

int FontRecordsWrite(int16_t file, FileHandleRec* handle, FormatRecordWriter writer) {
  FormatSet* set = file >= 0 ? FileFormatSet(file) : nullptr;
  if (!set || !set->fontTable) return 0;
  // The file's eight fonts go once each, whichever of their variants is in
  // use; the added fonts from 32 on by their own numbers.
  bool slotWritten[kFileFontCount] = {};
  for (int i = 0; i < set->fontCapacity; ++i) {
    const FontTableEntry* e = entryOf(set, unsigned(i));
    if (!e || !(e->flags & kFontEntryUsed)) continue;
    int id = i;
    if (i < kFontFirstFree) {
      id = i & (kFileFontCount - 1);
      if (slotWritten[id]) continue;
      slotWritten[id] = true;
    }
    const FontDescription& r = *e->desc;
    uint8_t rec[kFontRecordMax] = {};
    rec[0] = uint8_t(kSubFont);
    rec[1] = uint8_t(kSubFont >> 8);
    rec[2] = uint8_t(id);
    rec[3] = uint8_t(id >> 8);
    std::memcpy(rec + kFontWordsAt, &r, kFontWordBytes);
    std::memcpy(rec + kFontBytesAt, reinterpret_cast<const uint8_t*>(&r) + kFontWordBytes, kFontByteCount);
    const size_t face = strnlen(r.face, kFontFaceSize - 1);
    std::memcpy(rec + kFontFaceAt, r.face, face);
    if (int e2 = writer(kRecSub, handle, uint16_t(kFontFaceAt + face + 1), rec, nullptr)) return e2;
  }
  return 0;
}
