// Fuzz target: the layer's raster font files from outside.
#include <win/gdi.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// Writes the input to a temporary file, loads it as a font resource and, if that adds a font,
// takes text measurements through an information context before removing it again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id keeps fuzz processes running in parallel from overwriting each other's file.
  std::string path = "/tmp/gdi_fon_fuzz_" + std::to_string(getpid()) + ".fon";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  if (AddFontResource(path.c_str()) > 0) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HFONT font = CreateFont(13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "TarsoDCP");
    HGDIOBJ o = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    GetTextExtent(dc, "Ag\x80\xff", 4);
    SelectObject(dc, o);
    DeleteObject(font);
    DeleteDC(dc);
    RemoveFontResource(path.c_str());
  }
  std::remove(path.c_str());
  return 0;
}
