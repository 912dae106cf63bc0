// Find and replace. The search walks the non-empty cells of its range
// (rows first, then columns, then sheets); in each searched cell it looks
// for the find text without regard to case from the kept match offset on.
// A replacement edits the cell's text in place and stores it back: a label
// as a label (with a prefix added when the new text would not start with
// one), a formula through the compiler, after which the match offset is
// carried over into the reprinted formula so the search goes on behind
// the replaced text.
#include "search.h"

#include <algorithm>
#include <cstring>

#include "addinhost.h"
#include "attrstore.h"
#include "cellwrite.h"
#include "entryparse.h"
#include "error.h"
#include "mbcs.h"
#include "msgnum.h"
#include "nameitem.h"
#include "nodeargs.h"
#include "pointermove.h"
#include "slots.h"
#include "undo.h"
#include "view.h"

namespace {

constexpr int kClassLabel = 1, kClassFormula = 3;
// The number format that hides a cell's contents.
constexpr uint32_t kFormatHidden = 0x76;
constexpr uint16_t kResultFound = kMsgSearchNoMore, kResultNone = kMsgSearchNotFound;
// The search range is kept as the argument of the search's node.
constexpr char kSearchNode[] = "\x19" "ES0";

struct Search {
  SearchState state{};
  uint16_t result = kResultNone;
  uint16_t mode = 0;
  uint16_t replaceAll = 0;
  char* findText = nullptr;
  char* replaceText = nullptr;
};
Search g_search;

CellAddr Current() { return g_search.state.cursor.current; }

// The current cell's text into buf and its content class; 0 when the cell
// is not searched (numbers, ERR, NA, or the kind the mode leaves out).
int SearchCellText(char* buf, int* cls) {
  const CellAddr a = Current();
  *cls = CellContentClass(a);
  if (*cls == kClassLabel && g_search.mode != kSearchFormulasOnly) {
    const char* body = CellLabelBody(a);
    if (body == nullptr) return 0;
    std::strncpy(buf, body, kSearchTextMax);
    buf[kSearchTextMax] = 0;
    return 1;
  }
  if (*cls == kClassFormula && g_search.mode != kSearchLabelsOnly) {
    if (CellFormulaText(a, buf, kSearchTextMax + 1) == nullptr) return 0;
    buf[kSearchTextMax] = 0;
    return 1;
  }
  return 0;
}

// 1 when the find text occurs in the text at or after the position; the
// match's offset and the bytes it took (a case variant may differ in
// length) are kept. An empty find text matches nowhere.
int SearchInText(const char* text, int position, const char* find) {
  if (find == nullptr || find[0] == 0) return 0;
  const char* at = text + position;
  if (!StrFindNoCase(&at, find)) return 0;
  const char* end = at;
  if (StrPrefixNoCase(find, &end) != 0) return 0;
  g_search.state.matchOffset = uint16_t(at - text);
  g_search.state.matchLength = uint16_t(end - at);
  return 1;
}

// The cell pointer may rest on the cell, its contents are not hidden from
// a protected sheet, and the pointer moved there.
bool MatchAccepted(CellAddr a) {
  if (CellCheckVisible(a) != 0) return false;
  uint32_t word = 0;
  CellAttrWordsEffective(a, 1, &word);
  if ((word & 0x7F) == kFormatHidden && CellCheckProtected(a) != 0) return false;
  return CellPointerGoTo(a) == 0;
}

const char* FindText(const char* given) { return given != nullptr ? given : g_search.findText; }

int Keep(char** kept, const char* text) {
  char* copy = nullptr;
  if (text != nullptr) {
    copy = SlotDupBlock(text, kSlotScratch2);
    if (copy == nullptr) return msg::kOutOfMemory;
  }
  StrFree(*kept);
  *kept = copy;
  return 0;
}

void Copy(char* out, const char* kept) {
  if (kept != nullptr) std::strcpy(out, kept);
}

int SaveUndo(char* const* kept) {
  const int r = UndoSaveFar(const_cast<char**>(kept), uint16_t(sizeof *kept));
  return r == msg::kUndoOff ? 0 : r;
}

// After a formula was stored again its printed text may differ from the
// edited one (spacing, case, references). The rest of the edited text
// behind the replacement is matched against the reprinted text from its
// end: the longer of the two is shortened from the front until both hold
// as many characters, then both lose one character at a time until they
// read the same. The offset of that rest is where the search goes on.
uint16_t ContinuationOffset(const char* edited, const char* printed) {
  const char* a = edited;
  const char* b = printed;
  int na = StrCharCount(a), nb = StrCharCount(b);
  while (na > nb && CharSkip(&a)) --na;
  while (nb > na && CharSkip(&b)) --nb;
  while (StrCompare(a, b) != 0) {
    if (!CharSkip(&a) || !CharSkip(&b)) break;
  }
  return uint16_t(b - printed);
}

}  // namespace

