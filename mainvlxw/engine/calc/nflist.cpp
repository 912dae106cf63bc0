// The number-format list: loading the catalogue from the resource module,
// the listed marks and their settings text, templates on demand.
#include <cstdio>
#include <cstring>

#include <win/resource.h>

#include "calc_deps.h"
#include "error.h"
#include "nflist.h"
#include "ritext.h"
#include "settings.h"
#include "slots.h"

namespace {

// Loads a catalogue of number formats from a binary resource into one shared list and answers
// questions about its entries by index. Queries call NumFormatListLoad themselves, so the first
// one triggers the load, while dropping, saving and freeing do nothing until a list exists.
// Template texts are fetched when first asked for and cached in their entry until dropped. Both
// places that change a listed flag adjust listedCount with it, because the parsing and saving
// loops use that count to stop early.
NumFormatList* g_list = nullptr;

// The size of one record in the resource. Records are copied bytewise onto the start of
// NumFormatEntry, so the leading fields of that struct must keep this layout.
constexpr int kResourceEntryBytes = 10;
constexpr int kSettingsMax = 256;

void Report(int16_t code) {
  SetError(code);
  ReportError();
}

NumFormatEntry* Entry(int n) {
  if (!g_list || n < 0 || n >= g_list->count) return nullptr;
  return &g_list->entries[n];
}

// Applies the settings text: numbers each followed by ';'.
void ApplyListed(const char* s) {
  // A number takes effect only at its ';', so an unterminated tail is ignored. Any other character
  // spoils the item up to the next ';'. With enough entries, "0;5;2;7x;" lists 0 and 5: 2 is
  // refused by the range test and 7x is marked bad.
  int value = 0;
  bool digits = false, bad = false;
  for (; *s && g_list->listedCount < g_list->count; ++s) {
    const char c = *s;
    if (c >= '0' && c <= '9') {
      if (!digits) value = 0;
      digits = true;
      // Growth stops at six digits, which prevents overflow and still leaves an oversized number
      // too large to pass the count test below.
      if (value < 100000) value = value * 10 + (c - '0');
    } else if (c == ';') {
      if (digits && !bad && value < g_list->count && (value == 0 || value > 3)) {
        NumFormatEntry& e = g_list->entries[value];
        // A repeated number must not be counted twice.
        if (!e.listed) {
          e.listed = 1;
          ++g_list->listedCount;
        }
      }
      digits = false;
      bad = false;
    } else {
      bad = true;
    }
  }
}

// Date and time kinds pick one of four consecutive strings by the current order setting; other
// kinds are string ids themselves. Masking with 3 keeps the choice inside its block: kind 51 with
// order 2 gives 80, kind 56 with order 1 gives 91.
uint16_t TemplateStringId(const NumFormatEntry& e) {
  int order = 0;
  switch (e.templateKind) {
    case 51:
    case 52: {
      int16_t v = 0;
      // A nonzero answer means the property could not be used, so the international settings
      // supply the order.
      if (PropertyGet(773, 0x6006, &v, sizeof v) != 0) {
        IntlRecord in;
        IntlSettingsGet(&in);
        v = in.dateType;
      }
      order = v & 3;
      return uint16_t((e.templateKind == 51 ? 78 : 86) + order);
    }
    case 55:
    case 56: {
      int16_t v = 0;
      if (PropertyGet(775, 0x6009, &v, sizeof v) != 0) {
        IntlRecord in;
        IntlSettingsGet(&in);
        v = in.timeType;
      }
      order = v & 3;
      return uint16_t((e.templateKind == 55 ? 82 : 90) + order);
    }
    default:
      return e.templateKind;
  }
}

void FreeTemplate(NumFormatEntry& e) {
  if (e.templateText) {
    // The block size is recomputed from the text, so a cached template must not be changed in
    // length after it is stored.
    MemFree(e.templateText, uint16_t(std::strlen(e.templateText) + 1));
    e.templateText = nullptr;
  }
}

}  // namespace

