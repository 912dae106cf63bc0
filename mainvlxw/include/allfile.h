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
// FormatSideFileRead (sidefile.h) reads the format back.

// The ranges it reads land on the sheets being loaded (from the working
// sheet to the import span's end, else to its file's end). Only layout
// library files keep sheets in their ranges, relative to the first loaded.
// FormatRangeValidate: an empty range, or one whose first sheet lies past
// the loaded sheets, becomes empty; else its last sheet is cut to them.
// FormatRangeFix: a range that is not empty (and any range of an ".ALL"
// file, which carries no sheets) moved onto the loaded sheets: 0; else the
// range emptied: 1.
struct RangeBounds;
RangeBounds FormatRangeValidate(RangeBounds range);
int FormatRangeFix(RangeBounds* range);
// FormatTextRead: a NUL-ended text of at most `size` bytes of data into the
// buffer, kept to limit - 1 characters; the bytes it takes with its NUL, or
// 0 when no NUL ends it within size.
uint16_t FormatTextRead(char* buffer, const uint8_t* data, uint16_t size, uint16_t limit);
