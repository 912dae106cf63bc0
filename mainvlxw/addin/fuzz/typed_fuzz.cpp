// Type strings with their values, and texts typed for numeric properties:
// the first byte chooses. A type string runs to the first NUL; the bytes
// after it are the values, each a kind byte (0 number, 1 text, else other)
// and an 8-byte number or a NUL-terminated text, then what the routine left
// in its buffers. A typed text is a limits record (10 bytes) and the text of
// a 16-bit number property.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "addinprop.h"
#include "typedconv.h"
#include "valstack.h"

namespace {

void typeString(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t nul = all.find('\0');
  const std::string type = all.substr(0, nul);
  size_t at = nul == std::string::npos ? size : nul + 1;
  std::vector<std::string> texts;
  texts.reserve(kTypedMaxArgs);
  TypedFrame frame{};
  for (size_t i = 1; i < type.size() && i <= size_t(kTypedMaxArgs) && at < size; ++i) {
    TypedValue v{TypedValueKind::kOther, 0.0, nullptr};
    const uint8_t kind = data[at++];
    if (kind == 0 && at + 8 <= size) {
      std::memcpy(&v.number, data + at, 8);
      at += 8;
      v.kind = TypedValueKind::kNumber;
    } else if (kind == 1) {
      const size_t end = all.find('\0', at);
      texts.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? size : end + 1;
      v.kind = TypedValueKind::kText;
      v.text = texts.back().c_str();
    }
    TypedArg arg{};
    if (!TypedArgConvert(type[i], v, int(i - 1), frame, arg)) break;
  }
  // The routine may leave anything in its buffers.
  for (size_t k = 0; k < sizeof frame.textL && at + k < size; ++k) frame.textL[k] = char(data[at + k]);
  for (size_t k = 0; k < sizeof frame.textM && at + k < size; ++k) frame.textM[k] = data[at + k];
  frame.textL[sizeof frame.textL - 1] = 0;
  // What the routine answers, by the result letter.
  const char result = type.empty() ? 0 : type[0];
  TypedAnswer answer{};
  answer.word = static_cast<int16_t>(frame.textM[0] | (frame.textM[1] << 8));
  answer.longValue = answer.word;
  switch (result) {
    case 'D': case 'H': answer.pointer = &frame.doubles[0]; break;
    case 'I': answer.pointer = &frame.longs[0]; break;
    case 'J': case 'K': answer.pointer = &frame.words[0]; break;
    case 'E': case 'F': answer.pointer = frame.textL; break;
    case 'G': answer.pointer = frame.textM; break;
    default: break;
  }
  const TypedResult r = TypedResultConvert(result, answer, frame);
  if (r.ok && r.isText && std::strlen(r.text) > kTypedTextMax) __builtin_trap();
}

void typedText(const uint8_t* data, size_t size) {
  if (size < sizeof(PropLimits)) return;
  PropLimits limits;
  std::memcpy(&limits, data, sizeof limits);
  const std::string text(reinterpret_cast<const char*>(data) + sizeof limits, size - sizeof limits);
  const int depth = VsDepth();
  PropertyTextValidate(uint32_t(577) << 16 | 0x5000, text.c_str(), &limits);
  if (VsDepth() != depth) __builtin_trap();
  // The same text typed for a range and a list of ranges.
  PropRangeRecord range{};
  range.flags = limits.tag;
  PropertyTextValidate(uint32_t(400) << 16 | 0x3000, text.c_str(), &range);
  PropertyTextValidate(uint32_t(1601) << 16 | 0x7000, text.c_str(), &range);
  if (VsDepth() != depth) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = ValueStackInit() == 0;
  if (size < 1 || size > 4096 || !ready) return 0;
  if (data[0] & 1) typeString(data + 1, size - 1);
  else typedText(data + 1, size - 1);
  return 0;
}
