// WINGEN.DRV, the generic driver: the bytes a program passes through go to
// the port or file as they are, in their order; a page end is a form feed.
// It draws nothing itself.
#include <win/gdidriver.h>
#include <win/kernel.h>

#include "../driver/driver.h"
#include "../driver/printer_ids.h"

namespace {

using namespace prndrv;

const Personality kWinGen = {
    "WINGEN", "Generic", false, true, 0x0100, 1, 0, {300}, {{DMBIN_AUTO, IDS_BIN_AUTO}, {8, IDS_BIN_TRACTOR}},
};

// Supplies the steps in which this driver differs from the shared Device. Only pass-through data
// and page ends write anything, both through out_, which keeps the form feed after the bytes of
// its page.
class RawDevice : public Device {
 public:
  using Device::Device;

 protected:
  int DocumentBegin(const std::string&) override { return 0; }
  int PassThrough(const char* bytes, size_t size) override { return out_.Write(bytes, size); }
  int PageEnd() override {
    static const char kFormFeed = '\f';
    return out_.Write(&kFormFeed, 1);
  }
  int DocumentEnd() override { return 0; }
  void DocumentAbort() override {}
};

// Starts from the device's own settings and merges the program's device mode over them, if there
// is one. The page is worked out only as a check. Both refusals return null before the device is
// created, so they leave nothing to release.
void* Open(const char* device, const char* output, const void* devmode, GDIDEVICECAPS* caps) {
  DEVMODE dm = Settings(kWinGen, device);
  if (devmode && !DevModeMerge(kWinGen, devmode, sizeof(DEVMODE), dm)) return nullptr;
  Page page;
  if (!PageOf(kWinGen, dm, page)) return nullptr;
  return DeviceOpenCommon(new RawDevice(kWinGen, device, output, dm), caps);
}

// The entries are positional, so their order must follow the GDIDRIVER declaration. The null ones
// are calls this driver does not provide.
const GDIDRIVER kTable = {
    Open, DeviceClose, DeviceEscape, DeviceCapsRoutine, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// The exported signatures have no place for a personality, so this wrapper and the two after it
// add kWinGen and pass the rest on unchanged.
int ExtDeviceModeEntry(HWND owner, HINSTANCE module, DEVMODE* out, const char* device, const char* port,
                       const DEVMODE* in, const char* profile, uint16_t mode) {
  return ExtDeviceMode(kWinGen, owner, module, out, device, port, in, profile, mode);
}
int DeviceModeEntry(HWND owner, HINSTANCE module, const char* device, const char* port) {
  return DeviceMode(kWinGen, owner, module, device, port);
}
int32_t DeviceCapabilitiesEntry(const char* device, const char* port, uint16_t q, char* out, const DEVMODE* dm) {
  return DeviceCapabilities(kWinGen, device, port, q, out, dm);
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
WINLAYER_EXPORT_AS(1, "EXTDEVICEMODE", ExtDeviceModeEntry)
WINLAYER_EXPORT_AS(2, "DEVICEMODE", DeviceModeEntry)
WINLAYER_EXPORT_AS(3, "DEVICECAPABILITIES", DeviceCapabilitiesEntry)
WINLAYER_EXPORTS_END

WINLAYER_API const GDIDRIVER* GdiDriverTable() { return &kTable; }
