// The container library (module Z5WBEN01): sessions, containers, objects,
// properties, types and values stored in a byte stream that the caller owns.
//
// The library does no input or output of its own. Everything it needs from
// its caller (memory, error reports, the stream, the container label, data
// conversion) it asks for by operation name through meta-handlers: the
// session's meta-handler answers the session operations, and the handler
// registered for a container's type name (CMSETMETAHANDLER) answers the
// stream operations of containers opened under that type name.
//
// Names are the upper-case names programs import; the module also exports
// every entry under its mixed-case name ("CMOpenContainer") for programs that
// bind it by name with GetProcAddress.
//
// Ownership: sessions, containers, objects and values are the library's and
// die with their container (or session). Texts handed in are copied; texts
// handed out live as long as the object they belong to.
#pragma once

#include <cstdarg>
#include <cstdint>

#define CM_API extern "C" __attribute__((visibility("default")))

struct CMSessionRec;
struct CMContainerRec;
struct CMObjectRec;
struct CMValueRec;

typedef CMSessionRec* CMSession;
typedef CMContainerRec* CMContainer;
typedef CMObjectRec* CMObject;
typedef CMObject CMProperty;  // properties and types are objects too
typedef CMObject CMType;
typedef CMValueRec* CMValue;
typedef void* CMRefCon;
typedef uint32_t CMSize;
typedef uint32_t CMCount;
typedef uint32_t CMGeneration;
typedef uint32_t CMObjectID;
typedef uint16_t CMContainerUseMode;
typedef uint32_t CMContainerFlags;
typedef uint32_t CMErrorNbr;
typedef int CMBoolean;

// A handler address as a meta-handler hands it out; the library casts it to
// the handler type of the operation asked for (below).
typedef void (*CMHandlerAddr)();
// A meta-handler: the handler for an operation name, or null when the caller
// has none (the library then does without, or fails the operation).
typedef CMHandlerAddr (*CMMetaHandler)(const char* operationType);

// ---------------------------------------------------------------------------
// Operation names and the handler types behind them
// ---------------------------------------------------------------------------

// Session operations (asked of the session's meta-handler).
#define CMReportErrorOpType "Apple:ReportError"
#define CMAllocMemoryOpType "Apple:AllocMemory"
#define CMFreeMemoryOpType "Apple:FreeMemory"
// errorNumber, then the insert texts of the message (const char*), ended by
// nothing in particular: the handler may ignore them. Must return.
typedef void (*CMReportErrorHandler)(CMErrorNbr errorNumber, ...);
typedef void* (*CMAllocMemoryHandler)(CMSize size);
typedef void (*CMFreeMemoryHandler)(void* pointer);

// Stream operations (asked of the handler registered for the type name).
#define CMOpenOpType "Apple:OpenStream"
#define CMCloseOpType "Apple:CloseStream"
#define CMFlushOpType "Apple:FlushStream"
#define CMSeekOpType "Apple:SetPosStream"
#define CMTellOpType "Apple:GetPosStream"
#define CMReadOpType "Apple:ReadStream"
#define CMWriteOpType "Apple:WriteStream"
#define CMEofOpType "Apple:EofStream"
#define CMTruncOpType "Apple:TruncateStream"
#define CMSizeOpType "Apple:SizeStream"
#define CMReadLblOpType "Apple:ReadLabel"
#define CMWriteLblOpType "Apple:WriteLabel"
#define CMParentOpType "Apple:ReturnParentValue"
#define CMContainerNameOpType "Apple:ReturnContainerName"
#define CMTargetTypeOpType "Apple:TargetContainerDynamicValueType"
#define CMExtractDataOpType "Apple:ExtractData"
#define CMFormatDataOpType "Apple:FormatData"

