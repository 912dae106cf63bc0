// Z54CLS: character sets and the conversion of texts between them and the
// program's multi-byte set (layout of that set in <family/z54cls.h>).
//
// Every conversion goes through the characters' Unicode values: a text is
// read character by character in its own set and each character written in
// the other. DOS code pages 437 and 850 take the country driver's tables
// (what Windows-1252 has of them); everything else comes from iconv.
#include "clscodec.h"

#include <family/z54cls.h>
#include <win/kernel.h>

#include <cstring>
#include <memory>
#include <vector>

// Keeps contexts, each naming a character set, and translations, which are prepared byte tables,
// and converts, searches and measures texts by them. ClsStart must come first: until then most
// entries refuse to work, and ClsEnd drops all contexts and translations at once. A caller makes a
// context, gives it a set with ClsSetSet, and may build a translation and attach it to the target
// context. ClsConvert then copies ready pieces when that translation fits and otherwise goes
// through cls::Convert. The library owns both kinds of object; callers hold plain pointers, which
// are looked up in the lists before use.
struct ClsContext {
  WORD side = 0;
  int16_t set = 0;
  BYTE group = 0;
  int16_t defaultSet = 0;
  ClsTranslation* attached = nullptr;
};

// The pieces of the program's set that each byte of a single-byte set
// becomes, for the program's group the translation was built for.
struct ClsTranslation {
  int16_t set = 0;
  BYTE group = 0;
  bool hasPieces = false;
  std::string pieces[256];
};

