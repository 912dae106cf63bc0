// The print preview: a print job drawn page by page into the preview window
// with the printer's measurements, whole, enlarged or several pages at once,
// waiting between pages for the keys that choose the next view.
#pragma once
#include <win/wintypes.h>

#include <cstdint>

#include "pagesettings.h"

// The record a preview job keeps while it runs.
struct PreviewRecord {
  int16_t printerPpiX, printerPpiY;
  int16_t cleared[4];
  uint16_t infoContext;
  uint8_t language;
  uint8_t fontCaches[3][256];
  uint16_t autoAreaFlag;
};

// PreviewZoom: 0 the whole page, 1 and 2 enlarged 2 and 4 times, -1 to -4
// several pages (2, 4, 9, 16).
constexpr int16_t kZoomWhole = 0, kZoomTwice = 1, kZoomFour = 2, kZoomTwoPages = -1, kZoomFourPages = -2,
                  kZoomNinePages = -3, kZoomSixteenPages = -4;

// Preview key codes (the keyboard layer's codes for the preview's keys and
// icons, with the panel codes of Left, Right, Enter and Escape).
namespace previewkey {
constexpr uint32_t kLeft = 3, kRight = 4, kClose = 7, kIgnored = 10, kNext = 11, kCloseEsc = 12, kNextAlt = 13;
constexpr uint32_t kUp = 6148, kDown = 6149, kPageUp = 6152, kPageDown = 6153;
constexpr uint32_t kPlus = 43, kMinus = 45, kWhole = 42, kRedraw = 46;
constexpr uint32_t kWholeIcon = 6282, kTwoPages = 6283, kToSheet = 6284, kCloseIcon = 6285, kFourNine = 6286,
                   kPrevious = 6296;
constexpr uint32_t kEngineEscape = 6161;
}  // namespace previewkey

// The page layout of one page in the window, in pixels.
struct PreviewFrameLayout {
  int16_t height, width;
  int16_t left, top, right, bottom;
  int16_t shadowRight, shadowBottom;
  int16_t printLeft, printTop, printHeight, printWidth;
};
constexpr uint8_t kFitWidthBound = 0x01, kFitHeightBound = 0x04;
constexpr uint8_t kFitBarHorizontal = 0x02, kFitBarVertical = 0x08;

// What survives between passes and what the tests read.
struct PreviewState {
  int16_t zoom;
  int16_t scrollX, scrollY;
  int16_t rangeX, rangeY;       // scroll ranges (0 ... range)
  int16_t cellIndex;
  int16_t firstShown;           // the first page of a multi-page view
  int16_t firstPage, lastPage;  // the job's page numbers
  int16_t currentPage;
  bool barH, barV;              // the bars shown
  bool redraw, waiting, moved, barsChanged, atEnd;
  uint8_t fit;
  PreviewFrameLayout frame;     // the layout of the page drawn last
};
const PreviewState& PreviewStateGet();
void PreviewStateReset();
// PreviewPagesSet: the job's page numbers and the page to show.
void PreviewPagesSet(int16_t first, int16_t last, int16_t current);

// The window the preview draws in: the shell's full-screen client by
// default.
void PreviewWindowSet(HWND window);
HWND PreviewWindow();

// Page hooks of the device while a preview job runs.
int PreviewPageStart(const char* name, const uint8_t* settings, int16_t w, int16_t h);
int PreviewPageEnd();
int PreviewJobEnd();
int PreviewWindowAvailable();
// PreviewKeyApply: one key code while waiting: the page status to answer,
// or kPreviewKeepWaiting when the key decided nothing.
constexpr int kPreviewKeepWaiting = 0x7FFF;
int PreviewKeyApply(uint32_t key);
// PreviewKeyCode: a key as the keyboard gives it in the preview's codes
// (Left, Right, Enter, Backspace, Escape and Break become 3, 4, 11, 13, 12
// and 7).
uint32_t PreviewKeyCode(uint32_t key);
// The key reader while waiting (null: the panel's).
void PreviewKeysSet(uint32_t (*next)());

PreviewFrameLayout PreviewPageGeometry(const PageSettings& page, int16_t windowWidth, int16_t windowHeight);
int PreviewWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PreviewScrollBarsSet();
void PreviewScrollPosSet();
void PreviewScrollBarShow(int bar, bool show);
void PreviewCursorSet();
void PreviewBackgroundClear(int flag);
int PreviewFrameEvent();
void PreviewFontCacheClear();
int PreviewActiveTest();

// Multi-page arithmetic.
int PreviewGridColumns(int16_t zoom);
int PreviewGridRowsOf(int16_t zoom);
int PreviewGridRows();
int PreviewGridRow();
int16_t PreviewGridRowFirstPage(int row);
void PreviewGridRealign();

// The print job's preview steps: the record and the device (0 or a
// message), the output passes until the user leaves, and the teardown.
int PreviewJobStart(HDC infoContext, int16_t pageCount);
// PreviewJobOutput: the passes; `pageSetUp` runs after every page begin
// (the file's fonts and the page background on the device).
void PreviewJobOutput(bool (*sequence)(void*), void (*pageSetUp)(void*), void* context);
void PreviewJobFinish();
PreviewRecord* PreviewRecordGet();
// The print-range list a preview left for the sheet: installed at the next
// preview's start (before anything of the job is set up), put back at its
// end (after the job's settings are back).
void PreviewRangesResume();
void PreviewRangesEnd();
