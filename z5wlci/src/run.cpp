// Runs of registered @functions and macro commands, and macro runs for
// add-ins. A run calls the add-in's routine on its stack with the
// arguments left on the program's value stack, then settles that stack as
// the evaluator or the macro engine expects. Macro runs started for add-ins
// are not part of the library yet: they are refused as a missing entry
// would be, and a finished macro run has nothing to complete.
#include <hs_engine.h>
#include <hs_formula.h>
#include <hs_macro.h>
#include <hs_refs.h>

#include <cstring>

#include "lci.h"

namespace {
constexpr int kEntryMissing = 9222;
constexpr int kModeFunction = 2;
constexpr int kModeMacro = 3;
constexpr uint16_t kSuspendedHost = 2;

// Value-stack type bits as the program reports them for the top entry.
constexpr uint16_t kTypeNumber = 0x01;
constexpr uint16_t kTypeText = 0x06;
constexpr uint16_t kTypeRange = 0x08;
constexpr uint16_t kTypeBlank = 0x20;
constexpr uint16_t kTypeErr = 0x40;
constexpr uint16_t kTypeNa = 0x80;

// The routine and its values for the one call being entered: the stack
// entry reads them before the routine can start another run.
struct PendingRun {
  XciRunRoutine routine;
  uint32_t userData;
  uint16_t count;
};
PendingRun g_pending{};

uint32_t runOnStack(XciContext* context) {
  const PendingRun run = g_pending;
  return run.routine != nullptr ? run.routine(context, run.userData, run.count) : 0;
}

int depth() { return static_cast<int>(static_cast<int16_t>(HostServiceCall(static_cast<int16_t>(hs::kVsDepth)))); }

void dropMany(int n) {
  if (n > 0) HostServiceCall(static_cast<int16_t>(hs::kVsDropMany), static_cast<uint16_t>(n));
}

void* popRange() {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(HostServiceCall(static_cast<int16_t>(hs::kVsPopRange))));
}

// A range entry's reference gives up the use the stack held; plain
// ranges and range references are not counted.
constexpr uint16_t kValuePlainRange = 2;
constexpr uint16_t kValueRangeReference = 5;
void releaseTop() {
  if ((static_cast<uint16_t>(HostServiceCall(static_cast<int16_t>(hs::kVsTopType))) & kTypeRange) == 0) {
    HostServiceCall(static_cast<int16_t>(hs::kVsDropOne));
    return;
  }
  void* value = popRange();
  if (value == nullptr) return;
  const uint16_t kind = static_cast<uint16_t>(HostServiceCall(static_cast<int16_t>(hs::kValueTag), value));
  if (kind != kValuePlainRange && kind != kValueRangeReference) HostServiceCall(static_cast<int16_t>(hs::kRefRetain), static_cast<uint16_t>(0), value);
}

void pushResult(const XciRunFrame& frame) {
  switch (frame.resultType) {
    case kRunResultNone:
    case kRunResultErr: HostServiceCall(static_cast<int16_t>(hs::kVsPushErr)); break;
    case kRunResultNumber: HostServiceCall(static_cast<int16_t>(hs::kVsPushFloat10), &frame.resultValue); break;
    case kRunResultText: HostServiceCall(static_cast<int16_t>(hs::kVsPushStringRef), frame.textValue); break;
    case kRunResultNa: HostServiceCall(static_cast<int16_t>(hs::kVsPushNa)); break;
    default: break;
  }
}

// Calls the routine at a new call level with its arguments on the value
// stack and settles the stack by the mode.
int runEngine(AddinDriverRecord* rec, int mode, uint16_t count, XciRunRoutine routine, AddinRecord* addin,
              uint32_t userData) {
  XciContext* ctx = DriverContext();
  if (rec == nullptr || ctx == nullptr) {
    dropMany(count);
    if (mode == kModeFunction) HostServiceCall(static_cast<int16_t>(hs::kVsPushErr));
    return kEntryMissing;
  }
  AddinRecord* const saved = ctx->current;
  ctx->current = addin;
  if (DriverDepthCheck() != 0) {
    dropMany(count);
    if (mode == kModeFunction) HostServiceCall(static_cast<int16_t>(hs::kVsPushErr));
    ctx->current = saved;
    return 9728;
  }
  CallLevelPush(rec, mode == kModeFunction ? kCallFunction : kCallMacro, addin);
  XciRunFrame frame{};
  frame.resultType = kRunResultNone;
  frame.argumentCount = count;
  frame.startDepth = static_cast<uint16_t>(depth());
  XciRunFrame* const previousFrame = ctx->runFrame;
  ctx->runFrame = &frame;
  if (mode == kModeMacro) DriverModeIndicator(0);

  g_pending = PendingRun{routine, userData, count};
  AddinInstanceRecord* inst = InstanceOf(addin);
  uint32_t raw = 0;
  AddinFibre* suspended = nullptr;
  if (inst == nullptr || inst->stackMode == kStackModeCaller) raw = runOnStack(ctx);
  else raw = AddinStackCall(&runOnStack, ctx, inst->stackSize, &suspended);
  const int l = rec->level;
  if (l >= 0 && l < kRunLevels) rec->levelStacks[l] = suspended;
  uint16_t result = XciCodeToHostMessage(raw);
  // Only a kept stack can be resumed; a run that ended answering
  // "suspended" must not hold its level.
  if (result == kSuspendedHost && suspended == nullptr) result = 0;

  // Nothing of the arguments, nor anything the routine left, stays.
  const int base = frame.startDepth - count;
  if (mode == kModeFunction) {
    dropMany(depth() - base);
    pushResult(frame);
  } else {
    for (int n = depth() - base; n > 0; --n) releaseTop();
    // The number is the program's own message, shown as such.
    if (result > 255) XCIUTDISPLAYERROR(ctx, 0x00010000u | result, nullptr);
    DriverModeIndicator(1);
  }
  ctx->runFrame = previousFrame;
  if (result != kSuspendedHost) CallLevelPop(rec, addin);
  ctx->current = saved;
  return 0;
}

