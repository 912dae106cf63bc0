// The recorder: formats and their values, merging of repeated commands,
// keys with counts, escapes, refusals, and what a password never leaves.
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "dlgmgr.h"
#include "editfield.h"
#include "error.h"
#include "keyboard.h"
#include "rangedesc.h"
#include "recorder.h"
#include "recorder_fixture.h"
#include "shell_fixture.h"

// The dialog heap's test switch: the next n blocks are had, then none.
void DlgHeapFailAfter(int n);

namespace {

constexpr uint16_t kKwA = 3900, kKwB = 3756;
constexpr uint16_t kChoiceA = 6982, kChoiceB = 7172;
// Two arrays with equal text have different addresses, and merging goes by the format's address. A
// command that wants its items merged must therefore pass the same array each time.
const char kQuoted[] = "{%m \"%s\"}";
const char kQuotedToo[] = "{%m \"%s\"}";   // the same text, another format

}  // namespace

TEST_F(RecorderTest, TheFirstItemOfAnEmptyTranscriptStartsNoLine) {
  // T gives an empty string for an id without a text, and the comparisons below would then prove
  // little.
  ASSERT_FALSE(T(kKwA).empty());
  RecordMacro("{%m}", 0, kKwA);
  EXPECT_EQ(Text(), "{" + T(kKwA) + "}");
  RecordMacro("{%m}", 0, kKwB);
  EXPECT_EQ(Text(), "{" + T(kKwA) + "}\r\n{" + T(kKwB) + "}");
  // The item starts at the line break before it, not at its brace: the keyword and two braces come
  // first, then \r\n. Taking the item back thus removes its line break too.
  EXPECT_EQ(Rec().itemStart, static_cast<int16_t>(T(kKwA).size() + 2));
  EXPECT_EQ(Rec().end, static_cast<int16_t>(Text().size()));
}

TEST_F(RecorderTest, MergeKeepsOnlyTheSecondTextOfTheSameKeywordAndFormat) {
  struct Case {
    const char* name;
    int merge;
    uint16_t secondKeyword;
    const char* secondFormat;
    bool merged;
  } cases[] = {
      {"merge, same keyword and format", 1, kKwA, kQuoted, true},
      {"no merge", 0, kKwA, kQuoted, false},
      {"another keyword", 1, kKwB, kQuoted, false},
      {"another format", 1, kKwA, kQuotedToo, false},
  };
  // Merging needs the merge argument, the keyword and the format to agree; each of the last three
  // cases breaks one of them, and both items stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TranscriptClearAll();
    RecordMacro("{%m}", 0, kKwB);   // an item before, which stays
    RecordMacro(kQuoted, c.merge, kKwA, "one");
    RecordMacro(c.secondFormat, c.merge, c.secondKeyword, "two");
    const std::string first = "{" + T(kKwB) + "}\r\n";
    const std::string two = "{" + T(c.secondKeyword) + " \"two\"}";
    if (c.merged)
      EXPECT_EQ(Text(), first + two);
    else
      EXPECT_EQ(Text(), first + "{" + T(kKwA) + " \"one\"}\r\n" + two);
  }
}

TEST_F(RecorderTest, ChoiceMergesOnlyTheSameChoice) {
  // A single array serves all three calls, so the format's address is the same and only the choice
  // can prevent a merge.
  const char format[] = "{%m \"%c\"}";
  RecordMacro(format, 1, kKwA, kChoiceA);
  RecordMacro(format, 1, kKwA, kChoiceA);
  EXPECT_EQ(Text(), "{" + T(kKwA) + " \"" + T(kChoiceA) + "\"}");
  RecordMacro(format, 1, kKwA, kChoiceB);
  EXPECT_EQ(Text(), "{" + T(kKwA) + " \"" + T(kChoiceA) + "\"}\r\n{" + T(kKwA) + " \"" + T(kChoiceB) + "\"}");
}

