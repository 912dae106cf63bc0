// Font resources added by the program: DOS paths of font files.
#include <win/dos.h>

#include "gdi_internal.h"
#include "text_internal.h"

using namespace gdi;

namespace {
// Programs name files by DOS paths; tests and tools may give host paths,
// which begin with '/'. A bare name is looked for as OpenFile's search does
// (the program directory, the Windows directory, the current directory).
std::string host_of(const char* file) {
  char host[1024];
  if (!file || !*file) return {};
  if (file[0] == '/') return file;
  std::string dos = file;
  if (dos.find_first_of("\\:/") == std::string::npos) {
    OFSTRUCT of{};
    if (OpenFile(file, &of, OF_EXIST | OF_SEARCH) != HFILE_ERROR) dos = of.szPathName;
  }
  if (DosPathToHost(dos.c_str(), host, sizeof host) == 0) return host;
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
