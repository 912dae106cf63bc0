// The container library's records and the helpers its entries share.
//
// Everything here is allocated through the session's memory handlers. Objects
// and values that are deleted stay allocated (marked deleted, out of every
// walk) until their container is freed, so a handle the caller still holds
// never points at freed memory while its container lives.
#pragma once

#include <bento/cm.h>

#include <cstddef>
#include <cstdint>

namespace bento {

// Stream offsets are handed to the seek handler as a signed 32-bit offset
// from the start, so a container never reaches past this position.
constexpr uint32_t kMaxStreamPos = 0x7FFFFFFFu;
// The caller's stream handlers move at most 65,535 bytes per call; the
// library moves this much at a time.
constexpr uint32_t kChunk = 32768;
// The most objects a container holds; with the table's size limit this
// bounds the memory a table read from a stream can claim.
constexpr uint32_t kMaxObjects = 0x000FFFFF;

enum class Kind : uint8_t { Plain = 0, Type = 1, Property = 2 };

struct Segment {
  uint32_t start;   // offset inside the value
  uint32_t offset;  // offset in the stream
  uint32_t length;
};

struct Reference {
  uint32_t key;
  CMObjectRec* object;
};

}  // namespace bento

struct CMSessionRec;
struct CMContainerRec;

struct CMObjectRec {
  CMContainerRec* container = nullptr;
  CMObjectRec* next = nullptr;  // the container's walk, creation order
  CMObjectRec* prev = nullptr;
  CMObjectRec* nextDead = nullptr;
  bento::Kind kind = bento::Kind::Plain;
  bool deleted = false;
  char* name = nullptr;  // types and properties only
  CMRefCon refCon = nullptr;
  CMValueRec* firstValue = nullptr;  // the object's values, creation order
  CMValueRec* lastValue = nullptr;
  CMObjectRec** bases = nullptr;  // base types of a type
  uint32_t baseCount = 0;
  uint32_t baseCap = 0;
  uint32_t index = 0;  // position in the table of contents while it is built or read
};

struct CMValueRec {
  CMObjectRec* object = nullptr;
  CMObjectRec* property = nullptr;
  CMObjectRec* type = nullptr;
  CMValueRec* next = nullptr;  // the object's values
  CMValueRec* prev = nullptr;
  CMValueRec* nextDead = nullptr;
  bool deleted = false;
  CMGeneration generation = 0;
  CMRefCon refCon = nullptr;
  CMSize size = 0;
  bento::Segment* segs = nullptr;
  uint32_t segCount = 0;
  uint32_t segCap = 0;
  bento::Reference* refs = nullptr;
  uint32_t refCount = 0;
  uint32_t refCap = 0;
};

struct CMContainerRec {
  CMSessionRec* session = nullptr;
  CMContainerRec* next = nullptr;  // the session's open containers
  CMMetaHandler meta = nullptr;
  char* typeName = nullptr;
  CMRefCon ref = nullptr;
  bool writing = false;
  CMGeneration generation = 0;
  CMContainerFlags flags = 0;
  uint16_t bufferSize = 0;
  uint16_t majorVersion = kCMMajorVersion;
  uint16_t minorVersion = kCMMinorVersion;
  uint32_t dataStart = 0;   // writing: where the container's data began
  uint32_t dataEnd = 0;     // writing: the end of the data written so far
  uint32_t streamLimit = 0; // reading: data lies below this offset (the label's)
  CMObjectRec* first = nullptr;
  CMObjectRec* last = nullptr;
  CMObjectRec* deadObjects = nullptr;
  CMValueRec* deadValues = nullptr;
  uint32_t objectCount = 0;

  CMOpenHandler open = nullptr;
  CMCloseHandler close = nullptr;
  CMFlushHandler flush = nullptr;
  CMSeekHandler seek = nullptr;
  CMTellHandler tell = nullptr;
  CMReadHandler read = nullptr;
  CMWriteHandler write = nullptr;
  CMSizeHandler sizeOf = nullptr;
  CMReadLabelHandler readLabel = nullptr;
  CMWriteLabelHandler writeLabel = nullptr;
  CMContainerNameHandler nameOf = nullptr;
  CMExtractDataHandler extract = nullptr;
  CMFormatDataHandler format = nullptr;
};

struct CMSessionRec {
  CMSessionRec* next = nullptr;  // every live session, newest first
  CMMetaHandler meta = nullptr;
  CMRefCon refCon = nullptr;
  CMReportErrorHandler report = nullptr;
  CMAllocMemoryHandler alloc = nullptr;
  CMFreeMemoryHandler free = nullptr;
  struct MetaEntry* metas = nullptr;
  CMContainerRec* containers = nullptr;
};

struct MetaEntry {
  MetaEntry* next;
  char* typeName;
  CMMetaHandler handler;
};

namespace bento {

// Reports an error through the session's handler (nothing without one); the
// insert is the name of the entry that failed.
void Report(CMSessionRec* session, CMErrorNbr error, const char* entry);
// Reports a null handle to the newest live session, for calls that have no
// session to report to.
void ReportOrphan(CMErrorNbr error, const char* entry);
// Allocates through the session's handler; null (with CM_err_NoMemory
// reported) when it fails or the size does not fit 32 bits.
void* Alloc(CMSessionRec* session, size_t size, const char* entry);
void Free(CMSessionRec* session, void* p);
// A copy of text in the session's memory, or null (reported).
char* CopyText(CMSessionRec* session, const char* text, const char* entry);
// Grows an array of trivially copyable elements to hold at least `need`
// elements. False (reported) when memory runs out; the array is unchanged.
bool Grow(CMSessionRec* session, void** array, uint32_t* cap, uint32_t need, size_t elementSize, const char* entry);

// Container life, shared by the session and container entries.
void FreeContainer(CMContainerRec* c);
void UnlinkContainer(CMContainerRec* c);
// Writes the table of contents and the label of a new container; false when
// that failed (reported).
bool WriteContents(CMContainerRec* c);
// Reads the table of contents of a container whose label has been checked;
// false when it is damaged (reported).
bool ReadContents(CMContainerRec* c, uint32_t tocOffset, uint32_t tocSize);

// Objects: creation and the walk.
CMObjectRec* NewObject(CMContainerRec* c, Kind kind, const char* name, const char* entry);
void AppendObject(CMContainerRec* c, CMObjectRec* o);
// A value appended to the object's values, empty and without property or
// type yet; null (reported) when memory runs out.
CMValueRec* AllocValue(CMObjectRec* o, const char* entry);
void UnlinkValue(CMValueRec* v);
void AttachValue(CMObjectRec* o, CMValueRec* v);
// Deleting keeps the record, marked and out of every walk, until the
// container is freed.
void KillValue(CMValueRec* v);
// False (reported) for a null or deleted object.
bool LiveObject(CMObjectRec* o, const char* entry);
// False (CM_err_ReadOnlyContainer reported) unless the container is new.
bool Writable(CMContainerRec* c, const char* entry);
void FreeObject(CMSessionRec* s, CMObjectRec* o);
void FreeValue(CMSessionRec* s, CMValueRec* v);

// Stream access. Each reports its own failure.
bool StreamSeek(CMContainerRec* c, uint32_t pos, const char* entry);
bool StreamTell(CMContainerRec* c, uint32_t* pos, const char* entry);
bool StreamRead(CMContainerRec* c, void* buffer, uint32_t size, CMErrorNbr error, const char* entry);
bool StreamWrite(CMContainerRec* c, const void* buffer, uint32_t size, uint32_t* written, CMErrorNbr error,
                 const char* entry);

}  // namespace bento
