// Bitmaps a range dialog names by file: device-independent bitmap files read
// into one block (info header, colour table, bits), a palette of their
// colours, a device bitmap made of them on the screen, and a bitmap stretched
// into a rectangle. A file is outside input: every size it states is checked
// against what the header allows and what the file holds before it is used.
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <vector>

#include "ifstart.h"
#include "rangedlg.h"

namespace {

constexpr WORD kBitmapMagic = 19778;   // "BM"
constexpr DWORD kReadPiece = 32768;
constexpr WORD kPaletteVersion = 0x300;
constexpr int kColoursMost = 256;
// A bitmap a dialog shows: larger sides or images are taken as damage.
constexpr LONG kSideMost = 8192;
constexpr DWORD kImageMost = 64u << 20;

struct File {
  HFILE handle = HFILE_ERROR;
  ~File() {
    if (handle != HFILE_ERROR) _lclose(handle);
  }
  bool Read(void* to, DWORD count) {
    auto* at = static_cast<uint8_t*>(to);
    while (count > 0) {
      const UINT piece = static_cast<UINT>(count < kReadPiece ? count : kReadPiece);
      if (_lread(handle, at, piece) != piece) return false;
      at += piece;
      count -= piece;
    }
    return true;
  }
};

bool Supported(const BITMAPINFOHEADER& h) {
  const WORD bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
  return h.biPlanes == 1 && h.biWidth > 0 && h.biWidth <= kSideMost && h.biHeight > 0 && h.biHeight <= kSideMost &&
         h.biCompression == BI_RGB;
}

}  // namespace

HGLOBAL DibFileLoad(const char* fileName) {
  if (fileName == nullptr || *fileName == 0) return 0;
  OFSTRUCT of{};
  File file;
  file.handle = OpenFile(fileName, &of, OF_READ);
  if (file.handle == HFILE_ERROR) return 0;
  BITMAPFILEHEADER fileHeader{};
  if (!file.Read(&fileHeader, sizeof fileHeader)) return 0;
  const bool withFileHeader = fileHeader.bfType == kBitmapMagic;
  if (!withFileHeader && _llseek(file.handle, 0, 0) != 0) return 0;
  DWORD headerSize = 0;
  if (!file.Read(&headerSize, sizeof headerSize)) return 0;
  BITMAPINFOHEADER info{};
  bool core = false;
  if (headerSize == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER c{};
    c.bcSize = headerSize;
    if (!file.Read(reinterpret_cast<uint8_t*>(&c) + sizeof headerSize, sizeof c - sizeof headerSize)) return 0;
    info.biWidth = c.bcWidth;
    info.biHeight = c.bcHeight;
    info.biPlanes = c.bcPlanes;
    info.biBitCount = c.bcBitCount;
    core = true;
  } else if (headerSize == sizeof(BITMAPINFOHEADER)) {
    if (!file.Read(reinterpret_cast<uint8_t*>(&info) + sizeof headerSize, sizeof info - sizeof headerSize)) return 0;
  } else {
    return 0;
  }
  info.biSize = sizeof(BITMAPINFOHEADER);
  if (!Supported(info)) return 0;
  // The rows are whole 32-bit words; a stated size that is too small for
  // them would let the bits be read beyond the block.
  const DWORD row = ((static_cast<DWORD>(info.biWidth) * info.biBitCount + 31) / 32) * 4;
  const uint64_t image = static_cast<uint64_t>(row) * static_cast<uint64_t>(info.biHeight);
  if (image > kImageMost) return 0;
  if (info.biSizeImage < image) info.biSizeImage = static_cast<DWORD>(image);
  if (info.biSizeImage > kImageMost) return 0;
  if (core) info.biClrUsed = 0;
  const int natural = info.biBitCount <= 8 ? 1 << info.biBitCount : 0;
  if (info.biBitCount <= 8 && info.biClrUsed > static_cast<DWORD>(natural)) return 0;
  if (info.biBitCount > 8 && info.biClrUsed > static_cast<DWORD>(kColoursMost)) return 0;
  const int colours = DibColorCount(&info);
  const DWORD tableBytes = static_cast<DWORD>(colours) * sizeof(RGBQUAD);
  const DWORD total = sizeof info + tableBytes + info.biSizeImage;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, total);
  if (block == 0) return 0;
  auto* base = static_cast<uint8_t*>(GlobalLock(block));
  bool ok = base != nullptr;
  if (ok) {
    std::memcpy(base, &info, sizeof info);
    auto* table = reinterpret_cast<RGBQUAD*>(base + sizeof info);
    if (core) {
      std::vector<RGBTRIPLE> triples(static_cast<size_t>(colours));
      ok = file.Read(triples.data(), static_cast<DWORD>(colours * sizeof(RGBTRIPLE)));
      for (int i = 0; ok && i < colours; ++i)
        table[i] = RGBQUAD{triples[static_cast<size_t>(i)].rgbtBlue, triples[static_cast<size_t>(i)].rgbtGreen,
                           triples[static_cast<size_t>(i)].rgbtRed, 0};
    } else {
      ok = file.Read(table, tableBytes);
    }
    // The file header says where the bits start when they do not follow
    // the colour table at once.
    if (ok && withFileHeader && fileHeader.bfOffBits != 0) {
      const LONG here = _llseek(file.handle, 0, 1);
      if (here == HFILE_ERROR || static_cast<DWORD>(here) > fileHeader.bfOffBits) ok = false;
      else if (static_cast<DWORD>(here) < fileHeader.bfOffBits)
        ok = _llseek(file.handle, static_cast<LONG>(fileHeader.bfOffBits), 0) == static_cast<LONG>(fileHeader.bfOffBits);
    }
    if (ok) ok = file.Read(base + sizeof info + tableBytes, info.biSizeImage);
    GlobalUnlock(block);
  }
  if (!ok) {
    GlobalFree(block);
    return 0;
  }
  return block;
}

