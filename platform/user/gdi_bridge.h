// The drawing calls the window half makes. They are bound weakly so that the
// window half runs (with nothing drawn) in a tree where the drawing half is
// not built yet; every call site asks Gdi() first.
#pragma once
#include <win/surface.h>
#include <win/wintypes.h>
#if __has_include(<win/gdi.h>)
#include <win/gdi.h>
#define USER_HAVE_GDI_H 1
#else
WINLAYER_API HBRUSH CreateSolidBrush(COLORREF c);
WINLAYER_API HPEN CreatePen(int style, int width, COLORREF c);
WINLAYER_API BOOL DeleteObject(HGDIOBJ obj);
WINLAYER_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
WINLAYER_API HGDIOBJ GetStockObject(int kind);
WINLAYER_API int FillRect(HDC dc, const RECT* r, HBRUSH br);
WINLAYER_API BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
WINLAYER_API BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
WINLAYER_API COLORREF SetTextColor(HDC dc, COLORREF c);
WINLAYER_API COLORREF SetBkColor(HDC dc, COLORREF c);
WINLAYER_API int SetBkMode(HDC dc, int mode);
WINLAYER_API BOOL TextOut(HDC dc, int x, int y, LPCSTR s, int n);
WINLAYER_API DWORD GetTextExtent(HDC dc, LPCSTR s, int n);
WINLAYER_API DWORD MoveTo(HDC dc, int x, int y);
WINLAYER_API BOOL LineTo(HDC dc, int x, int y);
WINLAYER_API HRGN CreateRectRgn(int l, int t, int r, int b);
WINLAYER_API int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
WINLAYER_API int GetRgnBox(HRGN rgn, RECT* r);
#endif
#pragma weak GdiCreateSurfaceDC
#pragma weak GdiSetSurfaceDCPlace
#pragma weak GdiResetDC
#pragma weak GdiDeleteSurfaceDC
#pragma weak GdiWindowOfDC
#pragma weak GdiSaveSurfacePng
#pragma weak CreateSolidBrush
#pragma weak CreatePen
#pragma weak DeleteObject
#pragma weak SelectObject
#pragma weak GetStockObject
#pragma weak FillRect
#pragma weak PatBlt
#pragma weak BitBlt
#pragma weak SetTextColor
#pragma weak SetBkColor
#pragma weak SetBkMode
#pragma weak TextOut
#pragma weak GetTextExtent
#pragma weak MoveTo
#pragma weak LineTo
#pragma weak CreateRectRgn
#pragma weak CombineRgn
#pragma weak GetRgnBox
#ifdef USER_HAVE_GDI_H
#pragma weak GetObject
#pragma weak CreateCompatibleDC
#pragma weak DeleteDC
#pragma weak GdiWriteBmpFile
#pragma weak GdiLoadBmpFile
#pragma weak CreatePalette
#pragma weak GetPaletteEntries
#pragma weak GdiGetMetaFileBytes
#pragma weak GdiMetaFileFromBytes
#pragma weak DeleteMetaFile
#endif

// The controls half draws icons; the window half works without it.
WINLAYER_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
#pragma weak DrawIcon
// ... and plays sounds (SND_MEMORY | SND_ASYNC | SND_NODEFAULT are its flags).
WINLAYER_API BOOL sndPlaySound(LPCSTR sound, UINT flags);
#pragma weak sndPlaySound
namespace user {
constexpr UINT kSndAsync = 0x0001, kSndNoDefault = 0x0002, kSndMemory = 0x0004;
}

namespace user {
// True when the drawing half is linked in (device contexts can be made).
inline bool Gdi() { return &GdiCreateSurfaceDC != nullptr; }
inline bool GdiText() { return &TextOut != nullptr && &GetTextExtent != nullptr; }
constexpr DWORD kPatCopy = 0x00F00021;
constexpr DWORD kDstInvert = 0x00550009;
constexpr DWORD kSrcCopy = 0x00CC0020;
constexpr int kTransparent = 1;
constexpr int kRgnOr = 2;
constexpr int kRgnCopy = 5;
}  // namespace user
