// Feeds arbitrary picture files to the two readers (picture files come from
// anywhere): the first byte chooses the PIC reader or the CGM interpreter
// and the box, the rest is the file, played into a bitmap through the
// direct device so that every primitive is drawn for real.
#include <unistd.h>
#include <win/dos.h>
#include <win/gdi.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devops.h"
#include "drawxform.h"
#include "picfile.h"

namespace {

struct Target {
  HDC dc = 0;
  std::string host, dos;
  Target() {
    setenv("WINLAYER_HEADLESS", "1", 0);
    dc = CreateCompatibleDC(0);
    SelectObject(dc, CreateBitmap(64, 64, 1, 24, nullptr));
    DeviceSelect(dc, kModePane);
    WindowSizeSet(64, 64);
    Ops().graphicsInit(64, 64, 0);
    const char* tmp = std::getenv("TMPDIR");
    host = std::string(tmp != nullptr ? tmp : "/tmp") + "/PF" + std::to_string(getpid() % 1000000) + ".BIN";
    std::FILE* f = std::fopen(host.c_str(), "wb");
    if (f != nullptr) std::fclose(f);
    char name[260] = "";
    if (DosPathFromHost(host.c_str(), name, sizeof name) == 0) dos = name;
  }
  ~Target() { std::remove(host.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Target target;
  if (size < 1 || size > 65536 || target.dos.empty()) return 0;
  std::FILE* f = std::fopen(target.host.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  const int16_t box = int16_t(data[0] & 0x40 ? 64 : 4096);
  Ops().graphicsSave();
  if (data[0] & 0x80) CgmFilePlay(target.dos.c_str(), box, box);
  else PicFilePlay(target.dos.c_str(), box, box);
  Ops().graphicsRestore();
  Ops().graphicsReset(0);
  return 0;
}
