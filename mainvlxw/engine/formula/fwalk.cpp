// Operand location in code: where the operand expressions before an element
// begin and end (the query engine takes criteria apart with these).
#include <cstring>
#include <vector>
#include "msgnum.h"

#include "chain.h"
#include "fcode.h"

namespace {
}  // namespace

namespace {

// Operand starts before `target`, scanning from `start`: each complete
// operand expression is one entry, the position of its first element.
bool OperandStarts(const uint8_t* start, const uint8_t* target, std::vector<const uint8_t*>& starts) {
  for (const uint8_t* p = start; p < target && *p != kFcEnd; p = CodeElementNext(p)) {
    int args = CodeElementArgs(p);
    if (args < 0) {
      starts.push_back(p);
      continue;
    }
    if (int(starts.size()) < args) return false;
    const uint8_t* first = args > 0 ? starts[starts.size() - size_t(args)] : p;
    starts.resize(starts.size() - size_t(args));
    starts.push_back(first);
  }
  return true;
}

}  // namespace

const uint8_t* CodeOperandEnd(const uint8_t* element) {
  int depth = 0;
  const uint8_t* p = CodeElementNext(element);
  for (; *p != kFcEnd; p = CodeElementNext(p)) {
    int args = CodeElementArgs(p);
    depth += args < 0 ? 1 : 1 - args;
    if (depth == 1) return p;
  }
  return p;
}

const uint8_t* CodeArgsStart(int count, const uint8_t* target, const uint8_t* scanStart) {
  std::vector<const uint8_t*> starts;
  if (!OperandStarts(scanStart, target, starts) || count <= 0 || int(starts.size()) < count) return target;
  return starts[starts.size() - size_t(count)];
}

const uint8_t* CodeOperatorArgsStart(const uint8_t* op, const uint8_t* scanStart) {
  int args = CodeElementArgs(op);
  return CodeArgsStart(args < 0 ? 0 : args, op, scanStart);
}

const uint8_t* CodeSecondArgStart(const uint8_t* op, const uint8_t** scanStart) {
  const uint8_t* last = CodeArgsStart(1, op, *scanStart);
  *scanStart = CodeOperatorArgsStart(op, *scanStart);
  return last;
}

uint16_t CodeOperandSizes(const uint8_t* code, ChainList* list) {
  std::vector<const uint8_t*> starts;
  const uint8_t* p = code;
  for (; *p != kFcEnd; p = CodeElementNext(p)) {
    int args = CodeElementArgs(p);
    if (args < 0) {
      starts.push_back(p);
      continue;
    }
    // An operator short of operands starts an expression of its own.
    size_t take = size_t(args) < starts.size() ? size_t(args) : starts.size();
    const uint8_t* first = take > 0 ? starts[starts.size() - take] : p;
    starts.resize(starts.size() - take);
    starts.push_back(first);
  }
  if (!list) return starts.empty() ? 0 : msg::kOutOfMemory;
  ChainIter it;
  ChainIterInit(0, &it, list);
  ChainToEnd(&it);
  for (size_t i = 0; i < starts.size(); ++i) {
    const uint8_t* next = i + 1 < starts.size() ? starts[i + 1] : p;
    auto size = uint16_t(next - starts[i]);
    void* slot = ChainAppend(&it);
    if (!slot) return msg::kOutOfMemory;
    std::memcpy(slot, &size, sizeof size);
  }
  return 0;
}
