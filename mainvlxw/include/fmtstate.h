// The formatting module's state and its journal.
//
// The module starts as a built-in add-in of the add-in host and keeps one
// piece of global state, the format set of the working sheet's file. Every
// change it makes to formatting data is first saved in the format journal,
// entries of undo kind 93 inside the undo journal, so that a failing or
// undone command puts the formatting back exactly. While the journal is
// rolled back nothing is recorded and released blocks are freed at once, so
// a rollback never grows the journal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fmtfont.h"
#include "pagesettings.h"

struct TextTable;
struct NamedDisplayObject;

constexpr uint16_t kUndoKindFormat = 93;
constexpr uint16_t kMsgFormatJournalLost = 4400;
constexpr int kFormatEntryMax = 2000;          // the display's scratch buffer
// Saved bytes per entry: the limit less the sub-kind byte and a 32-bit
// address (a native address widens the entry, not the piece).
constexpr int kFormatBytesPiece = kFormatEntryMax - 5;
constexpr int kFormatDefaultAttrBytes = 32;

// Sub-kinds of a format journal entry (byte 0 of its data).
enum FormatJournalKind : uint8_t {
  kFjFontEntry = 1,
  kFjBytes = 2,
  kFjCurrentSet = 5,
  kFjDisplay7 = 7,
  kFjLabelPrefix = 8,
  kFjObjectCreated = 9,
  kFjBlockAllocated = 10,
  kFjDisplay11 = 11,
  kFjDisplay12 = 12,
  kFjNothing = 13,
  kFjDrawObjectAllocated = 14,
  kFjDisplay15 = 15,
  kFjSheetBytes = 16,
};

constexpr int kPageTextSize = 512;
constexpr int kNamedStyleCount = 16;
constexpr int kNamedStyleNameBytes = 9;
constexpr int kNamedStyleDescriptionBytes = 38;
constexpr uint8_t kNamedStyleNone = 255;

#pragma pack(push, 1)
// The ring links that open a named display object; the ring's head sits in
// the format set, and an empty ring points at itself. Packed as the records
// that hold it: pool blocks keep no alignment.
struct FmtRingNode {
  FmtRingNode* next;
  FmtRingNode* prev;
};

// The formatting record of one worksheet file (the open-file record keeps
// it). Pagination, the side files and the named styles add their fields when
// they are built.
struct FormatSet {
  uint16_t flags;                     // bit 0: the format table is full
  FmtRingNode ring;                   // named display objects
  PageSettings page;                  // the file's page layout
  PageNumbering numbering;
  uint16_t rowPageCount;              // pages down and across after pagination
  uint16_t columnPageCount;
  uint8_t printOptions;               // bit 4: print the drawn objects too; bits 5, 6: the fit
  uint8_t backgroundColour;           // palette index of the page's background
  char header[kPageTextSize];         // header and footer texts (codes expanded when printed)
  char footer[kPageTextSize];
  FontTableEntry* fontTable;          // entries 0-7: the file's fonts
  uint16_t fontCount;                 // entries in use, at most kFontTableMax
  uint16_t fontCapacity;
  void** printRanges;                 // packed ranges, ended by null
  uint8_t defaultAttrs[kFormatDefaultAttrBytes];
  char styleNames[kNamedStyleCount][kNamedStyleNameBytes];
  char styleDescriptions[kNamedStyleCount][kNamedStyleDescriptionBytes];
  uint8_t styleBytes[kNamedStyleCount];  // the defining style, kNamedStyleNone for none
};
#pragma pack(pop)

// The format set of the working sheet's file; null when none is loaded.
extern FormatSet* CurrentFormatSet;
// FormatSetInit: an empty ring, no fonts.
void FormatSetInit(FormatSet* set);
// FormatSetStart: only once the formatting texts are loaded, the set
// becomes current with its defaults, no print ranges and the sixteen named
// styles unnamed ("1:" ... with text 3380, description 3379, no style); the
// stores are journaled. Always 0.
int FormatSetStart(FormatSet* set);
// FormatSetEnd: the current set's print ranges and fonts go and no set is
// current; the set's own memory stays the caller's.
void FormatSetEnd();
// PageLayoutReset: no header or footer, the default numbering, the program's
// default page layout (keeping the print range) in the working copy and in
// the current set; journaled. A non-zero journal also saves the working
// copy first.
void PageLayoutReset(int journal);
// FmtSetCurrent: the first named display object of the current set, null
// when there is none (or no current set).
FmtRingNode* FmtSetCurrent();
// FmtSetPtrIsCurrent: 1 for null or the current set's ring head: a walk of
// the ring stops there.
int FmtSetPtrIsCurrent(const void* p);

