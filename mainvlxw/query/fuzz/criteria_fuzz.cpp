// Criteria ranges of arbitrary cell contents, compiled and run as an
// extract in the started program. The bytes are cells separated by NUL, for
// a range of four columns by four rows whose first row holds the headers;
// each cell's first byte says how its text is stored (label, number or
// formula; empty otherwise). Nothing may crash, and the query always ends
// with its arenas closed, no cursor left open and no compilation counted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "argref.h"
#include "arena.h"
#include "cellwrite.h"
#include "entryparse.h"
#include "error.h"
#include "query_fixture.h"
#include "valstack.h"

namespace {

constexpr unsigned kColumns = 4, kRows = 4;

int Quiet(const ErrorShowRequest*) { return 0; }
const ErrorUi kQuietUi = {Quiet, nullptr, nullptr, nullptr, nullptr};

struct Program {
  Program() {
    QueryProgramStart();
    ErrorUiSet(&kQuietUi);
    const char* names[] = {"NAME", "AMOUNT", "CITY", "A.B"};
    for (unsigned c = 0; c < kColumns; ++c) CellPutLabel(MakeCellAddr(c, 0, 0), names[c], '\'');
    for (unsigned r = 1; r <= 6; ++r) {
      CellPutLabel(MakeCellAddr(0, 0, r), r % 2 ? "Smith" : "Jones", '\'');
      long double v = r * 7;
      VsPushFloat10(&v);
      CellPutStackNumber(MakeCellAddr(1, 0, r));
      CellPutLabel(MakeCellAddr(2, 0, r), r % 3 ? "York" : "", '\'');
    }
  }
};

Program& Started() {
  static Program program;
  return program;
}

void Store(CellAddr a, const std::string& cell) {
  if (cell.empty()) return;
  std::string text = cell.substr(1);
  switch (uint8_t(cell[0]) % 4) {
    case 0:
      CellPutLabel(a, text.c_str(), '\'');
      break;
    case 1: {
      int used = ParseNumberText(int(text.size()), text.c_str());
      if (used > 0) CellPutStackNumber(a);
      break;
    }
    case 2: {
      uint16_t pos = 0;
      CellPutFormulaText(a, text.c_str(), &pos);
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Started();
  if (size > 4096) return 0;
  // Each input gets criteria cells of its own further down: formula cells
  // are not erased between inputs.
  static unsigned round = 0;
  const unsigned base = (round++ % 1500) * kRows;
  size_t at = 0;
  for (unsigned i = 0; i < kColumns * kRows && at <= size; ++i) {
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    std::string cell(reinterpret_cast<const char*>(data) + at, end - at);
    if (cell.size() > 200) cell.resize(200);
    Store(MakeCellAddr(8 + i % kColumns, 0, base + i / kColumns), cell);
    at = end + 1;
  }
  RangeDesc input = Range(0, 0, kColumns - 1, 6);
  RangeDesc criteria = Range(8, base, 8 + kColumns - 1, base + kRows - 1);
  RangeDesc output = Range(14, 0, 14 + kColumns - 1, 0);
  RangeEraseBox(MakeCellAddr(14, 0, 0), MakeCellAddr(14 + kColumns - 1, 0, 20));
  const char* names[] = {"NAME", "AMOUNT", "CITY", "A.B"};
  for (unsigned c = 0; c < kColumns; ++c) CellPutLabel(MakeCellAddr(14 + c, 0, 0), names[c], '\'');
  SetRanges(&input, &criteria, &output);
  QueryExtractCommand();
  uint8_t nesting = DbNestingCount;
  if (g_query.arena != kArenaNone || g_query.openCursors != nullptr || nesting != 0) std::abort();
  while (VsDepth() > 0) VsDropOne();
  return 0;
}
