// Device-independent bitmaps: the Windows layouts read (1/4/8/24 bits,
// RLE4/RLE8) and written byte for byte, and the DIB calls. Nothing read is
// trusted for a size, count or index.
#include <win/resource.h>

#include <algorithm>

#include "gdi_internal.h"

namespace gdi {
namespace {

// Reads four bytes least significant first, one at a time, so the field may sit at an odd address
// and the host's byte order does not matter. The top byte is widened before its shift to keep bit
// 31 out of a signed int.
uint32_t rd32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void wr32(uint8_t* p, uint32_t v) { p[0] = v & 255, p[1] = (v >> 8) & 255, p[2] = (v >> 16) & 255, p[3] = v >> 24; }
void wr16(uint8_t* p, uint16_t v) { p[0] = v & 255, p[1] = v >> 8; }

// Upper limit on width times height. 8192 x 8192 is exactly 1 << 26 and still passes; the side
// limits alone would let through over a thousand million pixels.
constexpr long kMaxPixels = 1L << 26;

// The colour table written for a depth: black and white; the sixteen VGA
// colours; the twenty static colours with a 6x6x6 cube between them.
std::vector<uint32_t> table_for(int bpp) {
  std::vector<uint32_t> t;
  if (bpp == 1) return {0x000000, 0xFFFFFF};
  if (bpp == 4) {
    static const uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                     0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return std::vector<uint32_t>(vga, vga + 16);
  }
  // The 8-bit table takes its static colours from the stock palette's entries, so this branch
  // depends on that palette object existing.
  Palette* p = palette_of(stock(DEFAULT_PALETTE));
  t.assign(256, 0);
  auto px = [&](int i) {
    auto& e = p->e[static_cast<size_t>(i)];
    return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
  };
  // Palette entries 0-9 go to the bottom ten slots and entries 10-19 to the top ten, 246-255.
  for (int i = 0; i < 10; ++i) t[static_cast<size_t>(i)] = px(i), t[static_cast<size_t>(246 + i)] = px(10 + i);
  // The cube fills slots 10 to 225 (216 colours in steps of 51, which reaches 255 at level 5).
  // Slots 226 to 245 keep the zero from assign.
  int k = 10;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) t[static_cast<size_t>(k++)] = (uint32_t(r * 51) << 16) | (uint32_t(g * 51) << 8) | uint32_t(b * 51);
  return t;
}

// Linear search by squared RGB distance. Ties keep the lowest index, an exact match ends the
// search, and an empty table gives 0. With the black and white table, 0x808080 is 3*128*128 from
// black and 3*127*127 from white, so it becomes index 1, while 0x7F7F7F becomes 0.
int nearest(const std::vector<uint32_t>& t, uint32_t v) {
  int best = 0;
  // Negative means no candidate yet, so the first entry is taken whatever its distance.
  long bd = -1;
  for (size_t i = 0; i < t.size(); ++i) {
    long dr = long((v >> 16) & 255) - long((t[i] >> 16) & 255), dg = long((v >> 8) & 255) - long((t[i] >> 8) & 255),
         db = long(v & 255) - long(t[i] & 255);
    long dd = dr * dr + dg * dg + db * db;
    if (bd < 0 || dd < bd) bd = dd, best = static_cast<int>(i);
    if (dd == 0) break;
  }
  return best;
}

}  // namespace

// Bytes in one scan line, rounded up to a multiple of four. Five pixels at 24 bits are 120 bits:
// (120 + 31) / 32 = 4 words, hence 16 bytes for 15 bytes of colour.
size_t dib_stride(int w, int bpp) { return static_cast<size_t>(((static_cast<long>(w) * bpp + 31) / 32) * 4); }

