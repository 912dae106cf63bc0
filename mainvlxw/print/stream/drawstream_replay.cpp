// Replaying a recorded drawing stream through the device table in place.
// Nothing in a stream is trusted: every length is checked against the
// argument buffer and the bytes left.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <vector>

#include "devops.h"
#include "drawstream.h"
#include "exchange.h"
#include "fmtfont.h"
#include "fmtstate.h"

namespace {

// An opcode outside this range ends the replay without an error, just as the document end does.
// The picture opcode is the one whose length takes four bytes instead of one.
constexpr uint8_t kOpFirst = 0x61, kOpLast = 0x8C;
constexpr uint8_t kOpFontEntry = 0x61, kOpDocumentEnd = 0x7C, kOpPicture = 0x8A;
constexpr int16_t kPictureMetafile = 5;
// Marks a second meaning in the words of records 0x85 and 0x87. Read as a signed word, a value
// with this bit is negative.
constexpr uint16_t kTopBit = 0x8000;
constexpr int kStreamOk = 0;

// A view of one record's arguments as little-endian words. It owns nothing and is valid only while
// the argument buffer holds that record.
struct Args {
  const uint8_t* p;
  uint32_t n;
  int16_t w(uint32_t i) const {
    // A word that is not wholly inside the record reads as 0. With n = 7, word 3 would need bytes
    // 6 and 7, so it gives 0.
    if (2 * i + 1 >= n) return 0;
    return int16_t(uint16_t(p[2 * i] | (p[2 * i + 1] << 8)));
  }
  // High word first, each word low byte first: 01 00 02 00 is 65,538. The casts to unsigned keep a
  // negative low word from spreading its sign into the high one.
  int32_t l(uint32_t i) const { return int32_t((uint32_t(uint16_t(w(2 * i))) << 16) | uint16_t(w(2 * i + 1))); }
};

// The argument bytes each fixed-size record needs; a shorter record is
// damaged. Texts and font entries carry their own sizes.
uint32_t argsNeeded(uint8_t op) {
  // The text's 7 is three words and at least the NUL, the font entry's 9 four words and the NUL.
  // Opcodes not listed need nothing and pass with any length.
  switch (op) {
    case 0x62: case 0x68: case 0x71: case 0x72: case 0x73: return 10;
    case 0x63: case 0x65: case 0x7E: case 0x83: case 0x84: case 0x85: case 0x86: case 0x87: case 0x88: return 2;
    case 0x6A: case 0x74: case 0x76: case 0x80: case 0x81: return 4;
    case 0x6B: case 0x6E: case 0x78: return 8;
    case 0x6C: return 24;
    case 0x75: case 0x89: case 0x8B: return 12;
    case 0x79: return 7;
    case 0x61: return 9;
    default: return 0;
  }
}

// The text attributes travel in record 0x89 ahead of their texts.
struct TextAttrs {
  // One set lives for a whole DrawStreamPlay call, so several texts can follow a single 0x89. A
  // text before the first one is drawn with zeros.
  int16_t font = 0, colour = 0, just = 0, valign = 0, reserved = 0, attrs = 0;
};

// The record starts with the kind and a 32-bit size, six bytes together, and that size must match
// what follows exactly. A record of 16 bytes therefore has to state 10.
int playPicture(const uint8_t* a, uint32_t n) {
  if (n < 6) return kStreamPictureFailed;
  Args args{a, n};
  int16_t kind = args.w(0);
  uint32_t size = (uint32_t(uint16_t(args.w(1))) << 16) | uint16_t(args.w(2));
  if (size != n - 6) return kStreamPictureFailed;
  // A movable block of size 0 would have no memory to lock, so an empty picture gets one byte.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  if (!block) return kStreamNoMemory;
  void* data = GlobalLock(block);
  if (!data) {
    GlobalFree(block);
    return kStreamNoMemory;
  }
  std::memcpy(data, a + 6, size);
  int r = Ops().picture(kind, data, size);
  GlobalUnlock(block);
  GlobalFree(block);
  // Whatever non-zero value the device returns becomes kStreamPictureFailed, so callers of the
  // replay meet only the stream's own result codes.
  return r ? kStreamPictureFailed : kStreamOk;
}

int dispatch(uint8_t op, const uint8_t* a, uint32_t n, TextAttrs& text) {
  // Checked before any argument is read, and for records that are not played too: a 0x78 shorter
  // than 8 bytes still fails.
  if (n < argsNeeded(op)) return kStreamPictureFailed;
  Args g{a, n};
  DeviceOps& o = Ops();
  switch (op) {
    case kOpFontEntry: {
      // entry, size, second size, class (words), then the face with its NUL
      const char* face = reinterpret_cast<const char*>(a + 8);
      // At least one byte follows the four words, so n - 8 cannot wrap. Finding the NUL inside the
      // record keeps the later string calls within it.
      if (!std::memchr(face, 0, n - 8)) return kStreamPictureFailed;
      FontEntryFromStream(g.w(0), uint16_t(g.w(1)), uint16_t(g.w(2)), uint8_t(g.w(3)), face);
      return kStreamOk;
    }
    case 0x62: o.axisSet(g.w(0), g.w(1), g.w(2), g.w(3), g.w(4)); return kStreamOk;
    case 0x63: o.axisDefault(g.w(0)); return kStreamOk;
    case 0x65: o.graphicsReset(g.w(0)); return kStreamOk;
    case 0x66: o.graphicsSave(); return kStreamOk;
    case 0x67: o.graphicsRestore(); return kStreamOk;
    case 0x68: o.rectMap(g.w(0), g.w(1), g.w(2), g.w(3), g.w(4)); return kStreamOk;
    case 0x69: o.kindChoose(); return kStreamOk;
    case 0x6A: o.translate(g.w(0), g.w(1)); return kStreamOk;
    case 0x6B: o.scale(g.w(0), g.w(1), g.w(2), g.w(3)); return kStreamOk;
    case 0x6C: {
      int32_t m[6];
      for (uint32_t i = 0; i < 6; ++i) m[i] = g.l(i);
      o.concat(m);
      return kStreamOk;
    }
    case 0x6D: o.clipRestore(); return kStreamOk;
    case 0x6E: o.clipSet(g.w(0), g.w(1), g.w(2), g.w(3)); return kStreamOk;
    case 0x71: o.rectangle(g.w(0), g.w(1), g.w(2), g.w(3), g.w(4)); return kStreamOk;
    case 0x72: o.chartOp(g.w(0), g.w(1), g.w(2), g.w(3), g.w(4)); return kStreamOk;
    case 0x73: o.arrowhead(g.w(0), g.w(1), g.w(2), g.w(3), g.w(4)); return kStreamOk;
    case 0x74: o.point(g.w(0), g.w(1)); return kStreamOk;
    case 0x75: o.curveTo(g.w(0), g.w(1), g.w(2), g.w(3), g.w(4), g.w(5)); return kStreamOk;
    case 0x76: o.unitSize(g.w(0), g.w(1)); return kStreamOk;
    case 0x77: o.lineUnit(); return kStreamOk;
    case 0x89:
      // Draws nothing by itself. The values wait for the texts that follow.
      text = TextAttrs{g.w(0), g.w(1), g.w(2), g.w(3), g.w(4), g.w(5)};
      return kStreamOk;
    case 0x79: {
      // x, y, width, then the text; it must end inside the record.
      std::vector<char> s(a + 6, a + n);
      if (s.empty() || s.back() != 0) return kStreamPictureFailed;
      // The text goes in as a writable copy, because a device table may shorten it in place, as
      // the recording table does with long texts.
      o.text(text.font, g.w(0), g.w(1), text.colour, text.just, text.valign, g.w(2), text.reserved, text.attrs,
             s.data());
      return kStreamOk;
    }
    case 0x7D: o.pathNew(); return kStreamOk;
    case 0x7E: o.pathPaint(g.w(0)); return kStreamOk;
    case 0x7F: o.pathClose(); return kStreamOk;
    case 0x80: o.moveTo(g.w(0), g.w(1)); return kStreamOk;
    case 0x81: o.lineTo(g.w(0), g.w(1)); return kStreamOk;
    case 0x83: o.setBackground(g.w(0)); return kStreamOk;
    case 0x84: o.setFill(g.w(0)); return kStreamOk;
    case 0x85: {
      int16_t p = g.w(0);
      // A word of 0x8003 turns the gradient on and then sets pattern 3. A word without the top bit
      // leaves the gradient flag as it is.
      if (p < 0) {
        Device().gradient = 1;
        p = int16_t(uint16_t(p) & ~kTopBit);
      }
      o.setPattern(p);
      return kStreamOk;
    }
    case 0x86: o.setLine(g.w(0)); return kStreamOk;
    case 0x87: {
      int16_t s = g.w(0);
      // 0x8002 only stores mode 2 in the device attributes, whereas 2 goes to the device as a line
      // style.
      if (s < 0)
        DeviceAttrs().linePatternMode = int16_t(uint16_t(s) & ~kTopBit);
      else
        o.setLineStyle(s);
      return kStreamOk;
    }
    case 0x88: o.setLineWidth(g.w(0)); return kStreamOk;
    case 0x8B: o.drawOp(g.w(0), g.w(1), g.w(2), g.w(3), g.w(4), g.w(5)); return kStreamOk;
    default:
      // 0x64, 0x78, 0x7A, 0x7B are not played; 0x6F, 0x70, 0x82, 0x8C are
      // skipped.
      return kStreamOk;
  }
}

}  // namespace

