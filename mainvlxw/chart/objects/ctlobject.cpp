// Control objects: their texts, the blocks they own, and the host services
// through which add-ins and macros read, change, make and remove buttons and
// text blocks.
#include "ctlobject.h"

#include <algorithm>
#include <cstring>

#include "fmtstate.h"
#include "objlist.h"
#include "objplace.h"
#include "sheetdisp.h"

namespace {

bool IsCr(const char* p) { return p[0] == kMbcsGroup && p[1] == kMbcsCr; }
bool IsLf(const char* p) { return p[0] == kMbcsGroup && p[1] == kMbcsLf; }

}  // namespace

char* TextSoftBreaksStrip(char* text) {
  static char empty[1] = {0};
  if (text == nullptr) return empty;
  char* out = text;
  for (const char* p = text; *p != 0;) {
    if (IsCr(p) && p[2] != 0 && IsCr(p + 2)) {
      // A soft break: the run of returns and line feeds it starts goes.
      while (*p != 0 && (IsCr(p) || IsLf(p))) p += 2;
      continue;
    }
    *out++ = *p++;
  }
  *out = 0;
  return text;
}

int ControlTextHard(const char* text, char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  int n = 0;
  for (const char* p = text; p != nullptr && *p != 0 && n < size - 1;) {
    // Of a pair of returns the first is dropped: CR CR LF reads CR LF.
    if (IsCr(p) && p[2] != 0 && IsCr(p + 2)) {
      p += 2;
      continue;
    }
    out[n++] = *p++;
  }
  out[n] = 0;
  return n;
}

int ControlObjectTextSet(DrawObject* o, const char* text) {
  if (o == nullptr || o->kind != kDrawControl) return 0;
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  if (length + 2 > 0xFFF0) return kMsgNoMemoryText;
  char* copy = static_cast<char*>(FmtAllocJournaled(uint16_t(length + 2)));
  if (copy == nullptr) return kMsgNoMemoryText;
  if (length != 0) std::memcpy(copy, text, length);
  copy[length] = copy[length + 1] = 0;
  ControlTail* t = ControlTailOf(o);
  char* old = t->text;
  FmtSetPtrJournaled(reinterpret_cast<void**>(&t->text), copy);
  if (old != nullptr) FmtBlockRelease(old);
  if (o->subKind == kSubTextBlock) TextBlockReformatMark(o);
  return 0;
}

void ControlObjectBlocksFree(DrawObject* o) {
  if (o == nullptr || o->kind != kDrawControl) return;
  ControlTail* t = ControlTailOf(o);
  if (char* text = t->text) {
    FmtSetPtrJournaled(reinterpret_cast<void**>(&t->text), nullptr);
    FmtBlockRelease(text);
  }
  if (uint8_t* data = t->data) {
    FmtSetPtrJournaled(reinterpret_cast<void**>(&t->data), nullptr);
    FmtBlockRelease(data);
  }
}

void TextBlockReformatMark(DrawObject* o) {
  if (o == nullptr || o->kind != kDrawControl || o->subKind != kSubTextBlock) return;
  uint8_t one = 1;
  FmtSetBytesJournaled(&ControlTailOf(o)->reformat, &one, 1);
}
