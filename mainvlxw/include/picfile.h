// The picture files that drawn objects and the graph view can show: the
// product family's PIC graph files (picfile.cpp, print engine) and binary
// CGM metafiles (cgmfile.cpp, print device layer). Both play a file into a
// box through the current output device's table, so a picture comes out
// alike on the screen, the printer, the preview and a recorded stream.
//
// Everything read from a file is outside input: every count, length and
// offset is checked against what the file holds, and a damaged file draws
// as far as it is sound and never reads past its buffer.
#pragma once

#include <cstdint>

#include "fmtutil.h"

// ---------------------------------------------------------------- shared
// The device colour of each of the 16 colour codes of a picture file; the
// caller may fill it before playing a file. Delivered as the identity.
extern int16_t PicColourTable[16];
// Each byte of a PIC file's texts as a character of the program's set; a
// value above 255 is a two-byte character, high byte first.
extern uint16_t PicCharTable[256];
// Justification and vertical alignment of the device's text routine for the
// PIC placement codes 0 to 11.
struct PicPlacement {
  int16_t justification;
  int16_t alignment;
};
extern const PicPlacement PicTextPlacement[12];

// ---------------------------------------------------------------- PIC
constexpr int kPicBufferSize = 4096;
constexpr int kPicOffsetsKept = 30;
constexpr int kPicTextMax = 509;
constexpr int kPicNotPicture = -3;

struct PicReader {
  int handle;                 // DOS file handle, -1 when none
  int32_t fileSize;
  uint8_t* buffer;            // kPicBufferSize bytes, per picture
  int32_t bufferPos;          // file position of the buffer's first byte
  NibbleStream stream;        // the buffer's bytes; its nibble the current one
  bool atEnd;                 // a read met the end of the file
  int16_t x, y;               // the current point
  int16_t colour;             // index into PicColourTable
  int16_t textSize;
  uint8_t textSizeBytes[2];
  uint8_t textStyle;
  int16_t boxWidth1, boxHeight1;   // the box less 1
  int16_t picWidth, picHeight;
  uint16_t offsetCount;
  uint16_t offsets[kPicOffsetsKept];
};
// The one reader: a file is played to its end before another starts.
PicReader& PicReaderState();

// PicFilePlay: 0 when drawn, -3 when the file cannot be opened or read or
// is not a picture.
int PicFilePlay(const char* file, int16_t width, int16_t height);
// The reading primitives of the reader in place.
// PicOpen: 0, 1 when the file cannot be opened, -1 without a buffer.
int PicOpen(const char* name);
void PicClose();
int PicRefill();                                // bytes read
int PicReadBytes(void* buffer, int count);      // bytes obtained
int32_t PicPosition();
int32_t PicSeek(int32_t offset, int origin);    // origin 0 start, 1 current, 2 end
int PicNibble();                                // 0-15, -1 at the end
int PicByte();                                  // 0-255, -1 at the end
int PicWord();                                  // big-endian, -1 at the end
// PicHeadRead: the two heads and the extents; 0, or -3 when not a picture.
int PicHeadRead();

// ---------------------------------------------------------------- CGM
// CgmFilePlay: 0 when played (also when the file is no metafile or ends
// early), -3 when it cannot be opened or no read buffer is to be had.
int CgmFilePlay(const char* file, int16_t width, int16_t height);