// A null string is an absent argument and loses its quotes, while an empty one keeps them. An
// absent first argument leaves its semicolon, so that the second stays in second place.
TEST_F(RecorderTest, StringsNullEmptyAndQuoted) {
  struct Case {
    const char* format;
    const char* a;
    const char* b;
    std::string tail;
  } cases[] = {
      {"{%m \"%s\"}", nullptr, nullptr, " }"},
      {"{%m \"%s\"}", "", nullptr, " \"\"}"},
      {"{%m \"%s\"}", "say \"hi\"", nullptr, " \"say \"\"hi\"\"\"}"},
      {"{%m \"%s\";\"%s\"}", "a", nullptr, " \"a\"}"},   // the absent second leaves no ";"
      {"{%m \"%s\";\"%s\"}", nullptr, "b", " ;\"b\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    TranscriptClearAll();
    RecordMacro(c.format, 0, kKwA, c.a, c.b);
    EXPECT_EQ(Text(), "{" + T(kKwA) + c.tail);
  }
  TranscriptClearAll();
  RecordMacro("{%m %d;%d}", 0, kKwA, -3, 12);
  EXPECT_EQ(Text(), "{" + T(kKwA) + " -3;12}");
}

TEST_F(RecorderTest, ListsTextsAndRanges) {
  // The null pointer ends the list that %q walks; the strings are quoted one by one and joined by
  // semicolons.
  const char* list[] = {"x", "y\"z", nullptr};
  RecordMacro("{%m %q}", 0, kKwA, list);
  EXPECT_EQ(Text(), "{" + T(kKwA) + " \"x\";\"y\"\"z\"}");
  TranscriptClearAll();
  RecordMacro("%i", 0, kChoiceA);
  EXPECT_EQ(Text(), T(kChoiceA));

  TranscriptClearAll();
  // The first range covers columns 0 to 1 and rows 0 to 2 and needs two addresses; the second
  // starts and ends on the same cell.
  RangeDesc range{15, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 2)};
  RangeDesc cell{15, 0, MakeCellAddr(2, 0, 4), MakeCellAddr(2, 0, 4)};
  RecordMacro("{%m %r;%r}", 0, kKwA, &range, &cell);
  const std::string text = Text();
  EXPECT_EQ(text.find('$'), std::string::npos) << text;
  EXPECT_NE(text.find(".."), std::string::npos) << text;
  // The search starts at the semicolon, so the dots of the first range are not found again.
  EXPECT_EQ(text.find("..", text.find(';')), std::string::npos) << "one cell is one address: " << text;
  EXPECT_EQ(+range.flags, 0) << "the caller's range is left as it was";
}

TEST_F(RecorderTest, AFaultyFormatWritesNothingAndIsShown) {
  // Used by the first and the last call alike, because a merge needs the same format address.
  static const char plain[] = "{%m}";
  RecordMacro(plain, 0, kKwB);
  const std::string before = Text();
  struct Case {
    const char* name;
    const char* format;
  } cases[] = {{"a second %m", "{%m %m}"}, {"a second %c", "{%m %c %c}"}, {"an unknown code", "{%m %x}"},
               {"a code at the end", "{%m %"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that a message from the case before cannot pass for this one's.
    Shown().clear();
    RecordMacro(c.format, 0, kKwA, kChoiceA, kChoiceB);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(ErrorCount(), 0) << "shown at once";
    EXPECT_FALSE(Shown().empty());
  }
  Shown().clear();
  RecordMacro("{%m %r}", 0, kKwA, static_cast<const RangeDesc*>(nullptr));
  EXPECT_EQ(Text(), before) << "a null range";
  EXPECT_FALSE(Shown().empty());
  // The refused items left the merge state alone: the next merges with the first.
  RecordMacro(plain, 1, kKwB);
  // The merge replaces the item with an equal one, so the text does not change. Had a refused item
  // altered the merge state, a second line would stand here.
  EXPECT_EQ(Text(), before);
}

TEST_F(RecorderTest, NoMemoryForTheScratchBufferWritesNothing) {
  RecordMacro("{%m}", 0, kKwB);
  const std::string before = Text();
  const std::string longText(300, 'q');
  // No block at all is to be had, so the 300 characters find no scratch buffer.
  DlgHeapFailAfter(0);
  RecordMacro(kQuoted, 0, kKwA, longText.c_str());
  DlgHeapFailAfter(-1);
  EXPECT_EQ(Text(), before);
  // The failure is reported once, by a single message, and not also left as a pending error.
  EXPECT_EQ(Shown(), std::vector<uint16_t>{9218});
  // With memory back the same item is written, and a long one frees the block.
  RecordMacro(kQuoted, 0, kKwA, std::string(600, 'w').c_str());
  // 2 for the line break, then the keyword, then 605: the 600 characters, two quotes, two braces
  // and a space.
  EXPECT_EQ(Text().size(), before.size() + 2 + T(kKwA).size() + 605);
  // The grown scratch buffer is given back after the item and not kept for the next one.
  EXPECT_EQ(Rec().bufferCapacity, 0);
}

TEST_F(RecorderTest, EscapesTheThreeBraceCharacters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a{b}c~", "a{{}b{}}c{~}"}, {"", ""}, {"~~", "{~}{~}"}, {"plain", "plain"},
               {"\x01\x41{", "\x01\x41{{}"}};   // a two-byte character is copied whole
  for (const Case& c : cases) {
    char out[64];
    const int n = MacroTextEscape(c.in, out);
    EXPECT_STREQ(out, c.out) << c.in;
    // The count returned is that of the bytes written, without the ending zero.
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.out)));
  }
}

