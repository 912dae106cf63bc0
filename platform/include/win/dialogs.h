// Dialogs, the standard controls, message boxes, the caret, scroll bars,
// the clipboard, help and sound of the Windows layer (library winctl).
//
// Message numbers, styles, notification codes and record layouts are those
// of Windows 3.1. Loading winctl (linking it) replaces the placeholder
// system classes of the window half with the real controls.
#pragma once
#include <win/wintypes.h>
#include <win/user.h>

// ---------------------------------------------------------------- answers
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// ---------------------------------------------------------------- dialogs
constexpr DWORD DS_ABSALIGN = 0x01, DS_SYSMODAL = 0x02, DS_LOCALEDIT = 0x20, DS_SETFONT = 0x40,
               DS_MODALFRAME = 0x80, DS_NOIDLEMSG = 0x100;
enum : UINT { DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1 };
constexpr WORD DC_HASDEFID = 0x534B;
enum : LRESULT {
  DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004, DLGC_WANTMESSAGE = 0x0004,
  DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010, DLGC_UNDEFPUSHBUTTON = 0x0020,
  DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080, DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000
};
// Window extra bytes of a dialog: the message result, the dialog procedure
// slot and a LONG of the program's own.
enum : int { DWL_MSGRESULT = 0, DWL_DLGPROC = 4, DWL_USER = 8 };
constexpr int DLGWINDOWEXTRA = 30;
// The class name of dialogs made from templates that name no class.
#define WC_DIALOG "#32770"

// ---------------------------------------------------------------- buttons
constexpr DWORD
  BS_PUSHBUTTON = 0x00, BS_DEFPUSHBUTTON = 0x01, BS_CHECKBOX = 0x02, BS_AUTOCHECKBOX = 0x03,
  BS_RADIOBUTTON = 0x04, BS_3STATE = 0x05, BS_AUTO3STATE = 0x06, BS_GROUPBOX = 0x07, BS_USERBUTTON = 0x08,
  BS_AUTORADIOBUTTON = 0x09, BS_OWNERDRAW = 0x0B, BS_LEFTTEXT = 0x20;
enum : UINT { BM_GETCHECK = WM_USER + 0, BM_SETCHECK = WM_USER + 1, BM_GETSTATE = WM_USER + 2,
              BM_SETSTATE = WM_USER + 3, BM_SETSTYLE = WM_USER + 4 };
enum : WORD { BN_CLICKED = 0, BN_PAINT = 1, BN_HILITE = 2, BN_UNHILITE = 3, BN_DISABLE = 4,
              BN_DOUBLECLICKED = 5 };

// ---------------------------------------------------------------- statics
constexpr DWORD
  SS_LEFT = 0x00, SS_CENTER = 0x01, SS_RIGHT = 0x02, SS_ICON = 0x03, SS_BLACKRECT = 0x04, SS_GRAYRECT = 0x05,
  SS_WHITERECT = 0x06, SS_BLACKFRAME = 0x07, SS_GRAYFRAME = 0x08, SS_WHITEFRAME = 0x09, SS_USERITEM = 0x0A,
  SS_SIMPLE = 0x0B, SS_LEFTNOWORDWRAP = 0x0C, SS_NOPREFIX = 0x80;
enum : UINT { STM_SETICON = WM_USER + 0, STM_GETICON = WM_USER + 1 };

// ---------------------------------------------------------------- edits
constexpr DWORD
  ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004, ES_UPPERCASE = 0x0008,
  ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040, ES_AUTOHSCROLL = 0x0080,
  ES_NOHIDESEL = 0x0100, ES_OEMCONVERT = 0x0400, ES_READONLY = 0x0800, ES_WANTRETURN = 0x1000;
enum : UINT {
  EM_GETSEL = WM_USER + 0, EM_SETSEL = WM_USER + 1, EM_GETRECT = WM_USER + 2, EM_SETRECT = WM_USER + 3,
  EM_SETRECTNP = WM_USER + 4, EM_SCROLL = WM_USER + 5, EM_LINESCROLL = WM_USER + 6,
  EM_GETMODIFY = WM_USER + 8, EM_SETMODIFY = WM_USER + 9, EM_GETLINECOUNT = WM_USER + 10,
  EM_LINEINDEX = WM_USER + 11, EM_SETHANDLE = WM_USER + 12, EM_GETHANDLE = WM_USER + 13,
  EM_GETTHUMB = WM_USER + 14, EM_LINELENGTH = WM_USER + 17, EM_REPLACESEL = WM_USER + 18,
  EM_GETLINE = WM_USER + 20, EM_LIMITTEXT = WM_USER + 21, EM_CANUNDO = WM_USER + 22, EM_UNDO = WM_USER + 23,
  EM_FMTLINES = WM_USER + 24, EM_LINEFROMCHAR = WM_USER + 25, EM_SETTABSTOPS = WM_USER + 27,
  EM_SETPASSWORDCHAR = WM_USER + 28, EM_EMPTYUNDOBUFFER = WM_USER + 29, EM_GETFIRSTVISIBLELINE = WM_USER + 30,
  EM_SETREADONLY = WM_USER + 31, EM_GETPASSWORDCHAR = WM_USER + 34
};
enum : WORD { EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
              EN_ERRSPACE = 0x0500, EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602 };

