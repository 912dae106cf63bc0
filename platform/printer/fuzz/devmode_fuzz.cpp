// Device-mode blocks from outside (a file's printer set-up): whatever their
// bytes, the check takes a block whole or not at all and never reads past it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const prndrv::Personality p = {"PSCRIPT", "PostScript", true, false, 0x0310, 99, 25, {300, 75, 150, 600},
                                        {{DMBIN_AUTO, 0}, {DMBIN_UPPER, 0}, {DMBIN_MANUAL, 0}}};
  // The block as given: exactly its bytes, so that a read past them is seen.
  std::vector<uint8_t> block(data, data + size);
  DEVMODE base = prndrv::Defaults(p, "Fuzz Printer");
  const DEVMODE before = base;
  if (prndrv::DevModeMerge(p, block.data(), block.size(), base)) {
    prndrv::Page page;
    if (!prndrv::PageOf(p, base, page) || page.physWidth > 32767 || page.physHeight > 32767) __builtin_trap();
    char out[64 * 8];
    for (uint16_t q : {DC_PAPERS, DC_PAPERSIZE, DC_BINS, DC_MINEXTENT, DC_COPIES})
      prndrv::DeviceCapabilities(p, "Fuzz Printer", "FILE:", q, out, &base);
  } else if (std::memcmp(&before, &base, sizeof base) != 0) {
    __builtin_trap();  // a refused block changed nothing
  }
  return 0;
}
