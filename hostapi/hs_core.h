// Host-service numbers of the core services: the slots of the host-service
// table through which add-ins and the data retriever reach them.
#pragma once

#include <cstdint>

namespace hs {

// Resource texts.
constexpr uint16_t kTextByIdIn = 488;
constexpr uint16_t kTextFileLoadSeparate = 489;
constexpr uint16_t kTextFileFree = 490;
constexpr uint16_t kTextById = 943;
constexpr uint16_t kMessageText = 944;

// Errors.
constexpr uint16_t kErrorExtraTextSet = 328;
constexpr uint16_t kShowErrorCode = 656;
constexpr uint16_t kSetErrorTrue = 658;
constexpr uint16_t kShowErrorWithText = 659;
constexpr uint16_t kShowErrorWithHelp = 691;

// Settings.
constexpr uint16_t kAutoexecFlagSet = 206;
constexpr uint16_t kAutoexecFlagClear = 207;
constexpr uint16_t kConfigSave = 208;
constexpr uint16_t kAutoexecFlagGet = 209;
constexpr uint16_t kIniGetString = 660;
constexpr uint16_t kIniPutString = 661;
constexpr uint16_t kIniGetInt = 676;
constexpr uint16_t kIniPutInt = 677;

// Drivers and libraries.
constexpr uint16_t kDllBindFound = 5;
constexpr uint16_t kDllUnbind = 6;
constexpr uint16_t kDllBindAsNamed = 25;
constexpr uint16_t kDriverOpsAddress = 211;
constexpr uint16_t kDllBindByName = 212;

// Event hooks.
constexpr uint16_t kEventInfoWord = 324;
constexpr uint16_t kHookDispatcherSet = 458;
constexpr uint16_t kHookBitsOr = 459;
constexpr uint16_t kHookBitsSet = 460;
constexpr uint16_t kHookBitsClear = 461;

// Undo journal.
constexpr uint16_t kUndoBeginCommand = 215;
constexpr uint16_t kUndoRecording = 245;
constexpr uint16_t kUndoClearIfOn = 253;
constexpr uint16_t kUndoBackgroundFlag = 262;
constexpr uint16_t kUndoReplaying = 386;
constexpr uint16_t kUndoDiscardKeepState = 390;
constexpr uint16_t kUndoSaveBlockSvc = 858;
constexpr uint16_t kUndoIsEnabled = 859;
constexpr uint16_t kUndoEnable = 861;
constexpr uint16_t kUndoJournalHead = 885;
constexpr uint16_t kUndoRollbackTo = 886;
constexpr uint16_t kUndoTypeHandlerSet = 887;
constexpr uint16_t kUndoSaveFar = 889;
constexpr uint16_t kUndoState = 899;
constexpr uint16_t kUndoDeferCleanup = 902;
constexpr uint16_t kUndoRevertLast = 903;
constexpr uint16_t kUndoClear = 904;
constexpr uint16_t kUndoDeferFree = 1004;

}  // namespace hs
