// What the record writers and the sinks share inside the stream module.
#pragma once
#include <cstdint>

namespace drawstream {

// SinkWrite: bytes into the sink that the recording state chooses; 0 when
// written. SinkReserve: makes room for a whole record in a memory sink up
// front, so that a block that cannot grow never leaves half a record.
int SinkWrite(const void* bytes, uint32_t count);
int SinkReserve(uint32_t count);
bool SinkIsFile();
// The argument bytes of a refused picture that the table still hands over.
extern uint32_t g_dropBytes;
void MaxRecordNote(uint32_t size);

}  // namespace drawstream
