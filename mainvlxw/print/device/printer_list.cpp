// The list of installed printers: every port of every device in WIN.INI
// "devices", each as a printer text.
#include <win/kernel.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "printer.h"
#include "printer_internal.h"

using namespace printer;

namespace {

constexpr int kValueStep = 80, kKeysStep = 512;

uint16_t listBytes() {
  // The count is stored low byte first; the uint8_t casts keep bytes above 127 from being
  // sign-extended into the other half.
  return g_state.list ? uint16_t(uint8_t(g_state.list[0]) | uint8_t(g_state.list[1]) << 8) : 0;
}

}  // namespace

// Returns the bytes written. A return of 0 has two meanings: with two 0xFF bytes in out the device
// has no entry, otherwise the specs did not fit and the caller may retry with more room.
int PrinterPortEntries(const char* device, char* out, int size) {
  std::vector<char> value(kValueStep);
  for (;;) {
    int n = GetProfileString("devices", device, "", value.data(), int(value.size()));
    // GetProfileString cuts a long value to the size minus one, so 79 characters in an 80-byte
    // buffer may be incomplete and the read is repeated with 160.
    if (n < int(value.size()) - 1) break;
    value.resize(value.size() + kValueStep);
  }
  if (!value[0]) {
    if (size >= 2) out[0] = out[1] = char(0xFF);
    return 0;
  }
  const char* c = connector();
  size_t head = std::strlen(device) + std::strlen(c);
  if (size_t(size) <= head) return 0;
  int written = 0;
  auto put = [&](const char* port, size_t n) {
    // Room is needed for device, connector, port and the null. The test comes before any copying,
    // so a refused spec writes nothing.
    size_t need = head + n + 1;
    if (written + need > size_t(size) || head + n >= size_t(kPrinterSpecSize)) return false;
    char* at = out + written;
    std::strcpy(at, device);
    std::strcat(at, c);
    std::strncat(at, port, n);
    written += int(need);
    return true;
  };
  // The text before the first comma is the driver name and is skipped. A value of "drv,LPT1:,
  // LPT2:" gives two specs, for LPT1: and LPT2:.
  const char* p = std::strchr(value.data(), ',');
  bool any = false;
  while (p) {
    const char* start = p + 1;
    while (*start == ' ') ++start;
    const char* end = std::strchr(start, ',');
    size_t n = end ? size_t(end - start) : std::strlen(start);
    while (n && start[n - 1] == ' ') --n;
    if (n) {
      // One spec that does not fit fails the whole device; the specs already put are overwritten
      // when PrinterListBuild calls again at the same place.
      if (!put(start, n)) return 0;
      any = true;
    }
    p = end;
  }
  if (!any && !put(noPort(), std::strlen(noPort()))) return 0;
  return written;
}

void PrinterListFree() {
  std::free(g_state.list);
  g_state.list = nullptr;
  g_state.listCapacity = 0;
}

int PrinterListBuild() {
  std::vector<char> keys(kKeysStep);
  for (;;) {
    int n = GetProfileString("devices", nullptr, "", keys.data(), int(keys.size()));
    // With a null key the call returns all key names, each with its null and a second null at the
    // end. A truncated result is therefore the size minus two, not minus one.
    if (n < int(keys.size()) - 2) {
      if (n <= 0) return -1;
      break;
    }
    keys.resize(keys.size() + kKeysStep);
  }
  // Until here a failure keeps the old list. From here on it is gone, even when the allocation
  // below fails.
  PrinterListFree();
  uint32_t cap = kPrinterListStart;
  char* block = static_cast<char*>(std::malloc(cap));
  if (!block) return 0;
  uint32_t used = 2;
  for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) {
    for (;;) {
      // The byte held back is for the empty string that ends the list.
      int n = PrinterPortEntries(k, block + used, int(cap - used - 1));
      if (n > 0) {
        used += uint32_t(n);
        break;
      }
      if (n == 0 && uint8_t(block[used]) == 0xFF && uint8_t(block[used + 1]) == 0xFF) break;  // gone
      if (cap + kPrinterListStep > 0xFFFF) break;  // the count is 16 bits
      char* grown = static_cast<char*>(std::realloc(block, cap + kPrinterListStep));
      if (!grown) {
        std::free(block);
        return 0;
      }
      block = grown;
      cap += kPrinterListStep;
    }
  }
  block[used++] = 0;
  // The count includes the final null but not its own two bytes: a single 10-byte spec leaves used
  // at 13 and a count of 11.
  uint16_t count = uint16_t(used - 2);
  block[0] = char(count & 0xFF);
  block[1] = char(count >> 8);
  g_state.list = block;
  g_state.listCapacity = cap;
  return count;
}

int PrinterListGet(char* buffer, int size) {
  PrinterRecord& r = Printer();
  copyText(r.remembered, sizeof r.remembered, r.printerText);
  if (!g_state.list || g_state.listStale) {
    g_state.listStale = 0;
    if (PrinterListBuild() <= 0) return 0;
  }
  uint16_t bytes = listBytes();
  const char* specs = g_state.list + 2;
  if (size >= int(bytes)) {
    std::memcpy(buffer, specs, bytes);
    return bytes;
  }
  int copied = 0;
  for (const char* s = specs; *s; s += std::strlen(s) + 1) {
    int n = int(std::strlen(s)) + 1;
    // A short buffer receives whole specs only. With size 20 and specs of 8 bytes, two are copied
    // (8 + 8 + 3 is 19), the third is refused, and 17 is returned, including the closing null.
    if (copied + n + 3 >= size) break;
    std::memcpy(buffer + copied, s, size_t(n));
    copied += n;
  }
  if (copied == 0) return 0;
  buffer[copied] = 0;
  return copied + 1;
}

// Returns 1 when a list and a selected printer are both there, 0 when no printer could be
// selected, and -1 when the list could not be built.
int PrinterListPrepare() {
  PrinterRecord& r = Printer();
  if (g_state.iniChanged && !PrinterRevalidate() && !r.printerText[0] && PrinterSelect(nullptr) <= 0) return 0;
  if (!g_state.list || g_state.listStale) {
    g_state.listStale = 0;
    if (PrinterListBuild() <= 0) return -1;
  }
  if (!r.printerText[0] && PrinterSelect(nullptr) <= 0) return 0;
  return 1;
}

// The index counts from 1, so 0 can mean that there is no list or no match.
int PrinterListIndexOf(const char* printerText) {
  if (!g_state.list || !printerText) return 0;
  int index = 1;
  for (const char* s = g_state.list + 2; *s; s += std::strlen(s) + 1, ++index)
    if (std::strcmp(s, printerText) == 0) return index;
  return 0;
}

HINSTANCE PrinterDriverModule() { return g_state.module; }
