// The undo journal: a last-in, first-out list of typed entries that each put
// one piece of state back. One journal covers the last command; the Undo
// command replays all of it, a failing command rolls back to its mark.
//
// Entries are cut from the journal's scratch arena, newest first; large
// entries are blocks of their own. Recording while undo is off or idle
// answers 9491, which every caller counts as success. The replay of each
// kind belongs to the subsystem that records it (UndoTypeHandlerSet).
#pragma once

#include <cstdint>

constexpr int kUndoKinds = 106;          // replay table: kinds 0-105
constexpr int kViewSnapshot = 26;
constexpr uint16_t kUndoKindNear = 0;
constexpr uint16_t kUndoKindDeferred = 29;
constexpr uint16_t kUndoKindLarge = 64;
constexpr uint16_t kUndoKindAutoexec = 71;
constexpr uint16_t kUndoKindFar = 83;
constexpr uint16_t kUndoKindAddin = 84;
constexpr int16_t kCleanupBlockRelease = -2;
constexpr int16_t kCleanupPoolFree = -16;
constexpr int16_t kCleanupFileCells = -15;
constexpr int16_t kCleanupRefLists = -11;
constexpr int16_t kCleanupSheetTable = -10;

enum UndoStateValue : uint16_t { kUndoOff = 0, kUndoIdle = 1, kUndoRecording = 2, kUndoHeld = 3 };

// A replay routine: (entry data, data size) -> 0 or a message number.
using UndoReplayFn = int (*)(void* data, uint16_t size);
// A clean-up routine of kinds -17 to -1: (inline data, size).
using UndoCleanupFn = void (*)(void* data, uint16_t size);

// The services of neighbouring layers that the journal calls. Any member may
// be null and is then skipped.
struct UndoNeighbours {
  void (*chartNameKeep)();                                   // before a discard into state 2
  uint16_t (*modeIndicatorSet)(uint16_t mode);               // answers the previous mode
  void (*modeIndicatorShow)();
  uint16_t (*viewSave)(uint8_t snapshot[kViewSnapshot]);     // answers the current sheet
  void (*viewRestore)(const uint8_t snapshot[kViewSnapshot], uint16_t sheet);
  void (*formulasRetouch)();
  void (*refreshViews)();                                    // sheet windows and the whole view
  void (*recalcNow)();
  void (*refreshChartAndDisplay)();
  bool (*linksChanged)();                                    // answers and clears the links' flag
  void (*linksRangeChanged)();
  bool (*containerOpen)();                                   // a container file operation is open
  void (*chartUndoPrepare)();                                // before Undo replays
};
// UndoNeighboursSet: installs the routines (kept, not copied); null: none.
void UndoNeighboursSet(const UndoNeighbours* neighbours);

// UndoInit: opens the journal's arena and registers kinds 29 and 83; the
// state starts at 0. 0, or 9218 when no arena is free.
int UndoInit();
// UndoShutdown: discards the journal without running its replays, closes the
// arena; state 0.
void UndoShutdown();

// Recording: 0, 9491 (undo off or idle, or a background task without a
// journal), or 9218 (no memory).
// UndoRecord: appends an entry of n data bytes; *data (when not null) gets
// the address for the caller to fill (the entry is also in handle slot 6).
int UndoRecord(uint16_t n, int16_t kind, void** data = nullptr);
int UndoReserve(uint16_t n, int16_t kind, void** data);
// UndoSaveBlock: an entry holding a copy of n bytes from source.
int UndoSaveBlock(int16_t kind, const void* source, uint16_t n);
// UndoNearAreaSet: the program's main data area, whose blocks UndoSaveNear
// records by 16-bit offset.
void UndoNearAreaSet(void* base, uint16_t size);
// UndoSaveNear: kind 0 entry: the offset and the n bytes there; 9218 also
// for a block outside the main data area.
int UndoSaveNear(uint16_t offset, uint16_t n);
// UndoSaveFar: kind 83 entry: the address and n bytes; replay copies them
// back. Host service 889.
int UndoSaveFar(void* address, uint16_t n);
// UndoSavePointerValue: 12-byte entry: the value, the pointer, and the
// word's current contents.
int UndoSavePointerValue(uint32_t value, void* pointer, const uint32_t* word, int16_t kind);
// UndoSaveWithText: n bytes followed by the text with its terminator.
int UndoSaveWithText(int16_t kind, const void* source, uint16_t n, const char* text);
// UndoReserveBlock: takes a large entry block for n data bytes (linked later
// by UndoLinkBlock) and records a clean-up that frees it when the journal is
// discarded. *block is null on failure.
int UndoReserveBlock(void** block, uint16_t n, int16_t kind);
// UndoLinkBlock: copies n bytes into a reserved block and links it as the
// newest entry (only while recording); answers 0 or 9491.
int UndoLinkBlock(void* block, const void* source, uint16_t n);
// UndoDeferFree: frees the general-pool block when the journal is
// discarded; at once when undo is off. Host service 1004.
int UndoDeferFree(void* block, uint16_t size);
// UndoDeferCleanup: runs clean-up `kind` (-17 to -1) with a copy of n bytes
// of data when the journal is discarded; at once when undo is off or the
// journal is being discarded. Host service 902.
int UndoDeferCleanup(int16_t kind, const void* data, uint16_t n);
// UndoCleanupSet: the owner of clean-up kind -17 to -1 registers its routine.
void UndoCleanupSet(int16_t kind, UndoCleanupFn fn);

