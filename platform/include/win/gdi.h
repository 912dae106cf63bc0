// GDI of the Windows layer: device contexts, drawing objects, drawing, text,
// fonts, bitmaps and DIBs, palettes, regions and metafiles, with the calling
// conventions and 16-bit packings of Windows 3.1.
//
// Coordinates are int in the calls and kept to 16 bits where Windows keeps
// them (POINT, RECT, the DWORD packings x | y << 16).
//
// Every call behaves as its Windows 3.1 namesake, with these differences:
// - DeleteObject refuses (FALSE) stock objects and objects still selected
//   into a DC, so that no DC draws with a dead handle.
// - The screen is true colour: BITSPIXEL 24, NUMCOLORS 256, no RC_PALETTE,
//   RealizePalette maps nothing; PALETTERGB is the colour itself.
// - Text strings are Windows-1252; TrueType faces come from fixed files
//   (Liberation Sans, Serif, Mono for the Windows faces), text is drawn
//   bilevel, and metrics are integers taken from the files' own tables.
// - GDI is single-threaded, as Windows 3.1 was: one thread calls it.
// - ExtTextOut's advances are 16-bit, as Windows 3.1's int was.
#pragma once
#include <win/wintypes.h>

// ---------------------------------------------------------------- structures
#pragma pack(push, 1)
struct LOGPEN { UINT lopnStyle; POINT lopnWidth; COLORREF lopnColor; };
// The style decides how lbHatch is read: an HS_ value for BS_HATCHED, a bitmap handle for
// BS_PATTERN. The field is signed, so a handle of 0x8000 or above reads as negative and has to be
// narrowed back to 16 bits before use.
struct LOGBRUSH { UINT lbStyle; COLORREF lbColor; int16_t lbHatch; };
// The length counts the terminating zero, so a face name has at most 31 characters.
constexpr int LF_FACESIZE = 32;
// Five 16-bit fields, eight bytes and the 32-byte name give 10 + 8 + 32 = 50 bytes, the size
// asserted below.
struct LOGFONT {
  // The sign of lfHeight matters: a positive value asks for the cell height, a negative one for
  // the character height without internal leading, and 0 for a default. Escapement and orientation
  // count tenths of a degree, so 900 is a quarter turn.
  int16_t lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  // lfPitchAndFamily joins a pitch in the low bits with an FF_ family in the high four:
  // FIXED_PITCH | FF_MODERN is 0x31.
  BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
      lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
// bmBits is a native pointer here; the ten bytes before it are Windows 3.1's.
struct BITMAP {
  // bmWidthBytes is the stride of one plane, rounded up to a 16-bit boundary: 3 pixels at 24 bits
  // need 9 bytes and take 10. DIB rows are rounded to 32 bits instead, so the two layouts can't be
  // copied into each other blindly.
  int16_t bmType, bmWidth, bmHeight, bmWidthBytes;
  BYTE bmPlanes, bmBitsPixel;
  // Packing puts this pointer at offset 10, so it may be unaligned, and the struct takes 14 bytes
  // with 4-byte pointers but 18 with 8-byte ones. Use sizeof rather than a fixed 14; no assertion
  // below covers this struct.
  void* bmBits;
};
// Sixteen bytes of metrics, nine single bytes and three more 16-bit fields make 31. The last three
// therefore start at the odd offset 25, which only the packing allows.
struct TEXTMETRIC {
  // tmHeight is tmAscent + tmDescent and already contains the internal leading; the external
  // leading is outside it. The step from one line to the next is thus tmHeight +
  // tmExternalLeading.
  int16_t tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth,
      tmMaxCharWidth, tmWeight;
  BYTE tmItalic, tmUnderlined, tmStruckOut, tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar,
      tmPitchAndFamily, tmCharSet;
  int16_t tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
};
// Red comes first here and blue comes first in RGBQUAD, so entries must be copied field by field
// between palettes and DIB colour tables; a plain memory copy swaps red and blue.
struct PALETTEENTRY { BYTE peRed, peGreen, peBlue, peFlags; };
// palPalEntry stands for palNumEntries entries, so the block is 4 + 4 * n bytes: 1028 for 256
// colours. sizeof gives 8, which is room for one entry only.
struct LOGPALETTE { WORD palVersion; WORD palNumEntries; PALETTEENTRY palPalEntry[1]; };
struct RGBQUAD { BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved; };
struct RGBTRIPLE { BYTE rgbtBlue, rgbtGreen, rgbtRed; };
// The 16-bit unsigned sizes leave no room for a negative height. A reader tells this header from
// BITMAPINFOHEADER by the leading size field, 12 against 40.
struct BITMAPCOREHEADER { DWORD bcSize; WORD bcWidth, bcHeight, bcPlanes, bcBitCount; };
// Rows of the pixels described here are padded to 32 bits: stride = (width * bits + 31) / 32 * 4,
// so 10 pixels at 4 bits are 40 bits and take 8 bytes. With a positive biHeight the first row in
// memory is the bottom one.
struct BITMAPINFOHEADER {
  DWORD biSize; LONG biWidth; LONG biHeight; WORD biPlanes; WORD biBitCount; DWORD biCompression;
  // A biClrUsed of 0 means the full table for depths up to 8 bits, such as 256 entries at 8 bits.
  // Code looking for the pixels must resolve that 0 before it computes their offset.
  DWORD biSizeImage; LONG biXPelsPerMeter; LONG biYPelsPerMeter; DWORD biClrUsed; DWORD biClrImportant;
};
// bmiColors is the start of a table of variable length. In a packed DIB the pixels follow it
// directly: with 256 RGBQUADs they begin at 40 + 256 * 4 = 1064.
struct BITMAPINFO { BITMAPINFOHEADER bmiHeader; RGBQUAD bmiColors[1]; };
// Colours are three bytes each here, so with 256 of them the pixels of a packed DIB begin at 12 +
// 256 * 3 = 780.
struct BITMAPCOREINFO { BITMAPCOREHEADER bmciHeader; RGBTRIPLE bmciColors[1]; };
// bfOffBits counts from the start of the file, this header included. Without the packing the
// compiler would align bfSize to four bytes and the struct would no longer match the 14 bytes on
// disk.
struct BITMAPFILEHEADER { WORD bfType; DWORD bfSize; WORD bfReserved1, bfReserved2; DWORD bfOffBits; };
// The sizes in this header count 16-bit words, not bytes: mtHeaderSize is 9 for these 18 bytes,
// and mtSize and mtMaxRecord must be doubled to get byte counts.
struct METAHEADER {
  WORD mtType, mtHeaderSize, mtVersion; DWORD mtSize; WORD mtNoObjects; DWORD mtMaxRecord; WORD mtNoParameters;
};
// rdSize counts words and includes itself and rdFunction, so a record with n parameter words has
// rdSize 3 + n, and the next record starts rdSize * 2 bytes further on. A value under 3 can't be
// valid, and 0 would keep a walk on the same record forever.
struct METARECORD { DWORD rdSize; WORD rdFunction; WORD rdParm[1]; };
// The array stands for as many slots as the metafile's mtNoObjects. Records name objects by slot
// index, not by handle, which is why playing a record needs this table.
struct HANDLETABLE { HGDIOBJ objectHandle[1]; };
// For the fixed mapping modes the extents give the picture's size in units of mm; for MM_ISOTROPIC
// and MM_ANISOTROPIC they are a suggested size or ratio in hundredths of a millimetre, and may be
// 0 or negative.
struct METAFILEPICT { int16_t mm, xExt, yExt; HMETAFILE hMF; };
#pragma pack(pop)
// LOGPEN's 10 bytes are 2 + 4 + 4, so this also pins UINT to 16 bits and POINT to two 16-bit
// coordinates. Each UINT count or index in the calls below therefore ends at 65535.
static_assert(sizeof(LOGPEN) == 10 && sizeof(LOGBRUSH) == 8 && sizeof(LOGFONT) == 50);
static_assert(sizeof(TEXTMETRIC) == 31 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPCOREHEADER) == 12);
// METAFILEPICT's 8 bytes leave two for hMF after three 16-bit fields, so this fixes HMETAFILE as a
// 16-bit handle. A wider handle type would break the layout that programs exchange.
static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(METAHEADER) == 18 && sizeof(METAFILEPICT) == 8);

