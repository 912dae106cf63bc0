// Path texts come from users, macros and files: whatever the bytes, a parse
// either fails with a message or yields an object whose parts follow each
// other inside the 156-byte text, and the part routines stay inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pathobj.h"

namespace {

void check(const PathObj& p) {
  size_t n = std::strlen(p.text);
  bool ok = n <= size_t(kPathTextMax) && p.driveOff == 0 && p.dirOff == p.driveLen &&
            p.nameOff == p.dirOff + p.dirLen && p.extOff == p.nameOff + p.nameLen &&
            size_t(p.extOff) + p.extLen == n && p.driveLen <= 2;
  if (!ok) std::abort();
  char buf[200];
  for (int part = 0; part < 5; ++part) PathGetPart(buf, &p, part);
  PathGetDirText(buf, &p, 0);
  if (std::strlen(buf) > 131) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Up to three texts separated by a zero byte: source, default directory,
  // default extension.
  std::string parts[3];
  int k = 0;
  for (size_t i = 0; i < size && k < 3; ++i) {
    if (data[i] == 0) ++k;
    else parts[k].push_back(char(data[i]));
  }
  PathObj p;
  uint16_t flag = 0;
  if (PathParse(0, &flag, parts[2].empty() ? nullptr : parts[2].c_str(),
                parts[1].empty() ? nullptr : parts[1].c_str(), parts[0].c_str(), &p) == 0) {
    check(p);
    PathObj q = p;
    PathSetComponents(&q, parts[1].c_str(), parts[2].c_str(), 1);
    check(q);
    PathToParentDir(&q);
    check(q);
    PathObj d;
    if (PathSetAsDirectory(&d, parts[0].c_str())) check(d);
    PathObj e = p;
    if (PathSetDirectoryFrom(parts[1].c_str(), &e) == 0) check(e);
    PathObj c;
    PathCopy(&c, &p);
    if (!PathEqual(&c, &p)) std::abort();
  }
  return 0;
}
