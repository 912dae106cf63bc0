// SHELL of the Windows layer, library winshell, also loadable as the module
// SHELL.DLL: the registration database under the classes root and the files
// dropped on a window. Names, codes and the calls' rules are Windows 3.1's.
#pragma once
#include <win/wintypes.h>

using HKEY = DWORD;
using PHKEY = HKEY*;
using HDROP = HANDLE;

constexpr HKEY HKEY_CLASSES_ROOT = 1;
constexpr DWORD REG_SZ = 1;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_BADDB = 1;
constexpr LONG ERROR_BADKEY = 2;
constexpr LONG ERROR_CANTOPEN = 3;
constexpr LONG ERROR_CANTREAD = 4;
constexpr LONG ERROR_CANTWRITE = 5;
constexpr LONG ERROR_OUTOFMEMORY = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 7;
constexpr LONG ERROR_ACCESS_DENIED = 8;

// Keys are backslash paths below a key, compared case-blind in the Windows
// character set; a key's value is text. The database is one file of the
// Windows directory shared by every program of the desktop: each call reads
// it afresh, and each change rewrites it whole.
WINLAYER_API LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
WINLAYER_API LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
WINLAYER_API LONG RegCloseKey(HKEY key);
WINLAYER_API LONG RegDeleteKey(HKEY key, LPCSTR subKey);
WINLAYER_API LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR value, DWORD size);
// *size: the buffer's bytes in, the bytes written with the final NUL out; the
// value is cut to the buffer. A null buffer answers the size the whole value needs.
WINLAYER_API LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR value, LONG* size);
// The name of the index'th subkey in the order they were made; ERROR_BADKEY
// past the last.
WINLAYER_API LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size);

// Dropped files. A window accepts drops once DragAcceptFiles(window, TRUE);
// the drop arrives as WM_DROPFILES with the drop handle in wParam, and the
// receiver ends it with DragFinish.
WINLAYER_API void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFF: the number of files. Otherwise the file's DOS path in the
// Windows character set, cut to the buffer; the length copied without the
// NUL, or the length the path needs when the buffer is null.
WINLAYER_API UINT DragQueryFile(HDROP drop, UINT index, LPSTR name, UINT size);
// The point of the drop in the window's client area; TRUE when it fell in it.
WINLAYER_API BOOL DragQueryPoint(HDROP drop, POINT* point);
WINLAYER_API void DragFinish(HDROP drop);