using LPLOGFONT = LOGFONT*;
using LPTEXTMETRIC = TEXTMETRIC*;
using LPBITMAPINFO = BITMAPINFO*;
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;
using LPLOGPALETTE = LOGPALETTE*;
using LPPALETTEENTRY = PALETTEENTRY*;
using LPMETAFILEPICT = METAFILEPICT*;
using LPHANDLETABLE = HANDLETABLE*;
using LPMETARECORD = METARECORD*;

using LINEDDAPROC = void (*)(int x, int y, LPARAM data);
using GRAYSTRINGPROC = BOOL (*)(HDC dc, LPARAM data, int count);
using FONTENUMPROC = int (*)(const LOGFONT* lf, const TEXTMETRIC* tm, int font_type, LPARAM data);
using GOBJENUMPROC = int (*)(void* logobj, LPARAM data);
using MFENUMPROC = int (*)(HDC dc, HANDLETABLE* table, METARECORD* rec, int objects, LPARAM data);

// ---------------------------------------------------------------- constants
// Stock objects
enum : int {
  // NULL_BRUSH and HOLLOW_BRUSH share the value 5, so a switch can't have a case for both. The
  // number 9 names no object, so a loop over the indices has to allow for a gap.
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
  HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11,
  ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16
};
// Object types (GetObjectType-like answers of GdiObjectType)
enum : int { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_METADC = 4, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
             // No type has the value 0, which leaves it free as GdiObjectType's answer for a dead
             // handle.
             OBJ_REGION = 8, OBJ_METAFILE = 9, OBJ_MEMDC = 10 };
// Pens
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
             PS_INSIDEFRAME = 6 };
// Brushes
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_INDEXED = 4,
             BS_DIBPATTERN = 5 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
             HS_DIAGCROSS = 5 };
