// Least form of the file layer's path resolution: nothing resolves.
#include "pathobj.h"
#include "standin.h"

VLX_STANDIN(file) int PathResolve(const char*, const char*, PathObj*, int* result) {
  if (result) *result = -1;
  return 9313;
}
