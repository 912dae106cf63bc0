// Named display objects: the named pictures (the current chart, a named
// chart of this or another file, a picture file, a blank frame) that the
// drawing layer shows over a worksheet. Each format set keeps its objects in
// a ring; a chart object of the drawing layer points to the named object it
// shows and the named object points back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fmtstate.h"
#include "rangedesc.h"

struct DrawObject;

constexpr int kNamedObjectNameMax = 15;
constexpr int kNamedObjectSourceMax = 96;
constexpr uint16_t kGraphElementSize = 70;
constexpr uint16_t kGraphElementKind = 5;

// Graph types.
constexpr uint16_t kGraphCurrentChart = 0;
constexpr uint16_t kGraphNamedChart = 1;
constexpr uint16_t kGraphPictureFile = 2;   // a PIC picture file
constexpr uint16_t kGraphBlank = 3;
constexpr uint16_t kGraphMetafile = 4;     // a CGM picture file

// Flags of NamedObjectCreate and NamedObjectDelete.
constexpr uint16_t kNamedObjectRing = 1;          // create: link and journal; delete: unlink
constexpr uint16_t kNamedObjectReleaseLink = 2;   // delete: release the source link when last

// NamedObjectStatus values.
constexpr int16_t kNamedStatusNoMemory = -1;
constexpr int16_t kNamedStatusDuplicate = 1;

// Prompt flags of NamedObjectChoose.
constexpr uint8_t kChooseInView = 0x04;
constexpr uint8_t kChoosePlaced = 0x10;
constexpr uint8_t kChooseNoExclusion = 0x20;
constexpr uint8_t kChooseNoGroup = 0x40;
constexpr uint8_t kChooseNoLocked = 0x80;
constexpr uintptr_t kNamedChooseCancelled = 0xFFFE;

#pragma pack(push, 1)
// An element of a named object's element list: a display-layer block. The
// fields every element has come first; a chart picture's fields, a line's
// or a text's tail follow them.
struct GraphElement {
  GraphElement* next;
  int16_t box[4];            // frame units, re-measured after every change
  uint16_t size;             // 70 for a chart picture
  uint16_t kind;             // 2 line, 5 chart picture, 7 text
  uint8_t transform[30];     // DrawObjectTransform layout: the identity at creation
  uint8_t flags;             // kElementSelected, kElementRemoved, kElementFixed
  uint8_t drawnState;        // handles last drawn
  uint8_t lineColour;
  uint8_t fillColour;
  uint8_t attrBits;          // kElementLineGiven, kElementFillGiven
  // The chart picture's fields.
  int16_t deviceWidth;       // of the frame the picture is drawn in (the object painter sets them)
  int16_t deviceHeight;
  uint16_t aspectNum;        // frame height x 256 / frame width
  uint16_t aspectDen;        // the device's vertical over horizontal resolution x 256
  void* picture;             // the chart picture, in the chart engine's blocks
  uint16_t pictureBuilt;     // 0: no picture yet
  struct ChartPartRecord* parts;   // the elements recorded by the picture player
  uint16_t partsRecorded;
};

// Element kinds, flags and attribute bits.
constexpr uint16_t kElementLine = 2, kElementText = 7;
constexpr uint8_t kElementSelected = 0x01, kElementRemoved = 0x04, kElementFixed = 0x08;
constexpr uint8_t kElementLineGiven = 0x01, kElementFillGiven = 0x04;

// A line element's tail: its points (x, y pairs of frame units, before the
// element's transform) follow it.
struct GraphLineTail {
  uint16_t pointCount;
  uint8_t colour;
  uint8_t style;             // 0 no line
  uint8_t ends;              // as a line shape's: arrowheads, closed
  uint8_t smoothing;         // index into the line shapes' tension table
};
// A text element's tail: the box its text was measured into (frame units,
// before the transform), its font number and its text, kept in the block
// after the tail.
struct GraphTextTail {
  int16_t textBox[4];
  uint16_t font;
  char* text;
};
struct NamedDisplayObject {
  FmtRingNode link;          // ring links: first, so that the head in the format set is one
  DrawObject* shownBy;       // null while not placed
  char name[kNamedObjectNameMax + 1];
  uint8_t creation;          // 1
  uint16_t graphType;
  uint8_t flags;             // bit 1 set at creation
  uint8_t state;
  char source[kNamedObjectSourceMax];   // "<<" file ">>" chart name, for another file's chart
  GraphElement* elements;
  uint16_t zoom[2];          // percentages, 100/100 at creation
  uint8_t defaults[kFormatDefaultAttrBytes];
  uint16_t word15;           // 15 at creation
  int16_t ownerFile;
  uint16_t sequence;
  uint16_t exclusion;        // prompts may refuse objects whose word is set
  uint16_t pictureHandle;    // graph type 5 a metafile, 6 and 7 a bitmap's global block
};
#pragma pack(pop)

