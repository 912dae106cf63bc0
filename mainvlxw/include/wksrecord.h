// Worksheet file records: the framing every worksheet file and the native
// clipboard image share (a 16-bit type, a 16-bit data length of at most
// 2,048, the data; little-endian, no padding), the output block that
// gathers records during a save, the raw write with its event hooks, and
// the input block from which a read takes records one at a time.
//
// One save and one read at a time: the current output and input blocks are
// globals. While the memory image is on (filehandle.h), records go to the
// image instead of the file unless the exchange layer set pass-through.
#pragma once

#include <cstdint>
#include "msgnum.h"

#include "filehandle.h"

constexpr uint16_t kWksRecordDataMax = 2048;
constexpr uint16_t kWksBlockData = 2052;       // the largest record: 4 + 2,048
constexpr uint16_t kEventRecordWrite = 544;     // around every raw write
constexpr uint16_t kEventRecordRead = 545;      // around every input refill
constexpr uint16_t kWksMarkerType = 1033;       // placeholder record of a foreign file

// Messages of the record layer.
constexpr uint16_t kMsgRecordEnd = 9236;        // the file ends inside a record
constexpr uint16_t kMsgRecordPointers = 9237;   // bad data pointers; no container
constexpr uint16_t kMsgRecordForeign = 9287;    // too long, or an unclaimed type
constexpr uint16_t kMsgRecordClose = 9349;
constexpr uint16_t kMsgRecordMemory = msg::kOutOfMemory;

#pragma pack(push, 1)
struct WksRecordHeader {
  uint16_t type;
  uint16_t length;
};
struct WksOutputBlock {
  uint16_t fill;
  uint8_t data[kWksBlockData];
};
struct WksInputBlock {
  uint16_t position;     // of the current record in data
  uint16_t size;         // 4 + its data length; 0 before the first record
  uint16_t valid;        // bytes of data that hold file contents
  uint16_t endOfData;
  uint8_t data[kWksBlockData];
};
// The argument blocks of events 544 and 545.
struct WksWriteEventArgs {
  FileHandleRec* handle;
  uint16_t count;
  const void* data;
  uint16_t* written;
};
struct WksReadEventArgs {
  FileHandleRec* handle;
  uint16_t room;
  void* destination;
  uint16_t* valid;
};
#pragma pack(pop)
static_assert(sizeof(WksRecordHeader) == 4);

// The current blocks (null when none).
extern WksOutputBlock* g_wksCurrentOutput;
extern WksInputBlock* g_wksCurrentInput;
// -1 when no translator reads the current file, 1 while one does.
extern int16_t g_translatorModeWord;
// Reading state: the stop flag ends the record loop; the first-record flag
// is set around the reading of a file's first record.
extern uint16_t g_wksReadStopFlag;
extern uint8_t g_wksFirstRecordFlag;

// FileWriteRecord: one record to the file being written (host service 564).
// Exactly one of data and held is given when length is not 0, neither when
// it is 0; a broken rule (or a length above 2,048) shows 9237 and writes
// nothing. The caller's bytes are never changed (the cipher works on the
// copy that goes out). 0 or a message number.
int FileWriteRecord(uint16_t type, FileHandleRec* handle, uint16_t length, const void* data, const void* held);
// The writer type that other layers' record writers receive.
using WksRecordWriter = int (*)(uint16_t type, FileHandleRec* handle, uint16_t length, const void* data,
                                const void* held);
// FileWriteBuffered: runs the writer through a fresh output block (unbuffered
// when memory is short or the image is on) and writes what remains; the
// writer's result, or the message of the last write. The block is freed.
using WksSaveWriter = int (*)(FileHandleRec* handle);
int FileWriteBuffered(FileHandleRec* handle, WksSaveWriter writer);
// FileWriteRaw: count bytes; 0 or a file-error class; *written the count.
int FileWriteRaw(FileHandleRec* handle, uint16_t count, uint16_t* written, const void* data);
// FileReadBlock: refills the input block; 0, 9236 or a message number.
int FileReadBlock(FileHandleRec* handle, WksInputBlock* block);
// FileReadRecord: the next record at the block's position, its data
// deciphered (host service 563); 0 or a message number.
int FileReadRecord(FileHandleRec* handle, WksInputBlock* block);
// WksInputForgeMarker: the placeholder record of type 1033 whose kind word
// is 0, for files that the translator reads itself.
void WksInputForgeMarker(WksInputBlock* block);
// WksInputBlockNew / Free: a zeroed input block from the general pool (null
// when memory is out), kept as g_wksCurrentInput until freed.
WksInputBlock* WksInputBlockNew();
void WksInputBlockFree(WksInputBlock* block);
// WksFileTell / WksFileSeek: the position of the file being read or
// written; inside the open container value for the current file. 0 or a
// file-error class.
int WksFileTell(FileHandleRec* handle, uint32_t* position);
int WksFileSeek(FileHandleRec* handle, uint32_t position);
