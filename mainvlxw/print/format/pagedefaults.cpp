// The defaults a new file's page layout starts from, and that a job saving
// the print settings falls back to.
#include <cstring>

#include "pagesettings.h"

void PageSettingsDefault(PageSettings* out) {
  std::memset(out, 0, sizeof *out);
  RangeBounds empty{0, 0, 0xFFFF, 0, 0, 0xFFFF};
  out->printRange = out->titleRows = out->titleColumns = empty;
  out->width = 8500;
  out->height = 11000;
  out->left = 500;
  out->right = 500;
  out->top = 500;
  out->bottom = 550;
  out->copies = 1;
  out->compression = kCompressionNone;
}

void PageNumberingDefault(PageNumbering* out) {
  std::memset(out, 0, sizeof *out);
  out->firstPage = 1;
  out->lastPage = 9999;
  out->startNumber = 1;
  out->copies = 1;
}
