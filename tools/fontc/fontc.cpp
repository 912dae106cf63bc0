// fontc: compiles raster font text sources into the layer's font file.
//
//   fontc OUT.FON SOURCE.txt...        one font (face and size) per source
//   fontc --draft TTF HEIGHT AVG WEIGHT FACE PITCH > SOURCE.txt
//                                      drafts a source from an outline face
//                                      (cell HEIGHT pixels, widened to an
//                                      average width AVG), to be edited by hand
//
// A source holds "key value" lines (font, height, ascent, internal,
// external, weight, italic, charset, pitch, default, break) and then one
// block per character: "char CODE WIDTH" followed by HEIGHT rows of WIDTH
// cells, '#' for ink and '.' for none. Lines starting with ';' are notes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "rasterfont.h"

namespace {

// Parsing guarantees that rows holds the font's height in strings of exactly width cells, and
// compile indexes them without checking again.
struct Glyph {
  int width = 0;
  std::vector<std::string> rows;
};

// The defaults stand for keys that a source leaves out; height and ascent have no usable default
// and must be given. The map keeps the characters sorted by code, so its ends are the first and
// last character of the font.
struct Font {
  std::string face;
  int height = 0, ascent = 0, internal = 0, external = 0, weight = 400, italic = 0, charset = 0, pitch = 0x22;
  int def = 128, brk = 32;
  std::map<int, Glyph> glyphs;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << "fontc: " << where << ": " << what << "\n";
  std::exit(1);
}

// Reads line by line, with a "char" line pulling its rows from the same stream. Any error ends the
// program through fail, so a Font that is returned has passed all the checks.
Font parse(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot read");
  Font f;
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    // Sources with CR LF line ends are accepted; the CR would otherwise count as a cell or become
    // part of a value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    std::istringstream ss(line);
    std::string key;
    ss >> key;
    std::string where = path + ":" + std::to_string(lineno);
    if (key == "char") {
      std::string code;
      int width = -1;
      ss >> code >> width;
      // Base 0 takes decimal, hexadecimal and octal, so "65" and "0x41" mean the same character.
      int c = static_cast<int>(std::strtol(code.c_str(), nullptr, 0));
      // A line without a width leaves it at -1, which is refused here.
      if (c < 0 || c > 255 || width < 0 || width > 64) fail(where, "bad char line");
      // The height says how many of the next lines belong to the glyph, so it has to be known by
      // now.
      if (f.height <= 0 || f.height > 64) fail(where, "height must come before the characters");
      Glyph g;
      g.width = width;
      for (int r = 0; r < f.height; ++r) {
        std::string row;
        if (!std::getline(in, row)) fail(where, "glyph cut short");
        ++lineno;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        // Notes and blank lines are not skipped inside a glyph: every line here must be a row. The
        // error names the row's own line, not that of its "char" line.
        if (static_cast<int>(row.size()) != width || row.find_first_not_of("#.") != std::string::npos)
          fail(path + ":" + std::to_string(lineno), "row must be " + std::to_string(width) + " of '#' and '.'");
        g.rows.push_back(row);
      }
      // A second block for the same code replaces the first.
      f.glyphs[c] = g;
      continue;
    }
    std::string value;
    // Takes the rest of the line and not just one word, so that a face name may contain blanks.
    std::getline(ss >> std::ws, value);
    auto num = [&]() { return static_cast<int>(std::strtol(value.c_str(), nullptr, 0)); };
    if (key == "font") f.face = value;
    else if (key == "height") f.height = num();
    else if (key == "ascent") f.ascent = num();
    else if (key == "internal") f.internal = num();
    else if (key == "external") f.external = num();
    else if (key == "weight") f.weight = num();
    else if (key == "italic") f.italic = num();
    else if (key == "charset") f.charset = num();
    else if (key == "pitch") f.pitch = num();
    else if (key == "default") f.def = num();
    else if (key == "break") f.brk = num();
    else fail(where, "unknown key " + key);
  }
  // The compiled header gives the name 32 bytes, the last of them a terminating zero.
  if (f.face.empty() || f.face.size() > 31) fail(path, "needs a face name of 1 to 31 characters");
  if (f.glyphs.empty()) fail(path, "no characters");
  if (f.ascent <= 0 || f.ascent > f.height) fail(path, "ascent must lie within the height");
  return f;
}

// Low byte first: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& b, int v) { b.push_back(v & 255), b.push_back((v >> 8) & 255); }
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, static_cast<int>(v >> 16)); }