// Returns 0 when the list is ready, -1 for lack of memory and -4 for a missing resource. After a
// failure g_list stays null, so the next query tries again and reports again.
int NumFormatListLoad() {
  if (g_list) return 0;
  auto* list = static_cast<NumFormatList*>(MemAllocZero(sizeof(NumFormatList)));
  if (!list) {
    Report(-1);
    return -1;
  }
  const HINSTANCE module = HINSTANCE(ResourceModuleHandle());
  HRSRC res = module ? FindResource(module, MAKEINTRESOURCE(kNumFormatResource), RT_RCDATA) : 0;
  HGLOBAL mem = res ? LoadResource(module, res) : 0;
  const uint8_t* data = mem ? static_cast<const uint8_t*>(LockResource(mem)) : nullptr;
  if (!data) {
    if (mem) FreeResource(mem);
    MemFree(list, sizeof(NumFormatList));
    Report(-4);
    return -4;
  }
  const uint32_t size = SizeofResource(module, res);
  uint16_t count = 0;
  if (size >= 2) std::memcpy(&count, data, 2);
  // Never trust the count beyond the resource's size or a block's reach.
  const uint32_t fit = size >= 2 ? (size - 2) / kResourceEntryBytes : 0;
  if (count > fit) count = uint16_t(fit);
  // Block sizes are passed as 16-bit values; this cap keeps count * sizeof(NumFormatEntry) from
  // being truncated by the cast.
  const uint32_t maxEntries = 0xFFF0u / sizeof(NumFormatEntry);
  if (count > maxEntries) count = uint16_t(maxEntries);
  NumFormatEntry* entries = nullptr;
  if (count) {
    entries = static_cast<NumFormatEntry*>(MemAllocZero(uint16_t(count * sizeof(NumFormatEntry))));
    if (!entries) {
      UnlockResource(mem);
      FreeResource(mem);
      MemFree(list, sizeof(NumFormatList));
      Report(-1);
      return -1;
    }
  }
  for (uint16_t i = 0; i < count; ++i) std::memcpy(&entries[i], data + 2 + i * kResourceEntryBytes, kResourceEntryBytes);
  UnlockResource(mem);
  FreeResource(mem);
  list->entries = entries;
  list->count = count;
  // The list must be published before ApplyListed runs, since that function works on g_list.
  g_list = list;
  char text[kSettingsMax + 1] = {};
  IniGetString("NFORMAT", "nflist", "", text, sizeof text);
  ApplyListed(text);
  return 0;
}

int NumFormatListCount() {
  if (NumFormatListLoad() != 0) return 0;
  return g_list->count;
}

int NumFormatListedCount() {
  if (NumFormatListLoad() != 0) return 0;
  return g_list->listedCount;
}

// An index past the end counts as listed, a negative one does not. In context type 1, kinds 35 and
// 47 are reported as unlisted although their flag and listedCount stay unchanged.
int NumFormatIsListed(int n) {
  if (NumFormatListLoad() != 0) return 0;
  if (n < 0) return 0;
  if (n >= g_list->count) return 1;
  const NumFormatEntry& e = g_list->entries[n];
  if (CurrentContextType() == 1 && (e.templateKind == 35 || e.templateKind == 47)) return 0;
  return e.listed;
}

void NumFormatSetListed(int n, int flag) {
  if (NumFormatListLoad() != 0) return;
  NumFormatEntry* e = Entry(n);
  if (!e) return;
  const uint8_t v = flag ? 1 : 0;
  // Leaving early when nothing changes keeps listedCount in step with the flags.
  if (e->listed == v) return;
  e->listed = v;
  if (v)
    ++g_list->listedCount;
  else
    --g_list->listedCount;
}

uint16_t NumFormatKind(int n) {
  if (NumFormatListLoad() != 0) return 0;
  const NumFormatEntry* e = Entry(n);
  return e ? e->templateKind : 0;
}

// The buffer must hold up to 257 bytes, as no length is passed. It is left untouched when the
// list, the entry or the memory is unavailable.
void NumFormatTemplate(char* buffer, int n) {
  if (NumFormatListLoad() != 0) return;
  NumFormatEntry* e = Entry(n);
  if (!e) return;
  if (!e->templateText) {
    char text[kSettingsMax + 1] = {};
    const uint16_t id = TemplateStringId(*e);
    if (id) LoadString(HINSTANCE(ResourceModuleHandle()), id, text, kSettingsMax + 1);
    const size_t len = std::strlen(text);
    auto* copy = static_cast<char*>(MemAlloc(uint16_t(len + 1)));
    if (!copy) {
      Report(-1);
      return;
    }
    std::memcpy(copy, text, len + 1);
    e->templateText = copy;
  }
  std::strcpy(buffer, e->templateText);
}