namespace {

struct Library {
  bool started = false;
  std::vector<std::unique_ptr<ClsContext>> contexts;
  std::vector<std::unique_ptr<ClsTranslation>> translations;
};

Library& L() {
  static Library l;
  return l;
}

// Compares addresses only and never reads through the pointer, so a stale or foreign one is
// refused without being touched.
bool Owned(const ClsContext* c) {
  for (const auto& p : L().contexts)
    if (p.get() == c) return true;
  return false;
}

bool Owned(const ClsTranslation* t) {
  for (const auto& p : L().translations)
    if (p.get() == t) return true;
  return false;
}

// The set a context stands for now; 0 when it has none.
cls::Side SideOf(const ClsContext* c) {
  cls::Side s;
  s.set = c->set;
  s.group = c->group;
  // Both values are placeholders, resolved at each use: the context keeps the placeholder while
  // the conversion sees the default set behind it.
  if (s.set == kClsSetDefault || s.set == kClsSetDos) s.set = c->defaultSet;
  return s;
}

int16_t ClsStart() {
  L().started = true;
  return 0;
}

int16_t ClsEnd() {
  // Pointers handed out earlier are dead from here on; callers need new contexts and translations
  // after the next ClsStart.
  L().contexts.clear();
  L().translations.clear();
  L().started = false;
  return 0;
}

const ClsSetInfo* ClsSetTable(WORD* count) {
  if (!L().started) {
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  size_t n = 0;
  const ClsSetInfo* t = cls::SetTable(&n);
  if (count != nullptr) *count = static_cast<WORD>(n);
  return t;
}

ClsContext* ClsContextNew(WORD side) {
  if (!L().started || side > 1) return nullptr;
  auto c = std::make_unique<ClsContext>();
  c->side = side;
  ClsContext* raw = c.get();
  L().contexts.push_back(std::move(c));
  return raw;
}

// Passing null detaches. The context only borrows the translation, which stays in the library's
// list until ClsEnd.
int16_t ClsAttach(ClsContext* c, ClsTranslation* t) {
  if (!L().started) return kClsErrNotStarted;
  if (!Owned(c) || (t != nullptr && !Owned(t))) return kClsErrArgument;
  c->attached = t;
  return 0;
}

int16_t ClsSetGet(ClsContext* c, int16_t* set, BYTE* group) {
  if (!L().started) return kClsErrNotStarted;
  if (!Owned(c)) return kClsErrArgument;
  if (set != nullptr) *set = c->set;
  if (group != nullptr) *group = c->group;
  return 0;
}

int16_t ClsSetSet(ClsContext* c, int16_t set, BYTE group) {
  if (!L().started) return kClsErrNotStarted;
  if (!Owned(c)) return kClsErrArgument;
  if (set == kClsSetDefault || set == kClsSetDos) {
    // A placeholder needs a real set behind it: on a new context this fails, and it works once an
    // ordinary set has been chosen.
    if (c->defaultSet == 0) return kClsErrUnknownSet;
    c->set = set;
    return 0;
  }
  if (set == kClsSetProgram) {
    // Group 0 stands for the ANSI group; any other must be known. The group argument is read only
    // for the program's set.
    if (group != 0 && !cls::KnownGroup(group)) return kClsErrUnknownSet;
    c->set = set;
    c->group = group != 0 ? group : cls::kGroupAnsi;
    return 0;
  }
  if (cls::FindSet(set) == nullptr) return kClsErrUnknownSet;
  c->set = set;
  // Only the first ordinary set becomes the default; later choices change set but not defaultSet.
  // The program's set never becomes it, as that branch has already returned.
  if (c->defaultSet == 0) c->defaultSet = set;
  return 0;
}

int16_t ClsBuild(const ClsSetInfo* table, WORD count, int16_t set, ClsContext* to, ClsTranslation** out) {
  if (!L().started) return kClsErrNotStarted;
  if (table == nullptr || count == 0 || out == nullptr || !Owned(to)) return kClsErrArgument;
  *out = nullptr;
  // The two placeholders are accepted without looking in the caller's table; any other set must be
  // listed there.
  bool listed = set == kClsSetDefault || set == kClsSetDos;
  for (WORD i = 0; i < count && !listed; ++i) listed = table[i].set == set;
  if (!listed) return kClsErrUnknownSet;
  auto t = std::make_unique<ClsTranslation>();
  t->set = set;
  cls::Side target = SideOf(to);
  t->group = target.group;
  const cls::SetDef* def = cls::FindSet(set);
  // Pieces exist only for a single-byte source going into the program's set. In other cases the
  // translation is still made and returned, but ClsConvert takes the general way.
  if (def != nullptr && !def->multiByte && target.set == kClsSetProgram) {
    // Starts at 1 because byte 0 ends a text. A byte that does not convert keeps an empty piece.
    for (int b = 1; b < 256; ++b) {
      char in[2] = {static_cast<char>(b), 0};
      char piece[8];
      size_t len = 0;
      if (cls::Convert({def->set, 0}, target, in, piece, sizeof piece, &len) == 0) t->pieces[b].assign(piece, len);
    }
    t->hasPieces = true;
  }
  *out = t.get();
  L().translations.push_back(std::move(t));
  return 0;
}

// On entry *size is the room in out, terminator included; on return it is the bytes written
// without the terminator.
int16_t ClsConvert(ClsContext* from, ClsContext* to, const char* text, char* out, WORD* size) {
  if (!L().started) return kClsErrNotStarted;
  if (!Owned(from) || !Owned(to) || text == nullptr || out == nullptr || size == nullptr) return kClsErrArgument;
  if (*size == 0) return kClsErrNoRoom;
  cls::Side a = SideOf(from), b = SideOf(to);
  // A context without a set yields an empty text as well as the error, so out is terminated.
  if (a.set == 0 || b.set == 0) {
    out[0] = 0;
    *size = 0;
    return kClsErrUnknownSet;
  }
  size_t len = 0;
  int16_t r;
  const ClsTranslation* t = to->attached;
  // The pieces hold for one group and one source set, so both must match. The source may match as
  // the context names it, placeholder included, or as resolved.
  if (t != nullptr && b.set == kClsSetProgram && t->group == b.group && (t->set == from->set || t->set == a.set) &&
      t->hasPieces) {
    r = 0;
    size_t room = *size - 1u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
      // A piece is written whole or not at all. With *size 4 the room is 3: after two pieces of
      // one byte, a two-byte piece would need 4, so the result is 2 bytes and kClsErrNoRoom.
      const std::string& piece = t->pieces[*p];
      if (len + piece.size() > room) {
        r = kClsErrNoRoom;
        break;
      }
      std::memcpy(out + len, piece.data(), piece.size());
      len += piece.size();
    }
    out[len] = 0;
  } else {
    r = cls::Convert(a, b, text, out, *size, &len);
  }
  *size = static_cast<WORD>(len);
  return r;
}

const char* ClsSearch(ClsContext* c, const char* text, const char* pattern, WORD mode) {
  if (!L().started || !Owned(c) || text == nullptr || pattern == nullptr) return nullptr;
  return cls::Search(SideOf(c), text, pattern, mode);
}

const char* ClsStep(ClsContext* c, const char* at) {
  if (at == nullptr) return nullptr;
  // Without a usable context a character counts as one byte, and the terminator is never passed.
  if (!L().started || !Owned(c)) return *at != 0 ? at + 1 : at;
  return at + cls::CharLength(SideOf(c), at);
}

WORD ClsCharCount(ClsContext* c, const char* text) {
  if (text == nullptr) return 0;
  // Falls back to the ANSI set rather than failing, so a count comes back even before ClsStart.
  cls::Side s = L().started && Owned(c) ? SideOf(c) : cls::Side{kClsSetAnsi, 0};
  size_t n = 0;
  // Stops at 0xFFFF so the count cannot wrap in a WORD.
  for (const char* p = text; *p != 0 && n < 0xFFFF; p += cls::CharLength(s, p)) ++n;
  return static_cast<WORD>(n);
}

int16_t ClsByteSize(ClsContext* c, const char* text, WORD* size) {
  if (text == nullptr || size == nullptr) return kClsErrArgument;
  (void)c;
  // Counts bytes, not characters, and adds the terminator: "abc" gives 4. The limit of 0xFFFE
  // leaves room for that one, so the largest answer is 0xFFFF.
  size_t n = strnlen(text, 0xFFFE);
  *size = static_cast<WORD>(n + 1);
  return 0;
}

}  // namespace

// The functions are local to this file; callers reach them through these ordinals.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kClsOrdStart, ClsStart)
  WINLAYER_EXPORT(kClsOrdEnd, ClsEnd)
  WINLAYER_EXPORT(kClsOrdSetTable, ClsSetTable)
  WINLAYER_EXPORT(kClsOrdContext, ClsContextNew)
  WINLAYER_EXPORT(kClsOrdAttach, ClsAttach)
  WINLAYER_EXPORT(kClsOrdSetGet, ClsSetGet)
  WINLAYER_EXPORT(kClsOrdSetSet, ClsSetSet)
  WINLAYER_EXPORT(kClsOrdBuild, ClsBuild)
  WINLAYER_EXPORT(kClsOrdConvert, ClsConvert)
  WINLAYER_EXPORT(kClsOrdSearch, ClsSearch)
  WINLAYER_EXPORT(kClsOrdStep, ClsStep)
  WINLAYER_EXPORT(kClsOrdCharCount, ClsCharCount)
  WINLAYER_EXPORT(kClsOrdByteSize, ClsByteSize)
WINLAYER_EXPORTS_END