// Parses and checks either header form. The outputs count only when it returns true, since some
// are written before a later check fails. h keeps its sign, negative meaning top-down rows, and
// colors is the number of table entries stored after the header, which can be fewer than the depth
// allows.
bool dib_header(const void* info, size_t avail, int& w, int& h, int& bpp, DWORD& comp, size_t& header_size,
                size_t& colors, bool& core) {
  if (!info || avail < 12) return false;
  auto* p = static_cast<const uint8_t*>(info);
  uint32_t size = rd32(p);
  int planes;
  // The 12-byte core header has unsigned 16-bit sizes and neither a compression nor a colour count
  // field, so it is always uncompressed, bottom-up and has a full table.
  if (size == 12) {
    core = true;
    w = rd16(p + 4);
    h = rd16(p + 6);
    planes = rd16(p + 8);
    bpp = rd16(p + 10);
    comp = BI_RGB;
    header_size = 12;
  } else if (size >= 40 && size <= 1024 && avail >= size) {
    core = false;
    w = static_cast<int32_t>(rd32(p + 4));
    h = static_cast<int32_t>(rd32(p + 8));
    planes = rd16(p + 12);
    bpp = rd16(p + 14);
    comp = rd32(p + 16);
    header_size = size;
  } else {
    return false;
  }
  if (planes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)) return false;
  // Bounding both sides first keeps the product below 2^30 and makes the abs of h well defined.
  if (w <= 0 || w > 32767 || h == 0 || h < -32767 || h > 32767) return false;
  if (static_cast<long>(w) * std::abs(h) > kMaxPixels) return false;
  if (comp != BI_RGB && !(comp == BI_RLE8 && bpp == 8) && !(comp == BI_RLE4 && bpp == 4)) return false;
  // Compressed bitmaps must be bottom-up, which the run-length decoder relies on when it moves to
  // the next line.
  if (comp != BI_RGB && h < 0) return false;
  colors = bpp <= 8 ? (size_t(1) << bpp) : 0;
  if (!core) {
    uint32_t used = rd32(p + 32);
    if (used > 0) {
      if (bpp <= 8 && used > colors) return false;
      // A 24-bit DIB may still carry a table. It is not needed for decoding the pixels, but its
      // length must be counted to find bits that follow it.
      if (bpp > 8 && used > 256) return false;
      colors = used;
    }
  }
  return true;
}

