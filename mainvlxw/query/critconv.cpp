// The values of a criteria tree's conditions moved between the assistant's
// criteria and what the query dialogs show: field handles named, compiled
// values turned back into text, typed formulas compiled before the criteria
// go to the assistant, and the criteria written out as text for the macro
// recorder. The criteria library copies every value it is given, so the
// buffers here live only for one node's step.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mbcs.h"
#include "qwin_internal.h"
#include "querywin.h"

// The criteria CriteriaText writes out for kinds other than 1 and 2. Zero means there are none,
// and CriteriaRelease resets it when it frees these criteria.
uint32_t g_queryCurrentCriteria = 0;

namespace {

// Assistant ordinals.
constexpr int kOrdRecordCriteria = 35, kOrdGroupCriteria = 64, kOrdFieldName = 52, kOrdValueRelease = 79,
              kOrdValueCompile = 80, kOrdValueText = 81, kOrdValueIsText = 112;
constexpr uint16_t kFieldNameDisplay = 1;
constexpr int kTextValueMax = 511;

// A node's values with buffers of their own.
struct NodeBuffers {
  char first[kNodeTextBytes] = {};
  char op[4] = {};
  char second[kNodeTextBytes] = {};
  CriteriaNodeRecord record{};
  // These own the memory that the record's data pointers refer to, so a copy of the record must
  // not outlive this struct.
  std::unique_ptr<uint8_t[]> firstValue, secondValue;
};

// Null means either that the kind needs no buffer or that memory ran out; NodeLoad tells the two
// apart by the kind. The buffers start zeroed.
uint8_t* ValueBuffer(uint8_t kind) {
  if (kind == kValueText) return new (std::nothrow) uint8_t[kTextValueBytes]();
  if (kind == kValueCode) return new (std::nothrow) uint8_t[kCodeValueBytes]();
  return nullptr;
}

// Reads the node and its values into buffers; 0 or 11300.
int NodeLoad(uint32_t node, uint32_t criteria, NodeBuffers* b) {
  // The buffers cannot be sized before the kinds are known, so the node is asked twice: first for
  // its texts and kinds, then for the values, which go into the buffers attached in between.
  if (NodeRead(node, b->first, b->op, b->second, &b->record) != 0) return kQwRefused;
  b->firstValue.reset(ValueBuffer(b->record.firstKind));
  b->secondValue.reset(ValueBuffer(b->record.secondKind));
  if ((b->record.firstKind >= kValueCode && !b->firstValue) || (b->record.secondKind >= kValueCode && !b->secondValue))
    return kQwOutOfMemory;
  // A field side holds a handle instead of a pointer, so it stays as NodeRead delivered it.
  if (b->record.firstKind != kValueField) b->record.first.data = b->firstValue.get();
  if (b->record.secondKind != kValueField) b->record.second.data = b->secondValue.get();
  if (CritCall(kCrNodeValues, node, criteria, &b->record) != 0) return kQwRefused;
  return 0;
}

// The display text of one side: a field's name, a text or code value's
// text (code becomes text first).
int SideText(uint8_t* kind, uint16_t* word, NodeValue* value, char* out) {
  out[0] = '\0';
  if (*kind == kValueField) {
    char name[kNodeTextBytes] = {};
    if (QaCall(kOrdFieldName, value->field, name, kNodeTextBytes, kFieldNameDisplay) == 0)
      TextMbcsToAnsi(name, out, kNodeTextBytes);
    // A name that cannot be fetched is no error: out stays empty, and the caller goes on and
    // writes that empty text.
    return 0;
  }
  // The conversion changes the kind in place, so a converted code value falls into the text branch
  // below. A code value whose word is 0 stays code and leaves out empty.
  if (*kind == kValueCode)
    if (int r = CriteriaCodeToText(kind, word, value)) return r;
  if (*kind == kValueText && value->data != nullptr)
    TextMbcsToAnsi(static_cast<const char*>(value->data), out, kNodeTextBytes);
  return 0;
}

uint32_t TreeWithoutWindow() { return TreeCreate(0, 0, 0, nullptr); }

}  // namespace

uint32_t TreeCreate(HWND window, HFONT font, HFONT currentFont, const RECT* rect) {
  return CritHandle(kCrTreeCreate, window, font, currentFont, rect);
}
uint16_t TreeMode(uint32_t tree, uint16_t mode) { return CritCall(kCrTreeMode, tree, mode); }
uint32_t TreeCurrent(uint32_t tree) { return CritHandle(kCrTreeCurrent, tree); }
// Callers pass 0 to get the first node and stop when 0 comes back.
uint32_t TreeNext(uint32_t previous, uint32_t tree) { return CritHandle(kCrNodeNext, previous, tree); }
uint16_t NodeRead(uint32_t node, char* first, char* op, char* second, CriteriaNodeRecord* record) {
  return CritCall(kCrNodeRead, node, first, op, second, record, kNodeRecordWire);
}
// Callers pass null for the texts or the record they do not mean to change.
uint16_t NodeWrite(uint32_t node, const char* first, const char* op, const char* second,
                   const CriteriaNodeRecord* record) {
  return CritCall(kCrNodeWrite, node, first, op, second, record, kNodeRecordWire);
}

