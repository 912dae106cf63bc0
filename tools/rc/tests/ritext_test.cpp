// Resource text files: compiled by the build from ri/*.txt and read back
// with a reader of their layout; the compiler's layout rules and errors
// through its library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ritext.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint16_t U16(const std::vector<uint8_t>& f, size_t at) {
  EXPECT_LE(at + 2, f.size());
  // EXPECT_LE records a failure but does not stop the function, so this return is what keeps the
  // indexing below inside the file.
  if (at + 2 > f.size()) return 0;
  return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}

// A reader of the file layout, independent of the compiler: texts by
// number, expanded when the file has a decoding table. Every offset is
// checked against the file.
struct RiReader {
  std::vector<std::vector<uint8_t>> pages;  // empty vector = absent
  bool packed = false;
  // 256 nodes of two little-endian 16-bit entries each, 4 bytes a node. Stays zero for a file
  // without the trailer.
  uint8_t tree[1024] = {};

  // Walks the file front to back: four header words, the last being the page count, then one
  // 16-bit size per page, then the pages themselves, then perhaps the decoding table. A failed
  // bounds check returns early, so pages may hold fewer elements than the header claims.
  explicit RiReader(const std::vector<uint8_t>& f) {
    EXPECT_EQ(U16(f, 0), 44444);
    EXPECT_EQ(U16(f, 2), 1);
    EXPECT_EQ(U16(f, 4), 1);
    const uint16_t n = U16(f, 6);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 256);
    size_t at = 8 + 2u * n;
    for (uint16_t p = 0; p < n; ++p) {
      const uint16_t size = U16(f, 8 + 2u * p);
      EXPECT_LE(at + size, f.size());
      if (at + size > f.size()) return;
      // A size of 0 adds an empty vector, which keeps the later pages at their right index and
      // marks this one absent.
      pages.emplace_back(f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at + size));
      at += size;
    }
    // Ending exactly after the last page means plain text; anything more has to be the 4-byte
    // trailer header and its 1024-byte table.
    if (at == f.size()) return;
    EXPECT_EQ(f.size(), at + 4 + 1024) << "only the trailer may follow the pages";
    EXPECT_EQ(U16(f, at), 44446);
    EXPECT_EQ(U16(f, at + 2), 1);
    if (f.size() != at + 4 + 1024) return;
    packed = true;
    std::copy(f.begin() + static_cast<long>(at + 4), f.end(), tree);
  }

  // The sign carries the meaning: a negative entry links to node -e, zero ends the text, and a
  // positive one is a character. Characters 0x80-0xFF stay positive because the entry is 16 bits
  // wide.
  int16_t Entry(int node, int slot) const {
    return static_cast<int16_t>(tree[node * 4 + slot * 2] | (tree[node * 4 + slot * 2 + 1] << 8));
  }

  // nullopt: no text (page absent or beyond the count).
  std::optional<std::string> Text(int n) const {
    // The high byte of the number picks the page and the low byte the slot. Text 300 is slot 44 of
    // page 1, whose offset is read from bytes 88 and 89 of that page.
    const size_t p = static_cast<size_t>(n) >> 8;
    if (p >= pages.size() || pages[p].empty()) return std::nullopt;
    const auto& page = pages[p];
    EXPECT_GE(page.size(), 512u);
    // Offsets count from the start of the page. Its first 512 bytes are the table of 256 offsets,
    // so no text can begin below 512.
    const size_t off = static_cast<size_t>(page[(n & 255) * 2] | (page[(n & 255) * 2 + 1] << 8));
    EXPECT_GE(off, 512u);
    EXPECT_LT(off, page.size());
    std::string out;
    if (!packed) {
      for (size_t k = off; k < page.size(); ++k) {
        if (page[k] == 0) return out;
        out += static_cast<char>(page[k]);
      }
      ADD_FAILURE() << "text " << n << " runs off its page";
      return out;
    }
    // Each character is decoded from the root, node 0, with bits taken from the top of each byte
    // down. A text starts on a byte boundary, and the bits left after its end code are ignored
    // because the function has returned by then.
    int node = 0;
    for (size_t k = off; k < page.size(); ++k) {
      for (int bit = 7; bit >= 0; --bit) {
        const int stored = (page[k] >> bit) & 1;
        // A stored 1 selects slot 0 and a stored 0 selects slot 1; swapping them would decode
        // garbage.
        const int16_t e = Entry(node, stored ? 0 : 1);
        if (e < 0) {
          // The root cannot be the target of a link, since -0 is the end mark.
          node = -e;
          EXPECT_LT(node, 256);
          continue;
        }
        if (e == 0) return out;
        out += static_cast<char>(e);
        node = 0;
      }
    }
    ADD_FAILURE() << "compressed text " << n << " runs off its page";
    return out;
  }
};