bool dib_decode(const void* info, size_t info_size, const void* bits, size_t bits_size, Dc* dc, UINT usage,
                Dib& out, int first_line, int lines) {
  int w, h, bpp;
  DWORD comp;
  size_t hs, ncol;
  bool core;
  if (!dib_header(info, info_size, w, h, bpp, comp, hs, ncol, core) || !bits) return false;
  // Taken before h loses its sign on the next line.
  bool topdown = h < 0;
  h = std::abs(h);
  auto* p = static_cast<const uint8_t*>(info);
  // With DIB_PAL_COLORS the table holds 16-bit palette indexes; otherwise three-byte entries for a
  // core header and four-byte ones for the longer form.
  size_t esz = usage == DIB_PAL_COLORS ? 2 : (core ? 3 : 4);
  // Must come before the table is read. The header check caps hs at 1024 and ncol at 256, so the
  // sum cannot overflow.
  if (hs + ncol * esz > info_size) return false;
  std::vector<uint32_t> pal(ncol, 0);
  for (size_t i = 0; i < ncol; ++i) {
    const uint8_t* e = p + hs + i * esz;
    if (usage == DIB_PAL_COLORS) {
      // Palette indexes have meaning only against a DC; without one each entry becomes black.
      COLORREF c = dc ? resolve_color(*dc, PALETTEINDEX(rd16(e))) : 0;
      pal[i] = to_px(c);
    } else {
      pal[i] = (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
  }
  if (lines < 0) first_line = 0, lines = h;
  if (first_line < 0 || first_line >= h) return false;
  lines = std::min(lines, h - first_line);
  if (lines <= 0) return false;
  out.w = w;
  out.h = lines;
  out.bpp = bpp;
  // Zero fill matters for run-length data, where pixels skipped by a delta, an early line end or a
  // short stream are never written and stay black.
  out.px.assign(static_cast<size_t>(w) * lines, 0);
  auto* b = static_cast<const uint8_t*>(bits);
  // A table shorter than the depth allows is legal, so a pixel index beyond it gives black instead
  // of reading outside the table.
  auto color = [&](int idx) -> uint32_t { return static_cast<size_t>(idx) < pal.size() ? pal[static_cast<size_t>(idx)] : 0; };
  // Scan line k (counted from the bottom within the given lines) lands in row lines-1-k.
  auto put = [&](int k, int x, uint32_t v) {
    if (k < 0 || k >= lines || x < 0 || x >= w) return;
    int row = topdown ? k : lines - 1 - k;
    out.px[static_cast<size_t>(row) * w + x] = v;
  };
  if (comp == BI_RGB) {
    size_t stride = dib_stride(w, bpp);
    // Dividing instead of multiplying avoids overflow. The last line must be present with its
    // padding too.
    if (bits_size / stride < static_cast<size_t>(lines)) return false;
    for (int k = 0; k < lines; ++k) {
      const uint8_t* row = b + static_cast<size_t>(k) * stride;
      for (int x = 0; x < w; ++x) {
        uint32_t v;
        switch (bpp) {
          // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
          case 1: v = color((row[x >> 3] >> (7 - (x & 7))) & 1); break;
          case 4: v = color((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
          case 8: v = color(row[x]); break;
          default: v = (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3];
        }
        put(k, x, v);
      }
    }
    return true;
  }
  // Run-length encoded: pairs (count, index) or escapes 0/0 end of line,
  // 0/1 end of bitmap, 0/2 delta, 0/n absolute run.
  size_t i = 0;
  int x = 0, k = 0;
  bool rle4 = comp == BI_RLE4;
  while (i + 1 < bits_size) {
    int n = b[i], v = b[i + 1];
    i += 2;
    if (n > 0) {
      // In RLE4 the two nibbles of v alternate, high one first: the pair 5, 0x4A gives 4, A, 4, A,
      // 4. A run past the right edge does not wrap; put drops the excess.
      for (int j = 0; j < n; ++j, ++x) put(k, x, color(rle4 ? ((j & 1) ? (v & 15) : (v >> 4)) : v));
      continue;
    }
    if (v == 0) {
      x = 0, ++k;
    } else if (v == 1) {
      break;
    } else if (v == 2) {
      if (i + 1 >= bits_size) return false;
      // The delta moves right and up relative to the current position, because k counts from the
      // bottom.
      x += b[i], k += b[i + 1];
      i += 2;
    } else {
      // Here v is a pixel count, and RLE4 packs two pixels a byte: 5 pixels take 3 bytes.
      size_t bytes = rle4 ? (static_cast<size_t>(v) + 1) / 2 : static_cast<size_t>(v);
      if (i + bytes > bits_size) return false;
      for (int j = 0; j < v; ++j, ++x) {
        int idx = rle4 ? ((j & 1) ? (b[i + j / 2] & 15) : (b[i + j / 2] >> 4)) : b[i + j];
        put(k, x, color(idx));
      }
      // Absolute runs are padded to an even length, so those 3 bytes advance i by 4. Without this
      // the next pair would be read out of step.
      i += (bytes + 1) & ~size_t(1);
    }
    if (k >= lines) break;
  }
  // A stream that ends without an end-of-bitmap escape still succeeds with what was decoded.
  return true;
}

// Encodes rows (top down) as a packed DIB with a 40-byte header.
std::vector<uint8_t> dib_encode(const std::vector<uint32_t>& px, int w, int h, int bpp) {
  std::vector<uint32_t> t = bpp <= 8 ? table_for(bpp) : std::vector<uint32_t>{};
  size_t stride = dib_stride(w, bpp);
  // The zero fill supplies the row padding and the clear bits that the 1- and 4-bit cases below OR
  // into.
  std::vector<uint8_t> out(40 + t.size() * 4 + stride * static_cast<size_t>(h), 0);
  uint8_t* p = out.data();
  wr32(p, 40);
  wr32(p + 4, static_cast<uint32_t>(w));
  wr32(p + 8, static_cast<uint32_t>(h));
  wr16(p + 12, 1);
  wr16(p + 14, static_cast<uint16_t>(bpp));
  wr32(p + 16, BI_RGB);
  wr32(p + 20, static_cast<uint32_t>(stride * h));
  wr32(p + 24, 3780);  // 96 dpi in pixels per metre
  wr32(p + 28, 3780);
  // Zero colours used means the full table for the depth, which is what table_for supplies.
  wr32(p + 32, 0);
  wr32(p + 36, 0);
  for (size_t i = 0; i < t.size(); ++i) {
    uint8_t* e = p + 40 + i * 4;
    e[0] = t[i] & 255, e[1] = (t[i] >> 8) & 255, e[2] = (t[i] >> 16) & 255, e[3] = 0;
  }
  uint8_t* bits = p + 40 + t.size() * 4;
  for (int k = 0; k < h; ++k) {
    uint8_t* row = bits + static_cast<size_t>(k) * stride;
    const uint32_t* src = px.data() + static_cast<size_t>(h - 1 - k) * w;
    for (int x = 0; x < w; ++x) {
      uint32_t v = src[x] & 0xFFFFFF;
      switch (bpp) {
        case 1: if (nearest(t, v)) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7))); break;
        case 4: row[x >> 1] = static_cast<uint8_t>(row[x >> 1] | (nearest(t, v) << ((x & 1) ? 0 : 4))); break;
        case 8: row[x] = static_cast<uint8_t>(nearest(t, v)); break;
        default: row[x * 3] = v & 255, row[x * 3 + 1] = (v >> 8) & 255, row[x * 3 + 2] = (v >> 16) & 255;
      }
    }
  }
  return out;
}

HBITMAP bitmap_from_dib(const Dib& dib) {
  // A one-bit DIB may have any two colours in its table. Only pure black and white fits a
  // monochrome bitmap; other pairs are kept as 24-bit so the colours survive.
  bool mono = dib.bpp == 1 && std::all_of(dib.px.begin(), dib.px.end(), [](uint32_t v) { return v == 0 || v == 0xFFFFFF; });
  HBITMAP h = CreateBitmap(dib.w, dib.h, 1, mono ? 1 : 24, nullptr);
  if (Bitmap* b = bitmap_of(h)) b->px = dib.px;
  return h;
}

}  // namespace gdi