TEST_F(RecorderTest, RepeatedMovementKeysBecomeOneItemWithACount) {
  ASSERT_FALSE(Key(31).empty());
  RecordMacro("{%m}", 0, kKwB);
  // Each press rewrites the last item with a higher count, so three presses leave one item ending
  // in 3.
  for (int i = 0; i < 3; ++i) RecordMacroKey(key::kDown);
  const std::string head = "{" + T(kKwB) + "}\r\n";
  EXPECT_EQ(Text(), head + "{" + Key(31) + " 3}");
  EXPECT_EQ(Rec().keyCount, 3);
  // Undo takes back one press at a time: 3 becomes 2, then the name without a count, then the item
  // goes together with its line break. A further undo must not touch the item before it, which is
  // no key.
  RecordKeyUndo();
  EXPECT_EQ(Text(), head + "{" + Key(31) + " 2}");
  RecordKeyUndo();
  EXPECT_EQ(Text(), head + "{" + Key(31) + "}");
  RecordKeyUndo();
  EXPECT_EQ(Text(), "{" + T(kKwB) + "}");
  EXPECT_EQ(Rec().keyCount, 0);
  RecordKeyUndo();   // nothing left to take back
  EXPECT_EQ(Text(), "{" + T(kKwB) + "}");
}

TEST_F(RecorderTest, KeysThatNeverMerge) {
  // Characters, Enter and the page keys (recorded as their Ctrl+arrow names).
  const uint32_t keys[] = {'a', 'a', '{', key::kEnter, key::kEnter, 0};
  // The zero at the end of the array stops the walk. Characters and Enters run on along one line,
  // and a typed brace is written escaped.
  RecordKeys(keys, 0);
  EXPECT_EQ(Text(), "aa{{}~~");
  TranscriptClearAll();
  RecordMacroKey(key::kPageRight);
  // The second press counts up the first one's item, under the name of keyword 18.
  RecordMacroKey(key::kPageRight);
  EXPECT_EQ(Text(), "{" + Key(18) + " 2}");
}

