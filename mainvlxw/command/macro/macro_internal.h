// The macro reader's one run record and the routines its files share.
#pragma once

#include <cstdint>

#include "macro.h"

enum class MacroKeySource : uint8_t { kReader, kContinue, kPrefix };

struct MacroRunRecord16 {
  uint16_t running;
  uint8_t flagsA;
  uint8_t flagsB;
  uint16_t trapFlags;
  CellAddr cell;           // kMacroNoCell: the text comes from the input source
  CellAddr lastCell;
  const char* text;        // the current piece
  uint16_t position;
  char* formulaCopy;       // a formula's string result used as text (513 bytes)
  MacroKeySource keySource;
  // A command waiting for the user takes the keys here until it is done.
  MacroKeyHandler keyHandler;
  uint32_t pendingKey;
  uint16_t repeat;
  uint16_t commandError;
  uint16_t keywordId;
  MacroContextFrame* top;
  int depth;
  uint16_t (*pendingContinuation)(uint16_t);
  // The saved argument copy of an interactive command a macro started: one
  // block, its size word in front, then the entries and the texts they own.
  uint8_t* savedBlock;
  MacroArgEntry* savedArgs;
  int savedArgCount;
  uint16_t savedKeyword;
  MacroInputSource source;
  uint16_t mode;
  bool stepGranted;
  // The key-prefix feeder.
  uint32_t prefixKey;
  uint32_t prefixed;
  uint16_t prefixCount;
  bool prefixNext;          // the prefix is handed out next
  uint16_t keptCount;       // the count kept for the sheet commands
  bool optionBracket;       // a bracketed part came with option 18 or 19 of keyword 3900
  int optionIndex;          // the option keyword 3900 named (-1 none)
};

extern MacroRunRecord16 g_macro;

constexpr int kFormulaCopyBytes = 513;
constexpr uint16_t kMacroKeyEnter = 6162;

// Raises an error through the sheet commands' macro error raise; when
// nothing takes it there, the run ends as an error must.
void MacroErrorRaiseRoute(uint16_t message);
// Reads one element of the current text at the position (keys or a braced
// command).
void MacroElementRead();
uint32_t MacroKeyNext();
uint32_t MacroKeyPrefixNext();
uint32_t MacroContinue();
void MacroFrameFree(MacroContextFrame* frame);
// MacroSavedArgsKeep: keeps a copy of the running keyword's entries for the
// interactive command it starts (texts copied, ranges as descriptors); 9218
// when the copy cannot be had. MacroSavedArgsFree drops it.
int MacroSavedArgsKeep(const MacroArgArea* area);
void MacroSavedArgsFree();
CellAddr MacroArgBaseCell(uint16_t type);
// Frees a string that the value stack handed out.
void MemFreeOwned(char* text);
// The display layer's macro-running flag.
void MacroLayerFlagSet(int on);
// The window kind of the current window context (0 worksheet .. 4 Transcript).
int MacroWindowKind();
