// Add-in call gate: every call from the program into an add-in's entry goes
// through CallFarEntry, which checks that the module may be called, keeps the
// frame stack of nested calls and the current module, and calls the entry.
//
// In this flat build a module has no stack or data segment to switch to: the
// fields stay in the module record and are kept unchanged across a call, and
// the entry is an ordinary routine that receives the argument bytes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kFrameStackSize = 50;

#pragma pack(push, 1)
// The fields of an add-in module record that the gate reads and writes. The
// add-in host's record begins with this layout.
struct AddinModuleRecord {
  uint8_t reserved0[4];
  int16_t reason;      // byte 4: why the module is called (event number, -100...)
  int16_t callable;    // byte 6: -1 lets the module be called with reason 0
  uint8_t reserved8[8];
  uint16_t stackTop;   // byte 16
  uint16_t stackSeg;   // byte 18: 0 when the module has no stack of its own
  uint16_t dataSeg;    // byte 20: 0 keeps the program's
};
#pragma pack(pop)
static_assert(offsetof(AddinModuleRecord, reason) == 4);
static_assert(offsetof(AddinModuleRecord, callable) == 6);
static_assert(offsetof(AddinModuleRecord, stackTop) == 16);
static_assert(offsetof(AddinModuleRecord, dataSeg) == 20);

// An add-in entry: gets the argument bytes as the caller laid them out, and
// their count; answers its 32-bit result.
using AddinEntry = uint32_t (*)(const void* args, uint16_t n);

// CallFarEntry: calls `entry` of module `module` with the n argument bytes.
// Answers the entry's result; 0 without a call when the module may not be
// called (reason 0 and callable not -1), and 0 with error 9900 recorded
// (SetError) when 50 calls are already in progress. Afterwards the frame
// count, the current module and the record's stack top are as before.
uint32_t CallFarEntry(AddinModuleRecord* module, AddinEntry entry, uint16_t n, const void* args);

// CallGateExit: thrown by the add-in host's early exit from a module
// (HostExitToCaller); the innermost CallFarEntry catches it and answers the
// value, as if the entry had returned it. The module's record is not
// touched afterwards: the exit may have unloaded it.
struct CallGateExit {
  uint32_t value;
};

// CallGateCurrentModule: the module now being called, null when none.
AddinModuleRecord* CallGateCurrentModule();
// CallGateCurrentSet: makes a record current (the host's stack-enter and
// stack-leave entries); answers the previous one.
AddinModuleRecord* CallGateCurrentSet(AddinModuleRecord* module);
// CallGateDepth: frame-stack entries in use.
int CallGateDepth();
// CallGateFramePush / CallGateFramePop: the host service gate's half of the
// frame stack, for an add-in's call back into the program. Push answers 0, or
// 9900 when the stack is full (nothing pushed).
int CallGateFramePush();
void CallGateFramePop();
// CallGateFrameAt: the frame word of entry i (0 the outermost).
uint16_t CallGateFrameAt(int i);
