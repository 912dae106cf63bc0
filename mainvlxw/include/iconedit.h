// The custom icon editor's working parts: the image being edited (a packed
// device-independent bitmap), its magnified pixel grid in the "drwnctrl"
// control, the colours the two mouse buttons paint, fitting a pasted bitmap
// to the icon, the name of a new icon's file, and the icon's macro file
// (".MAC": optionally the header keyword, the description and a NUL, then
// the macro text).
#pragma once

#include <win/win.h>

#include <cstdint>

constexpr char kIconControlClass[] = "drwnctrl";
constexpr int kIconGridId = 25701, kIconViewId = 25702, kIconMouseId = 25703;
constexpr int kIconDescriptionBytes = 122;   // 121 characters and the NUL
constexpr uint16_t kIconHeaderString = 344;  // the macro file's header keyword
// A macro file larger than this is not an icon's macro file.
constexpr uint32_t kIconMacroFileMax = 32768;

struct IconEditorRecord {
  HWND dialog;
  uint32_t palette;            // low word the palette id, high word its window
  HGLOBAL image;               // packed DIB being edited; 0 = none
  int16_t viewX, viewY;        // the image in the actual-size view
  int16_t gridX, gridY;        // the magnified image in the grid
  int16_t gridWidth, gridHeight;
  int16_t zoom;                // screen pixels per image pixel
  COLORREF leftColour;         // painted by the physical left button
  COLORREF rightColour;        // painted by the physical right button
  COLORREF* colours;           // the image's colour table as RGB values
  uint16_t colourCount;        // 2, 16, 256, or 0 without a colour table
  uint16_t edited;
  char bitmapFile[82];
  uint16_t saved;
  uint16_t customCount;
  uint16_t* usedColours;       // 8-bit images: 1 per index a pixel uses
  uint16_t buttonsSwapped;
};

// IconImageLoad: the image becomes the record's (the record's old colour
// arrays are freed first). Control sizes are those of the grid and the
// view. 0, or -1 when the colour arrays cannot be had.
int IconImageLoad(IconEditorRecord* r, HGLOBAL image, int gridWidth, int gridHeight, int viewWidth);
void IconImageDrop(IconEditorRecord* r);
// IconColourList: the colours handed to the colour control and its columns
// and rows. 8-bit images get a list of 256 colours (out must hold 256);
// others their own table. Answers the number of colours written.
int IconColourList(const IconEditorRecord* r, COLORREF* out, int* columns, int* rows);
// IconPixelPaint: the pixel under the point of the grid control takes the
// colour of the button (right: the right side, before swapping). 1 when a
// pixel was painted.
int IconPixelPaint(IconEditorRecord* r, int x, int y, bool right);
// IconPixelColour: the pixel's colour (for tests and the view).
COLORREF IconPixelColour(const IconEditorRecord* r, int column, int row);
// IconBitmapDraw: width x height of the bitmap from (fromX, fromY) copied
// to (x, y) of the DC; a width or height of 0 is the bitmap's own. false
// when no memory DC could be had.
bool IconBitmapDraw(HDC to, int x, int y, HBITMAP bitmap, int fromX = 0, int fromY = 0, int width = 0,
                    int height = 0);
// IconBitmapFit: a bitmap or packed DIB (one of them 0) as a packed DIB of
// exactly width x height: one of that size as it is, anything else drawn
// unscaled at the top left of a white bitmap, cut where it is larger.
HGLOBAL IconBitmapFit(HBITMAP bitmap, HGLOBAL dib, int width, int height);
// IconNewIconPath: the typed name cut to its file name and 8 characters,
// in the directory, with ".BMP". 0, or -1 for an empty name, -2 for a name
// holding "?" or "*", -3 when the path does not fit.
int IconNewIconPath(const char* typed, const char* directory, char* out, int size);
// IconPasteText: the clipboard text without what stands from a tab to its
// line's end; written into out (as long as the text).
void IconPasteText(const char* text, char* out);

// The macro file of a custom icon: its bytes, and its bytes taken apart.
// IconMacroBytes answers the number of bytes written (0 when they do not
// fit). IconMacroSplit answers 0, or -27 for a file that is no macro file
// (larger than the limit, or a description longer than 121 characters).
int IconMacroBytes(const char* header, const char* macro, const char* description, int descriptionLength,
                   char* out, int size);
int IconMacroSplit(const char* bytes, uint32_t size, const char* header, char* description, int descriptionSize,
                   char** macro);
// IconMacroFileRead and IconMacroFileWrite: the files of the current icon
// of the manager (its bitmap file with ".MAC"). The read answers 0 or an
// error (-29 missing, only with reportMissing; -27 unreadable or damaged;
// -1 out of memory; 9469 without the header keyword); the macro text, when
// wanted, is a new block the caller frees with delete[]. The write answers
// 0 or -28.
int IconMacroFileRead(HWND manager, char** macro, char* description, bool macroWanted, bool reportMissing);
int IconMacroFileWrite(HWND manager, const char* macro, const char* description, int descriptionLength);
// IconMacroPath: the bitmap file's name with ".MAC" (upper case for the
// read); 0 when there is no name or it does not fit.
int IconMacroPath(const char* bitmap, char* out, int size, bool upper);

// ---- The editor dialog.
struct WindowContext;

// IconEditorRun: the whole editor, for the manager's request (notification
// kind 11) with its parameter (a far bitmap file name to select, or 0).
// 0 when the editor could not be started, else 1.
uint16_t IconEditorRun(HWND owner, LPARAM parameter);
// IconEditorSave: the edited icon stored (kind 13, and OK).
void IconEditorSave();
// IconEditorIconChosen: the icon that is now current loaded (kind 14).
void IconEditorIconChosen();
// IconEditorNewIcon: a new custom icon named in the name dialog, from the
// image given (kept) or the icon of the command id (a copy); 1 when made.
int IconEditorNewIcon(HWND owner, uint16_t commandId, int copy, HGLOBAL image);
LRESULT IconEditorControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// The running editor's dialog and record (0 and null when it is closed).
HWND IconEditorDialog();
IconEditorRecord* IconEditorRecordGet();

// Of the icon palettes: the custom-icon directory of a context's icon set
// ("" when it has none) and the help stack of the palette's dialogs.
const char* IconSetCustomDir(const WindowContext* context);
void IconHelpPush(uint16_t dialogId);
void IconHelpPop();
uint16_t IconHelpTop();