// Binary raster operations
enum : int { R2_BLACK = 1, R2_NOTMERGEPEN, R2_MASKNOTPEN, R2_NOTCOPYPEN, R2_MASKPENNOT, R2_NOT, R2_XORPEN,
             // The order is part of the meaning, as each name takes the previous value plus one.
             // The value less one is a truth table indexed by pen * 2 + destination: R2_XORPEN is
             // 7, and 6 is binary 0110, set where exactly one of the two is set; R2_COPYPEN is 13,
             // and 12 is 1100, set where the pen is.
             R2_NOTMASKPEN, R2_MASKPEN, R2_NOTXORPEN, R2_NOP, R2_MERGENOTPEN, R2_COPYPEN, R2_MERGEPENNOT,
             R2_MERGEPEN, R2_WHITE };
// Ternary raster operations
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6,
                MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09,
                PATINVERT = 0x005A0049, DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
// Modes
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { ALTERNATE = 1, WINDING = 2 };
// The first two combine dropped rows with AND and OR, which keeps black or white detail in
// monochrome pictures; COLORONCOLOR just drops them, which suits colour, where mixing the bits
// would give wrong colours.
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3 };
// In MM_TEXT y grows downwards, but in the five fixed-unit modes after it y grows upwards, so a
// rectangle's top is numerically larger than its bottom there.
enum : int { MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
             MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
// Regions
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// RGN_COPY takes only the first source region; the other modes combine both. RGN_DIFF depends on
// the order: it keeps what is in the first and not in the second.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// Text alignment
enum : UINT { TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0,
              // These are fields, not single flags. TA_CENTER (6) contains the bit of TA_RIGHT
              // (2), and TA_BASELINE (24) contains that of TA_BOTTOM (8), so mask first and
              // compare: (align & 6) == 6 is centred, while align & TA_CENTER is also nonzero for
              // right alignment.
              TA_BOTTOM = 8, TA_BASELINE = 24 };
enum : UINT { ETO_GRAYED = 1, ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
// DrawText
enum : UINT { DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
              // With DT_TABSTOP, bits 8 to 15 of the format hold the tab width, the same bits as
              // DT_NOCLIP up to DT_NOPREFIX. A width of 4 is 0x400, which is DT_CALCRECT, so those
              // flags can't be used together with it.
              DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80,
              DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
              DT_INTERNAL = 0x1000 };
// Fonts
enum : int { FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
             FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900 };
constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255;
constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;
// Families occupy the high four bits, so they can be combined with a pitch and recovered with &
// 0xF0.
constexpr BYTE FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40,
               FF_DECORATIVE = 0x50;
// The first flag reads the wrong way round: in tmPitchAndFamily, TMPF_FIXED_PITCH is set for a
// variable-pitch font and clear for a fixed one.
constexpr BYTE TMPF_FIXED_PITCH = 1, TMPF_VECTOR = 2, TMPF_TRUETYPE = 4, TMPF_DEVICE = 8;
// The type passed to a font callback is a bit mask, so test single bits rather than comparing it
// with one of these values.
enum : int { RASTER_FONTTYPE = 1, DEVICE_FONTTYPE = 2, TRUETYPE_FONTTYPE = 4 };
// GetDeviceCaps
enum : int { DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10,
             BITSPIXEL = 12, PLANES = 14, NUMBRUSHES = 16, NUMPENS = 18, NUMMARKERS = 20, NUMFONTS = 22,
             NUMCOLORS = 24, PDEVICESIZE = 26, CURVECAPS = 28, LINECAPS = 30, POLYGONALCAPS = 32,
             TEXTCAPS = 34, CLIPCAPS = 36, RASTERCAPS = 38, ASPECTX = 40, ASPECTY = 42, ASPECTXY = 44,
             LOGPIXELSX = 88, LOGPIXELSY = 90, SIZEPALETTE = 104, NUMRESERVED = 106, COLORRES = 108 };
// These are answers for TECHNOLOGY and share their prefix with DrawText's flags, which are
// unrelated: DT_RASDISPLAY and DT_CENTER are both 1, and the compiler accepts either in the
// other's place.
enum : int { DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_RASCAMERA = 3, DT_CHARSTREAM = 4,
             DT_METAFILE = 5, DT_DISPFILE = 6 };
// RASTERCAPS answers a mask of these bits. Test the one a call depends on, such as RC_STRETCHBLT
// before StretchBlt.
enum : int { RC_BITBLT = 1, RC_BANDING = 2, RC_SCALING = 4, RC_BITMAP64 = 8, RC_GDI20_OUTPUT = 0x10,
             RC_DI_BITMAP = 0x80, RC_PALETTE = 0x100, RC_DIBTODEV = 0x200, RC_BIGFONT = 0x400,
             RC_STRETCHBLT = 0x800, RC_FLOODFILL = 0x1000, RC_STRETCHDIB = 0x2000 };
// Bitmaps and DIBs
enum : DWORD { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2 };
// With DIB_PAL_COLORS the colour table holds 16-bit indices into the DC's palette instead of
// RGBQUADs. A table of 16 entries then takes 32 bytes rather than 64, which moves the pixels of a
// packed DIB.
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
constexpr DWORD CBM_INIT = 4;
// Palettes
enum : BYTE { PC_RESERVED = 1, PC_EXPLICIT = 2, PC_NOCOLLAPSE = 4 };
enum : int { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };
// A real colour has a high byte of 0, 1 or 2, so this value can't be mistaken for white,
// 0x00FFFFFF. Compare a result with it before taking the colour apart.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
// Printer escapes
enum : int { NEWFRAME = 1, ABORTDOC = 2, NEXTBAND = 3, SETCOLORTABLE = 4, GETCOLORTABLE = 5,
             FLUSHOUTPUT = 6, DRAFTMODE = 7, QUERYESCSUPPORT = 8, SETABORTPROC = 9, STARTDOC = 10,
             ENDDOC = 11, GETPHYSPAGESIZE = 12, GETPRINTINGOFFSET = 13, GETSCALINGFACTOR = 14,
             SETCOPYCOUNT = 17, PASSTHROUGH = 19, GETTECHNOLOGY = 20, GETSETPRINTORIENT = 30,
             DRAWPATTERNRECT = 25 };

// ---------------------------------------------------------------- layer entries
// The screen size GetDeviceCaps answers for display DCs (default 1024 x 768).
WINLAYER_API void GdiSetScreenSize(int width, int height);
// Saves what a DC draws into (its surface or selected bitmap, in device
// pixels) as PNG at a host path; FALSE for DCs without pixels or on write errors.
WINLAYER_API BOOL GdiSaveDCPng(HDC dc, const char* host_path);
// Saves a bitmap object as PNG at a host path.
WINLAYER_API BOOL GdiSaveBitmapPng(HBITMAP bmp, const char* host_path);
// Called after AddFontResource/RemoveFontResource changed the font list, so
// that USER can broadcast WM_FONTCHANGE. One hook; null removes it.
using GDIFONTCHANGEHOOK = void (*)();
WINLAYER_API void GdiSetFontChangeHook(GDIFONTCHANGEHOOK hook);
// The kind of a GDI object handle (OBJ_*), or 0 when it is not a live one.
WINLAYER_API int GdiObjectType(HGDIOBJ obj);
WINLAYER_API BOOL IsGDIObject(HGDIOBJ obj);

// ---------------------------------------------------------------- device contexts
WINLAYER_API HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode);
WINLAYER_API HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode);
// A new memory DC holds a 1 x 1 monochrome bitmap, so drawing has no useful effect until a larger
// bitmap is selected into it.
WINLAYER_API HDC CreateCompatibleDC(HDC dc);
// Select the original objects back before this call, and delete your own objects only once they
// are out of the DC; DeleteObject refuses them while they are selected.
WINLAYER_API BOOL DeleteDC(HDC dc);
// The answer is the level to hand to RestoreDC, and 0 means failure.
WINLAYER_API int SaveDC(HDC dc);
// A positive number names a level from SaveDC, a negative one counts back from the top, so -1
// undoes the latest save. Levels above the restored one are discarded: going back to level 1 of 3
// drops 2 and 3 as well.
WINLAYER_API BOOL RestoreDC(HDC dc, int saved);
WINLAYER_API int GetDeviceCaps(HDC dc, int index);
// The packed halves are signed. The point (-5, 10) comes back as 0x000AFFFB, so each half must be
// cast to int16_t, or x reads as 65531.
WINLAYER_API DWORD GetDCOrg(HDC dc);
WINLAYER_API int Escape(HDC dc, int escape, int in_size, LPCSTR in_data, void* out_data);

