// The query window's calls into the data query assistant and its criteria
// library, by ordinal, and the criteria tree's node record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <win/wintypes.h>

#include "query_internal.h"

// An ordinal that the library does not have answers as a failing call.
constexpr uint16_t kQwMissing = 9222;

template <typename... A>
uint16_t QaCall(int ordinal, A... args) {
  auto f = reinterpret_cast<uint16_t (*)(A...)>(CriteriaLibraryEntry(kLibraryAssistant, ordinal));
  return f != nullptr ? f(args...) : kQwMissing;
}
template <typename... A>
uint16_t CritCall(int ordinal, A... args) {
  auto f = reinterpret_cast<uint16_t (*)(A...)>(CriteriaLibraryEntry(kLibraryCriteria, ordinal));
  return f != nullptr ? f(args...) : kQwMissing;
}
// The criteria library's calls that answer a handle (0 when missing).
template <typename... A>
uint32_t CritHandle(int ordinal, A... args) {
  auto f = reinterpret_cast<uint32_t (*)(A...)>(CriteriaLibraryEntry(kLibraryCriteria, ordinal));
  return f != nullptr ? f(args...) : 0;
}

// The value kinds of a node's two sides.
enum : uint8_t { kValueNone = 0, kValueField = 1, kValueCode = 2, kValueText = 3 };
constexpr uint16_t kTextValueBytes = 513;
constexpr uint16_t kCodeValueBytes = 1101;
constexpr uint16_t kCodeValueMax = 1100;
constexpr uint16_t kNodeTextBytes = 688;
constexpr uint16_t kNodeRecordWire = 18;
// The row-start bit of a node's first word belongs to the library.
constexpr uint16_t kNodeRowStart = 0x8000;

#pragma pack(push, 1)
union NodeValue {
  uint32_t field;
  void* data;
};
// The node record: 18 bytes where far pointers take 4; here the value slots
// hold native pointers.
struct CriteriaNodeRecord {
  uint8_t firstKind;
  uint16_t firstWord;
  NodeValue first;
  char op[4];
  uint8_t secondKind;
  uint16_t secondWord;
  NodeValue second;
};
#pragma pack(pop)
static_assert(offsetof(CriteriaNodeRecord, op) == 3 + sizeof(void*));
static_assert(offsetof(CriteriaNodeRecord, second) == 10 + sizeof(void*));

// Criteria library ordinals.
enum : int {
  kCrTreeCreate = 18, kCrTreeDestroy = 19, kCrTreeMode = 20, kCrNodeInsert = 22, kCrNodeRead = 24,
  kCrNodeWrite = 25, kCrNodeDeleteCurrent = 27, kCrNodeDelete = 28, kCrTreeAttach = 29, kCrTreeLoad = 30,
  kCrTreeText = 32, kCrNodeSelect = 33, kCrTreeCurrent = 34, kCrTreeToCriteria = 40, kCrCriteriaFree = 41,
  kCrNodeValues = 42, kCrInPlaceEnd = 43, kCrNodeNext = 44, kCrTreeWriteOut = 45,
};
// Tree modes.
constexpr uint16_t kTreeIdle = 1, kTreeEditing = 2, kTreeConverting = 3, kTreeLoading = 4;

// The tree's calls.
uint32_t TreeCreate(HWND window, HFONT font, HFONT currentFont, const RECT* rect);
uint16_t TreeMode(uint32_t tree, uint16_t mode);
uint32_t TreeCurrent(uint32_t tree);
uint32_t TreeNext(uint32_t previous, uint32_t tree);
uint16_t NodeRead(uint32_t node, char* first, char* op, char* second, CriteriaNodeRecord* record);
uint16_t NodeWrite(uint32_t node, const char* first, const char* op, const char* second,
                   const CriteriaNodeRecord* record);

// The conversions of a tree's values between the assistant's criteria and
// the texts the user sees and types.
int CriteriaTreeLoad(uint32_t tree, uint32_t criteria);
int CriteriaCodeToText(uint8_t* kind, uint16_t* word, NodeValue* value);
int CriteriaValuesCompile(uint32_t tree);
int CriteriaValuesRestore(uint32_t tree, int flag);
int CriteriaTreeReset(uint32_t tree, uint32_t node, int remove);
// Kinds: 1 the group criteria, 2 the record criteria, 3 the criteria the
// last apply kept.
int CriteriaText(char* out, uint16_t size, int kind, uint16_t mode);
int CriteriaRelease(uint32_t criteria);
// The criteria the apply made current (kind 3 of CriteriaText).
extern uint32_t g_queryCurrentCriteria;
