// What the printer drivers of the layer share: the device-mode block and its
// checks, the papers and bins, the set-up entries and their dialog, the page
// a device mode describes, the job's output (a file through the DOS layer or
// a host print queue) and the escapes every driver answers alike.
#pragma once
#include <win/gdi.h>
#include <win/gdidriver.h>
#include <win/prndrv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace prndrv {

struct Paper {
  int16_t number;
  int16_t width, length;  // tenths of a millimetre, portrait
  UINT nameId;            // string of the driver's resources
};
struct Bin {
  int16_t number;
  UINT nameId;
};

// What sets one driver apart from the other.
struct Personality {
  const char* module;      // the module's name, where its resources are
  const char* technology;  // GETTECHNOLOGY's text
  bool postscript;         // path escapes and DRAWPATTERNRECT
  bool raw;                // a queue prints the bytes as they are
  uint16_t driverVersion;
  int16_t maxCopies;
  int marginHundredths;    // the border the device cannot mark, 1/100 inch
  std::vector<int16_t> resolutions;  // dots per inch it takes, the default first
  std::vector<Bin> bins;   // the default first
};

// The papers both drivers offer, the user size last.
const std::vector<Paper>& Papers();
const Paper* PaperFind(int16_t number);
constexpr int16_t kPaperLetter = 1, kPaperLegal = 5, kPaperA4 = 9;
// The range of a user size, tenths of a millimetre.
constexpr int16_t kUserMinWidth = 500, kUserMinLength = 500, kUserMaxWidth = 4318, kUserMaxLength = 5588;
constexpr int16_t kMinScale = 1, kMaxScale = 400;

// The settings a driver keeps for a device (its defaults until a program
// makes changes with DM_UPDATE).
DEVMODE& Settings(const Personality& p, const char* device);
DEVMODE Defaults(const Personality& p, const char* device);
// Takes into `base` the fields `in` (of `size` bytes) sets, when its sizes
// agree with this driver's block and every field it sets is in range;
// otherwise false and `base` unchanged.
bool DevModeMerge(const Personality& p, const void* in, size_t size, DEVMODE& base);

// The page a device mode describes, in device units.
struct Page {
  int dpiX = 300, dpiY = 300;
  int scale = 100;
  bool landscape = false;
  int paperWidth = 2159, paperLength = 2794;  // tenths of a millimetre, portrait
  int physWidth = 0, physHeight = 0;          // the paper as the device sees it
  int offsetX = 0, offsetY = 0;               // the border it cannot mark
  int horzRes = 0, vertRes = 0;               // the printable part
};
// False when the block's page does not fit the device's 16-bit units.
bool PageOf(const Personality& p, const DEVMODE& dm, Page& page);

// The set-up entries.
int ExtDeviceMode(const Personality& p, HWND owner, HINSTANCE module, DEVMODE* out, const char* device,
                  const char* port, const DEVMODE* in, const char* profile, uint16_t mode);
int DeviceMode(const Personality& p, HWND owner, HINSTANCE module, const char* device, const char* port);
int32_t DeviceCapabilities(const Personality& p, const char* device, const char* port, uint16_t question,
                           char* out, const DEVMODE* dm);
// The set-up dialog over `dm`: IDOK (taken into `dm`), IDCANCEL, or -1 when
// it could not be shown.
int SetupDialog(const Personality& p, HWND owner, const char* device, const char* port, DEVMODE& dm);
// A text of the driver's resources.
std::string Text(const Personality& p, UINT id);

// Where a job goes.
class Output {
 public:
  ~Output();
  // Opens the output a context names: "FILE:" asks for a file name, a path
  // is a file, "NAME:" a host queue listed by the CUPS client. 0 or an SP_
  // answer.
  int Open(const Personality& p, const std::string& output);
  int Write(const void* bytes, size_t size);  // 0 or SP_OUTOFDISK
  // The finished job: a file takes its name now (never half of one), a
  // queue gets it. 0 or an SP_ answer.
  int Finish();
  void Discard();  // an unfinished job leaves nothing behind
  bool open() const { return kind_ != Kind::None; }
  const std::string& queue() const { return queue_; }
  const std::string& file() const { return target_; }

 private:
  enum class Kind { None, File, Queue };
  Kind kind_ = Kind::None;
  bool raw_ = false;
  bool failed_ = false;
  WORD handle_ = 0;
  std::string temp_, target_, queue_;
  std::vector<char> pending_;  // a queue's job until it is finished
};

// The asking for an output file name of "FILE:": the name, or empty when
// the user cancelled.
std::string AskFileName(const Personality& p);

// A device context's state and the escapes both drivers answer alike; each
// driver adds its drawing and its own document handling.
class Device {
 public:
  Device(const Personality& p, const char* device, const char* output, const DEVMODE& dm);
  virtual ~Device();
  const Personality& personality() const { return p_; }
  const Page& page() const { return page_; }
  const DEVMODE& devMode() const { return dm_; }
  bool inDocument() const { return inDoc_; }
  int copies() const { return copies_; }
  void Caps(GDIDEVICECAPS* caps) const;
  int DeviceCap(int index, int* value) const;
  int Escape(int escape, int inSize, const void* in, void* out);

 protected:
  virtual bool Supports(int escape) const;
  // The document's own work: the text is sent, pages close, the job ends.
  virtual int DocumentBegin(const std::string& title) = 0;
  virtual int PassThrough(const char* bytes, size_t size) = 0;
  virtual int PageEnd() = 0;
  virtual int DocumentEnd() = 0;
  virtual void DocumentAbort() = 0;
  virtual int Other(int escape, int inSize, const void* in, void* out);
  int OutputOpen();
  Output out_;
  std::string title_;

 private:
  int StartDoc(const char* name, int size);
  int NewFrame();
  int EndDoc();
  int AbortDoc();
  int Orientation(int inSize, const void* in);
  const Personality& p_;
  std::string device_, output_;
  DEVMODE dm_;
  Page page_;
  bool inDoc_ = false;
  int copies_ = 1;
  ABORTPROC abort_ = nullptr;
};

// The routines of the GDI driver table that go to the Device.
void* DeviceOpenCommon(Device* d, GDIDEVICECAPS* caps);
void DeviceClose(void* data);
int DeviceEscape(void* data, int escape, int inSize, const void* in, void* out);
int DeviceCapsRoutine(void* data, int index, int* value);

}  // namespace prndrv