// ---------------------------------------------------------------- attributes
WINLAYER_API COLORREF SetBkColor(HDC dc, COLORREF c);
WINLAYER_API COLORREF GetBkColor(HDC dc);
WINLAYER_API int SetBkMode(HDC dc, int mode);
WINLAYER_API int GetBkMode(HDC dc);
WINLAYER_API COLORREF SetTextColor(HDC dc, COLORREF c);
WINLAYER_API COLORREF GetTextColor(HDC dc);
WINLAYER_API int SetROP2(HDC dc, int rop2);
WINLAYER_API int GetROP2(HDC dc);
WINLAYER_API int SetPolyFillMode(HDC dc, int mode);
WINLAYER_API int GetPolyFillMode(HDC dc);
WINLAYER_API int SetStretchBltMode(HDC dc, int mode);
WINLAYER_API int GetStretchBltMode(HDC dc);
WINLAYER_API UINT SetTextAlign(HDC dc, UINT align);
WINLAYER_API UINT GetTextAlign(HDC dc);
WINLAYER_API int SetTextCharacterExtra(HDC dc, int extra);
WINLAYER_API int GetTextCharacterExtra(HDC dc);
// The extra space is spread over break_count break characters, with the rounding remainder carried
// from one text call to the next. Reset it with 0, 0 after each line so that the remainder doesn't
// leak into the next one.
WINLAYER_API int SetTextJustification(HDC dc, int break_extra, int break_count);
WINLAYER_API DWORD SetMapperFlags(HDC dc, DWORD flags);
WINLAYER_API DWORD SetBrushOrg(HDC dc, int x, int y);
WINLAYER_API DWORD GetBrushOrg(HDC dc);
WINLAYER_API DWORD GetCurrentPosition(HDC dc);