// The stream reference is what the open handler returned for the attributes
// the container was opened with; mode is "rb" for reading, "wb" for a new
// container.
typedef CMRefCon (*CMOpenHandler)(CMRefCon attributes, const char* mode);
typedef void (*CMCloseHandler)(CMRefCon ref);
typedef CMSize (*CMFlushHandler)(CMRefCon ref);
// mode low byte: kCMSeekSet (0) from the start, kCMSeekEnd (2) from the end,
// anything else from the current position. 0 on success.
typedef CMSize (*CMSeekHandler)(CMRefCon ref, int32_t offset, int mode);
typedef CMSize (*CMTellHandler)(CMRefCon ref);
// Returns the count transferred, or 0 when fewer than asked moved.
typedef CMSize (*CMReadHandler)(CMRefCon ref, void* buffer, CMSize elementSize, CMCount count);
typedef CMSize (*CMWriteHandler)(CMRefCon ref, const void* buffer, CMSize elementSize, CMCount count);
typedef CMSize (*CMEofHandler)(CMRefCon ref);
typedef CMBoolean (*CMTruncHandler)(CMRefCon ref, CMSize containerSize);
typedef CMSize (*CMSizeHandler)(CMRefCon ref);
// The label is the stream's last 24 bytes (see the label layout below). The
// read handler leaves its outputs untouched when the stream has no label.
typedef void (*CMReadLabelHandler)(CMRefCon ref, uint8_t* magic, uint16_t* flags, uint16_t* bufferSize,
                                   uint16_t* majorVersion, uint16_t* minorVersion, uint32_t* tocOffset,
                                   uint32_t* tocSize);
typedef void (*CMWriteLabelHandler)(CMRefCon ref, const uint8_t* magic, uint16_t flags, uint16_t bufferSize,
                                    uint16_t majorVersion, uint16_t minorVersion, uint32_t tocOffset,
                                    uint32_t tocSize);
typedef CMValue (*CMParentValueHandler)(CMRefCon ref);
typedef const char* (*CMContainerNameHandler)(CMRefCon ref);
typedef CMType (*CMTargetTypeHandler)(CMRefCon ref);
// Conversion between the container's stored form (buffer) and the caller's
// data: extract copies size bytes of buffer into data, format the reverse.
typedef void (*CMExtractDataHandler)(CMRefCon ref, const void* buffer, CMSize size, void* data);
typedef void (*CMFormatDataHandler)(CMRefCon ref, void* buffer, CMSize size, const void* data);

enum : int { kCMSeekSet = 0, kCMSeekCurrent = 1, kCMSeekEnd = 2 };

// The container label: 8 magic bytes, then flags, buffer size, major and
// minor version (16 bits each), then the table of contents' offset and size
// (32 bits each), little-endian, 24 bytes in all, ending the stream.
#define CM_LABEL_MAGIC "\xA4\x43\x4D\xA5\x48\x64\x72\xD7"
enum : uint16_t { kCMMajorVersion = 1, kCMMinorVersion = 0 };
enum : uint32_t { kCMLabelSize = 24 };

// ---------------------------------------------------------------------------
// Error numbers the library reports through the session's error handler
// ---------------------------------------------------------------------------
// Failures to put data into a container come from the first group, failures
// to get it back from the second, everything else (misuse, damage) from the
// third; callers classify by these numbers.
enum : CMErrorNbr {
  // writing
  CM_err_NoMemory = 4,
  CM_err_CantWrite = 24,
  CM_err_WriteFailed = 26,
  CM_err_NoNewContainer = 50,
  CM_err_NoValueWrite = 51,
  CM_err_ReadOnlyContainer = 52,
  CM_err_BadWriteOffset = 61,
  CM_err_LabelWrite = 62,
  CM_err_TocWrite = 103,
  CM_err_ValueTooBig = 115,
  CM_err_TooManyObjects = 116,
  // reading
  CM_err_BadSeek = 11,
  CM_err_ReadFailed = 14,
  CM_err_BadReadOffset = 63,
  CM_err_TocRead = 71,
  CM_err_NoLabel = 102,
  // everything else
  CM_err_BadMagic = 200,
  CM_err_BadVersion = 201,
  CM_err_BadToc = 202,
  CM_err_NoHandler = 203,
  CM_err_NullArgument = 204,
  CM_err_WrongContainer = 205,
  CM_err_NotOpenForWriting = 206,
  CM_err_DuplicateName = 207,
  CM_err_Deleted = 208,
  CM_err_Aborted = 209,
};

