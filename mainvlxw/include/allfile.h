// The older page-layout format: ".ALL" files beside one-sheet worksheets of
// the older kinds, and layout library files that keep a page layout (fonts,
// margins, header and footer, titles, compression, print range) to apply to
// other files. Records of an 8-bit code, a 16-bit length and the data.
#pragma once

#include <cstdint>

// LayoutFileWrite modes: kAllFileMode writes an ".ALL" file; otherwise the
// bits choose what a layout library file keeps besides the page layout.
constexpr int kAllFileMode = -1;
constexpr int kLayoutFonts = 1;
constexpr int kLayoutLayout = 2;
constexpr int kLayoutPrintRange = 4;
// The paper code of a page size no standard size matches.
constexpr int kPaperCodeOther = 15;

// LayoutFileWrite: the current format set's layout (of its file's first
// sheet) into the named file; 0, or 1 (the incomplete file deleted) when
// it cannot be made or a write came up short.
int LayoutFileWrite(const char* name, int mode);
int AllFileWrite(const char* name);
// PaperSizeCode: the code of a page size (thousandths of an inch) among
// the standard sizes, kPaperCodeOther for none.
int PaperSizeCode(int16_t width, int16_t height);
// PackedToAllAttr: a packed attribute set as the format's attribute word.
uint16_t PackedToAllAttr(uint32_t packed);
// AllWidthChars: a stored column width (hundredths of a character, bit 15
// the column's own) in characters, rounded half up.
int AllWidthChars(uint16_t stored);
// FormatAllFileRead (sidefile.h) reads the format back.