// ---------------------------------------------------------------- coordinates
WINLAYER_API int SetMapMode(HDC dc, int mode);
WINLAYER_API int GetMapMode(HDC dc);
WINLAYER_API DWORD SetWindowOrg(HDC dc, int x, int y);
WINLAYER_API DWORD GetWindowOrg(HDC dc);
// Extents take effect only in MM_ISOTROPIC and MM_ANISOTROPIC, so the mapping mode has to be set
// first. In MM_ISOTROPIC set the window extent before the viewport extent, since the latter is
// adjusted to keep both axes at the same scale.
WINLAYER_API DWORD SetWindowExt(HDC dc, int x, int y);
WINLAYER_API DWORD GetWindowExt(HDC dc);
// Viewport values are device units and window values logical ones: device = (logical - window
// origin) * viewport extent / window extent + viewport origin. With window origin 0 and extent
// 100, viewport origin 10 and extent 200, logical 50 gives 50 * 200 / 100 + 10 = 110.
WINLAYER_API DWORD SetViewportOrg(HDC dc, int x, int y);
WINLAYER_API DWORD GetViewportOrg(HDC dc);
WINLAYER_API DWORD SetViewportExt(HDC dc, int x, int y);
WINLAYER_API DWORD GetViewportExt(HDC dc);
WINLAYER_API DWORD OffsetWindowOrg(HDC dc, int dx, int dy);
WINLAYER_API DWORD OffsetViewportOrg(HDC dc, int dx, int dy);
// Each extent becomes old * num / den, so 100 scaled by 3 / 2 is 150. Neither divisor may be 0.
WINLAYER_API DWORD ScaleWindowExt(HDC dc, int xnum, int xden, int ynum, int yden);
WINLAYER_API DWORD ScaleViewportExt(HDC dc, int xnum, int xden, int ynum, int yden);
// The Ex forms separate success from the old value. The packed form can't: its 0 may be an error
// or the origin (0, 0).
WINLAYER_API BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
WINLAYER_API BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
WINLAYER_API BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
WINLAYER_API BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
WINLAYER_API BOOL GetWindowOrgEx(HDC dc, POINT* p);
WINLAYER_API BOOL GetWindowExtEx(HDC dc, SIZE* s);
WINLAYER_API BOOL GetViewportOrgEx(HDC dc, POINT* p);
WINLAYER_API BOOL GetViewportExtEx(HDC dc, SIZE* s);
WINLAYER_API BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
WINLAYER_API BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
WINLAYER_API BOOL ScaleWindowExtEx(HDC dc, int xnum, int xden, int ynum, int yden, SIZE* old);
WINLAYER_API BOOL ScaleViewportExtEx(HDC dc, int xnum, int xden, int ynum, int yden, SIZE* old);
WINLAYER_API BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
// The points are converted in place, so keep a copy if the logical ones are still needed. To
// convert a rectangle pass both corners, and order them afterwards, as an axis may be flipped.
WINLAYER_API BOOL LPtoDP(HDC dc, POINT* pts, int count);
WINLAYER_API BOOL DPtoLP(HDC dc, POINT* pts, int count);

// ---------------------------------------------------------------- objects
WINLAYER_API HGDIOBJ GetStockObject(int index);
// Keep the returned object and select it back when done. For a region the answer is not a handle
// but a complexity code such as SIMPLEREGION. A bitmap goes only into a memory DC, and into one DC
// at a time.
WINLAYER_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
WINLAYER_API BOOL DeleteObject(HGDIOBJ obj);
// The size limits how many bytes are written to out, and the answer is the number written. For a
// palette the result is just its 16-bit entry count, not a LOGPALETTE.
WINLAYER_API int GetObject(HGDIOBJ obj, int size, void* out);
WINLAYER_API BOOL UnrealizeObject(HGDIOBJ obj);
WINLAYER_API HPEN CreatePen(int style, int width, COLORREF color);
WINLAYER_API HPEN CreatePenIndirect(const LOGPEN* lp);
WINLAYER_API HBRUSH CreateSolidBrush(COLORREF color);
WINLAYER_API HBRUSH CreateHatchBrush(int style, COLORREF color);
WINLAYER_API HBRUSH CreatePatternBrush(HBITMAP bmp);
// A packed DIB is one block: header, colour table, then pixels with no gap. The usage tells
// whether that table holds colours or palette indices, and so where the pixels begin.
WINLAYER_API HBRUSH CreateDIBPatternBrush(HGLOBAL packed_dib, UINT usage);
// The same as CreateDIBPatternBrush for a packed DIB already in memory.
WINLAYER_API HBRUSH GdiCreateDIBPatternBrushPt(const void* packed_dib, UINT usage);
WINLAYER_API HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
WINLAYER_API HGDIOBJ GetCurrentObject(HDC dc, int obj_type);
// The callback returns 0 to stop early, and its last return value becomes the answer. The object
// passed to it is a LOGPEN or LOGBRUSH, according to obj_type.
WINLAYER_API int EnumObjects(HDC dc, int obj_type, GOBJENUMPROC proc, LPARAM data);

// ---------------------------------------------------------------- bitmaps
WINLAYER_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_pixel, const void* bits);
WINLAYER_API HBITMAP CreateBitmapIndirect(const BITMAP* bm);
// Pass the screen DC, not a fresh memory DC: the latter still holds its monochrome bitmap, so the
// result would be monochrome too.
WINLAYER_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
WINLAYER_API HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height);
WINLAYER_API LONG GetBitmapBits(HBITMAP bmp, LONG count, void* bits);
WINLAYER_API LONG SetBitmapBits(HBITMAP bmp, DWORD count, const void* bits);
// The dimension is a size in tenths of a millimetre stored for the program's own use, not the size
// in pixels; GetObject gives the latter.
WINLAYER_API DWORD GetBitmapDimension(HBITMAP bmp);
WINLAYER_API DWORD SetBitmapDimension(HBITMAP bmp, int x, int y);
WINLAYER_API HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                    const BITMAPINFO* info, UINT usage);
WINLAYER_API int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits,
                           const BITMAPINFO* info, UINT usage);