// ---------------------------------------------------------------- list boxes
constexpr DWORD
  LBS_NOTIFY = 0x0001, LBS_SORT = 0x0002, LBS_NOREDRAW = 0x0004, LBS_MULTIPLESEL = 0x0008,
  LBS_OWNERDRAWFIXED = 0x0010, LBS_OWNERDRAWVARIABLE = 0x0020, LBS_HASSTRINGS = 0x0040,
  LBS_USETABSTOPS = 0x0080, LBS_NOINTEGRALHEIGHT = 0x0100, LBS_MULTICOLUMN = 0x0200,
  LBS_WANTKEYBOARDINPUT = 0x0400, LBS_EXTENDEDSEL = 0x0800, LBS_DISABLENOSCROLL = 0x1000,
  LBS_STANDARD = 0x0001 | 0x0002 | 0x00200000 | 0x00800000;
enum : UINT {
  LB_ADDSTRING = WM_USER + 1, LB_INSERTSTRING = WM_USER + 2, LB_DELETESTRING = WM_USER + 3,
  LB_RESETCONTENT = WM_USER + 5, LB_SETSEL = WM_USER + 6, LB_SETCURSEL = WM_USER + 7, LB_GETSEL = WM_USER + 8,
  LB_GETCURSEL = WM_USER + 9, LB_GETTEXT = WM_USER + 10, LB_GETTEXTLEN = WM_USER + 11,
  LB_GETCOUNT = WM_USER + 12, LB_SELECTSTRING = WM_USER + 13, LB_DIR = WM_USER + 14,
  LB_GETTOPINDEX = WM_USER + 15, LB_FINDSTRING = WM_USER + 16, LB_GETSELCOUNT = WM_USER + 17,
  LB_GETSELITEMS = WM_USER + 18, LB_SETTABSTOPS = WM_USER + 19, LB_GETHORIZONTALEXTENT = WM_USER + 20,
  LB_SETHORIZONTALEXTENT = WM_USER + 21, LB_SETCOLUMNWIDTH = WM_USER + 22, LB_SETTOPINDEX = WM_USER + 24,
  LB_GETITEMRECT = WM_USER + 25, LB_GETITEMDATA = WM_USER + 26, LB_SETITEMDATA = WM_USER + 27,
  LB_SELITEMRANGE = WM_USER + 28, LB_SETCARETINDEX = WM_USER + 31, LB_GETCARETINDEX = WM_USER + 32,
  LB_SETITEMHEIGHT = WM_USER + 33, LB_GETITEMHEIGHT = WM_USER + 34, LB_FINDSTRINGEXACT = WM_USER + 35
};
enum : LRESULT { LB_OKAY = 0, LB_ERR = -1, LB_ERRSPACE = -2 };
enum : WORD { LBN_ERRSPACE = static_cast<WORD>(-2), LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3,
              LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5 };
// LB_DIR / DlgDirList attributes
enum : UINT { DDL_READWRITE = 0x0000, DDL_READONLY = 0x0001, DDL_HIDDEN = 0x0002, DDL_SYSTEM = 0x0004,
              DDL_DIRECTORY = 0x0010, DDL_ARCHIVE = 0x0020, DDL_POSTMSGS = 0x2000, DDL_DRIVES = 0x4000,
              DDL_EXCLUSIVE = 0x8000 };

// ---------------------------------------------------------------- combo boxes
constexpr DWORD
  CBS_SIMPLE = 0x0001, CBS_DROPDOWN = 0x0002, CBS_DROPDOWNLIST = 0x0003, CBS_OWNERDRAWFIXED = 0x0010,
  CBS_OWNERDRAWVARIABLE = 0x0020, CBS_AUTOHSCROLL = 0x0040, CBS_OEMCONVERT = 0x0080, CBS_SORT = 0x0100,
  CBS_HASSTRINGS = 0x0200, CBS_NOINTEGRALHEIGHT = 0x0400, CBS_DISABLENOSCROLL = 0x0800;