// Rewrites data, kind and word together, or none of them if the assistant reports an error. Sides
// that are not code return 0 untouched, so callers need not test the kind first. Afterwards the
// word is the text's length without its terminator.
int CriteriaCodeToText(uint8_t* kind, uint16_t* word, NodeValue* value) {
  if (*kind != kValueCode || *word == 0) return 0;
  // The text takes the code's buffer, which is larger than any text.
  char text[kTextValueBytes] = {};
  uint16_t length = kTextValueMax;
  if (const uint16_t r = QaCall(kOrdValueText, text, &length, uint16_t(1), static_cast<const uint8_t*>(value->data)))
    return r;
  // Ends the text at the last place the length allowed, so that strlen stops even if all 511
  // characters were filled.
  text[kTextValueMax] = '\0';
  std::memcpy(value->data, text, std::strlen(text) + 1);
  *kind = kValueText;
  *word = static_cast<uint16_t>(std::strlen(text));
  return 0;
}

// Stops at the first failure, and nodes already written keep their display texts. The texts and
// the converted record go back in one write, so that a node's kinds match what it shows.
int CriteriaTreeLoad(uint32_t tree, uint32_t criteria) {
  for (uint32_t node = TreeNext(0, tree); node != 0; node = TreeNext(node, tree)) {
    NodeBuffers b;
    if (int r = NodeLoad(node, criteria, &b)) return r;
    char op[4] = {};
    TextMbcsToAnsi(b.record.op, op, sizeof op);
    if (int r = SideText(&b.record.firstKind, &b.record.firstWord, &b.record.first, b.first)) return r;
    if (int r = SideText(&b.record.secondKind, &b.record.secondWord, &b.record.second, b.second)) return r;
    if (NodeWrite(node, b.first, op, b.second, &b.record) != 0) return kQwRefused;
  }
  return 0;
}

int CriteriaValuesCompile(uint32_t tree) {
  for (uint32_t node = TreeNext(0, tree); node != 0; node = TreeNext(node, tree)) {
    NodeBuffers b;
    if (int r = NodeLoad(node, 0, &b)) return r;
    if (b.record.secondKind != kValueText || b.secondValue == nullptr) continue;
    const char* text = reinterpret_cast<const char*>(b.secondValue.get());
    // The empty text needs its own test, because strchr also finds the terminator of its search
    // string. Only the first character decides: +5 is compiled, while 5 stays a text.
    if (text[0] == '\0' || std::strchr("#(+-=@", text[0]) == nullptr) continue;
    auto code = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kCodeValueBytes]());
    if (!code) return kQwOutOfMemory;
    // Goes in as the room available and comes back as the code's length, which becomes the
    // record's word.
    uint16_t length = kCodeValueMax;
    uint16_t r = QaCall(kOrdValueCompile, code.get(), &length, text, uint16_t(0));
    CriteriaNodeRecord compiled = b.record;
    if (r == 0) {
      compiled.secondKind = kValueCode;
      compiled.secondWord = length;
      compiled.second.data = code.get();
      r = NodeWrite(node, nullptr, nullptr, nullptr, &compiled);
    }
    if (r != 0) {
      // Nodes compiled earlier in the walk are turned back into text before the failing node is
      // selected. The restore's own result is dropped in favour of the compile error.
      CriteriaValuesRestore(tree, 1);
      CritCall(kCrNodeSelect, node);
      return r;
    }
  }
  return 0;
}

// Unlike the compile, this goes on past a failing node, so that as many values as possible become
// text again, and returns the first error met.
int CriteriaValuesRestore(uint32_t tree, int) {
  int failure = 0;
  for (uint32_t node = TreeNext(0, tree); node != 0; node = TreeNext(node, tree)) {
    NodeBuffers b;
    if (int r = NodeLoad(node, 0, &b)) {
      failure = failure ? failure : r;
      continue;
    }
    if (b.record.firstKind != kValueCode && b.record.secondKind != kValueCode) continue;
    int r = CriteriaCodeToText(&b.record.firstKind, &b.record.firstWord, &b.record.first);
    if (r == 0) r = CriteriaCodeToText(&b.record.secondKind, &b.record.secondWord, &b.record.second);
    // Written only when both sides converted; otherwise the node keeps what the tree already
    // holds.
    if (r == 0) r = NodeWrite(node, nullptr, nullptr, nullptr, &b.record);
    if (r != 0 && failure == 0) failure = r;
  }
  return failure;
}

