// The macro trace window, and the classic interface's title, base fonts and
// logical palettes that live beside it.
#pragma once

#include <win/gdi.h>
#include <win/user.h>

#include <cstdint>

// TraceWindowCreate: the trace window (the existing one when there is one),
// shown at the bottom right of the frame without taking the activation; 0
// when it cannot be made (message 9469 is reported; the macro runs on).
HWND TraceWindowCreate();
// TraceWindowGet: the trace window, 0 when none.
HWND TraceWindowGet();
// TraceClassesUnregister: destroys the trace window and unregisters the
// trace and classic key-edit classes; true when both went.
bool TraceClassesUnregister();
// TraceShow: where the reader is (UiService 102): `text` the location (a
// file reference in double angle brackets, then the cell), `line` the macro
// text with the element at byte `position` selected.
void TraceShow(const char* text, uint16_t position, const char* line);
// TraceElementBytes: the length in bytes of the macro element starting at
// `position` of `line` (a character, a braced command to its matching brace
// with quoted braces skipped, or an escaped brace); 0 past the end.
int TraceElementBytes(const char* line, int position);

// The trace window's own messages.
constexpr UINT kTraceSetLocation = 3025, kTraceSetLine = 3026, kTraceSelect = 3027;

// ClassicTitleGet: [Titles] `key` of the settings file ("Velox Classic"
// when unset), at most 80 bytes.
void ClassicTitleGet(const char* key, char* buffer);
constexpr int kClassicTitleMax = 80;
// The classic window's title as read at start-up.
const char* ClassicTitle();

// The three classic fonts: chosen once (ClassicFontsInit), made with the
// classic window (ClassicFontsCreate, all or nothing) and deleted with it.
void ClassicFontsInit();
bool ClassicFontsCreate();
void ClassicFontsDelete();
// ClassicFontRecord: the record the classic font n (0-2) is made from; null
// for other n. ClassicFontRecordFor: the record of font 0 for a display
// metric (the screen width).
const LOGFONT* ClassicFontRecord(int n);
const LOGFONT* ClassicFontRecordFor(int metric);
HFONT ClassicFont(int n);
// DcRestoreObject: classic font n (0-2) into the context; nothing without a
// context, a font or for other n. UiService 4.
void DcRestoreObject(HDC dc, int n);
void DcSystemFont(HDC dc);

// The program palette (the output layer's 256 colours) and a black one.
bool ProgramPaletteCreate();
void ProgramPaletteDelete();
// ProgramPalette (shell.h) answers the program palette.
// PaletteSelectRealize: the program palette into the context, as background
// or foreground, realised; the count of changed entries goes to `count`.
void PaletteSelectRealize(HDC dc, int background, int* count);
void PaletteRestoreDefault(HDC dc);
// PaletteSystemChanged: after the system palette changed, the palettes are
// made again (a one-entry palette through the window's context first).
void PaletteSystemChanged(HWND window);
void PaletteUnrealize(HDC dc);
