// The command tree language: golden bytes of the image's node layouts and
// the compiler's errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdtree.h"
#include "textsrc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies n bytes of the image from where the named node starts. An unknown name throws from at();
// n must not run past the end of the image, since the iterators are not checked.
Bytes NodeBytes(const vlxrc::CmdTree& t, const std::string& name, size_t n) {
  const size_t at = t.nodes.at(name);
  return Bytes(t.bytes.begin() + static_cast<long>(at), t.bytes.begin() + static_cast<long>(at + n));
}

TEST(CmdTree, HeaderFieldsInTheirOrderAndFlagBits) {
  const vlxrc::CmdTree t = vlxrc::CompileCmdTree(R"(
node a action routine=First link=b help=0x1234
node b sequence routine=Second link=a fail=a alt=b event=300 discard
  args a b
node c command routine=First
node p text help=7 text=0x0101 line=2 column=3 width=255 link=a
  bytes 1 2 3 4 5 6 7 8 9 10 11 12 13 14
  callback node=a routine=Second
named 0 a
named 153 p
)",
                                                   "t.tree");
  // Two filler bytes come first, so the first node lies at offset 2. Offset 0 is thus no node and
  // can end an argument list.
  ASSERT_EQ(t.bytes[0], 0x33);
  ASSERT_EQ(t.bytes[1], 0x33);
  const uint16_t a = t.nodes.at("a"), b = t.nodes.at("b");
  EXPECT_EQ(a, 2);
  // Flags, help, routine index (4 bytes), link.
  EXPECT_EQ(NodeBytes(t, "a", 10), (Bytes{0x02, 0xE0, 0x34, 0x12, 0, 0, 0, 0, uint8_t(b), uint8_t(b >> 8)}));
  // Routine, link, failNode, altNode, event, then the argument list.
  EXPECT_EQ(NodeBytes(t, "b", 20), (Bytes{0x40, 0xCB, 1, 0, 0, 0, uint8_t(a), 0, uint8_t(a), 0, uint8_t(b), 0,
                                          0x2C, 0x01, uint8_t(a), 0, uint8_t(b), 0, 0, 0}));
  // Flags, four bytes of routine index 0, then the zero word that ends the list.
  EXPECT_EQ(NodeBytes(t, "c", 8), (Bytes{0x01, 0x80, 0, 0, 0, 0, 0, 0}));  // an empty argument list
  // Help, link, promptText, line, column, width; 14 bytes; callback flags 0x0C, routine, node.
  Bytes p = NodeBytes(t, "p", 33);
  // These twelve bytes put the 14 data bytes at 12 to 25 and the callback at 26.
  EXPECT_EQ(Bytes(p.begin(), p.begin() + 12), (Bytes{0x85, 0x6B, 7, 0, uint8_t(a), 0, 0x01, 0x01, 2, 3, 255, 0}));
  EXPECT_EQ(p[12], 1);
  EXPECT_EQ(p[25], 14);
  EXPECT_EQ(Bytes(p.begin() + 26, p.end()), (Bytes{0x0C, 1, 0, 0, 0, uint8_t(a), 0}));
  // Routines are numbered by first use and stored once: c reuses index 0 and the callback of p
  // reuses index 1.
  EXPECT_EQ(t.routines, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(t.named[0], a);
  EXPECT_EQ(t.named[153], t.nodes.at("p"));
  // Counts are indexed by node kind: 0 is a sequence, 5 a text.
  EXPECT_EQ(t.counts[0], 1);
  EXPECT_EQ(t.counts[5], 1);
}

