// The icon-bar manager's files: palette files (.GLX) and the icon table
// (layouts in <family/rodove05.h>).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PaletteEntry {
  uint16_t id = 0;
  uint16_t flags = 0;
  std::string description;   // at most 120 bytes, none below 32
  std::string file;          // custom icons: the .BMP file's name, at most 12 bytes, no path
};

struct PaletteFile {
  uint16_t set = 0;
  std::string name;          // at most 31 bytes
  std::vector<PaletteEntry> entries;   // at most 256
};

struct IconTableRecord {
  uint16_t id = 0;
  uint16_t bitmap = 0;
  uint16_t flags = 0;
  uint16_t description = 0;
};

constexpr size_t kPaletteMaxEntries = 256;
constexpr size_t kPaletteMaxDescription = 120;
constexpr size_t kPaletteMaxFileName = 12;
constexpr size_t kPaletteMaxName = 31;
constexpr size_t kIconTableMax = 2000;
constexpr size_t kPaletteFileMax = 46 + kPaletteMaxEntries * (6 + kPaletteMaxDescription + kPaletteMaxFileName) + 4;
constexpr size_t kIconTableFileMax = 12 + kIconTableMax * 8 + 4;

// A custom icon's file name that the manager accepts: a plain name, no
// directory, no wildcard, printable.
bool PaletteFileNameValid(const std::string& name);
// Decode: false for anything that is not exactly a well-formed file; the
// output is untouched then.
bool PaletteDecode(const uint8_t* data, size_t size, PaletteFile* out);
bool IconTableDecode(const uint8_t* data, size_t size, std::vector<IconTableRecord>* out);
// Encode: the bytes of a file; texts beyond their limits are cut, entries
// beyond 256 left out.
std::string PaletteEncode(const PaletteFile& file);
std::string IconTableEncode(const std::vector<IconTableRecord>& records);
