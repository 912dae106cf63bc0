// The program's one session of the container library, the routines the
// library asks for by operation name (memory, error reports, the stream,
// the label, data conversion), and the one current value inside the
// container of the worksheet file being read or written.
//
// A container is always opened under the type name "VW3" and its stream is
// the current worksheet file of the file layer (filehandle.h): the
// container's data, table of contents and label lie inside that file, the
// label being its last 24 bytes. Everything here runs on the program's one
// thread, inside calls that the file layer makes into the library.
#pragma once

#include <bento/cm.h>

#include <cstdint>

#include "extobjects.h"
#include "filehandle.h"

constexpr const char* kBentoTypeName = "VW3";
constexpr const char* kBentoRecordsProperty = "VW3 Property";
constexpr const char* kExtendedObjectPrefix = "Tarso:ExtendedObject:";
constexpr const char* kExtendedObjectType = "Tarso:Type:ExtendedObject";
constexpr const char* kFormatDescriptionProperty = "Tarso:TOOLS:FormatDescription";

constexpr uint16_t kBentoClassWrite = 7;    // putting data into a container
constexpr uint16_t kBentoClassRead = 8;     // getting it back
constexpr uint16_t kBentoClassOther = 35;   // misuse or damage
constexpr uint16_t kMsgBentoRead = 9236;    // no container, or it cannot be read
constexpr uint16_t kMsgBentoWrite = 9237;   // the container cannot be written

// ---------------------------------------------------------------------------
// The session
// ---------------------------------------------------------------------------
// The one session; null before start-up, when starting failed, and after
// the session ended.
extern CMSession BentoSessionHandle;
// BentoSessionStart: starts the session and registers the stream handlers
// for "VW3"; 1 when the session exists, else 0.
int BentoSessionStart();
// BentoSessionEnd: ends the session without closing open containers (they
// are dropped unwritten, and CurrentContainer with its value is forgotten)
// and forgets its handle; nothing without a session.
void BentoSessionEnd();

// The meta-handlers: the handler for an operation name (compared exactly),
// or null for a name without one.
CMHandlerAddr BentoSessionMetaHandler(const char* operationType);
CMHandlerAddr BentoStreamMetaHandler(const char* operationType);

// ---------------------------------------------------------------------------
// The handlers (the library's handler interface, bento/cm.h)
// ---------------------------------------------------------------------------
// BentoErrorReport: classifies the error number into BentoErrorClass; the
// insert texts are ignored. Always returns.
void BentoErrorReport(CMErrorNbr errorNumber, ...);
// BentoMemAlloc: a moveable global block, locked; null when it cannot be
// had. BentoMemFree: unlocks the block that holds the pointer and frees it
// when no lock is left; a pointer of no block is ignored.
void* BentoMemAlloc(CMSize size);
void BentoMemFree(void* pointer);
// The stream is the current file; the reference is the attributes the
// container was opened with (null) and is not used.
CMRefCon BentoStreamOpen(CMRefCon attributes, const char* mode);
void BentoStreamClose(CMRefCon ref);
// BentoStreamSetPos: low byte of mode 0 from the start, 2 from the end,
// anything else from the position; 0 when moved, else 1.
CMSize BentoStreamSetPos(CMRefCon ref, int32_t offset, int mode);
// BentoStreamGetPos: the position, 0 when it cannot be had.
CMSize BentoStreamGetPos(CMRefCon ref);
// BentoStreamRead / BentoStreamWrite: count bytes (elementSize is not
// used); count when exactly that many moved, else 0.
CMSize BentoStreamRead(CMRefCon ref, void* buffer, CMSize elementSize, CMCount count);
CMSize BentoStreamWrite(CMRefCon ref, const void* buffer, CMSize elementSize, CMCount count);
// BentoStreamSize: the file's size, leaving the position at the end; 0 when
// it cannot be had.
CMSize BentoStreamSize(CMRefCon ref);
// BentoLabelRead: the label from the file's last 24 bytes; nothing is
// stored when they cannot be read. BentoLabelWrite: the label appended at
// the end of the file (a failure is not reported).
void BentoLabelRead(CMRefCon ref, uint8_t* magic, uint16_t* flags, uint16_t* bufferSize, uint16_t* majorVersion,
                    uint16_t* minorVersion, uint32_t* tocOffset, uint32_t* tocSize);
void BentoLabelWrite(CMRefCon ref, const uint8_t* magic, uint16_t flags, uint16_t bufferSize, uint16_t majorVersion,
                     uint16_t minorVersion, uint32_t tocOffset, uint32_t tocSize);
