// The OLE 1 client objects, painting and the menu and message handlers
// are not built yet: each entry fails as their absence would (0, with the
// general error), and an OLE 1 class serves no instance and accepts no
// clipboard.
#include <standin.h>

#include "tls.h"

namespace {

template <class R>
R Absent(ObtkSessionRec* s, R failed) {
  return ObtkGuard<R>(s, failed, [&]() -> R { ObtkFail(s, kObtkErrGeneral); });
}

}  // namespace

VLX_STANDIN(z5wtls02) std::unique_ptr<ObtkServer> ObtkOle1Class::MakeServer(ObtkInstance*) {
  ObtkFail(session, kObtkErrGeneral);
}

VLX_STANDIN(z5wtls02) bool ObtkOle1Class::Accepts(int, const char*, const char*) { return false; }

VLX_STANDIN(z5wtls02) uint16_t OBTKPAINT(OBTKINSTANCE instance, ObtkRect16*, uint16_t) {
  return Absent<uint16_t>(ObtkSessionOf(instance), 0);
}

VLX_STANDIN(z5wtls02) uint32_t OBTKDEFAULTMENUMESSAGEHANDLER(OBTKINSTANCE instance, uint32_t, void*, HWND, HMENU,
                                                             HMENU, FARPROC, FARPROC, uint16_t, uint16_t) {
  return Absent<uint32_t>(ObtkSessionOf(instance), 0);
}

VLX_STANDIN(z5wtls02) uint16_t OBTKDEFAULTMESSAGEHANDLER(OBTKINSTANCE instance, int16_t, intptr_t, intptr_t) {
  return Absent<uint16_t>(ObtkSessionOf(instance), 0);
}

VLX_STANDIN(z5wtls02) int32_t OBTKMESSAGE(OBTKINSTANCE instance, const MSG*) {
  return Absent<int32_t>(ObtkSessionOf(instance), 0);
}