// With null bits only the header in info is filled in, so a first call can find the sizes for the
// buffer of a second. For the colours, info must have room for the whole table, not just the one
// entry in BITMAPINFO.
WINLAYER_API int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* info,
                           UINT usage);
WINLAYER_API int SetDIBitsToDevice(HDC dc, int x, int y, int cx, int cy, int src_x, int src_y, UINT start,
                                   UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
WINLAYER_API int StretchDIBits(HDC dc, int x, int y, int cx, int cy, int src_x, int src_y, int src_cx,
                               int src_cy, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// A bitmap from the bytes of a .BMP file (file header first); 0 when damaged.
WINLAYER_API HBITMAP GdiLoadBmpFile(const void* data, size_t size);
// Writes a bitmap as .BMP bytes with `bits` (1, 4, 8 or 24) per pixel; answers
// the byte count, or 0. With out null answers the size needed.
WINLAYER_API size_t GdiWriteBmpFile(HBITMAP bmp, int bits, void* out, size_t out_size);
// A bitmap from a packed DIB (BITMAPINFOHEADER or BITMAPCOREHEADER, colours,
// bits) of `size` bytes; 0 when damaged.
WINLAYER_API HBITMAP GdiBitmapFromPackedDIB(const void* dib, size_t size);
#if __has_include(<win/resource.h>)
// This call exists only when the resource header is found on the include path, so callers need the
// same condition. The caller owns the bitmap and deletes it.
WINLAYER_API HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name);
#endif

// ---------------------------------------------------------------- palettes
WINLAYER_API HPALETTE CreatePalette(const LOGPALETTE* lp);
// Palettes have their own selection call and don't go through SelectObject. The old palette is
// returned and has to be selected back before the new one is deleted.
WINLAYER_API HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL background);
WINLAYER_API UINT RealizePalette(HDC dc);
WINLAYER_API UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out);
WINLAYER_API UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in);
WINLAYER_API void AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in);
WINLAYER_API BOOL ResizePalette(HPALETTE pal, UINT count);
WINLAYER_API UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c);
WINLAYER_API COLORREF GetNearestColor(HDC dc, COLORREF c);
WINLAYER_API UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* out);
WINLAYER_API UINT GetSystemPaletteUse(HDC dc);
WINLAYER_API void UpdateColors(HDC dc);

// ---------------------------------------------------------------- regions
WINLAYER_API HRGN CreateRectRgn(int l, int t, int r, int b);
// Right and bottom are exclusive: a region from 0, 0 to 10, 10 covers the pixels 0 to 9 on each
// axis.
WINLAYER_API HRGN CreateRectRgnIndirect(const RECT* r);
WINLAYER_API HRGN CreateRoundRectRgn(int l, int t, int r, int b, int ew, int eh);
WINLAYER_API HRGN CreateEllipticRgn(int l, int t, int r, int b);
WINLAYER_API HRGN CreateEllipticRgnIndirect(const RECT* r);
WINLAYER_API HRGN CreatePolygonRgn(const POINT* pts, int count, int mode);
// The points of all polygons lie one after another in pts, and counts says how many belong to
// each: counts of 3 and 4 use pts[0..2] and pts[3..6].
WINLAYER_API HRGN CreatePolyPolygonRgn(const POINT* pts, const int* counts, int polys, int mode);
// dst must already be a region, for instance an empty one from CreateRectRgn; its old content is
// replaced. It may be the same handle as a or b. The answer is the kind of region that results,
// with ERROR (0) for failure.
WINLAYER_API int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
WINLAYER_API void SetRectRgn(HRGN rgn, int l, int t, int r, int b);
WINLAYER_API int OffsetRgn(HRGN rgn, int dx, int dy);
WINLAYER_API BOOL PtInRegion(HRGN rgn, int x, int y);
WINLAYER_API BOOL RectInRegion(HRGN rgn, const RECT* r);
WINLAYER_API BOOL EqualRgn(HRGN a, HRGN b);
WINLAYER_API int GetRgnBox(HRGN rgn, RECT* r);
WINLAYER_API BOOL InvertRgn(HDC dc, HRGN rgn);
WINLAYER_API BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH br);
WINLAYER_API BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH br, int w, int h);
WINLAYER_API BOOL PaintRgn(HDC dc, HRGN rgn);
// The rectangles of a region in order (for USER and tests); answers the
// count, writing at most `max` of them.
WINLAYER_API int GdiGetRgnRects(HRGN rgn, RECT* out, int max);

