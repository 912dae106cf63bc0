// Base types of the Windows layer.
//
// The layer keeps the widths of 16-bit Windows where a value is stored,
// packed into a message or compared: handles, WPARAM, UINT, POINT and RECT
// are 16-bit. LPARAM and LRESULT are pointer-sized, because a message that
// passes a pointer carries a native pointer; every other LPARAM holds the
// 32-bit packing of Windows 3.1 in its low 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define FAR
#define NEAR
#define PASCAL
#define _far
#define _near

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using UINT = uint16_t;   // unsigned int of the 16-bit world
using INT16 = int16_t;
using BOOL = int;
using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;
using CHAR = char;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPINT = int*;

// Every handle is a 16-bit number, as in Windows 3.1. The layer keeps one
// numbering per kind; 0 is never a valid handle.
using HANDLE = uint16_t;
using HWND = HANDLE;
using HMENU = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HPEN = HANDLE;
using HBRUSH = HANDLE;
using HFONT = HANDLE;
using HBITMAP = HANDLE;
using HRGN = HANDLE;
using HPALETTE = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HTASK = HANDLE;
using HRSRC = HANDLE;
using HACCEL = HANDLE;
using HMETAFILE = HANDLE;
using HDRVR = HANDLE;
using HFILE = int;       // DOS file handle; HFILE_ERROR on failure
using ATOM = uint16_t;
using HHOOK = uint32_t;  // a hook handle is 32-bit in Windows 3.1
using GLOBALHANDLE = HANDLE;
using LOCALHANDLE = HANDLE;

constexpr HFILE HFILE_ERROR = -1;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

#pragma pack(push, 1)
struct POINT { int16_t x; int16_t y; };
struct SIZE { int16_t cx; int16_t cy; };
struct RECT { int16_t left; int16_t top; int16_t right; int16_t bottom; };
#pragma pack(pop)
static_assert(sizeof(POINT) == 4 && sizeof(RECT) == 8, "16-bit layouts");

using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPSIZE = SIZE*;

// Routine types. FARPROC is the untyped entry that GetProcAddress answers;
// callers cast it to the routine's real type.
using FARPROC = void (*)();
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

#pragma pack(push, 1)
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
#pragma pack(pop)
using LPMSG = MSG*;

constexpr WORD LOWORD(uint32_t l) { return static_cast<WORD>(l & 0xFFFF); }
constexpr WORD HIWORD(uint32_t l) { return static_cast<WORD>((l >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD w) { return static_cast<BYTE>(w & 0xFF); }
constexpr BYTE HIBYTE(WORD w) { return static_cast<BYTE>((w >> 8) & 0xFF); }
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) { return static_cast<LRESULT>(MAKELONG(lo, hi)); }
// The 32-bit packing of an LPARAM that carries no pointer.
constexpr DWORD LPARAM32(LPARAM l) { return static_cast<DWORD>(static_cast<uintptr_t>(l) & 0xFFFFFFFFu); }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

inline const char* MAKEINTRESOURCE(WORD id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }
// A resource name below 0x10000 is a number, as in Windows.
inline bool IS_INTRESOURCE(const char* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }
inline WORD RESOURCE_ID(const char* p) { return static_cast<WORD>(reinterpret_cast<uintptr_t>(p)); }
inline const char* MAKEINTATOM(ATOM a) { return MAKEINTRESOURCE(a); }

// Exports of the layer's shared objects.
#define WINLAYER_API extern "C" __attribute__((visibility("default")))