int run(int mode, const void* routine, uint16_t count, void* block, AddinDriverRecord* rec) {
  const auto* registration = static_cast<const AddinRegistrationBlock*>(block);
  if (routine == nullptr || registration == nullptr) {
    dropMany(count);
    if (mode == kModeFunction) HostServiceCall(static_cast<int16_t>(hs::kVsPushErr));
    return kEntryMissing;
  }
  return runEngine(rec, mode, count, reinterpret_cast<XciRunRoutine>(const_cast<void*>(routine)),
                   registration->addin, registration->userData);
}

XciRunFrame* frameOf(XciContext* context) { return context != nullptr ? context->runFrame : nullptr; }


// Argument type codes the add-in sees.
constexpr uint16_t kArgBlank = 1;
constexpr uint16_t kArgErr = 2;
constexpr uint16_t kArgNa = 3;
constexpr uint16_t kArgNumber = 4;
constexpr uint16_t kArgRange = 5;
constexpr uint16_t kArgText = 6;

constexpr uint16_t kNoOrigin = 0xFFFF;
// Value kinds of the program's reference records.
constexpr uint16_t kValueRangeRef = kValueRangeReference;
constexpr uint16_t kRingPool = 51;

uint16_t topType() { return static_cast<uint16_t>(HostServiceCall(static_cast<int16_t>(hs::kVsTopType))) & 0xFF; }
void dropOne() { HostServiceCall(static_cast<int16_t>(hs::kVsDropOne)); }

// Copies argument n of the running call to the top of the value stack,
// keeping where it was read from; 0 when it was copied.
XciResultCode copyArgument(XciContext* context, uint16_t n) {
  const XciRunFrame* f = frameOf(context);
  if (f == nullptr || n == 0) return kXciArgIndexRange;
  const int d = depth();
  const int below = d - f->startDepth + f->argumentCount - n;
  // An index past the arguments would read what lies under them.
  if (n > d || n > f->argumentCount || below < 0 || below >= d) return kXciArgIndexRange;
  HostServiceCall(static_cast<int16_t>(hs::kVsDupNthKeepOrigin), static_cast<uint16_t>(below));
  return 0;
}

// Pops the number argument n through the given pop service.
template <typename T, typename Pop>
XciResultCode numberArgument(XciContext* context, uint16_t n, T* out, Pop pop) {
  if (const XciResultCode r = copyArgument(context, n); r != 0) return r;
  const uint16_t t = topType();
  if ((t & (kTypeNumber | kTypeBlank)) == 0) {
    dropOne();
    return kXciWrongType;
  }
  if ((t & kTypeBlank) != 0) {
    dropOne();
    if (out != nullptr) *out = T{};
    return 0;
  }
  const T v = pop();
  if (out != nullptr) *out = v;
  return 0;
}


// A range reference (value kind 5) that names no usable range may still
// convert to a range descriptor.
bool convertsToRange(const void* value) {
  if (static_cast<uint16_t>(HostServiceCall(static_cast<int16_t>(hs::kValueTag), value)) != kValueRangeRef)
    return false;
  RangeDescriptor d{};
  return static_cast<uint16_t>(HostServiceCall(static_cast<int16_t>(hs::kArgRangeDescFlags), value, &d,
                                               static_cast<uint16_t>(0))) == 0;
}