// Node 0 means the whole tree. Code values on the second side become text, and with remove set the
// node is then deleted. The tree's former mode is put back at the end.
int CriteriaTreeReset(uint32_t tree, uint32_t node, int remove) {
  const uint16_t previous = TreeMode(tree, kTreeConverting);
  int failure = 0;
  auto resetOne = [&](uint32_t n) {
    NodeBuffers b;
    if (NodeLoad(n, 0, &b) == 0 && b.record.secondKind == kValueCode) {
      const int r = CriteriaCodeToText(&b.record.secondKind, &b.record.secondWord, &b.record.second);
      if (r == 0) NodeWrite(n, nullptr, nullptr, nullptr, &b.record);
      else if (failure == 0) failure = r;
    }
  };
  if (node != 0) {
    resetOne(node);
    if (remove) CritCall(kCrNodeDelete, node);
  } else {
    for (uint32_t n = TreeNext(0, tree); n != 0;) {
      const uint32_t next = TreeNext(n, tree);
      resetOne(n);
      if (remove) CritCall(kCrNodeDelete, n);
      // After a delete the walk starts again from the first node left, and does not use the handle
      // taken before the delete.
      n = remove ? TreeNext(0, tree) : next;
    }
  }
  TreeMode(tree, previous);
  return failure;
}

int CriteriaText(char* out, uint16_t size, int kind, uint16_t mode) {
  // Without room for a terminator nothing can be written. From here on out always holds a
  // terminated string, which is empty when there are no criteria or a step fails.
  if (size == 0) return 0;
  out[0] = '\0';
  uint32_t criteria = 0;
  uint16_t r = 0;
  if (kind == 2) r = QaCall(kOrdRecordCriteria, &criteria);
  else if (kind == 1) r = QaCall(kOrdGroupCriteria, &criteria);
  else criteria = g_queryCurrentCriteria;
  if (r != 0) return r;
  if (criteria == 0) return 0;
  const uint32_t tree = TreeWithoutWindow();
  if (tree == 0) return kQwRefused;
  TreeMode(tree, kTreeConverting);
  int e = CritCall(kCrTreeLoad, tree, criteria);
  if (e == 0) e = CriteriaTreeLoad(tree, criteria);
  // A text value is quoted, so that the macro reads it back as text.
  for (uint32_t node = TreeNext(0, tree); e == 0 && node != 0; node = TreeNext(node, tree)) {
    char second[kNodeTextBytes] = {};
    CriteriaNodeRecord record{};
    if (NodeRead(node, nullptr, nullptr, second, &record) != 0) continue;
    // Without the assistant's judgement a text that reads as a number
    // stays unquoted.
    char* end = nullptr;
    // The text counts as a number only if strtold uses all of it: 12.5 does, 12 km stops at the
    // space. An empty text would also end at its terminator, hence the first test.
    const bool number = second[0] != '\0' && (std::strtold(second, &end), end != nullptr && *end == '\0');
    uint16_t isText = record.secondKind == kValueText && !number ? 1 : 0;
    uint16_t answer = 0;
    // When the assistant answers, its judgement replaces the guess made above.
    if (QaCall(kOrdValueIsText, &record, &answer) == 0) isText = answer == 1 ? 1 : 0;
    const size_t length = std::strlen(second);
    // Two quotes and the terminator need three more bytes: a text of 5 characters takes 8. One
    // that does not fit stays unquoted.
    if (!isText || length + 3 > kNodeTextBytes) continue;
    char quoted[kNodeTextBytes] = {};
    quoted[0] = '"';
    std::memcpy(quoted + 1, second, length);
    quoted[length + 1] = '"';
    NodeWrite(node, nullptr, nullptr, quoted, nullptr);
  }
  if (e == 0) e = CritCall(kCrTreeText, tree, mode, out, size);
  CriteriaTreeReset(tree, 0, 0);
  TreeMode(tree, kTreeIdle);
  CritCall(kCrTreeDestroy, tree);
  if (e != 0) out[0] = '\0';
  return e;
}

// Code values are released with the assistant before the criteria are freed, as they are reached
// through a tree loaded from them. If no tree can be made, the criteria are still freed.
int CriteriaRelease(uint32_t criteria) {
  if (criteria == 0) return 0;
  const uint32_t tree = TreeWithoutWindow();
  if (tree != 0) {
    TreeMode(tree, kTreeConverting);
    if (CritCall(kCrTreeLoad, tree, criteria) == 0)
      for (uint32_t node = TreeNext(0, tree); node != 0; node = TreeNext(node, tree)) {
        NodeBuffers b;
        if (NodeLoad(node, criteria, &b) == 0 && b.record.secondKind == kValueCode)
          QaCall(kOrdValueRelease, static_cast<const uint8_t*>(b.record.second.data));
      }
    CritCall(kCrTreeDestroy, tree);
  }
  // Cleared before the free, so that CriteriaText does not pick up a dead handle.
  if (g_queryCurrentCriteria == criteria) g_queryCurrentCriteria = 0;
  return CritCall(kCrCriteriaFree, &criteria);
}
