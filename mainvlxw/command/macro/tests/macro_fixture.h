// A small worksheet for macro runs: the engine's cell store and value stack,
// the range names, the message texts and the keywords; the events the reader
// raises and the errors it hands to the sheet commands are kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "macro.h"

struct MacroEvent {
  uint16_t event;
  CellAddr cell;
  uint32_t position;
};

struct MacroLog {
  std::vector<MacroEvent> events;
  std::vector<uint16_t> errors;   // what the message routine was given
  int errorAnswer = 0;            // what it answers
};
MacroLog& Log();

constexpr CellAddr A(unsigned row) { return MakeCellAddr(0, 0, row); }
constexpr CellAddr B(unsigned row) { return MakeCellAddr(1, 0, row); }
constexpr CellAddr C(unsigned row) { return MakeCellAddr(2, 0, row); }

class MacroTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A column of macro text from the cell down.
  static void Sheet(CellAddr first, const std::vector<std::string>& lines);
  static void Name(const char* name, CellAddr start, CellAddr end);
  static void Name(const char* name, CellAddr cell) { Name(name, cell, cell); }
  // What the engine would take until the run ends (or `limit` keys).
  static std::vector<uint32_t> Run(int limit = 200);
  static long double Number(CellAddr a);
  static std::string Label(CellAddr a);
  static int Count(uint16_t event);
  // Runs one line of macro text from A1; the first error the reader raised
  // (0 none).
  static uint16_t RunLine(const std::string& text) {
    MacroRunStateReset();
    Log().errors.clear();
    Sheet(A(0), {text});
    MacroRunBegin(A(0), 0);
    Run();
    MacroRunStateReset();
    return Log().errors.empty() ? 0 : Log().errors.front();
  }
};