XciResultCode rangeArgument(XciContext* context, uint16_t n, void** out, bool force) {
  if (out != nullptr) *out = nullptr;
  if (const XciResultCode r = copyArgument(context, n); r != 0) return r;
  if ((topType() & kTypeRange) != 0) {
    void* value = popRange();
    if (value != nullptr &&
        (HostServiceCall(static_cast<int16_t>(hs::kRefIsUsable), value) != 0 || convertsToRange(value)))
      return XCIRGCONSTRUCTEM(context, value, out);
    return kXciArgNotRange;
  }
  if (!force) {
    dropOne();
    return kXciArgNotRange;
  }
  const uint32_t origin = static_cast<uint32_t>(HostServiceCall(static_cast<int16_t>(hs::kVsTopOrigin)));
  dropOne();
  if ((origin & 0xFFFF) == kNoOrigin && (origin >> 16) == kNoOrigin) return kXciArgNotRange;
  // The cell the value was read from, by the name that covers exactly that
  // cell when there is one.
  RangeDescriptor cell{};
  HostServiceCall(static_cast<int16_t>(hs::kMakeRangeDesc), &cell, origin, origin);
  const void* name = reinterpret_cast<const void*>(
      static_cast<uintptr_t>(HostServiceCall(static_cast<int16_t>(hs::kRangeNameForRange), origin, origin)));
  return XCIRGCONSTRUCTEM(context, name != nullptr ? name : &cell, out);
}

// Keeps a copy of a returned text in the next row of the ring, so that it
// stays valid after the add-in's own buffer is gone.
const char* ringKeep(const char* text) {
  AddinDriverState* state = DriverState();
  if (state == nullptr) return nullptr;
  TextCopyBounded(state->scratch, text != nullptr ? text : "", sizeof state->scratch);
  state->scratch[sizeof state->scratch - 1] = 0;
  const size_t need = std::strlen(state->scratch) + 1;
  RingRow& row = state->ring[state->ringNext % kRingRows];
  state->ringNext = static_cast<uint16_t>((state->ringNext + 1) % kRingRows);
  if (row.block != nullptr && row.size < need) {
    HostServiceCall(svc::kMemFree, row.block, row.size);
    row = RingRow{};
  }
  if (row.block == nullptr) {
    row.block = reinterpret_cast<void*>(static_cast<uintptr_t>(
        HostServiceCall(svc::kMemAlloc, kRingPool, static_cast<uint16_t>(need))));
    if (row.block == nullptr) return nullptr;
    row.size = static_cast<uint16_t>(need);
  }
  std::memcpy(row.block, state->scratch, need);
  return static_cast<const char*>(row.block);
}
}  // namespace

int RATDATFUNCTIONRUN(const void* routine, uint16_t count, void* block, AddinDriverRecord* rec) {
  // The formula evaluator may hold a block in handle slot 1 across the
  // call; whatever the add-in's services store there is undone.
  void* const kept = reinterpret_cast<void*>(
      static_cast<uintptr_t>(HostServiceCall(svc::kSlotPtrGet, svc::kSlotKeptByFunctions)));
  run(kModeFunction, routine, count, block, rec);
  HostServiceCall(svc::kSlotPtrSet, kept, svc::kSlotKeptByFunctions);
  return 0;
}
int RATDMACRUN(const void* routine, uint16_t count, void* block, AddinDriverRecord* rec) {
  return run(kModeMacro, routine, count, block, rec);
}
int RATDDONEMACBUF(uint16_t, AddinDriverRecord*) { return 0; }
int RATDRUNMACBUF(const void*, AddinDriverRecord*) { return kEntryMissing; }
int RATDRUNMACCELL(const void*, AddinDriverRecord*) { return kEntryMissing; }
int RATDRUNMACRANGE(const void*, AddinDriverRecord*) { return kEntryMissing; }

XciResultCode XCIAFRETURNARGNUM(XciContext* context, long double value) {
  if (XciRunFrame* f = frameOf(context)) {
    f->resultValue = value;
    f->resultType = kRunResultNumber;
  }
  return 0;
}
XciResultCode XCIAFRETURNARGLONG(XciContext* context, int32_t value) {
  return XCIAFRETURNARGNUM(context, static_cast<long double>(value));
}
XciResultCode XCIAFRETURNARGSHORT(XciContext* context, int16_t value) {
  return XCIAFRETURNARGNUM(context, static_cast<long double>(value));
}
XciResultCode XCIAFRETURNARGTYPE(XciContext* context, uint16_t type) {
  if (XciRunFrame* f = frameOf(context)) f->resultType = type == 2 ? kRunResultErr : kRunResultNa;
  return 0;
}

XciResultCode XCIAFRETURNARGSTR(XciContext* context, const char* text) {
  if (XciRunFrame* f = frameOf(context)) {
    const char* kept = ringKeep(text);
    // Without a copy the result cannot be a text; ERR rather than a text
    // the add-in may free before the evaluator reads it.
    f->textValue = kept;
    f->resultType = kept != nullptr ? kRunResultText : kRunResultErr;
  }
  return 0;
}