// Builds one font block: a header of 32 + 14 + 8 = 54 bytes, a table with one entry for every code
// from first to last, and then the bitmaps. Offsets count from the start of the block, so it can
// be placed anywhere in the file.
std::vector<uint8_t> compile(const Font& f) {
  int first = f.glyphs.begin()->first, last = f.glyphs.rbegin()->first;
  // The letters' weighted average, as the font files of the time defined it.
  static const int w[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56, 56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2, 166};
  long sum = 0, wsum = 0;
  int maxw = 0;
  for (auto& [c, g] : f.glyphs) maxw = std::max(maxw, g.width);
  for (int i = 0; i < 27; ++i) {
    auto it = f.glyphs.find(i < 26 ? 'a' + i : ' ');
    // Only characters the font has are weighed, and the divisor shrinks with them. With just 'a' 8
    // wide and a blank 4 wide, the average is (8 * 64 + 4 * 166) / 230, rounded to 5. With none of
    // the 27 the widest glyph stands in.
    if (it != f.glyphs.end()) sum += it->second.width * w[i], wsum += w[i];
  }
  int avg = wsum ? static_cast<int>(std::lround(double(sum) / wsum)) : maxw;
  std::vector<uint8_t> b;
  b.resize(32, 0);
  std::memcpy(b.data(), f.face.data(), std::min<size_t>(f.face.size(), 31));
  for (int v : {f.height, f.ascent, f.internal, f.external, f.weight, avg, maxw}) put16(b, v);
  for (int v : {f.italic, f.charset, f.pitch, first, last, f.def, f.brk, 0}) b.push_back(static_cast<uint8_t>(v));
  size_t table = b.size();
  // The whole table is reserved before any bitmap is appended, so its entries can be filled in by
  // index while the vector grows and moves.
  b.resize(table + (last - first + 1) * rasterfont::kCharEntry, 0);
  for (int c = first; c <= last; ++c) {
    auto it = f.glyphs.find(c);
    const Glyph* g = it != f.glyphs.end() ? &it->second : nullptr;
    // A code missing between first and last gets the default character's width and its own copy of
    // that bitmap. Without a default glyph the entry has width 0 and no bitmap bytes.
    if (!g) {
      auto d = f.glyphs.find(f.def);
      g = d != f.glyphs.end() ? &d->second : nullptr;
    }
    size_t e = table + (c - first) * rasterfont::kCharEntry;
    int width = g ? g->width : 0;
    uint32_t at = static_cast<uint32_t>(b.size());
    b[e] = width & 255, b[e + 1] = (width >> 8) & 255;
    for (int k = 0; k < 4; ++k) b[e + 2 + k] = (at >> (8 * k)) & 255;
    if (!g) continue;
    for (const std::string& row : g->rows) {
      // Rows are padded to whole bytes with the leftmost cell in the top bit: a width of 9 takes 2
      // bytes, and cell 9 of a wider row is bit 0x40 of the second.
      std::vector<uint8_t> bytes((width + 7) / 8, 0);
      for (int x = 0; x < width; ++x)
        if (row[x] == '#') bytes[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      for (uint8_t v : bytes) b.push_back(v);
    }
  }
  return b;
}

int draft(int argc, char** argv) {
  if (argc != 8) fail("--draft", "TTF HEIGHT AVG WEIGHT FACE PITCH");
  int height = std::atoi(argv[3]), avg = std::atoi(argv[4]), weight = std::atoi(argv[5]);
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[2], 0, &face)) fail(argv[2], "cannot open");
  double upm = face->units_per_EM;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType gives the descender as a negative number and the OS/2 table as a positive one, hence
  // the sign change.
  double asc = os2 ? os2->usWinAscent : face->ascender, desc = os2 ? os2->usWinDescent : -face->descender;
  // The cell height has to cover ascent plus descent, not the em. With 1000 units, 900 up and 300
  // down, a cell of 16 gives 13 pixels per em and an ascent of 12.
  int ppem = static_cast<int>(std::lround(height * upm / (asc + desc)));
  int ascent = static_cast<int>(std::lround(asc * ppem / upm));
  // Widen or narrow until the letters average what was asked.
  int xppem = ppem;
  // Advances are rounded to whole pixels and do not scale evenly, so a second pass corrects the
  // first. At 13 pixels with an average of 7.5 where 6 is asked, the width becomes 10.
  for (int pass = 0; pass < 2; ++pass) {
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(xppem), static_cast<FT_UInt>(ppem));
    FT_Load_Char(face, 'x', FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
    long sum = 0;
    static const int w[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56, 56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2, 166};
    for (int i = 0; i < 27; ++i) {
      FT_Load_Char(face, i < 26 ? 'a' + i : ' ', FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
      // Advances come in 64ths of a pixel; adding 32 before the shift rounds to the nearest, so
      // 435 gives 7.
      sum += ((face->glyph->advance.x + 32) >> 6) * w[i];
    }
    // The 27 weights add up to 1000.
    double have = sum / 1000.0;
    if (have > 0) xppem = std::max(1, static_cast<int>(std::lround(xppem * avg / have)));
  }
  FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(xppem), static_cast<FT_UInt>(ppem));
  // The output is in the form that parse reads: the origin goes into a ';' note, and the height
  // comes before the first character.
  std::printf("; drafted from %s, cell %d, average %d\nfont %s\nheight %d\nascent %d\ninternal %d\nexternal 0\n"
              "weight %d\ncharset 0\npitch %s\ndefault 128\nbreak 32\n",
              std::strrchr(argv[2], '/') ? std::strrchr(argv[2], '/') + 1 : argv[2], height, avg, argv[6], height, ascent, height - ppem, weight, argv[7]);
  // Unicode values for codes 0x80 to 0x9F of Windows code page 1252, with 0 for unassigned ones.
  // The other codes from 32 up equal their Unicode values.
  static const uint16_t k1252[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                     0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  for (int c = 32; c < 256; ++c) {
    unsigned u = (c >= 0x80 && c < 0xA0) ? k1252[c - 0x80] : static_cast<unsigned>(c);
    if (!u || !FT_Get_Char_Index(face, u)) continue;
    if (FT_Load_Char(face, u, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
    FT_GlyphSlot g = face->glyph;
    int width = static_cast<int>((g->advance.x + 32) >> 6);
    if (weight >= 700 && c > 32) width += 1;  // emboldened by one column
    std::printf("char %d %d\n", c, width);
    for (int y = 0; y < height; ++y) {
      std::string row(static_cast<size_t>(width), '.');
      // bitmap_top counts rows above the baseline and ascent is the baseline's row in the cell:
      // with ascent 12 and top 9 the bitmap starts at row 3.
      int gy = y - (ascent - g->bitmap_top);
      for (int x = 0; x < width; ++x) {
        bool on = false;
        // For bold weights a cell is also inked when its left neighbour is, which thickens strokes
        // by one column; the extra column of width makes room for it.
        for (int k = 0; k <= (weight >= 700 ? 1 : 0); ++k) {
          int gx = x - k - g->bitmap_left;
          // The cell is usually larger than the bitmap, so positions outside it count as blank and
          // are not read.
          if (gy >= 0 && gy < static_cast<int>(g->bitmap.rows) && gx >= 0 && gx < static_cast<int>(g->bitmap.width))
            on |= (g->bitmap.buffer[gy * g->bitmap.pitch + gx / 8] >> (7 - gx % 8)) & 1;
        }
        if (on) row[static_cast<size_t>(x)] = '#';
      }
      std::printf("%s\n", row.c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--draft") == 0) return draft(argc, argv);
  if (argc < 3) {
    std::cerr << "usage: fontc OUT.FON SOURCE.txt...\n       fontc --draft TTF HEIGHT AVG WEIGHT FACE PITCH\n";
    return 2;
  }
  std::vector<std::vector<uint8_t>> fonts;
  // All sources are parsed and compiled before the output is opened, so a bad source leaves an
  // existing font file untouched.
  for (int i = 2; i < argc; ++i) fonts.push_back(compile(parse(argv[i])));
  std::vector<uint8_t> out;
  for (char c : rasterfont::kMagic) out.push_back(static_cast<uint8_t>(c));
  put16(out, static_cast<int>(fonts.size()));
  // The first font starts after the magic, the count and one 4-byte offset per font; each later
  // offset adds the size of the font before it.
  uint32_t at = static_cast<uint32_t>(out.size() + 4 * fonts.size());
  for (auto& f : fonts) put32(out, at), at += static_cast<uint32_t>(f.size());
  for (auto& f : fonts) {
    size_t n = out.size();
    out.resize(n + f.size());
    std::memcpy(out.data() + n, f.data(), f.size());
  }
  FILE* o = std::fopen(argv[1], "wb");
  // Buffered bytes may reach the disk only on closing, so a failing fclose counts as a failed
  // write.
  if (!o || std::fwrite(out.data(), 1, out.size(), o) != out.size() || std::fclose(o) != 0) fail(argv[1], "cannot write");
  return 0;
}
