// The drawing recorder's picture conversions while they are not built: no
// picture is made from a drawing stream and none becomes a drawn object.
#include "picconv.h"
#include "standin.h"

VLX_STANDIN(print) int DrawStreamToBitmap(RenderContext*, const uint8_t*, uint32_t, uint16_t) { return 1; }
VLX_STANDIN(print) int DrawStreamToMetafile(RenderContext*, const uint8_t*, uint32_t) { return 1; }
VLX_STANDIN(print) int BitmapToDrawObject(AcceptContext*, uint16_t) { return 1; }
VLX_STANDIN(print) int MetafileToDrawObject(AcceptContext*) { return 1; }
