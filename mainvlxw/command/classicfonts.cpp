// The classic interface's title, its three base fonts (the raster fonts of
// the base font library, sized by the screen) and the program's logical
// palettes.
#include <win/kernel.h>

#include <cstring>

#include "devops.h"
#include "settings.h"
#include "shell.h"
#include "tracewin.h"

namespace {

// Prepares fonts and palettes for the classic screens and keeps their handles in two file-wide
// structures. ClassicFontsInit must run first, since it finds the program's directory, registers
// the font file and picks the record for the first font from the screen width. ClassicFontsCreate
// then turns the chosen records into handles, and ClassicFontsDelete frees them and undoes the
// registration. The two palettes live and die as a pair, and ProgramPalette makes them on first
// use.
constexpr char kTitlesSection[] = "Titles", kClassicKey[] = "DCP", kClassicTitleDefault[] = "Velox Classic";
constexpr char kBaseFontFile[] = "Z5WBASE.FON";
constexpr int kClassicFonts = 3;
constexpr int kMetricSmall = 640, kMetricMedium = 1024;
constexpr uint16_t kAddedBaseFile = 0x0001;
constexpr WORD kPaletteVersion = 0x300;
constexpr int kPaletteEntries = 256;

LOGFONT Record(int16_t height, int16_t width, int16_t weight, const char* face, BYTE pitch) {
  LOGFONT f{};
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfWeight = weight;
  f.lfCharSet = 0;
  f.lfOutPrecision = 1;
  f.lfClipPrecision = 2;
  f.lfQuality = 1;
  f.lfPitchAndFamily = pitch;
  // The record starts zeroed and the last byte is never written, so a face name cut to fit still
  // ends in a null.
  std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

const LOGFONT kRecords[] = {
    Record(13, 6, 400, "TarsoDCP", 0x22), Record(17, 8, 400, "TarsoDCP", 0x22),
    Record(18, 9, 700, "TarsoDCP", 0x22), Record(15, 8, 400, "System", 0x01),
    Record(13, 5, 400, "Helv", 0x22),
};

// The chosen pointers refer to the static records and own nothing; the font handles are owned here
// until ClassicFontsDelete.
struct ClassicFontState {
  const LOGFONT* chosen[kClassicFonts] = {&kRecords[0], &kRecords[3], &kRecords[4]};
  HFONT fonts[kClassicFonts] = {};
  uint16_t added = 0;   // kAdded*: the font files this program added
  char directory[256] = "\\";
  char title[kClassicTitleMax + 1] = "";
} g_fonts;

struct PaletteState {
  HPALETTE program = 0, black = 0;
} g_palettes;

void BaseFilePath(char* out, size_t size) {
  std::strncpy(out, g_fonts.directory, size - 1);
  out[size - 1] = 0;
  std::strncat(out, kBaseFontFile, size - std::strlen(out) - 1);
}

HPALETTE PaletteMake(bool black) {
  // LOGPALETTE already contains one entry, so only 255 more are added for 256 colours.
  const size_t bytes = sizeof(LOGPALETTE) + (kPaletteEntries - 1) * sizeof(PALETTEENTRY);
  alignas(LOGPALETTE) unsigned char block[sizeof(LOGPALETTE) + (kPaletteEntries - 1) * sizeof(PALETTEENTRY)];
  std::memset(block, 0, bytes);
  auto* p = reinterpret_cast<LOGPALETTE*>(block);
  p->palVersion = kPaletteVersion;
  p->palNumEntries = kPaletteEntries;
  for (int i = 0; i < kPaletteEntries; ++i) {
    PALETTEENTRY& e = p->palPalEntry[i];
    if (black) {
      // The colour stays zero. The flag keeps the system from folding the 256 equal entries into
      // one existing black, so each claims a slot of its own.
      e.peFlags = PC_NOCOLLAPSE;
      continue;
    }
    const COLORREF c = PaletteColorGet(i);
    e.peRed = GetRValue(c);
    e.peGreen = GetGValue(c);
    e.peBlue = GetBValue(c);
  }
  return CreatePalette(p);
}

}  // namespace

void ClassicTitleGet(const char* key, char* buffer) {
  if (buffer == nullptr) return;
  IniGetString(kTitlesSection, key, kClassicTitleDefault, buffer, kClassicTitleMax + 1);
}

const char* ClassicTitle() { return g_fonts.title; }

// Both limits are inclusive: a width of 640 gives the 13-high font, 800 and 1024 the 17-high one,
// 1280 the 18-high one.
const LOGFONT* ClassicFontRecordFor(int metric) {
  if (metric <= kMetricSmall) return &kRecords[0];
  if (metric <= kMetricMedium) return &kRecords[1];
  return &kRecords[2];
}

const LOGFONT* ClassicFontRecord(int n) { return n >= 0 && n < kClassicFonts ? g_fonts.chosen[n] : nullptr; }

void ClassicFontsInit() {
  char path[sizeof g_fonts.directory];
  const int n = GetModuleFileName(0, path, sizeof path);
  char* last = n > 0 ? std::strrchr(path, '\\') : nullptr;
  if (last) last[1] = 0;
  else std::strcpy(path, "\\");
  std::strcpy(g_fonts.directory, path);
  ClassicTitleGet(kClassicKey, g_fonts.title);
  g_fonts.added = 0;
  g_fonts.chosen[0] = ClassicFontRecordFor(GetSystemMetrics(SM_CXSCREEN));
  g_fonts.chosen[1] = &kRecords[3];
  g_fonts.chosen[2] = &kRecords[4];
  char file[sizeof g_fonts.directory + sizeof kBaseFontFile];
  BaseFilePath(file, sizeof file);
  if (AddFontResource(file) > 0) g_fonts.added |= kAddedBaseFile;
}

bool ClassicFontsCreate() {
  for (int i = 0; i < kClassicFonts; ++i) {
    g_fonts.fonts[i] = CreateFontIndirect(g_fonts.chosen[i]);
    if (g_fonts.fonts[i] == 0) {
      // All or nothing: if the third font fails, the first two are deleted and every handle is
      // zeroed, so ClassicFont returns 0 for each.
      for (int j = 0; j < i; ++j) DeleteObject(g_fonts.fonts[j]);
      for (HFONT& f : g_fonts.fonts) f = 0;
      return false;
    }
  }
  return true;
}

void ClassicFontsDelete() {
  for (HFONT& f : g_fonts.fonts) {
    if (f) DeleteObject(f);
    f = 0;
  }
  // Only a registration that succeeded is undone, using the path rebuilt from the same stored
  // directory.
  if (g_fonts.added & kAddedBaseFile) {
    char file[sizeof g_fonts.directory + sizeof kBaseFontFile];
    BaseFilePath(file, sizeof file);
    RemoveFontResource(file);
  }
  g_fonts.added = 0;
}

HFONT ClassicFont(int n) { return n >= 0 && n < kClassicFonts ? g_fonts.fonts[n] : HFONT(0); }

// Selects base font n, not a previously saved object; a bad index or a font not yet created leaves
// the context as it was.
void DcRestoreObject(HDC dc, int n) {
  const HFONT f = ClassicFont(n);
  if (dc && f) SelectObject(dc, f);
}

void DcSystemFont(HDC dc) {
  if (dc) SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

bool ProgramPaletteCreate() {
  ProgramPaletteDelete();
  g_palettes.program = PaletteMake(false);
  g_palettes.black = PaletteMake(true);
  if (g_palettes.program && g_palettes.black) return true;
  ProgramPaletteDelete();
  return false;
}

void ProgramPaletteDelete() {
  if (g_palettes.program) DeleteObject(g_palettes.program);
  if (g_palettes.black) DeleteObject(g_palettes.black);
  g_palettes = PaletteState{};
}

// A nonzero reset deletes the old pair, so handles obtained earlier become invalid. The result is
// 0 if either palette could not be made.
HPALETTE ProgramPalette(int reset) {
  if (reset || g_palettes.program == 0) ProgramPaletteCreate();
  return g_palettes.program;
}

void PaletteSelectRealize(HDC dc, int background, int* count) {
  int changed = 0;
  if (dc && g_palettes.program) {
    SelectPalette(dc, g_palettes.program, background ? TRUE : FALSE);
    changed = static_cast<int>(RealizePalette(dc));
  }
  // The count is the number of entries RealizePalette remapped, or 0 when nothing was selected.
  if (count) *count = changed;
}

void PaletteRestoreDefault(HDC dc) {
  if (dc) SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
}

void PaletteSystemChanged(HWND window) {
  const HDC dc = window ? GetDC(window) : HDC(0);
  if (dc) {
    // A palette of one entry through the context makes the system let go
    // of the old mapping before the palettes are made again.
    LOGPALETTE one{kPaletteVersion, 1, {{0, 0, 0, 0}}};
    const HPALETTE p = CreatePalette(&one);
    if (p) {
      const HPALETTE old = SelectPalette(dc, p, FALSE);
      RealizePalette(dc);
      // The old palette goes back first because a palette must not be deleted while a context
      // still has it selected.
      SelectPalette(dc, old, FALSE);
      DeleteObject(p);
    }
    ReleaseDC(window, dc);
  }
  ProgramPaletteCreate();
}

void PaletteUnrealize(HDC dc) {
  // Forgets the program palette's mapping, so its next realization maps every entry anew.
  if (g_palettes.program) UnrealizeObject(g_palettes.program);
  if (dc && g_palettes.black) {
    SelectPalette(dc, g_palettes.black, FALSE);
    RealizePalette(dc);
  }
}
