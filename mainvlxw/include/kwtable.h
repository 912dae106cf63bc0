// The keyword tables: open-addressing hash tables that map a text to its index
// in a list of consecutive texts of the text table. Two are kept, built once
// after the text table is loaded: the @function names (index k is formula
// code k + 31) and the macro keywords (index i is keyword id 3585 + i).
#pragma once

#include <cstdint>

constexpr uint16_t kKeywordSlotEmpty = 0xFFFF;
// Entries of the table of a list of n texts: a tenth more than n, so that a
// probe sequence always ends at an empty entry.
constexpr int KeywordTableSize(int n) { return n + n / 10; }

constexpr int kFunctionNameCount = 262;
constexpr uint16_t kFunctionNameFirstText = 5376;
constexpr int kMacroKeywordCount = 441;
constexpr uint16_t kMacroKeywordFirstText = 3585;

extern uint16_t FunctionNameTable[KeywordTableSize(kFunctionNameCount)];  // 288 entries
extern uint16_t MacroKeywordTable[KeywordTableSize(kMacroKeywordCount)];  // 485 entries

// KeywordHash: h = h * c + c over the text's bytes (unsigned, modulo 2^32),
// then h modulo m; the empty text (or null) hashes to 0. m must not be 0.
uint16_t KeywordHash(uint16_t m, const char* text);

// KeywordTableBuild: fills the KeywordTableSize(n) entries of table with
// kKeywordSlotEmpty, then enters texts firstText .. firstText + n - 1 in that
// order, each at its hash or the next free entry after it. A text missing
// from the text table counts as empty. Answers 1.
int KeywordTableBuild(int n, uint16_t* table, uint16_t firstText);

// KeywordIndexByText: the index of text in the list (letter case counts, the
// terminator is compared too), -1 when it is not there. Of equal texts the
// first of the list is found. The caller passes the text in the form the list
// holds it.
int KeywordIndexByText(const char* text, const uint16_t* table, int n, uint16_t firstText);

// KeywordTablesBuild: both tables from the current text table (a step of
// start-up, after the texts are loaded). Answers 0.
int KeywordTablesBuild();

// The two lookups of the program: each builds the tables again first when the
// current text table was replaced since they were built (tests, and a text
// file loaded anew), so that no answer comes from texts no longer loaded.
int FunctionNameIndex(const char* text);    // upper-case name; index or -1
int MacroKeywordTableIndex(const char* text);  // upper-case keyword; index or -1