TEST(CmdTree, KeyEntriesMenusAndLists) {
  const vlxrc::CmdTree t = vlxrc::CompileCmdTree(R"(
node k keymap
  key 'a' 6145-6146 node=k
  key printable routine=R
  key default node=k routine=R
node m menu text=9
  item node=k
  item routine=R
node l list
  callback
  key 65 node=k
)",
                                                   "t.tree");
  const uint16_t k = t.nodes.at("k");
  const uint8_t kl = uint8_t(k), kh = uint8_t(k >> 8);
  // One key line makes an entry per key: 'a', 6145 (0x1801) and 6146 (0x1802) take five bytes
  // each. In the leading byte 0x02 marks a key word, 0x04 a node and 0x08 a routine, so 0x0E has
  // all three. The routine is stored before the node whatever the order in the source, and a zero
  // byte ends the entries.
  EXPECT_EQ(NodeBytes(t, "k", 2 + 5 * 3 + 7 + 9 + 1),
            (Bytes{0x03, 0x00, 0x06, 'a', 0, kl, kh, 0x06, 0x01, 0x18, kl, kh, 0x06, 0x02, 0x18, kl, kh,
                   0x0A, 0xFE, 0xFF, 0, 0, 0, 0, 0x0E, 0xFF, 0xFF, 0, 0, 0, 0, kl, kh, 0}));
  // Item count, callbacks without key words, the zero byte.
  EXPECT_EQ(NodeBytes(t, "m", 2 + 2 + 2 + 3 + 5 + 1),
            (Bytes{0x04, 0x08, 9, 0, 2, 0, 0x04, kl, kh, 0x08, 0, 0, 0, 0, 0}));
  // 28 bytes, an empty callback, the key entries.
  Bytes l = NodeBytes(t, "l", 2 + 28 + 1 + 5 + 1);
  // The empty callback is a single zero byte, and the key entries follow it directly.
  EXPECT_EQ(Bytes(l.begin() + 30, l.end()), (Bytes{0, 0x06, 65, 0, kl, kh, 0}));
}

// Each source holds one fault. An undefined node is reported at the line that refers to it, a
// duplicate at the second definition.
TEST(CmdTree, Errors) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"node a widget\n", "t.tree:1: error: not a node kind of the tree: widget"},
      {"node a action\nnode a action\n", "t.tree:2: error: node a defined twice (first at t.tree:1)"},
      {"node a action link=b\n", "t.tree:1: error: no such node: b"},
      {"node a sequence\n  args a a a a a a a a\n", "t.tree:2: error: more than seven argument nodes"},
      {"node a text\n  bytes 1 2\n", "t.tree:2: error: a text node has 14 bytes"},
      {"node a menu\n", "t.tree:1: error: menu a has no items"},
      {"node a action fail=a\n", "t.tree:1: error: fail is not a field of a action node"},
      {"node a keymap\n  key 'x'\n", "t.tree:2: error: an entry needs a node or a routine"},
      {"node a action\nnamed 154 a\n", "t.tree:2: error: no such named node: 154"},
      {"node a action\nnamed 3 a\nnamed 3 a\n", "t.tree:3: error: named node 3 given twice"},
      {"frob\n", "t.tree:1: error: unknown statement: frob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      vlxrc::CompileCmdTree(c.source, "t.tree");
      // Reached only when compiling succeeds; the failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "no error";
    } catch (const vlxrc::CompileError& e) {
      // Compares the whole text, so file name, line number and wording are all fixed by the table.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(CmdTree, CountsPrintOursBesideTheFinishedTree) {
  const vlxrc::CmdTree t = vlxrc::CompileCmdTree("node a action\nnode b action\nnode k keymap\n", "t.tree");
  const std::string counts = vlxrc::CmdTreeCounts(t);
  // The columns are kind number, kind name, count in this tree and count in the finished tree.
  // Padding is part of the match, and a kind without nodes still gets its line.
  EXPECT_NE(counts.find(" 2 action             2   104\n"), std::string::npos) << counts;
  EXPECT_NE(counts.find(" 3 keymap             1    24\n"), std::string::npos) << counts;
  EXPECT_NE(counts.find(" 0 sequence           0   385\n"), std::string::npos) << counts;
}

TEST(CmdTree, ImageNeverReachesTheRunTimeTail) {
  std::string big;
  // Each keymap takes 13 bytes: two of flags, two five-byte entries and the closing zero. 2200 of
  // them make about 28600 bytes, which 16-bit offsets could still address, so the limit tested
  // here is a lower one.
  for (int i = 0; i < 2200; ++i) big += "node n" + std::to_string(i) + " keymap\n  key 1 2 node=n0\n";
  EXPECT_THROW(vlxrc::CompileCmdTree(big, "t.tree"), vlxrc::CompileError);
}

}  // namespace
