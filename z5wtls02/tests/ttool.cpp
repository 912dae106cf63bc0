// TTOOL: a tool library and a filter for the tests. Its object's data are
// a payload of bytes, read from the instance's storage when it is created
// without data and written back through the storage callbacks.
#include "ttool_control.h"

#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <cstring>

namespace {

// One block serves the tool entries and the filter alike. The tests reach it through the
// TTOOLCONTROL export, and its contents last as long as the library stays loaded.
TToolControl gControl;

// The layout of an object's data inside a handle from the host's or manager's routines.
// LibDuplicate copies it byte for byte, pointers included, so LibCreate must set instance and
// callback anew for every object.
struct TData {
  void* instance;
  ObtkHostCallback callback;
  uint32_t length;
  char payload[240];
};

struct Routines {
  ObtkOpenCallback openOwn = nullptr;
  ObtkOpenCallback openTarget = nullptr;
  ObtkReadCallback read = nullptr;
  ObtkWriteCallback write = nullptr;
  ObtkSeekCallback seek = nullptr;
  ObtkCloseCallback close = nullptr;
  ObtkAllocRoutine alloc = nullptr;
  ObtkLockRoutine lock = nullptr;
  ObtkUnlockRoutine unlock = nullptr;
  ObtkSizeRoutine size = nullptr;
  ObtkFreeRoutine free = nullptr;
};

Routines Ask(void* instance, ObtkHostCallback cb) {
  // Id 8 (realloc) is left out, so positions shift after id 7: out[6] is id 7 but out[7] is id 9.
  // The list and the assignments below must change together.
  uint16_t ids[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 0};
  void* out[11] = {};
  cb(instance, kObtkRequestRoutines, reinterpret_cast<intptr_t>(ids), reinterpret_cast<intptr_t>(out));
  Routines r;
  r.openOwn = reinterpret_cast<ObtkOpenCallback>(out[0]);
  r.openTarget = reinterpret_cast<ObtkOpenCallback>(out[1]);
  r.read = reinterpret_cast<ObtkReadCallback>(out[2]);
  r.write = reinterpret_cast<ObtkWriteCallback>(out[3]);
  r.seek = reinterpret_cast<ObtkSeekCallback>(out[4]);
  r.close = reinterpret_cast<ObtkCloseCallback>(out[5]);
  r.alloc = reinterpret_cast<ObtkAllocRoutine>(out[6]);
  r.lock = reinterpret_cast<ObtkLockRoutine>(out[7]);
  r.unlock = reinterpret_cast<ObtkUnlockRoutine>(out[8]);
  r.size = reinterpret_cast<ObtkSizeRoutine>(out[9]);
  r.free = reinterpret_cast<ObtkFreeRoutine>(out[10]);
  return r;
}

// Counts the call and gives the code the test chose. Most entries call it last, so a failing code
// is returned after their work is done; LibCreate calls it first.
uint16_t Done(TToolEntry e) {
  ++gControl.calls[e];
  return gControl.code[e];
}

}  // namespace

TToolControl* TToolControlBlock() { return &gControl; }

// Handles three kinds of input: no handle, a handle smaller than TData, which is raw payload, and
// one at least that large, which is taken as a finished TData and reused. Answers the handle of
// the object's data, or 0 on failure.
ObtkHandle LibCreate(ObtkHandle handle, void* instance, ObtkHostCallback callback) {
  gControl.lastInstance = instance;
  gControl.lastCallback = callback;
  gControl.lastCreateHandle = handle;
  // The entry answers a handle and not a code, so any nonzero code shows up as 0. Nothing has been
  // allocated yet, and the given handle is left untouched.
  if (Done(kTCreate) != 0) return 0;
  Routines r = Ask(instance, callback);
  ObtkHandle h = handle;
  // The test for 0 comes first so that the size routine is not asked about a missing handle.
  bool fresh = handle == 0 || r.size(instance, handle) < sizeof(TData);
  if (fresh) h = r.alloc(instance, sizeof(TData));
  if (h == 0) return 0;
  auto* d = static_cast<TData*>(r.lock(instance, h));
  if (handle != 0 && fresh) {
    // Data given from outside: the payload itself.
    std::memset(d, 0, sizeof *d);
    uint32_t n = r.size(instance, handle);
    // At most 239 bytes are taken, which leaves a zero at the end of the cleared payload. A
    // 300-byte handle is cut to 239, and length says 239.
    if (n > sizeof d->payload - 1) n = sizeof d->payload - 1;
    std::memcpy(d->payload, r.lock(instance, handle), n);
    r.unlock(instance, handle, 0);
    d->length = n;
    // The raw handle is freed only after its bytes are copied and it is unlocked; the caller goes
    // on with the new handle.
    r.free(instance, handle);
  } else if (handle == 0) {
    std::memset(d, 0, sizeof *d);
    // Only an answer of 1 means the instance's own storage is open. Otherwise the payload comes
    // from initial: "fresh object" gives length 12.
    if (r.openOwn(instance) == 1) {
      int32_t n = r.read(instance, 1, d->payload, sizeof d->payload - 1);
      d->length = n > 0 ? static_cast<uint32_t>(n) : 0;
      r.close(instance, 1);
    } else {
      d->length = static_cast<uint32_t>(strnlen(gControl.initial, sizeof gControl.initial));
      std::memcpy(d->payload, gControl.initial, d->length);
    }
  }
  d->instance = instance;
  d->callback = callback;
  std::memset(gControl.loaded, 0, sizeof gControl.loaded);
  // A reused block brings its own length, so the copy is capped at the 240 payload bytes. loaded
  // has 256 and was cleared, so it always ends in a zero.
  std::memcpy(gControl.loaded, d->payload, d->length < sizeof d->payload ? d->length : sizeof d->payload);
  r.unlock(instance, h, 1);
  return h;
}