TEST_F(RecorderTest, NothingIsRecordedWhileHeld) {
  struct Case {
    const char* name;
    uint16_t flags;
    bool macro, keys;
  } cases[] = {{"recording allowed", 0, true, true},
               {"held (Transcript focus, dialog, 1196)", kRecHeld, false, false},
               {"play back", kRecPlaybackHeld, false, false},
               {"a file command only", kRecFileCommand, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TranscriptClearAll();
    // Set after the clearing, so that only the three recording calls run under the flags of the
    // case.
    CommandEngineState()->recorderFlags = c.flags;
    RecordMacro("{%m}", 0, kKwA);
    RecordMacroKey('z');
    TranscriptTextInsert("line");
    CommandEngineState()->recorderFlags = 0;
    std::string want;
    if (c.macro) want = "{" + T(kKwA) + "}";
    // The character starts a line of its own after the macro item, and so does the inserted line.
    // Under kRecFileCommand both are refused while the macro item is still written.
    if (c.keys) want += "\r\nz\r\nline";
    EXPECT_EQ(Text(), want);
  }
  RecordingHold();
  EXPECT_EQ(CommandEngineState()->recorderFlags, kRecHeld);
  RecordingRelease();
  EXPECT_EQ(CommandEngineState()->recorderFlags, 0);
}

TEST_F(RecorderTest, KeywordCountsAndTextsMergeInPlace) {
  RecordKeywordCount(kKwA, 2, 1);
  // Counts of the same keyword add up: 2 and 3 make one item with 5.
  RecordKeywordCount(kKwA, 3, 1);
  EXPECT_EQ(Text(), "{" + T(kKwA) + " 5}");
  // A count of 0 is left out, so the name stands alone.
  RecordKeywordCount(kKwB, 0, 1);
  EXPECT_EQ(Text(), "{" + T(kKwA) + " 5}\r\n{" + T(kKwB) + "}");
  // Merges with the count item of the same keyword just before, so the text takes its place and no
  // third line appears.
  RecordKeywordText(1, "\"x\"", kKwB);
  EXPECT_EQ(Text(), "{" + T(kKwA) + " 5}\r\n{" + T(kKwB) + " \"x\"}");
}

TEST_F(RecorderTest, AGroupOfLinesIsDiscardedWhenTheCommandFails) {
  RecordMacro("{%m}", 0, kKwB);
  // Each line ends in a zero byte, and the literal's own zero after the last one ends the list.
  const char lines[] = "{ONE}\0{TWO}\0";
  // With 0 as the second argument the text is read as a list of lines; with 1, as below, it is a
  // single string. The last argument, 1, keeps the group open so that it can still be discarded.
  EXPECT_EQ(TranscriptRecordText(lines, 0, 1), 0);
  EXPECT_EQ(Text(), "{" + T(kKwB) + "}\r\n{ONE}\r\n{TWO}");
  TranscriptGroupDiscard();
  EXPECT_EQ(Text(), "{" + T(kKwB) + "}");
  EXPECT_EQ(TranscriptRecordText("{THREE}", 1, 1), 0);
  EXPECT_EQ(TranscriptRecordText(nullptr, 1, 0), 0);   // closes the group: it stays
  // The group was closed before this, so there is nothing to discard and {THREE} stays.
  TranscriptGroupDiscard();
  EXPECT_EQ(Text(), "{" + T(kKwB) + "}\r\n{THREE}");
  CommandEngineState()->recorderFlags = kRecHeld;
  EXPECT_NE(TranscriptRecordText("{FOUR}", 1, 1), 0) << "refused while held";
}

TEST_F(RecorderTest, APasswordPromptsAnswerNeverReachesTheTranscript) {
  // The prompt layer: a password field is typed into, then accepted.
  EditFieldPasswordSet(true);
  std::strcpy(PanelEditField()->text, "hunter2");
  RecordMacroKey('h');   // keys typed into the field are not recorded
  // Password mode is already off when the command records itself, so it is not the mode that keeps
  // the answer out of the item below.
  EditFieldPasswordSet(false);
  // The command records itself with its arguments, the answer among them.
  RecordMacro("{%m \"%s\";\"%s\"}", 0, kKwA, "BUDGET.WK4", "hunter2");
  // The argument that equals the answer is treated as an absent string, and its semicolon goes
  // with it.
  EXPECT_EQ(Text(), "{" + T(kKwA) + " \"BUDGET.WK4\"}");
  EXPECT_EQ(Text().find("hunter2"), std::string::npos);
  // Once the user goes on, the same word typed as text is theirs to record.
  std::memset(PanelEditField()->text, 0, 8);
  // A key recorded after the password prompt stands for the user going on; from then on the word
  // is written like any other string.
  RecordMacroKey(key::kDown);
  RecordMacro(kQuoted, 0, kKwB, "hunter2");
  EXPECT_NE(Text().find("\"hunter2\""), std::string::npos);
}

TEST_F(RecorderTest, KeyTextsOfTheMacroLanguage) {
  // A repeated text is cut to whole repeats: 50 presses of key 6185, at four characters each,
  // would need 200, but 40 are written, which is 10 repeats.
  char text[64];
  struct Case {
    uint32_t key;
    int count;
    std::string want;
    // Rows that leave this out get 0, the short key names.
    int allForms = 0;
  } cases[] = {{key::kEnter, 1, "~"},
               {key::kEnter, 3, "~"},                      // every Enter is recorded on its own
               {'~', 1, "{~}"},
               {'x', 1, "x"},
               {'x', 3, "xxx"},
               {key::kUp, 1, "{" + Key(30) + "}"},         // the short form
               {key::kUp, 1, "{" + Key(0) + "}", 1},       // the long form
               {key::kUp, 4, "{" + Key(30) + " 4}"},
               {6184, 1, "{\\A}"},
               {6185, 2, "{\\B}{\\B}"},
               {6209, 2, "{\\Z}{\\Z}"}};
  // Keys 6184 to 6209 stand for the letters A to Z. They are repeated in full, since a macro call
  // in braces takes no count here, unlike a movement key.
  for (const Case& c : cases) {
    EXPECT_EQ(KeyToMacroText(text, c.key, c.count, c.allForms), static_cast<int>(c.want.size())) << c.key;
    EXPECT_EQ(text, c.want);
  }
  // A long run of one key stays within what one recorded item holds.
  EXPECT_EQ(KeyToMacroText(text, 6185, 50, 0), 40);
  // The text an edit control is given for a key: whole or nothing.
  char field[8] = "old";
  // The size passed is that of the whole field, and the result counts the two braces but not the
  // ending zero.
  EXPECT_EQ(KeyNameText(sizeof field, field, key::kUp), static_cast<int>(Key(30).size()) + 2);
  EXPECT_EQ(field, "{" + Key(30) + "}");
  EXPECT_EQ(KeyNameText(sizeof field, field, 0xF1), 1) << "a composed character is itself";
  EXPECT_STREQ(field, "\xF1");
  // Three bytes cannot hold the braces, a name and the ending zero. The field is emptied rather
  // than given part of a name.
  EXPECT_EQ(KeyNameText(3, field, key::kUp), 0) << "no room for the whole name";
  EXPECT_STREQ(field, "");
  EXPECT_EQ(KeyNameText(sizeof field, field, 6214), 0);
  EXPECT_EQ(KeyToMacroText(text, 6214, 1, 0), 0) << "a key without a name";
}
