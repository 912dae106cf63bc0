// The command-argument processor: the braced element's name and argument
// texts are scanned, each text becomes a typed entry (a string, a number, a
// range, a word of a group, a value left on the value stack) and the entries
// are released after the handler ran. Macro text is data: nothing here runs
// it anywhere but through the keyword table.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include "addinentry.h"
#include "msgnum.h"

#include "addinhost.h"
#include "argref.h"
#include "celladdr.h"
#include "commands.h"
#include "displayer.h"
#include "entryparse.h"
#include "exchange.h"
#include "fcode.h"
#include "formula.h"
#include "intl.h"
#include "macro_internal.h"
#include "macronames.h"
#include "nameitem.h"
#include "numfmt.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "slots.h"
#include "valstack.h"
#include "view.h"
#include "viewkeys.h"

namespace {

constexpr int kCodeBytes = 1100;
// The type-suffix letters are the country's: the two letters of text 3584
// (number, then string), upper-cased; N and S without it.
constexpr uint16_t kTextSuffixLetters = 3584;
constexpr char kSuffixNumberDefault = 'N', kSuffixStringDefault = 'S';
struct SuffixLetters {
  char number, string;
};
// The country's letters count only when text 3584 yields exactly two different alphabetic
// characters. With equal letters ArgScan could not tell a number suffix from a string one, so that
// case also falls back to N and S.
SuffixLetters SuffixLettersGet() {
  char text[8] = {};
  if (MessageText(kTextSuffixLetters, text, sizeof text) == 2) {
    const char n = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
    if (std::isalpha(static_cast<unsigned char>(n)) && std::isalpha(static_cast<unsigned char>(t)) && n != t)
      return {n, t};
  }
  return {kSuffixNumberDefault, kSuffixStringDefault};
}
constexpr uint16_t kTextFileEnd = 5143;
constexpr int kOptionBracketA = 18, kOptionBracketB = 19;
constexpr uint16_t kGroupOptions = kGroupSetOptions, kGroupPairs = 0;
constexpr uint16_t kNoAddinType = 92;   // an add-in command without a type list

// The semicolon, the closing brace and the colon end a token whatever the separator is. The colon
// does so only provisionally: ArgScan looks at what follows and may join the two pieces again.
bool IsTerminator(char c, char separator) { return c == ';' || c == separator || c == '}' || c == ':'; }

// Where the scanned texts go.
struct ArgWriter {
  // A null area makes the writer swallow characters, which lets SkipRest run the same scanners
  // without storing anything.
  MacroArgArea* area;
  // Index of the next free byte in the area's buffer, shared by all argument texts of one element.
  uint16_t used;
  bool Put(char c) {
    if (area == nullptr) return true;
    // The last byte of the buffer is never written. With a size of 10, index 8 is the highest that
    // can be filled, since 9 + 1 reaches the size.
    if (used + 1u >= area->size) return false;
    area->buffer[used++] = c;
    return true;
  }
};

const char* FileEndText() {
  const char* t = TextById(kTextFileEnd);
  // The mark must not be empty: CopyFileReference would match it at once without moving on, and
  // TokenScan would come back to the same "<<" forever.
  return t && *t ? t : ">>";
}

// A `<<`...`>>` file reference is taken whole.
int CopyFileReference(MacroScan* s, ArgWriter* w) {
  const char* end = FileEndText();
  const size_t n = std::strlen(end);
  while (s->position < s->length) {
    // The length test refuses an end mark that would reach past the end of the scanned text.
    if (std::strncmp(s->text + s->position, end, n) == 0 && s->position + n <= s->length) {
      for (size_t k = 0; k < n; ++k)
        if (!w->Put(s->text[s->position++])) return 9296;
      return 0;
    }
    if (!w->Put(s->text[s->position++])) return 9296;
  }
  // The text ran out before the end mark, so the whole element is malformed.
  return 9296;
}

// One unquoted token up to its terminator (outside quotes, parentheses and
// file references); the terminator is answered through *term.
int TokenScan(MacroScan* s, char separator, ArgWriter* w, char* term) {
  int depth = 0;
  bool inQuote = false;
  for (;;) {
    if (s->position >= s->length) return 9296;
    const char c = s->text[s->position];
    // Quotes stay in the output because the text may be compiled as a formula later. Terminators
    // and parentheses between them have no meaning. A doubled quote closes and reopens the quoted
    // part, which comes to the same.
    if (inQuote) {
      if (!w->Put(c)) return 9296;
      if (c == '"') inQuote = false;
      ++s->position;
      continue;
    }
    // This test comes before those for parentheses and terminators, so a colon or separator inside
    // the file name does not cut the reference.
    if (c == '<' && s->position + 1 < s->length && s->text[s->position + 1] == '<') {
      if (const int r = CopyFileReference(s, w)) return r;
      continue;
    }
    if (c == '"') inQuote = true;
    if (c == '(') ++depth;
    if (c == ')') {
      if (depth == 0) return 9296;
      --depth;
    }
    // Inside parentheses a separator belongs to the text: with a comma as separator, @SUM(A1,B2)
    // remains one argument, because depth is 1 at the comma.
    if (depth == 0 && IsTerminator(c, separator)) {
      // Two dots between the corners of a range are the range's own.
      if (c == '.' && separator == '.' && s->position + 1 < s->length && s->text[s->position + 1] == '.') {
        if (!w->Put('.') || !w->Put('.')) return 9296;
        s->position += 2;
        continue;
      }
      ++s->position;
      *term = c;
      return 0;
    }
    if (!w->Put(c)) return 9296;
    ++s->position;
  }
}

int QuotedScan(MacroScan* s, char separator, ArgWriter* w, char* term) {
  // Unlike TokenScan, this scan drops the enclosing quotes and turns a doubled quote into one, so
  // "a""b" is stored as a"b.
  ++s->position;
  for (;;) {
    if (s->position >= s->length) return 9296;
    const char c = s->text[s->position++];
    if (c == '"') {
      if (s->position < s->length && s->text[s->position] == '"') {
        ++s->position;
        if (!w->Put('"')) return 9296;
        continue;
      }
      break;
    }
    if (!w->Put(c)) return 9296;
  }
  // A terminator must follow the closing quote directly. Even a blank between them is an error, as
  // is further text such as "ab"c.
  if (s->position >= s->length || !IsTerminator(s->text[s->position], separator)) return 9296;
  *term = s->text[s->position++];
  return 0;
}

// The type a colon suffix gives the expected type.
int TypeMerge(uint16_t expected, bool number, bool quoted, uint16_t* out) {
  if (quoted && number) return 9315;
  // The stack flag says where the value goes, not what it is, so it is taken off for the
  // comparisons and joined to the result again.
  const uint16_t keep = expected & kArgOnStack;
  const uint16_t e = expected & static_cast<uint16_t>(~kArgOnStack);
  if (e == 0x4010) {
    *out = static_cast<uint16_t>(expected | (number ? kArgNumber : kArgString));
    return 0;
  }
  const bool compatible = e == 0 || (number ? (e & kArgNumber) : (e & (kArgString | kArgRangeElseString)));
  if (compatible) {
    // A string suffix makes the text a literal, which MacroArgConvert hands on without evaluating
    // it as a formula.
    if (!number) *out = static_cast<uint16_t>(kArgLiteral | keep);
    else if (e == 0x0C || e == 0) *out = static_cast<uint16_t>(0x8004 | keep);
    else *out = static_cast<uint16_t>(expected | kArgForced);
    return 0;
  }
  // Only mismatches get here: a string suffix on an argument that wants a number, then a number
  // suffix on one that wants a string. The second is allowed and changes the type; the first is
  // refused.
  if (!number && (e & kArgNumber)) return 9324;
  if (number && (e & kArgString)) {
    *out = static_cast<uint16_t>(0x8008 | keep);
    return 0;
  }
  return 9323;
}

// One argument text into the buffer; its entry type from the expected type.
int ArgScan(MacroScan* s, uint16_t expected, MacroArgEntry* entry, ArgWriter* w, char separator, char* term) {
  // Remembered because the buffer already holds the texts of earlier arguments; the suffix check
  // and the empty test below need the beginning of this one.
  const uint16_t start = w->used;
  const bool keyword = (expected & 0x13F) == kArgKeyword;
  // The quote and the leading blank have to be noted before the scan, which moves the position
  // past them and drops the quotes.
  const bool quoted = s->position < s->length && s->text[s->position] == '"';
  const bool blankLead = s->position < s->length && s->text[s->position] == ' ';
  int r = quoted ? QuotedScan(s, separator, w, term) : TokenScan(s, separator, w, term);
  if (r) return r;
  bool suffixed = false;
  uint16_t merged = 0;
  while (*term == ':') {
    // A colon belongs to the text (a sheet-qualified reference) unless a
    // type letter follows it.
    const uint16_t mark = w->used;
    const uint16_t at = s->position;
    // The probe shares the buffer but has its own fill count, so the token after the colon is
    // written ahead without being accepted. For A:B2 the probe is copied back to w and the text
    // stays whole; for 5:N it is abandoned and only the 5 remains.
    ArgWriter probe = *w;
    if (!probe.Put(':')) return 9296;
    const uint16_t tokenAt = probe.used;
    char next = 0;
    if ((r = TokenScan(s, separator, &probe, &next))) return r;
    const uint16_t tokenLength = static_cast<uint16_t>(probe.used - tokenAt);
    const char letter = tokenLength == 1 && w->area ? static_cast<char>(std::toupper(static_cast<unsigned char>(w->area->buffer[tokenAt]))) : 0;
    const SuffixLetters letters = SuffixLettersGet();
    // A single suffix letter followed by another colon is still part of the text, so the loop goes
    // round again.
    if ((letter == letters.number || letter == letters.string) && next != ':') {
      // Ends the text where the probe had put the colon, so that it can be evaluated. The count
      // then goes back to the mark, because the common ending below writes the same zero again.
      if (!w->Put(0)) return 9296;
      w->used = mark;
      if (!quoted && w->area) {
        w->area->buffer[mark] = 0;
        // A suffixed text without quotes must be a number or a formula that compiles, whichever
        // letter it carries. The test leaves a placeholder on the value stack, which is dropped
        // right after.
        const int v = MacroArgEvaluate(expected, w->area->buffer + start, true);
        if (v >> 8) return 9314;
        VsDropOne();
      }
      if ((r = TypeMerge(expected, letter == letters.number, quoted, &merged))) return r;
      suffixed = true;
      *term = next;
      break;
    }
    // Quoted text cannot be continued by a colon; after it a colon may only bring a type letter.
    if (quoted) return 9296;
    (void)at;
    *w = probe;
    *term = next;
  }
  if (!w->Put(0)) return 9296;
  const bool empty = w->area ? w->area->buffer[start] == 0 : false;
  // Arguments of a subroutine call get no type here. They stay as raw texts, and MacroArgsParse
  // leaves out the conversion for them as well.
  if (g_macro.keywordId == kIdSubroutineCall) {
    entry->type = empty && !quoted ? kArgAbsent : kArgLiteral;
    return 0;
  }
  // Quotes or a suffix make an empty text a given argument: "" is an empty string, while nothing
  // between two separators is an absent argument.
  if (empty && !quoted && !suffixed) {
    entry->type = kArgAbsent;
    return 0;
  }
  uint16_t t = suffixed ? merged : expected;
  if (keyword) {
    // This bit tells ArgKeyword to take the word as written and not to try it as a formula first.
    if (quoted) t |= 0x80;
  } else if (!suffixed && (quoted || blankLead)) {
    // Quoted text, or text with a leading blank, is meant as text: an argument that takes only a
    // number refuses it, and one that accepts strings or anything gets it as a literal.
    const uint16_t plain = expected & 0xFE7F & static_cast<uint16_t>(~kArgOnStack);
    if (plain == kArgNumber) return 9324;
    if ((expected & static_cast<uint16_t>(~kArgOnStack)) == 0 || (expected & 0x28)) t = kArgLiteral;
  }
  entry->type = static_cast<uint16_t>(t | (expected & kArgOnStack));
  return 0;
}

int SkipRest(MacroScan* s, char separator, char* term) {
  // Arguments beyond the maximum are ignored, but they must still be scanned by the same rules: a
  // brace inside quotes, parentheses or a file reference does not end the element.
  ArgWriter none{nullptr, 0};
  while (*term != '}') {
    int r;
    if (s->position < s->length && s->text[s->position] == '"') r = QuotedScan(s, separator, &none, term);
    else r = TokenScan(s, separator, &none, term);
    if (r) return r;
  }
  return 0;
}

// The value bytes hold a pointer, a number or a range description depending on the entry's type.
// They are copied bytewise, so no alignment of the field is assumed.
void PutPointer(MacroArgEntry* e, const void* p) { std::memcpy(e->value, &p, sizeof p); }
void* GetPointer(const MacroArgEntry& e) {
  void* p = nullptr;
  std::memcpy(&p, e.value, sizeof p);
  return p;
}

void StoreNumber(MacroArgEntry* e, uint16_t type) {
  std::memset(e->value, 0, sizeof e->value);
  // The value stays on the stack for the handler; the entry records only the type and keeps zeros.
  if (type & kArgOnStack) {
    e->type = type;
    return;
  }
  const uint8_t vt = VsTopType();
  // What is on top is no usable number, such as a blank cell. It is dropped to keep the stack
  // even, and the entry stands for zero in the width the type asks for.
  if (!(vt & kVsMaskValue) || (vt & kVsMaskSpecial)) {
    VsDropOne();
    e->type = static_cast<uint16_t>((type & kArgShort) ? 0x84 : (type & kArgLong) ? 0x104 : kArgNumber);
    return;
  }
  if ((type & (kArgShort | kArgString)) == kArgShort) {
    int16_t v = VsPopShortTrunc();
    // -32768 is stored as 0, so -32767 is the lowest short a handler can receive. The long branch
    // does the same with its own lowest value.
    if (v == INT16_MIN) v = 0;
    std::memcpy(e->value, &v, sizeof v);
    e->type = 0x84;
  } else if (type & kArgLong) {
    int32_t v = VsPopLongTrunc();
    if (v == INT32_MIN) v = 0;
    std::memcpy(e->value, &v, sizeof v);
    e->type = 0x104;
  } else {
    long double v = 0;
    VsPopFloat10(&v);
    // Ten bytes are the whole x87 extended value; the rest of a long double is padding.
    // MacroArgNumber and MacroArgTextGet read back the same ten into a zeroed variable.
    std::memcpy(e->value, &v, 10);
    e->type = static_cast<uint16_t>(kArgNumber | (type & kArgForced));
  }
}

// An option may carry a bracketed part; the word is looked up without what
// the brackets hold.
int OptionFind(const char* text, bool* bracket) {
  char word[256];
  std::strncpy(word, text ? text : "", sizeof word - 1);
  word[sizeof word - 1] = 0;
  *bracket = false;
  char* open = std::strchr(word, '[');
  char* close = open ? std::strchr(open, ']') : nullptr;
  if (open && close) {
    // The tail is moved up to the opening bracket, so "ab[cd]e" is looked up as "ab[]e". The
    // ranges overlap, hence memmove, and the extra byte brings the ending zero along.
    std::memmove(open + 1, close, std::strlen(close) + 1);
    *bracket = true;
  }
  return TextGroupFind(word, kGroupOptions);
}

int ArgKeyword(MacroArgEntry* e, const char* text, int keywordIndex) {
  const uint16_t t = e->type;
  // The number of the word group sits in the type's bits 9 to 15, above the bits that the 0x13F
  // test compares.
  const uint16_t group = static_cast<uint16_t>((t >> 9) & 0x7F);
  char* owned = nullptr;
  // An unquoted word may be a formula whose result names the keyword, so it is evaluated first. A
  // text result replaces the word, a result of another kind is an error, and a text that does not
  // evaluate is used as it stands.
  if (!(t & 0x80)) {
    const int r = MacroArgEvaluate(kArgString, text, false);
    if (!(r >> 8) && ((r & 0xFF) & kVsMaskText)) {
      owned = VsPopString();
      if (owned == nullptr) return msg::kOutOfMemory;
      text = owned;
    } else if (!(r >> 8)) {
      VsDropOne();
      return 9324;
    }
    // Text that is no formula is its own word.
  }
  char word[256];
  std::strncpy(word, text ? text : "", sizeof word - 1);
  word[sizeof word - 1] = 0;
  // The word has been copied, so the string taken from the value stack can go before any of the
  // returns below.
  if (owned) MemFreeOwned(owned);
  bool bracket = false;
  int position = group == kGroupOptions ? OptionFind(word, &bracket) : TextGroupFind(word, group);
  if (position < 0) return 9324;
  // The words of this group come in pairs, and only the place within the pair counts: positions 0,
  // 2 and 4 give 0, positions 1, 3 and 5 give 1.
  if (group == kGroupPairs) position %= 2;
  if (group == kGroupOptions) {
    if (keywordIndex >= 0 && kKeywordTextBase + keywordIndex == 3900) g_macro.optionIndex = position;
    if (position == kOptionBracketA || position == kOptionBracketB) g_macro.optionBracket = bracket;
  }
  std::memset(e->value, 0, sizeof e->value);
  if (t & kArgOnStack) {
    VsPushShort(static_cast<int16_t>(position));
    return 0;
  }
  const int16_t v = static_cast<int16_t>(position);
  std::memcpy(e->value, &v, sizeof v);
  // The stored type is keyword plus group again, which is how MacroArgInteger and MacroArgTextGet
  // know to read a two-byte position.
  e->type = static_cast<uint16_t>(kArgKeyword | (group << 9));
  return 0;
}

}  // namespace

