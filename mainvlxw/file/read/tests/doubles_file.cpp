// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "bento.h"
#include "docinfo.h"
#include "filedlg.h"
#include "fileopen.h"
#include "standin.h"

VLX_TEST_DOUBLE int DocInfoOpenObjects() { return 0; }
VLX_TEST_DOUBLE ExtendedObjectNode* ExtendedObjectsTake() { return nullptr; }

VLX_TEST_DOUBLE void DocInfoPeek(const PathObj*, int, char* buffer, int bufferSize) {
  if (buffer && bufferSize > 0) buffer[0] = 0;
}