// ---------------------------------------------------------------------------
// Sessions
// ---------------------------------------------------------------------------
// CMSTARTSESSION: a new session whose meta-handler answers the session
// operations; null when the meta-handler gives no memory handlers or memory
// runs out.
CM_API CMSession CMSTARTSESSION(CMMetaHandler metaHandler, CMRefCon sessionRefCon);
// CMENDSESSION: ends the session; open containers are closed first only when
// closeOpenContainers is set (else they are dropped unwritten).
CM_API void CMENDSESSION(CMSession session, CMBoolean closeOpenContainers);
CM_API void CMABORTSESSION(CMSession session);
CM_API CMRefCon CMGETSESSIONREFCON(CMContainer container);
CM_API void CMSETSESSIONREFCON(CMContainer container, CMRefCon refCon);
// CMSETMETAHANDLER: registers the meta-handler for a type name; returns the
// one it replaced (null when none).
CM_API CMMetaHandler CMSETMETAHANDLER(CMSession session, const char* typeName, CMMetaHandler metaHandler);
CM_API CMMetaHandler CMGETMETAHANDLER(CMSession session, const char* typeName);
// CMGETOPERATION: the handler for an operation of the container's type.
CM_API CMHandlerAddr CMGETOPERATION(CMContainer container, const char* operationType);

// ---------------------------------------------------------------------------
// Containers
// ---------------------------------------------------------------------------
// CMOPENCONTAINER: opens an existing container (read from its label and
// table of contents) through the stream handlers of typeName; null (with an
// error reported) when the handlers are missing or the container is damaged.
CM_API CMContainer CMOPENCONTAINER(CMSession session, CMRefCon attributes, const char* typeName,
                                   CMContainerUseMode useFlags);
// _CMOPENNEWCONTAINER: a new, empty container that is written to the stream
// from its current position on; its table of contents and label follow the
// data when it is closed. containerFlags and the reserved word are 0.
CM_API CMContainer _CMOPENNEWCONTAINER(CMSession session, CMRefCon attributes, const char* typeName,
                                       CMContainerUseMode useFlags, CMGeneration generation,
                                       CMContainerFlags containerFlags, uint32_t reserved);
CM_API CMContainer CMVOPENNEWCONTAINER(CMSession session, CMRefCon attributes, const char* typeName,
                                       CMContainerUseMode useFlags, CMGeneration generation,
                                       CMContainerFlags containerFlags, va_list args);
// CMCLOSECONTAINER: a new container writes its table of contents and label;
// then the container and everything in it is freed.
CM_API void CMCLOSECONTAINER(CMContainer container);
// CMABORTCONTAINER: frees the container without writing anything more.
CM_API void CMABORTCONTAINER(CMContainer container);
// Each output may be null; typeName receives the type name with its
// terminator, magicBytes the 8 label magic bytes and a terminator (9 bytes).
CM_API void CMGETCONTAINERINFO(CMContainer container, CMGeneration* generation, uint16_t* bufferSize,
                               CMContainerFlags* containerFlags, char* typeName, char* magicBytes);
CM_API CMSession CMGETSESSION(CMContainer container);
CM_API const char* CMRETURNCONTAINERNAME(CMContainer container);

