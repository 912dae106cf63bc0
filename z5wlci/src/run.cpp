// Runs of registered @functions and macro commands, and macro runs for
// add-ins. A run calls the add-in's routine on its stack with the
// arguments left on the program's value stack, then settles that stack as
// the evaluator or the macro engine expects. Macro runs started for add-ins
// are not part of the library yet: they are refused as a missing entry
// would be, and a finished macro run has nothing to complete.
#include <hs_engine.h>

#include "lci.h"

namespace {
constexpr int kEntryMissing = 9222;
constexpr int kModeFunction = 2;
constexpr int kModeMacro = 3;
constexpr uint16_t kSuspendedHost = 2;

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
    for (int n = depth() - base; n > 0; --n) HostServiceCall(static_cast<int16_t>(hs::kVsDropOne));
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
}  // namespace

int RATDATFUNCTIONRUN(const void* routine, uint16_t count, void* block, AddinDriverRecord* rec) {
  run(kModeFunction, routine, count, block, rec);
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
