// The recorded drawing stream: the sink that the recording device table
// writes its records into (one record per drawing call).
#pragma once
#include <win/wintypes.h>
#include "msgnum.h"

#include <cstdint>

// The recording state: 0 the stream output file, any other value the current
// exchange data block; 255 once the memory sink has failed.
constexpr uint16_t kDrawStreamFailed = 255;
uint16_t DrawStreamStateGet();

// EmitRecordHead: writes a record's opcode and length byte; 0 when written,
// non-zero when the sink refused them.
int EmitRecordHead(uint8_t opcode, uint8_t length);
// EmitRecordBytes: writes count argument bytes of the current record; 0 when
// written, non-zero on a sink failure.
int EmitRecordBytes(int count, const void* bytes);
// EmitPictureHead: the head of a picture record (0x8A): the opcode and the
// 32-bit byte count; 0 when written.
int EmitPictureHead(uint32_t count);

// ------------------------------------------------------------ the sinks
// The recording state chooses the sink: 0 the stream output file, any other
// value the current exchange sink record (1 a picture pasted as an object,
// 2 a range or chart picture, 4 a replay into a metafile).
constexpr uint16_t kDrawStreamFile = 0;
constexpr uint16_t kDrawStreamReplaying = 4;
void DrawStreamStateSet(uint16_t state);
struct ExchangeSinkRecord;
// DrawStreamSinkSet: the exchange sink record that memory recordings append
// to (null: none).
void DrawStreamSinkSet(ExchangeSinkRecord* sink);
ExchangeSinkRecord* DrawStreamSink();

// The memory sink. ExchangeBlockAppend: 0, or 1 when the state is 255 or the
// block cannot grow (the state then becomes 255). ExchangeBlockRead: copies
// count bytes from the read position (bytes used) into buffer (null: skips
// them); 1 when fewer than count bytes remain.
int ExchangeBlockAppend(const void* source, uint32_t count);
int ExchangeBlockRead(void* buffer, uint32_t count);

// The stream output file: a 4,096-byte buffer in front of a DOS file.
constexpr int kStreamFileBuffer = 4096;
constexpr int16_t kStreamFileFailed = -1;
uint16_t StreamFileCreate(const char* name);
int16_t StreamFileWrite(const void* data, uint32_t count);
int16_t StreamFileClose();

// EmitOutputRecord: one whole record (opcode, count argument bytes).
int EmitOutputRecord(uint8_t opcode, uint8_t count, const void* bytes);
// A picture record's count that does not fit 16 bits on a file sink.
constexpr int kPictureRefused = -3;

// DrawStreamMaxRecord: the largest record (argument bytes) recorded since
// the last reset; the replay sizes its argument buffer by it.
uint32_t DrawStreamMaxRecord();
void DrawStreamMaxRecordReset();

// The head and end of a stream. RecordFileBegin: with the file sink creates
// the named file and writes the word 2002 and the page-begin record (the two
// words and the 79 bytes of page settings); with a memory sink nothing.
// 0 when the file cannot be made (nothing recorded).
constexpr uint16_t kDrawStreamMagic = 2002;
constexpr int kPageSettingsSize = 79;
constexpr uint8_t kPageBeginLength = 4 + kPageSettingsSize;
int RecordFileBegin(const char* name, const uint8_t* settings, int16_t width, int16_t height);
int RecordPageEnd();
// RecordDocumentEnd: record 0x7C; with the file sink closes the file and
// answers its error flag.
int RecordDocumentEnd();

// ------------------------------------------------------------ replay
// DrawStreamPlay: plays the records of a stream through the device table in
// place. The argument buffer holds bufferSize bytes: a record longer than it
// or than the bytes left ends the play with 9546. 0 on success (an opcode
// outside the stream's range or record 0x7C ends it), 9546 when a picture
// could not be made or placed.
constexpr int kStreamPictureFailed = 9546;
constexpr int kStreamNoMemory = msg::kOutOfMemory;
constexpr int16_t kStreamMaxExtent = 32766;
int DrawStreamPlay(const uint8_t* stream, uint32_t size, uint32_t bufferSize);
// DrawStreamReplay: plays a recorded range or chart picture into a memory
// metafile (or into a given bitmap context) with the print settings switched
// to picture settings for the duration. The exchange object's side of it:
// the stream (from its start up to bytes used), the picture's size in
// logical units (screen pixels), the first sheet of the range it was
// recorded from (-1 for none; it is the working sheet while the stream
// plays) and the line widths on the range's outer edges (left, top, right,
// bottom), which widen the picture so that a thick edge line is whole. The
// answer is the metafile picture block (mapping mode 8, the extents in
// HIMETRIC, the metafile), which the exchange object owns from then on;
// none for a bitmap context. 0, 9218 or 9546.
constexpr int kHimetricPerInch = 2540;
struct StreamReplayRequest {
  const ExchangeSinkRecord* stream = nullptr;
  int16_t width = 0, height = 0;
  int16_t firstSheet = -1;
  uint8_t edgeWidths[4] = {};
  HDC bitmapDc = 0;
  HGLOBAL picture = 0;  // out
};
int DrawStreamReplay(StreamReplayRequest* request);
// FontEntryFromStream: entry n of the current format set's font table takes
// the sizes, class and face (older face names mapped to their new names).
void FontEntryFromStream(int entry, uint16_t size, uint16_t secondSize, uint8_t faceClass, const char* face);