void NumFormatNames(char* name, char* description, int n) {
  // Both outputs are emptied first, so a failed lookup still leaves valid strings. Each non-null
  // buffer needs 256 bytes.
  if (name) name[0] = 0;
  if (description) description[0] = 0;
  if (NumFormatListLoad() != 0) return;
  const NumFormatEntry* e = Entry(n);
  if (!e) return;
  if (name && e->nameText) MessageText(e->nameText, name, 256);
  if (description && e->descriptionText) MessageText(e->descriptionText, description, 256);
}

uint16_t NumFormatCodeOf(int n) {
  if (NumFormatListLoad() != 0) return 0;
  const NumFormatEntry* e = Entry(n);
  if (!e) return 2;
  // Currency entries take their decimals from the currency itself: two places give 0x22. The clamp
  // to 0..15 keeps the places within the low four bits, where NumberRaw reads them.
  if (n >= kNumFormatCurrencyFirst && n <= kNumFormatCurrencyLast) {
    int places = CurrencyPlaces(e->currency);
    if (places < 0) places = 0;
    if (places > 15) places = 15;
    return uint16_t(0x20 + places);
  }
  return e->code;
}

// Mode 1 turns an offset in the currency range into its currency, with 0 for none; other modes
// search the opposite way and answer -1 when nothing matches.
int NumFormatListLookup(int mode, int value) {
  if (NumFormatListLoad() != 0) return mode == 1 ? 0 : -1;
  if (mode == 1) {
    const NumFormatEntry* e = Entry(kNumFormatCurrencyFirst + value);
    return e && value >= 0 ? e->currency : 0;
  }
  for (int n = kNumFormatCurrencyFirst; n <= kNumFormatCurrencyLast && n < g_list->count; ++n)
    if (g_list->entries[n].currency == value) return n - kNumFormatCurrencyFirst;
  return -1;
}

// k counts from zero and is decremented only for listed entries, thanks to the short-circuit test.
int NumFormatNthListed(int k) {
  if (NumFormatListLoad() != 0) return -1;
  for (int n = 0; n < g_list->count; ++n)
    if (NumFormatIsListed(n) && k-- == 0) return n;
  return -1;
}

// The inverse of NumFormatNthListed: if 0, 4 and 7 are listed, entry 7 has position 2.
int NumFormatListedPosition(int n) {
  if (NumFormatListLoad() != 0) return -1;
  if (n < 0 || n >= g_list->count || !NumFormatIsListed(n)) return -1;
  int pos = 0;
  for (int i = 0; i < n; ++i)
    if (NumFormatIsListed(i)) ++pos;
  return pos;
}

// Cached date (kind 0) or time (kind 1) templates reflect the order setting at the time they were
// loaded; dropping them makes the next request choose the string again.
void NumFormatTemplatesDrop(int kind) {
  if (!g_list) return;
  for (int n = 0; n < g_list->count; ++n) {
    NumFormatEntry& e = g_list->entries[n];
    const bool dates = e.templateKind == 51 || e.templateKind == 52;
    const bool times = e.templateKind == 55 || e.templateKind == 56;
    if ((kind == 0 && dates) || (kind == 1 && times)) FreeTemplate(e);
  }
}

void NumFormatListSave() {
  if (!g_list) return;
  char text[1024];
  int len = 0, written = 0;
  text[0] = 0;
  for (int n = 0; n < g_list->count && written < g_list->listedCount; ++n) {
    if (!g_list->entries[n].listed) continue;
    char item[8];
    const int k = std::snprintf(item, sizeof item, "%d;", n);
    // Stops before an item that would not fit whole, so the text never ends in a cut number.
    if (len + k >= int(sizeof text)) break;
    std::memcpy(text + len, item, size_t(k) + 1);
    len += k;
    ++written;
  }
  IniPutString("NFORMAT", "nflist", text);
}

void NumFormatListFree() {
  if (!g_list) return;
  // Templates go first because their pointers live in the entries, and the count is still needed
  // for the size of the entry block.
  for (int n = 0; n < g_list->count; ++n) FreeTemplate(g_list->entries[n]);
  if (g_list->entries) MemFree(g_list->entries, uint16_t(g_list->count * sizeof(NumFormatEntry)));
  MemFree(g_list, sizeof(NumFormatList));
  g_list = nullptr;
}
