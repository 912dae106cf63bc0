// Names typed into the file dialogs and macro arguments: whatever the bytes,
// completion, extension replacement, directory joining and the filter
// split stay inside their fields and leave NUL-ended texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "filedlg.h"

namespace {

void mustFit(const char* s, size_t size) {
  if (strnlen(s, size) >= size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A type word, then a name and an extension separated by a zero byte; the
  // whole input is also a filter string.
  if (size < 2) return 0;
  const uint16_t type = uint16_t(data[0] | (data[1] << 8));
  std::string parts[2];
  int k = 0;
  for (size_t i = 2; i < size && k < 2; ++i) {
    if (data[i] == 0) ++k;
    else parts[k].push_back(char(data[i]));
  }
  char out[kDlgNameBytes];
  uint16_t outType = 0;
  FileDialogNameComplete(parts[0].c_str(), type, out, &outType, 1);
  mustFit(out, sizeof out);

  char name[kDlgNameBytes];
  std::strncpy(name, parts[0].c_str(), sizeof name - 1);
  name[sizeof name - 1] = 0;
  const std::string before = name;
  if (PathExtensionReplace(name, parts[1].c_str()) != 0 && before != name) std::abort();
  mustFit(name, sizeof name);

  char dir[kDlgNameBytes];
  std::strncpy(dir, parts[1].c_str(), sizeof dir - 1);
  dir[sizeof dir - 1] = 0;
  PathAppendName(dir, parts[0].c_str(), sizeof dir);
  mustFit(dir, sizeof dir);

  char filter[kDlgFilterBytes];
  const size_t n = size - 2 < sizeof filter - 1 ? size - 2 : sizeof filter - 1;
  std::memcpy(filter, data + 2, n);
  filter[n] = 0;
  int len = FileDialogFilterSplit(filter, sizeof filter);
  if (len < 0 || len >= int(sizeof filter) || filter[len] != 0) std::abort();
  return 0;
}