void MemFreeOwned(char* text) {
  // The block's size is worked out from the text, so this fits only a block that is exactly the
  // string and its zero. A string shortened after it was allocated would give the wrong size.
  if (text) MemFree(text, static_cast<uint16_t>(std::strlen(text) + 1));
}

CellAddr MacroArgBaseCell(uint16_t type) {
  CellAddr base = kMacroNoCell;
  if ((type & 0x90) == 0x90) base = g_macro.cell != kMacroNoCell ? g_macro.cell : g_macro.lastCell;
  else if (type & kArgRange) base = g_macro.lastCell;
  // Whenever the running macro offers no cell, the cell pointer becomes the base, so callers
  // always get an address to resolve against.
  if (base == kMacroNoCell) base = CellPointerAddress();
  return base;
}

int MacroKeywordScan(MacroScan* s, char* name, int size, char* terminator) {
  int n = 0;
  bool quotedPart = false;
  for (;;) {
    if (s->position >= s->length) return 9296;
    const char c = s->text[s->position];
    // The terminator tells the caller whether arguments follow (a blank) or the element ended with
    // its name (the brace).
    if (c == ' ' || c == '}') {
      ++s->position;
      *terminator = c;
      name[n] = 0;
      return 0;
    }
    // Only the first quoted part is treated this way: its quotes are dropped and its blanks and
    // braces become part of the name. A later quote is an ordinary character.
    if (c == '"' && !quotedPart) {
      quotedPart = true;
      ++s->position;
      for (;;) {
        if (s->position >= s->length) return 9296;
        const char q = s->text[s->position++];
        if (q == '"') break;
        if (n + 1 >= size) return 9296;
        name[n++] = q;
      }
      continue;
    }
    if (c == '<' && s->position + 1 < s->length && s->text[s->position + 1] == '<') {
      const char* end = FileEndText();
      const size_t len = std::strlen(end);
      for (;;) {
        if (s->position >= s->length) return 9296;
        if (std::strncmp(s->text + s->position, end, len) == 0) {
          for (size_t k = 0; k < len; ++k) {
            if (n + 1 >= size) return 9296;
            name[n++] = s->text[s->position++];
          }
          break;
        }
        if (n + 1 >= size) return 9296;
        name[n++] = s->text[s->position++];
      }
      continue;
    }
    if (n + 1 >= size) return 9296;
    // Just the plain part of a name is upper-cased; quoted parts and file references keep their
    // case.
    name[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ++s->position;
  }
}

int MacroArgsParse(MacroScan* s, int minimum, int maximum, int keywordIndex, MacroArgArea* area,
                   const AddinEntryHead* addin) {
  // The work is done in two passes: all texts are scanned and typed first, and converted only when
  // the element is well formed. A syntax error in the last argument therefore shows before an
  // earlier one has left a value on the stack or taken a record.
  if (area == nullptr) return msg::kOutOfMemory;
  std::memset(area->entries, 0, sizeof area->entries);
  area->count = 0;
  const char separator = static_cast<char>(IntlArgSeparator());
  ArgWriter w{area, 0};
  char term = 0;
  int error = 0;
  if (maximum > kMacroArgsMax) maximum = kMacroArgsMax;
  for (int i = 0; i < maximum && term != '}'; ++i) {
    area->offsets[i] = w.used;
    area->count = i;  // what the type of argument i may look back on
    const uint16_t expected = [&] {
      const uint16_t selector = keywordIndex >= 0 ? kMacroKeywords[keywordIndex].selector : 0;
      uint16_t t = 0;
      if (keywordIndex >= 0 && kKeywordTextBase + keywordIndex == 3900 && i == 1) {
        // The value's type follows the option named first.
        bool bracket = false;
        const int option = OptionFind(area->buffer + area->offsets[0], &bracket);
        // The index is stored before the next line because PropertyArgType takes no parameter and
        // has to know the option from the shared state.
        g_macro.optionIndex = option;
        t = option >= 0 ? PropertyArgType() : kArgString;
      } else if (selector & kSelList) {
        int length = 0;
        const uint16_t* list = MacroTypeList(selector, &length);
        // Arguments beyond the end of the list get type 0, which takes the text as it is.
        t = (list && i < length) ? list[i] : 0;
      } else if (addin != nullptr || (selector & kSelAddin)) {
        // The registration's list, its last type repeating, each on the
        // value stack and never absent-only.
        t = kNoAddinType;
        const int kinds = addin != nullptr ? addin->argumentCount : 0;
        const uint16_t* list = addin != nullptr ? addin->argumentKinds : nullptr;
        // With two registered kinds, arguments 0, 1, 2 and 3 take the kinds 0, 1, 1 and 1.
        if (kinds > 0 && list != nullptr)
          t = static_cast<uint16_t>((list[std::min(i, kinds - 1)] | kArgOnStack) & ~kArgAbsent);
      } else if (keywordIndex >= 0) {
        t = MacroSingleType(selector);
      }
      if (selector & kSelOnStack) t |= kArgOnStack;
      return t;
    }();
    if ((error = ArgScan(s, expected, &area->entries[i], &w, separator, &term))) break;
    area->count = i + 1;
    // An empty place is an error only among the required arguments; later ones may be left out
    // between separators.
    if (i < minimum && area->entries[i].type == kArgAbsent) {
      error = 9297;
      break;
    }
  }
  if (!error && area->count < minimum) error = 9297;
  // The maximum was reached before the brace. Reading on leaves the position behind the element,
  // where the reader has to continue.
  if (!error && term != '}') error = SkipRest(s, separator, &term);
  if (error) {
    // Nothing has been converted yet, so the entries own nothing and can simply be cleared.
    std::memset(area->entries, 0, sizeof area->entries);
    area->count = 0;
    return error;
  }
  if (g_macro.keywordId == kIdSubroutineCall) return 0;
  for (int k = 0; k < area->count; ++k) {
    MacroArgEntry* e = &area->entries[k];
    const char* text = area->buffer + area->offsets[k];
    const int r = (e->type & 0x13F) == kArgKeyword ? ArgKeyword(e, text, keywordIndex) : MacroArgConvert(e, text);
    if (r) {
      // An add-in command's values already went to the value stack.
      if (addin != nullptr) VsDropMany(k);
      // The entries not built yet hold nothing to release.
      for (int z = k; z < area->count; ++z) std::memset(&area->entries[z], 0, sizeof area->entries[z]);
      // The entries before k are complete at this point and keep what they own until
      // MacroArgsRelease runs.
      return r;
    }
  }
  return 0;
}

int MacroArgEvaluate(uint16_t type, const char* text, bool test) {
  // The answer has two parts: a nonzero high byte means failure, otherwise the low byte is the
  // type of the value left on top of the stack. Callers therefore test v >> 8 first.
  if (text == nullptr) return 0x100;
  const int length = static_cast<int>(std::strlen(text));
  long double value = 0;
  // The short way applies only if the number uses up the whole text: "12" is pushed directly,
  // while "12+3" goes on to the formula compiler.
  if (length > 0 && ParseNumberTextTo(length, text, &value) == length) {
    VsPushFloat10(&value);
    return kVsNumber;
  }
  uint8_t code[kCodeBytes + 16];
  uint16_t read = 0, codeLength = 0;
  const int r = FormulaCompile(text, MacroArgBaseCell(type), code, &read, &codeLength, 0);
  // A compile error from 1 to 255 moves to the high byte, so 5 becomes 0x500; any other failure is
  // reported as 0x100.
  if (r != 0) return r > 0 && r < 0x100 ? r << 8 : 0x100;
  if (test) {
    // A test only asks whether the text is a value.
    FormulaFreeOperands(0, code);
    // The zero stands in for a result, so a test leaves one value to drop just as a real
    // evaluation does.
    VsPushZero();
    return kVsNumber;
  }
  // The mode indicator is put back after the evaluation, so working out an argument does not
  // change what the user sees there.
  const uint16_t mode = ModeIndicatorGet();
  const int depth = VsDepth();
  FormulaEvalInSheet(code);
  ModeIndicatorSet(mode);
  FormulaFreeOperands(0, code);
  // A formula has to leave exactly one value. Surplus ones are dropped back to the old depth, so a
  // failure does not shift the values of other arguments.
  if (VsDepth() != depth + 1) {
    while (VsDepth() > depth) VsDropOne();
    return 0x100;
  }
  const uint8_t t = VsTopType();
  if (t == kVsLabel || t == kVsStringRef) {
    // A text borrowed from a cell is copied: the cell may change before the
    // handler reads it.
    char* copy = VsPopString();
    if (copy == nullptr) {
      VsPushErr();
      return 0x100;
    }
    VsPushOwnedString(copy);
  }
  // The from-cell flag is removed so that callers see the plain value type.
  return VsTopType() & static_cast<uint8_t>(~kVsFromCell);
}

int MacroArgTextToRange(uint16_t type, const char* text, MacroArgEntry* entry) {
  if (text == nullptr || *text == 0) return 9323;
  const CellAddr base = MacroArgBaseCell(type);
  uint16_t flags = (type & kArgRange) ? kTvTempItem : ((type & 0x3C) == kArgString ? kTvCreate : 0);
  if ((type & 0x90) == 0x90) flags |= kTvNameFirst;
  RangeDesc desc{};
  const char* cursor = text;
  void* record = nullptr;
  // The base cell supplies just the sheet here, for references that name none.
  const int r = TextToValue(&desc, &cursor, static_cast<int>(CellAddrSheet(base)), &record, flags);
  if (r != 0) {
    if (record && record != &desc) RefRetain(record, 0);
    return r == kMsgNotRangeOrName ? 9323 : r;
  }
  // The result is either the local description, filled in place, or a separate record that must be
  // released on every path that does not keep it.
  const uint8_t kind = (record == &desc || record == nullptr) ? static_cast<uint8_t>(kRefDesc) : ValueTag(record);
  bool keep = false;
  int error = 0;
  switch (kind) {
    case kRefRangeName:
    case kRefFileRange:
    case kRefAnyFile:
      keep = (type & 0x1C00) != 0;
      break;
    case kRefOtherFileName:
    case kRefOtherFileRange:
      if (!(type & 0x900) && !(type & kArgRange)) error = 9313;
      else if (ArgRangeStart(record) == kMacroNoCell) error = 9323;
      keep = (type & kArgRecordKinds) != 0;
      break;
    case kRefValueName:
    case kRefUndefined:
      if (!(type & 0x100)) error = 9484;
      keep = true;
      break;
    case kRefDesc:
      // A plain range must use up the whole text; anything left after it makes the argument
      // invalid.
      if (*cursor != 0) error = 9323;
      break;
    default:
      error = 9323;
      break;
  }
  const bool owned = record && record != &desc;
  if (error) {
    if (owned) RefRetain(record, 0);
    return error;
  }
  std::memset(entry->value, 0, sizeof entry->value);
  if (keep && owned) {
    // The record's reference passes to the entry, and MacroArgsRelease gives it back.
    PutPointer(entry, record);
    entry->type = static_cast<uint16_t>(type | kArgRange);
    return 0;
  }
  RangeDesc d = desc;
  if (owned) {
    if (ArgRangeDescFlags(record, &d, 0) != 0) {
      RefRetain(record, 0);
      return 9323;
    }
    RefRetain(record, 0);
  }
  std::memcpy(entry->value, &d, sizeof d);
  // With the record bits cleared, readers take the value as a description stored in place and do
  // not follow it as a pointer.
  entry->type = static_cast<uint16_t>((type & ~kArgRecordKinds) | kArgRange);
  return 0;
}

int MacroArgConvert(MacroArgEntry* entry, const char* text) {
  uint16_t t = entry->type;
  // To begin with, the value points into the argument buffer, and it stays so for literals and
  // absent arguments. Such texts are not owned by the entry and last only as long as the buffer.
  PutPointer(entry, text);
  const uint16_t plain = t & static_cast<uint16_t>(~kArgOnStack);
  if ((t & kArgAbsent) || text == nullptr || *text == 0) {
    // An absent argument still takes its place on the stack, so the later ones keep their
    // positions.
    if (t & kArgOnStack) VsPushNa();
    // The type must change here: MacroArgsRelease frees the pointer of a kArgString entry, and
    // this one points into the argument buffer.
    if (plain == kArgString) entry->type = kArgLiteral;
    return 0;
  }
  if (plain == kArgLiteral || plain == 0x208) {
    if (t & kArgOnStack) {
      VsPushStringCopy(text);
      if (VsTopType() & kVsErr) return msg::kOutOfMemory;
      return 0;
    }
    entry->type = kArgLiteral;
    return 0;
  }
  if (plain == 0) return 0;
  if (t & (kArgRange | kArgRangeElseString)) {
    const uint16_t rangeType = (t & kArgRange) ? t : static_cast<uint16_t>(t | 0x410);
    // The range is built in a separate entry, so a failed attempt leaves the original ready for
    // the string reading below.
    MacroArgEntry probe{};
    const int r = MacroArgTextToRange(rangeType, text, &probe);
    if (r == 0) {
      probe.type = static_cast<uint16_t>(probe.type & ~0x400);
      if (!(t & kArgRange)) probe.type = static_cast<uint16_t>((probe.type & ~kArgRangeElseString) | kArgRange);
      *entry = probe;
      return 0;
    }
    if (!(t & kArgRangeElseString)) return r;
    t = static_cast<uint16_t>(kArgString | (t & kArgOnStack));
  }
  const int v = MacroArgEvaluate(t, text, false);
  const bool wantsNumber = (t & kArgNumber) != 0;
  const bool wantsString = (t & kArgString) != 0;
  const bool wantsRange = (t & kArgRange) != 0;
  // The text is neither a number nor a formula. An argument that accepts strings takes it
  // literally, which is why a plain word needs no quotes.
  if (v >> 8) {
    if (wantsString && (t & kArgOnStack)) {
      VsPushStringCopy(text);
      return 0;
    }
    if (wantsString) {
      entry->type = kArgLiteral;
      return 0;
    }
    if (wantsRange) return 9323;
    if (wantsNumber) return 9324;
    return 9315;
  }
  const uint8_t vt = static_cast<uint8_t>(v & 0xFF);
  if (vt & kVsMaskText) {
    if (wantsNumber && !wantsString && !(t & kArgForced)) {
      VsDropOne();
      return wantsRange ? 9323 : 9324;
    }
    if (t & kArgOnStack) return 0;
    char* s = VsPopString();
    if (s == nullptr) return msg::kOutOfMemory;
    if (wantsRange) {
      MacroArgEntry probe{};
      const int r = MacroArgTextToRange(t, s, &probe);
      MemFreeOwned(s);
      if (r) return r;
      *entry = probe;
      return 0;
    }
    // The popped string now belongs to the entry. The type kArgString, as opposed to kArgLiteral,
    // marks that it has to be freed.
    PutPointer(entry, s);
    entry->type = kArgString;
    return 0;
  }
  if (vt & kVsMaskErrNa) {
    if (wantsRange && !wantsNumber && !wantsString) {
      VsDropOne();
      return 9323;
    }
    if (!(t & kArgOnStack)) VsDropOne();
    std::memset(entry->value, 0, sizeof entry->value);
    entry->type = static_cast<uint16_t>((vt & kVsNa) ? 0x102 : 0x82);
    return 0;
  }
  if (vt & kVsBlank) {
    // A blank result counts as zero for a numeric argument and is refused by one that takes only
    // text.
    if (wantsNumber) {
      StoreNumber(entry, t);
      return 0;
    }
    VsDropOne();
    return wantsRange ? 9323 : 9315;
  }
  if (wantsString && !wantsNumber && !(t & kArgForced)) {
    VsDropOne();
    return 9315;
  }
  StoreNumber(entry, t);
  return 0;
}

void MacroArgsRelease(MacroArgArea* area) {
  if (area == nullptr) return;
  for (int i = 0; i < area->count; ++i) {
    MacroArgEntry& e = area->entries[i];
    const uint16_t t = e.type;
    // Values on the stack are not the entry's to free.
    if (!(t & kArgOnStack)) {
      if ((t & static_cast<uint16_t>(~kArgForced)) == kArgString) MemFreeOwned(static_cast<char*>(GetPointer(e)));
      else if ((t & kArgRange) && (t & kArgRecordKinds) && !(t & kArgString)) RefRetain(GetPointer(e), 0);
    }
    // Clearing the entry makes a second call harmless, as type 0 owns nothing.
    std::memset(&e, 0, sizeof e);
  }
}

// ---- What the handlers read.

long double MacroArgNumber(int n) {
  if (!MacroArgPresent(n)) return 0;
  const MacroArgEntry& e = MacroArgs()->entries[n];
  // Absent, non-numeric and error arguments all read as 0; a handler that must tell them apart has
  // to check the type or the presence itself.
  if (!(e.type & kArgNumber) || (e.type & kArgErrNa)) return 0;
  if (e.type & kArgShort) {
    int16_t v;
    std::memcpy(&v, e.value, sizeof v);
    return v;
  }
  if (e.type & kArgLong) {
    int32_t v;
    std::memcpy(&v, e.value, sizeof v);
    return v;
  }
  long double v = 0;
  std::memcpy(&v, e.value, 10);
  return v;
}

int32_t MacroArgInteger(int n) {
  if (!MacroArgPresent(n)) return 0;
  const MacroArgEntry& e = MacroArgs()->entries[n];
  if ((e.type & 0x13F) == kArgKeyword) {
    int16_t v;
    std::memcpy(&v, e.value, sizeof v);
    return v;
  }
  const long double v = MacroArgNumber(n);
  // Values outside the 32-bit range give 0, since converting them would be undefined. Others are
  // cut towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (v > 2147483647.0L || v < -2147483648.0L) return 0;
  return static_cast<int32_t>(v);
}

const char* MacroArgString(int n) {
  if (!MacroArgPresent(n)) return nullptr;
  const MacroArgEntry& e = MacroArgs()->entries[n];
  const uint16_t t = e.type & static_cast<uint16_t>(~(kArgForced | kArgOnStack));
  if (t != kArgString && t != kArgLiteral && t != 0) return nullptr;
  return static_cast<const char*>(GetPointer(e));
}

const char* MacroArgText(int n) {
  const MacroArgArea* a = MacroArgs();
  // Absent arguments are not refused here: they give their empty text. What comes back is the text
  // as scanned, not the evaluated value.
  if (a == nullptr || n < 0 || n >= a->count) return nullptr;
  return a->buffer + a->offsets[n];
}

bool MacroArgRange(int n, RangeDesc* out) {
  if (!MacroArgPresent(n)) return false;
  const MacroArgEntry& e = MacroArgs()->entries[n];
  if (!(e.type & kArgRange) || (e.type & kArgString)) return false;
  if (e.type & kArgRecordKinds) return ArgRangeDescFlags(GetPointer(e), out, 0) == 0;
  std::memcpy(out, e.value, sizeof *out);
  return true;
}

void* MacroArgRecord(int n) {
  if (!MacroArgPresent(n)) return nullptr;
  const MacroArgEntry& e = MacroArgs()->entries[n];
  return (e.type & kArgRange) && (e.type & kArgRecordKinds) ? GetPointer(e) : nullptr;
}

namespace {

// What a handed-out argument text may take of the caller's buffer.
constexpr size_t kSavedTextMax = 512;
constexpr uint16_t kOptionChartDisplay = 900;
constexpr uint16_t kIdRangeNameCreate = 3992;

// The text an entry points to (any, strings and literals).
bool HoldsText(uint16_t type) {
  const uint16_t t = type & static_cast<uint16_t>(~kArgForced);
  return t == kArgString || t == kArgLiteral || t == 0;
}

}  // namespace

int MacroSavedArgsKeep(const MacroArgArea* a) {
  // The earlier copy goes first, so after any failure below there are no saved arguments rather
  // than those of another keyword.
  MacroSavedArgsFree();
  if (a == nullptr) return 0;
  const int count = a->count < 0 ? 0 : a->count > kMacroArgsMax ? kMacroArgsMax : a->count;
  // One block holds everything: a two-byte size, the entries, then the texts with their zeros.
  // This loop must count every text the second loop copies, or the copying would run past the
  // block.
  size_t total = 2 + sizeof(MacroArgEntry) * static_cast<size_t>(count);
  for (int i = 0; i < count; ++i) {
    const MacroArgEntry& e = a->entries[i];
    if (HoldsText(e.type))
      if (const char* t = static_cast<const char*>(GetPointer(e))) total += std::strlen(t) + 1;
  }
  // The size has to fit the two bytes at the front of the block.
  if (total > 0xFFFF) return msg::kOutOfMemory;
  auto* block = new (std::nothrow) uint8_t[total];
  if (block == nullptr) return msg::kOutOfMemory;
  const uint16_t size = static_cast<uint16_t>(total);
  std::memcpy(block, &size, sizeof size);
  auto* entries = reinterpret_cast<MacroArgEntry*>(block + 2);
  char* texts = reinterpret_cast<char*>(entries + count);
  for (int i = 0; i < count; ++i) {
    MacroArgEntry e = a->entries[i];
    if (e.type & kArgOnStack) {
      // Its value went to the value stack: the copy has none of it.
      e = MacroArgEntry{kArgAbsent, {}};
    } else if (HoldsText(e.type)) {
      if (const char* t = static_cast<const char*>(GetPointer(e))) {
        const size_t n = std::strlen(t) + 1;
        std::memcpy(texts, t, n);
        // The copy's pointer is turned to the text inside the block, so it survives the release of
        // the original arguments.
        PutPointer(&e, texts);
        texts += n;
      }
    } else if ((e.type & kArgRange) && (e.type & kArgRecordKinds) && !(e.type & kArgString)) {
      // The record is the keyword's; the copy keeps where it pointed.
      RangeDesc d{};
      if (ArgRangeDescFlags(GetPointer(e), &d, 0) != 0) {
        e = MacroArgEntry{kArgAbsent, {}};
      } else {
        e.type = static_cast<uint16_t>(e.type & ~(kArgRecordKinds | kArgRecordOnly));
        std::memset(e.value, 0, sizeof e.value);
        std::memcpy(e.value, &d, sizeof d);
      }
    }
    // The entries begin two bytes into the block and may be misaligned, so each is built in a
    // local variable and copied over.
    std::memcpy(&entries[i], &e, sizeof e);
  }
  g_macro.savedBlock = block;
  g_macro.savedArgs = entries;
  g_macro.savedArgCount = count;
  g_macro.savedKeyword = g_macro.keywordId;
  return 0;
}

void MacroSavedArgsFree() {
  // The saved entries and their texts lie inside this block, so the pointer to the entries has to
  // be cleared together with it.
  delete[] g_macro.savedBlock;
  g_macro.savedBlock = nullptr;
  g_macro.savedArgs = nullptr;
  g_macro.savedArgCount = 0;
  g_macro.savedKeyword = 0;
}

int MacroSavedArgPresent(int n) {
  if (!CommandRunTarget() || g_macro.savedArgs == nullptr) return 0;
  return n >= 0 && n < g_macro.savedArgCount && g_macro.savedArgs[n].type != kArgAbsent;
}

int MacroArgAsText(int n, char* out) {
  // Arguments are numbered from 1 here and from 0 in MacroSavedArgPresent. A null buffer only asks
  // whether the argument is there.
  if (!MacroSavedArgPresent(n - 1)) return 0;
  return out == nullptr ? 1 : MacroArgTextGet(n, out);
}

int MacroArgTextGet(int n, char* buffer) {
  // The buffer needs room for kSavedTextMax characters and a zero, 513 bytes in all, as longer
  // strings are cut and no size is passed.
  if (buffer == nullptr || n < 1 || n > g_macro.savedArgCount || g_macro.savedArgs == nullptr) return 0;
  MacroArgEntry e;
  std::memcpy(&e, &g_macro.savedArgs[n - 1], sizeof e);
  if (e.type == kArgAbsent) return 0;
  // A keyword argument is answered as its two-byte position, not as text, so the caller has to
  // know which kind it asked for.
  if ((e.type & 0x13F) == kArgKeyword) {
    int16_t v;
    std::memcpy(&v, e.value, sizeof v);
    if (g_macro.savedKeyword == kIdRangeNameCreate && n == 1) v = static_cast<int16_t>(v - 1);
    std::memcpy(buffer, &v, sizeof v);
    return 1;
  }
  if (HoldsText(e.type)) {
    const char* s = static_cast<const char*>(GetPointer(e));
    const size_t length = s ? std::min(std::strlen(s), kSavedTextMax) : 0;
    if (length) std::memcpy(buffer, s, length);
    buffer[length] = 0;
    return 1;
  }
  if (e.type & kArgRange) {
    RangeDesc d{};
    std::memcpy(&d, e.value, sizeof d);
    char text[kSavedTextMax + 1];
    char* cursor = text;
    // The text is built in a local array, so the caller's buffer stays untouched when the range
    // cannot be written. The limit leaves one byte for the zero.
    if (RefOperandToText(&d, CellPointerAddress(), &cursor, text + kSavedTextMax, 0) != 0) return 0;
    *cursor = 0;
    std::memcpy(buffer, text, static_cast<size_t>(cursor - text) + 1);
    return 1;
  }
  if (e.type & kArgNumber) {
    long double v = 0;
    if (e.type & kArgErrNa) {
      v = 0;
    } else if (e.type & kArgShort) {
      int16_t w;
      std::memcpy(&w, e.value, sizeof w);
      v = w;
    } else if (e.type & kArgLong) {
      int32_t w;
      std::memcpy(&w, e.value, sizeof w);
      v = w;
    } else {
      std::memcpy(&v, e.value, 10);
    }
    VsPushFloat10(&v);
    char text[kFormatBufferMax];
    const int length = VsFormatGeneral(text);
    // A failed formatting gives an empty text, and a long one is cut to what the buffer may take.
    const size_t n2 = length < 0 ? 0 : std::min(static_cast<size_t>(length), kSavedTextMax);
    std::memcpy(buffer, text, n2);
    buffer[n2] = 0;
    return 1;
  }
  return 0;
}

int MacroTrapQuery(uint16_t* out) {
  if (!(g_macro.trapFlags & kTrapAddin)) return 0;
  if (out) {
    out[0] = g_macro.keywordId;
    out[1] = CommandRunStateTest() ? 1 : 0;
  }
  return 1;
}

void MacroArgFromCellPointer(MacroArgEntry* entry) {
  const CellAddr at = CellPointerAddress();
  // Both corners are the cell pointer's address, which makes a range of one cell.
  const RangeDesc d{kRangeDescType, kRdBuilt, at, at};
  std::memset(entry->value, 0, sizeof entry->value);
  std::memcpy(entry->value, &d, sizeof d);
  entry->type = 9;
}

int MacroPropertyIdOf(uint16_t id, uint16_t* out) {
  struct Span {
    uint16_t from, to, code;
  };
  static constexpr Span kSpans[] = {
      {3952, 3953, 636},   {3954, 3956, 642},   {3957, 3958, 645},   {3959, 3959, 647},   {3960, 3960, 648},
      {3961, 3961, 647},   {3962, 3962, 648},   {3963, 3965, 646},   {3966, 3969, 641},   {3970, 3970, 642},
      {3971, 3972, 639},   {3973, 3973, 596},   {3974, 3977, 598},   {3978, 3979, 599},   {3980, 3980, 596},
      {3981, 3981, 560},   {3982, 3984, 561},   {3986, 3989, 562},   {3990, 3990, 596},   {3991, 3992, 638},
      {3993, 3995, 533},   {3999, 3999, 33371}, {4000, 4001, 33411}, {4002, 4002, 33412}, {4003, 4005, 33411},
      {4006, 4006, 33434}, {4007, 4007, 33437}, {4008, 4008, 33439}, {4009, 4009, 33436}, {4010, 4010, 33435},
      {4011, 4011, 33370}, {4013, 4013, 33303}, {4014, 4014, 33289}, {4016, 4017, 529},   {4018, 4018, 33303},
      {4019, 4020, 529},   {4023, 4024, 533},
  };
  // Kept as an int so that -1 for "no code" stays apart from table codes such as 33371, which need
  // all 16 bits unsigned.
  int code = -1;
  for (const Span& s : kSpans)
    if (id >= s.from && id <= s.to) code = s.code;
  // An absent first argument reads as 0 here, so keyword 3997 without one gives 33345 and 3985
  // gives 580.
  const int32_t a0 = MacroArgInteger(0);
  switch (id) {
    case 3985: code = a0 > 2 ? 33349 : 580; break;
    case 3996:
      // With one chart selected the option follows the argument first.
      if (MacroArgPresent(0) && DrawSelectionKind(CurrentSheet()) == 1) {
        const uint16_t option = static_cast<uint16_t>(a0);
        // This call changes the display option as well as looking up a code, so asking for keyword
        // 3996 is not free of effects.
        DisplayOptionSet(&option, 0, kOptionChartDisplay);
      }
      code = 533;
      break;
    case 3997: code = a0 == 0 ? 33345 : a0 == 1 ? 33346 : a0 == 2 ? 33347 : -1; break;
    case 3998: code = a0 == 1 ? 33447 : a0 == 0 ? 33448 : -1; break;
    case 4012: case 4021: code = 33290 + (OleEmbeddedDocumentIs(CurrentFileId()) ? 1 : 0); break;
    case 4015: code = 33295 + (OleEmbeddedDocumentIs(CurrentFileId()) ? 1 : 0); break;
    case 4022:
      if (!MacroArgPresent(1)) return 9297;
      code = 742;
      break;
    default: break;
  }
  // The output is written only on success. The answer is -1 for a keyword or argument value
  // without a code, and 9297 when keyword 4022 lacks its second argument.
  if (code < 0) return -1;
  if (out) *out = static_cast<uint16_t>(code);
  return 0;
}
