// Host-service numbers of the command engine and its keyboard layer: the
// identity of each routine for add-ins (slots of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kKeyFlush = 146;             // KeyFlush
constexpr uint16_t kKeyReadModeEsc = 272;       // KeyReadModeSet (1)
constexpr uint16_t kKeyReadModeKeyboard = 273;  // KeyReadModeSet (-1)
constexpr uint16_t kKeyReadModeNormal = 274;    // KeyReadModeSet (0)
constexpr uint16_t kModeIsReady = 275;          // ModeIsReady
constexpr uint16_t kLockStateAddress = 325;     // LockStateAddress
constexpr uint16_t kAddinReturnToReady = 365;   // AddinReturnToReady
constexpr uint16_t kKeyMessageToText = 680;     // KeyMessageToText
constexpr uint16_t kCommandRunFromRequest = 700;  // CommandRunFromRequest
constexpr uint16_t kNextKeyPeek = 952;          // NextKeyPeek
constexpr uint16_t kPromptArgDiscard = 281;     // PromptArgDiscard
constexpr uint16_t kMessageContextSetId = 313;  // MessageContextSetId
constexpr uint16_t kMessageEnd = 314;           // MessageEnd
constexpr uint16_t kMessageSlotSetFar = 315;    // MessageSlotSetFar
constexpr uint16_t kMessageSlotClear = 316;     // MessageSlotClear
constexpr uint16_t kMessageExtraTextSet = 328;  // MessageExtraTextSet (ErrorExtraTextSet)
constexpr uint16_t kEngineBreakState = 373;     // EngineBreakState
constexpr uint16_t kMessageContextSetList = 1045;  // MessageContextSetList
constexpr uint16_t kPromptRecordEditText = 1058;   // PromptRecordEditText
constexpr uint16_t kPromptRecordKey = 1059;     // PromptRecordKey
constexpr uint16_t kMessageShow = 1071;         // MessageShow
constexpr uint16_t kMessageSlotSetText = 1072;  // MessageSlotSetText
constexpr uint16_t kMessageSlotSetId = 1073;    // MessageSlotSetId
constexpr uint16_t kEngineErrorCurrent = 1080;  // EngineError at the current node
constexpr uint16_t kListStateBits = 231;        // ListStateBits
constexpr uint16_t kPromptRecordOpening = 280;  // PromptRecordOpening
constexpr uint16_t kListPromptOnNamedList = 335;  // ListPromptOnNamedList
constexpr uint16_t kFilePromptOtherKind = 360;  // FilePromptOtherKind
constexpr uint16_t kListCurrentItem = 847;      // ListCurrentItem (the list's ChainCurrent)

}  // namespace hs
