// The number-format list: the fixed catalogue of number formats offered by
// the format dialogs (RCDATA 1133 of the resource module), with the user's
// choice of listed entries kept in section "NFORMAT", key "nflist" of the
// settings file. Loaded on first use; every operation loads it first, and
// look-ups on a list that cannot be loaded answer 0 (or do nothing).
#pragma once

#include <cstdint>

constexpr uint16_t kNumFormatResource = 1133;
constexpr int kNumFormatCurrencyFirst = 13;  // entries 13-56: one per currency
constexpr int kNumFormatCurrencyLast = 56;

#pragma pack(push, 1)
// One entry in memory: the 10 bytes of the resource, the listed byte and the
// cached template text (null until first asked for).
struct NumFormatEntry {
  uint16_t templateKind;  // 0 none; 51/52 international dates; 55/56 times; else a string id
  uint16_t nameText;
  uint16_t code;
  uint16_t descriptionText;
  uint16_t currency;
  uint8_t listed;
  char* templateText;
};
struct NumFormatList {
  uint16_t listedCount;
  NumFormatEntry* entries;
  uint16_t count;
};
#pragma pack(pop)

// 0, or the internal error code (-1 out of memory, -4 resource missing),
// which is also reported through the error service.
int NumFormatListLoad();
int NumFormatListCount();
int NumFormatListedCount();
int NumFormatIsListed(int n);
void NumFormatSetListed(int n, int flag);
uint16_t NumFormatKind(int n);
// Copies entry n's template (at most 256 bytes with the terminator).
void NumFormatTemplate(char* buffer, int n);
// Name and description texts (each buffer 256 bytes), empty when 0.
void NumFormatNames(char* name, char* description, int n);
uint16_t NumFormatCodeOf(int n);
int NumFormatListLookup(int mode, int value);
int NumFormatNthListed(int k);
int NumFormatListedPosition(int n);
// Drops the cached templates of kinds 51 and 52 (kind 0) or 55 and 56 (1).
void NumFormatTemplatesDrop(int kind);
void NumFormatListSave();
void NumFormatListFree();
