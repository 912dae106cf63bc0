// Internals shared by the name dictionary's files.
#pragma once

#include "celladdr.h"
#include "namedict.h"

struct NameSearch {
  NameDictBlock* block = nullptr;   // the insertion block
  int position = 0;
  NameDictEntry* entry = nullptr;   // the leaf entry when found
};

NameSearch NameEntryFind(NameDict* d, const char* storedText);
NameSearch NameEntryFindPrefix(NameDict* d, const char* text);
NameItem* NameItemFind(NameDictEntry* e, int16_t key, NameItem** before);
void NameDictFlushFrees(NameDict* d);
NameDictBlock* NameBlockNew(NameDict* d);
void NameBlockFree(NameDictBlock* b);
int NameIndexInParent(NameDictBlock* b);
void NameDictParentKeyFix(NameDictBlock* x);
inline bool IsNameDelimiterChar(MbcsChar c) { return IsNameDelimiter(c) != 0; }
