// Compiled criteria of arbitrary bytes handed to the printer and the field
// walk, as the criteria library hands them back. The first byte chooses
// whether the bytes stand alone or overwrite part of a criterion that this
// program compiled (so that its records are ours); the second where. Nothing
// may crash, a printed text stays within its room, and the walk stops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "error.h"
#include "fcode.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "valstack.h"

namespace {

int Quiet(const ErrorShowRequest*) { return 0; }
const ErrorUi kQuietUi = {Quiet, nullptr, nullptr, nullptr, nullptr};

uint16_t Routine(void*, uint16_t, uint16_t op, uintptr_t a, uintptr_t b, uintptr_t c) {
  switch (op) {
    case kCritOpRefName:
      std::strcpy(reinterpret_cast<char*>(a), "FZREF");
      return 0;
    case kCritOpFindField:
      if (std::strcmp(reinterpret_cast<const char*>(a), "AMOUNT") != 0) return kQmFieldNotFound;
      *reinterpret_cast<uint32_t*>(b) = 5;
      return 0;
    case kCritOpPrintField:
    case kCritOpFullName:
      std::strcpy(reinterpret_cast<char*>(b), "FIELD");
      return 0;
    case kCritOpEnumType1:
    case kCritOpEnumType2:
      if (a == 5) *reinterpret_cast<uint16_t*>(c) = 1;
      return 0;
    default:
      return 0;
  }
}

struct Program {
  uint8_t live[kCriteriaBufferBytes];
  uint16_t liveLength = 0;
  Program() {
    QueryProgramStart();
    ErrorUiSet(&kQuietUi);
    CriterionCompile(nullptr, live, &liveLength, "AMOUNT>5#AND#B3<@SUM(C1..C4)#OR#NAME=\"x\"", 0, Cell(0, 0),
                     Routine);
  }
};

Program& Started() {
  static Program program;
  return program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Program& p = Started();
  if (size < 2) return 0;
  uint8_t criterion[kCriteriaBufferBytes];
  std::memset(criterion, kFcEnd, sizeof criterion);
  const uint8_t* bytes = data + 2;
  size_t n = size - 2;
  if (n > sizeof criterion) n = sizeof criterion;
  if (data[0] & 1) {
    std::memcpy(criterion, p.live, p.liveLength);
    size_t at = p.liveLength ? data[1] % p.liveLength : 0;
    if (n > sizeof criterion - at) n = sizeof criterion - at;
    std::memcpy(criterion + at, bytes, n);
  } else {
    std::memcpy(criterion, bytes, n);
  }
  const uint16_t room = uint16_t(1 + data[1] % 200);
  char text[256];
  std::memset(text, 0x5A, sizeof text);
  text[0] = char(data[0] & 4);
  text[1] = 0;
  uint16_t size16 = room;
  if (CriterionToText(nullptr, text, &size16, criterion, Cell(0, 0), Routine) == 0) {
    if (size16 >= room || text[size16] != 0) std::abort();
  }
  for (size_t i = room < 2 ? 2 : room; i < sizeof text; ++i)
    if (text[i] != 0x5A) std::abort();
  for (uint32_t type = 0; type < 3; ++type) {
    uint16_t stop = 9;
    CriterionFieldsEnum(nullptr, criterion, type, 5, &stop, Routine);
    if (stop > 1) std::abort();
  }
  int db = 0, elements = 0, operands = 0;
  uint8_t last = 0;
  CriterionStatistics(criterion, &db, &elements, &operands, &last);
  while (VsDepth() > 0) VsDropOne();
  return 0;
}
