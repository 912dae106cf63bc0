// The extended error of the last failing DOS call (service 59h).
#include "dosint.h"

namespace {

DosExtendedError g_last{0, 0, 0, 0};

// Class, suggested action and locus of each DOS error, as DOS reports them.
DosExtendedError Classify(WORD err) {
  switch (err) {
    case 1: return {err, 7, 4, 1};            // invalid function: application error, abort
    case 2: case 3: case 18: return {err, 8, 3, 2};   // not found, ask the user, block device
    case 4: return {err, 1, 4, 1};            // out of handles: out of resource, abort
    case 5: return {err, 3, 3, 2};            // access denied: authorisation
    case 6: return {err, 7, 4, 1};            // invalid handle
    case 12: return {err, 7, 4, 1};           // invalid access code
    case 15: return {err, 8, 3, 2};           // invalid drive
    case 16: return {err, 3, 3, 2};           // current directory
    case 17: return {err, 13, 3, 2};          // not same device: unknown class
    case 19: return {err, 11, 7, 2};          // write-protected: media, retry after the user
    case 29: case 30: return {err, 11, 4, 2}; // write or read fault: media, abort
    case 32: case 33: return {err, 10, 2, 2}; // sharing or lock violation: locked, retry later
    case 36: return {err, 1, 4, 2};           // sharing buffer exceeded
    case 39: return {err, 1, 4, 2};           // disk full
    case 80: return {err, 12, 3, 2};          // file exists: already exists
    case 82: return {err, 1, 4, 2};           // cannot make directory entry
    case 87: return {err, 9, 4, 1};           // invalid parameter: bad format
    default: return {err, 13, 4, 1};
  }
}

}  // namespace

namespace windos {

WORD Fail(WORD err) {
  if (err) {
    std::lock_guard<std::recursive_mutex> g(StateLock());
    g_last = Classify(err);
  }
  return err;
}

}  // namespace windos

WINLAYER_API WORD DosGetExtendedError(DosExtendedError* out) {
  std::lock_guard<std::recursive_mutex> g(windos::StateLock());
  if (out) *out = g_last;
  return g_last.error;
}
