// File handles: open files as 4-byte handle records, opened in a few fixed
// sharing modes, read, written, sought and closed, with a whole-file lock
// that keeps copies of the program on a network from using one worksheet
// file at the same moment, and the stamp that ends a save.
//
// The current worksheet file's reads and writes may be diverted into a
// container value (the container library's read, write and close entries
// are reached through ContainerIo, so that a value of memory can stand in)
// or into a memory image in a global memory block. Results are file-error
// classes (fileerr.h) unless stated.
#pragma once

#include <cstdint>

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

// The container entries the diversion calls; install the library's (or a
// test's). read/write answer the bytes moved; errors go to BentoErrorClass.
struct ContainerIo {
  uint32_t (*readValueData)(void* value, void* buffer, uint32_t offset, uint32_t count);
  void (*writeValueData)(void* value, const void* buffer, uint32_t offset, uint32_t count);
  void (*closeContainer)(void* container);
};
void ContainerIoSet(const ContainerIo* io);

// The current worksheet file.
extern FileHandleRec CurrentFileHandle;
extern PathObj CurrentFilePath;
extern void* CurrentContainer;
extern void* CurrentValue;
extern uint32_t CurrentValuePosition;
extern uint16_t ContainerWriteBusy;
extern uint16_t BentoErrorClass;
// BentoTypeClear: the remembered type, object and format-description object
// of the container code are forgotten (installed by that code; may be null).
extern void (*BentoRememberedClear)();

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

// Opening (the path converted to the native set; class 4 when it will not).
int FileOpenRead(const PathObj* path, FileHandleRec* rec, int lock);
int FileOpenExclusive(const PathObj* path, FileHandleRec* rec, int lock);
int FileOpenExistingExclusive(const PathObj* path, FileHandleRec* rec);
int FileCreateExclusive(const PathObj* path, FileHandleRec* rec);
int FileOpenReserve(const PathObj* path, FileHandleRec* rec, int create);
int FileOpenMode(const PathObj* path, FileHandleRec* rec, uint16_t flags, uint16_t mode, int lock);

// Closing; a closed record is left alone.
int FileHandleClose(FileHandleRec* rec);
int FileHandleCloseReserve(FileHandleRec* rec);
int FileHandleCloseAny(FileHandleRec* rec);

int FileRead(uint32_t rec, void* buffer, uint16_t count, uint16_t* got);
int FileReadRaw(uint32_t rec, uint16_t count, void* buffer, uint16_t* got);
int FileWrite(uint32_t rec, const void* buffer, uint16_t count, uint16_t* put);
// FileReadLine: one line into buffer (max + 1 bytes); TABs to the next
// multiple of 8, NUL and LF dropped, CR ends the line (a following LF is
// taken too). 0, 1 at the end of the file or a byte 26, 8 on a read error.
int FileReadLine(uint32_t rec, uint16_t max, char* buffer, uint16_t* length);
int FileSeek(uint32_t rec, int32_t offset, uint16_t origin);
int FileTell(uint32_t rec, uint32_t* position);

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