HPALETTE DibPaletteCreate(const BITMAPINFOHEADER* info) {
  if (info == nullptr) return 0;
  const int colours = DibColorCount(info);
  if (colours <= 0 || colours > kColoursMost) return 0;
  std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + static_cast<size_t>(colours) * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(bytes.data());
  palette->palVersion = kPaletteVersion;
  palette->palNumEntries = static_cast<WORD>(colours);
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + info->biSize);
  for (int i = 0; i < colours; ++i) {
    PALETTEENTRY e{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    std::memcpy(reinterpret_cast<uint8_t*>(palette->palPalEntry) + static_cast<size_t>(i) * sizeof e, &e, sizeof e);
  }
  return CreatePalette(palette);
}

HBITMAP DibToBitmap(HGLOBAL block, HPALETTE palette) {
  if (block == 0) return 0;
  const auto* base = static_cast<const uint8_t*>(GlobalLock(block));
  if (base == nullptr) return 0;
  const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(base);
  const uint8_t* bits = base + info->biSize + static_cast<size_t>(DibColorCount(info)) * sizeof(RGBQUAD);
  const HCURSOR before = SetCursor(LoadCursor(0, IDC_WAIT));
  const HDC screen = GetDC(0);
  HPALETTE previous = 0;
  if (palette != 0) {
    previous = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
  }
  const HBITMAP bitmap =
      CreateDIBitmap(screen, info, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(info), DIB_RGB_COLORS);
  if (palette != 0) SelectPalette(screen, previous, FALSE);
  ReleaseDC(0, screen);
  SetCursor(before);
  GlobalUnlock(block);
  return bitmap;
}

void BitmapDraw(HDC dc, HBITMAP bitmap, const RECT* destination, DWORD rop) {
  if (dc == 0 || bitmap == 0 || destination == nullptr) return;
  BITMAP b{};
  if (GetObject(bitmap, sizeof b, &b) == 0) return;
  const HDC memory = CreateCompatibleDC(dc);
  if (memory == 0) return;
  const HGDIOBJ old = SelectObject(memory, bitmap);
  StretchBlt(dc, destination->left, destination->top, destination->right - destination->left,
             destination->bottom - destination->top, memory, 0, 0, b.bmWidth, b.bmHeight, rop);
  SelectObject(memory, old);
  DeleteDC(memory);
}
