// The common file dialogs (COMMDLG) of the Windows layer, library
// wincommdlg, also loadable as the module COMMDLG.DLL. The record layout,
// flags, control ids, registered messages and error codes are Windows 3.1's.
#pragma once
#include <win/wintypes.h>

using LPOFNHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

#pragma pack(push, 1)
struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  UINT nFileOffset;
  UINT nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
#pragma pack(pop)
using LPOPENFILENAME = OPENFILENAME*;

constexpr DWORD OFN_READONLY = 0x00000001, OFN_OVERWRITEPROMPT = 0x00000002, OFN_HIDEREADONLY = 0x00000004,
                OFN_NOCHANGEDIR = 0x00000008, OFN_SHOWHELP = 0x00000010, OFN_ENABLEHOOK = 0x00000020,
                OFN_ENABLETEMPLATE = 0x00000040, OFN_ENABLETEMPLATEHANDLE = 0x00000080,
                OFN_NOVALIDATE = 0x00000100, OFN_ALLOWMULTISELECT = 0x00000200,
                OFN_EXTENSIONDIFFERENT = 0x00000400, OFN_PATHMUSTEXIST = 0x00000800,
                OFN_FILEMUSTEXIST = 0x00001000, OFN_CREATEPROMPT = 0x00002000, OFN_SHAREAWARE = 0x00004000,
                OFN_NOREADONLYRETURN = 0x00008000, OFN_NOTESTFILECREATE = 0x00010000;

// Extended errors (CommDlgExtendedError); 0 after a cancel.
enum : DWORD {
  CDERR_DIALOGFAILURE = 0xFFFF, CDERR_GENERALCODES = 0x0000, CDERR_STRUCTSIZE = 0x0001,
  CDERR_INITIALIZATION = 0x0002, CDERR_NOTEMPLATE = 0x0003, CDERR_NOHINSTANCE = 0x0004,
  CDERR_LOADSTRFAILURE = 0x0005, CDERR_FINDRESFAILURE = 0x0006, CDERR_LOADRESFAILURE = 0x0007,
  CDERR_LOCKRESFAILURE = 0x0008, CDERR_MEMALLOCFAILURE = 0x0009, CDERR_MEMLOCKFAILURE = 0x000A,
  CDERR_NOHOOK = 0x000B, CDERR_REGISTERMSGFAIL = 0x000C,
  FNERR_FILENAMECODES = 0x3000, FNERR_SUBCLASSFAILURE = 0x3001, FNERR_INVALIDFILENAME = 0x3002,
  FNERR_BUFFERTOOSMALL = 0x3003
};

// Registered messages the dialogs send to hooks.
#define FILEOKSTRING "commdlg_FileNameOK"
#define LBSELCHSTRING "commdlg_LBSelChangedNotify"
#define SHAREVISTRING "commdlg_ShareViolation"
#define HELPMSGSTRING "commdlg_help"
// LBSELCHSTRING codes (low word of lParam)
enum : WORD { CD_LBSELNOITEMS = static_cast<WORD>(-1), CD_LBSELCHANGE = 0, CD_LBSELSUB = 1, CD_LBSELADD = 2 };

// Control ids of the file dialogs' templates.
enum : int {
  chx1 = 0x0410, psh15 = 0x040E, stc1 = 0x0440, stc2 = 0x0441, stc3 = 0x0442, stc4 = 0x0443,
  lst1 = 0x0460, lst2 = 0x0461, cmb1 = 0x0470, cmb2 = 0x0471, edt1 = 0x0480
};

// GetOpenFileName / GetSaveFileName: run the dialog; TRUE with the chosen
// name in lpstrFile, FALSE on cancel or error (CommDlgExtendedError tells
// which). A buffer too small gets the size needed in its first WORD and a 0
// in byte 2 (FNERR_BUFFERTOOSMALL).
WINLAYER_API BOOL GetOpenFileName(OPENFILENAME* ofn);
WINLAYER_API BOOL GetSaveFileName(OPENFILENAME* ofn);
WINLAYER_API DWORD CommDlgExtendedError();
// GetFileTitle: the title (name without path) of a file name; 0 on success,
// the size needed when `max` is too small, -1 for an invalid name.
WINLAYER_API int GetFileTitle(LPCSTR file, LPSTR title, UINT max);