using namespace gdi;

WINLAYER_API HBITMAP GdiBitmapFromPackedDIB(const void* dib, size_t size) {
  int w, h, bpp;
  DWORD comp;
  size_t hs, ncol;
  bool core;
  if (!dib_header(dib, size, w, h, bpp, comp, hs, ncol, core)) return 0;
  // In a packed DIB the bits follow the colour table directly, so off is both the length of the
  // info part and the start of the bits.
  size_t off = hs + ncol * (core ? 3 : 4);
  if (off > size) return 0;
  Dib d;
  auto* p = static_cast<const uint8_t*>(dib);
  if (!dib_decode(p, off, p + off, size - off, nullptr, DIB_RGB_COLORS, d)) return 0;
  return bitmap_from_dib(d);
}

WINLAYER_API HBITMAP GdiLoadBmpFile(const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  // 14 bytes of file header plus the smallest DIB header, 12 bytes.
  if (!p || size < 14 + 12 || p[0] != 'B' || p[1] != 'M') return 0;
  uint32_t off = rd32(p + 10);
  int w, h, bpp;
  DWORD comp;
  size_t hs, ncol;
  bool core;
  if (!dib_header(p + 14, size - 14, w, h, bpp, comp, hs, ncol, core)) return 0;
  size_t table_end = 14 + hs + ncol * (core ? 3 : 4);
  if (off < table_end || off > size) off = static_cast<uint32_t>(table_end);  // a wrong offset: bits follow the colours
  // Once this passes, off is at most size on either path above, so size - off below cannot wrap.
  if (table_end > size) return 0;
  Dib d;
  if (!dib_decode(p + 14, table_end - 14, p + off, size - off, nullptr, DIB_RGB_COLORS, d)) return 0;
  return bitmap_from_dib(d);
}

