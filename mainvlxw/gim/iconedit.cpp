// The custom icon editor's working parts: the image of the icon being
// edited, painted pixel by pixel through its magnified grid, the colours
// of the two mouse buttons, a pasted bitmap fitted to the icon's size, the
// file name of a new icon, and the icon's macro file.
#include "iconedit.h"

#include <family/rodove05.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "ifstart.h"
#include "wincontext.h"

namespace {

// These results share one int with 0 for success: the negative values are error codes, while
// kMsgNoResource is a positive message number, so callers must test for nonzero and not for below
// zero.
constexpr int16_t kErrMemory = -1, kErrRead = -27, kErrWrite = -28, kErrMissing = -29;
constexpr uint16_t kMsgNoResource = 9469;
constexpr int kPathBytes = 160;

// A colour table entry is stored blue, green, red, and a COLORREF keeps red in its lowest byte, so
// the two forms can only be exchanged through these helpers and never copied as bytes.
COLORREF FromQuad(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }
RGBQUAD ToQuad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// Pointers into a bitmap that somebody else has locked. They own nothing and are valid only until
// that lock is released.
struct Dib {
  BITMAPINFOHEADER* head = nullptr;
  RGBQUAD* table = nullptr;
  uint8_t* bits = nullptr;
  int width = 0, height = 0, depth = 0;
  DWORD stride = 0;
};

// The parts of a locked packed bitmap; false for one the editor cannot
// take (not a plain 40-byte header, compressed, or without rows).
bool DibParts(void* packed, Dib* d) {
  // Callers hand over the result of GlobalLock unchecked and rely on this test for a failed lock.
  if (packed == nullptr) return false;
  d->head = static_cast<BITMAPINFOHEADER*>(packed);
  // A negative height would mean rows stored from the top down. It is refused here, so the other
  // functions may count on rows stored from the bottom up.
  if (d->head->biSize != sizeof(BITMAPINFOHEADER) || d->head->biCompression != 0 || d->head->biWidth <= 0 ||
      d->head->biHeight <= 0 || d->head->biWidth > 1024 || d->head->biHeight > 1024)
    return false;
  d->width = d->head->biWidth;
  d->height = d->head->biHeight;
  d->depth = d->head->biBitCount;
  // The packed layout is header, colour table, pixel rows, with no gap between them.
  d->table = reinterpret_cast<RGBQUAD*>(static_cast<uint8_t*>(packed) + sizeof(BITMAPINFOHEADER));
  d->bits = static_cast<uint8_t*>(packed) + sizeof(BITMAPINFOHEADER) + DibColorTableSize(packed);
  // Rows are padded to four bytes: 33 pixels of 4 bits are 132 bits, (132 + 31) / 32 = 5, so a row
  // takes 20 bytes.
  d->stride = (static_cast<DWORD>(d->width) * d->depth + 31) / 32 * 4;
  return true;
}

int PixelIndex(const Dib& d, int column, int row) {
  const uint8_t* line = d.bits + static_cast<size_t>(d.height - row - 1) * d.stride;
  switch (d.depth) {
    case 8: return line[column];
    // The even column of a pair is in the high half of the byte, the odd one in the low half.
    case 4: return column % 2 == 0 ? line[column / 2] >> 4 : line[column / 2] & 0x0F;
    // The leftmost pixel is the highest bit: column 10 is bit 5 of byte 1.
    case 1: return (line[column / 8] >> (7 - column % 8)) & 1;
    default: return -1;
  }
}

// Clears the pointers and the count as well, so it may be called again on the same record and the
// lookups that follow find an empty table. The image handle is left alone.
void ColourArraysFree(IconEditorRecord* r) {
  delete[] r->colours;
  delete[] r->usedColours;
  r->colours = nullptr;
  r->usedColours = nullptr;
  r->colourCount = 0;
}

// The free place for a new colour of an 8-bit image: the first black entry
// after the first black entry that no pixel used when the image was
// loaded; -1 when there is none.
int FreeSlot(const IconEditorRecord* r) {
  // Entries 3, 7 and 9 black and unused give 7. Entry 3 is passed over so that one black entry
  // stays in the table, and black itself is therefore always found by the plain search in
  // IconPixelPaint before this is asked.
  if (r->usedColours == nullptr) return -1;
  int first = -1;
  for (int i = 0; i < r->colourCount; ++i) {
    if (r->colours[i] != 0 || r->usedColours[i]) continue;
    if (first < 0) {
      first = i;
      continue;
    }
    return i;
  }
  return -1;
}

// A NUL is not blank, so skipping blanks stops at one.
bool Blank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// False also when the string is there but empty, since the test is on the length loaded.
bool HeaderText(char* out, int size) {
  const int n = LoadString(ResourceModule(), kIconHeaderString, out, size);
  return n > 0;
}

}  // namespace

