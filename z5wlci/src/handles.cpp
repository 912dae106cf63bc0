// Object handles made for the run engine and event handlers. The handle
// records are not part of the library yet: no handle is made, and the
// callers report the operation as not supported.
#include "lci.h"

XciResultCode XCIRGCONSTRUCTEM(XciContext*, const void*, void** out) {
  if (out != nullptr) *out = nullptr;
  return kXciNotSupported;
}

XciResultCode XCIRGGETHANDLEEM(void*, void** out) {
  if (out != nullptr) *out = nullptr;
  return kXciBadRange;
}

XciResultCode XCXCLCONSTRUCTEVENT(XciContext*, uint16_t, uint32_t, void** out) {
  if (out != nullptr) *out = nullptr;
  return kXciNotSupported;
}
