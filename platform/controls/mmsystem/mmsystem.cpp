// The module MMSYSTEM.DLL: the multimedia entry programs find by name with
// GetProcAddress, forwarding to the layer's sound.
#include <win/dialogs.h>
#include <win/kernel.h>

namespace {
BOOL MmSndPlaySound(LPCSTR sound, UINT flags) { return sndPlaySound(sound, flags); }
}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT_AS(2, "sndPlaySound", MmSndPlaySound)
WINLAYER_EXPORTS_END