uint16_t LibDestroy(void*) { return Done(kTDestroy); }

uint16_t LibActivate(void* data, uint16_t mode) {
  gControl.activateMode = mode;
  // The request goes out before Done, so the host receives it while the activation is still
  // running. It needs the data, because the callback is kept there.
  if (gControl.activateRequest != 0 && data != nullptr) {
    auto* d = static_cast<TData*>(data);
    d->callback(d->instance, gControl.activateRequest, 0, 0);
  }
  return Done(kTActivate);
}

uint16_t LibSize(void*, ObtkDeviceRecord*, ObtkRect16* extent, uint32_t*) {
  *extent = {0, 0, 1440, -720};
  return Done(kTSize);
}

// Phase 1 fills the area of the picture (the extent from the rectangle's
// first corner moved by the point) with the control block's colour.
uint16_t LibPaint(void*, ObtkDeviceRecord* device, ObtkGeometryRecord* geometry, uint16_t phase) {
  // The phase indexes an array of three, so larger values are not counted.
  if (phase < 3) ++gControl.paintPhases[phase];
  gControl.lastPaintArea = geometry->area;
  gControl.lastPaintRect = geometry->rect;
  gControl.lastPaintDc = device->drawingDc;
  if (phase == 1 && gControl.code[kTPaint] == 0) {
    int x = geometry->rect.left + geometry->point.x, y = geometry->rect.top + geometry->point.y;
    int x2 = x + geometry->extent.right, y2 = y + geometry->extent.bottom;
    // A negative extent puts the second corner before the first, so each pair is sorted for
    // FillRect. With top 0, point.y 0 and extent.bottom -30, y is 0 and y2 is -30, and the
    // rectangle runs from -30 to 0.
    RECT r{static_cast<int16_t>(x < x2 ? x : x2), static_cast<int16_t>(y < y2 ? y : y2),
           static_cast<int16_t>(x < x2 ? x2 : x), static_cast<int16_t>(y < y2 ? y2 : y)};
    HBRUSH brush = CreateSolidBrush(gControl.paintColour);
    FillRect(device->drawingDc, &r, brush);
    DeleteObject(brush);
  }
  return Done(kTPaint);
}

uint16_t LibDuplicate(void* data, ObtkHandle* copy, uint16_t code) {
  auto* d = static_cast<TData*>(data);
  Routines r = Ask(d->instance, d->callback);
  if (code == kObtkCopyToHandle) {
    *copy = 0;
    // Without giveCopy the handle stays 0 while the entry may still report success, so a caller
    // has to check both.
    if (gControl.giveCopy) {
      ObtkHandle h = r.alloc(d->instance, sizeof(TData));
      // Code 2 becomes kObtkErrMemory through the tool table. The early returns in this entry
      // bypass Done, so they do not add to calls.
      if (h == 0) return 2;
      std::memcpy(r.lock(d->instance, h), d, sizeof *d);
      r.unlock(d->instance, h, 1);
      *copy = h;
    }
  } else if (code == kObtkCopyToTarget) {
    // The open callback for the target answers 2, the number the write and close calls then use.
    // Code 8 maps to kObtkErrOpen, and 6 to kObtkErrWrite.
    if (r.openTarget(d->instance) != 2) return 8;
    if (r.write(d->instance, 2, d->payload, d->length) != static_cast<int32_t>(d->length)) return 6;
    if (r.close(d->instance, 2) != 1) return 6;
  }
  return Done(kTDuplicate);
}