// The tails of line and text elements, where a chart picture keeps its own
// fields; the points of a line follow its tail.
constexpr size_t kGraphElementHead = offsetof(GraphElement, deviceWidth);
inline GraphLineTail* GraphLineOf(GraphElement* e) {
  return reinterpret_cast<GraphLineTail*>(reinterpret_cast<uint8_t*>(e) + kGraphElementHead);
}
inline GraphTextTail* GraphTextOf(GraphElement* e) {
  return reinterpret_cast<GraphTextTail*>(reinterpret_cast<uint8_t*>(e) + kGraphElementHead);
}
inline uint8_t* GraphLinePoints(GraphElement* e) { return reinterpret_cast<uint8_t*>(GraphLineOf(e) + 1); }

// NamedObjectsEach: the routine on every named display object of the
// format set's ring, in ring order (the next one is taken first, so the
// routine may unlink the one it is given); a damaged ring ends the walk.
template <typename F>
void NamedObjectsEach(FormatSet* set, F&& f) {
  constexpr int kRingMax = 0x10000;
  if (set == nullptr) return;
  int guard = 0;
  for (FmtRingNode* n = set->ring.next; n != nullptr && n != &set->ring && guard < kRingMax; ++guard) {
    FmtRingNode* next = n->next;
    f(reinterpret_cast<NamedDisplayObject*>(n));
    n = next;
  }
}

extern int16_t NamedObjectStatus;
// g_namedObjectFileOverride: the file being read while a file is read, which
// owns the objects made meanwhile; -1 otherwise (the working sheet's file).
extern int16_t g_namedObjectFileOverride;

NamedDisplayObject* NamedObjectCreate(const char* name, uint16_t flags);
NamedDisplayObject* NamedObjectAlloc(const char* name, uint16_t flags);
// NamedObjectNameFree: the name normalised into out (16 bytes); 0 when an
// object has it.
const char* NamedObjectNameFree(const char* name, char* out);
NamedDisplayObject* NamedObjectFind(const char* name);
int NamedObjectDelete(NamedDisplayObject* object, uint16_t flags);
// NamedObjectUndoCreate: the rollback of a creation.
void NamedObjectUndoCreate(NamedDisplayObject* object);
int NamedObjectRange(const char* name, RangeDesc* out);
// NamedObjectNameCheck: 0 when the typed text names an object the prompt
// may take (*found set), else non-zero after showing text 4387.
int NamedObjectNameCheck(const char* text, uint8_t flags, NamedDisplayObject** found);
// NamedObjectNamesList: the names for the prompt's list, each with its
// terminator, within the size; 0 or 9218.
int NamedObjectNamesList(uint8_t flags, char* list, int size, int* used);
NamedDisplayObject* NamedObjectChoose(const char* prompt, uint16_t textNumber, uint8_t flags);

// The prompt that lets the user pick a named object (a request of the
// host's prompt service).
constexpr uint8_t kNamedPromptKind = 15;
constexpr uint8_t kNamedPromptPointed = 6;   // the answer is a pointed range
constexpr int kPromptCancelled = -2;
constexpr int kNamedAnswerMax = 64;
#pragma pack(push, 1)
struct NamedObjectPrompt {
  uint8_t kind;           // kNamedPromptKind
  uint32_t result;        // cleared before the request
  const char* text;
  uint8_t flags;
  int (*check)(const char* text, uint8_t flags, NamedDisplayObject** found);
  int (*list)(uint8_t flags, char* list, int size, int* used);
  uint8_t answerKind;     // kNamedPromptPointed, or a typed name
  char answer[kNamedAnswerMax];
  RangeDesc range;
};
#pragma pack(pop)
// NamedObjectAtRange: the named object whose chart object lies in a pointed
// range (the drawing layer's lookup); null when none.
NamedDisplayObject* NamedObjectAtRange(const RangeDesc* range);
// EmbeddedPictureRelease: releases an embedded object's picture.
void EmbeddedPictureRelease(uint32_t handle);

// Deferred release of the picture of a named object and of other objects
// through the undo journal.
struct FormatReleaseRef {
  uint32_t handle;
  uint16_t type;
};
int UndoDeferFormatRelease(uint32_t handle, uint16_t type);
// ObjectDataFree: releases a picture or object by its type (5 metafile, 6
// and 7 bitmap block, 16 tools-manager object, 17 embedded picture).
void ObjectDataFree(uint32_t handle, uint16_t type);
