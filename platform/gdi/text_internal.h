// Realised fonts shared by the text calls.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gdi_internal.h"

namespace gdi {

enum { kSans = 0, kSerif = 1, kMono = 2, kSymbol = 3 };

struct FontChoice {
  std::string file;   // host path of the face file
  std::string shown;  // the face name GetTextFace answers
  int family = kSans;
  bool bold = false, italic = false;
  bool truetype = true, raster = false;  // how enumeration reports it
};

struct GlyphImage {
  int w = 0, h = 0, left = 0, top = 0;
  std::vector<uint8_t> bits;  // coverage 0 or 255, rows top down
};

// A raster face of one size from the layer's font files.
struct RasterFace {
  std::string owner;  // the AddFontResource name it came with
  std::string face;
  TEXTMETRIC tm{};
  int first = 0, last = 0;
  std::vector<int> widths;                 // first..last
  std::vector<std::vector<uint8_t>> bits;  // first..last, rows of (width + 7) / 8 bytes
};

// A font at one device size.
struct RFont {
  const RasterFace* raster = nullptr;  // set for raster faces (no FT_Face then)
  FT_Face face = nullptr;
  FontChoice choice;
  int ppem = 16, xppem = 16;
  int ascent = 0, descent = 0;
  TEXTMETRIC tm{};
  std::array<int, 256> adv{};
  int ul_pos = 1, ul_thick = 1, so_pos = 3, so_thick = 1;
  int escapement = 0;
  bool underline = false, strikeout = false;
  bool symbol = false;
  uint32_t symbol_base = 0;  // 1: the face takes symbol codes directly
  mutable std::array<std::unique_ptr<GlyphImage>, 256> glyphs;
  uint32_t code_of(uint8_t c) const;
  ~RFont();
};

uint32_t ansi_to_unicode(uint8_t c);
FontChoice choose_face(const LOGFONT& lf);
// `dev_height` follows lfHeight's sign rule in device units; `dev_width` 0 = natural.
const RFont* realize(const LOGFONT& lf, int dev_height, int dev_width);
const RFont* dc_font(Dc& d);
void glyph_bitmap(const RFont& rf, uint8_t c, bool mono_target, GlyphImage& out, double angle);
const GlyphImage& glyph_cached(const RFont& rf, uint8_t c);
int add_font_file(const std::string& name, const std::string& host);
bool remove_font_file(const std::string& name);
std::vector<std::string> added_faces();
std::vector<const RasterFace*> raster_faces();
void set_font_hook(GDIFONTCHANGEHOOK h);

}  // namespace gdi