// Data conversion: the stored form is the program's own, copied as is.
void BentoDataExtract(CMRefCon ref, const void* buffer, CMSize size, void* data);
void BentoDataFormat(CMRefCon ref, void* buffer, CMSize size, const void* data);

void BentoErrorClassSet(uint16_t errorClass);
uint16_t BentoErrorClassGet();

#pragma pack(push, 1)
struct BentoLabel {   // 24 bytes, the last of a container's stream
  uint8_t magic[8];
  uint16_t flags;
  uint16_t bufferSize;
  uint16_t majorVersion;
  uint16_t minorVersion;
  uint32_t tocOffset;
  uint32_t tocSize;
};
#pragma pack(pop)
static_assert(sizeof(BentoLabel) == 24);

// ---------------------------------------------------------------------------
// The current value and the extended objects
// ---------------------------------------------------------------------------
// BentoOpenValue: finds (readFlag 1) or creates (0, on a new object kept as
// CurrentValueObject) the value of the type and property in
// CurrentContainer and makes it CurrentValue. 0; 1 when reading a property
// that no object has (no current value); 9236 (reading) or 9237 (writing)
// without a container or when the names cannot be registered or a value
// cannot be made.
int BentoOpenValue(const char* typeName, const char* propertyName, int readFlag);
// BentoOpenValueByProperty: the same for another property, with the type
// and object of the last BentoOpenValue.
int BentoOpenValueByProperty(const char* propertyName, int readFlag);
// BentoValueAttach: the value of the property and CurrentValueType becomes
// CurrentValue (reading: of the first object that has the property;
// writing: a new one of CurrentValueObject, generation 2). 0, 1 when there
// is none to read, 9237 when none could be made.
int BentoValueAttach(int readFlag, CMProperty property);
// BentoReadValueData / BentoWriteValueData: bytes of CurrentValue at an
// offset; the count read, or the count written (0 when the library reported
// an error during the write).
CMSize BentoReadValueData(void* buffer, uint32_t offset, uint32_t count);
CMSize BentoWriteValueData(const void* buffer, uint32_t offset, uint32_t count);
// BentoNewObjectStore: a new object of CurrentContainer handed with the
// description to the tools manager, whose answer is returned (9237 without
// a container or object).
int BentoNewObjectStore(void* description);
// BentoNextFormatDescription: the next object after FormatDescriptionObject
// with the format-description property is kept and its description read by
// the tools manager; the answer is stored in *out and returned (0 when
// there is no container or no further object).
uint16_t BentoNextFormatDescription(uint16_t* out);

// The values of other programs' properties ("Tarso:ExtendedObject:..." of
// type "Tarso:Type:ExtendedObject"), kept from the open to the save
// (ExtendedObjectNode: extobjects.h). The list of the file being opened or
// saved; the open-file record keeps each file's own.
extern ExtendedObjectNode* ExtendedObjectList;
// ExtendedObjectsRead: builds the list from CurrentContainer in the order
// found (nothing without a container or when the list exists); a value that
// cannot be read whole is skipped, memory running out ends the walk. 0.
int ExtendedObjectsRead();
// ExtendedObjectsTake: the list of CurrentContainer read for the open-file
// record of the file opened, which owns it from then on (null: none); the
// current list is left as it was.
ExtendedObjectNode* ExtendedObjectsTake();
// ExtendedObjectsWrite: every node of the list (the saved file's own) as a
// new object and value of CurrentContainer; 9237 when one could not be made
// (the others are still written), also when there is no container; 0 for an
// empty list.
int ExtendedObjectsWrite(const ExtendedObjectNode* list);
void ExtendedObjectsFree();

// ---------------------------------------------------------------------------
// The container of a worksheet file
// ---------------------------------------------------------------------------
// BentoSaveContainerOpen: a new container on the current file, from its
// position on, as CurrentContainer, with the records' value created as
// CurrentValue (a value that cannot be made is not looked at here: the
// writes then fail) and CurrentValuePosition 0. 0, or 9237 when the
// container cannot be opened.
int BentoSaveContainerOpen();
// BentoReadContainerOpen: the container of the current file as
// CurrentContainer, with the records' value as CurrentValue and
// CurrentValuePosition 0. 0, or 9236 (nothing left open) when the container
// or its records' value cannot be found.
int BentoReadContainerOpen(FileHandleRec* handle);

// The tools manager's entries (stand-ins answer failure until it exists).
int ToolsReadFormatDescription(CMContainer container, CMObject object);
int ToolsObjectStore(void* description, CMContainer container, CMObject object);