// Works in two calls: a null out returns the bytes needed, and a second call with a buffer that
// large writes the file. A buffer that is too small gets nothing written and returns 0.
WINLAYER_API size_t GdiWriteBmpFile(HBITMAP bmp, int bits, void* out, size_t out_size) {
  Bitmap* b = bitmap_of(bmp);
  if (!b || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return 0;
  std::vector<uint8_t> dib = dib_encode(b->px, b->w, b->h, bits);
  size_t total = 14 + dib.size();
  if (!out) return total;
  if (out_size < total) return 0;
  auto* p = static_cast<uint8_t*>(out);
  p[0] = 'B', p[1] = 'M';
  wr32(p + 2, static_cast<uint32_t>(total));
  wr16(p + 6, 0);
  wr16(p + 8, 0);
  // Offset of the bits: file header, 40-byte header, then four bytes per colour. 8 bits gives 54 +
  // 1024 = 1078, 24 bits gives 54. It must agree with the layout dib_encode produces.
  wr32(p + 10, static_cast<uint32_t>(14 + 40 + (bits <= 8 ? (4u << bits) : 0)));
  std::memcpy(p + 14, dib.data(), dib.size());
  return total;
}

namespace {
size_t info_size_of(const BITMAPINFO* info, UINT usage) {
  int w, h, bpp;
  DWORD comp;
  size_t hs, ncol;
  bool core;
  // The API passes no length for info, so the largest header size dib_header accepts stands in for
  // it. Zero is returned for a rejected header, and callers treat that as failure.
  if (!dib_header(info, 1024, w, h, bpp, comp, hs, ncol, core)) return 0;
  return hs + ncol * (usage == DIB_PAL_COLORS ? 2 : (core ? 3 : 4));
}
size_t bits_size_of(const BITMAPINFO* info, int lines) {
  int w, h, bpp;
  DWORD comp;
  size_t hs, ncol;
  bool core;
  if (!dib_header(info, 1024, w, h, bpp, comp, hs, ncol, core)) return 0;
  if (comp != BI_RGB) {
    // The size of compressed bits is the header's image size.
    uint32_t s = rd32(reinterpret_cast<const uint8_t*>(info) + 20);
    return s;
  }
  // Uncompressed bits are sized by the lines the caller says it passes, not by the DIB's height.
  return dib_stride(w, bpp) * static_cast<size_t>(lines);
}
}  // namespace

// Copies scan lines into the bitmap without scaling. The DC serves only to resolve palette
// indexes. Returns the number of lines decoded, including those clipped away below.
WINLAYER_API int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                           UINT usage) {
  Bitmap* b = bitmap_of(bmp);
  if (!b || !info || !bits) return 0;
  size_t is = info_size_of(info, usage);
  if (!is) return 0;
  Dib d;
  if (!dib_decode(info, is, bits, bits_size_of(info, static_cast<int>(lines)), dc_of(dc), usage, d,
                  static_cast<int>(start), static_cast<int>(lines)))
    return 0;
  int hdib = std::abs(static_cast<int>(info->bmiHeader.biHeight));
  if (info->bmiHeader.biSize == 12) hdib = reinterpret_cast<const BITMAPCOREHEADER*>(info)->bcHeight;
  // Row r of the decoded lines is scan line start + (lines-1-r) from the bottom.
  for (int r = 0; r < d.h; ++r) {
    int scan = static_cast<int>(start) + (d.h - 1 - r);
    int y = hdib - 1 - scan;  // the DIB's top row is the bitmap's top row
    if (y < 0 || y >= b->h) continue;
    for (int x = 0; x < std::min(d.w, b->w); ++x) {
      uint32_t v = d.px[static_cast<size_t>(r) * d.w + x];
      // A monochrome bitmap must keep its pixels reduced to two values, so colours pass through
      // mono_of first.
      b->px[static_cast<size_t>(y) * b->w + x] = b->bpp == 1 ? mono_of(v) : v;
    }
  }
  return d.h;
}