// The record owns its image. This must run before a new image is loaded over an old one, because
// IconImageLoad overwrites the handle without freeing it.
void IconImageDrop(IconEditorRecord* r) {
  ColourArraysFree(r);
  if (r->image != 0) GlobalFree(r->image);
  r->image = 0;
}

// Takes over the handle, works out where the image and its grid lie in their controls, and copies
// the colour table. The sizes given are those of the controls in pixels. The edited mark is
// cleared, so a caller that loads a changed image has to set it again afterwards.
int IconImageLoad(IconEditorRecord* r, HGLOBAL image, int gridWidth, int gridHeight, int viewWidth) {
  ColourArraysFree(r);
  r->image = image;
  r->edited = 0;
  Dib d;
  void* packed = GlobalLock(image);
  if (!DibParts(packed, &d)) {
    GlobalUnlock(image);
    return 0;
  }
  // Centres the actual-size image: a view 60 wide and an image 32 wide give 28 / 2 + 1 = 15.
  r->viewX = static_cast<int16_t>((viewWidth - d.width) / 2 + 1);
  r->viewY = 0;
  // The three extra cells leave room for the bevel and frame around the grid. With a control 200
  // by 200 and an image 32 by 32, 197 / 35 gives a zoom of 5, a grid 160 wide and gridX (200 - 160
  // - 5) / 2 = 17.
  int zoom = (gridHeight - 3) / (d.height + 3);
  const int across = (gridWidth - 3) / (d.width + 3);
  if (across < zoom) zoom = across;
  if (zoom < 1) zoom = 1;   // the grid is never narrower than the image
  r->zoom = static_cast<int16_t>(zoom);
  r->gridWidth = static_cast<int16_t>(zoom * d.width);
  r->gridHeight = static_cast<int16_t>(zoom * d.height);
  r->gridX = static_cast<int16_t>((gridWidth - r->gridWidth - zoom) / 2);
  r->gridY = static_cast<int16_t>((gridHeight - r->gridHeight - zoom) / 2);
  int result = 0;
  // A count of 0 or above 256 leaves both arrays null and colourCount 0, which the other functions
  // take as an image without a table.
  const int count = DibColorCount(packed);
  if (count > 0 && count <= 256) {
    r->colours = new (std::nothrow) COLORREF[static_cast<size_t>(count)];
    if (r->colours == nullptr) {
      result = kErrMemory;
    } else {
      r->colourCount = static_cast<uint16_t>(count);
      // The copy can be searched without locking the image. It has to match the image's own table,
      // so IconPixelPaint changes both together.
      for (int i = 0; i < count; ++i) r->colours[i] = FromQuad(d.table[i]);
      if (d.depth == 8) {
        // Always 256 zeroed entries, even for a shorter table, because an 8-bit pixel can hold any
        // index from 0 to 255 and is used below as the subscript.
        r->usedColours = new (std::nothrow) uint16_t[256]();
        if (r->usedColours == nullptr) {
          result = kErrMemory;
        } else {
          for (int row = 0; row < d.height; ++row)
            for (int column = 0; column < d.width; ++column) r->usedColours[PixelIndex(d, column, row)] = 1;
        }
      }
    }
  }
  r->buttonsSwapped = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? 1 : 0;
  // The primary button paints entry 0 and the other button entry 1.
  const COLORREF primary = r->colourCount > 0 ? r->colours[0] : RGB(0, 0, 0);
  // Black and white stand in where the table has no entry 0 or 1.
  const COLORREF other = r->colourCount > 1 ? r->colours[1] : RGB(255, 255, 255);
  // The record keeps colours by physical button. With swapped buttons entry 0 goes to rightColour,
  // because the primary button is then the right one; IconPixelPaint turns its argument round to
  // match.
  r->leftColour = r->buttonsSwapped ? other : primary;
  r->rightColour = r->buttonsSwapped ? primary : other;
  GlobalUnlock(image);
  return result;
}

