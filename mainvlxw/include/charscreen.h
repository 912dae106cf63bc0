// The classic character screen: the classic window's grid of character
// cells, written, cleared, recoloured and scrolled as on a text screen,
// with a caret. The window layer owns the window and its screen record
// (UiService code 9); these operations draw into it and keep its
// attribute bytes (background colour index in bits 0-3, foreground index
// in bits 4-7) in step with what is shown.
#pragma once

#include <cstdint>

#include <win/wintypes.h>

// The screen information record of ScreenInfo (24 bytes). On the way in,
// `columns` not 0 asks for the whole window's columns rather than the
// text area's.
#pragma pack(push, 1)
struct ScreenInfoRecord {
  uint16_t columns;
  uint16_t rows;
  uint16_t one1, zero1, one2;
  uint16_t cellWidth, cellHeight;
  uint16_t pixelsPerInchX, pixelsPerInchY;
  uint16_t kind, one3, zero2;
};
#pragma pack(pop)
static_assert(sizeof(ScreenInfoRecord) == 24);

constexpr int kScreenColours = 4;        // background colour indexes 0-3
constexpr int kScreenForegrounds = 8;    // foreground indexes 0-7
constexpr int kScreenTextMost = 513;     // bytes of one write after conversion
constexpr int kCaretUnderline = 0, kCaretBlock = 1;
// ScreenEvent kinds.
constexpr int kScreenEventPaint = 0, kScreenEventDrawModeA = 1, kScreenEventDrawModeB = 2;

int ScreenInfo(ScreenInfoRecord* record);   // -> 24
int ScreenOpen();                           // -> 0
int ScreenClose();                          // -> 0
void ScreenCursorSet(int column, int row);
void ScreenCursorGet(int* column, int* row);
void ScreenWrite(const char* text, int foreground);
void ScreenWriteEx(const char* text, int length, int foreground, int offset);
void ScreenSetColours(int columns, int rows, int background);
void ScreenFill(int columns, int rows, int colour);
void ScreenClear(int columns, int rows);
void ScreenScroll(int columns, int rows, int toColumn, int toRow);
void ScreenMin(int limit, int value, int16_t* out);
void CaretHide();
void CaretShow();
void CaretShape(int shape);
int CaretShown();
// ScreenEvent: kind 0 paints `value` (a window); kinds 1 and 2 turn a
// display mode of the drawing layer on (value not 0) or off.
int ScreenEvent(int kind, int value);
void ScreenFillAll(int colour);

// The colours ScreenOpen chose: a background colour, a foreground by
// background and foreground index, whether the display is monochrome.
COLORREF ScreenBackgroundColour(int background);
COLORREF ScreenForegroundColour(int background, int foreground);
int ScreenMonochrome();

// The table of screen operations, in the order the screen-writing code
// addresses them.
struct ScreenOperations {
  int (*info)(ScreenInfoRecord*);                       // 1
  int (*open)();                                        // 2
  int (*close)();                                       // 3
  int (*none4)();                                       // 4: -> 1
  int (*none5)();                                       // 5: -> 1
  void (*cursorSet)(int column, int row);               // 6
  void (*write)(const char* text, int foreground);      // 7
  void (*writeEx)(const char*, int, int, int);          // 8
  void (*setColours)(int columns, int rows, int background);   // 9
  void (*fill)(int columns, int rows, int colour);      // 10
  void (*clear)(int columns, int rows);                 // 11
  void (*scroll)(int, int, int, int);                   // 12
  intptr_t (*identity)(intptr_t);                       // 13
  void (*min)(int limit, int value, int16_t* out);      // 14
  void (*caretHide)();                                  // 15
  void (*caretShow)();                                  // 16
  void (*caretShape)(int shape);                        // 17
  int (*pageService)();                                 // 18
  int (*drawService1)();                                // 19
  void (*cursorSetAgain)(int column, int row);          // 20
  int (*drawService2)();                                // 21
  int (*none22)();                                      // 22: -> 0
  int (*none23)();                                      // 23: -> 0
  int (*drawService3)();                                // 24
  int (*drawService4)();                                // 25
  void (*none26)();                                     // 26
  int (*event)(int kind, int value);                    // 27
  void (*fillAll)(int colour);                          // 28
};
static_assert(sizeof(ScreenOperations) == 28 * sizeof(void*));
const ScreenOperations* ScreenOperationsTable();