// Command bracket and replay.
// UndoBeginCommand: a command starts: the state becomes 3 (unless undo is
// off) and the view is kept, also for a rollback until the command takes a
// mark; the previous command's entries stay until the new command records
// its first entry. Host service 215.
void UndoBeginCommand();
// UndoMarkCommandStart: the rollback mark := the current head; the view is
// kept for a rollback (and, while the previous command's entries are held,
// as the command's start).
void UndoMarkCommandStart();
// UndoJournalHead: the current head as a mark (null: empty), after
// discarding the previous command's entries when the state is 3 and no
// background task runs. Host service 885.
void* UndoJournalHead();
// UndoRollbackTo: replays entries newest first until the head is the mark;
// nothing is recorded meanwhile. Answers the stop value (0 when it ran to the
// mark). Host service 886.
int UndoRollbackTo(void* mark);
// UndoRestoreView: rolls back to the rollback mark and puts the view back
// (a command that fails after recording). Answers the stop value.
int UndoRestoreView();
// UndoPerform: the Undo command: replays the whole journal. 0, the stop
// value, 9491 (off, idle or nothing to undo), 9449 (an add-in answered
// event 7 with 1; the journal is discarded) or a hook's message.
int UndoPerform();
// UndoRevertLast: removes the newest entry without replaying it (a deferred
// entry only leaves the deferred list). Host service 903.
void UndoRevertLast();
// UndoSetStopMark: a non-zero value ends a running replay before its next
// entry.
void UndoSetStopMark(uint16_t value);
// UndoReplaying: 1 while entries are replayed. Host service 386.
int UndoReplaying();

// State and discarding.
// UndoState: 0 off, 1 idle, 2 recording, 3 a command began while the
// previous command's entries are held. Host service 899.
uint16_t UndoState();
// UndoStateExchange: sets the state word directly (recording switched off
// around work that must not be journalled, and back after it); answers the
// state it replaced.
uint16_t UndoStateExchange(uint16_t state);
// UndoIsEnabled: 1 when the state is not 0. Host service 859.
int UndoIsEnabled();
// UndoRecording: 1 in states 2 and 3. Host service 245.
int UndoRecording();
// UndoEnable: a state below 2 becomes 2; 0, or 9448 while a container file
// operation is open. Host service 861.
int UndoEnable();
// UndoClear: discards the journal (running its deferred frees and
// clean-ups, mode indicator cleared meanwhile) and sets the state. Host
// service 904.
void UndoClear(uint16_t state);
// UndoClearIfOn: in states 2 and 3, discards the journal and sets state 1.
// Host service 253.
void UndoClearIfOn(uint16_t flag);
// UndoDiscardKeepState: discards the journal, keeping the state. Host
// service 390.
void UndoDiscardKeepState();
// UndoTypeHandlerSet: registers the replay routine of a kind (0-105); answers
// 0, or 1 for a kind outside the table. Host service 887.
int UndoTypeHandlerSet(int kind, UndoReplayFn fn);
// UndoBackgroundFlag: the background flag (host service 262).
uint16_t* UndoBackgroundFlag();
// UndoEntryCount: entries in the journal (tests, diagnostics).
int UndoEntryCount();
