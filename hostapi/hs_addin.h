// Host-service numbers of the add-in entries and the property service (each
// number is the routine's identity for add-ins: a slot of the host-service
// table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kAddinEntryRegister = 462;
constexpr uint16_t kAddinEntryUnregister = 464;
constexpr uint16_t kAddinEntryComplete = 465;
constexpr uint16_t kAddinRegisterCommand = 466;
constexpr uint16_t kPropertyDispatch = 625;

}  // namespace hs
