// A TrueType face file read for embedding: its character map, the measures
// a PostScript font needs, and the Type 42 font program that carries only
// the glyphs a job uses. Face files are outside bytes: every offset, count
// and length is checked against the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ps {

class TrueType {
 public:
  bool Load(const std::string& hostPath);
  bool Parse(std::vector<uint8_t> bytes);
  // The glyph of a Windows-1252 character (0 when the face has none).
  uint16_t GlyphOfAnsi(uint8_t c) const;
  int unitsPerEm() const { return upem_; }
  int averageWidth() const { return avgWidth_; }  // font units; 0 when unknown
  // The font program "/name" defining the glyphs of `codes` (character
  // code to glyph); empty when the face cannot be carried.
  std::string Type42(const std::string& name, const std::map<uint8_t, uint16_t>& codes) const;

 private:
  struct Table {
    uint32_t offset = 0, length = 0;
  };
  const Table* table(const char* tag) const;
  bool glyphRange(uint16_t g, uint32_t& start, uint32_t& end) const;
  void addComponents(uint16_t g, std::set<uint16_t>& used) const;
  uint16_t glyphOf(uint32_t code) const;
  std::vector<uint8_t> b_;
  std::map<std::string, Table> tables_;
  int upem_ = 0, avgWidth_ = 0;
  int16_t xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  uint16_t glyphs_ = 0;
  bool longLoca_ = false;
  uint32_t cmap_ = 0;  // offset of the character map subtable used
  uint16_t cmapFormat_ = 0;
  bool symbol_ = false;
};

// Windows-1252 as Unicode.
uint32_t AnsiToUnicode(uint8_t c);
// The PostScript glyph names of Windows-1252 (".notdef" for the holes).
const char* AnsiGlyphName(uint8_t c);

}  // namespace ps