enum : UINT {
  CB_GETEDITSEL = WM_USER + 0, CB_LIMITTEXT = WM_USER + 1, CB_SETEDITSEL = WM_USER + 2,
  CB_ADDSTRING = WM_USER + 3, CB_DELETESTRING = WM_USER + 4, CB_DIR = WM_USER + 5, CB_GETCOUNT = WM_USER + 6,
  CB_GETCURSEL = WM_USER + 7, CB_GETLBTEXT = WM_USER + 8, CB_GETLBTEXTLEN = WM_USER + 9,
  CB_INSERTSTRING = WM_USER + 10, CB_RESETCONTENT = WM_USER + 11, CB_FINDSTRING = WM_USER + 12,
  CB_SELECTSTRING = WM_USER + 13, CB_SETCURSEL = WM_USER + 14, CB_SHOWDROPDOWN = WM_USER + 15,
  CB_GETITEMDATA = WM_USER + 16, CB_SETITEMDATA = WM_USER + 17, CB_GETDROPPEDCONTROLRECT = WM_USER + 18,
  CB_SETITEMHEIGHT = WM_USER + 19, CB_GETITEMHEIGHT = WM_USER + 20, CB_SETEXTENDEDUI = WM_USER + 21,
  CB_GETEXTENDEDUI = WM_USER + 22, CB_GETDROPPEDSTATE = WM_USER + 23, CB_FINDSTRINGEXACT = WM_USER + 24
};
enum : LRESULT { CB_OKAY = 0, CB_ERR = -1, CB_ERRSPACE = -2 };
enum : WORD { CBN_ERRSPACE = static_cast<WORD>(-1), CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3,
              CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5, CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8,
              CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10 };

// ---------------------------------------------------------------- scroll bars
constexpr DWORD SBS_HORZ = 0x00, SBS_VERT = 0x01, SBS_TOPALIGN = 0x02, SBS_LEFTALIGN = 0x02,
               SBS_BOTTOMALIGN = 0x04, SBS_RIGHTALIGN = 0x04, SBS_SIZEBOXTOPLEFTALIGN = 0x02,
               SBS_SIZEBOXBOTTOMRIGHTALIGN = 0x04, SBS_SIZEBOX = 0x08;
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };
enum : WORD { SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
              SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6,
              SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8 };
enum : UINT { ESB_ENABLE_BOTH = 0, ESB_DISABLE_LTUP = 1, ESB_DISABLE_LEFT = 1, ESB_DISABLE_UP = 1,
              ESB_DISABLE_RTDN = 2, ESB_DISABLE_RIGHT = 2, ESB_DISABLE_DOWN = 2, ESB_DISABLE_BOTH = 3 };

// ---------------------------------------------------------------- owner draw
enum : UINT { ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4 };
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT { ODS_SELECTED = 1, ODS_GRAYED = 2, ODS_DISABLED = 4, ODS_CHECKED = 8, ODS_FOCUS = 0x10 };
#pragma pack(push, 1)
// WM_DRAWITEM's lParam points at this.
struct DRAWITEMSTRUCT {
  UINT CtlType; UINT CtlID; UINT itemID; UINT itemAction; UINT itemState;
  HWND hwndItem; HDC hDC; RECT rcItem; DWORD itemData;
};
// WM_MEASUREITEM's lParam; the owner fills itemHeight (and itemWidth).
struct MEASUREITEMSTRUCT { UINT CtlType; UINT CtlID; UINT itemID; UINT itemWidth; UINT itemHeight; DWORD itemData; };
// WM_COMPAREITEM's lParam; the owner answers -1, 0 or 1.
struct COMPAREITEMSTRUCT {
  UINT CtlType; UINT CtlID; HWND hwndItem; UINT itemID1; DWORD itemData1; UINT itemID2; DWORD itemData2;
};
// WM_DELETEITEM's lParam.
struct DELETEITEMSTRUCT { UINT CtlType; UINT CtlID; UINT itemID; HWND hwndItem; DWORD itemData; };
#pragma pack(pop)
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;
using LPDELETEITEMSTRUCT = DELETEITEMSTRUCT*;

