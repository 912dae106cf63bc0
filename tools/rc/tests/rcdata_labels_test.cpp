// Labels and offsets inside RCDATA: forward and backward uses, bit 15 on a
// link, padding to an absolute offset, and the compiler's refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script.h"
#include "textsrc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The data of the one resource of a script.
Bytes DataOf(const std::string& text) {
  std::vector<std::string> files;
  const Bytes blob = vlxrc::CompileScriptText(std::string(VLX_TEST_TMP) + "/labels.rc", text, files);
  // Builds the value from the highest byte down, since the blob is little-endian. The at() call
  // throws on a short blob instead of reading past its end.
  auto get = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = (v << 8) | blob.at(at + static_cast<size_t>(k));
    return v;
  };
  // The reads below look at directory entry 0 alone, so the script must yield exactly one
  // resource.
  EXPECT_EQ(get(6, 2), 1u);
  // Entry 0 starts after the 8-byte header; its data offset is at +12 and its size at +16.
  const uint32_t off = get(8 + 12, 4), size = get(8 + 16, 4);
  return Bytes(blob.begin() + off, blob.begin() + off + size);
}

TEST(RcdataLabels, OffsetsForwardAndBackward) {
  const Bytes d = DataOf(R"(
1 RCDATA BEGIN
  OFFSET tail         // forward
  LABEL mid BYTE 7
  OFFSET mid | 0x8000 // backward, with the activate bit
  AT 8
  LABEL tail WORD 0x1234
  ZEROS 2
END)");
  // tail lands at 8 and mid at 2. 2 | 0x8000 is stored as 2, 0x80 in bytes 3-4, and AT 8 fills
  // bytes 5-7 with zeros.
  const Bytes want = {8, 0, 7, 2, 0x80, 0, 0, 0, 0x34, 0x12, 0, 0};
  EXPECT_EQ(d, want);
}

TEST(RcdataLabels, Refusals) {
  const char* bad[] = {
      "1 RCDATA BEGIN OFFSET nowhere END",
      "1 RCDATA BEGIN LABEL a LABEL a END",
      "1 RCDATA BEGIN WORD 1 WORD 2 AT 2 WORD 3 AT 1 END",
      "1 RCDATA BEGIN LABEL 5 END",
  };
  // AT 1 is refused because more than one byte is already written: AT pads forward.
  for (const char* s : bad) {
    std::vector<std::string> files;
    EXPECT_THROW(vlxrc::CompileScriptText(std::string(VLX_TEST_TMP) + "/bad.rc", s, files), vlxrc::CompileError)
        << s;
  }
}

TEST(RcdataLabels, LabelsBelongToOneResource) {
  std::vector<std::string> files;
  EXPECT_THROW(vlxrc::CompileScriptText(std::string(VLX_TEST_TMP) + "/two.rc",
                                        "1 RCDATA BEGIN LABEL a END 2 RCDATA BEGIN OFFSET a END", files),
               vlxrc::CompileError);
}

}  // namespace
