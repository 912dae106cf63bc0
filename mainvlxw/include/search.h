// Find and replace over the labels and formulas of a range: the cell
// pointer moves to each match and the matched characters are marked; a
// replacement is made one match at a time or over the whole range, a
// changed formula going back through the formula compiler. The search
// position is kept between calls, so that finding the next match and
// replacing go on where the last call stopped.
#pragma once

#include <cstdint>

#include "argref.h"
#include "celltypes.h"

// Messages of the search.
constexpr uint16_t kMsgSearchTooLong = 9355;    // a replacement would pass 512 bytes
constexpr uint16_t kMsgSearchBadRange = 9356;   // not a plain range, or not walkable
constexpr uint16_t kMsgSearchNotFound = 9357;   // no match in the range
constexpr uint16_t kMsgSearchNoMore = 9528;     // no further match
constexpr uint16_t kMsgSearchFormulaInvalid = 9522;  // a replaced formula that does not compile

// Flags word of SearchFind and SearchReplace: bits 0-1 what is searched
// (1 formulas only, 2 labels only, 0 or 3 both), 0x10 replace rather than
// find (read by SearchRun only), 0x20 replace every match.
constexpr uint16_t kSearchModeMask = 0x03, kSearchFormulasOnly = 1, kSearchLabelsOnly = 2;
constexpr uint16_t kSearchReplaceFlag = 0x10, kSearchReplaceAllFlag = 0x20;

// A cell's text as the search reads it: a label's stored text with its
// prefix character, or the printed formula, at most 513 bytes.
constexpr int kSearchTextMax = 513;
constexpr int kSearchTextBuffer = 514;

// What the search keeps between calls; saved whole in the undo journal
// before each replacement, so that undo puts the search back where it was.
#pragma pack(push, 1)
struct SearchState {
  uint16_t matchOffset;   // byte offset of the match in the current cell's text
  uint16_t matchFlag;     // 1 once a match was found in the current cell
  uint16_t matchLength;   // bytes matched
  RangeCursor cursor;     // over the search range, skipping empty cells
};
#pragma pack(pop)

// SearchStartup: no search and no kept texts, as the program starts (the
// texts of an earlier run died with its pool).
void SearchStartup();
const SearchState& SearchStateGet();
// 9357 while a search has found nothing since it started, 9528 once it has.
uint16_t SearchResultState();
// 0 labels and formulas, 1 formulas only, 2 labels only.
uint16_t SearchModeGet();

// SearchFind: a search; without a range it goes on from the last match.
// 0 when a match was found, else a message.
int SearchFind(uint16_t flags, const void* range, const char* find);
// SearchReplace: replaces the current match (or, with 0x20, every match
// from it on); with a range a new search starts first.
int SearchReplace(uint16_t flags, const void* range, const char* find, const char* replacement);
void SearchModeSet(uint16_t flags);
// SearchStart: a new search over a range; 0, 9356 or 9357.
int SearchStart(const void* range, const char* find);
// SearchContinue: the next match from the kept position; 0 when found, else
// the result state (9357 or 9528).
int SearchContinue(const char* find);
int ReplaceCurrent(const char* find, const char* replacement);
int ReplaceAll(const char* find, const char* replacement);
// SearchHighlightClear: removes the match marking once a match was found.
void SearchHighlightClear();

// The kept find and replacement texts (general-pool copies).
int SearchFindTextKeep(const char* text);
int SearchReplaceTextKeep(const char* text);
void SearchFindTextGet(char* out);
void SearchReplaceTextGet(char* out);
int SearchFindTextSaveUndo();
int SearchReplaceTextSaveUndo();

// SearchReplaceRun: the Find and Replace dialogs' run. The range text, when
// given, is parsed on the cell pointer's sheet and starts a new search
// over it; the words choose formulas, labels (both or neither: both),
// replacing and replacing every match. 0; -25 when no further match
// exists; -500 for other failures (the message set).
constexpr int kSearchRunNoMore = -25;
constexpr int kSearchRunFailed = -500;
int SearchReplaceRun(const char* rangeText, const char* search, const char* replacement, uint16_t formulas,
                     uint16_t labels, uint16_t replace, uint16_t replaceAll);
// SearchStateReset: the reset after a finished search (the search dialog's
// command 1634): the match marking goes once a match was found.
void SearchStateReset();
