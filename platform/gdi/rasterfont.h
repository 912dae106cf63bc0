// The layer's raster font file (what AddFontResource reads for bitmap
// faces), written by tools/fontc from text sources. Little-endian:
//
//   file:  char magic[8] = "VLXFONT1"; WORD count; DWORD offset[count]
//   font:  char face[32]; WORD height, ascent, internal_leading,
//          external_leading, weight, avg_width, max_width;
//          BYTE italic, charset, pitch_family, first_char, last_char,
//          default_char, break_char, reserved;
//          then per character first..last: WORD width; DWORD bits (from the
//          font's start); each glyph is `height` rows of (width + 7) / 8
//          bytes, top row first, leftmost pixel in the high bit.
#pragma once
#include <cstdint>

namespace rasterfont {
constexpr char kMagic[8] = {'V', 'L', 'X', 'F', 'O', 'N', 'T', '1'};
constexpr size_t kFontHeader = 32 + 7 * 2 + 8;
constexpr size_t kCharEntry = 6;
}  // namespace rasterfont
