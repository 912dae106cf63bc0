// Helpers shared by the file layer's own sources.
#pragma once

#include <cstdint>

#include "pathobj.h"

constexpr int DOS_CURDIR_BYTES = 72;

// PathBuild: lays out the four parts into the object; 9333 when the text
// would pass 156 bytes (the object unchanged).
int PathBuild(PathObj* obj, const char* drive, uint16_t dl, const char* dir, uint16_t dirl, const char* name,
              uint16_t nl, const char* ext, uint16_t el);
// MessageTextCopy: message text n into the buffer (empty when missing).
void MessageTextCopy(uint16_t n, char* buffer, int size);