void SearchStartup() { g_search = Search{}; }

const SearchState& SearchStateGet() { return g_search.state; }
uint16_t SearchResultState() { return g_search.result; }
uint16_t SearchModeGet() { return g_search.mode; }

void SearchModeSet(uint16_t flags) {
  const uint16_t choice = flags & kSearchModeMask;
  g_search.mode = choice == kSearchFormulasOnly || choice == kSearchLabelsOnly ? choice : 0;
}

void SearchHighlightClear() {
  if (g_search.result == kResultFound) FindHighlightSet(0, 0);
}

void SearchStateReset() { SearchHighlightClear(); }

int SearchFindTextKeep(const char* text) { return Keep(&g_search.findText, text); }
int SearchReplaceTextKeep(const char* text) { return Keep(&g_search.replaceText, text); }
void SearchFindTextGet(char* out) { Copy(out, g_search.findText); }
void SearchReplaceTextGet(char* out) { Copy(out, g_search.replaceText); }
int SearchFindTextSaveUndo() { return SaveUndo(&g_search.findText); }
int SearchReplaceTextSaveUndo() { return SaveUndo(&g_search.replaceText); }

int SearchStart(const void* range, const char* find) {
  if (range == nullptr || ArgIsNotPlainRange(range)) return kMsgSearchBadRange;
  RangeCursor cursor{};
  if (!RangeCursorOpen(range, 1, 0, &cursor)) return kMsgSearchBadRange;
  g_search.state = SearchState{};
  g_search.state.cursor = cursor;
  g_search.result = kResultNone;
  g_search.replaceAll = 0;
  if (!RangeCursorNext(&g_search.state.cursor)) return kResultNone;
  return SearchContinue(find);
}

int SearchContinue(const char* find) {
  SearchState& s = g_search.state;
  for (;;) {
    char text[kSearchTextBuffer];
    int cls = 0;
    if (SearchCellText(text, &cls)) {
      const char* from = text + std::min<size_t>(s.matchOffset, std::strlen(text));
      // The next match may overlap the last one: it starts one character on.
      if (s.matchFlag == 1) CharSkip(&from);
      if (SearchInText(text, int(from - text), find)) {
        s.matchFlag = 1;
        if (MatchAccepted(Current())) {
          if (!g_search.replaceAll) FindHighlightSet(s.matchOffset, s.matchLength);
          g_search.result = kResultFound;
          return 0;
        }
      }
    }
    s.matchOffset = 0;
    s.matchFlag = 0;
    if (!RangeCursorNext(&s.cursor)) {
      SearchHighlightClear();
      return g_search.result;
    }
  }
}

