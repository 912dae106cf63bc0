// The recorded drawing stream: the sink that the recording device table
// writes its records into (one record per drawing call).
#pragma once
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
