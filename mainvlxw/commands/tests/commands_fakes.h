// Recording forms of the services the sheet commands call, for the tests:
// what was recorded, formatted, asked and shown.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "commands.h"

struct CommandsFakes {
  std::vector<std::string> recorded;         // RecordMacro texts
  std::vector<std::string> transcript;       // TranscriptRecordText texts
  std::vector<std::string> shown;            // error texts shown
  std::vector<uint32_t> defaultCalls;        // message << 16 | low word of p1
  int32_t defaultAnswer = 77;
  int cancels = 0;
};
extern CommandsFakes Fakes;
void FakesReset();
// The macro input source the reader reads now (null: none), and how many
// installed sources it keeps (the current one and those in its frames).
const MacroInputSource* InstalledSource();
int SourcesInstalled();
// The text a format gives: %m as <keyword>, %i as #text, %s as is, %d as
// a number, %r as R(start:end).
std::string FakeFormat(const char* format, va_list args);
// Loads the program's message texts once (from the program directory).
void TextsLoad();
