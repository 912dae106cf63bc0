// File handles: open files as 4-byte handle records, opened in a few fixed
// sharing modes, read, written, sought and closed, with a whole-file lock
// that keeps copies of the program on a network from using one worksheet
// file at the same moment, and the stamp that ends a save.
//
// The current worksheet file's reads and writes may be diverted into a
// value of the container library (bento/cm.h) that lies in the file itself,
// or into a memory image in a global memory block. Results are file-error
// classes (fileerr.h) unless stated.
#pragma once

#include <cstdint>

#include <bento/cm.h>
#include <win/wintypes.h>

#include "pathobj.h"

#pragma pack(push, 1)
struct FileHandleRec {      // 4 bytes
  int16_t handle;           // -1 when closed
  uint8_t flags;            // kHandleReserve, kHandleLocked
  uint8_t spare;
};
#pragma pack(pop)
static_assert(sizeof(FileHandleRec) == 4);

constexpr uint8_t kHandleReserve = 0x01;   // reservation handle
constexpr uint8_t kHandleLocked = 0x02;    // the whole-file lock is held
constexpr uint32_t kHandleClosedValue = 0x0000FFFF;

// The record's 32-bit value (handle in the low word, flags in byte 2).
uint32_t FileHandleValue(const FileHandleRec* rec);
void FileHandleSetClosed(FileHandleRec* rec);
bool FileHandleIsClosed(const FileHandleRec* rec);

// The current worksheet file.
extern FileHandleRec CurrentFileHandle;
extern PathObj CurrentFilePath;
// The container open on that file (null when none), the value its reads and
// writes go to and the position in that value; ContainerWriteBusy is set
// while a write goes into the value (the stream then keeps its position).
extern CMContainer CurrentContainer;
extern CMValue CurrentValue;
extern uint32_t CurrentValuePosition;
extern uint16_t ContainerWriteBusy;
// The class (7, 8 or 35; 0 none) of the last error the container library
// reported.
extern uint16_t BentoErrorClass;
// What the value code remembers of the container: the type registered last,
// the object made last for writing, the last format description found.
// Forgotten whenever the container is closed.
extern CMType CurrentValueType;
extern CMObject CurrentValueObject;
extern CMObject FormatDescriptionObject;
// CurrentContainerForget: clears CurrentContainer, CurrentValue and what the
// value code remembers of them, without calling the library (the caller
// closes, drops or keeps the container itself).
void CurrentContainerForget();
// CurrentFileKept: the current worksheet file as it was when made (its
// handle, path, container, value and what the value code remembers), put
// back as it was when it ends; for a scope that makes another file current.
class CurrentFileKept {
 public:
  CurrentFileKept();
  ~CurrentFileKept();
  CurrentFileKept(const CurrentFileKept&) = delete;
  CurrentFileKept& operator=(const CurrentFileKept&) = delete;

 private:
  FileHandleRec handle_;
  PathObj path_;
  CMContainer container_;
  CMValue value_;
  uint32_t position_;
  CMType type_;
  CMObject object_, description_;
};

// The memory image (set up and torn down by the OLE server code).
struct MemImage {
  uint16_t mode;            // MemImageMode
  uint32_t position;
  uint32_t limit;           // capacity while writing, data size while reading
  uint32_t end;             // highest position written
  HGLOBAL block;            // the block; data starts 43 bytes in
  uint8_t* base;
};
extern MemImage FileMemImage;
constexpr uint32_t kMemImageHeader = 43;
// MemImageBegin: the mode on over a block (locked here); limit as above.
void MemImageBegin(HGLOBAL block, uint32_t limit);
void MemImageEnd();
// The save-mode word, set by the OLE server code around a save into a
// memory image: bit 2 the save goes into memory (the final stamp of the
// write is skipped), bit 3 the kept path below is the save's target.
constexpr uint16_t kSaveModeIntoMemory = 4;
constexpr uint16_t kSaveModeKeptPath = 8;
extern uint16_t g_fileSaveModeBits;
extern PathObj g_fileSaveKeptPath;
uint16_t FileSaveModeWord();

// Opening (the path converted to the native set; class 4 when it will not).
int FileOpenRead(const PathObj* path, FileHandleRec* rec, int lock);
int FileOpenExclusive(const PathObj* path, FileHandleRec* rec, int lock);
int FileOpenExistingExclusive(const PathObj* path, FileHandleRec* rec);
int FileCreateExclusive(const PathObj* path, FileHandleRec* rec);
int FileOpenReserve(const PathObj* path, FileHandleRec* rec, int create);
int FileOpenMode(const PathObj* path, FileHandleRec* rec, uint16_t flags, uint16_t mode, int lock);

// Closing; a closed record is left alone. Each first closes the container
// that sits on the record (see FileContainerClose).
int FileHandleClose(FileHandleRec* rec);
int FileHandleCloseReserve(FileHandleRec* rec);
int FileHandleCloseAny(FileHandleRec* rec);
// FileContainerClose: when CurrentContainer is open on the record (the
// record is CurrentFileHandle), closes it (a new container writes its table
// of contents and label at the end of the file), clears the container words
// of the open file at CurrentFilePath and forgets the remembered type,
// object and format description; the record stays open. Errors of the
// close go to BentoErrorClass.
void FileContainerClose(const FileHandleRec* rec);

int FileRead(uint32_t rec, void* buffer, uint16_t count, uint16_t* got);
int FileReadRaw(uint32_t rec, uint16_t count, void* buffer, uint16_t* got);
int FileWrite(uint32_t rec, const void* buffer, uint16_t count, uint16_t* put);
// FileReadLine: one line into buffer (max + 1 bytes); TABs to the next
// multiple of 8, NUL and LF dropped, CR ends the line (a following LF is
// taken too). 0, 1 at the end of the file or a byte 26, 8 on a read error.
int FileReadLine(uint32_t rec, uint16_t max, char* buffer, uint16_t* length);
int FileSeek(uint32_t rec, int32_t offset, uint16_t origin);
int FileTell(uint32_t rec, uint32_t* position);

// The current worksheet file as the container's stream: CurrentFileHandle,
// or the memory image in memory-image mode. StreamWrite and StreamRead give
// a class (a short transfer is not one; see the out count; 9218 when the
// image cannot grow); StreamSeek does nothing while ContainerWriteBusy is
// set; StreamSeek and StreamTell give 9236 on failure.
int StreamWrite(const void* buffer, uint32_t count, uint32_t* put);
int StreamRead(void* buffer, uint32_t count, uint32_t* got);
int StreamSeek(int32_t offset, uint16_t origin);
int StreamTell(uint32_t* position);

// FileReservationLock: 0, 33 (not obtained or not released) or 36
// (cancelled with the cancel key). Up to 39 attempts 500 ms apart.
int FileReservationLock(int acquire, FileHandleRec* rec, const PathObj* path);
constexpr int kLockAttempts = 39;
// FileFinishWrite: cuts the file at the position, stamps date and time,
// commits; 0 or a message (9388 size or time not set).
int FileFinishWrite(FileHandleRec* rec);
int DriveIsFixed(uint16_t drive);
int FileHandlesEnsure();
void FileHandlesRelease();
