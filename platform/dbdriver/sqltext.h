// Texts and day numbers between the program's side and SQLite's: texts
// are Windows-1252 on the program's side and UTF-8 in the file; dates are
// ISO texts in the file and day numbers (day 0 = 30 December 1899) on the
// program's side.
#pragma once

#include <string>
#include <string_view>

std::string AnsiToUtf8(std::string_view ansi);
// Characters Windows-1252 lacks, and broken UTF-8, become '?'.
std::string Utf8ToAnsi(std::string_view utf8);

// DayToIso: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" with a time of day, or
// "HH:MM:SS" for a time alone (a day number below 1); false outside the
// years 1 to 9999 or for a value that is not a number.
bool DayToIso(double day, std::string* iso);
// IsoToDay: the day number of "YYYY-MM-DD[( |T)HH:MM[:SS[.fff]]]" or
// "HH:MM[:SS[.fff]]"; false when the text is not such a date.
bool IsoToDay(std::string_view iso, double* day);