// Fills the list shown in the colour control and returns how many entries it wrote. The buffer
// must hold 256 entries, since an 8-bit image is always filled up to that number.
int IconColourList(const IconEditorRecord* r, COLORREF* out, int* columns, int* rows) {
  const int n = r->colourCount;
  *columns = 0;
  *rows = 0;
  if (n == 0 || r->colours == nullptr) return 0;
  // Two colours give one pair with a row count of 0; 16 colours give 8 by 2, and 256 give 16 by
  // 16.
  if (n <= 2) *columns = 2, *rows = 0;
  else if (n <= 16) *columns = 8, *rows = n / 8;
  else *columns = 16, *rows = n / 16;
  // Without usage marks, either because the image is not 8-bit or because their memory was
  // refused, the table is listed as it stands.
  if (r->usedColours == nullptr) {
    for (int i = 0; i < n; ++i) out[i] = r->colours[i];
    return n;
  }
  int placed = 0;
  for (int i = 0; i < n && placed < 256; ++i) {
    bool known = false;
    // An unused entry is left out when its colour is already listed, such as the long run of black
    // at the end of many tables. An entry that pixels use is kept even if it repeats a colour.
    for (int k = 0; k < placed && !known; ++k) known = out[k] == r->colours[i];
    if (r->usedColours[i] || !known) out[placed++] = r->colours[i];
  }
  // The rest: the colour cube of six levels, then the twenty greys.
  static const uint8_t kLevels[6] = {0, 51, 102, 153, 204, 255};
  static const uint8_t kGreys[20] = {0x00, 0x0D, 0x1A, 0x28, 0x35, 0x43, 0x50, 0x5D, 0x6B, 0x78,
                                     0x86, 0x93, 0xA1, 0xAE, 0xBB, 0xC9, 0xD6, 0xE4, 0xF1, 0xFF};
  int cube = 0;
  // Stops at 236 so that the 20 greys fit behind it. A list of fewer than 20 colours needs more
  // than the 216 cube entries, hence the wrap to 0.
  while (placed < 256 - 20) {
    // The position is read as three digits in base six: 100 gives 2, 4, 4, which is the colour
    // 102, 204, 204.
    const int rr = (cube / 36) % 6, gg = (cube / 6) % 6, bb = cube % 6;
    out[placed++] = RGB(kLevels[rr], kLevels[gg], kLevels[bb]);
    cube = (cube + 1) % 216;
  }
  // Fewer than twenty places left: as many greys as fit, from the darkest.
  for (int g = 0; placed < 256; ++g) out[placed++] = RGB(kGreys[g], kGreys[g], kGreys[g]);
  return 256;
}

// CLR_INVALID is the answer for a place outside the image, an image that cannot be used, or an
// index beyond the colour table.
COLORREF IconPixelColour(const IconEditorRecord* r, int column, int row) {
  Dib d;
  COLORREF c = CLR_INVALID;
  void* packed = GlobalLock(r->image);
  if (DibParts(packed, &d) && column >= 0 && row >= 0 && column < d.width && row < d.height) {
    if (d.depth == 24) {
      // Three bytes a pixel, blue first, hence the reversed order in RGB.
      const uint8_t* p = d.bits + static_cast<size_t>(d.height - row - 1) * d.stride + 3 * column;
      c = RGB(p[2], p[1], p[0]);
    } else {
      const int i = PixelIndex(d, column, row);
      if (i >= 0 && i < r->colourCount) c = FromQuad(d.table[i]);
    }
  }
  GlobalUnlock(r->image);
  return c;
}

