// The drawing recorder's conversions between recorded drawing streams and
// clipboard pictures, as the clipboard formats call them.
#pragma once

#include <cstdint>

struct RenderContext;
struct AcceptContext;

// DrawStreamToBitmap (format 2 or 8) / DrawStreamToMetafile: the picture of
// a recorded drawing stream made into the context's handle; 0 when made, 1
// when no picture could be made, else a message number.
int DrawStreamToBitmap(RenderContext* context, const uint8_t* stream, uint32_t size, uint16_t format);
int DrawStreamToMetafile(RenderContext* context, const uint8_t* stream, uint32_t size);
// BitmapToDrawObject (format 2 or 8) / MetafileToDrawObject: the clipboard
// picture of the context becomes a drawn object over its target; 0 made, 1
// not, else a message number.
int BitmapToDrawObject(AcceptContext* context, uint16_t format);
int MetafileToDrawObject(AcceptContext* context);

// BitmapCopyForClipboard: a copy of a bitmap (format 2, a bitmap handle) or
// of a DIB (format 8, a global block) that can be put on the clipboard; 0
// on failure. MetafileCopy: a copy of the metafile of a metafile picture;
// 0 on failure.
uint16_t BitmapCopyForClipboard(uint16_t source, uint16_t format);
// GlobalBlockCopy: a moveable copy of a global block's bytes, 0 when it
// cannot be made.
uint16_t GlobalBlockCopy(uint16_t source);
uint16_t MetafileCopy(const void* metafilePicture);