// Copies each record's arguments into one reused buffer and plays them from there. The first
// record that fails ends the replay with its code, and what earlier records drew stays drawn.
int DrawStreamPlay(const uint8_t* stream, uint32_t size, uint32_t bufferSize) {
  std::vector<uint8_t> buffer;
  try {
    // One byte even for a buffer size of 0, so that data() is a real pointer for records without
    // arguments.
    buffer.resize(bufferSize ? bufferSize : 1);
  } catch (const std::bad_alloc&) {
    return kStreamNoMemory;
  }
  TextAttrs text;
  uint32_t at = 0;
  while (at < size) {
    uint8_t op = stream[at++];
    // Tested before a length is read, so an ending byte may be the very last of the stream.
    if (op < kOpFirst || op > kOpLast || op == kOpDocumentEnd) return kStreamOk;
    uint32_t len;
    if (op == kOpPicture) {
      // `at` never passes `size`, so this subtraction cannot wrap.
      if (size - at < 4) return kStreamPictureFailed;
      const uint8_t* c = stream + at;
      // The high word comes first: the bytes 0, 0, 16, 0 mean 16, and 0, 0, 7, 1 mean 263.
      len = (uint32_t(c[0] | (c[1] << 8)) << 16) | uint32_t(c[2] | (c[3] << 8));
      at += 4;
    } else {
      if (size - at < 1) return kStreamPictureFailed;
      len = stream[at++];
    }
    // The first limit protects the copy's target and the second its source, so both must hold
    // before the memcpy.
    if (len > bufferSize || len > size - at) return kStreamPictureFailed;
    if (len) std::memcpy(buffer.data(), stream + at, len);
    at += len;
    int r = op == kOpPicture ? playPicture(buffer.data(), len) : dispatch(op, buffer.data(), len, text);
    if (r) return r;
  }
  return kStreamOk;
}

// Changes the descriptions of the current format set directly, and nothing here puts them back.
// Without a table, with an entry out of range or with no description it does nothing, and the
// replay goes on.
void FontEntryFromStream(int entry, uint16_t size, uint16_t secondSize, uint8_t faceClass, const char* face) {
  FormatSet* fs = CurrentFormatSet;
  if (!fs || !fs->fontTable || entry < 0 || entry >= fs->fontCount || !face) return;
  FontDescription* d = fs->fontTable[entry].desc;
  if (!d) return;
  static const struct {
    const char* old;
    const char* now;
  } kRenamed[] = {{"HLV", "SWISS"}, {"TMS", "DUTCH"}, {"SYMB", "XSYM"}};
  const char* name = face;
  for (const auto& r : kRenamed)
    if (std::strcmp(face, r.old) == 0) name = r.now;
  d->size = size;
  d->secondSize = secondSize;
  d->faceClass = faceClass;
  std::memset(d->face, 0, sizeof d->face);
  // strncpy adds no NUL to a name that fills its count. The memset above supplies it, and longer
  // names are cut.
  std::strncpy(d->face, name, sizeof d->face - 1);
}