// Paints the pixel under a point of the grid control and returns 1 when it did, 0 when the point
// or the image gave nothing to paint. The right argument is the logical button as Windows reports
// it.
int IconPixelPaint(IconEditorRecord* r, int x, int y, bool right) {
  // A zoom of 0 means that no image has been laid out yet; it would also be the divisor below.
  if (r->image == 0 || r->zoom <= 0) return 0;
  // This test must come before the division, which rounds toward zero: a point three pixels left
  // of the grid at zoom 5 would otherwise count as column 0.
  if (x < r->gridX || x > r->gridX + r->gridWidth - 1 || y < r->gridY || y > r->gridY + r->gridHeight - 1) return 0;
  // Windows has already exchanged the messages of swapped buttons; this goes back to the physical
  // button by which the colours are kept.
  if (r->buttonsSwapped) right = !right;
  const COLORREF colour = right ? r->rightColour : r->leftColour;
  Dib d;
  void* packed = GlobalLock(r->image);
  if (!DibParts(packed, &d)) {
    GlobalUnlock(r->image);
    return 0;
  }
  // With gridX 17 and zoom 5, x 43 lies 26 pixels into the grid and is column 5.
  const int column = (x - r->gridX) / r->zoom, row = (y - r->gridY) / r->zoom;
  if (column >= d.width || row >= d.height) {
    GlobalUnlock(r->image);
    return 0;
  }
  uint8_t* line = d.bits + static_cast<size_t>(d.height - row - 1) * d.stride;
  int index = -1;
  if (d.depth == 1 || d.depth == 4 || d.depth == 8) {
    // The first entry of exactly this colour wins.
    for (int i = 0; i < r->colourCount && index < 0; ++i)
      if (r->colours[i] == colour) index = i;
    if (index < 0 && d.depth == 8) {
      index = FreeSlot(r);
      if (index >= 0) {
        // The image's table, the copied table and the usage mark must change together: the first
        // is what gets drawn and saved, the second is what is searched, and the third keeps the
        // colour in IconColourList.
        d.table[index] = ToQuad(colour);
        r->colours[index] = colour;
        r->usedColours[index] = 1;
      }
    }
    // A colour that is neither in the table nor can be added is painted with the last entry, so in
    // a table of 16 it becomes entry 15.
    if (index < 0) index = r->colourCount > 0 ? r->colourCount - 1 : 0;
  }
  switch (d.depth) {
    case 24:
      line[3 * column] = GetBValue(colour);
      line[3 * column + 1] = GetGValue(colour);
      line[3 * column + 2] = GetRValue(colour);
      break;
    case 8:
      line[column] = static_cast<uint8_t>(index);
      break;
    case 4: {
      uint8_t& b = line[column / 2];
      // Two pixels share the byte, so the neighbour's half is kept: column 5 changes only the low
      // half of byte 2.
      b = column % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | (index << 4)) : static_cast<uint8_t>((b & 0xF0) | index);
      break;
    }
    case 1: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (column % 8));
      line[column / 8] = static_cast<uint8_t>(index ? (line[column / 8] | bit) : (line[column / 8] & ~bit));
      break;
    }
    default:
      break;
  }
  GlobalUnlock(r->image);
  // Without this mark IconEditorSave does not pass the image to the manager.
  r->edited = 1;
  return 1;
}

// Copies a bitmap, or a part of it, without scaling. A width or height of 0 stands for the whole
// bitmap's measure. False means that no memory DC could be made.
bool IconBitmapDraw(HDC to, int x, int y, HBITMAP bitmap, int fromX, int fromY, int width, int height) {
  HDC from = CreateCompatibleDC(to);
  if (from == 0) return false;
  if (width == 0 || height == 0) {
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    if (width == 0) width = bm.bmWidth;
    if (height == 0) height = bm.bmHeight;
  }
  // The caller's bitmap is only borrowed, so it is taken out of the DC again before the DC goes.
  const HGDIOBJ old = SelectObject(from, bitmap);
  BitBlt(to, x, y, width, height, from, fromX, fromY, SRCCOPY);
  SelectObject(from, old);
  DeleteDC(from);
  return true;
}

