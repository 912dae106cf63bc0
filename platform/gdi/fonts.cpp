// Font resources added by the program: DOS paths of font files.
#include <win/dos.h>

#include "gdi_internal.h"
#include "text_internal.h"

using namespace gdi;

namespace {
// Programs name files by DOS paths; tests and tools may give host paths,
// which begin with '/'.
std::string host_of(const char* file) {
  char host[1024];
  if (!file || !*file) return {};
  if (file[0] == '/') return file;
  if (DosPathToHost(file, host, sizeof host) == 0) return host;
  return file;
}
}  // namespace

WINLAYER_API int AddFontResource(LPCSTR file) {
  if (!file || IS_INTRESOURCE(file)) return 0;
  return add_font_file(file, host_of(file));
}

WINLAYER_API BOOL RemoveFontResource(LPCSTR file) {
  if (!file || IS_INTRESOURCE(file)) return FALSE;
  return remove_font_file(file) ? TRUE : FALSE;
}
