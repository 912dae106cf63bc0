// The output dispatcher: a print job with its arguments chosen from what is
// selected, or a picture file played into a box.
#include "fmtstate.h"
#include "printjob_internal.h"
#include "viewstate.h"

namespace {
constexpr uint8_t kPrintOptionObjects = 0x10, kPrintOptionFitStretch = 0x40, kPrintOptionFitKeep = 0x20;
}  // namespace

int OutputDispatch(int type, const OutputArgs* args) {
  if (!args) return -3;
  switch (type) {
    case kOutputPic:
      return PicFilePlay(args->file, args->width, args->height);
    case kOutputCgm:
      return CgmFilePlay(args->file, args->width, args->height);
    case kOutputPrint: {
      PrintWorkSheetSync();
      const uint8_t byte = CurrentFormatSet ? CurrentFormatSet->printOptions : 0;
      // A dialog pointing at a range prints its ranges, whatever is selected.
      if (PrintGraphicSelected() && !PointingDialogGet()) {
        const int fit = (byte & kPrintOptionFitStretch) ? kFitStretch
                        : (byte & kPrintOptionFitKeep) ? kFitKeep
                                                       : kFitActual;
        return RunPrintJob(args->mode, 95, kTargetGraphic, 15, fit);
      }
      return RunPrintJob(args->mode, (byte & kPrintOptionObjects) ? 15 : 127, kTargetRanges, 0, 0);
    }
    default:
      return -3;
  }
}
