// The bridge: the code tables, texts of codes, showing errors, the run
// information and calling an add-in's routine as a service.
#include <cstring>

#include "lci_fixture.h"

namespace {

// The strict less-than checks order and uniqueness at once, since two rows with the same number
// would fail it. The count is asserted first, so a map of another size ends the test before its
// rows are walked.
TEST(Bridge, TheHostMapIsSortedWithOneRowPerNumber) {
  size_t n = 0;
  const HostMapRow* rows = HostMapRows(&n);
  ASSERT_EQ(n, 302u);
  for (size_t i = 1; i < n; ++i) EXPECT_LT(rows[i - 1].host, rows[i].host) << "row " << i;
}

// A number without a code of its own keeps itself in the low word under a high word of 1: 9219 is
// 0x2403 and gives 0x00012403. Several numbers may share a code, as 9485 and 9486 share 11, so a
// code does not always lead back to the number it came from.
TEST(Bridge, HostNumbersBecomeInterfaceCodes) {
  struct Case {
    uint16_t host;
    XciResultCode code;
  } const cases[] = {
      {0, 0},
      {9218, 93},
      {9219, 0x00012403},   // generic class 25 keeps the program's number
      {9999, 0x0001270F},   // not in the map
      {9270, 0},            // the row that gives code 0
      {1, 148},
      {3, 150},
      {9741, 59},
      {9485, 11},
      {9486, 11},
      {9739, 147},
      {9422, XciHostMessage(9422)},  // class 138
      {9728, XciHostMessage(9728)},  // class 139
      {9545, XciHostMessage(9545)},  // class 132
      {9274, XciHostMessage(9274)},  // class 101
      {9232, XciHostMessage(9232)},  // class 135
      {9740, 143},
      {11008, 149},
  };
  for (const Case& c : cases) EXPECT_EQ(HostCodeToXci(c.host), c.code) << c.host;
}

// The way back is not an exact inverse: 93 and 9218 lead to each other, but code 2 gives 9740
// while 9740 gives code 143. Codes that lead to no message of their own, such as 1000, fall back
// to 9740.
TEST(Bridge, CodesBecomeHostMessages) {
  struct Case {
    XciResultCode code;
    uint16_t host;
  } const cases[] = {
      {0, 0}, {1, 9533}, {2, 9740}, {93, 9218}, {147, 9739}, {150, 3}, {151, 9740}, {1000, 9740},
      {XciHostMessage(9300), 9300}, {0x00020001, 9740},
  };
  for (const Case& c : cases) EXPECT_EQ(XciCodeToHostMessage(c.code), c.host) << c.code;
}

// Unlike the conversion to a message, which answers 9740 for 0x00020001, this one keeps the low
// word under a high word of 2 or more. The value 0x00010002 is what a suspended add-in stack
// answers, and it must come out as 2.
TEST(Bridge, EntryResultsAreNormalised) {
  struct Case {
    uint32_t raw;
    int normal;
  } const cases[] = {
      {0, 0},
      {0x00010002, 2},         // high word 1: the low word
      {0x0001247E, 9342},
      {0x00032400, 0x2400},    // any high word of 2 or more: the low word
      {93, 9218},              // an interface code: its row's message
      {147, 9739},
      {151, 9740},             // no row
      {0x00010000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(XciResultNormalize(c.raw), c.normal) << c.raw;
}

TEST(Bridge, BoundedCopiesNeverPassTheirBuffer) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(TextCopyBounded(buffer, "abc", 8), 3u);
  EXPECT_STREQ(buffer, "abc");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(TextCopyBounded(buffer, "abcdefghij", 4), 4u);
  EXPECT_EQ(std::memcmp(buffer, "abcdx", 5), 0) << "a cut text has no end mark, and nothing past the maximum";
  // Here the size counts the end mark: seven characters fit in 8 bytes, ten are cut to seven. The
  // answer tells whether the whole text fitted, and a null text counts as an empty one that did.
  EXPECT_FALSE(TextCopyCut(buffer, "abcdefghij", 8));
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_TRUE(TextCopyCut(buffer, "abcdefg", 8));
  EXPECT_TRUE(TextCopyCut(buffer, nullptr, 8));
  EXPECT_STREQ(buffer, "");
  char overlap[] = "0123456789";
  // Source and target overlap by four bytes. A plain forward byte copy would read bytes it had
  // already overwritten and leave 0101010189.
  BlockMove(overlap + 2, overlap, 6);
  EXPECT_STREQ(overlap, "0101234589");
}

class BridgeOpen : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Open();
  }
};

TEST_F(BridgeOpen, ErrorTextsComeFromTheMessageFileOrTheProgram) {
  char buffer[64];
  // A code's own text is numbered 1024 above the code, so code 2 reads text 1026.
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), 2, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "The add-in is waiting") << "code 2 has text 1026";
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), 93, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "Out of memory") << "code 93 has no text of its own: message 9218";
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), XciHostMessage(9349), buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "Too many add-in calls");
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), 151, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "Add-in interface error") << "no row: message 9740";
}

TEST_F(BridgeOpen, ErrorTextsWithoutATextAreEmptyAndCutTextsEndInTheBuffer) {
  char buffer[64];
  // The filler makes the empty text below meaningful: the call has to write the end mark even when
  // it finds no text.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), 0, buffer, sizeof buffer), kXciNoText);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), XciHostMessage(200), buffer, sizeof buffer), kXciNoText)
      << "a program number below 256 has no text";
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), 0x00020005, buffer, sizeof buffer), kXciNoText);
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), 7, buffer, sizeof buffer), kXciNoText) << "text 1031 is not in the file";
  EXPECT_STREQ(buffer, "");
}

