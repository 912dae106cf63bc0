// Sheet names and the display words of sheets, kept in the sheets' entries
// of the cell table with undo.
#include "sheetname.h"

#include <cstring>

#include "celladdr.h"
#include "cellstore.h"
#include "changemap.h"
#include "mbcs.h"
#include "msgnum.h"
#include "pool.h"
#include "rangedesc.h"
#include "refs_neighbours.h"
#include "undo.h"

namespace {
constexpr int kSheets = 256;
constexpr uint16_t kDisplayWordBytes = 2;

int16_t g_blocksHighest = -1;

#pragma pack(push, 1)
struct SheetNameUndo {
  char* old;
  uint8_t sheet;
};
struct DisplayWordUndo {
  uint16_t* old;
  uint16_t sheet;
};
#pragma pack(pop)

bool Recorded(int r) { return r == 0 || r == msg::kUndoOff; }

SheetCellTableEntry* Entry(int sheet) {
  if (g_sheetCellTable == nullptr || sheet < 0 || sheet >= kSheets) return nullptr;
  return &g_sheetCellTable[sheet];
}

uint16_t NameBlockSize(const char* name) { return uint16_t(std::strlen(name) + 1); }

void FreeName(char* name) {
  if (name) PoolFree(NameBlockSize(name), name);
}

// The highest sheet with either block rises with a new block and, when that
// sheet loses both, falls to the next sheet below that has one.
void HighestUpdate(int sheet) {
  const SheetCellTableEntry* e = Entry(sheet);
  if (e == nullptr) return;
  if (e->nameBlock || e->sheetBlock) {
    if (sheet > g_blocksHighest) g_blocksHighest = int16_t(sheet);
    return;
  }
  if (sheet != g_blocksHighest) return;
  int s = sheet - 1;
  while (s >= 0 && !g_sheetCellTable[s].nameBlock && !g_sheetCellTable[s].sheetBlock) --s;
  g_blocksHighest = int16_t(s);
}

// The entry's name becomes `block` (null: none); the old one goes to the
// journal, which frees it when it is discarded.
int NameReplace(int sheet, char* block) {
  SheetCellTableEntry* e = Entry(sheet);
  char* old = static_cast<char*>(e->nameBlock);
  if (!g_cellStoreSwitched && UndoRecording()) {
    SheetNameUndo u{old, uint8_t(sheet)};
    int r = UndoSaveBlock(kUndoKindSheetName, &u, sizeof u);
    if (!Recorded(r)) return r;
    if (r == 0 && old != nullptr) {
      r = UndoDeferFree(old, NameBlockSize(old));
      if (r != 0) {
        UndoRevertLast();
        return r;
      }
      old = nullptr;
    }
  }
  FreeName(old);
  e->nameBlock = block;
  HighestUpdate(sheet);
  return 0;
}

int ReplayName(void* data, uint16_t size) {
  if (size < sizeof(SheetNameUndo)) return 0;
  SheetNameUndo u;
  std::memcpy(&u, data, sizeof u);
  SheetCellTableEntry* e = Entry(u.sheet);
  if (e == nullptr) return 0;
  FreeName(static_cast<char*>(e->nameBlock));
  e->nameBlock = u.old;
  HighestUpdate(u.sheet);
  return 0;
}

int ReplayDisplayWord(void* data, uint16_t size) {
  if (size < sizeof(DisplayWordUndo)) return 0;
  DisplayWordUndo u;
  std::memcpy(&u, data, sizeof u);
  SheetCellTableEntry* e = Entry(u.sheet);
  if (e == nullptr) return 0;
  if (e->sheetBlock) PoolFree(kDisplayWordBytes, e->sheetBlock);
  e->sheetBlock = u.old;
  HighestUpdate(u.sheet);
  SheetMarkChanged(u.sheet);
  return 0;
}

// The first character may not start a reference ('@' a function, '!' and
// '$' reference marks); no character may end a name or separate a sheet;
// and the whole text may not read as an address.
bool NameValid(const char* text) {
  if (*text == '@' || *text == '!' || *text == '$') return false;
  for (const char* p = text; *p;) {
    MbcsChar c = CharAt(p);
    if (c == ':' || IsNameDelimiter(c)) return false;
    CharSkip(&p);
  }
  if (CellTextIsAddress(text)) return false;
  RangeDesc d;
  const char* cursor = text;
  return RangeTextIsRange(&cursor, &d) == 0;
}
}  // namespace

void SheetNamesUndoInit() {
  UndoTypeHandlerSet(kUndoKindSheetName, ReplayName);
  UndoTypeHandlerSet(kUndoKindSheetDisplayWord, ReplayDisplayWord);
}

int SheetSetName(int sheet, const char* text) {
  if (Entry(sheet) == nullptr) return 0;
  if (text == nullptr) text = "";
  while (*text == ' ') ++text;
  if (*text == 0) return SheetNameRemove(sheet);
  const size_t n = std::strlen(text);
  if (n > size_t(kSheetNameMax)) return kMsgNameTooLong;
  if (!NameValid(text)) return kMsgSheetNameInvalid;
  auto* block = static_cast<char*>(PoolAlloc(kPoolGeneral, uint16_t(n + 1), kTagSheetName));
  if (block == nullptr) return msg::kOutOfMemory;
  std::memcpy(block, text, n + 1);
  const int r = NameReplace(sheet, block);
  if (r != 0) FreeName(block);
  return r;
}

