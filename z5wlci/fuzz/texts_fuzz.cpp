// Codes, buffer sizes and message-file texts: the first six bytes are a
// code and a size, the rest the texts of the add-in message file (each
// ended by a NUL, given to the texts numbered from 256, 513, 1026 ...).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "lci.h"
#include "lci_host.h"

namespace {
constexpr uint16_t kNumbers[] = {256, 257, 258, 259, 267, 274, 513, 514, 769, 1026, 1029, 1031, 1034};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  uint32_t code = 0;
  uint16_t length = 0;
  std::memcpy(&code, data, 4);
  std::memcpy(&length, data + 4, 2);
  HostReset();
  std::string rest(reinterpret_cast<const char*>(data) + 6, size - 6);
  size_t at = 0;
  for (uint16_t n : kNumbers) {
    if (at >= rest.size()) break;
    const size_t nul = rest.find('\0', at);
    Host().texts[n] = rest.substr(at, nul == std::string::npos ? std::string::npos : nul - at);
    at = nul == std::string::npos ? rest.size() : nul + 1;
  }
  AddinDriverRecord& rec = Host().rec;
  if (RATDOPENDRIVER(&rec) != 0) return 0;
  const size_t bufferSize = length % 300;
  std::string buffer(bufferSize + 1, '\x7f');
  const XciResultCode r = XCIUTERRORTEXT(static_cast<XciContext*>(rec.context), code, buffer.data(),
                                         static_cast<uint16_t>(bufferSize));
  if (bufferSize > 0 && (r == 0 || r == kXciBufferSmall || r == kXciNoText) &&
      std::memchr(buffer.data(), '\0', bufferSize) == nullptr)
    __builtin_trap();
  if (buffer[bufferSize] != '\x7f') __builtin_trap();
  rec.pendingCode = static_cast<uint16_t>(code);
  TextCopyCut(rec.textBuffers[0], rest.c_str(), sizeof rec.textBuffers[0]);
  TextCopyCut(rec.textBuffers[1], rest.c_str() + (rest.size() > 3 ? 3 : 0), sizeof rec.textBuffers[1]);
  DriverErrorMessage(&rec);
  if (std::memchr(rec.messageBlock, '\0', kAddinMessageBlock) == nullptr) __builtin_trap();
  RATDCLOSEDRIVER(&rec);
  return 0;
}