WINLAYER_API int GetDIBits(HDC, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  Bitmap* b = bitmap_of(bmp);
  if (!b || !info || info->bmiHeader.biSize < 40) return 0;
  BITMAPINFOHEADER& hd = info->bmiHeader;
  // A bit count of zero lets the bitmap choose: 1 for monochrome, otherwise 24. This is read
  // before the header is overwritten.
  int bpp = hd.biBitCount ? hd.biBitCount : (b->bpp == 1 ? 1 : 24);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return 0;
  hd.biWidth = b->w;
  hd.biHeight = b->h;
  hd.biPlanes = 1;
  hd.biBitCount = static_cast<WORD>(bpp);
  hd.biCompression = BI_RGB;
  hd.biSizeImage = static_cast<DWORD>(dib_stride(b->w, bpp) * b->h);
  // The whole bitmap is encoded even when bits is null, because the colour table is copied from
  // the result.
  std::vector<uint8_t> dib = dib_encode(b->px, b->w, b->h, bpp);
  size_t ncol = bpp <= 8 ? (size_t(1) << bpp) : 0;
  // The caller's info must have room for the full table after the header: 2, 16 or 256 entries of
  // four bytes.
  std::memcpy(reinterpret_cast<uint8_t*>(info) + 40, dib.data() + 40, ncol * 4);
  if (hd.biClrUsed > ncol) hd.biClrUsed = 0;
  if (!bits) return b->h;  // the header is complete
  if (start >= static_cast<UINT>(b->h)) return 0;
  UINT n = std::min<UINT>(lines, static_cast<UINT>(b->h) - start);
  size_t stride = dib_stride(b->w, bpp);
  // dib_encode stores lines bottom-up, so scan line start lies start * stride into the bits. The
  // caller's buffer must hold n * stride bytes, padding included.
  std::memcpy(bits, dib.data() + 40 + ncol * 4 + start * stride, n * stride);
  return n;
}

WINLAYER_API HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                    const BITMAPINFO* info, UINT usage) {
  if (!header) return 0;
  int w, h;
  if (header->biSize == 12) {
    auto* c = reinterpret_cast<const BITMAPCOREHEADER*>(header);
    w = c->bcWidth, h = c->bcHeight;
  } else {
    w = header->biWidth, h = std::abs(static_cast<int>(header->biHeight));
  }
  Dc* d = dc_of(dc);
  // A memory DC gives its own depth, another DC 24 bits, and no DC a monochrome bitmap.
  int bpp = d ? (d->dk == DcKind::Memory ? d->bits_pixel : 24) : 1;
  HBITMAP bm = CreateBitmap(w, h, 1, static_cast<UINT>(bpp), nullptr);
  if (bm && (init & CBM_INIT) && bits && info) SetDIBits(dc, bm, 0, static_cast<UINT>(h), bits, info, usage);
  return bm;
}