TEST_F(BridgeOpen, AOneCharacterBufferGetsAnEmptyText) {
  char buffer[4] = "zzz";
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), 2, buffer, 1), kXciBufferSmall);
  EXPECT_STREQ(buffer, "");
  // Six bytes hold five characters and the end mark. The cut text is still usable, although the
  // result reports the buffer as too small.
  char small[6];
  EXPECT_EQ(XCIUTERRORTEXT(ctx(), 2, small, sizeof small), kXciBufferSmall);
  EXPECT_STREQ(small, "The a");
}

TEST_F(BridgeOpen, AMissingMessageFileIsReportedForCodesWithTexts) {
  char buffer[32];
  Host().textsMissing = true;
  EXPECT_EQ(XciCodeText(2, buffer, sizeof buffer), kXciCannotLoad);
  EXPECT_EQ(XciCodeText(93, buffer, sizeof buffer), 0u) << "the program's message needs no file";
  EXPECT_EQ(Host().textTables, 0) << "every table opened is closed again";
}

// With a text, only codes from 4500 to 7000 are accepted, both ends included. Without one, a
// program message is shown by its number, and an interface code is shown as number 0 with its
// looked-up text. The last figure of an entry is the length of the text, 21 for the waiting
// message.
TEST_F(BridgeOpen, ErrorsAreShownByTheirKind) {
  struct Case {
    XciResultCode code;
    const char* text;
    XciResultCode result;
    const char* shown;   // the log entry, or null
  } const cases[] = {
      {4500, "extra", 0, "656 4500 extra 5"},
      {7000, "x", 0, "656 7000 x 1"},
      {7001, "x", kXciValueRange, nullptr},
      {4499, "x", kXciValueRange, nullptr},
      {0, "x", kXciValueRange, nullptr},          // a text with code 0 shows nothing
      {XciHostMessage(9300), "x", kXciValueRange, nullptr},
      {XciHostMessage(9300), nullptr, 0, "659 9300 (null) 0"},
      {2, nullptr, 0, "659 0 The add-in is waiting 21"},
      {0, nullptr, kXciValueRange, nullptr},
      {0x00030001, nullptr, kXciValueRange, nullptr},
  };
  for (const Case& c : cases) {
    Host().log.clear();
    EXPECT_EQ(XCIUTDISPLAYERROR(ctx(), c.code, c.text), c.result) << c.code;
    const auto shown = HostLogOf("65");
    if (c.shown == nullptr) {
      EXPECT_TRUE(shown.empty()) << c.code;
    } else {
      // Asserted, because the next line reads the first entry and an empty log would have none.
      ASSERT_EQ(shown.size(), 1u) << c.code;
      EXPECT_EQ(shown[0], c.shown);
    }
  }
}

// Code 4500 with a text is accepted otherwise, so the refusal can only come from the loading flag.
// The flag is cleared again because it sits in the library's shared state, not in this test.
TEST_F(BridgeOpen, DisplayingIsRefusedWhileLoading) {
  Lci().runFlags = kRunModeLoading;
  EXPECT_EQ(XCIUTDISPLAYERROR(ctx(), 4500, "x"), kXciRunState);
  Lci().runFlags = 0;
}

TEST_F(BridgeOpen, RunInformationCombinesTheLevels) {
  uint16_t info[2] = {};
  EXPECT_EQ(XCILDGETRUNINFO(ctx(), info), 0u);
  EXPECT_EQ(info[0], kRunInfoOffStack);
  EXPECT_EQ(info[1], kRunInfoOffStack);
  // Flags stored for a level reach only the first word, while the kind of the current call reaches
  // both.
  rec().runFlags[3] = kRunModeAuto | kCallMacro;
  Lci().callKind = kCallFunction;
  XCILDGETRUNINFO(ctx(), info);
  EXPECT_EQ(info[0], kRunInfoOffStack | kRunModeAuto | kCallMacro | kCallFunction | kRunInfoModeAuto);
  EXPECT_EQ(info[1], kRunInfoOffStack | kCallFunction);
  EXPECT_TRUE(RunStateForbidsChange(ctx())) << "an @function is being evaluated";
  EXPECT_EQ(RunStateMacroCheck(ctx()), 2);
  Lci().callKind = 0;
  // Loading alone does not forbid changes, yet the macro check still tells it apart: 1 for
  // loading, 2 for the calls above, 0 when nothing is set.
  rec().runFlags[3] = kRunModeLoading;
  EXPECT_FALSE(RunStateForbidsChange(ctx()));
  EXPECT_EQ(RunStateMacroCheck(ctx()), 1);
  rec().runFlags[3] = 0;
  EXPECT_EQ(RunStateMacroCheck(ctx()), 0);
}

uint32_t g_seenArgument = 0;
XciContext* g_seenContext = nullptr;
// The routine takes its argument before the context, the reverse of the order in the call that
// starts it. Its result uses both words, so a shortened or converted answer would show.
uint32_t envRoutine(uint32_t argument, XciContext* context) {
  g_seenArgument = argument;
  g_seenContext = context;
  return 0xABCD1234;
}

TEST_F(BridgeOpen, AnAddinRoutineRunsAsAService) {
  EXPECT_EQ(XCIUTVLXENVCALL(ctx(), &envRoutine, 0x11223344), 0xABCD1234u);
  EXPECT_EQ(g_seenArgument, 0x11223344u);
  EXPECT_EQ(g_seenContext, ctx());
  EXPECT_EQ(XCIUTVLXENVCALL(ctx(), nullptr, 1), kXciBadArgument) << "no routine is ever called through null";
}

}  // namespace
