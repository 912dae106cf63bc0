// The PIC graph files of the product family: two heads, the picture's
// extents, then drawing commands packed in nibbles (a byte field may start
// at any nibble, words are big-endian). The file is read through one
// 4,096-byte buffer and played into a box through the current device.
#include <algorithm>
#include <cstring>

#include "devops.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "picfile.h"
#include "printjob.h"

// Plays a graph file into a box on the current device. PicFilePlay opens the file, checks both
// heads, sets the scale and runs the command loop until an end command, an error command or the
// end of the data. The reading functions build on each other, from nibble to byte to word, over
// one shared buffer that refills itself. All state sits in a single reader, so one file can be
// played at a time. The reader also keeps the current point and colour, which text drawing needs.
int16_t PicColourTable[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

namespace {

// Texts of a PIC file are plain bytes; the control bytes would start
// multi-byte characters of the program's set, so they become blanks.
struct CharTableInit {
  CharTableInit(uint16_t* t) {
    for (int i = 0; i < 256; ++i) t[i] = uint16_t(i < 32 ? ' ' : i);
  }
};

}  // namespace

// Maps a file byte to a character; an entry above 255 is written out as two bytes, high byte
// first.
uint16_t PicCharTable[256];
static const CharTableInit g_charTableInit(PicCharTable);

// Pairs of justification and alignment, chosen by the low four bits of a text's mode byte; 12 to
// 15 fall back to the first pair.
const PicPlacement PicTextPlacement[12] = {
    {1, 134}, {4, 134}, {1, 132}, {5, 134}, {1, 133}, {4, 132},
    {5, 132}, {4, 133}, {5, 133}, {1, 2},   {4, 2},   {5, 2},
};

namespace {

constexpr uint8_t kPicHead[4] = {0x01, 0x00, 0x00, 0x00};
constexpr uint8_t kPicSecondHead[5] = {0x44, 0x00, 0x00, 0x00, 0x00};
constexpr int kPicHeadColour = 15;
constexpr int16_t kPathFill = 1;
constexpr int kNoHandle = -1;

// The commands of the stream, one nibble each.
enum : int {
  kCmdMove = 0,
  kCmdSkipTwoWords = 1,
  kCmdLine = 2,
  kCmdPolygons = 3,
  kCmdSkipWord = 4,
  kCmdEnd = 6,
  kCmdTextStyle = 7,
  kCmdText = 8,
  kCmdColour = 11,
  kCmdTextSize = 12,
  kCmdPolygonsAlt = 13,
  // This command and 15 both end the picture.
  kCmdErrorFirst = 14,
};

PicReader g_reader{kNoHandle, 0, nullptr, 0, {nullptr, 0, 0}, false, 0, 0, 0, 0, {0, 0}, 1, 0, 0, 0, 0, 0, {}};

// Unread nibbles of the buffer.
size_t NibblesLeft(const PicReader& r) {
  const size_t total = r.stream.size * 2;
  return r.stream.nibble < total ? total - r.stream.nibble : 0;
}

// The rotations of the text transformation by direction, 256 = 1.0.
constexpr int16_t kTextDirections[4][4] = {
    {256, 0, 0, -256}, {0, 256, 256, 0}, {-256, 0, 0, 256}, {0, -256, -256, 0}};

}  // namespace

PicReader& PicReaderState() { return g_reader; }

// Returns 0 when ready, 1 when there is no name or the file does not open, and -1 when there is no
// memory for the buffer. On failure nothing stays open.
int PicOpen(const char* name) {
  PicReader& r = g_reader;
  r.handle = kNoHandle;
  r.buffer = nullptr;
  if (name == nullptr) return 1;
  const int h = DosFileOpen(name, kFmtOpenRead);
  if (h < 0) return 1;
  auto* buffer = static_cast<uint8_t*>(DispBlockAlloc(kPicBufferSize));
  if (buffer == nullptr) {
    DosFileClose(h);
    return -1;
  }
  r.handle = h;
  r.buffer = buffer;
  const int32_t size = DosFileSeek(h, 2, 0);
  r.fileSize = size < 0 ? 0 : size;
  DosFileSeek(h, 0, 0);
  r.bufferPos = 0;
  // A size of 0 makes the first read fill the buffer.
  r.stream = {buffer, 0, 0};
  r.atEnd = false;
  return 0;
}

// Can be called twice or after a failed open, because handle and buffer are reset once released.
void PicClose() {
  PicReader& r = g_reader;
  if (r.handle != kNoHandle) DosFileClose(r.handle);
  if (r.buffer != nullptr) DispBlockFree(r.buffer);
  r.handle = kNoHandle;
  r.buffer = nullptr;
  r.stream = {nullptr, 0, 0};
}

int PicRefill() {
  PicReader& r = g_reader;
  if (r.buffer == nullptr) return 0;
  // Moves on by the old block's size before reading, so bufferPos stays the file offset of the
  // buffer's first byte: 0, then 4096, and so on.
  r.bufferPos += int32_t(r.stream.size);
  const int got = std::max(0, DosFileRead(r.handle, r.buffer, kPicBufferSize));
  r.stream.size = size_t(got);
  r.stream.nibble = 0;
  return got;
}

// A byte read halfway does not count yet: with bufferPos 4096 and nibble 5 the position is 4098.
int32_t PicPosition() {
  const PicReader& r = g_reader;
  return r.bufferPos + int32_t(r.stream.nibble / 2);
}

// Origin 0 counts from the start, 1 from the present position and 2 from the end; the target is
// held within the file. The stream then stands on a whole byte.
int32_t PicSeek(int32_t offset, int origin) {
  PicReader& r = g_reader;
  if (r.buffer == nullptr) return -1;
  int32_t target = offset;
  if (origin == 1) target = PicPosition() + offset;
  else if (origin == 2) target = r.fileSize + offset;
  target = std::clamp<int32_t>(target, 0, r.fileSize);
  // The place just behind the buffer counts as inside, since the file itself stands there and the
  // next read refills from it.
  if (target >= r.bufferPos && target <= r.bufferPos + int32_t(r.stream.size)) {
    r.stream.nibble = size_t(target - r.bufferPos) * 2;
    return target;
  }
  if (DosFileSeek(r.handle, 0, target) < 0) return -1;
  r.bufferPos = target;
  // Dropping the buffer's contents forces a refill at the new place, and keeps PicRefill from
  // adding the old size to bufferPos.
  r.stream.size = 0;
  r.stream.nibble = 0;
  r.atEnd = false;
  return target;
}

int PicNibble() {
  PicReader& r = g_reader;
  if (r.buffer == nullptr) return -1;
  if (NibblesLeft(r) == 0 && PicRefill() == 0) {
    r.atEnd = true;
    return -1;
  }
  // The mask keeps the result in 0 to 15, so -1 stays free to mean the end.
  return NibbleReadSigned(&r.stream) & 15;
}

int PicByte() {
  PicReader& r = g_reader;
  if (NibblesLeft(r) >= 2) return NibbleReadByte(&r.stream);
  // The two nibbles may straddle the buffer's end.
  const int high = PicNibble();
  if (high < 0) return -1;
  const int low = PicNibble();
  if (low < 0) return -1;
  return (high << 4) | low;
}

// Gives 0 to 65535, high byte first, or -1 at the end: bytes 0x12 and 0x34 make 0x1234.
int PicWord() {
  const int high = PicByte();
  if (high < 0) return -1;
  const int low = PicByte();
  if (low < 0) return -1;
  return (high << 8) | low;
}

// A null buffer skips the bytes. The result is the number read, which is below count when the file
// ends early.
int PicReadBytes(void* buffer, int count) {
  auto* out = static_cast<uint8_t*>(buffer);
  int n = 0;
  while (n < count) {
    const int b = PicByte();
    if (b < 0) break;
    if (out != nullptr) out[n] = uint8_t(b);
    ++n;
  }
  return n;
}

// Needs a freshly opened reader. It sets the drawing defaults, checks both heads and leaves the
// stream at the first command.
int PicHeadRead() {
  PicReader& r = g_reader;
  r.textStyle = 1;
  r.colour = 0;
  r.textSize = 0;
  r.textSizeBytes[0] = r.textSizeBytes[1] = 0;
  uint8_t head[5];
  if (PicReadBytes(head, 4) != 4 || std::memcmp(head, kPicHead, 4) != 0) return kPicNotPicture;
  uint8_t word[2];
  if (PicReadBytes(word, 2) != 2) return kPicNotPicture;
  // Words in this head have the low byte first, unlike those of the drawing commands.
  r.offsetCount = uint16_t(word[0] | (word[1] << 8));
  if (r.offsetCount == 0) return kPicNotPicture;
  const int kept = std::min<int>(r.offsetCount, kPicOffsetsKept);
  for (int i = 0; i < kept; ++i) {
    if (PicReadBytes(word, 2) != 2) return kPicNotPicture;
    r.offsets[i] = uint16_t(word[0] | (word[1] << 8));
  }
  // The first offset leads to the second head; 9 is its 5 bytes plus the 4 bytes of extents.
  if (int32_t(r.offsets[0]) + 9 > r.fileSize) return kPicNotPicture;
  if (PicSeek(r.offsets[0], 0) != r.offsets[0]) return kPicNotPicture;
  if (PicReadBytes(head, 5) != 5 || std::memcmp(head, kPicSecondHead, 5) != 0) return kPicNotPicture;
  uint8_t extents[4];
  if (PicReadBytes(extents, 4) != 4) return kPicNotPicture;
  r.picWidth = int16_t((extents[0] << 8) | extents[1]);
  r.picHeight = int16_t((extents[2] << 8) | extents[3]);
  r.stream.nibble = (r.stream.nibble + 1) & ~size_t(1);
  return 0;
}

namespace {

// At the end of the data this gives -1, which is also a valid coordinate, so callers test atEnd
// instead of the value.
int16_t Word() { return int16_t(PicWord()); }

void ColourSet(int index) {
  PicReader& r = g_reader;
  r.colour = int16_t(index & 15);
  DeviceOps& d = Ops();
  d.setLine(PicColourTable[r.colour]);
  d.setFill(PicColourTable[r.colour]);
}

// Gathers all figures into one path and fills them together. If the data ends early, what was
// gathered is still painted.
void PolygonsDraw() {
  PicReader& r = g_reader;
  DeviceOps& d = Ops();
  // The nibble holds the number of figures less one, so 0 means one and 15 means sixteen; the end
  // of the data gives 0 and draws nothing.
  const int figures = PicNibble() + 1;
  if (figures <= 0) return;
  d.pathNew();
  for (int f = 0; f < figures && !r.atEnd; ++f) {
    const int count = PicByte();
    const int16_t x = Word(), y = Word();
    if (r.atEnd) break;
    d.moveTo(x, y);
    r.x = x;
    r.y = y;
    // The count leaves out the starting point: a count of 3 draws a figure of four points.
    for (int i = 0; i < count && count <= 0x7FFE; ++i) {
      const int16_t px = Word(), py = Word();
      if (r.atEnd) break;
      d.lineTo(px, py);
      r.x = px;
      r.y = py;
    }
    d.pathClose();
  }
  d.pathPaint(kPathFill);
}

void TextDraw() {
  PicReader& r = g_reader;
  // Text starts on a whole byte, so the odd nibble left after the command is passed over.
  if (r.stream.nibble & 1) PicNibble();
  const int mode = PicByte();
  if (mode < 0) return;
  // Room for two bytes per character and the closing zero.
  char text[kPicTextMax * 2 + 1];
  int n = 0;
  for (int i = 0; i < kPicTextMax; ++i) {
    const int b = PicByte();
    if (b <= 0) break;
    const uint16_t c = PicCharTable[b];
    if (c > 255) text[n++] = char(c >> 8);
    text[n++] = char(c & 0xFF);
  }
  text[n] = '\0';
  // A mode of 0x23 means direction 2 and placement 3.
  const int direction = (mode >> 4) & 3;
  const int placement = mode & 15;
  const PicPlacement& p = PicTextPlacement[placement < 12 ? placement : 0];
  const int16_t* m = kTextDirections[direction];
  DeviceOps& d = Ops();
  d.axisSet(m[0], m[1], m[2], m[3], 0);
  // Text has no coordinates of its own and goes to the last point of a move, line or polygon.
  d.text(int16_t(r.textStyle & 7), r.x, r.y, PicColourTable[r.colour], p.justification, p.alignment, 0, 0, 0,
         text);
}

// Reads a command nibble, then its operands, which must be consumed in full even when unused, or
// the next command would be read from the middle of them.
void CommandLoop() {
  PicReader& r = g_reader;
  DeviceOps& d = Ops();
  ColourSet(kPicHeadColour);
  for (;;) {
    const int command = PicNibble();
    if (command < 0) return;
    switch (command) {
      case kCmdMove:
      case kCmdLine: {
        const int16_t x = Word(), y = Word();
        if (r.atEnd) return;
        if (command == kCmdMove) d.moveTo(x, y);
        else d.lineTo(x, y);
        r.x = x;
        r.y = y;
        break;
      }
      case kCmdSkipTwoWords:
        PicWord();
        PicWord();
        break;
      case kCmdPolygons:
      case kCmdPolygonsAlt:
        PolygonsDraw();
        break;
      case kCmdSkipWord:
        PicWord();
        break;
      case kCmdEnd:
        return;
      case kCmdTextStyle: {
        const int b = PicByte();
        // The lowest bit is stored reversed: a file byte of 0 gives style 1, the same as the
        // default.
        if (b >= 0) r.textStyle = uint8_t(b ^ 1);
        break;
      }
      case kCmdText:
        TextDraw();
        break;
      case kCmdColour: {
        const int n = PicNibble();
        if (n >= 0) ColourSet(n);
        break;
      }
      case kCmdTextSize: {
        const int size = PicWord();
        const int a = PicByte(), b = PicByte();
        // Testing the last byte is enough, because once the data has ended the later reads fail
        // too.
        if (b < 0) return;
        r.textSizeBytes[0] = uint8_t(a);
        r.textSizeBytes[1] = uint8_t(b);
        r.textSize = size != 0 ? int16_t(size) : ScaleRound(int16_t((a << 8) | b), 7, 6);
        break;
      }
      // Commands 5, 9 and 10 are passed over as having no operands.
      default:
        if (command >= kCmdErrorFirst) return;
        break;
    }
    if (r.atEnd) return;
  }
}

}  // namespace

// Returns kPicNotPicture for a file that cannot be opened as well as for a wrong head. Data that
// ends among the commands still returns 0, with the part read so far drawn.
int PicFilePlay(const char* file, int16_t width, int16_t height) {
  if (PicOpen(file) != 0) return kPicNotPicture;
  PicReader& r = g_reader;
  if (PicHeadRead() != 0) {
    PicClose();
    return kPicNotPicture;
  }
  r.boxWidth1 = int16_t(width - 1);
  r.boxHeight1 = int16_t(height - 1);
  DeviceOps& d = Ops();
  // The negative height turns the vertical axis over, -100 for a box 101 high, and the shift by
  // the picture's height brings the picture back into the box.
  d.scale(r.boxWidth1, int16_t(1 - height), r.picWidth, r.picHeight);
  d.translate(0, int16_t(-r.picHeight));
  r.x = r.y = 0;
  CommandLoop();
  PicClose();
  return 0;
}
