// The byte stream through which the formatting module's own formats leave
// and enter the program: a DOS file behind a 1,024-byte buffer, or the open
// Bento value of the worksheet being saved or read, and, for the record
// routines, the current exchange data block while a drawing stream is
// recorded. Values are little-endian; side-file records are a 16-bit type,
// a 16-bit data length and the data.
#pragma once

#include <cstdint>

#include "rangedesc.h"

constexpr int kFmtStreamBuffer = 1024;
// The most a buffer fill may bring; more counts as the end.
constexpr int kFmtStreamFillMax = 44959;
// Open modes (DOS function 3D mode bytes); 0 creates the file.
constexpr int kFmtOpenCreate = 0;
constexpr int kFmtOpenWrite = 1;
constexpr int kFmtOpenWriteExclusive = 17;
constexpr int kFmtOpenRead = 64;
constexpr int kFmtNameMax = 160;
constexpr uint16_t kMsgFormatWorksheetLocked = 9289;

// The module's DOS layer: names are the program's texts, converted for the
// file system. -1 on failure, the DOS error kept (FmtDosError).
int DosFileCreate(const char* name, uint16_t attribute);
int DosFileOpen(const char* name, int mode);
int DosFileClose(int handle);
int DosFileRead(int handle, void* buffer, int count);
int DosFileWrite(int handle, const void* buffer, int count);
int32_t DosFileSeek(int handle, int method, int32_t offset);
// FmtFileDelete: refuses (with the open's error) a file that cannot be opened
// for exclusive writing, so a file another program holds stays; 0 or the
// DOS error.
int FmtFileDelete(const char* name);
uint16_t FmtDosError();

// FmtStreamBentoSet: while set (the worksheet being saved or read is a
// container that keeps its formats), modes 0 and 64 attach the stream to
// the current Bento value at the file layer's position.
void FmtStreamBentoSet(int on);
int FmtStreamBento();

// FormatFileOpen: 0, or 1 when the file cannot be created or opened.
int FormatFileOpen(const char* name, int mode);
// FormatFileClose: flushes a stream opened for writing and closes it;
// answers the write-failure flag (1 when a write came up short).
int FormatFileClose(int code);
void FormatFileRewind();
// Reading: a byte 0-255, or -1 at the end; a word low byte first, -1 when
// either byte is missing; bytes read.
int FmtFileReadByte();
int FmtFileReadWord();
int FmtFileReadBytes(void* buffer, int n);
void FmtFileSkip(int n);
// Writing: the byte written; a word low byte first; the text with its NUL.
int FmtFileWriteByte(int value);
void FmtFileWriteWord(uint16_t value);
void FmtFileWriteBytes(const void* source, int n);
void FmtFileWriteText(const char* text);
// The record routines: to and from the exchange block while a drawing
// stream is recorded, else the stream. 0, or 1 when the exchange block
// refused the bytes.
int FmtRecordHeaderWrite(uint16_t type, uint16_t length);
int FmtRecordWrite(uint16_t type, uint16_t length, const void* data);
int FmtRecordDataWrite(const void* data, int n);
int FmtRecordDataRead(void* buffer, int n);

// FormatFileProbe: 1 when the worksheet a side file belongs to (".FMT" and
// ".ALL" of ".VW1", ".FM3" of ".VW3") exists and cannot be opened for
// writing; 0 otherwise (with the reserved flag also 0 when that worksheet
// is the current file, reserved). FormatFileProbeError: 9289 when the
// probe answers 1, else 0.
int FormatFileProbe(const char* sideName, int reserved);
int FormatFileProbeError(const char* sideName);
// FormatSideWorksheetName: the worksheet name of a side-file name; 0, or
// 1 when the extension names no side file or the name does not fit.
int FormatSideWorksheetName(const char* sideName, char* out, int size);

// Ranges as side files keep them: sheets relative to the file's first
// sheet. RangeRecToFile: the first sheet added (kept within the file's
// sheets); RangeRecFromFile: taken off before writing, and while the .FMT
// kind is written (FmtRangeFmtKindSet) a range not on sheet 0 becomes the
// empty range and the answer is -1; RangeRecUnit: cell A1 of sheet 0.
void FmtRangeFmtKindSet(int on);
void FmtRangeFileSet(int16_t file);
int RangeRecToFile(RangeBounds* range);
int RangeRecFromFile(RangeBounds* range);
void RangeRecUnit(RangeBounds* range);

// Texts written into side files of the older kinds leave the program's
// character set for the older one (selector 102): FmtTextToNative into the
// target of `size` bytes (1 when all of it fitted), FmtTextForOldKind into
// the module's scratch buffer, cut to `size` bytes.
int FmtTextToNative(char* target, const char* text, int size);
const char* FmtTextForOldKind(const char* text, int size);
