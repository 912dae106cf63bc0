// The binding of the object and filter tools manager Z5WTLS02: the library
// is loaded from the program directory the first time an embedded-object
// operation needs it, its entries are bound by name, and one session with
// one client document serves the whole program.
//
// Object and class handles are the manager's 32-bit far references of its
// records (what a drawn object keeps in its tail); 0 is none. Every
// operation answers 0 (a null handle) when the manager cannot be loaded or
// a call into it fails; the program runs on without it.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct ObtkSessionRec;

// The rectangle and point records the drawing layer hands over.
struct ToolsPaintRecord {
  int16_t left, top, right, bottom;
  HDC deviceContext;
  uint32_t object;
};
using ToolsRectRecord = ToolsPaintRecord;
struct ToolsPointRecord {
  int16_t x, y;
  uint32_t object;
};
struct ToolsSizeRecord {
  int16_t width, height;
};

// ToolsManagerLoad: loads and binds the library, opens the session and its
// document; 1, or 0 with nothing left loaded.
int ToolsManagerLoad();
// ToolsDocRename: the current file's name becomes the session document's.
int ToolsDocRename();

// Objects made by the manager. The create operations answer the handle.
uint32_t ToolsObjectCreateNew(uint32_t objectClass);
uint32_t ToolsObjectFromBento(void* container, void* object);
uint32_t ToolsObjectFromOleStream(void* stream);
uint32_t ToolsObjectFromClipboard();
// ToolsLinkFromClipboard / ToolsNewLink: a linked object in the clipboard
// format of the kind (2 bitmap, 3 metafile picture, 8 DIB, else none).
uint32_t ToolsLinkFromClipboard(uint16_t formatKind);
uint32_t ToolsNewLink(const char* application, const char* topic, const char* item, uint16_t formatKind);

int ToolsObjectActivate(uint32_t object);
// ToolsObjectFitExtent: the object's extent becomes its size (reset: its
// host words say it was never placed).
int ToolsObjectFitExtent(uint32_t object, int reset);
int ToolsObjectOpen(uint16_t verb, uint32_t object);
int ToolsObjectClose(uint32_t object, int destroying);
int ToolsObjectDestroy(uint32_t object);
int ToolsObjectPaint(const ToolsPaintRecord* record);
// ToolsObjectSetRect: the record's corners, in device units of its device
// context, become the object's rectangle and extent.
int ToolsObjectSetRect(const ToolsRectRecord* record);
int ToolsObjectClearPoint(ToolsPointRecord* record);
// ToolsObjectGetSize: the object's size in twips; the height.
int ToolsObjectGetSize(uint32_t object, ToolsSizeRecord* size);
// ToolsObjectSetMode: the link's update mode (2 automatic, else on request).
int ToolsObjectSetMode(uint32_t object, uint16_t mode);
int ToolsObjectUpdate(uint32_t object);
int ToolsObjectUnlink(uint32_t object);
// ToolsObjectCopy: the object put on the clipboard by the manager; not 0 on
// success.
int ToolsObjectCopy(uint32_t object);
// ToolsClassFindByDescription: the class whose description matches without
// regard to case, 0 when none.
uint32_t ToolsClassFindByDescription(const char* description);
// ToolsClassByName: the tools manager's class of that name (compared
// without case, in the Windows character set), 0 when none.
uint32_t ToolsClassByName(const char* name);
// ToolsObjectClassName / ToolsObjectOpenSelected: for the embedded object
// selected on the current sheet.
int ToolsObjectClassName(char* buffer);
int ToolsObjectOpenSelected(uint16_t verb);
// ActiveToolsObjectGet: the active object, 0 when none.
uint32_t ActiveToolsObjectGet();
// ToolsSessionEnd: ends the session and releases the library.
int ToolsSessionEnd(ObtkSessionRec* session);
// ToolsShutdown: the frame's end: the open object is updated when active
// and destroyed, and the session ended.
void ToolsShutdown();

// ToolsHostNotify: what the manager tells the host (object, code, pointer,
// value); the host's 32-bit answer.
int32_t ToolsHostNotify(void* object, int16_t code, intptr_t pointer, intptr_t value);

// The binding's state, for those who look at it.
struct ToolsHostView {
  uint16_t module;
  ObtkSessionRec* session;
  uint32_t document;
  uint32_t openObject;
  uint32_t activeObject;
  int16_t lastWidth, lastHeight;
  const char* documentName;
};
ToolsHostView ToolsHostState();
// ToolsHostEntry: the bound entry of the name (null when not bound).
void* ToolsHostEntry(const char* name);