// What ri/a.txt and ri/b.txt define; every other number of pages 0, 1 and
// 3 reads as empty.
const std::map<int, std::string> kExpected = {
    {0, ""},
    {1, "plain"},
    {2, "quote \" backslash \\ tab \t newline \n return \r hex A\x7f\xff"},
    {3, "caf\xe9 \x80 \x93quoted\x94 \x96 \x8cuvre \xff"},
    {255, "last of page 0"},
    {256, "first of page 1"},
    {257, "second of page 1"},
    {300, "indented entry"},
    {1023, "last of page 3"},
};

class BuiltFile : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltFile, EveryNumberReadsBack) {
  const RiReader r(ReadAll(GetParam()));
  // The path passed as the parameter tells which variant the build made, so a packed build that
  // silently came out plain fails here.
  EXPECT_EQ(r.packed, std::string(GetParam()).find("RCTESTZ") != std::string::npos);
  ASSERT_EQ(r.pages.size(), 4u);
  EXPECT_TRUE(r.pages[2].empty()) << "page 2 has no texts and is stored absent";
  // Runs through the whole 16-bit range, so numbers without a text are checked as well: empty on a
  // stored page, nullopt on page 2 and from page 4 up.
  for (int n = 0; n < 65536; ++n) {
    const auto got = r.Text(n);
    const int page = n >> 8;
    if (page == 2 || page >= 4) {
      EXPECT_FALSE(got.has_value()) << n;
      continue;
    }
    // Must be fatal, because got is dereferenced below.
    ASSERT_TRUE(got.has_value()) << n;
    auto it = kExpected.find(n);
    EXPECT_EQ(*got, it == kExpected.end() ? std::string() : it->second) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, BuiltFile, ::testing::Values(RI_PLAIN, RI_PACKED));

TEST(RiLayout, PlainBytesExactly) {
  vlxrc::RiTexts t;
  t.emplace(0, vlxrc::RiEntry{"A", {}});
  t.emplace(2, vlxrc::RiEntry{"BC", {}});
  const auto f = vlxrc::BuildRiFile(t, false);
  // 0x9C, 0xAD is 44444. After the two version-like words of 1 and the page count of 1 comes the
  // page size 0x206: 512 bytes of offsets and 6 of text.
  std::vector<uint8_t> want = {0x9C, 0xAD, 1, 0, 1, 0, 1, 0, 0x06, 0x02};
  for (int k = 0; k < 256; ++k) {
    // Texts follow in number order. "A" takes 0x200-0x201, slot 1 is the first without a text and
    // places the shared empty one at 0x202, and "BC" begins at 0x203. Slots 3-255 reuse 0x202.
    const uint16_t off = k == 0 ? 0x200 : k == 2 ? 0x203 : 0x202;
    want.push_back(static_cast<uint8_t>(off));
    want.push_back(static_cast<uint8_t>(off >> 8));
  }
  for (uint8_t b : {0x41, 0x00, 0x00, 0x42, 0x43, 0x00}) want.push_back(b);
  EXPECT_EQ(f, want);
}

TEST(RiLayout, NoTextsGiveOneAbsentPage) {
  const auto f = vlxrc::BuildRiFile({}, false);
  // Even an empty set keeps a page count of 1, with size 0 for that page.
  EXPECT_EQ(f, (std::vector<uint8_t>{0x9C, 0xAD, 1, 0, 1, 0, 1, 0, 0, 0}));
}

TEST(RiLayout, CompressedRoundTripOverEveryByte) {
  // Skewed random texts using all 255 byte values, up to the last page.
  std::mt19937 rng(7);
  vlxrc::RiTexts t;
  for (int k = 0; k < 600; ++k) {
    std::string s;
    const int len = static_cast<int>(rng() % 40);
    for (int j = 0; j < len; ++j) {
      // One draw serves twice: its low two bits choose the kind of character, the bits from 8 up
      // its value. Three in four are 'a' to 'd', the rest 1 to 255; 0 is left out because it ends
      // a text.
      const uint32_t r = rng();
      s += static_cast<char>((r % 4) ? 'a' + (r >> 8) % 4 : 1 + (r >> 8) % 255);
    }
    // The largest number is 599 * 109 = 65291, so the numbers are distinct and 65535 stays free
    // for the text below. Steps of 109 leave no page of 256 without a text.
    t.emplace(static_cast<uint16_t>(k * 109 % 65536), vlxrc::RiEntry{s, {}});
  }
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  t[65535] = vlxrc::RiEntry{all, {}};
  const RiReader r(vlxrc::BuildRiFile(t, true));
  ASSERT_TRUE(r.packed);
  EXPECT_EQ(r.pages.size(), 256u);
  for (const auto& [id, e] : t) EXPECT_EQ(r.Text(id), e.text) << id;
}

TEST(RiLayout, CompressedWithOnlyEmptyTexts) {
  vlxrc::RiTexts t;
  t.emplace(5, vlxrc::RiEntry{"", {}});
  const auto f = vlxrc::BuildRiFile(t, true);
  // With no characters to code, both slots of the root hold the end mark, so decoding stops at the
  // first bit whatever its value.
  const RiReader r(f);
  ASSERT_TRUE(r.packed);
  EXPECT_EQ(r.Text(5), "");
  EXPECT_EQ(r.Text(6), "");
  EXPECT_EQ(r.Entry(0, 0), 0);
  EXPECT_EQ(r.Entry(0, 1), 0);
}

TEST(RiLayout, CompressionShrinksText) {
  vlxrc::RiTexts t;
  for (int k = 0; k < 256; ++k) t.emplace(k, vlxrc::RiEntry{"Cannot load resource file number", {}});
  // The packed file also carries 1028 bytes of trailer, so the texts have to shrink by more than
  // that. Plain, they take 256 * 33 = 8448 bytes.
  EXPECT_LT(vlxrc::BuildRiFile(t, true).size(), vlxrc::BuildRiFile(t, false).size());
}

TEST(RiLayout, PageSizeLimit) {
  // One text and the shared empty one: 512 + (L + 1) + 1 bytes.
  for (const size_t length : {size_t{65268 - 514}, size_t{65268 - 513}}) {
    vlxrc::RiTexts t;
    t.emplace(0, vlxrc::RiEntry{std::string(length, 'x'), vlxrc::SourcePos{"l.txt", 1}});
    if (length + 514 <= 65268) {
      const auto f = vlxrc::BuildRiFile(t, false);
      EXPECT_EQ(U16(f, 8), length + 514);
    } else {
      EXPECT_THROW(vlxrc::BuildRiFile(t, false), vlxrc::CompileError);
    }
  }
}

TEST(RiLayout, OverfullPageIsReportedAtItsText) {
  vlxrc::RiTexts t;
  // The 256 texts need 301 bytes each, 77056 together, which overflows page 1. Each has its own
  // line so that the error has a source position to name.
  for (int k = 0; k < 256; ++k)
    t.emplace(256 + k, vlxrc::RiEntry{std::string(300, 'x'), vlxrc::SourcePos{"big.txt", k + 1}});
  try {
    vlxrc::BuildRiFile(t, false);
    FAIL() << "no error";
  } catch (const vlxrc::CompileError& e) {
    EXPECT_NE(std::string(e.what()).find("big.txt:"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("256-511"), std::string::npos) << e.what();
  }
}

// --- source errors ---------------------------------------------------------

std::string WriteTemp(const std::string& name, const std::string& text) {
  const std::string path = std::string(VLX_TEST_TMP) + "/" + name;
  // Binary mode writes the line ends and the non-ASCII bytes exactly as the test gives them.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(RiSource, Errors) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  };
  // The texts are escaped twice: "\\q" in C++ is a backslash and a q in the source file, while
  // "\xe2\x82" puts the raw bytes there, a UTF-8 sequence cut short.
  const Case cases[] = {
      {"1 \"a\\qb\"\n", 1, "bad escape \\q"},
      {"\n\n1 \"a\\x4\"\n", 3, "\\x needs two hexadecimal digits"},
      {"1 \"a\\x00\"\n", 1, "\\x00"},
      {"1 \"open\n", 1, "no closing double quote"},
      {"1 \"a\" b\n", 1, "after the closing quote"},
      {"65536 \"a\"\n", 1, "above 65535"},
      {"x \"a\"\n", 1, "NUMBER"},
      {"1\"a\"\n", 1, "blanks"},
      {"1 \"\xe2\x82\"\n", 1, "not valid UTF-8"},
      {"1 \"\xce\xa9\"\n", 1, "U+03A9 is not in Windows-1252"},
      {"1 \"a\x01\"\n", 1, "control character"},
      {"# c\n7 \"a\"\n7 \"b\"\n", 3, "already defined at"},
  };
  int k = 0;
  for (const auto& c : cases) {
    const std::string path = WriteTemp("err" + std::to_string(k++) + ".txt", c.text);
    // A fresh map for each case, or the number 1 that many of them use could be reported as a
    // duplicate.
    vlxrc::RiTexts t;
    try {
      vlxrc::ReadRiSource(path, t);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const vlxrc::CompileError& e) {
      const std::string what = e.what();
      // rfind with position 0 matches at the start alone, so the message has to begin with the
      // path and the line.
      EXPECT_EQ(what.rfind(path + ":" + std::to_string(c.line) + ": error: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(RiSource, DuplicateAcrossFilesNamesBoth) {
  const std::string a = WriteTemp("dup_a.txt", "10 \"x\"\n");
  const std::string b = WriteTemp("dup_b.txt", "\n\n10 \"y\"\n");
  vlxrc::RiTexts t;
  vlxrc::ReadRiSource(a, t);
  try {
    vlxrc::ReadRiSource(b, t);
    FAIL() << "no error";
  } catch (const vlxrc::CompileError& e) {
    EXPECT_EQ(std::string(e.what()), b + ":3: error: text 10 is already defined at " + a + ":1");
  }
}

TEST(RiSource, CrLfBomAndBlanks) {
  // The literal is split after \xBF because a hex escape takes as many digits as follow and would
  // swallow the 1.
  const std::string p = WriteTemp("crlf.txt", "\xEF\xBB\xBF" "1 \"a\"\r\n\r\n  # x\r\n2\t\"b\"  \r\n");
  vlxrc::RiTexts t;
  vlxrc::ReadRiSource(p, t);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.at(1).text, "a");
  EXPECT_EQ(t.at(2).text, "b");
}

TEST(RiTool, FailureReportsPlaceAndLeavesNoOutput) {
  const std::string src = WriteTemp("tool_bad.txt", "1 \"ok\"\n2 \"bad \\z\"\n");
  const std::string out = std::string(VLX_TEST_TMP) + "/tool_bad.RI";
  const std::string err = std::string(VLX_TEST_TMP) + "/tool_bad.err";
  // Old content is placed first, so the check at the end also shows that a failed run removes an
  // earlier output.
  std::ofstream(out) << "stale";
  const std::string cmd = std::string(VLXRC_EXE) + " ri -o " + out + " " + src + " 2>" + err;
  const int rc = std::system(cmd.c_str());
  EXPECT_NE(rc, 0);
  std::ifstream e(err);
  std::stringstream s;
  s << e.rdbuf();
  EXPECT_NE(s.str().find(src + ":2: error: bad escape"), std::string::npos) << s.str();
  EXPECT_FALSE(std::ifstream(out).good()) << "a failed run leaves no output";
}

}  // namespace
