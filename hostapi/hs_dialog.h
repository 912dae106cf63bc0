// Host-service numbers of the dialog manager's message sending (each number
// is the routine's identity for add-ins: a slot of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kDlgSendFar = 613;           // DlgSendFar
constexpr uint16_t kDlgClassCallService = 614;  // DlgClassCallService

}  // namespace hs
