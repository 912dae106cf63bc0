// What an add-in can ask the driver about itself: its data word, its stack,
// its module, its host environment data and services, whether it survives
// a clear, and which record its context names; its directory, leaving its
// call early, and the outside compatibility library.
#include <cstring>
#include <new>

#include "lci.h"

namespace {

// Bytes kept back when an add-in asks to run on its caller's stack.
constexpr size_t kStackReserve = 200;
constexpr char kCompatLibrary[] = "Z5WLPX";

CompatLibraryTable g_compat;
// The library is bound while this is above 0. Loads and unloads of all contexts share the one
// count and table.
int g_compatUses = 0;

// The exports below reach their add-in through the context's current record, so changing that
// record changes which add-in they act on.
AddinRecord* currentOf(XciContext* context) { return context != nullptr ? context->current : nullptr; }
AddinInstanceRecord* instanceOf(XciContext* context) { return InstanceOf(currentOf(context)); }

}  // namespace

// ---------------------------------------------------------------- environment data

AddinEmData* EmDataGet(AddinRecord* record) {
  AddinInstanceRecord* inst = InstanceOf(record);
  if (inst == nullptr) return nullptr;
  // An instance has one block; later calls get the same pointer until EmDataRelease.
  if (inst->emData != nullptr) return inst->emData;
  auto* em = new (std::nothrow) AddinEmData{};
  if (em == nullptr) return nullptr;
  // Set before the registration, so that the block still carries the mark when the environment has
  // no such entry.
  em->kind = kEmDataUnregistered;
  if (auto reg = EnvEntry<envx::EmRegisterFn>(envx::kEmRegister)) {
    // Registered: the program names the block by the id it gave it.
    if (reg(nullptr, em) == em && em->kind == kEmDataUnregistered) em->kind = 0;
  }
  // Only the bare name is kept, in capitals: "C:\TOOLS\solve.adn" becomes "SOLVE".
  PathBareName(record->fileName, em->name, sizeof em->name);
  TextUpper(em->name);
  inst->emData = em;
  record->moduleId = static_cast<int16_t>(em->environmentId);
  return em;
}

void EmDataRelease(AddinInstanceRecord* inst) {
  if (inst == nullptr || inst->emData == nullptr) return;
  AddinEmData* em = inst->emData;
  // Only a registered block has an id to give back, and that must be read before the block is
  // deleted.
  if (em->kind != kEmDataUnregistered) {
    if (auto release = EnvEntry<envx::EmReleaseFn>(envx::kEmRelease)) release(em->environmentId);
  }
  delete em;
  // Makes a second release do nothing and lets EmDataGet build a new block.
  inst->emData = nullptr;
}

// ---------------------------------------------------------------- exports

XciResultCode XCILDSETADDINDATA(XciContext* context, uint32_t value) {
  AddinInstanceRecord* inst = instanceOf(context);
  if (inst == nullptr) return kXciBadArgument;
  inst->addinData = value;
  return 0;
}

XciResultCode XCILDGETADDINDATA(XciContext* context, uint32_t* out) {
  AddinInstanceRecord* inst = instanceOf(context);
  if (inst == nullptr || out == nullptr) return kXciBadArgument;
  *out = inst->addinData;
  return 0;
}

XciResultCode XCILDSETSTACKINFO(XciContext* context, uint16_t size, uint16_t mode) {
  AddinInstanceRecord* inst = instanceOf(context);
  if (inst == nullptr) return kXciBadArgument;
  // Both values are stored before the check, so they stay even when the answer is kXciNoMemory.
  inst->stackSize = size;
  inst->stackMode = mode;
  if (mode == kStackModeCaller) {
    const size_t free = StackFreeBytes();
    // A size of 5120 needs 5320 free bytes. The first comparison guards the unsigned subtraction:
    // with 150 free, 150 - 200 would wrap to a huge number and pass.
    return free >= kStackReserve && free - kStackReserve >= size ? 0 : kXciNoMemory;
  }
  // A stack of the add-in's own data segment has no native form: the add-in
  // gets a private stack like any other.
  return 0;
}

// Either pointer may be null when only one value is wanted.
XciResultCode XCILDGETSTACKINFO(XciContext* context, uint16_t* size, uint16_t* mode) {
  AddinInstanceRecord* inst = instanceOf(context);
  if (inst == nullptr) return kXciBadArgument;
  if (size != nullptr) *size = inst->stackSize;
  if (mode != nullptr) *mode = inst->stackMode;
  return 0;
}

XciResultCode XCILDGETLIBHANDLE(XciContext* context, uint16_t* module) {
  AddinInstanceRecord* inst = instanceOf(context);
  if (inst == nullptr || module == nullptr) return kXciBadArgument;
  *module = inst->module;
  return 0;
}

// The context is not looked at. The record is the driver's own pointer, which can be null while
// the result is still 0.
XciResultCode XCILDGETEM_SVCS(XciContext*, HostEnvRecord** out) {
  if (out == nullptr) return kXciBadArgument;
  *out = Lci().env;
  return 0;
}

