// Test doubles of the file layer's path services for the @function
// library's own tests: a path is the name with the default extension added
// when it has none; open files and files on disk are what the tests set in
// Doubles().
#include <cstring>
#include <string>

#include "lookup_doubles.h"
#include "openfile.h"
#include "pathobj.h"
#include "standin.h"

namespace {
constexpr int kNameRefused = 9505;

bool Listed(const std::vector<std::string>& list, const PathObj* p) {
  for (const std::string& s : list)
    if (s == p->text) return true;
  return false;
}
}  // namespace

VLX_TEST_DOUBLE int PathParse(int, uint16_t*, const char* defExt, const char*, const char* source, PathObj* out) {
  std::memset(out, 0, sizeof *out);
  std::string t = source != nullptr ? source : "";
  if (t.empty() || t.find_first_of("*?<>|\"") != std::string::npos || t.size() > 150) return kNameRefused;
  const size_t slash = t.find_last_of("\\:");
  const size_t dot = t.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot == std::string::npos && defExt != nullptr) t += std::string(".") + defExt;
  std::memcpy(out->text, t.c_str(), t.size() + 1);
  Doubles().lastParsed = t;
  return 0;
}

VLX_TEST_DOUBLE int FileFindByPath(PathObj* path, int16_t* id) {
  const bool found = Listed(Doubles().openPaths, path);
  *id = found ? 0 : -1;
  return found ? 1 : 0;
}

VLX_TEST_DOUBLE int PathExists(const PathObj* obj) { return Listed(Doubles().diskPaths, obj) ? 0 : 2; }