// Returns a new packed bitmap that the caller must free, or 0. Both inputs stay as they are, which
// matters because the clipboard owns them. When a DIB is given the bitmap is not looked at.
HGLOBAL IconBitmapFit(HBITMAP bitmap, HGLOBAL dib, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  if (dib != 0) {
    void* packed = GlobalLock(dib);
    Dib d;
    const bool usable = DibParts(packed, &d);
    // A DIB of the right size is copied byte for byte, which keeps its depth and colour table; one
    // of another size goes through the screen's format below.
    if (usable && d.width == width && d.height == height) {
      const DWORD size = GlobalSize(dib);
      HGLOBAL copy = GlobalAlloc(GHND, size);
      if (void* to = copy != 0 ? GlobalLock(copy) : nullptr) {
        std::memcpy(to, packed, size);
        GlobalUnlock(copy);
      }
      GlobalUnlock(dib);
      return copy;
    }
    GlobalUnlock(dib);
    if (!usable) return 0;
  } else if (bitmap != 0) {
    BITMAP bm{};
    if (GetObject(bitmap, sizeof bm, &bm) == 0) return 0;
    if (bm.bmWidth == width && bm.bmHeight == height) return BitmapToDib(bitmap, 0, 0, 0);
  } else {
    return 0;
  }
  // Drawn unscaled at the top left of a white bitmap of the icon's size.
  HDC screen = GetDC(0);
  HDC to = CreateCompatibleDC(screen);
  // Made from the screen DC and not from the new memory DC, which still holds its default
  // monochrome bitmap and would give a monochrome target.
  HBITMAP target = CreateCompatibleBitmap(screen, width, height);
  HGLOBAL out = 0;
  if (to != 0 && target != 0) {
    const HGDIOBJ before = SelectObject(to, target);
    PatBlt(to, 0, 0, width, height, WHITENESS);
    if (dib != 0) {
      void* packed = GlobalLock(dib);
      Dib d;
      // Source and target sizes are equal, so nothing is scaled: a larger picture is cut off at
      // the right and bottom, a smaller one leaves white there.
      if (DibParts(packed, &d))
        StretchDIBits(to, 0, 0, d.width, d.height, 0, 0, d.width, d.height, d.bits,
                      static_cast<const BITMAPINFO*>(packed), DIB_RGB_COLORS, SRCCOPY);
      GlobalUnlock(dib);
    } else {
      IconBitmapDraw(to, 0, 0, bitmap);
    }
    // The target has to leave the DC before it is converted and deleted, as GDI does not delete a
    // bitmap that is still selected.
    SelectObject(to, before);
    out = BitmapToDib(target, 0, 0, 0);
  }
  if (target != 0) DeleteObject(target);
  if (to != 0) DeleteDC(to);
  ReleaseDC(0, screen);
  return out;
}

// Builds directory, name and ".BMP". Returns 0, or -1 for no name, -2 for a wildcard and -3 when
// the path does not fit, in which case the output is emptied.
int IconNewIconPath(const char* typed, const char* directory, char* out, int size) {
  const char* name = typed;
  // A typed directory or drive is dropped, so the new icon always lands in the given directory.
  if (const char* cut = std::strrchr(name, '\\')) name = cut + 1;
  else if (name[0] != '\0' && name[1] == ':') name += 2;
  // Room for the eight characters of a DOS name. "ARROW.BMP" is first cut to "ARROW.BM", and the
  // cut at the dot then leaves "ARROW".
  char part[9] = "";
  std::snprintf(part, sizeof part, "%s", name);
  if (part[0] == '\0') return -1;
  if (std::strpbrk(part, "?*") != nullptr) return -2;
  if (char* dot = std::strrchr(part, '.')) *dot = '\0';
  const size_t n = std::strlen(directory);
  const bool separator = n > 0 && directory[n - 1] != '\\';
  const int written = std::snprintf(out, static_cast<size_t>(size), "%s%s%s.BMP", directory, separator ? "\\" : "", part);
  if (written < 0 || written >= size) {
    if (size > 0) out[0] = '\0';
    return -3;
  }
  return 0;
}

// Drops everything from a tab to the end of its line and keeps the line ends: "Open", tab, "note",
// CR LF, "Close" becomes "Open", CR LF, "Close". The output never grows, so a buffer as long as
// the input with its NUL is enough.
void IconPasteText(const char* text, char* out) {
  bool cutting = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\r' || *p == '\n') cutting = false;
    else if (*p == '\t') cutting = true;
    if (!cutting) *out++ = *p;
  }
  *out = '\0';
}