uint16_t LibOpen(void*, ObtkWindowRecord*, ObtkDeviceRecord*, ObtkGeometryRecord*, uint16_t) {
  return Done(kTOpen);
}

int32_t LibMessage(void*, ObtkMessageRecord*, ObtkDeviceRecord*, ObtkGeometryRecord*) {
  // The code set for this entry is dropped, since the return value is the message's answer.
  Done(kTMessage);
  return 55;
}

uint16_t LibClose(void*, ObtkWindowRecord*, ObtkDeviceRecord*, ObtkGeometryRecord*) { return Done(kTClose); }

uint16_t LibTerminate(void*) { return Done(kTTerminate); }

uint16_t LibProperty(void* data, ObtkPropRecord* list) {
  // Null data marks a question to the class. Ids 2 to 9 map to caps[0] to caps[7], and a zero
  // there leaves the record as it came. This path is neither counted nor given a code.
  if (data == nullptr) {
    for (ObtkPropRecord* r = list; r->id != 0; ++r)
      if (r->id >= 2 && r->id <= 9 && gControl.caps[r->id - 2] != 0) {
        r->status = kObtkHandled;
        r->value = gControl.caps[r->id - 2];
      }
    return 0;
  }
  gControl.seenCount = 0;
  for (ObtkPropRecord* r = list; r->id != 0; ++r) {
    // Ids past the sixteenth are still answered but no longer recorded.
    if (gControl.seenCount < 16) gControl.seenIds[gControl.seenCount++] = r->id;
    switch (r->id) {
      case kObtkPropValue23:
      case kObtkPropValue30:
        r->status = kObtkHandled;
        r->value = gControl.version;
        break;
      case kTPropAnswered:
        r->status = kObtkHandled;
        r->value = 777;
        break;
      case kTPropStatus:
        // Only the status is written here; the value stays what the caller put in.
        r->status = gControl.statusFor101;
        break;
      case kTPropStatus2:
        r->status = gControl.statusFor102;
        break;
      default:
        break;
    }
  }
  return Done(kTProperty);
}

uint16_t LibPropertySet(void*, ObtkPropRecord*) { return Done(kTPropertySet); }

uint16_t MainRoutine(const char* input, const char* output, uint16_t*, uint16_t*, ObtkFilterBlock, char* outputName,
                     HGLOBAL) {
  // The last byte is never written, so the zero from the cleared block ends a path that was cut.
  std::strncpy(gControl.mainInput, input, sizeof gControl.mainInput - 1);
  HFILE f = _lcreat(output, 0);
  // For a filter, code 6 becomes kObtkErrFormat, unlike the same code from a tool.
  if (f == HFILE_ERROR) return 6;
  _lwrite(f, gControl.mainContent, static_cast<UINT>(strnlen(gControl.mainContent, sizeof gControl.mainContent)));
  _lclose(f);
  // The name is separate from the path written above and only tells the manager what to call the
  // result. All 80 bytes are copied, so outputName must have room for them.
  std::memcpy(outputName, gControl.mainOutputName, sizeof gControl.mainOutputName);
  return Done(kTMain);
}

// Ordinal 1 must stay with MainRoutine, because filters are bound by that number. The Lib entries
// are bound by name, as is TTOOLCONTROL, which the fixture looks up.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, MainRoutine)
  WINLAYER_EXPORT(2, LibCreate)
  WINLAYER_EXPORT(3, LibDestroy)
  WINLAYER_EXPORT(4, LibActivate)
  WINLAYER_EXPORT(5, LibSize)
  WINLAYER_EXPORT(6, LibPaint)
  WINLAYER_EXPORT(7, LibDuplicate)
  WINLAYER_EXPORT(8, LibOpen)
  WINLAYER_EXPORT(9, LibMessage)
  WINLAYER_EXPORT(10, LibClose)
  WINLAYER_EXPORT(11, LibTerminate)
  WINLAYER_EXPORT(12, LibProperty)
  WINLAYER_EXPORT(13, LibPropertySet)
  WINLAYER_EXPORT_AS(14, "TTOOLCONTROL", TToolControlBlock)
WINLAYER_EXPORTS_END
