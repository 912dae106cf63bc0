// Resource text tables: loading a file's pages, lookup by number, expansion of
// compressed texts.
//
// Nothing read from a file is trusted: the page count, every page size, every
// text offset and every decoding-tree entry is checked before the table is
// handed out, and every page carries one NUL byte beyond its end, so that a
// lookup or an expansion can never leave the page it starts in.
//
// Each table keeps the decoding tree of its own file: the compiler builds one
// tree per file, so a tree shared by the program would expand a plain file's
// texts, or another compressed file's, into garbage.
#include "ritext.h"

#include <cstring>

#include <win/kernel.h>

#include "error.h"
#include "msgnum.h"

struct TextTable {
  uint16_t count;
  HGLOBAL self;
  HGLOBAL pageHandle[kRiMaxPages];
  uint8_t* page[kRiMaxPages];   // null for absent pages
  uint16_t size[kRiMaxPages];   // bytes of the page, without its guard byte
  bool compressed;              // the file carried a decoding tree
  int16_t tree[kRiTreeBytes / 2];
};

namespace {

TextTable* g_current = nullptr;
unsigned g_generation = 0;   // counts the changes of the current table

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void* blockAlloc(DWORD bytes, HGLOBAL* handle) {
  *handle = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes);
  if (*handle == 0) return nullptr;
  void* p = GlobalLock(*handle);
  if (p == nullptr) {
    GlobalFree(*handle);
    *handle = 0;
  }
  return p;
}

void blockFree(HGLOBAL handle) {
  if (handle == 0) return;
  GlobalUnlock(handle);
  GlobalFree(handle);
}

void tableFree(TextTable* t) {
  if (t == nullptr) return;
  for (int i = 0; i < t->count; ++i) blockFree(t->pageHandle[i]);
  blockFree(t->self);
}

// Reads exactly n bytes: 0, kRiShortRead, or the source's own status.
int readExact(const RiSource& src, void* buf, int n) {
  int got = src.read(src.context, buf, n);
  if (got < 0) return -got;
  return got == n ? 0 : kRiShortRead;
}

// A page is sound when its offset table fits and every offset points inside
// the text area of the page (numbers without a text of their own point to a
// shared empty text).
bool pageSound(const uint8_t* page, uint16_t size) {
  if (size < kRiPageHeader) return false;
  for (int i = 0; i < kRiPageTexts; ++i) {
    uint16_t off = le16(page + 2 * i);
    if (off < kRiPageHeader || off >= size) return false;
  }
  return true;
}

// Every entry names a node (-1 to -255) or an output byte (0 to 255).
bool treeSound(const int16_t* tree) {
  for (int i = 0; i < kRiTreeBytes / 2; ++i)
    if (tree[i] < -255 || tree[i] > 255) return false;
  return true;
}

const TextTable* pageOf(const TextTable* t, uint16_t n, uint16_t* offset) {
  if (t == nullptr) return nullptr;
  int p = n >> 8;
  if (p >= t->count || t->page[p] == nullptr) return nullptr;
  *offset = le16(t->page[p] + 2 * (n & 0xFF));
  return t;
}

// Expands the stored bits from src up to end into buf (size >= 1).
int expand(const int16_t* tree, const uint8_t* src, const uint8_t* end, char* buf, int size) {
  int len = 0;
  int node = 0;
  for (; src < end; ++src) {
    for (int bit = 7; bit >= 0; --bit) {
      int stored = (*src >> bit) & 1;
      int16_t e = tree[2 * node + (stored ? 0 : 1)];
      if (e < 0) {
        node = -e;
        continue;
      }
      if (e == 0 || len >= size - 1) {
        buf[len] = '\0';
        return len;
      }
      buf[len++] = static_cast<char>(e);
      node = 0;
    }
  }
  buf[len] = '\0';
  return len;
}

}  // namespace