// Lays out the macro file: header, description, a NUL, then the macro text with no NUL after it.
// Without a description only the macro is written. Returns the byte count, or 0 when it does not
// fit.
int IconMacroBytes(const char* header, const char* macro, const char* description, int descriptionLength,
                   char* out, int size) {
  const size_t h = std::strlen(header), m = std::strlen(macro);
  const size_t d = description != nullptr && descriptionLength > 0 ? static_cast<size_t>(descriptionLength) : 0;
  // A header of 5, a description of 3 and a macro of 10 bytes make 5 + 3 + 1 + 10 = 19.
  const size_t total = (d > 0 ? h + d + 1 : 0) + m;
  if (total > static_cast<size_t>(size)) return 0;
  char* p = out;
  if (d > 0) {
    std::memcpy(p, header, h);
    p += h;
    std::memcpy(p, description, d);
    p += d;
    *p++ = '\0';
  }
  std::memcpy(p, macro, m);
  return static_cast<int>(total);
}

// The reverse of IconMacroBytes, which also takes a description ended by a line end. The outputs
// are cleared first, so they hold something defined on each error return. A macro handed out is
// the caller's to delete[].
int IconMacroSplit(const char* bytes, uint32_t size, const char* header, char* description, int descriptionSize,
                   char** macro) {
  if (description != nullptr && descriptionSize > 0) description[0] = '\0';
  if (macro != nullptr) *macro = nullptr;
  if (size > kIconMacroFileMax) return kErrRead;
  uint32_t end = size;
  // One closing 0xFF byte is not part of the text. The cast is needed because a plain char may be
  // signed and would then never equal 0xFF.
  if (end > 0 && static_cast<uint8_t>(bytes[end - 1]) == 0xFF) --end;
  uint32_t at = 0;
  while (at < end && Blank(bytes[at])) ++at;
  const size_t h = std::strlen(header);
  // Without the exact header the whole text is macro and the description stays empty.
  if (h > 0 && end - at >= h && std::memcmp(bytes + at, header, h) == 0) {
    at += static_cast<uint32_t>(h);
    uint32_t stop = at;
    while (stop < end && bytes[stop] != '\r' && bytes[stop] != '\n' && bytes[stop] != '\0') ++stop;
    // Too long a description counts as a damaged file and is not shortened.
    if (stop - at > static_cast<uint32_t>(kIconDescriptionBytes - 1)) return kErrRead;
    if (description != nullptr && descriptionSize > 0) {
      const uint32_t n = stop - at < static_cast<uint32_t>(descriptionSize - 1) ? stop - at : descriptionSize - 1;
      std::memcpy(description, bytes + at, n);
      description[n] = '\0';
    }
    // Steps over the one byte that ended the description; the blanks skipped next include the LF
    // of a CR LF.
    at = stop < end ? stop + 1 : stop;
    while (at < end && Blank(bytes[at])) ++at;
  }
  // A caller that passes no macro pointer wants only the description.
  if (macro == nullptr) return 0;
  // The macro text ends at the file's end (or a NUL in it).
  uint32_t stop = at;
  while (stop < end && bytes[stop] != '\0') ++stop;
  *macro = new (std::nothrow) char[stop - at + 1];
  if (*macro == nullptr) return kErrMemory;
  std::memcpy(*macro, bytes + at, stop - at);
  (*macro)[stop - at] = '\0';
  return 0;
}

// Turns an icon's bitmap path into that of its macro file by changing the extension. Returns 0
// when there is no path or the buffer is too small.
int IconMacroPath(const char* bitmap, char* out, int size, bool upper) {
  if (bitmap == nullptr || bitmap[0] == '\0') return 0;
  if (std::snprintf(out, static_cast<size_t>(size), "%s", bitmap) >= size) return 0;
  if (upper) AnsiUpper(out);
  char* dot = std::strrchr(out, '.');
  char* slash = std::strrchr(out, '\\');
  // A dot before the last backslash belongs to a directory: "C:\A.B\ICON" gets the extension added
  // at its end.
  if (dot == nullptr || (slash != nullptr && dot < slash)) dot = out + std::strlen(out);
  // Five bytes are ".MAC" and its NUL.
  if ((dot - out) + 5 > size) return 0;
  std::strcpy(dot, ".MAC");
  return 1;
}

