// A recorded range or chart picture played into a metafile for the
// clipboard and OLE: the stream is played through the direct device table
// onto a memory metafile, with the page set up as the recording set it up
// (picture settings, the screen's resolution and zoom), so that the
// metafile shows what the recording saw.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>

#include "devops.h"
#include "dispsvc.h"
#include "drawstream.h"
#include "exchange.h"
#include "fmtfont.h"
#include "fmtutil.h"
#include "printjob.h"

namespace {

constexpr int kOuterLeft = 0, kOuterTop = 1, kOuterRight = 2, kOuterBottom = 3;
constexpr int kZoomNone = 100;
constexpr uint32_t kArgumentsLeast = 255;

// What a line of this width on an outer edge adds beyond the cells.
int edgeExtra(uint8_t width) { return width >= 2 ? width - 1 : 0; }

int screenDpi(int index) {
  HDC screen = GetDC(0);
  const int dpi = screen ? GetDeviceCaps(screen, index) : 96;
  if (screen) ReleaseDC(0, screen);
  return dpi;
}

// The recording's page: the picture settings' page in device units at the
// screen's resolution, page units scaled to screen pixels at the zoom.
void pageSetUp(int16_t width, int16_t height) {
  const DeviceState& d = Device();
  const int16_t dpiX = d.screenDpiX > 0 ? d.screenDpiX : 96, dpiY = d.screenDpiY > 0 ? d.screenDpiY : 96;
  const int zoom = FontSetupGet()->zoom > 0 ? FontSetupGet()->zoom : kZoomNone;
  Ops().graphicsInit(width, height, 0);
  const PageSettings* page = CurrentPageSettings();
  if (page)
    Ops().rectMap(0, 0, ScaleRound(int16_t(page->width / 10), dpiX, 1000), ScaleRound(int16_t(page->height / 10), dpiY, 1000),
                  0);
  Ops().scale(int16_t(std::min(dpiX * zoom / kZoomNone, 32767)), int16_t(std::min(dpiY * zoom / kZoomNone, 32767)), 80, 72);
}

}  // namespace

int DrawStreamReplay(StreamReplayRequest* q) {
  if (!q) return kStreamPictureFailed;
  q->picture = 0;
  const ExchangeSinkRecord* stream = q->stream;
  if (!stream || (stream->used && !stream->data) || stream->used > stream->capacity) return kStreamPictureFailed;
  // The picture with what its outer edge lines need beyond the cells.
  const int left = edgeExtra(q->edgeWidths[kOuterLeft]), top = edgeExtra(q->edgeWidths[kOuterTop]);
  const int32_t width = int32_t(q->width) + left + edgeExtra(q->edgeWidths[kOuterRight]);
  const int32_t height = int32_t(q->height) + top + edgeExtra(q->edgeWidths[kOuterBottom]);
  const int px = screenDpi(LOGPIXELSX), py = screenDpi(LOGPIXELSY);
  if (px <= 0 || py <= 0) return kStreamPictureFailed;
  const int32_t himetricX = width * kHimetricPerInch / px, himetricY = height * kHimetricPerInch / py;
  if (!q->bitmapDc && (q->width < 0 || q->height < 0 || width > kStreamMaxExtent || height > kStreamMaxExtent ||
                       himetricX > kStreamMaxExtent || himetricY > kStreamMaxExtent))
    return kStreamPictureFailed;

  // A range's stream plays with its first sheet as the working sheet.
  const int keptSheet = PrintWorkSheet();
  if (q->firstSheet >= 0) {
    if (PrintSheet().select(q->firstSheet)) return kStreamPictureFailed;
    PrintWorkSheetSet(q->firstSheet);
  }
  auto sheetBack = [&] {
    if (q->firstSheet < 0) return;
    PrintWorkSheetSet(keptSheet);
    PrintSheet().select(keptSheet);
  };
  if (PrintSettingsSave(kJobPicture)) {
    sheetBack();
    return kStreamNoMemory;
  }
  HDC dc = q->bitmapDc ? q->bitmapDc : CreateMetaFile(nullptr);
  if (!dc) {
    PrintSettingsRestore();
    sheetBack();
    return kStreamNoMemory;
  }
  DeviceSaveRec saved{};
  DeviceSelectionSave(&saved);
  int r = DeviceSelect(dc, kModeMetafile);
  if (r == 0) {
    DeviceOpsInstall(false, true);
    DrawStreamStateSet(kDrawStreamReplaying);
    if (!q->bitmapDc) {
      SetWindowOrg(dc, int16_t(-left), int16_t(-top));
      SetWindowExt(dc, int16_t(width), int16_t(height));
    }
    pageSetUp(int16_t(width), int16_t(height));
    r = DrawStreamPlay(stream->data, stream->used, std::max(DrawStreamMaxRecord(), kArgumentsLeast));
    DeviceOpsRestore();
    DeviceTearDown();
    FontCacheReset();
  } else {
    r = kStreamNoMemory;
  }
  DeviceSelectionRestore(&saved);
  DrawStreamStateSet(kDrawStreamFile);
  PrintSettingsRestore();
  sheetBack();
  if (q->bitmapDc) return r;

  HMETAFILE mf = CloseMetaFile(dc);
  if (r == 0 && !mf) r = kStreamPictureFailed;
  if (r == 0) {
    // The picture's head: anisotropic, sized in HIMETRIC, with its metafile.
    HGLOBAL head = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* p = head ? static_cast<METAFILEPICT*>(GlobalLock(head)) : nullptr;
    if (p) {
      *p = METAFILEPICT{int16_t(MM_ANISOTROPIC), int16_t(himetricX), int16_t(himetricY), mf};
      GlobalUnlock(head);
      q->picture = head;
      return 0;
    }
    if (head) GlobalFree(head);
    r = kStreamNoMemory;
  }
  if (mf) DeleteMetaFile(mf);
  return r;
}
