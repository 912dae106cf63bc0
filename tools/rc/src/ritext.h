// Resource text files: numbered texts in pages of 256, optionally stored
// compressed with a decoding tree in a trailer. The byte layout is described
// in tools/rc/README.md; the reader in the program follows the same layout.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "textsrc.h"

namespace vlxrc {

constexpr uint16_t kRiMagic = 44444;
constexpr uint16_t kRiTrailerMagic = 44446;
constexpr uint16_t kRiVersion = 1;
constexpr uint16_t kRiKind = 1;
constexpr int kRiPageTexts = 256;
constexpr int kRiMaxPages = 256;
// A page size is a 16-bit field, and the program holds each page in one
// global block with a 16-bit size word in front, where blocks are at most
// 65,270 bytes.
constexpr size_t kRiMaxPageBytes = 65270 - 2;
constexpr size_t kRiTreeBytes = 1024;

struct RiEntry {
  std::string text;  // product bytes, without terminator; never holds NUL
  SourcePos pos;
};

using RiTexts = std::map<uint16_t, RiEntry>;

// Reads the text sources (format in README.md) into texts, in order. A number
// already present, from this file or an earlier one, is an error naming both
// places. Throws CompileError.
void ReadRiSource(const std::string& path, RiTexts& texts);

// Lays out a whole resource text file. A number missing inside a page that
// holds other texts reads as an empty text; a page without texts is stored
// absent (size 0). With compress the texts are Huffman coded and the decoding
// tree is appended as the trailer. Throws CompileError when a page outgrows
// its 16-bit size.
std::vector<uint8_t> BuildRiFile(const RiTexts& texts, bool compress);

// Builds the decoding tree for the given byte frequencies (index 0 is the
// terminator) and the code of each byte as stored bits, highest first.
struct RiCode {
  uint8_t tree[kRiTreeBytes] = {};
  std::vector<bool> bits[256];
};
RiCode BuildRiCode(const uint64_t (&freq)[256]);

}  // namespace vlxrc