// ---------------------------------------------------------------- message boxes
enum : UINT {
  MB_OK = 0x0000, MB_OKCANCEL = 0x0001, MB_ABORTRETRYIGNORE = 0x0002, MB_YESNOCANCEL = 0x0003,
  MB_YESNO = 0x0004, MB_RETRYCANCEL = 0x0005, MB_TYPEMASK = 0x000F,
  MB_ICONHAND = 0x0010, MB_ICONSTOP = 0x0010, MB_ICONQUESTION = 0x0020, MB_ICONEXCLAMATION = 0x0030,
  MB_ICONASTERISK = 0x0040, MB_ICONINFORMATION = 0x0040, MB_ICONMASK = 0x00F0,
  MB_DEFBUTTON1 = 0x0000, MB_DEFBUTTON2 = 0x0100, MB_DEFBUTTON3 = 0x0200, MB_DEFMASK = 0x0F00,
  MB_APPLMODAL = 0x0000, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000, MB_MODEMASK = 0x3000,
  MB_NOFOCUS = 0x8000
};

// ---------------------------------------------------------------- clipboard
enum : UINT {
  CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_SYLK = 4, CF_DIF = 5, CF_TIFF = 6, CF_OEMTEXT = 7,
  CF_DIB = 8, CF_PALETTE = 9, CF_PENDATA = 10, CF_RIFF = 11, CF_WAVE = 12, CF_OWNERDISPLAY = 0x0080,
  CF_DSPTEXT = 0x0081, CF_DSPBITMAP = 0x0082, CF_DSPMETAFILEPICT = 0x0083, CF_PRIVATEFIRST = 0x0200,
  CF_PRIVATELAST = 0x02FF, CF_GDIOBJFIRST = 0x0300, CF_GDIOBJLAST = 0x03FF
};

// ---------------------------------------------------------------- help and sound
enum : UINT {
  HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003, HELP_CONTENTS = 0x0003,
  HELP_HELPONHELP = 0x0004, HELP_SETINDEX = 0x0005, HELP_SETCONTENTS = 0x0005, HELP_CONTEXTPOPUP = 0x0008,
  HELP_FORCEFILE = 0x0009, HELP_KEY = 0x0101, HELP_COMMAND = 0x0102, HELP_PARTIALKEY = 0x0105,
  HELP_MULTIKEY = 0x0201, HELP_SETWINPOS = 0x0203
};
enum : UINT { SND_SYNC = 0x0000, SND_ASYNC = 0x0001, SND_NODEFAULT = 0x0002, SND_MEMORY = 0x0004,
              SND_LOOP = 0x0008, SND_NOSTOP = 0x0010 };

// ================================================================ entries
// Dialogs. Templates are Windows 3.1 binary DLGTEMPLATE blocks. The
// CreateDialog forms answer the dialog window (0 on a bad template or a
// failed creation); the DialogBox forms run the modal loop and answer what
// EndDialog was given, or -1 when the dialog could not be made.
WINLAYER_API HWND CreateDialog(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc);
WINLAYER_API HWND CreateDialogParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init);
WINLAYER_API HWND CreateDialogIndirect(HINSTANCE inst, const void* tmpl, HWND owner, DLGPROC proc);
WINLAYER_API HWND CreateDialogIndirectParam(HINSTANCE inst, const void* tmpl, HWND owner, DLGPROC proc,
                                            LPARAM init);
WINLAYER_API int DialogBox(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc);
WINLAYER_API int DialogBoxParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init);
WINLAYER_API int DialogBoxIndirect(HINSTANCE inst, HGLOBAL tmpl, HWND owner, DLGPROC proc);
WINLAYER_API int DialogBoxIndirectParam(HINSTANCE inst, HGLOBAL tmpl, HWND owner, DLGPROC proc, LPARAM init);
// The same with the template's size known: parsing stays inside `size` bytes.
WINLAYER_API HWND CtlCreateDialogFromBytes(HINSTANCE inst, const void* tmpl, size_t size, HWND owner,
                                           DLGPROC proc, LPARAM init);
WINLAYER_API int CtlDialogBoxFromBytes(HINSTANCE inst, const void* tmpl, size_t size, HWND owner, DLGPROC proc,
                                       LPARAM init);
// The fuzz target's entry: bytes of the clipboard's state file, read as the
// clipboard reads the file the programs of the desktop share.
WINLAYER_API void CtlFuzzClipboardState(const void* data, size_t size);
WINLAYER_API LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
WINLAYER_API BOOL IsDialogMessage(HWND dlg, MSG* msg);
WINLAYER_API void EndDialog(HWND dlg, int result);
WINLAYER_API void MapDialogRect(HWND dlg, RECT* r);
WINLAYER_API DWORD GetDialogBaseUnits();
WINLAYER_API void SetDlgItemText(HWND dlg, int id, LPCSTR text);
WINLAYER_API int GetDlgItemText(HWND dlg, int id, LPSTR buf, int max);
WINLAYER_API void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL is_signed);
WINLAYER_API UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL is_signed);
WINLAYER_API void CheckDlgButton(HWND dlg, int id, UINT check);
WINLAYER_API void CheckRadioButton(HWND dlg, int first, int last, int check);
WINLAYER_API UINT IsDlgButtonChecked(HWND dlg, int id);
WINLAYER_API LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp);
WINLAYER_API HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
WINLAYER_API HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
// The DLGPROC of a dialog (DWL_DLGPROC cannot hold a native pointer).
WINLAYER_API DLGPROC CtlGetDialogProc(HWND dlg);
WINLAYER_API DLGPROC CtlSetDialogProc(HWND dlg, DLGPROC proc);