int TextFileLoadFrom(const RiSource& src, TextTable** out) {
  *out = nullptr;
  uint8_t header[8];
  int st = readExact(src, header, sizeof header);
  if (st != 0) return st;
  if (le16(header) != kRiMagic || le16(header + 2) != 1) return kRiBadMagic;
  if (le16(header + 4) != 1) return kRiBadKind;
  uint16_t count = le16(header + 6);
  if (count == 0) return kRiNoPages;
  if (count > kRiMaxPages) return kRiDamaged;
  uint8_t sizes[2 * kRiMaxPages];
  st = readExact(src, sizes, 2 * count);
  if (st != 0) return st;

  HGLOBAL self;
  auto* t = static_cast<TextTable*>(blockAlloc(sizeof(TextTable), &self));
  if (t == nullptr) return kRiNoMemory;
  t->self = self;
  t->count = count;
  for (int i = 0; i < count && st == 0; ++i) {
    uint16_t size = le16(sizes + 2 * i);
    if (size == 0) continue;
    // One zero byte past the page ends every text that the file left open.
    auto* page = static_cast<uint8_t*>(blockAlloc(DWORD(size) + 1, &t->pageHandle[i]));
    if (page == nullptr) {
      st = kRiNoMemory;
      break;
    }
    t->page[i] = page;
    t->size[i] = size;
    st = readExact(src, page, size);
    if (st == 0 && !pageSound(page, size)) st = kRiDamaged;
  }
  if (st == 0) {
    uint8_t trailer[4];
    if (src.read(src.context, trailer, 4) == 4 && le16(trailer) == kRiTrailerMark &&
        le16(trailer + 2) == 1) {
      uint8_t raw[kRiTreeBytes];
      st = readExact(src, raw, kRiTreeBytes);
      if (st == 0) {
        for (int i = 0; i < kRiTreeBytes / 2; ++i) t->tree[i] = static_cast<int16_t>(le16(raw + 2 * i));
        if (treeSound(t->tree)) t->compressed = true;
        else st = kRiDamaged;
      }
    }
  }
  if (st != 0) {
    tableFree(t);
    return st;
  }
  *out = t;
  return kRiLoaded;
}

const char* TextByIdIn(const TextTable* t, uint16_t n) {
  uint16_t off;
  if (pageOf(t, n, &off) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(t->page[n >> 8] + off);
}

const char* TextById(uint16_t n) { return TextByIdIn(g_current, n); }

void TextFileFree(TextTable* t) { tableFree(t); }

void TextFileFreeCurrent() {
  tableFree(g_current);
  g_current = nullptr;
  ++g_generation;
}

TextTable* TextTableCurrent() { return g_current; }

void TextTableMakeCurrent(TextTable* t) {
  tableFree(g_current);
  g_current = t;
  ++g_generation;
}

unsigned TextTableGeneration() { return g_generation; }

int MessageTextIn(const TextTable* t, uint16_t n, char* buf, int size) {
  if (size < 1) return 0;
  uint16_t off;
  if (pageOf(t, n, &off) == nullptr) {
    buf[0] = '\0';
    return 0;
  }
  const uint8_t* page = t->page[n >> 8];
  const uint8_t* text = page + off;
  if (t->compressed) return expand(t->tree, text, page + t->size[n >> 8], buf, size);
  int len = 0;
  while (len < size - 1 && text[len] != 0) {
    buf[len] = static_cast<char>(text[len]);
    ++len;
  }
  buf[len] = '\0';
  return len;
}

int MessageText(int n, char* buf, int size) {
  if (size < 1) return 0;
  if (n == msg::kExtraText) {
    int len = ErrorExtraTextTake(buf, size);
    return len < 0 ? 1 : len;
  }
  if (n < 0 || n > 0xFFFF) {
    buf[0] = '\0';
    return 0;
  }
  return MessageTextIn(g_current, static_cast<uint16_t>(n), buf, size);
}

int TextDecodingLoaded() { return g_current != nullptr && g_current->compressed ? 1 : 0; }

int TextTableCompressed(const TextTable* t) { return t != nullptr && t->compressed ? 1 : 0; }
