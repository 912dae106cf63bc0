// A test add-in: its protocol entries do what the test's script says.
#include <win/wintypes.h>

#include "test_script.h"
#include "z5wlci.h"

#define ADN_STR2(x) #x
#define ADN_STR(x) ADN_STR2(x)

namespace {
uint32_t run(XciContext* context, uint32_t (*AddinScript::*which)(XciContext*, const char*)) {
  auto* script = context != nullptr ? static_cast<AddinScript*>(context->userWord) : nullptr;
  if (script == nullptr || script->*which == nullptr) return 0;
  return (script->*which)(context, ADN_STR(ADN_NAME));
}
}  // namespace

WINLAYER_API uint32_t AdnVersion(XciContext*) { return ADN_VERSION; }
#ifndef ADN_NO_PREINIT
WINLAYER_API uint32_t AdnPreinit(XciContext* context) { return run(context, &AddinScript::preinit); }
#endif
WINLAYER_API uint32_t AdnInitialize(XciContext* context) { return run(context, &AddinScript::initialize); }
#ifndef ADN_NO_MAIN
WINLAYER_API uint32_t AdnMain(XciContext* context) { return run(context, &AddinScript::main); }
#endif
WINLAYER_API uint32_t AdnTerminate(XciContext* context) { return run(context, &AddinScript::terminate); }

WINLAYER_API uint32_t AdnTestRoutine(XciContext* context, uint32_t userData, uint16_t count) {
  auto* script = context != nullptr ? static_cast<AddinScript*>(context->userWord) : nullptr;
  if (script != nullptr && script->routine != nullptr) return script->routine(context, userData, count);
  XCIAFRETURNARGNUM(context, static_cast<long double>(userData) + count);
  return 0;
}