int SheetNameRemove(int sheet) {
  const SheetCellTableEntry* e = Entry(sheet);
  if (e == nullptr || e->nameBlock == nullptr) return 0;
  return NameReplace(sheet, nullptr);
}

const char* SheetNameOf(int globalSheet) {
  const SheetCellTableEntry* e = Entry(globalSheet);
  return e ? static_cast<const char*>(e->nameBlock) : nullptr;
}

int SheetNameFind(const char* text, int firstSheet, int count) {
  if (text == nullptr) return -1;
  for (int s = firstSheet < 0 ? 0 : firstSheet; s < firstSheet + count && s < kSheets; ++s) {
    const char* name = SheetNameOf(s);
    if (name && StrCompareNoCase(name, text) == 0) return s;
  }
  return -1;
}

int SheetFindByName(int16_t file, const char* text) {
  if (text == nullptr || *text == 0) return -1;
  const bool external = file < -2;   // -1 and -2: every open sheet
  int first = 0, last = kSheets - 1;
  int16_t open = file;
  if (file >= 0) {
    first = FileFirstSheet(file);
    last = FileLastSheet(file);
  } else if (external) {
    // A file of the external-file table: the sheets of its open copy, or
    // the names kept for the sheets of a file that is not loaded.
    open = ExtFileIsOpen(file) ? ExtFileOpenId(file) : int16_t(-1);
    if (open >= 0) {
      first = FileFirstSheet(open);
      last = FileLastSheet(open);
    } else {
      ExtFileSheetSpan(file, &last);
      first = 0;
    }
  }
  // Sheet letters first: they count from the file's first sheet.
  const char* p = text;
  uint16_t letters = 0;
  if (ColumnLettersParse(&p, &letters) && *p == 0) return external ? int(letters) : first + int(letters);
  // A file that is not open: the names its record keeps, read from the file
  // on disk when none matches yet.
  if (external && open < 0) return ExtSheetFindByName(text, file);
  const int found = SheetNameFind(text, first, last - first + 1);
  if (found < 0) return -1;
  return external ? found - first : found;
}

int SheetDisplayWordSet(int sheet, uint16_t word) {
  SheetCellTableEntry* e = Entry(sheet);
  if (e == nullptr) return 0;
  auto* block = static_cast<uint16_t*>(PoolAlloc(kPoolGeneral, kDisplayWordBytes, kTagSheetName));
  if (block == nullptr) return msg::kOutOfMemory;
  std::memcpy(block, &word, sizeof word);
  auto* old = static_cast<uint16_t*>(e->sheetBlock);
  if (!g_cellStoreSwitched && UndoRecording()) {
    DisplayWordUndo u{old, uint16_t(sheet)};
    int r = UndoSaveBlock(kUndoKindSheetDisplayWord, &u, sizeof u);
    if (r == 0 && old != nullptr) {
      r = UndoDeferFree(old, kDisplayWordBytes);
      if (r != 0) UndoRevertLast();
      else old = nullptr;
    }
    if (!Recorded(r)) {
      PoolFree(kDisplayWordBytes, block);
      return r;
    }
  }
  if (old) PoolFree(kDisplayWordBytes, old);
  e->sheetBlock = block;
  HighestUpdate(sheet);
  SheetMarkChanged(sheet);
  return 0;
}

uint16_t SheetDisplayWord(int sheet, int* present) {
  const SheetCellTableEntry* e = Entry(sheet);
  uint16_t w = 0;
  if (e && e->sheetBlock) std::memcpy(&w, e->sheetBlock, sizeof w);
  if (present) *present = e && e->sheetBlock ? 1 : 0;
  return w;
}

void SheetBlocksRelease(int sheet) {
  void *name = nullptr, *word = nullptr;
  SheetBlocksDetach(sheet, &name, &word);
  SheetBlocksFree(name, word);
}

void SheetBlocksDetach(int sheet, void** name, void** word) {
  *name = *word = nullptr;
  SheetCellTableEntry* e = Entry(sheet);
  if (e == nullptr) return;
  *name = e->nameBlock;
  *word = e->sheetBlock;
  e->sheetBlock = nullptr;
  e->nameBlock = nullptr;
  HighestUpdate(sheet);
}

void SheetBlocksInstall(int sheet, void* name, void* word) {
  SheetCellTableEntry* e = Entry(sheet);
  if (e == nullptr) {
    SheetBlocksFree(name, word);
    return;
  }
  // Blocks the entry has meanwhile are newer than the ones coming back.
  SheetBlocksFree(e->nameBlock, e->sheetBlock);
  e->nameBlock = name;
  e->sheetBlock = word;
  HighestUpdate(sheet);
}

void SheetBlocksFree(void* name, void* word) {
  if (word) PoolFree(kDisplayWordBytes, word);
  FreeName(static_cast<char*>(name));
}

int SheetBlocksHighest() { return g_blocksHighest; }
void SheetNamesForget() { g_blocksHighest = -1; }