// ---------------------------------------------------------------- clipping
WINLAYER_API int SelectClipRgn(HDC dc, HRGN rgn);
// Unlike SelectClipRgn, this takes logical coordinates and can only shrink the clip region.
// Bracket it with SaveDC and RestoreDC to get the earlier region back.
WINLAYER_API int IntersectClipRect(HDC dc, int l, int t, int r, int b);
WINLAYER_API int ExcludeClipRect(HDC dc, int l, int t, int r, int b);
WINLAYER_API int OffsetClipRgn(HDC dc, int dx, int dy);
WINLAYER_API int GetClipBox(HDC dc, RECT* r);
WINLAYER_API BOOL PtVisible(HDC dc, int x, int y);
WINLAYER_API BOOL RectVisible(HDC dc, const RECT* r);

// ---------------------------------------------------------------- drawing
WINLAYER_API DWORD MoveTo(HDC dc, int x, int y);
// The end point itself is not drawn, but it becomes the current position. Connected segments
// therefore don't draw their joints twice, which would matter with R2_XORPEN.
WINLAYER_API BOOL LineTo(HDC dc, int x, int y);
// The current position is neither used nor moved, in contrast to LineTo.
WINLAYER_API BOOL Polyline(HDC dc, const POINT* pts, int count);
WINLAYER_API BOOL Polygon(HDC dc, const POINT* pts, int count);
WINLAYER_API BOOL PolyPolygon(HDC dc, const POINT* pts, const int* counts, int polys);
WINLAYER_API BOOL Rectangle(HDC dc, int l, int t, int r, int b);
WINLAYER_API BOOL RoundRect(HDC dc, int l, int t, int r, int b, int ew, int eh);
WINLAYER_API BOOL Ellipse(HDC dc, int l, int t, int r, int b);
WINLAYER_API BOOL Arc(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
WINLAYER_API BOOL Chord(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
WINLAYER_API BOOL Pie(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
WINLAYER_API int FillRect(HDC dc, const RECT* r, HBRUSH br);
WINLAYER_API int FrameRect(HDC dc, const RECT* r, HBRUSH br);
WINLAYER_API void InvertRect(HDC dc, const RECT* r);
// The frame is drawn by XOR, so a second call with the same rectangle removes it. Anything drawn
// over it in between leaves traces.
WINLAYER_API void DrawFocusRect(HDC dc, const RECT* r);
// Bits 16 to 23 of a raster operation are a truth table built from pattern 0xF0, source 0xCC and
// destination 0xAA: PATINVERT is 0xF0 ^ 0xAA = 0x5A. There is no source here, so only codes that
// don't depend on one make sense.
WINLAYER_API BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
// By the same table SRCINVERT is 0xCC ^ 0xAA = 0x66, and MERGECOPY is 0xCC & 0xF0 = 0xC0, which
// also uses the brush selected in dst.
WINLAYER_API BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
WINLAYER_API BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                             DWORD rop);
WINLAYER_API BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                           RECT* update_rect);
// The callback receives each point of the line except the last, so x from 0 to 5 on a level line
// gives 0, 1, 2, 3, 4.
WINLAYER_API void LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data);
WINLAYER_API BOOL FloodFill(HDC dc, int x, int y, COLORREF border);
// The type turns the meaning of c round: FLOODFILLBORDER fills until it meets c, FLOODFILLSURFACE
// fills as long as it finds c.
WINLAYER_API BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF c, UINT type);
WINLAYER_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);
WINLAYER_API COLORREF GetPixel(HDC dc, int x, int y);

// ---------------------------------------------------------------- text
WINLAYER_API BOOL TextOut(HDC dc, int x, int y, LPCSTR s, int n);
// When dx is given it needs one 16-bit advance for each of the n characters; an array of int would
// be read at the wrong stride.
WINLAYER_API BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* r, LPCSTR s, UINT n,
                             const int16_t* dx);
// With DT_CALCRECT nothing is drawn and r is changed to fit the text, so a caller can measure
// first and draw with the result. The answer is the text height.
WINLAYER_API int DrawText(HDC dc, LPCSTR s, int n, RECT* r, UINT format);
WINLAYER_API BOOL GrayString(HDC dc, HBRUSH br, GRAYSTRINGPROC proc, LPARAM data, int n, int x, int y, int w,
                             int h);
WINLAYER_API LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR s, int n, int ntabs, const int* tabs, int origin);
WINLAYER_API DWORD GetTabbedTextExtent(HDC dc, LPCSTR s, int n, int ntabs, const int* tabs);
// Width is in the low word and height in the high one: 0x00100064 is 100 wide and 16 high. A width
// past 65535 doesn't fit in the packing.
WINLAYER_API DWORD GetTextExtent(HDC dc, LPCSTR s, int n);
WINLAYER_API BOOL GetTextExtentPoint(HDC dc, LPCSTR s, int n, SIZE* out);
WINLAYER_API BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
WINLAYER_API int GetTextFace(HDC dc, int size, LPSTR out);
// The range includes both ends, so widths needs last - first + 1 entries: 95 for characters 32 to
// 126. The next call differs only in the element type, and mixing the two up would misread the
// array.
WINLAYER_API BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths);
WINLAYER_API BOOL GetCharWidth16(HDC dc, UINT first, UINT last, int16_t* widths);

// ---------------------------------------------------------------- fonts
WINLAYER_API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                              BYTE underline, BYTE strikeout, BYTE charset, BYTE out_precision,
                              BYTE clip_precision, BYTE quality, BYTE pitch_family, LPCSTR face);