int ReplaceCurrent(const char* find, const char* replacement) {
  SearchState& s = g_search.state;
  if (const int r = UndoSaveFar(&s, uint16_t(sizeof s)); r != 0 && r != msg::kUndoOff) return r;
  const CellAddr a = Current();
  if (const uint16_t r = CellCheckProtected(a)) return r;
  char text[kSearchTextBuffer];
  int cls = 0;
  // Only a match the search stands on is replaced: once the range is
  // exhausted, or the cell was changed since, the kept offset and length
  // no longer name the found text, and replacing there would overwrite
  // other characters.
  bool standing = SearchCellText(text, &cls) && s.matchFlag == 1 && s.matchOffset <= std::strlen(text);
  if (standing) {
    const char* at = text + s.matchOffset;
    standing = find != nullptr && find[0] != 0 && StrPrefixNoCase(find, &at) == 0 &&
               uint16_t(at - (text + s.matchOffset)) == s.matchLength;
  }
  if (!standing) {
    SearchHighlightClear();
    return kMsgSearchNoMore;
  }
  const size_t add = replacement != nullptr ? std::strlen(replacement) : 0;
  size_t length = std::strlen(text);
  for (;;) {
    if (length - s.matchLength + add >= size_t(kSearchTextMax)) {
      SearchHighlightClear();
      return kMsgSearchTooLong;
    }
    char* gap = text + s.matchOffset;
    std::memmove(gap + add, gap + s.matchLength, length - s.matchOffset - s.matchLength + 1);
    if (add) std::memcpy(gap, replacement, add);
    length = length - s.matchLength + add;
    s.matchOffset = uint16_t(s.matchOffset + add);
    if (!g_search.replaceAll || !SearchInText(text, s.matchOffset, find)) break;
  }
  s.matchFlag = 0;
  int r = 0;
  if (cls == kClassLabel) {
    if (IsLabelPrefix(CharUpperAt(text))) {
      r = CellPutLabel(a, text, 0);
    } else {
      r = CellPutLabel(a, text, '\'');
      s.matchOffset = uint16_t(s.matchOffset + 1);
    }
  } else {
    uint16_t position = 0;
    r = CellPutFormulaText(a, text, &position);
    // A text the compiler takes for no formula at all still fails as one.
    if (r < 0) r = kMsgSearchFormulaInvalid;
    if (r == 0) {
      char printed[kSearchTextBuffer];
      if (CellFormulaText(a, printed, kSearchTextMax + 1) != nullptr) {
        printed[kSearchTextMax] = 0;
        s.matchOffset = ContinuationOffset(text + s.matchOffset, printed);
      }
    }
  }
  if (r != 0) {
    SearchHighlightClear();
    return r;
  }
  return SearchContinue(find);
}

int ReplaceAll(const char* find, const char* replacement) {
  g_search.replaceAll = 1;
  int r;
  while ((r = ReplaceCurrent(find, replacement)) == 0) {
  }
  return r == kMsgSearchNoMore ? 0 : r;
}

int SearchFind(uint16_t flags, const void* range, const char* find) {
  SearchModeSet(flags);
  if (range == nullptr) return SearchContinue(FindText(find));
  if (const int r = NodeArgStore(kSearchNode, range)) return r;
  if (const int r = SearchFindTextKeep(find)) return r;
  return SearchStart(range, g_search.findText);
}

int SearchReplace(uint16_t flags, const void* range, const char* find, const char* replacement) {
  SearchModeSet(flags);
  if (range != nullptr) {
    if (const int r = NodeArgStore(kSearchNode, range)) return r;
    if (const int r = SearchFindTextKeep(find)) return r;
    if (const int r = SearchReplaceTextKeep(replacement)) return r;
    if (const int r = SearchStart(range, g_search.findText)) return r;
  } else if (const int r = SearchReplaceTextKeep(replacement)) {
    return r;
  }
  const char* f = FindText(find);
  const char* with = g_search.replaceText != nullptr ? g_search.replaceText : "";
  return flags & kSearchReplaceAllFlag ? ReplaceAll(f, with) : ReplaceCurrent(f, with);
}

int SearchReplaceRun(const char* rangeText, const char* search, const char* replacement, uint16_t formulas,
                     uint16_t labels, uint16_t replace, uint16_t replaceAll) {
  uint16_t flags = 0;
  if (formulas) flags |= kSearchFormulasOnly;
  if (labels) flags |= kSearchLabelsOnly;
  if (replace) flags |= kSearchReplaceFlag;
  if (replaceAll) flags |= kSearchReplaceAllFlag;
  int r = 0;
  RangeDesc range{};
  const bool ranged = rangeText != nullptr && rangeText[0] != 0;
  if (ranged) r = AddinTextToValue(rangeText, int(CellAddrSheet(CellPointerAddress())), &range);
  if (r == 0) {
    const void* value = ranged ? &range : nullptr;
    r = replace ? SearchReplace(flags, value, search, replacement) : SearchFind(flags, value, search);
  }
  if (r != 0) SetErrorMessage(uint16_t(r), nullptr);
  RangeTextBaseSet();
  if (r == 0) return 0;
  return r == kMsgSearchNoMore ? kSearchRunNoMore : kSearchRunFailed;
}
