// The add-in host's service gate: the host environment record, the table of
// numbered host services behind it, the special entry of negative numbers,
// and the frame entries that a module uses around its own calls.
//
// A slot of the table holds a routine, or names one of the host's service
// variables (an indirect slot): the gate reads such a variable at every
// call, so that the subsystem that owns it can re-point it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "callgate.h"
#include "hostenv.h"

struct AddinDriverRecord;

// Segment words of the program: the flat build has one address space; the
// words only tell the program's own stack from a module's.
constexpr uint16_t kHostDataSeg = 0x0010;
constexpr uint16_t kHostStackSeg = 0x0018;
constexpr uint16_t kHostStackLimit = 0x0800;

// HostEnv: the program's one environment record (complete from the start but
// for the fields that HostEnvHandOut writes).
HostEnvRecord* HostEnv();
// HostEnvHandOut: hands the record to the add-in driver record: the
// record's address into the driver record, the driver record's into entry
// 16 and the last field, and services 255, 256 and 320 through the gate
// into entry 21, the gate's words and the stack-limit field.
void HostEnvHandOut(AddinDriverRecord* driver);

// HostServiceGate (entry 15): runs service n with the argument words and
// answers its result. A number outside 1 to 1,208, a null slot or an unset
// special entry answers 0 with 9222 recorded (SetError); a call from a
// module on a stack of its own takes a frame of the frame stack for the
// service, and past 50 nested calls answers 9900 (recorded) without
// running it.
HostResult HostServiceGate(int16_t n, uint16_t count, const uint16_t* words);
// HostServiceDirect (entry 14): the same dispatch without the stack test.
HostResult HostServiceDirect(int16_t n, uint16_t count, const uint16_t* words);

// HostServiceRegister: puts the program's routine for a service number into
// the table (for an indirect service, into its variable); 0, or 1 when the
// number is 0, out of range or a slot that stays null.
int HostServiceRegister(uint16_t number, HostServiceRoutine routine);

// A subsystem registers its services as one table of rows.
struct HostServiceRow {
  uint16_t number;
  HostServiceRoutine routine;
};
template <size_t N>
void HostServicesRegister(const HostServiceRow (&rows)[N]) {
  for (const HostServiceRow& r : rows) HostServiceRegister(r.number, r.routine);
}

// HostSlotSet (entry 30): n < 0 stores the routine as the special entry,
// else into slot n (1 to 1,208); answers the routine, null when n is out of
// range. HostSlotGet (entry 31): the special entry or slot n (an indirect
// slot answers its variable's address); null out of range.
const void* HostSlotSet(int16_t n, const void* routine);
const void* HostSlotGet(int16_t n);
// HostServiceVariable: the variable of indirect slot n (services 21, 101,
// 104-109, 340, 341, 391-395, 397-404), null for any other number. The
// owner of such a service stores its routine there.
HostServiceRoutine* HostServiceVariable(uint16_t n);
// HostSlotIsNull: true for slot 0 and the slots that are null by design.
bool HostSlotIsNull(uint16_t n);
// HostSlotIsIndirect: true for the numbers of the indirect slots.
bool HostSlotIsIndirect(uint16_t n);

// Frame entries (entries 28, 29, 23, 24).
void HostStackEnter(AddinModuleRecord** previous, AddinModuleRecord* record);
void HostStackLeave(AddinModuleRecord* previous, AddinModuleRecord* record, uint16_t offset);
uint16_t HostFrameDepth();
AddinModuleRecord* HostFrameCurrent();

// HostYield (entry 3): 1 at once while the host is inside a call into the
// current module (its call reason is not 0); else the module is marked
// suspended, the message pump runs once, and 0. A module suspended here is
// refused by CallFarEntry (answer 0).
uint16_t HostYield();
// HostExitToCaller (entry 4): does not return; the CallFarEntry that
// entered the current module answers the value. Outside any call into a
// module there is no such caller, and it returns without effect.
void HostExitToCaller(uint32_t value);
// HostModuleEnd (entry 5): at depth 1 unloads the current module (with its
// terminate call), drops its add-in record and leaves through
// HostExitToCaller (0); else answers the depth less one.
uint16_t HostModuleEnd();
// HostErrorTextSet (entry 17): the text, cut to the module-error buffer and
// terminated, becomes the module's error text; answers 3.
uint16_t HostErrorTextSet(const char* text);
// HostRunMacroWait (entry 0): runs a module's macro request and waits for
// its completion value; 0 when the request is refused.
struct HostMacroWaitRequest {
  void* macroRequest;          // the macro input request
  AddinModuleRecord* module;   // the caller's module record
};
uint32_t HostRunMacroWait(HostMacroWaitRequest* request);
// HostRunMacroComplete: the macro engine's completion call.
uint16_t HostRunMacroComplete(uint32_t value);
// HostVersionText (entry 8): the execution manager's version text.
const char* HostVersionText();

// Services 255, 256 and 320.
uint16_t HostDataSegGet();
uint16_t HostStackSegGet();
uint16_t HostStackLimitGet();
