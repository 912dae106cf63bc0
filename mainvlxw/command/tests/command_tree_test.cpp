// The tree image's decoders over hand-made bytes: the optional fields'
// defaults, payloads and callbacks, and damaged nodes refused.
#include <gtest/gtest.h>

#include <vector>

#include "command.h"

namespace {

int Noop(const CmdCall&) { return 0; }
const CmdRoutine kRoutines[2] = {Noop, Noop};
uint16_t g_named[kCmdNamedNodes] = {};

// Loads magic + `nodes`; the first node is at offset 2.
void Load(std::vector<uint8_t> nodes) {
  nodes.insert(nodes.begin(), {0x33, 0x33});
  static std::vector<uint8_t> keep;
  keep = nodes;
  const CmdTreeImage image{keep.data(), keep.size(), g_named, kRoutines, 2};
  ASSERT_EQ(CmdTreeLoad(&image), 0);
}

TEST(CmdTreeDecode, DefaultsOfTheOptionalFields) {
  // A command with only a link: failNode and altNode default to it, no event.
  Load({0x01, 0x40, 0x34, 0x12, 0x00, 0x00});
  CmdNode n;
  ASSERT_TRUE(CmdNodeDecode(2, 0, &n));
  EXPECT_EQ(CmdKind(n), kCmdCommand);
  EXPECT_EQ(n.link, 0x1234);
  EXPECT_EQ(n.failNode, 0x1234);
  EXPECT_EQ(n.altNode, 0x1234);
  EXPECT_EQ(n.eventNumber, 0xFFFF);
  EXPECT_EQ(n.argCount, 0);
  EXPECT_EQ(n.end, 8);
  // failNode given, altNode defaults to it.
  Load({0x00, 0x48, 0x10, 0x00, 0x20, 0x00, 0x00, 0x00});
  ASSERT_TRUE(CmdNodeDecode(2, 0, &n));
  EXPECT_EQ(n.failNode, 0x20);
  EXPECT_EQ(n.altNode, 0x20);
  // A text prompt without optional fields: promptText 1, line 1, column 0, width 80.
  std::vector<uint8_t> p = {0x05, 0x00};
  p.resize(2 + 14, 0xAA);
  p.push_back(0x04);  // callback: node word
  p.push_back(0x02);
  p.push_back(0x00);
  Load(p);
  ASSERT_TRUE(CmdNodeDecode(2, 0, &n));
  EXPECT_EQ(n.promptText, 1);
  EXPECT_EQ(n.promptLine, 1);
  EXPECT_EQ(n.promptColumn, 0);
  EXPECT_EQ(n.promptWidth, 80);
  EXPECT_EQ(n.payload[13], 0xAA);
  EXPECT_EQ(n.callback.flags, 0x04);
  EXPECT_EQ(n.callback.node, 2);
}

TEST(CmdTreeDecode, KindsAndPayloadSizes) {
  struct Case {
    uint8_t kind;
    int payload;
  } cases[] = {{5, 14}, {6, 6}, {7, 10}, {8, 16}, {9, 28}, {10, 6}, {11, 4}, {12, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EXPECT_EQ(CmdPromptPayloadSize(c.kind), c.payload);
    std::vector<uint8_t> b = {c.kind, 0x00};
    b.resize(2 + static_cast<size_t>(c.payload), 0);
    b.push_back(0x08);  // callback: a routine
    b.insert(b.end(), {1, 0, 0, 0});
    if (c.kind == 9) b.insert(b.end(), {0x02, 0xFF, 0xFF, 0x00});  // a default key entry, end
    Load(b);
    CmdNode n;
    ASSERT_TRUE(CmdNodeDecode(2, 0, &n));
    EXPECT_EQ(n.callback.routine, 1u);
    EXPECT_EQ(n.end, 2 + b.size());
    if (c.kind == 9) {
      CmdCallbackSpec e[2];
      EXPECT_EQ(CmdKeyListDecode(n.keyList, e, 2), 1);
      EXPECT_EQ(e[0].key, kKeyEntryDefault);
    }
  }
  EXPECT_EQ(CmdPromptPayloadSize(kCmdMenu), -1);
}

TEST(CmdTreeDecode, DamagedNodesAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"kind 17", {0x11, 0x00}},
      {"routine index beyond the table", {0x02, 0x80, 0x02, 0x00, 0x00, 0x00}},
      {"menu count differs from its items", {0x04, 0x00, 0x02, 0x00, 0x04, 0x02, 0x00, 0x00}},
      {"key entry routine beyond the table", {0x03, 0x00, 0x0A, 0x41, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = c.bytes;
    Load(b);
    // Make the rest of the image non-zero so that no list ends by chance.
    uint8_t* t = CmdTreeBytes();
    for (size_t i = 2 + b.size(); i < kCmdTreeAllocated; ++i) t[i] = 0x04;
    CmdNode n;
    EXPECT_FALSE(CmdNodeDecode(2, 0, &n));
    EXPECT_EQ(n.offset, 0xFFFF);
  }
  // More than six argument nodes decode as seven: the command fails with them.
  Load({0x00, 0x00, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 0, 0});
  CmdNode n;
  ASSERT_TRUE(CmdNodeDecode(2, 0, &n));
  EXPECT_EQ(n.argCount, kCmdMaxArgs + 1);
  EXPECT_FALSE(CmdNodeDecode(0, 0, &n));
  EXPECT_FALSE(CmdNodeDecode(kCmdTreeAllocated, 0, &n));
}

TEST(CmdTreeDecode, ImagesThatAreNotOneAreRefused) {
  const uint8_t bad[4] = {0x34, 0x33, 0, 0};
  const CmdTreeImage wrongMagic{bad, sizeof bad, g_named, kRoutines, 2};
  EXPECT_EQ(CmdTreeLoad(&wrongMagic), 9218);
  std::vector<uint8_t> huge(kCmdTreeShipped + 1, 0);
  huge[0] = huge[1] = 0x33;
  const CmdTreeImage tooBig{huge.data(), huge.size(), g_named, kRoutines, 2};
  EXPECT_EQ(CmdTreeLoad(&tooBig), 9218);
  EXPECT_EQ(CmdTreeLoad(nullptr), 9218);
}

TEST(CmdTreeDecode, TheRunTimeNodesOfTheTail) {
  Load({0x02, 0x00});
  uint8_t* t = CmdTreeBytes();
  // The return node: a sequence with a link written at run time and no arguments.
  t[kCmdReturnNode] = 0x00;
  t[kCmdReturnNode + 1] = 0x40;
  t[kCmdReturnLink] = 2;
  CmdNode n;
  ASSERT_TRUE(CmdNodeDecode(kCmdReturnNode, 0, &n));
  EXPECT_EQ(n.link, 2);
  EXPECT_EQ(n.argCount, 0);
  ASSERT_TRUE(CmdNodeDecode(kCmdCollectFinish, 0, &n));
  EXPECT_EQ(n.flags, 0);
}

}  // namespace