XciResultCode XCIAFGETARGNUM(XciContext* context, uint16_t n, long double* out) {
  return numberArgument(context, n, out, [] {
    long double v = 0;
    HostServiceCall(static_cast<int16_t>(hs::kVsPopFloat10), &v);
    return v;
  });
}
XciResultCode XCIAFGETARGLONG(XciContext* context, uint16_t n, int32_t* out) {
  return numberArgument(context, n, out, [] {
    return static_cast<int32_t>(HostServiceCall(static_cast<int16_t>(hs::kVsPopLong)));
  });
}
XciResultCode XCIAFGETARGSHORT(XciContext* context, uint16_t n, int16_t* out) {
  return numberArgument(context, n, out, [] {
    return static_cast<int16_t>(HostServiceCall(static_cast<int16_t>(hs::kVsPopShort)));
  });
}

XciResultCode XCIAFGETARGSTR(XciContext* context, uint16_t n, uint16_t size, char* buffer) {
  if (const XciResultCode r = copyArgument(context, n); r != 0) return r;
  const uint16_t t = topType();
  if ((t & (kTypeText | kTypeBlank)) == 0 || (t & (kTypeErr | kTypeNa)) != 0) {
    dropOne();
    return kXciArgNotText;
  }
  if ((t & kTypeBlank) != 0) {
    // A blank is an empty text, not a failure to get one.
    dropOne();
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return 0;
  }
  char* text = reinterpret_cast<char*>(
      static_cast<uintptr_t>(HostServiceCall(static_cast<int16_t>(hs::kVsPopString))));
  if (text == nullptr) return kXciNoMemory;
  if (buffer != nullptr && size > 0) {
    TextCopyBounded(buffer, text, size);
    buffer[size - 1] = 0;
  }
  HostServiceCall(svc::kMemFree, text, static_cast<uint16_t>(std::strlen(text) + 1));
  return 0;
}

XciResultCode XCIAFGETARGRANGE(XciContext* context, uint16_t n, void** out) {
  return rangeArgument(context, n, out, false);
}
XciResultCode XCIAFFORCEARGRANGE(XciContext* context, uint16_t n, void** out) {
  return rangeArgument(context, n, out, true);
}

XciResultCode XCIAFGETARGTYPE(XciContext* context, uint16_t n, uint16_t* type) {
  if (const XciResultCode r = copyArgument(context, n); r != 0) return r;
  const uint16_t t = topType();
  uint16_t code = kArgErr;
  if ((t & kTypeErr) != 0) code = kArgErr;
  else if ((t & kTypeNa) != 0) code = kArgNa;
  else if ((t & kTypeRange) != 0) {
    void* value = reinterpret_cast<void*>(
        static_cast<uintptr_t>(HostServiceCall(static_cast<int16_t>(hs::kVsPopRange))));
    code = value != nullptr && HostServiceCall(static_cast<int16_t>(hs::kRefIsUsable), value) != 0 ? kArgRange
                                                                                                 : kArgErr;
  } else if ((t & kTypeNumber) != 0) code = kArgNumber;
  else if ((t & kTypeBlank) != 0) code = kArgBlank;
  else if ((t & kTypeText) != 0) code = kArgText;
  if ((t & kTypeRange) == 0 || (t & (kTypeErr | kTypeNa)) != 0) dropOne();
  if (type != nullptr) *type = code;
  return 0;
}

// The running macro, paused and resumed through the program.
XciResultCode XCIMCSUSPEND() {
  HostServiceCall(static_cast<int16_t>(hs::kMacroSuspend));
  return 0;
}
XciResultCode XCIMCRESUME() {
  HostServiceCall(static_cast<int16_t>(hs::kMacroResume));
  return 0;
}

// The macro commands' getters read the same frame.
XciResultCode XCIMCGETARGNUM(XciContext* c, uint16_t n, long double* out) { return XCIAFGETARGNUM(c, n, out); }
XciResultCode XCIMCGETARGLONG(XciContext* c, uint16_t n, int32_t* out) { return XCIAFGETARGLONG(c, n, out); }
XciResultCode XCIMCGETARGSHORT(XciContext* c, uint16_t n, int16_t* out) { return XCIAFGETARGSHORT(c, n, out); }
XciResultCode XCIMCGETARGRANGE(XciContext* c, uint16_t n, void** out) { return XCIAFGETARGRANGE(c, n, out); }
XciResultCode XCIMCGETARGSTR(XciContext* c, uint16_t n, uint16_t size, char* buffer) {
  return XCIAFGETARGSTR(c, n, size, buffer);
}
XciResultCode XCIMCGETARGTYPE(XciContext* c, uint16_t n, uint16_t* type) { return XCIAFGETARGTYPE(c, n, type); }
