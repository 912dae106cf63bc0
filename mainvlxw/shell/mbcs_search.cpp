// Character and string search and comparison.
#include <cstring>

#include "mbcs_internal.h"

using mbcs::IsPlain;
using mbcs::St;
using mbcs::U;
using mbcs::UpperForCompare;

namespace {

inline bool IsLetter(uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
inline uint8_t Up(uint8_t b) { return (b >= 'a' && b <= 'z') ? uint8_t(b - 32) : b; }

// The walk behind the prefix tests and comparisons: 0 when the keyword is
// exhausted (the cursor then on the text's current character), else the
// sign of keyword minus text.
int PrefixCore(const char* keyword, const char** cursor, bool fold) {
  const char* k = keyword;
  // Works on copies: *cursor moves only when the result is 0, so a caller can try another keyword
  // from the same place.
  const char* t = *cursor;
  // Equal plain bytes can be skipped in one run only for an exact comparison; folding must look at
  // each pair, since 'a' and 'A' differ as bytes.
  if (!fold) {
    uint16_t n = PlainPrefixLength(k, t);
    k += n;
    t += n;
  }
  for (;;) {
    uint8_t kb = U(k)[0], tb = U(t)[0];
    if (tb == 0) {
      // Text that ends first makes the keyword the greater: "abc" against "ab" gives 1.
      if (kb != 0) return 1;
      *cursor = t;
      return 0;
    }
    if (IsPlain(kb)) {
      if (kb == tb || (fold && IsLetter(kb) && IsLetter(tb) && Up(kb) == Up(tb))) {
        ++k;
        ++t;
        continue;
      }
      // Two different plain bytes settle the order here. When only the keyword's byte is plain,
      // the full character codes are compared below.
      if (IsPlain(tb)) {
        uint8_t uk = fold ? Up(kb) : kb, ut = fold ? Up(tb) : tb;
        return uk > ut ? 1 : -1;
      }
    }
    // Tested before the reads below, so that the keyword is not read past its terminator.
    if (kb == 0) {
      *cursor = t;
      return 0;
    }
    // Both sides advance by whole characters, so a trail byte is never matched as a character of
    // its own.
    MbcsChar kc = CharReadNext(&k), tc = CharReadNext(&t);
    if (fold) {
      kc = UpperForCompare(kc);
      tc = UpperForCompare(tc);
    }
    // The wider signed type keeps the sign of the difference between two codes.
    int64_t d = int64_t(kc) - int64_t(tc);
    if (d != 0) return d > 0 ? 1 : -1;
  }
}

int CompareCore(const char* s1, const char* s2, bool fold) {
  const char* cur = s2;
  int r = PrefixCore(s1, &cur, fold);
  // A prefix match with text left over means s1 is the shorter string, hence the smaller: "ab"
  // against "abc" gives -1.
  return (r == 0 && *cur != 0) ? -1 : r;
}

int FindCore(const char** cursor, const char* pattern, bool fold) {
  // An empty pattern matches where the cursor stands.
  if (*pattern == 0) return 1;
  MbcsChar first = CharAt(pattern);
  // The length stops at a terminator, so a pattern ending in a cut-off multibyte character still
  // leaves rest inside the string.
  const char* rest = pattern + mbcs::SafeLen(pattern);
  const char* p = *cursor;
  for (;;) {
    if (!(fold ? CharFindCaseless(&p, first) : CharFind(&p, first))) return 0;
    const char* after = p;
    CharSkip(&after);
    const char* tail = after;
    // PrefixCore moves only tail, so the cursor is set to the start of the match, not its end. A
    // one-character pattern has an empty rest and matches at once.
    if (PrefixCore(rest, &tail, fold) == 0) {
      *cursor = p;
      return 1;
    }
    // Resumes one character after the failed start, not after the compared text, so overlapping
    // starts are found: "aab" in "aaab" fails at 0 and matches at 1.
    p = after;
  }
}

// On entry *cursor is the exclusive limit of the search, on success the last match before it. The
// scan runs forward from s because character boundaries are known only from the start of a string.
int FindLastCore(const char** cursor, const char* s, MbcsChar code, bool fold) {
  const char* limit = *cursor;
  const char* last = nullptr;
  const char* p = s;
  while ((fold ? CharFindCaseless(&p, code) : CharFind(&p, code)) && p < limit) {
    last = p;
    CharSkip(&p);
  }
  if (last == nullptr) return 0;
  *cursor = last;
  return 1;
}

}  // namespace

int CharFind(const char** cursor, MbcsChar code) {
  const char* p = *cursor;
  for (;;) {
    const char* q = p;
    MbcsChar c = CharReadNext(&q);
    // The end test comes before the comparison, so searching for code 0 returns 0. The cursor is
    // left alone on failure.
    if (c == 0) return 0;
    if (c == code) {
      *cursor = p;
      return 1;
    }
    p = q;
  }
}

int CharFindUpper(const char** cursor, uint8_t b) {
  uint16_t target = CharCodeUpper(b);
  // A byte without an upper form can match only itself, so the exact search serves.
  if (target == kNoUpperForm) return CharFind(cursor, b);
  const char* p = *cursor;
  while (*p != 0) {
    const char* q = p;
    if (NextCharUpper(&q) == target) {
      *cursor = p;
      return 1;
    }
    p = q;
  }
  return 0;
}

int CharFindUpperNext(const char** cursor, uint8_t b) {
  const char* p = *cursor;
  // Steps over the current character first, so repeated calls go from one match to the next
  // instead of finding the same one.
  CharSkip(&p);
  if (!CharFindUpper(&p, b)) return 0;
  *cursor = p;
  return 1;
}

int StrHasCharNoCase(const char* s, uint8_t b) { return CharFindUpper(&s, b); }

int CharFindCaseless(const char** cursor, MbcsChar code) {
  MbcsChar target = UpperForCompare(code);
  const char* p = *cursor;
  for (;;) {
    const char* q = p;
    MbcsChar c = CharReadNext(&q);
    if (c == 0) return 0;
    // The target was folded once before the loop; each text character is folded here by the same
    // rule, so either case matches.
    if (UpperForCompare(c) == target) {
      *cursor = p;
      return 1;
    }
    p = q;
  }
}

int CharFindLast(const char** cursor, const char* s, MbcsChar code) { return FindLastCore(cursor, s, code, false); }

int CharFindLastCaseless(const char** cursor, const char* s, MbcsChar code) {
  return FindLastCore(cursor, s, code, true);
}

int StrCompare(const char* s1, const char* s2) { return CompareCore(s1, s2, false); }

int StrCompareNoCase(const char* s1, const char* s2) { return CompareCore(s1, s2, true); }

// Returns 0 on a match, with the cursor just past the keyword, while the find functions return 1
// and leave it at the start of the match.
int StrPrefixCase(const char* keyword, const char** cursor) { return PrefixCore(keyword, cursor, false); }

int StrPrefixNoCase(const char* keyword, const char** cursor) { return PrefixCore(keyword, cursor, true); }

int StrFind(const char** cursor, const char* pattern) { return FindCore(cursor, pattern, false); }

int StrFindNoCase(const char** cursor, const char* pattern) { return FindCore(cursor, pattern, true); }

int StrCompareCollated(const char* s1, const char* s2, uint16_t mode) {
  const CountryDriver* d = St().driver;
  // Without a driver or its collate routine the order falls back to plain character codes, and
  // mode has no effect.
  if (d == nullptr || d->collate == nullptr) return StrCompare(s1, s2);
  int r = d->collate(s1, s2, mode);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Returns 1 for a match, unlike the comparisons, where 0 means equal. Without a driver routine the
// pattern is taken literally and must equal the whole text, ignoring case.
int StrCompareWildcard(const char* pattern, const char* text) {
  const CountryDriver* d = St().driver;
  if (d == nullptr || d->wildcard == nullptr) return StrCompareNoCase(pattern, text) == 0 ? 1 : 0;
  return d->wildcard(pattern, text) != 0 ? 1 : 0;
}
