// The two lists of clipboard formats: the copy list (what the program can
// render) and the paste list (what it accepts), each behind an anchor for
// the program's private native format; the data-kind numbers that formats
// are made from.
#include <win/dialogs.h>

#include <cstring>

#include "exchange.h"
#include "mbcs.h"
#include "ritext.h"
#include "xchg_internal.h"

// Keeps two linked lists of format records, one for copying and one for pasting, and the bit mask
// of data-kind numbers in use. ClipFormatRegister(nullptr) must run first, because it gives the
// anchors their format number and takes the program's own kinds; records then go in behind the
// anchors by falling priority. Lookups by number or name walk a list from its anchor, so the
// native format is found like the others. The lists link the callers' own records, which must
// therefore outlive their registration.
ExchangeFormatNumbers g_exchangeFormats = {};

namespace {

constexpr uint16_t kTextNativeName = 4053, kTextLinkFormat = 4054;
constexpr uint16_t kTextTextName = 9984, kTextMetafileName = 10013;
constexpr uint16_t kDescNative = 10032;

uint16_t g_kindMask = 0;   // bit n-1: number n taken

// The anchors' name buffer, filled at start-up when empty.
char g_nativeName[40] = "";

uint16_t g_anchorKinds[] = {kKindSourceRef, kKindWorksheet, kKindGraphPicture, 0};

// Indexed by the list number, so kCopyList and kPasteList must stay the indexes of these two rows.
// Their format is 0 until start-up registers the native name.
ClipFormatReg g_anchors[2] = {
    {nullptr, g_anchorKinds, g_nativeName, 0, 0, kDescNative, kCopyList, 1, 0, kRouteBlock, nullptr},
    {nullptr, nullptr, g_nativeName, 0, 0, kDescNative, kPasteList, 1, kClipDdeLink, kRouteBlock, nullptr},
};

// The fixed records, in the order they are registered.
uint16_t g_pictureKinds[] = {kKindSourceRef, kKindRangePicture, 0};
uint16_t g_olderKinds[] = {kKindOlderWorksheet, 0};
uint16_t g_currentKinds[] = {kKindWorksheet, 0};
uint16_t g_graphKinds[] = {kKindSourceRef, kKindGraphPicture, 0};

char kNameText[] = "Text", kNameRtf[] = "Rich Text Format", kNamePicture[] = "Picture", kNameBitmap[] = "Bitmap",
     kNameDib[] = "DIB", kNameVw1[] = "Vw1", kNameVw3[] = "Vw3", kNameGraph[] = "TarsoVLXGraph";

constexpr int kFixedCount = 15;
// A template that is never linked itself. Priorities order each list: copying starts Vw3 (90),
// Rich Text Format (80), Text (70), Vw1 (60), and the chart format (20) comes last.
const ClipFormatReg kFixed[kFixedCount] = {
    {nullptr, nullptr, kNameText, 70, kCfText, 9984, kCopyList, 0, 0, kRouteBlock, ClipTextRender},
    {nullptr, nullptr, kNameRtf, 80, 0, 10025, kCopyList, 1, 0, kRouteBlock, RtfRender},
    {nullptr, g_pictureKinds, kNamePicture, 50, kCfMetafilePict, 10028, kCopyList, 0, 5, kRouteBlock, PictureRender},
    {nullptr, g_pictureKinds, kNameBitmap, 30, kCfBitmap, 10029, kCopyList, 0, 5, kRouteBlock, PictureRender},
    {nullptr, g_pictureKinds, kNameDib, 40, kCfDib, 10030, kCopyList, 0, 5, kRouteBlock, PictureRender},
    {nullptr, g_olderKinds, kNameVw1, 60, 0, 10027, kCopyList, 1, 1, kRouteBlock, WorksheetDataRender},
    {nullptr, g_currentKinds, kNameVw3, 90, 0, 10026, kCopyList, 1, 1, kRouteBlock, WorksheetDataRender},
    {nullptr, g_graphKinds, kNameGraph, 20, 0, 10031, kCopyList, 1, 5, kRouteBlock, GraphRender},
    {nullptr, nullptr, kNameText, 70, kCfText, 9984, kPasteList, 0, 1, kRouteDirect, TextAccept},
    {nullptr, nullptr, kNamePicture, 50, kCfMetafilePict, 10028, kPasteList, 0, 5, kRouteBlock, PictureAccept},
    {nullptr, nullptr, kNameBitmap, 30, kCfBitmap, 10029, kPasteList, 0, 5, kRouteBlock, PictureAccept},
    {nullptr, nullptr, kNameDib, 40, kCfDib, 10030, kPasteList, 0, 5, kRouteBlock, PictureAccept},
    {nullptr, nullptr, kNameVw1, 60, 0, 10027, kPasteList, 1, 1, kRouteBlock, WorksheetDataAccept},
    {nullptr, nullptr, kNameVw3, 90, 0, 10026, kPasteList, 1, 1, kRouteBlock, WorksheetDataAccept},
    {nullptr, nullptr, kNameGraph, 20, 0, 10031, kPasteList, 1, 13, kRouteBlock, GraphAccept},
};
ClipFormatReg g_fixed[kFixedCount];

// Folds only a to z, so bytes above 127 must match exactly, whatever the locale. The strings are
// equal only when both end at the same place.
bool asciiEqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z') x = uint8_t(x - 32);
    if (y >= 'a' && y <= 'z') y = uint8_t(y - 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

bool listed(int list) { return list == kCopyList || list == kPasteList; }

}  // namespace

// ---------------------------------------------------------------- data kinds

uint16_t DataKindAlloc() {
  // Takes the lowest free number; 0 means that all are taken.
  for (int n = 1; n <= kDataKindCount; ++n)
    if (!(g_kindMask & (1u << (n - 1)))) {
      g_kindMask = uint16_t(g_kindMask | (1u << (n - 1)));
      return DataKindCode(n);
    }
  return 0;
}

void DataKindRelease(uint16_t code) {
  const int n = DataKindNumber(code);
  if (n >= 1 && n <= kDataKindCount) g_kindMask = uint16_t(g_kindMask & ~(1u << (n - 1)));
}

uint16_t DataKindAllocMask() { return g_kindMask; }

void DataKindMaskAdd(uint32_t* mask, uint16_t code) {
  // The range test keeps an unknown code from becoming an invalid shift; such a code adds nothing.
  const int n = DataKindNumber(code);
  if (n >= 1 && n <= kDataKindCount) *mask |= 1u << (n - 1);
}

uint16_t DataKindMaskPop(uint32_t* mask) {
  // Takes the lowest number first, so a caller looping until 0 gets the kinds in ascending order:
  // a mask of 0x31 yields numbers 1, 5 and 6.
  for (int n = 1; n <= kDataKindCount; ++n)
    if (*mask & (1u << (n - 1))) {
      *mask &= ~(1u << (n - 1));
      return DataKindCode(n);
    }
  return 0;
}

uint32_t DataKindListToMask(const uint16_t* kinds) {
  uint32_t mask = 0;
  // The list ends at its 0 entry; a null list gives an empty mask, and a kind listed twice sets
  // one bit.
  for (const uint16_t* k = kinds; k && *k; ++k) DataKindMaskAdd(&mask, *k);
  return mask;
}

// ---------------------------------------------------------------- registry

ClipFormatReg* ClipFormatListHead(int list) { return listed(list) ? &g_anchors[list] : nullptr; }

// A null record asks for the start-up registration; otherwise the record is linked into the list
// it names. Returns 0 or a message number.
int ClipFormatRegister(ClipFormatReg* record) {
  if (record == nullptr) {
    if (g_nativeName[0] == 0) MessageText(kTextNativeName, g_nativeName, sizeof g_nativeName);
    char link[80] = "";
    MessageText(kTextLinkFormat, link, sizeof link);
    const char* names[5] = {g_nativeName, link, "OwnerLink", "ObjectLink", "Native"};
    uint16_t* numbers[5] = {&g_exchangeFormats.native, &g_exchangeFormats.link, &g_exchangeFormats.ownerLink,
                            &g_exchangeFormats.objectLink, &g_exchangeFormats.oleNative};
    // Windows gives the same number for the same name, so running this again in one session
    // changes nothing.
    for (int i = 0; i < 5; ++i) {
      *numbers[i] = uint16_t(RegisterClipboardFormat(names[i]));
      if (*numbers[i] == 0) return kXmsgFormatRefused;
    }
    g_anchors[0].format = g_anchors[1].format = g_exchangeFormats.native;
    // Numbers 1 to 6 are the program's own (taken once, however often the
    // program starts in one process).
    while ((g_kindMask & 0x3F) != 0x3F) DataKindAlloc();
    return 0;
  }
  // Must come before the list number is used as an index.
  if (!listed(record->list)) return kXmsgFormatRefused;
  ClipFormatReg* anchor = &g_anchors[record->list];
  if (record->byName) {
    record->format = uint16_t(RegisterClipboardFormat(record->name));
    if (record->format == 0) return kXmsgFormatRefused;
  }
  // The walk includes the anchor, so nobody can take over the native format within a list. Linking
  // one record twice would also close the list into a ring. The same format may still stand in
  // both lists, as Text does.
  for (ClipFormatReg* r = anchor; r; r = r->next)
    if (r == record || r->format == record->format) return kXmsgFormatRefused;
  // The kind is taken only after the other refusals, so a refused record uses up no number. It
  // overwrites the first entry of the record's kinds array, which must therefore be writable and
  // not shared.
  if (record->flags & kClipAllocKind) {
    const uint16_t code = DataKindAlloc();
    if (code == 0) return kXmsgFormatRefused;
    if (record->kinds) record->kinds[0] = code;
  }
  // Equal priorities keep their order of registration: a new 70 goes behind an existing 70 and
  // before a 60.
  ClipFormatReg* p = anchor;
  while (p->next && p->next->priority >= record->priority) p = p->next;
  record->next = p->next;
  p->next = record;
  return 0;
}

int ClipFormatUnregister(ClipFormatReg* record) {
  if (record == nullptr || !listed(record->list)) return kXmsgUnknownFormat;
  // Compares addresses, not formats, and starts behind the anchor, so an anchor can't be removed.
  for (ClipFormatReg* p = &g_anchors[record->list]; p->next; p = p->next)
    if (p->next == record) {
      p->next = record->next;
      record->next = nullptr;
      // Gives back the number taken at registration, which the next DataKindAlloc may hand out
      // again.
      if ((record->flags & kClipAllocKind) && record->kinds && record->kinds[0]) DataKindRelease(record->kinds[0]);
      return 0;
    }
  return kXmsgUnknownFormat;
}

int ClipFormatsRegisterFixed() {
  for (int i = 0; i < kFixedCount; ++i) {
    // The fresh copy clears the link and the registered number. Doing this to a record still in a
    // list would cut the list off there, hence the test in ClipboardFormatsRegister.
    g_fixed[i] = kFixed[i];
    if (int e = ClipFormatRegister(&g_fixed[i])) return e;
  }
  return 0;
}

ClipFormatReg* ClipFormatFind(uint16_t format, int list) {
  if (!listed(list)) return nullptr;
  for (ClipFormatReg* r = &g_anchors[list]; r; r = r->next)
    if (r->format == format) return r;
  return nullptr;
}

int ClipFormatByName(const char* name, uint16_t* format, int list) {
  if (!listed(list)) return kXmsgUnknownFormat;
  char wanted[128];
  // Without a name the text format is meant: this text is also the description of the Text
  // records, so the walk below finds them.
  if (name == nullptr) {
    MessageText(kTextTextName, wanted, sizeof wanted);
    name = wanted;
  }
  char metafile[64] = "";
  MessageText(kTextMetafileName, metafile, sizeof metafile);
  if (metafile[0] && StrCompareNoCase(name, metafile) == 0) {
    *format = kCfMetafilePict;
    return 0;
  }
  // A name matches either the registered name or the description from the message texts. On
  // failure the caller's format stays untouched.
  for (ClipFormatReg* r = &g_anchors[list]; r; r = r->next) {
    char description[128] = "";
    if (r->description) MessageText(r->description, description, sizeof description);
    if ((r->name && asciiEqualNoCase(name, r->name)) || (description[0] && asciiEqualNoCase(name, description))) {
      *format = r->format;
      return 0;
    }
  }
  return kXmsgUnknownFormat;
}

void ClipFormatNameById(uint16_t format, const char** name, int list) {
  if (!listed(list)) return;
  // Hands out the record's own name pointer and leaves the caller's value alone when nothing
  // matches, so the caller must set a default.
  for (ClipFormatReg* r = &g_anchors[list]; r; r = r->next)
    if (r->format == format) *name = r->name;
}

int ClipFormatIsPicture(const char* name, uint16_t format) {
  uint16_t graph = 0;
  ClipFormatByName(kNameGraph, &graph, kPasteList);
  if (name != nullptr) {
    uint16_t f = 0;
    // A name known to the paste list overrides the number passed in; an unknown one leaves that
    // number to decide.
    if (ClipFormatByName(name, &f, kPasteList) == 0) format = f;
  }
  return format == kCfBitmap || format == kCfMetafilePict || format == kCfDib || (graph != 0 && format == graph);
}

void ExchangeRegistryReset() {
  // Unlinks everything at once without visiting the records; all kind numbers become free,
  // add-ins' included. ClipFormatRegister(nullptr) has to run again before the formats are used.
  g_anchors[0].next = g_anchors[1].next = nullptr;
  g_kindMask = 0;
  g_exchangeFormats = {};
}

// ---------------------------------------------------------------- the shell's steps

void ClipboardCallbacksInstall() {
  if (int e = ClipFormatRegister(nullptr)) XchgStartupFailure(e);
  XchgStartupInstall();
}

void ClipboardFormatsRegister() {
  if (g_anchors[0].next == nullptr && g_anchors[1].next == nullptr) ClipFormatsRegisterFixed();
}

int ClipboardFormatFind(int list, const char* name, int from) {
  if (!listed(list) || name == nullptr) return -1;
  int i = 0;
  // Positions count the anchor as 0, which is never returned. With only the fixed records, "Text"
  // is at 3 in the copy list; passing 4 as the start then gives -1.
  for (ClipFormatReg* r = &g_anchors[list]; r; r = r->next, ++i)
    if (i >= from && i > 0 && asciiEqualNoCase(r->name, name)) return i;
  return -1;
}

// Moves a record regardless of priority. The target is counted after the record has been taken
// out: in A B C D, moving 1 to 3 gives B C A D. A target past the end appends, a source past the
// end does nothing.
void ClipboardFormatMove(int list, int from, int to) {
  if (!listed(list) || from <= 0 || to <= 0 || from == to) return;
  ClipFormatReg* before = &g_anchors[list];
  for (int i = 1; i < from && before->next; ++i) before = before->next;
  ClipFormatReg* r = before->next;
  if (r == nullptr) return;
  before->next = r->next;
  ClipFormatReg* at = &g_anchors[list];
  for (int i = 1; i < to && at->next; ++i) at = at->next;
  r->next = at->next;
  at->next = r;
}
