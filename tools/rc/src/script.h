// Resource scripts: a small RC-like language (README.md, section 3) compiled
// into a module's resource blob in the Windows 3.1 binary layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textsrc.h"

namespace vlxrc {

// Blob layout (all little-endian): "VRES", u16 version 1, u16 entry count,
// then per entry 20 bytes: u16 type id, u16 name id (0: named), u32 offset of
// the type name, u32 offset of the name (0 when numbered; names are
// upper-case, NUL-terminated), u32 data offset, u32 data size.
constexpr char kBlobMagic[4] = {'V', 'R', 'E', 'S'};
constexpr uint16_t kBlobVersion = 1;
constexpr size_t kBlobHeader = 8;
constexpr size_t kBlobEntry = 20;

// Compiles the script at path (and every file it includes or reads) into a
// blob. readFiles receives every file read, for the build's dependencies.
// Throws CompileError at the first fault.
std::vector<uint8_t> CompileScriptFile(const std::string& path, std::vector<std::string>& readFiles);

// The same for a script held in memory; path names it in diagnostics and is
// the base of relative file names.
std::vector<uint8_t> CompileScriptText(const std::string& path, const std::string& text,
                                       std::vector<std::string>& readFiles);

// The C++ source that defines the blob as winlayer_resources and its size as
// winlayer_resources_size, both exported with C names.
std::string BlobToCpp(const std::vector<uint8_t>& blob);

}  // namespace vlxrc