WINLAYER_API int SetDIBitsToDevice(HDC dc, int x, int y, int cx, int cy, int src_x, int src_y, UINT start, UINT lines,
                                   const void* bits, const BITMAPINFO* info, UINT usage) {
  Dc* d = dc_of(dc);
  if (!d || !info || !bits) return 0;
  if (is_meta(*d)) {
    // Recorded as a stretch of the whole picture at its size.
    return StretchDIBits(dc, x, y, cx, cy, src_x, src_y, cx, cy, bits, info, usage, SRCCOPY) ? static_cast<int>(lines) : 0;
  }
  size_t is = info_size_of(info, usage);
  Dib pic;
  if (!is || !dib_decode(info, is, bits, bits_size_of(info, static_cast<int>(lines)), d, usage, pic,
                         static_cast<int>(start), static_cast<int>(lines)))
    return 0;
  // (src_x, src_y) is the lower-left corner of the part, counted from the
  // DIB's bottom; the decoded rows hold scan lines start..start+lines-1.
  int top = static_cast<int>(start) + pic.h - 1 - (src_y + cy - 1);
  POINT p = lp_to_dp(d->s, x, y);
  // Only the corner goes through the mapping; cx and cy are added as device pixels, so the picture
  // is not scaled. 0xCC is the operation byte of SRCCOPY.
  blit_pixels(*d, p.x, p.y, p.x + cx, p.y + cy, pic, src_x, top, src_x + cx, top + cy, 0xCC);
  return pic.h;
}

WINLAYER_API int StretchDIBits(HDC dc, int x, int y, int cx, int cy, int sx, int sy, int scx, int scy, const void* bits,
                               const BITMAPINFO* info, UINT usage, DWORD rop) {
  Dc* d = dc_of(dc);
  if (!d || !info || !bits) return 0;
  size_t is = info_size_of(info, usage);
  if (!is) return 0;
  int hh = info->bmiHeader.biSize == 12 ? reinterpret_cast<const BITMAPCOREHEADER*>(info)->bcHeight
                                        : std::abs(static_cast<int>(info->bmiHeader.biHeight));
  if (is_meta(*d)) {
    size_t bs = bits_size_of(info, hh);
    // Parameters are recorded in reverse order, as metafile records hold them, with the low word
    // of rop first: SRCCOPY, 0x00CC0020, becomes 0x0020, 0x00CC.
    std::vector<uint16_t> w{static_cast<uint16_t>(rop & 0xFFFF), static_cast<uint16_t>(rop >> 16),
                            static_cast<uint16_t>(usage), static_cast<uint16_t>(scy), static_cast<uint16_t>(scx),
                            static_cast<uint16_t>(sy), static_cast<uint16_t>(sx), static_cast<uint16_t>(cy),
                            static_cast<uint16_t>(cx), static_cast<uint16_t>(y), static_cast<uint16_t>(x)};
    std::vector<uint8_t> bytes(is + bs);
    std::memcpy(bytes.data(), info, is);
    std::memcpy(bytes.data() + is, bits, bs);
    // The record is built of 16-bit words, so an odd byte count needs a pad before the pairs are
    // joined low byte first.
    if (bytes.size() & 1) bytes.push_back(0);
    for (size_t i = 0; i < bytes.size(); i += 2) w.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    meta_record_words(*d, META_STRETCHDIB, w);
    return hh;
  }
  Dib pic;
  if (!dib_decode(info, is, bits, bits_size_of(info, hh), d, usage, pic)) return 0;
  int top = pic.h - (sy + scy);
  // Both corners are mapped, rather than one corner and a size, so the mapping's scale and
  // direction apply to the extent.
  int dx0 = lx_to_dx(d->s, x), dy0 = ly_to_dy(d->s, y), dx1 = lx_to_dx(d->s, x + cx), dy1 = ly_to_dy(d->s, y + cy);
  blit_pixels(*d, dx0, dy0, dx1, dy1, pic, sx, top, sx + scx, top + scy, static_cast<uint8_t>(rop >> 16));
  return pic.h;
}

WINLAYER_API HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name) {
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (!inst || !ResourceBytes(inst, RT_BITMAP, name, &data, &size)) return 0;
  // A bitmap resource is a packed DIB; some carry the file header as well.
  if (size >= 14 && data[0] == 'B' && data[1] == 'M') return GdiLoadBmpFile(data, size);
  return GdiBitmapFromPackedDIB(data, size);
}
