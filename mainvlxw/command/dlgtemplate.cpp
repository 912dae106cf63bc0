// Dialog templates built in memory, as the dialog layer reads them from
// resources: a header with its caption and font, then one item after
// another. The block keeps its size and item count in front of the
// template while it grows; finishing drops them.
#include "rtdialog.h"

#include <win/kernel.h>

#include <cstring>

namespace {

constexpr int kCaptionMost = 64;
constexpr int kPrivateWords = 4;

size_t TextBytes(const char* text, size_t most = static_cast<size_t>(-1)) {
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  return (n < most ? n : most) + 1;
}

void PutText(uint8_t* at, const char* text, size_t bytes) {
  if (bytes > 1) std::memcpy(at, text, bytes - 1);
  at[bytes - 1] = 0;
}

uint16_t Word(const uint8_t* p) {
  uint16_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

void WordSet(uint8_t* p, uint16_t w) { std::memcpy(p, &w, sizeof w); }

}  // namespace

HGLOBAL DlgTemplateStart(const DlgTemplateHeader* header, const DlgTemplateFont* font) {
  const size_t caption = TextBytes(header->caption, kCaptionMost - 1);
  const size_t face = font != nullptr ? TextBytes(font->face) : 0;
  const size_t size = kPrivateWords + 4 + 1 + 8 + 1 + 1 + caption + (font != nullptr ? 2 + face : 0);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(size));
  if (block == 0) return 0;
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  WordSet(p, static_cast<uint16_t>(size));
  uint8_t* h = p + kPrivateWords;
  std::memcpy(h, &header->style, 4);
  const int16_t box[4] = {header->x, header->y, header->cx, header->cy};
  std::memcpy(h + 5, box, sizeof box);
  // Menu and class names are empty.
  PutText(h + 15, header->caption, caption);
  if (font != nullptr) {
    WordSet(h + 15 + caption, font->points);
    PutText(h + 17 + caption, font->face, face);
  }
  GlobalUnlock(block);
  return block;
}

HGLOBAL DlgTemplateAddItem(HGLOBAL block, const DlgTemplateItem* item) {
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  if (p == nullptr) return 0;
  const uint16_t size = Word(p);
  GlobalUnlock(block);
  const size_t cls = TextBytes(item->className), text = TextBytes(item->text);
  const size_t grown = size + 10 + 4 + cls + text + 1;
  if (grown > 0xFFFF) return 0;
  const HGLOBAL bigger = GlobalReAlloc(block, static_cast<DWORD>(grown), GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (bigger == 0) return 0;
  p = static_cast<uint8_t*>(GlobalLock(bigger));
  uint8_t* at = p + size;
  const int16_t box[4] = {item->x, item->y, item->cx, item->cy};
  std::memcpy(at, box, sizeof box);
  WordSet(at + 8, item->id);
  std::memcpy(at + 10, &item->style, 4);
  PutText(at + 14, item->className, cls);
  PutText(at + 14 + cls, item->text, text);
  at[14 + cls + text] = 0;
  WordSet(p, static_cast<uint16_t>(grown));
  WordSet(p + 2, static_cast<uint16_t>(Word(p + 2) + 1));
  GlobalUnlock(bigger);
  return bigger;
}

HGLOBAL DlgTemplateFinish(HGLOBAL block, uint16_t* count) {
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  if (p == nullptr) return block;
  const uint16_t size = Word(p), items = Word(p + 2);
  std::memmove(p, p + kPrivateWords, size - kPrivateWords);
  p[4] = static_cast<uint8_t>(items);
  GlobalUnlock(block);
  if (count != nullptr) *count = items;
  return block;
}