WINLAYER_API HFONT CreateFontIndirect(const LOGFONT* lf);
WINLAYER_API int EnumFonts(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data);
// Both enumerations stop when the callback returns 0 and answer its last return value. The LOGFONT
// and TEXTMETRIC belong to the enumeration, so copy what must outlive the callback.
WINLAYER_API int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC proc, LPARAM data);
WINLAYER_API int AddFontResource(LPCSTR file);
WINLAYER_API BOOL RemoveFontResource(LPCSTR file);

// ---------------------------------------------------------------- metafiles
// Metafile function numbers
enum : WORD {
  // The low byte identifies the call and the high byte mostly its nominal parameter words:
  // META_LINETO is 0x0213, call 0x13 with 2 words. Records with text, points or bitmaps vary in
  // length and some codes don't follow the pattern, so take the length from rdSize.
  META_SETBKCOLOR = 0x0201, META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104,
  META_SETRELABS = 0x0105, META_SETPOLYFILLMODE = 0x0106, META_SETSTRETCHBLTMODE = 0x0107,
  META_SETTEXTCHAREXTRA = 0x0108, META_SETTEXTCOLOR = 0x0209, META_SETTEXTJUSTIFICATION = 0x020A,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E, META_OFFSETWINDOWORG = 0x020F, META_SCALEWINDOWEXT = 0x0410,
  META_OFFSETVIEWPORTORG = 0x0211, META_SCALEVIEWPORTEXT = 0x0412, META_LINETO = 0x0213, META_MOVETO = 0x0214,
  META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416, META_ARC = 0x0817, META_ELLIPSE = 0x0418,
  META_FLOODFILL = 0x0419, META_PIE = 0x081A, META_RECTANGLE = 0x041B, META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D, META_SAVEDC = 0x001E, META_SETPIXEL = 0x041F, META_OFFSETCLIPRGN = 0x0220,
  META_TEXTOUT = 0x0521, META_BITBLT = 0x0922, META_STRETCHBLT = 0x0B23, META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325, META_ESCAPE = 0x0626, META_RESTOREDC = 0x0127, META_FILLREGION = 0x0228,
  META_FRAMEREGION = 0x0429, META_INVERTREGION = 0x012A, META_PAINTREGION = 0x012B,
  META_SELECTCLIPREGION = 0x012C, META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E, META_CHORD = 0x0830,
  META_SETMAPPERFLAGS = 0x0231, META_EXTTEXTOUT = 0x0A32, META_SETDIBTODEV = 0x0D33,
  META_SELECTPALETTE = 0x0234, META_REALIZEPALETTE = 0x0035, META_ANIMATEPALETTE = 0x0436,
  META_SETPALENTRIES = 0x0037, META_POLYPOLYGON = 0x0538, META_RESIZEPALETTE = 0x0139,
  META_DIBBITBLT = 0x0940, META_DIBSTRETCHBLT = 0x0B41, META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_STRETCHDIB = 0x0F43, META_EXTFLOODFILL = 0x0548, META_DELETEOBJECT = 0x01F0,
  META_CREATEPALETTE = 0x00F7, META_CREATEPATTERNBRUSH = 0x01F9, META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_CREATEREGION = 0x06FF,
  // This record ends the metafile. It has no parameters, so its rdSize is 3.
  META_EOF = 0x0000
};
// A metafile DC; `file` null records in memory, else to that DOS-or-host path.
WINLAYER_API HDC CreateMetaFile(LPCSTR file);
// Closing ends the recording and uses up the DC: the handle must not be used afterwards, and the
// metafile returned has to be freed with DeleteMetaFile.
WINLAYER_API HMETAFILE CloseMetaFile(HDC dc);
WINLAYER_API BOOL PlayMetaFile(HDC dc, HMETAFILE mf);
WINLAYER_API BOOL EnumMetaFile(HDC dc, HMETAFILE mf, MFENUMPROC proc, LPARAM data);
// Parameters are stored in the reverse of the call's order, so for META_LINETO rdParm[0] is y and
// rdParm[1] is x. Object-creating records fill slots of the table that later records select from,
// so records must be played in sequence with the same table.
WINLAYER_API void PlayMetaFileRecord(HDC dc, HANDLETABLE* table, METARECORD* rec, UINT objects);
WINLAYER_API HGLOBAL GetMetaFileBits(HMETAFILE mf);
WINLAYER_API HMETAFILE SetMetaFileBits(HGLOBAL bits);
WINLAYER_API HMETAFILE CopyMetaFile(HMETAFILE mf, LPCSTR file);
WINLAYER_API HMETAFILE GetMetaFile(LPCSTR file);
// This frees the handle only; a metafile recorded to disk keeps its file and can be opened again
// with GetMetaFile.
WINLAYER_API BOOL DeleteMetaFile(HMETAFILE mf);
// The metafile's bytes (header and records), without global memory: answers
// the size, copying at most `max` bytes to out (out may be null).
WINLAYER_API size_t GdiGetMetaFileBytes(HMETAFILE mf, void* out, size_t max);
// A metafile from bytes in memory; 0 when they are not a sound metafile.
WINLAYER_API HMETAFILE GdiMetaFileFromBytes(const void* data, size_t size);