// The module.
// The record in the add-in host's record format.
struct AddinModuleDesc;
AddinModuleDesc* FormatModuleRecord();
// FormatTextsLoad: loads "VWFORMAT.RI" apart from the main texts and builds
// the display library path. Always 0.
int FormatTextsLoad();
void FormatTextsFree();
int FormatTextsLoaded();
const char* FormatTextById(uint16_t n);
const char* FormatDisplayLibraryPath();
struct HostEnvRecord;
// The record handed to the display layer's start routine.
struct DisplayStartRecord {
  uint16_t sequence;
  int (*promptRequest)(uint8_t* request);
  uint8_t reserved[16];
  uint16_t pendingPrompt;     // cleared by events 0 to 3
  const char* libraryPath;
  TextTable* texts;
};
DisplayStartRecord* FormatDisplayStartRecord();
// The display layer's routines beside that record; any may be null. start
// answers null for success, else a failure text.
struct DisplayLayerRoutines {
  void (*preStart)();
  const char* (*start)(HostEnvRecord* host, DisplayStartRecord* record);
  void (*end)();
  void (*event)(uint16_t event);
};
void FormatDisplayRoutinesSet(const DisplayLayerRoutines* routines);
int FormatModuleStart(HostEnvRecord* host);
int FormatModuleEvent(uint16_t event);
void FormatModuleEnd();
int FormatModuleStarted();
const char* FormatModuleErrorText();
// FormatPromptRequest: clears the 32-bit result after the request's kind
// byte and hands the request to the host's request entry.
int FormatPromptRequest(uint8_t* request);
// FormatPromptErrorLine: shows a text in the running prompt's error line.
void FormatPromptErrorLine(const char* text);

// The journal.
void FormatJournalRegister();
// The module's journal switch (the display layer turns it on when it is set
// up); the journal records only while it is on and undo is on.
void FormatJournalSwitch(int on);
int FormatJournalSwitchGet();
int FormatJournalActive();
int FormatJournalRollingBack();
// FormatJournalRecord: stores the sub-kind in byte 0 and records the buffer.
// A failure discards the undo journal and shows 4400; the caller still makes
// its change. 0 or the failure.
int FormatJournalRecord(uint8_t* buffer, uint8_t kind, uint16_t length);
void FormatJournalFailed();
int FmtJournalSaveBytes(void* address, size_t count);
int FmtSetBytesJournaled(void* target, const void* source, size_t count);
// FmtSetTextJournaled: the text within the target's size.
int FmtSetTextJournaled(char* target, size_t size, const char* source);
uint32_t FmtSetDwordJournaled(uint32_t* target, uint32_t value);
void* FmtSetPtrJournaled(void** target, void* value);
int FmtJournalAlloc(void* block);
void* FmtAllocJournaled(uint16_t size);
// The print-range table is a block of the format pool, whose blocks keep no
// pointer alignment: its slots are read and written as bytes.
inline void* PrintRangeSlot(void* const* table, int i) {
  void* p;
  std::memcpy(&p, &table[i], sizeof p);
  return p;
}
inline void PrintRangeSlotSet(void** table, int i, void* p) { std::memcpy(&table[i], &p, sizeof p); }
int FmtJournalSheetBytes(int sheet, uint16_t offset, uint16_t count, const void* address);
int FmtJournalCurrentSet();
int FmtBlockFreeJournaled(void* block, uint16_t size);
int FmtBlockFreeData(void* data);
inline int FmtBlockRelease(void* data) { return FmtBlockFreeData(data); }
int FmtPtrFieldRelease(void** field);
constexpr int kFmtSlotTable = 256;
void FmtSlotsRelease(void** table);
// FormatJournalReplay: the replay of kind 93. A sub-kind it does not know,
// or an entry too short for its sub-kind, changes nothing.
int FormatJournalReplay(void* data, uint16_t size);

// Display-layer blocks: zero-filled general-pool blocks whose data follows a
// 16-bit word holding the whole block size. Null for 0 bytes or more than
// fits 16 bits with the word.
void* DispBlockAlloc(uint32_t size);
void DispBlockFree(void* data);
uint16_t DispBlockSize(const void* data);
