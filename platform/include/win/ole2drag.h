// OLE2DRAG of the Windows layer: drag and drop between the documents of a
// program. Documents register their windows, tab strips and tab-strip
// scroll areas as drop targets; OLE2DRAGDROP runs a drag with the mouse
// captured and calls the program back through the entries it exports by
// name (below). A program that lacks an entry is never called for it: a
// target without the feedback entry gets none, one without OLEPASTEDRAGOBJ
// takes no drop.
#pragma once

#include <win/wintypes.h>

#include <cstddef>
#include <cstdint>

// The drag record the program builds and hands to OLE2DRAGDROP; the
// library hands it back to the feedback entries. 125 bytes in the 16-bit
// layout; its five far pointers are native here, which makes it 145.
#pragma pack(push, 1)
struct Ole2DragRecord {
  uint16_t kind;            // 1 a range, 2 drawn objects, 4 a chart, 8 an object dragged as its range
  void* document;           // the source file's OLE document record
  uint16_t fileId;          // the source file
  uint32_t reserved8;
  uint16_t descriptionAtom;
  uint16_t firstObject;
  uint16_t flags;           // the drag flags
  uint32_t cell;            // packed cell under the pointer (written by the feedback)
  void* bounds;             // the dragged cells' RangeBounds (8 bytes: column, sheet, row twice)
  void* reference;          // the dragged cells' reference record
  uint16_t reserved30;
  uint16_t ownDocument;
  uint16_t reserved34;
  uint16_t sheet;
  int16_t lastX, lastY;
  uint16_t keys;
  int16_t relativeX, relativeY;
  uint8_t start[12];
  void* selectionText;
  uint8_t recordFlags;
  uint8_t reserved65;
  void* feedback;           // void (*)(int16_t x, int16_t y): draws and erases the outline
  int16_t outlineWidth, outlineHeight;
  int16_t offsetX, offsetY;
  uint8_t attributes[47];
};
#pragma pack(pop)
static_assert(sizeof(Ole2DragRecord) == 145);
static_assert(offsetof(Ole2DragRecord, cell) == 22 && offsetof(Ole2DragRecord, sheet) == 48 &&
              offsetof(Ole2DragRecord, feedback) == 82 && offsetof(Ole2DragRecord, attributes) == 98);

constexpr uint16_t kOleDragRange = 1;
constexpr uint16_t kOleDragObjects = 2;
constexpr uint16_t kOleDragChart = 4;
constexpr uint16_t kOleDragObjectRange = 8;

// Feedback types of OLEQSPDRAGFEEDBACK.
constexpr uint16_t kOleFeedbackEnter = 1;
constexpr uint16_t kOleFeedbackLeave = 2;
constexpr uint16_t kOleFeedbackMove = 3;

// Drop types handed to OLEPASTEDRAGOBJ (the result of a drop).
constexpr uint16_t kOleDropCopy = 1;
constexpr uint16_t kOleDropMove = 5;
constexpr uint16_t kOleDropLink = 8;
constexpr uint16_t kOleDropObject = 16;
constexpr uint16_t kOleDropLinkInside = 128;

// The pointer shapes given to OLESETCURSOR.
constexpr uint16_t kOleCursorCopy = 35;
constexpr uint16_t kOleCursorMove = 36;

// How often a resting pointer's move is repeated, so that the program's
// edge scrolling runs while the pointer stays still.
constexpr UINT kOleDragRepeatMs = 50;

// The entries the program exports (by these names), as the library calls them.
using OleDragFeedbackProc = void (*)(int16_t x, int16_t y, uint16_t keys, Ole2DragRecord* record, uint16_t type);
using OleSetupRangeProc = void* (*)(uint16_t sheet, int16_t x, int16_t y, uint16_t lastColumn, uint16_t lastRow);
using OleSetupBoxProc = void* (*)(uint16_t sheet, int16_t x, int16_t y, int16_t width, int16_t height);
using OleSetupSelProc = void (*)(uint16_t sheet, int16_t x, int16_t y);
using OleNeedSwitchProc = int (*)(int16_t x, int16_t y);
using OleSetCursorProc = void (*)(int16_t x, int16_t y, uint16_t cursor, uint16_t, uint16_t);
using OleDragScrollInitProc = void (*)();
using OleActivateWindowProc = int (*)(void* document, uint16_t unused);
using OleTabForwardProc = void (*)(HWND strip, int16_t x, int16_t y, void* out);
using OleInitTabScrollProc = void (*)(HWND strip, int on, void* document);
using OleTabScrollProc = void (*)(HWND strip, int16_t x, int16_t y);
using OleDropMenuProc = uint16_t (*)(uint16_t, uint16_t, int16_t y, int16_t x, HWND owner, uint16_t flags);
using OleGetDocNameProc = int (*)(void* document, char* buffer, uint16_t* size);
using OleEnumFormatsProc = UINT (*)(UINT previous, uint16_t flags);
using OleRenderProc = uint16_t (*)(HANDLE* out, const void* range, UINT format, int16_t fileId, void* object);
using OlePasteDragProc = int (*)(uint16_t dropType, void* document, HANDLE data, UINT format, DWORD size,
                                 const void* sourceRange, uint16_t dropKind, DWORD point, DWORD targetCell,
                                 const char* fileName);

// Flags of OLEGETDROPTYPEFROMMENU: 8 the data can be linked, 16 it holds objects.
constexpr uint16_t kOleMenuLinkable = 8;
constexpr uint16_t kOleMenuObjects = 16;

// Registrations: each writes its registration into *place (null on
// failure) and answers 1 when made. A revoke answers 1 when it let one go.
WINLAYER_API int OLE2REGISTERDRAGDROP(void* document, HWND window, void** place);
WINLAYER_API int OLE2REGISTERTABWINDOW(HWND tabWindow, void** place, void* document);
WINLAYER_API int OLE2REGTABSCRLWINDOW(HWND tabScrollWindow, void** place, void* document);
WINLAYER_API int OLE2REVOKEDRAGDROP(void* registration);
WINLAYER_API int OLE2REVOKETABDROP(void* registration);
WINLAYER_API int OLE2REVOKETABSCRLDROP(void* registration);
// Runs the drag: *result becomes the drop type when the data were dropped,
// 0 when Escape cancelled it, the target refused it or no target took it.
// The data rendered for a drop are the library's and freed after it.
WINLAYER_API void OLE2DRAGDROP(Ole2DragRecord* record, DWORD* result);
// How many registrations live (for leak checks of the tests).
WINLAYER_API UINT Ole2DragTestRegistrations(void);