XciResultCode XCILDGETEM_DATA(XciContext* context, AddinEmData** out) {
  if (out == nullptr) return kXciBadArgument;
  *out = EmDataGet(currentOf(context));
  // EmDataGet answers null for an add-in without an instance too, so this code does not prove that
  // memory is short.
  return *out != nullptr ? 0 : kXciNoMemory;
}

XciResultCode XCILDFREEEM_DATA(XciContext*, AddinEmData** variable) {
  // The block stays with the add-in until it is unloaded.
  if (variable != nullptr) *variable = nullptr;
  return 0;
}

XciResultCode XCILDSETHIDDEN(XciContext* context, uint16_t flag) {
  uint16_t combined = 0;
  RunInfo(&combined, nullptr);
  // The run state is judged first, then the flag, then the context. Outside a preinit call the
  // answer is therefore kXciRunState whatever the arguments are.
  if (!(combined & kCallPreinit)) return kXciRunState;
  if (flag != 1) return kXciValueNotAllowed;
  AddinRecord* record = currentOf(context);
  if (record == nullptr) return kXciBadArgument;
  record->flags |= kAddinHidden;
  return 0;
}

XciResultCode XCILDGETADDINHANDLE(XciContext* context, AddinRecord** out) {
  if (context == nullptr || out == nullptr) return kXciBadArgument;
  *out = context->current;
  return 0;
}

// A null record is accepted and leaves the context without a current add-in. The caller has to put
// the former record back itself.
XciResultCode XCILDSETADDINHANDLE(XciContext* context, AddinRecord* record) {
  if (context == nullptr) return kXciBadArgument;
  context->current = record;
  return 0;
}

XciResultCode XCIWSGETADDINDIR(XciWorkspaceHandle* workspace, uint16_t size, char* buffer) {
  if (workspace == nullptr || workspace->owner == nullptr) return kXciBadArgument;
  AddinInstanceRecord* inst = instanceOf(workspace->owner);
  const AddinDriverRecord* rec = Lci().rec;
  const AddinRecord* found = nullptr;
  // The path is taken from the first record in the driver's list with the same instance, so an
  // add-in no longer listed gets kXciBadArgument.
  if (inst != nullptr && rec != nullptr)
    for (const AddinRecord* r = rec->head; r != nullptr && found == nullptr; r = r->next)
      if (r->instance == inst) found = r;
  if (found == nullptr) return kXciBadArgument;
  char dir[kAddinPathSize];
  PathDirectory(found->fileName, dir, sizeof dir);
  if (buffer == nullptr || size == 0) return kXciBufferSmall;
  const size_t n = TextCopyBounded(buffer, dir, size);
  // The copy answers the full length of the source. With size 8, "C:\TOOLS" gives 8: all
  // characters fit but no end mark, so the last one is replaced, leaving "C:\TOOL" and
  // kXciBufferSmall.
  if (n >= size) {
    buffer[size - 1] = '\0';
    return kXciBufferSmall;
  }
  return 0;
}

XciResultCode XCIUTEXIT(XciContext* context, uint32_t code) {
  // On an add-in stack control does not come back from here; the rest serves calls made on another
  // stack.
  if (OnAddinStack()) AddinStackExit(code);
  AddinEmData* em = EmDataGet(currentOf(context));
  if (em == nullptr) return kXciNoMemory;
  if (em->savedStack != nullptr) {
    if (auto back = EnvEntry<envx::ReturnToHostFn>(envx::kReturnToHost)) back(0);
  }
  return 0;
}

XciResultCode XCILDLOADCOMPATLIB(XciContext*) {
  // Only the first load binds; later ones just raise the count.
  if (g_compatUses == 0) {
    g_compat = CompatLibraryTable{};
    g_compat.count = kCompatEntries;
    const auto r = static_cast<uint16_t>(
        HostServiceCall(svc::kDllBindByName, static_cast<void*>(&g_compat), kCompatLibrary, uint16_t{0}, uint16_t{0}));
    // The count is still 0 here, so the next load tries again, and clearing the table drops
    // whatever the failed bind left in it.
    if (r != 0) {
      g_compat = CompatLibraryTable{};
      return kXciCannotLoad;
    }
  }
  ++g_compatUses;
  return 0;
}

XciResultCode XCILDUNLOADCOMPATLIB(XciContext*) {
  // An unload without a load leaves the count at 0.
  if (g_compatUses == 0) return 0;
  if (--g_compatUses == 0) {
    // Unbinding takes the table, so it must run before the table is cleared.
    HostServiceCall(svc::kDllUnbind, static_cast<void*>(&g_compat));
    g_compat = CompatLibraryTable{};
  }
  return 0;
}

// Valid numbers run from 0 to kCompatEntries - 1. Pointers fetched here should not be kept beyond
// the last unload.
void* XPLPILIB(uint16_t n) {
  if (n >= kCompatEntries) return nullptr;
  return const_cast<void*>(g_compat.entries[n]);
}

int CompatUseCount() { return g_compatUses; }

void CompatRelease() {
  if (g_compatUses == 0) return;
  // Drops all but one use, so a single unload reaches 0 and unbinds: with 3 uses the count goes 3,
  // 1, 0.
  g_compatUses = 1;
  XCILDUNLOADCOMPATLIB(nullptr);
}