// Message boxes. Answers the IDOK.. of the button pressed, 0 when no box
// could be made.
WINLAYER_API int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Caret of this task (one at a time, as in Windows).
WINLAYER_API void CreateCaret(HWND hwnd, HBITMAP bmp, int width, int height);
WINLAYER_API void DestroyCaret();
WINLAYER_API void ShowCaret(HWND hwnd);
WINLAYER_API void HideCaret(HWND hwnd);
WINLAYER_API void SetCaretPos(int x, int y);
WINLAYER_API void GetCaretPos(POINT* pt);
WINLAYER_API void SetCaretBlinkTime(UINT ms);
WINLAYER_API UINT GetCaretBlinkTime();

// Scroll bars: SB_CTL goes to a "scrollbar" control; SB_HORZ / SB_VERT are
// the window's own bars (kept here, drawn in its non-client area).
WINLAYER_API int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
WINLAYER_API int GetScrollPos(HWND hwnd, int bar);
WINLAYER_API void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
WINLAYER_API void GetScrollRange(HWND hwnd, int bar, int* min, int* max);
WINLAYER_API void ShowScrollBar(HWND hwnd, int bar, BOOL show);
WINLAYER_API BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows);

// Icons and cursors made from bits, and drawing an icon.
WINLAYER_API HICON CreateIcon(HINSTANCE inst, int w, int h, BYTE planes, BYTE bits, const void* and_bits,
                              const void* xor_bits);
WINLAYER_API HCURSOR CreateCursor(HINSTANCE inst, int hotx, int hoty, int w, int h, const void* and_bits,
                                  const void* xor_bits);
WINLAYER_API BOOL DestroyIcon(HICON icon);
WINLAYER_API BOOL DestroyCursor(HCURSOR cursor);
WINLAYER_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// An icon (or cursor) from a module's RT_GROUP_ICON (RT_GROUP_CURSOR)
// resource, for the window half's LoadIcon / LoadCursor to answer; 0 when
// missing or damaged.
WINLAYER_API HICON CtlLoadIconResource(HINSTANCE inst, LPCSTR name, BOOL cursor);

// Clipboard, shared by the programs of the desktop.
WINLAYER_API BOOL OpenClipboard(HWND owner);
WINLAYER_API BOOL CloseClipboard();
WINLAYER_API BOOL EmptyClipboard();
WINLAYER_API HANDLE SetClipboardData(UINT format, HANDLE data);
WINLAYER_API HANDLE GetClipboardData(UINT format);
WINLAYER_API UINT EnumClipboardFormats(UINT format);
WINLAYER_API int CountClipboardFormats();
WINLAYER_API UINT RegisterClipboardFormat(LPCSTR name);
WINLAYER_API int GetClipboardFormatName(UINT format, LPSTR buf, int max);
WINLAYER_API BOOL IsClipboardFormatAvailable(UINT format);
WINLAYER_API int GetPriorityClipboardFormat(const UINT* formats, int count);
WINLAYER_API HWND GetClipboardOwner();
WINLAYER_API HWND GetOpenClipboardWindow();
WINLAYER_API HWND SetClipboardViewer(HWND hwnd);
WINLAYER_API HWND GetClipboardViewer();
WINLAYER_API BOOL ChangeClipboardChain(HWND remove, HWND next);

// Help. Without a help viewer the request is recorded (CtlLastHelpRequest)
// and answered as Windows answers when the help file cannot be found.
WINLAYER_API BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, DWORD data);
// The last WinHelp request: file (may be empty), command and data; FALSE when none.
WINLAYER_API BOOL CtlLastHelpRequest(LPSTR file, int max, UINT* command, DWORD* data);

// Multimedia sound (also exported by the module MMSYSTEM.DLL): plays a
// named sound of WIN.INI [sounds], a .WAV file or (SND_MEMORY) a WAV image;
// TRUE when played (or queued), FALSE when nothing could be played.
WINLAYER_API BOOL sndPlaySound(LPCSTR sound, UINT flags);
