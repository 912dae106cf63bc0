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

}  // namespace hs
