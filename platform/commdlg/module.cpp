// The module COMMDLG.DLL: the file dialog entries by name and by their
// Windows ordinals, for programs that load the library at run time.
#include <win/commdlg.h>
#include <win/kernel.h>

namespace {
BOOL Open(OPENFILENAME* o) { return GetOpenFileName(o); }
BOOL Save(OPENFILENAME* o) { return GetSaveFileName(o); }
DWORD Error() { return CommDlgExtendedError(); }
int Title(LPCSTR f, LPSTR t, UINT m) { return GetFileTitle(f, t, m); }
}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT_AS(1, "GetOpenFileName", Open)
  WINLAYER_EXPORT_AS(2, "GetSaveFileName", Save)
  WINLAYER_EXPORT_AS(26, "CommDlgExtendedError", Error)
  WINLAYER_EXPORT_AS(27, "GetFileTitle", Title)
WINLAYER_EXPORTS_END