// ---------------------------------------------------------------------------
// Types, properties and objects
// ---------------------------------------------------------------------------
// Registering a global name that exists returns the existing type/property;
// null when the name is empty or is already the other kind.
CM_API CMType CMREGISTERTYPE(CMContainer container, const char* name);
CM_API CMProperty CMREGISTERPROPERTY(CMContainer container, const char* name);
CM_API CMCount CMADDBASETYPE(CMType type, CMType baseType);
CM_API CMCount CMREMOVEBASETYPE(CMType type, CMType baseType);
CM_API CMBoolean CMISTYPE(CMObject object);
CM_API CMBoolean CMISPROPERTY(CMObject object);
CM_API CMType CMGETNEXTTYPE(CMContainer container, CMType currType);
CM_API CMProperty CMGETNEXTPROPERTY(CMContainer container, CMProperty currProperty);
CM_API CMObject CMNEWOBJECT(CMContainer container);
// Walks: null as the current item starts at the first; null at the end.
CM_API CMObject CMGETNEXTOBJECT(CMContainer container, CMObject currObject);
CM_API CMProperty CMGETNEXTOBJECTPROPERTY(CMObject object, CMProperty currProperty);
CM_API CMObject CMGETNEXTOBJECTWITHPROPERTY(CMContainer container, CMObject currObject, CMProperty property);
CM_API CMContainer CMGETOBJECTCONTAINER(CMObject object);
// The global name of a type or property; null for plain objects.
CM_API const char* CMGETGLOBALNAME(CMObject object);
CM_API void CMSETOBJECTREFCON(CMObject object, CMRefCon refCon);
CM_API void CMDELETEOBJECT(CMObject object);
CM_API void CMDELETEOBJECTPROPERTY(CMObject object, CMProperty property);
CM_API void CMRELEASEOBJECT(CMObject object);
// Object references kept in a value: the 4-byte key stored in the value's
// data stands for the referenced object. CMGETREFERENCEDATA gives the key of
// the object (made on first use), CMGETREFERENCEDOBJECT the object of a key.
CM_API void* CMGETREFERENCEDATA(CMValue value, CMObject referencedObject, void* theReferenceData);
CM_API CMObject CMGETREFERENCEDOBJECT(CMValue value, void* theReferenceData);

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------
CM_API CMCount CMCOUNTVALUES(CMObject object, CMProperty property, CMType type);
// CMUSEVALUE: the object's value for the property and type, or null.
CM_API CMValue CMUSEVALUE(CMObject object, CMProperty property, CMType type);
CM_API CMValue CMGETNEXTVALUE(CMObject object, CMProperty property, CMValue currValue);
// _CMNEWVALUE: a new, empty value of the object for the property and type;
// data is the one data-initialisation argument of the type (1 for plain
// types). Null when a value of that type exists for that property already.
CM_API CMValue _CMNEWVALUE(CMObject object, CMProperty property, CMType type, uint32_t data);
CM_API CMValue CMVNEWVALUE(CMObject object, CMProperty property, CMType type, va_list data);
CM_API CMValue CMGETBASEVALUE(CMValue value);
CM_API CMSize CMGETVALUESIZE(CMValue value);
// CMREADVALUEDATA: copies up to maxSize bytes from offset; the count copied
// (0 at or past the end).
CM_API CMSize CMREADVALUEDATA(CMValue value, void* buffer, CMSize offset, CMSize maxSize);
// CMWRITEVALUEDATA: writes size bytes at offset (at most the value's size:
// writing at the size appends). In a new container the bytes go to the
// stream at once, at its current position when they extend the value.
CM_API void CMWRITEVALUEDATA(CMValue value, const void* buffer, CMSize offset, CMSize size);
// CMDEFINEVALUEDATA: appends a stretch of the stream that already holds the
// value's data (offset and size in the stream), without writing it.
CM_API void CMDEFINEVALUEDATA(CMValue value, CMSize offset, CMSize size);
CM_API void CMINSERTVALUEDATA(CMValue value, const void* buffer, CMSize offset, CMSize size);
CM_API void CMDELETEVALUEDATA(CMValue value, CMSize startOffset, CMSize size);
CM_API void CMMOVEVALUE(CMValue value, CMObject object, CMProperty property);
CM_API void CMGETVALUEINFO(CMValue value, CMContainer* container, CMObject* object, CMProperty* property,
                           CMType* type, CMGeneration* generation);
CM_API void CMSETVALUETYPE(CMValue value, CMType type);
CM_API void CMSETVALUEGENERATION(CMValue value, CMGeneration generation);
CM_API CMContainer CMGETVALUECONTAINER(CMValue value);
CM_API CMRefCon CMGETVALUEREFCON(CMValue value);
CM_API void CMSETVALUEREFCON(CMValue value, CMRefCon refCon);
CM_API void CMDELETEVALUE(CMValue value);
CM_API void CMRELEASEVALUE(CMValue value);

// ---------------------------------------------------------------------------
// Memory, errors and data packets of the session
// ---------------------------------------------------------------------------
CM_API void* CMMALLOC(CMSize size, CMSession session);
CM_API void CMFREE(void* pointer, CMSession session);
// _CMERROR / CMVERROR: reports an error through the session's handler. The
// insert texts end with a null pointer; at most four are passed on. The
// library's own reports pass the name of the failing entry, then null.
CM_API void _CMERROR(CMSession session, CMErrorNbr errorNumber, ...);
CM_API void CMVERROR(CMSession session, CMErrorNbr errorNumber, va_list inserts);
// Message inserts: writes the error's text with its inserts into msgString
// (at most maxLength characters with the terminator); returns msgString.
CM_API char* _CMADDMSGINSERTS(char* msgString, CMSize maxLength, ...);
CM_API char* CMVADDMSGINSERTS(char* msgString, CMSize maxLength, va_list inserts);
// Data packets of dynamic value types: reads the arguments a type's
// initialisation packet holds, in the order of its format text.
CM_API CMCount _CMSCANDATAPACKET(CMType type, void* dataPacket, ...);
CM_API CMCount CMVSCANDATAPACKET(CMType type, void* dataPacket, va_list dataInitParams);
