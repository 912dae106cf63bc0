// Cell entry parsing: tells a label from a value candidate and reads the
// longest number, date or time at the start of a text, pushing its value on
// the value stack and reporting the number format that the typed form
// implies. Separators and symbols come from the international settings and
// the currency table; characters are read with the character services, so a
// full-width digit or sign counts as its ASCII form.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "numfmt.h"

// Result words of the last parse: the implied format code in the low word
// (0x7F: none), and the currency index the parse found (100: none).
extern uint32_t g_entryFormatCode;
extern uint16_t g_entryCurrencyIndex;
// The cell whose current value supplies missing date and time parts; -1
// when unset.
extern CellAddr g_entryDateTarget;
constexpr CellAddr kNoDateTarget = 0xFFFFFFFFu;
constexpr uint16_t kNoCurrencyIndex = 100;

// 1 when an entry starting with the character is a value candidate.
int EntryStartsValue(uint16_t ch);
// 1 for the label prefixes ' " ^ \ | (host service 448).
int IsLabelPrefix(uint16_t ch);
// 1 when the text begins with a currency symbol placed before numbers (sets
// g_entryCurrencyIndex) or with a month name.
int EntryStartsWithWord(const char* text);
// Reads the longest number, date or time at the start of the first `length`
// bytes of the text; pushes its value and answers the bytes used (0: nothing
// read, nothing pushed). Writes the implied code to *outFormat (may be null).
int EntryParseValue(int fractionFlag, int slashFlag, uint32_t* outFormat, int length, const char* text);
// EntryParseValue with both flags set (host service 446).
int TextToNumberFmt(const char* text, int length, uint32_t* outFormat);
// The plain number reader: pushes the value, answers the bytes used.
int ParseNumberText(int length, const char* text);
// The same reader for the formula compiler, which keeps the value itself:
// writes it to *value instead of pushing it (0: nothing read).
int ParseNumberTextTo(int length, const char* text, long double* value);
// The date reader and the time reader on their own: blanks skipped, the
// longest date (time) at the start of the text; its value pushed, the bytes
// used answered (0: nothing read, nothing pushed) and the implied date (time)
// code written to *code.
int DateTextRead(const char* text, uint16_t* code);
int TimeTextRead(const char* text, uint16_t* code);
// Push the date serial (or ERR) and answer 0 (1 when invalid); host
// services 416 and 417.
int DateToSerial(const DateRecord* d);
int TimeToFraction(const TimeRecord* t);
uint32_t EntryFormatCodeGet();
uint16_t EntryCurrencyIndexGet();
// For the current cell in a date or time format with a date or time value:
// writes the value in that format as the text to edit and answers 1; else 0.
int EntryEditText(char* buffer);