// An icon without a macro file is normal: the result is then 0 with empty outputs, unless
// reportMissing asks for an error.
int IconMacroFileRead(HWND manager, char** macro, char* description, bool macroWanted, bool reportMissing) {
  if (macro != nullptr) *macro = nullptr;
  if (description != nullptr) description[0] = '\0';
  const char* bitmap = manager != 0 ? reinterpret_cast<const char*>(SendMessage(manager, kMgrBitmapName, 0, 0)) : nullptr;
  char path[kPathBytes];
  OFSTRUCT of{};
  if (!IconMacroPath(bitmap, path, sizeof path, true) || OpenFile(path, &of, OF_EXIST) == HFILE_ERROR)
    return reportMissing ? kErrMissing : 0;
  char header[64];
  if (!HeaderText(header, sizeof header)) return kMsgNoResource;
  const HFILE f = OpenFile(path, &of, OF_READ);
  if (f == HFILE_ERROR) return kErrMissing;
  // Seeking to the end yields the length; the second seek goes back to the start for the read.
  const LONG size = _llseek(f, 0, 2);
  if (size < 0 || _llseek(f, 0, 0) != 0) {
    _lclose(f);
    return kErrRead;
  }
  if (static_cast<DWORD>(size) > kIconMacroFileMax) {
    _lclose(f);
    return kErrRead;
  }
  // The extra byte keeps the request above zero for an empty file.
  char* bytes = new (std::nothrow) char[static_cast<size_t>(size) + 1];
  if (bytes == nullptr) {
    _lclose(f);
    return kErrMemory;
  }
  const UINT got = size > 0 ? _lread(f, bytes, static_cast<UINT>(size)) : 0;
  _lclose(f);
  int r = kErrRead;
  // A short or failed read leaves kErrRead in place, and the partial text is never split.
  if (got == static_cast<UINT>(size))
    r = IconMacroSplit(bytes, static_cast<uint32_t>(size), header, description, kIconDescriptionBytes,
                       macroWanted ? macro : nullptr);
  delete[] bytes;
  return r;
}

int IconMacroFileWrite(HWND manager, const char* macro, const char* description, int descriptionLength) {
  const char* bitmap = manager != 0 ? reinterpret_cast<const char*>(SendMessage(manager, kMgrBitmapName, 0, 0)) : nullptr;
  char path[kPathBytes];
  if (!IconMacroPath(bitmap, path, sizeof path, false)) return kErrWrite;
  char header[64];
  if (!HeaderText(header, sizeof header)) return kMsgNoResource;
  // Exactly the most IconMacroBytes can need, so it never returns 0 for lack of room here.
  const size_t room = std::strlen(header) + static_cast<size_t>(descriptionLength > 0 ? descriptionLength : 0) +
                      std::strlen(macro) + 1;
  char* bytes = new (std::nothrow) char[room];
  if (bytes == nullptr) return kErrMemory;
  const int n = IconMacroBytes(header, macro, description, descriptionLength, bytes, static_cast<int>(room));
  OFSTRUCT of{};
  // OF_CREATE empties a file that already exists, so a shorter macro leaves no old tail behind.
  const HFILE f = OpenFile(path, &of, OF_CREATE | OF_WRITE);
  int r = kErrWrite;
  if (f != HFILE_ERROR) {
    // An empty macro without a description gives n 0: the file is created empty and this counts as
    // success.
    const UINT wrote = n > 0 ? _lwrite(f, bytes, static_cast<UINT>(n)) : 0;
    _lclose(f);
    if (wrote == static_cast<UINT>(n)) r = 0;
  }
  delete[] bytes;
  // Sent only after a complete write. The path is in this function's stack, so the message must be
  // sent and not posted.
  if (r == 0) SendMessage(manager, kMgrMacroWritten, 0, reinterpret_cast<LPARAM>(path));
  return r;
}
