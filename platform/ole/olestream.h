// The stored form of an OLE object, read and written through a client's
// OLESTREAM (OleLoadFromStream, OleSaveToStream). Little-endian:
//   head (OleStreamHead), then the class name (u32 length with the NUL, the
//   bytes); linked and embedded objects then carry the document and item
//   names the same way, a link its u32 update option, an embedded object
//   its u32 native size and the native bytes; then the picture: a class
//   name ("METAFILEPICT", "BITMAP", "DIB"; length 0: none), OlePictHead and
//   the picture's bytes (a metafile's records, a .BMP file, a DIB block).
//   A static object is its head and its picture.
#pragma once

#include <win/ole.h>

#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct OleStreamHead {
  uint32_t version;   // OLE_STREAM_VERSION
  uint32_t formatId;  // OT_LINK, OT_EMBEDDED or OT_STATIC
};
struct OlePictHead {
  int32_t width;   // HIMETRIC
  int32_t height;  // HIMETRIC
  uint32_t size;   // bytes that follow
};
#pragma pack(pop)
static_assert(sizeof(OleStreamHead) == 8);
static_assert(sizeof(OlePictHead) == 12);

namespace olestream {

constexpr uint32_t kMaxName = 1024;
constexpr uint32_t kMaxData = 0x00FF0000;  // the largest global block

struct Stored {
  LONG type = 0;
  std::string cls, topic, item;
  uint32_t update = 0;
  std::vector<uint8_t> native;
  std::string pictClass;  // "" when none
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pict;
};

// Reads through `get` (answers the bytes it gave); OLE_ERROR_STREAM on a
// short read or damaged contents.
template <class Get>
OLESTATUS Read(Get&& get, Stored* out);
template <class Put>
OLESTATUS Write(Put&& put, const Stored& s);

OLESTATUS ReadBytes(const uint8_t* p, size_t n, Stored* out);  // for the fuzz target

}  // namespace olestream

#include "olestream_impl.h"
