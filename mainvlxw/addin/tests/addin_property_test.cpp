// The property service: the output cleared but for lists, the macro
// argument that stands for a property while a command runs, the telling
// texts of family 2, the sets that take nothing, the document-information
// limits and the check of typed numbers.
#include <gtest/gtest.h>
#include <family/zkvunmg1.h>
#include <win/dos.h>
#include <win/shellapi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "addin_fixture.h"
#include "addinhost.h"
#include "addinprop.h"
#include "attrstore.h"
#include "celladdr.h"
#include "chain.h"
#include "chartaxis.h"
#include "chartset.h"
#include "currency.h"
#include "settings.h"
#include "slots.h"
#include "sortorders.h"
#include "argref.h"
#include "command.h"
#include "hostgate.h"
#include "intl.h"
#include "filedlg.h"
#include "filehandle.h"
#include "filesave.h"
#include "ifstart.h"
#include "addinmgr.h"
#include "macro.h"
#include "macro_internal.h"
#include "macronames.h"
#include "menus.h"
#include "msgnum.h"
#include "nameitem.h"
#include "mbcs.h"
#include "nflist.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "recalc.h"
#include "ritext.h"
#include "valstack.h"
#include "undo.h"
#include "view.h"
#include "fmtstate.h"
#include "styledefine.h"
#include "viewrec.h"

namespace {

// A null from TextById becomes an empty string, since building a std::string from a null pointer
// is undefined. An expected text that comes out empty could match an empty answer by accident, so
// tests that rest on such a text first assert that it is there, as the sort key lists do with 7281
// and 3643.
std::string text(uint16_t id) {
  const char* t = TextById(id);
  return t != nullptr ? t : "";
}

// What one request brought back: the service's return value, the status word as the service left
// it, and the output read as a C string. Result and status are separate channels. A property that
// is not served still returns 0 and is told only by kPropStatusUnserved in the status.
struct Answer {
  int result;
  uint16_t status;
  std::string out;
};
// Asks for one property as text. The designator's top four bits are the family, the next three the
// kind and its low part the index: 0x2403 is family 2 (0x2403 >> 12), kind 2 ((0x2403 >> 9) & 7),
// index 3. The status word goes both ways: it carries request flags or a sort key's number in and
// the outcome out. Family 6 answers with a 16-bit word, so read its properties through stateOf or
// getWord, unless a command's argument is expected in place of the word.
Answer get(uint16_t property, uint16_t designator, uint16_t status = 0, int16_t context = kPropContextNone) {
  char out[kPropertyTextMax];
  // The fill of x makes an output that was not cleared visible as a run of x, where a zeroed
  // buffer would pass for an empty answer. The last byte is set to zero so that reading the buffer
  // as a string ends inside it even then.
  std::memset(out, 'x', sizeof out);
  out[sizeof out - 1] = '\0';
  Answer a{};
  a.status = status;
  a.result = PropertyDispatch(property, designator, out, &a.status, context, sizeof out);
  a.out = out;
  return a;
}

// A command that a macro runs, with the arguments it was given.
class RunningCommand {
 public:
  // Puts the program in the state of a macro command being run, for as long as the object lives.
  // The arguments go into a local area first and are handed to MacroSavedArgsKeep as a whole;
  // after that the engine's state is changed. An empty list is valid and gives a running command
  // without arguments.
  RunningCommand(uint16_t command, std::initializer_list<const char*> args) {
    MacroArgArea area{};
    for (const char* a : args) {
      MacroArgEntry& e = area.entries[area.count++];
      e.type = kArgString;
      // The entry's value receives the bytes of the pointer, not the characters it points at. The
      // tests pass string literals, whose storage lasts for the whole program, so the pointer
      // stays valid however long the argument is kept.
      std::memcpy(e.value, &a, sizeof a);
    }
    MacroSavedArgsKeep(&area);
    CommandStateWords* s = CommandEngineState();
    kept_ = *s;
    // The running flag is or-ed in, so other run flags that were set stay set. runTarget is the
    // number the service compares with its command tables, for example 3975 against 3999 for
    // property 386.
    s->runFlags = static_cast<uint16_t>(s->runFlags | kRunRunning);
    s->runTarget = command;
  }
  // Puts back the two words the constructor changed and leaves the rest of the engine's state as
  // it now is, then releases the kept arguments. Tests that go on to ask without a command close
  // the object in a block of its own, because the arguments answer for as long as it lives.
  ~RunningCommand() {
    CommandStateWords* s = CommandEngineState();
    s->runFlags = kept_.runFlags;
    s->runTarget = kept_.runTarget;
    MacroSavedArgsFree();
  }

 private:
  CommandStateWords kept_{};
};

// The fixture of the tests here: the running program of the base class with its untitled file, and
// on request a named file as well. A test that needs the untitled state, such as the proposals of
// default names, asks before it calls OpenFile.
class Properties : public AddinProgram {
 protected:
  // Files are closed ahead of the base class's own TearDown, while the program it manages has not
  // yet been taken down. A test that did not open a file skips the closing, so the untitled file
  // is left to the base class.
  void TearDown() override {
    if (opened_) FileCloseAll(0);
    AddinProgram::TearDown();
  }
  // A named file under the cell pointer, for the file's properties: read in
  // place of the untitled one the program starts with.
  void OpenFile() {
    // The descriptor is zeroed as a whole and then given just the path and a reserve handle marked
    // closed. Zero bytes are not relied on to mean a closed handle, so the marking has to come
    // after the memset and before the record is created.
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    ASSERT_EQ(PathFromText(&d.path, "C:\\DATA\\PROPS.VW3"), 0);
    FileHandleSetClosed(&d.reserveHandle);
    ASSERT_EQ(FileRecordCreate(&d, 2), 0);
    ASSERT_GE(CurrentFile(), 0);
    // Set last, when the record exists and a file is current. The ASSERT lines above leave
    // OpenFile and not the calling test, as gtest's fatal checks return from the function they
    // stand in, so after a failure the flag is still false.
    opened_ = true;
  }
  bool opened_ = false;
};

TEST_F(Properties, TheOutputStartsEmptyButAListRecordIsTheCallers) {
  // Property 4000 is one that family 2 does not serve. The result is 0 all the same, so a caller
  // must look at the status to tell an empty answer from none.
  Answer unknown = get(4000, 0x2000);
  EXPECT_EQ(unknown.result, 0);
  EXPECT_EQ(unknown.status, kPropStatusUnserved);
  EXPECT_EQ(unknown.out, "");
  // A list record's fields stay the caller's while an item is asked for.
  char item[8] = "kept";
  // Any address would do as the list pointer: the test wants to see it come back unchanged,
  // together with index 5 and count 3. The item buffer starts with text in it, so that its
  // clearing can be seen.
  void* const sentinel = &item;
  PropListRecord rec{sentinel, item, nullptr, nullptr, 5, 3};
  uint16_t status = kPropListNoCopy;
  EXPECT_EQ(PropertyDispatch(1281, 0x8000, &rec, &status, kPropContextNone, sizeof rec), 0);
  EXPECT_EQ(static_cast<const void*>(rec.list), static_cast<const void*>(sentinel)) << "family 8 keeps the caller's record";
  // The unary plus makes a temporary copy of the field. The EXPECT macros take their operands by
  // reference, and a field of a packed record cannot be bound to one. The casts of the list
  // pointer in the line above do the same for a pointer.
  EXPECT_EQ(+rec.index, 5);
  EXPECT_EQ(+rec.count, 3);
  EXPECT_STREQ(item, "") << "the item text is cleared";
  EXPECT_EQ(status, kPropStatusDone);
  // 0xB000 is family 11, just past the last one. The buffer held x characters before the call, so
  // the empty text shows that the clearing happens before the family is looked at.
  Answer outside = get(1, 0xB000);
  EXPECT_EQ(outside.result, 0);
  EXPECT_EQ(outside.out, "") << "a family outside 2-10 writes nothing more";
}

TEST_F(Properties, AddinsAskThroughTheGate) {
  char out[kPropertyTextMax];
  std::memset(out, 'x', sizeof out);
  uint16_t status = 0;
  // Service 625 of the gate takes property, designator, output, status and context. Unlike
  // PropertyDispatch it is given no buffer size, so the test hands over the full kPropertyTextMax
  // bytes. The 16-bit arguments are typed explicitly, since a bare literal would be an int.
  const HostResult r = HostCall(&HostServiceGate, 625, uint16_t{1}, uint16_t{0x2000}, static_cast<void*>(out),
                                &status, int16_t{-1});
  EXPECT_EQ(r, 0u);
  EXPECT_STREQ(out, "0");
}

TEST_F(Properties, ZeroDisplayText) {
  ASSERT_EQ(SheetZeroTextCommand(nullptr), 0);
  EXPECT_EQ(get(1, 0x2000).out, "0");
  EXPECT_EQ(get(1, 0x2000, kPropStatusZeroEmpty).out, "") << "asked for empty text without one";
  ASSERT_EQ(SheetZeroTextCommand("\""), 0);
  EXPECT_EQ(get(1, 0x2000).out, "") << "a lone quote is shown blank";
  EXPECT_EQ(SheetZeroTextCommand(nullptr), 0);
}

// Whole hours are split off and the rest stays as minutes. At 59 there is no hour part; 60 gives
// 60 / 60 = 1 with the singular word and a remainder of 0 that is still written; 121 gives 2 with
// the plural word and a remainder of 1.
TEST_F(Properties, EditingTimeAndFileSizeTexts) {
  const std::string minutes = text(7626), hour = text(7627), hours = text(7628), kb = text(7610);
  struct Case {
    uint32_t minutes;
    std::string text;
  } times[] = {
      {59, "59 " + minutes},
      {60, "1 " + hour + " 0 " + minutes},
      {121, "2 " + hours + " 1 " + minutes},
  };
  char out[kPropertyTextMax];
  for (const Case& c : times) {
    PropEditingTimeText(c.minutes, out, sizeof out);
    EXPECT_EQ(std::string(out), c.text) << c.minutes;
  }
  struct Size {
    uint32_t bytes;
    // Sizes are told in units of 1024 bytes, rounded at the half: 1535 is just under one and a
    // half units and gives 1, while 1536 is exactly one and a half and gives 2. Zero bytes is a
    // valid size and is written as 0.
    std::string text;
  } sizes[] = {{0, "0 " + kb}, {1535, "1 " + kb}, {1536, "2 " + kb}};
  for (const Size& s : sizes) {
    PropFileSizeText(s.bytes, out, sizeof out);
    EXPECT_EQ(std::string(out), s.text) << s.bytes;
  }
  // Texts stay within the caller's buffer.
  char small[4];
  // Four bytes leave room for three characters and the terminator, so the expected text is "2 "
  // and the first letter of the unit. The text is cut without an error.
  PropFileSizeText(1536, small, sizeof small);
  EXPECT_EQ(std::string(small), ("2 " + kb).substr(0, 3));
  // An untitled file is not on disk: 0 kilobytes.
  EXPECT_EQ(get(49, 0x2000).out, "0 " + kb);
}

TEST_F(Properties, AnIndexedPropertyAnswersWithTheRunningCommandsArgument) {
  {
    // The object stands in a block of its own, so that the command has ended by the time the last
    // check below runs.
    RunningCommand run(3999, {"first", "second", "third"});
    // The top four bits of the property number name an argument, counted from 1: 0x3005 asks for
    // argument 3 and falls back to property 5. Status 1 tells the caller that the text came from
    // the command and not from the property.
    Answer a = get(0x3000 | 5, 0x2000);
    EXPECT_EQ(a.out, "third");
    EXPECT_EQ(a.status, 1);
    EXPECT_EQ(a.result, 0);
    // Family 6 normally answers with a word, yet here the argument's text is written to the
    // output. The argument is looked for before the family is asked.
    EXPECT_EQ(get(0x3000 | 1200, 0x6000).out, "third") << "whatever the property number";
    // Argument 4 was not given: the family answers.
    EXPECT_EQ(get(0x4000 | 9, 0x2000).status, 0);
  }
  // Without a running command the index means nothing.
  EXPECT_NE(get(0x3000 | 9, 0x2000).status, 1);
}

// These property numbers have no argument number in their top bits (386 is 0x182), so the service
// finds the argument by command and property together. Property 386 is the first argument while
// command 3975 runs, but the second under 3999. Five different words are given, so that the wrong
// column of the table would show as the wrong word.
TEST_F(Properties, TheArgumentTableByCommand) {
  struct Case {
    uint16_t command;
    uint16_t property;
    std::string out;
  } cases[] = {
      {3975, 386, "first"},   // the third to the sixth command of the first row
      {3999, 386, "second"},  // any command outside the table
      {3981, 386, "third"},
      {3988, 471, "fourth"},
      {3993, 609, "fifth"},
  };
  for (const Case& c : cases) {
    RunningCommand run(c.command, {"first", "second", "third", "fourth", "fifth"});
    Answer a = get(c.property, 0x3000);
    EXPECT_EQ(a.out, c.out) << c.command << " " << c.property;
    EXPECT_EQ(a.status, 1) << c.command << " " << c.property;
  }
}

TEST_F(Properties, CommandsThatShowEveryValueAsFixed) {
  // Status 1 normally comes with an argument's text. With command 4016 it is reported although no
  // argument was given, so the status alone does not tell a caller that the output holds an
  // argument.
  RunningCommand run(4016, {});
  Answer a = get(9, 0x2000);
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.out, "") << "the family still answers";
}

TEST_F(Properties, DocumentInformationTextsHaveTheirLimits) {
  OpenFile();
  ASSERT_EQ(PropertySet(41, 0x2000, "Title", nullptr, -1), 0);
  EXPECT_EQ(get(41, 0x2000).out, "Title");
  // A text over the field's limit is refused with 9355 and is not cut to fit. Property 51 has a
  // larger limit than the title: 2048 characters are taken and 2049 are refused.
  const std::string longTitle(257, 't');
  EXPECT_EQ(PropertySet(41, 0x2000, longTitle.c_str(), nullptr, -1), 9355);
  EXPECT_EQ(get(41, 0x2000).out, "Title") << "the field keeps its text";
  const std::string revisions(2048, 'r');
  EXPECT_EQ(PropertySet(51, 0x2000, revisions.c_str(), nullptr, -1), 0);
  // The answer is 2048 characters and a terminator, so this request uses a buffer of 4096 bytes of
  // its own and tells the service that size, where get would offer kPropertyTextMax.
  char out[4096];
  uint16_t status = 0;
  ASSERT_EQ(PropertyDispatch(51, 0x2000, out, &status, -1, sizeof out), 0);
  EXPECT_EQ(std::string(out), revisions);
  EXPECT_EQ(PropertySet(51, 0x2000, (revisions + "r").c_str(), nullptr, -1), 9355);
}

TEST_F(Properties, FamiliesSevenEightAndNineAndOutsideDesignatorsTakeNothing) {
  OpenFile();
  ASSERT_EQ(PropertySet(41, 0x2000, "Kept", nullptr, -1), 0);
  // The designators stand for families 7, 8, 9, 10 and 1. PropertySet returns 0 for them, the same
  // as for a set that worked, so the test proves that nothing was stored by reading both
  // properties back through family 2 afterwards.
  for (uint16_t designator : {0x7000, 0x8000, 0x9000, 0xA000, 0x1000}) {
    EXPECT_EQ(PropertySet(41, designator, "Changed", nullptr, -1), 0) << designator;
    EXPECT_EQ(PropertySet(1, designator, "\"zero", nullptr, -1), 0) << designator;
  }
  EXPECT_EQ(get(41, 0x2000).out, "Kept");
  EXPECT_EQ(get(1, 0x2000).out, "0");
}

TEST_F(Properties, TypedNumbersAgainstLimits) {
  // After the tag comes the upper limit and then the lower one. With 10 and 1, "0" is refused as
  // too small with 9250 and "11" as too large with 9251, while "10" itself is allowed.
  const PropLimits limits{kPropLimitsTag, 10, 1};
  struct Case {
    const char* text;
    int result;
  } cases[] = {{"2.5", 9231}, {"0", 9250}, {"11", 9251}, {"5", 0}, {"10", 0}, {"", 9231}, {"5x", 9231}};
  const int depth = VsDepth();
  for (const Case& c : cases) {
    // The check takes its record by a pointer that is not const, so each case gets a fresh copy
    // and cannot be influenced by the one before.
    PropLimits copy = limits;
    // A property reference is one 32-bit word with the property in the high half and the
    // designator in the low half: 577 is 0x241, so this one is 0x02415000. Family 5 takes whole
    // numbers, which is why "2.5" gets the same message, 9231, as an empty text or "5x".
    EXPECT_EQ(PropertyTextValidate(uint32_t(577) << 16 | 0x5000, c.text, &copy), c.result) << c.text;
  }
  // Family 4 evaluates the text as an expression, and no limits record is needed. A text value is
  // no number and gives 9231. The evaluation goes through the value stack, so the depth is
  // compared at the end to show that neither outcome leaves a value behind.
  EXPECT_EQ(PropertyTextValidate(uint32_t(257) << 16 | 0x4000, "2+3", nullptr), 0) << "a real may be a formula";
  EXPECT_EQ(PropertyTextValidate(uint32_t(257) << 16 | 0x4000, "\"a\"", nullptr), 9231);
  EXPECT_EQ(VsDepth(), depth) << "the value is dropped afterwards";
}

TEST_F(Properties, ANumberLeftOnTheValueStack) {
  const int depth = VsDepth();
  // With kPropStatusOnStack the number is pushed on the value stack and the output stays empty.
  // The caller then owns one stack entry and has to drop it, as the test does before it asks again
  // for the text.
  Answer a = get(589, 0x5000, kPropStatusOnStack);
  EXPECT_EQ(a.out, "");
  ASSERT_EQ(VsDepth(), depth + 1);
  VsDropOne();
  EXPECT_EQ(get(589, 0x5000).out, "0") << "otherwise written in general format";
}

TEST_F(Properties, WithoutTheMapLibraryTheMapSettingAnswersOneAndTheWordStays) {
  // The result 1 means that the word was not answered. What was cleared is the first byte in
  // memory, which on this little-endian layout is the low one: 0x1234 becomes 0x1200. A caller
  // must therefore test the result before it uses the word.
  int16_t word = 0x1234;
  uint16_t status = 0;
  EXPECT_EQ(PropertyDispatch(841, 0x6000, &word, &status, -1, sizeof word), 1);
  EXPECT_EQ(word, 0x1200) << "only its first byte was cleared before the handler";
  const uint8_t on = 1;
  EXPECT_EQ(PropertySet(841, 0x6000, &on, nullptr, -1), 0);
}

TEST_F(Properties, StatesOfTheRunningCommandAndTheContext) {
  int16_t word = -1;
  uint16_t status = 0;
  // 818 passes back the context argument of the call, here 3. The second request changes only the
  // engine's state: while command 3973 runs, property 1043 answers 1, with the context left at -1.
  ASSERT_EQ(PropertyDispatch(818, 0x6000, &word, &status, 3, sizeof word), 0);
  EXPECT_EQ(word, 3) << "the context kind itself";
  RunningCommand run(3973, {});
  ASSERT_EQ(PropertyDispatch(1043, 0x6000, &word, &status, -1, sizeof word), 0);
  EXPECT_EQ(word, 1);
  EXPECT_EQ(AutoSaveEnabled(), 0);
}

TEST_F(Properties, TheCurrentFilesStates) {
  OpenFile();
  int16_t word = -1;
  uint16_t status = 0;
  const int sheet = FileFirstSheet(CurrentFile());
  // The protection bit is added to the sheet's default attributes and taken away again by writing
  // back the kept word, so the other bits pass through unchanged. Property 1027 reads that bit as
  // 1.
  const uint32_t kept = SheetDefaultAttrGet(sheet);
  ASSERT_EQ(SheetDefaultAttrSet(sheet, kept | kAttrProtected), 0);
  ASSERT_EQ(PropertyDispatch(1027, 0x6000, &word, &status, -1, sizeof word), 0);
  EXPECT_EQ(word, 1);
  SheetDefaultAttrSet(sheet, kept);
  EXPECT_EQ(get(590, 0x5000).out, std::to_string(FileSheetCount(CurrentFile())));
  EXPECT_EQ(get(6, 0x2000).out, text(3391) + "1") << "no chart is named yet";
}

// A list walk of family 8: built, asked item by item, released.
struct ListWalk {
  // Holds the buffers of one list together with the record that points into them. Because rec
  // contains the addresses of item, second and flag, a walk has to stay where it was made: a copy
  // would still point into the first object. The flag starts at 9 so that its clearing at a build
  // can be seen.
  char item[600] = {};
  char second[160] = {};
  uint8_t flag = 9;
  PropListRecord rec{nullptr, item, second, &flag, 0, 0};
  // One request to the list family. The status word says what is wanted: kPropListBuild makes the
  // list and fills rec.count, 0 fetches the item at rec.index, and kPropListRelease frees the
  // list. The service overwrites the same word with the outcome, so the request has to be put into
  // it anew for each call.
  int step(uint16_t property, uint16_t designator, uint16_t in, uint16_t* out) {
    *out = in;
    return PropertyDispatch(property, designator, &rec, out, kPropContextNone, sizeof rec);
  }
  // Releases a list that is still held when a test ends early. A test that has released its list
  // finds rec.list null here, so the list is not given back twice. The release goes through 1281
  // and kind 0, whatever property and kind the list was built with.
  ~ListWalk() {
    uint16_t status = 0;
    if (rec.list != nullptr) step(1281, 0x8000, kPropListRelease, &status);
  }
};

TEST_F(Properties, AListIsBuiltAskedItemByItemAndReleased) {
  ListWalk w;
  uint16_t status = 0;
  ASSERT_EQ(w.step(1281, 0x8000 | 15, kPropListBuild, &status), 0);
  EXPECT_EQ(status, kPropStatusListBuilt);
  EXPECT_EQ(+w.rec.count, 4);
  EXPECT_EQ(w.flag, 0) << "the flag byte and second text are cleared at a build";
  // The items come in the order in which the program shows them, which is not that of the text
  // numbers: 7556 stands before 7555.
  const uint16_t order[] = {7553, 7554, 7556, 7555};
  for (uint16_t k = 0; k < 4; ++k) {
    // The index is chosen in the record before the request. It is zero based, so the valid ones
    // run from 0 to count - 1.
    w.rec.index = k;
    ASSERT_EQ(w.step(1281, 0x8000 | 15, 0, &status), 0);
    EXPECT_EQ(status, kPropStatusDone);
    EXPECT_EQ(std::string(w.item), text(order[k])) << k;
  }
  ASSERT_EQ(w.step(1281, 0x8000 | 15, kPropListRelease, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(static_cast<const void*>(w.rec.list), nullptr);
}

TEST_F(Properties, ListsOfOpenFilesAndListsWithoutABuilder) {
  OpenFile();
  ListWalk files;
  uint16_t status = 0;
  ASSERT_EQ(files.step(1300, 0x8000 | 16, kPropListBuild, &status), 0);
  ASSERT_GE(+files.rec.count, 1);
  bool found = false;
  for (uint16_t k = 0; k < files.rec.count; ++k) {
    files.rec.index = k;
    files.step(1300, 0x8000 | 16, 0, &status);
    int16_t id = -1;
    // An item of kind 16 is a 16-bit file number in the first bytes of the buffer and not a text.
    // It is copied out with memcpy, because the buffer is declared as characters.
    std::memcpy(&id, files.item, sizeof id);
    found = found || id == CurrentFile();
  }
  EXPECT_TRUE(found) << "one word per open file";
  ListWalk none;
  // A kind without a builder is no error: the result is 0, the status says that the list is empty
  // and the count is 0, so a loop over the items does nothing. Property 1200 differs in that the
  // list family does not serve it at all.
  ASSERT_EQ(none.step(1300, 0x8000 | 7, kPropListBuild, &status), 0);
  EXPECT_EQ(status, kPropStatusListEmpty);
  EXPECT_EQ(+none.rec.count, 0);
  EXPECT_EQ(none.step(1200, 0x8000 | 15, kPropListBuild, &status), 0);
  EXPECT_EQ(status, kPropStatusUnserved) << "outside the list properties";
}

// The text the service is expected to propose for the cell pointer: a range whose two corners are
// the same cell, written with its sheet and, if asked, with absolute marks.
std::string cellPointer(bool absolute) {
  char buffer[64];
  char* cursor = buffer;
  const CellAddr a = CellPointerAddress();
  const RangeDesc cell{kRangeDescType, 0x3F, a, a};
  // The writer moves the cursor past what it wrote and does not end the string. The limit handed
  // to it is the last byte of the buffer, so there is room for the terminator that is set
  // afterwards. The other range helpers in these tests use the same pattern.
  RangeDescToTextShort(&cell, &cursor, buffer + sizeof buffer - 1,
                       static_cast<uint16_t>(kRefWriteSheet | (absolute ? kRefWriteAbsolute : 0)));
  *cursor = '\0';
  return buffer;
}

TEST_F(Properties, RangeTextsWithoutAKeptRangeProposeTheCellPointer) {
  const std::string relative = cellPointer(false), absolute = cellPointer(true);
  // If both forms were equal, the check of 386 against the absolute one would say nothing, so the
  // test stops here in that case.
  ASSERT_NE(relative, absolute);
  EXPECT_EQ(get(400, 0x3000).out, relative);
  EXPECT_EQ(get(386, 0x3000).out, absolute) << "386 with absolute marks";
  EXPECT_EQ(get(469, 0x3000).out, "");
  EXPECT_EQ(get(388, 0x3000).out, "");
  EXPECT_EQ(get(450, 0x3400).out, "") << "a chart's range is not kept here";
  EXPECT_EQ(get(450, 0x3600).out, "") << "no range record of the attribute kinds";
  EXPECT_EQ(get(451, 0x3600).out, relative);
  EXPECT_EQ(get(474, 0x3000, 0, kPropContextSheet).out, relative);
  EXPECT_EQ(get(474, 0x3000, 0, kPropContextChart).out, "");
  // The multi-range request is made in the status word. With nothing but a cell pointer it ends in
  // kPropStatusDone, and 386 then gives the relative form, although its plain request above gives
  // the absolute one.
  Answer multi = get(386, 0x3100, kPropStatusMultiLimited);
  EXPECT_EQ(multi.out, relative) << "no multi-range selection: the cell pointer";
  EXPECT_EQ(multi.status, kPropStatusDone);
  EXPECT_EQ(get(1601, 0x7000).out, relative);
  EXPECT_EQ(get(1602, 0x7000).out, "") << "1602 stays empty";
}

TEST_F(Properties, FileTextsJoinDefaultNamesToTheFilesDirectory) {
  const std::string untitled = get(1357, 0x9000).out;
  EXPECT_EQ(untitled, text(3387));
  EXPECT_EQ(get(1357, 0x9000).status, kPropStatusDone);
  OpenFile();
  EXPECT_EQ(get(1349, 0x9000).out, "C:\\DATA\\PROPS." + text(3338));
  // The designator's index chooses the form: 0 joins the name to the file's directory, 1 gives the
  // name alone. 1345 does not use the current file's name even when it has one.
  EXPECT_EQ(get(1349, 0x9001).out, "PROPS." + text(3338)) << "index 1: the text alone";
  EXPECT_EQ(get(1345, 0x9001).out, "FILE0001." + text(3331)) << "the default-name maker";
  EXPECT_EQ(get(1360, 0x9000).out, "PROPS.VW3");
  EXPECT_EQ(get(1357, 0x9000).out, "PROPS.VW3");
  EXPECT_EQ(get(1357, 0x9000).status, 0);
  EXPECT_EQ(get(1347, 0x9000).out, "C:\\DATA\\PROPS.VW3");
  EXPECT_EQ(get(1340, 0x9000).status, kPropStatusUnserved);
}

// The Open dialog starts with this name: for a file without a name its
// pattern lists every worksheet the program writes (VW4, VW3...), never a
// numbered name that no file has yet.
TEST_F(Properties, TheOpenDialogsFirstNameMatchesThisProgramsWorksheets) {
  EXPECT_EQ(get(1346, 0x9001).out, "*.VW*");
  // 5442 is 0x1000 + 1346, the property with argument number 1 in its top bits. No command is
  // running, so there is no argument to stand in, and the answer is that of 1346.
  EXPECT_EQ(get(5442, 0x9001).out, "*.VW*") << "as the dialog asks for it";
  EXPECT_EQ(get(1349, 0x9001).out, "*." + text(3338)) << "the other default texts alike";
  EXPECT_EQ(get(1345, 0x9001).out, "FILE0001." + text(3331)) << "the worksheet's default name is numbered";
  OpenFile();
  EXPECT_EQ(get(1346, 0x9001).out, "PROPS.VW*") << "a named file keeps its name";
}

// The Save As dialog starts with this name: a file that has none yet is
// offered under the name a new file would get, never the bare extension.
TEST_F(Properties, TheSaveAsDialogsFirstNameForAnUntitledFileIsTheDefaultName) {
  // 5443 is 0x1000 + 1347, so without a running command it asks for the same text as 1347. Index 1
  // leaves the directory out.
  Answer alone = get(5443, 0x9001);
  EXPECT_EQ(alone.out, "FILE0001." + text(3331));
  EXPECT_EQ(alone.status, kPropStatusDone) << "the file has no name yet";
  Answer whole = get(1347, 0x9000);
  EXPECT_EQ(whole.status, kPropStatusDone);
  const std::string tail = "\\FILE0001." + text(3331);
  // The directory in front of the name depends on where the test runs, so only the tail is
  // compared. The length is tested first, as the unsigned subtraction in the next term would
  // otherwise wrap round for a short answer.
  EXPECT_TRUE(whole.out.size() > tail.size() && whole.out.compare(whole.out.size() - tail.size(), tail.size(), tail) == 0)
      << whole.out;
}

TEST_F(Properties, AnEmptyDirectorySetEmptiesTheDirectoryTextsForGood) {
  EXPECT_EQ(get(39, 0x2000).out, get(50, 0x2000).out);
  // An empty text for 50 is more than a value: it sets a mark under which 2 and 50 stay empty. The
  // later set of a real directory is accepted with 0 but does not bring these texts back, while 39
  // is not subject to the mark.
  ASSERT_EQ(PropertySet(50, 0x2000, "", nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(2, 0x2000).out, "");
  EXPECT_EQ(get(50, 0x2000).out, "");
  const std::string dir = TestDir();
  ASSERT_EQ(PropertySet(50, 0x2000, dir.c_str(), nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(2, 0x2000).out, "") << "a directory does not lower the mark";
  EXPECT_EQ(get(50, 0x2000).out, "");
  EXPECT_NE(get(39, 0x2000).out, "") << "39 reads the directory itself";
}

// The assistant of the program directory answers its items: the query
// text and a field's value (none yet), the record limit; 13 is no item.
TEST_F(Properties, TheAssistantAnswersItsTexts) {
  // Numbers 12 to 15 are handed on to the assistant and its result comes back through the service.
  // A refused item, 13 with 11331, leaves the output empty, as an item without a value does, so
  // only the result tells them apart.
  struct Case {
    uint16_t n;
    int result;
    const char* out;
  } cases[] = {{12, 0, ""}, {13, 11331, ""}, {14, 0, ""}, {15, 0, "0"}};
  for (const Case& c : cases) {
    Answer a = get(c.n, 0x2000);
    EXPECT_EQ(a.result, c.result) << c.n;
    EXPECT_EQ(a.out, c.out) << c.n;
  }
}

TEST_F(Properties, TheFilesRealsAndDates) {
  OpenFile();
  OpenFileRec* f = FileLookup(CurrentFile());
  ASSERT_NE(f, nullptr);
  // The values are written straight into the file's record, so that the test depends on the
  // reading side alone. The setters have a test of their own below.
  f->fillStart = 1.5L;
  f->fillStep = 2;
  f->fillStop = 40;
  EXPECT_EQ(get(257, 0x4000).out, "1.5");
  EXPECT_EQ(get(258, 0x4000).out, "2");
  EXPECT_EQ(get(260, 0x4000).out, "2") << "258 and 260 read the second";
  EXPECT_EQ(get(259, 0x4000).out, "40");
  DocInfoBlock* b = DocInfoRecord(CurrentFile());
  ASSERT_NE(b, nullptr);
  // Four zeros are the state of a date that was not set. It is asked for on the value stack,
  // because there the NA type can be seen, which an empty text would not show.
  b->created = {0, 0, 0, 0};
  const int depth = VsDepth();
  Answer unset = get(261, 0x4000, kPropStatusOnStack);
  ASSERT_EQ(VsDepth(), depth + 1) << "a creation date never set is NA";
  EXPECT_EQ(VsTopType() & kVsNa, kVsNa);
  VsDropOne();
  EXPECT_EQ(unset.out, "");
  // The record keeps the day's serial number and the time in separate fields. Twelve hours are 12
  // / 24 = 0.5 of a day, so the answer is 36526 + 0.5.
  b->revised = {36526, 12, 0, 0};
  EXPECT_EQ(get(262, 0x4000).out, "36526.5") << "the date serial with the time as a fraction";
}

TEST_F(Properties, TheFilesRealsAreSetAndUndone) {
  OpenFile();
  OpenFileRec* f = FileLookup(CurrentFile());
  ASSERT_NE(f, nullptr);
  f->fillStart = 1;
  f->fillStep = 2;
  f->fillStop = 3;
  // Undo has to be enabled and a command begun before the sets, or there would be no step for the
  // old values to go into. All three sets fall into this one command, so a single UndoPerform
  // brings back the three reals together.
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  const long double start = 10, stop = 30, step = 20;
  ASSERT_EQ(PropertySet(257, 0x4000, &start, nullptr, kPropContextNone), 0);
  ASSERT_EQ(PropertySet(259, 0x4000, &stop, nullptr, kPropContextNone), 0);
  // 258 and 260 both read the step, but only 260 also sets it. The set of 258 at the end returns 0
  // and leaves the step at 2, so a caller cannot see from the result that nothing was stored.
  ASSERT_EQ(PropertySet(260, 0x4000, &step, nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(257, 0x4000).out, "10");
  EXPECT_EQ(get(258, 0x4000).out, "20");
  EXPECT_EQ(get(259, 0x4000).out, "30");
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(get(257, 0x4000).out, "1") << "undo brings the reals back";
  EXPECT_EQ(get(258, 0x4000).out, "2");
  EXPECT_EQ(get(259, 0x4000).out, "3");
  EXPECT_EQ(PropertySet(258, 0x4000, &start, nullptr, kPropContextNone), 0) << "258 has no setter";
  EXPECT_EQ(get(258, 0x4000).out, "2");
}

TEST_F(Properties, MoreStatesAndCounts) {
  OpenFile();
  const int sheet = FileFirstSheet(CurrentFile());
  int16_t word = -1;
  uint16_t status = 0;
  // The prefix character of a label is told as a number: the apostrophe, which aligns left, is 0,
  // the double quote, right, is 1 and the caret, centre, is 2. The first pair is spelled out with
  // its types so that the whole list has one.
  for (const auto& [prefix, answer] : {std::pair<uint8_t, int16_t>{'\'', 0}, {'"', 1}, {'^', 2}}) {
    ASSERT_EQ(SheetSetDefaultLabelPrefix(sheet, prefix), 0);
    ASSERT_EQ(PropertyDispatch(772, 0x6000, &word, &status, -1, sizeof word), 0);
    EXPECT_EQ(word, answer) << prefix;
  }
  ASSERT_EQ(PropertyDispatch(1030, 0x6000, &word, &status, -1, sizeof word), 0);
  EXPECT_EQ(word, UndoState() != kUndoOff ? 1 : 0);
  {
    // Property 1070 has three sources. Command 4017 makes it 0 and 4016 makes it 1, whatever the
    // file says, and without either of them the seal flag of the current file is the answer. The
    // blocks end each command before the next request.
    RunningCommand run(4017, {});
    ASSERT_EQ(PropertyDispatch(1070, 0x6000, &word, &status, -1, sizeof word), 0);
    EXPECT_EQ(word, 0);
  }
  {
    RunningCommand run(4016, {});
    ASSERT_EQ(PropertyDispatch(1070, 0x6000, &word, &status, -1, sizeof word), 0);
    EXPECT_EQ(word, 1);
  }
  ASSERT_EQ(PropertyDispatch(1070, 0x6000, &word, &status, -1, sizeof word), 0);
  EXPECT_EQ(word, FileGetSealFlag(CurrentFile())) << "otherwise the file's seal";
  // The assistant attached at start-up answers this one: no query yet.
  word = 7;
  // The assistant's library has to be loaded for the next check to mean anything. The word is set
  // to 7 beforehand, so that a 0 is seen to have been written.
  ASSERT_NE(GetModuleHandle("Z5WDQA"), 0);
  EXPECT_EQ(PropertyDispatch(1073, 0x6000, &word, &status, -1, sizeof word), 0);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(get(582, 0x5000).out, "1") << "no selection spans one sheet";
}

TEST_F(Properties, TypedRangesAreReadIntoTheRecord) {
  const uint32_t ref = uint32_t(400) << 16 | 0x3000;
  PropRangeRecord rec{};
  // The corners are typed in reverse, B2 first. Addresses count from zero in the order column,
  // sheet, row, so the range in the record runs from A1 at (0, 0, 0) to B2 at (1, 0, 1). The
  // reference stays null, because an address was typed and not a name.
  ASSERT_EQ(PropertyTextValidate(ref, "A:B2..A:A1", &rec), 0);
  EXPECT_NE(rec.flags & kPropRangeRead, 0);
  RangeDesc d{};
  std::memcpy(&d, rec.range, sizeof d);
  EXPECT_EQ(+d.start, MakeCellAddr(0, 0, 0)) << "the corners put in order";
  EXPECT_EQ(+d.end, MakeCellAddr(1, 0, 1));
  EXPECT_EQ(static_cast<const void*>(rec.reference), nullptr);
  // Sheets B and C of the untitled file, for a range across sheets.
  ASSERT_EQ(SheetRunInsert(1, 2), 0);
  ASSERT_EQ(PropertyTextValidate(ref, "A:A1..C:A1", &rec), 0);
  EXPECT_NE(rec.flags & 0x100, 0) << "a range across sheets";

  // The character between the ranges of a list depends on the international settings, with a comma
  // where none is set. A fixed comma in the test would fail under settings that use another one.
  const char separator = static_cast<char>(g_intl.argSeparator != 0 ? g_intl.argSeparator : ',');
  const std::string list = std::string("A:A1") + separator + "A:B2";
  struct Case {
    uint16_t property, designator;
    std::string text;
    int answer;
  };
  // Whether an empty text is allowed depends on the field: 400 demands a range with 9452, while
  // 469, 388 and a field of kind 2 may be left empty. In a list each part has to be a range, so a
  // bad first part fails, and so does a separator with nothing after it.
  const Case cases[] = {
      {400, 0x3000, "B5..X", 9248},       {400, 0x3000, "not a range", 9452}, {400, 0x3000, "", 9452},
      {469, 0x3000, "", 0},                {388, 0x3000, "", 0},               {400, 0x3400, "", 0},
      {400, 0x3000, list, 0},              {1601, 0x7000, list, 0},            {1601, 0x7000, "A:A1", 0},
      {1601, 0x7000, "x" + list, 9452},    {1601, 0x7000, list + separator, 9452},
  };
  for (const Case& c : cases) {
    PropRangeRecord r{};
    EXPECT_EQ(PropertyTextValidate(uint32_t(c.property) << 16 | c.designator, c.text.c_str(), &r), c.answer)
        << c.property << " " << c.text;
  }
  PropRangeRecord listed{};
  PropertyTextValidate(ref, list.c_str(), &listed);
  // The text passes the check, but the record is not marked as read. PropertySet stores nothing
  // from such a record, so a caller has to test the flag as well as the result.
  EXPECT_EQ(listed.flags & kPropRangeRead, 0) << "a list reads no single range";
}

TEST_F(Properties, DecimalPlacesOfTheCellAndTheSheetsDefault) {
  const CellAddr a = CellPointerAddress();
  const int sheet = int(CellAddrSheet(a));
  const uint32_t word = CellAttrWordResolved(a), sheetWord = SheetDefaultAttrGet(sheet);
  struct Case {
    uint32_t code;
    std::string places11, places19;
  };
  // Fixed with 3 places, currency with 0, and a special form.
  for (const Case& c : {Case{0x03, "3", "3"}, Case{0x20, "0", "0"}, Case{0x71, "2", ""}}) {
    ASSERT_EQ(CellAttrSet(a, (word & ~kAttrFormatMask) | c.code), 0);
    EXPECT_EQ(get(11, 0x2000).out, c.places11) << c.code;
    EXPECT_EQ(get(19, 0x2000).out, c.places19) << c.code;
  }
  ASSERT_EQ(SheetDefaultAttrSet(sheet, (sheetWord & ~kAttrFormatMask) | 0x05), 0);
  EXPECT_EQ(get(580, 0x5000).out, "5");
  // The low digit of 0x75 is 5, as in the code 0x05 before it, but it belongs to the special form.
  // The answer is the usual 2 and not 5.
  ASSERT_EQ(SheetDefaultAttrSet(sheet, (sheetWord & ~kAttrFormatMask) | 0x75), 0);
  EXPECT_EQ(get(580, 0x5000).out, "2") << "a special default format";
  SheetDefaultAttrSet(sheet, sheetWord);
  CellAttrSet(a, word);
}

// Reads a state of family 6 outside any window context. Result and status are dropped, so it suits
// properties that are known to be served; a refusal has to be tested through PropertyDispatch or
// getWord. The start value -1 is neither of the answers 0 and 1, though the format list positions
// do use -1 as a real answer.
int16_t stateOf(uint16_t property) {
  int16_t word = -1;
  uint16_t status = 0;
  PropertyDispatch(property, 0x6000, &word, &status, kPropContextNone, sizeof word);
  return word;
}

TEST_F(Properties, SettingsSetByNumberAndByState) {
  OpenFile();
  const uint16_t seven = 7;
  ASSERT_EQ(PropertySet(577, 0x5000, &seven, nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(577, 0x5000).out, "7");
  const int sheet = CurrentSheet();
  const uint32_t kept = SheetDefaultAttrGet(sheet);
  // 0x22 is currency with 2 places. Setting 580 to 4 exchanges the low digit and leaves the high
  // one, which gives 0x24, still currency.
  ASSERT_EQ(SheetDefaultAttrSet(sheet, (kept & ~kAttrFormatMask) | 0x22), 0);
  const uint16_t four = 4;
  ASSERT_EQ(PropertySet(580, 0x5000, &four, nullptr, kPropContextNone), 0);
  EXPECT_EQ(SheetDefaultAttrGet(sheet) & kAttrFormatMask, 0x24u) << "the kind kept, the places set";
  // The type behind PropertySet's value pointer follows the family: text for 2, a range record for
  // 3, a long double for 4, a 16-bit number for 5 and a single byte for 6. A state is thus set as
  // a byte but read back as a 16-bit word, and the two are kept apart here.
  struct Case {
    uint16_t property;
    uint8_t value;
    int16_t reads;
  };
  for (const Case& c : {Case{772, 2, 2}, Case{772, 1, 1}, Case{781, 1, 1}, Case{781, 0, 0}, Case{1031, 1, 1},
                        Case{1031, 0, 0}, Case{1060, 1, 1}, Case{1060, 0, 0}, Case{1030, 0, 0}, Case{1030, 1, 1},
                        Case{1028, 1, 1}, Case{1028, 0, 0}, Case{1025, 1, 1}, Case{1025, 0, 0},
                        Case{817, 5, 5}, Case{817, 0, 0}, Case{817, 8, 8}}) {
    ASSERT_EQ(PropertySet(c.property, 0x6000, &c.value, nullptr, kPropContextNone), 0) << c.property;
    EXPECT_EQ(stateOf(c.property), c.reads) << c.property << " set to " << int(c.value);
  }
  const CellAddr a = CellPointerAddress();
  const uint32_t word = CellAttrWordResolved(a);
  // Two bits of the cell's attribute word are changed together and in opposite senses. Property
  // 799 follows bit 0x200 directly. Property 1040 is the reverse of the protection bit, as it
  // answers 1 for a cell that is not protected.
  ASSERT_EQ(CellAttrSet(a, (word | 0x200) & ~kAttrProtected), 0);
  EXPECT_EQ(stateOf(799), 1);
  EXPECT_EQ(stateOf(1040), 1) << "unprotected";
  ASSERT_EQ(CellAttrSet(a, (word & ~0x200u) | kAttrProtected), 0);
  EXPECT_EQ(stateOf(799), 0);
  EXPECT_EQ(stateOf(1040), 0);
  CellAttrSet(a, word);
  // The value is the byte 5, passed as the address of a one-character string. The result 0 does
  // not mean that it was taken: the alignment is still 1, from the last 772 case of the table
  // above.
  EXPECT_EQ(PropertySet(772, 0x6000, "\x05", nullptr, kPropContextNone), 0) << "no such alignment";
  EXPECT_EQ(stateOf(772), 1);
  SheetDefaultAttrSet(sheet, kept);
}

TEST_F(Properties, ARangeTextOfTheCommandsIsReadWhole) {
  RangeDesc d{};
  // Corners typed from C3 back to B2 are put in order here too, giving B2 at (1, 0, 1) and C3 at
  // (2, 0, 2).
  ASSERT_EQ(AddinTextToValue("A:C3..A:B2", CurrentSheet(), &d), 0);
  EXPECT_EQ(+d.start, MakeCellAddr(1, 0, 1));
  EXPECT_EQ(+d.end, MakeCellAddr(2, 0, 2));
  for (const char* bad : {"not a range", "A:A1 more", ""}) {
    RangeDesc kept{};
    // An arbitrary mark in the caller's range. It is still 7 after a failure, so a bad text, a
    // text with something after the range and an empty one leave the target untouched. A null text
    // gets the same message, 9305.
    kept.start = 7;
    EXPECT_EQ(AddinTextToValue(bad, CurrentSheet(), &kept), 9305) << bad;
    EXPECT_EQ(+kept.start, 7u) << "a failed read leaves the caller's range";
  }
  EXPECT_EQ(AddinTextToValue(nullptr, CurrentSheet(), &d), 9305);
}

TEST_F(Properties, TheCurrentNumberFormatEntryNamesItself) {
  // The test chooses entry 3, counted from 0, so the list has to have at least four entries.
  ASSERT_GT(NumFormatListCount(), 3);
  const uint16_t three = 3;
  ASSERT_EQ(PropertySet(591, 0x5000, &three, nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(591, 0x5000).out, "3");
  char name[256], description[256];
  NumFormatNames(name, description, 3);
  EXPECT_EQ(get(53, 0x2000).out, name);
  // The count is one more than the last index, which makes it the first number that is out of
  // range. The set returns 0 and the entry stays at 3.
  const uint16_t past = static_cast<uint16_t>(NumFormatListCount());
  ASSERT_EQ(PropertySet(591, 0x5000, &past, nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(591, 0x5000).out, "3") << "an entry past the list is not taken";
  EXPECT_EQ(get(52, 0x2000).status, 0) << "served, from the program's strings";
}

TEST_F(Properties, CellProtection) {
  const CellAddr a = CellPointerAddress();
  const int sheet = int(CellAddrSheet(a));
  const uint32_t word = CellAttrWordResolved(a), sheetWord = SheetDefaultAttrGet(sheet);
  uint16_t out = 9;
  // The state is built from two bits. A cell without its own protection bit gives 2; a cell that
  // has it gives 0 while the sheet's default lacks the bit and 1 when the sheet has it as well.
  // The same number is returned and written through the pointer.
  ASSERT_EQ(CellAttrSet(a, word & ~kAttrProtected), 0);
  EXPECT_EQ(CellProtectionState(a, &out), 2u);
  EXPECT_EQ(out, 2);
  ASSERT_EQ(CellAttrSet(a, word | kAttrProtected), 0);
  ASSERT_EQ(SheetDefaultAttrSet(sheet, sheetWord & ~kAttrProtected), 0);
  EXPECT_EQ(CellProtectionState(a, &out), 0u);
  ASSERT_EQ(SheetDefaultAttrSet(sheet, sheetWord | kAttrProtected), 0);
  EXPECT_EQ(CellProtectionState(a, &out), 1u);
  SheetDefaultAttrSet(sheet, sheetWord);
  CellAttrSet(a, word);
}

}  // namespace

// A range field's text as the dialog layer keeps it: checked into its
// record, set, read back in normal form; a slot never set proposes the
// cell pointer.
TEST_F(Properties, RangeFieldsKeepTheRangeTheyWereSet) {
  // The 5 in the designator is the slot of the range field. What is stored belongs to the slot and
  // not to the property number, so 386 and the list property 1601 read it back at index 5, while
  // index 6 is still unset.
  const uint32_t ref = uint32_t(400) << 16 | 0x3005;
  PropRangeRecord rec{};
  ASSERT_EQ(PropertyTextValidate(ref, "A:B2..A:A1", &rec), 0);
  ASSERT_EQ(PropertySet(400, 0x3005, &rec, nullptr, kPropContextNone), 0);
  char buffer[64];
  char* cursor = buffer;
  const RangeDesc box{kRangeDescType, 0x3F, MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 1)};
  RangeDescToTextShort(&box, &cursor, buffer + sizeof buffer - 1, kRefWriteSheet);
  *cursor = '\0';
  EXPECT_EQ(get(400, 0x3005).out, buffer) << "the corners in order";
  EXPECT_EQ(get(386, 0x3005).out, buffer) << "any property of the slot";
  EXPECT_EQ(get(1601, 0x7005).out, buffer) << "the list family reads the same slot";
  EXPECT_EQ(get(400, 0x3006).out, cellPointer(false)) << "another slot";

  // A name is kept as its name and read back while it names a range.
  ASSERT_EQ(RangeNameDefine(CurrentFile(), "TOTALS", MakeCellAddr(2, 0, 0), MakeCellAddr(2, 0, 9), 0, nullptr), 0);
  PropRangeRecord named{};
  ASSERT_EQ(PropertyTextValidate(ref, "totals", &named), 0);
  ASSERT_EQ(PropertySet(400, 0x3005, &named, nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(400, 0x3005).out, "TOTALS");
  EXPECT_EQ(get(469, 0x3007).out, "") << "469 without a kept range stays empty";

  // Kinds 2 and above keep nothing; an unread record changes nothing.
  EXPECT_EQ(PropertySet(400, 0x3405, &rec, nullptr, kPropContextNone), 0);
  PropRangeRecord empty{};
  EXPECT_EQ(PropertySet(400, 0x3005, &empty, nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(400, 0x3005).out, "TOTALS");
}

TEST_F(Properties, UnsavedChangesAndTheDefaultOpenVariant) {
  // The untitled file the program starts with, unchanged: an open takes
  // its place.
  ASSERT_GE(CurrentFile(), 0);
  // The changed mark is cleared explicitly, so that the test does not depend on what start-up did
  // to the file.
  FileSetChanged(CurrentFile(), 0);
  EXPECT_EQ(stateOf(1026), 0);
  Answer path = get(5443, 0x9000);
  EXPECT_EQ(path.status, kPropStatusDone) << "no name yet";
  // The default is 2 only when the current file has no name and no changes, so that opening
  // another file loses nothing. Either a change or a name makes it 1, and the rest of the test
  // goes through both.
  EXPECT_EQ(FileOpenVariantDefault(), 2);
  FileSetChanged(CurrentFile(), 1);
  EXPECT_EQ(stateOf(1026), 1);
  EXPECT_EQ(FileOpenVariantDefault(), 1) << "unsaved changes are kept";
  FileSetChanged(CurrentFile(), 0);
  OpenFile();
  EXPECT_EQ(stateOf(1026), 0);
  EXPECT_EQ(FileOpenVariantDefault(), 1) << "a named file";
}

TEST_F(Properties, TheDefaultFormatByChoice) {
  const int sheet = CurrentSheet();
  const uint32_t kept = SheetDefaultAttrGet(sheet);
  // Sets the default format by its choice number and returns the format code that the sheet then
  // has. The cases build on each other, because the places of the new format are taken from the
  // one before.
  auto choose = [&](uint8_t choice) {
    EXPECT_EQ(PropertySet(776, 0x6000, &choice, nullptr, kPropContextNone), 0) << int(choice);
    return SheetDefaultAttrGet(sheet) & kAttrFormatMask;
  };
  ASSERT_EQ(SheetDefaultAttrSet(sheet, (kept & ~kAttrFormatMask) | 0x05), 0);
  struct Case {
    uint8_t choice;
    uint32_t format;
  };
  // Currency and percent keep the places; a special form is taken whole
  // and a kind chosen after it has 2; choices 2 and 3 name no format; from
  // 22 on the value is the code itself.
  for (const Case& c : {Case{1, 0x25}, Case{9, 0x35}, Case{13, 0x72}, Case{6, 0x42}, Case{2, 0x42}, Case{3, 0x42},
                        Case{4, 0x02}, Case{0x13, 0x78}, Case{0x23, 0x23}, Case{0x7F, 0x23}}) {
    EXPECT_EQ(choose(c.choice), c.format) << int(c.choice);
  }
  EXPECT_EQ(stateOf(800), 2) << "the class of the selection's format follows the sheet's";
  SheetDefaultAttrSet(sheet, kept);
}

TEST_F(Properties, MoreStatesSet) {
  struct Case {
    uint16_t property;
    uint8_t value;
    uint16_t reads;
    int16_t reads771;
  };
  // 823: 0 blank zeros, 1 no zero text, 2 the sheet's text again.
  for (const Case& c : {Case{823, 0, 823, 0}, Case{823, 1, 823, 1}, Case{823, 0, 823, 0}, Case{823, 2, 823, 0}}) {
    ASSERT_EQ(PropertySet(c.property, 0x6000, &c.value, nullptr, kPropContextNone), 0);
    EXPECT_EQ(stateOf(771), c.reads771) << int(c.value);
  }
  // The macro mode is compared before and after. Each of the two switches is put on and then off
  // again, so the mode has to come back to where it was.
  const uint16_t mode = MacroModeGet();
  for (uint16_t p : {uint16_t{1035}, uint16_t{1036}}) {
    for (uint8_t v : {uint8_t{1}, uint8_t{0}}) {
      ASSERT_EQ(PropertySet(p, 0x6000, &v, nullptr, kPropContextNone), 0);
      EXPECT_EQ(stateOf(p), v) << p;
    }
  }
  EXPECT_EQ(MacroModeGet(), mode);
  for (uint8_t v : {uint8_t{0}, uint8_t{1}, uint8_t{0}}) {
    ASSERT_EQ(PropertySet(1033, 0x6002, &v, nullptr, kPropContextNone), 0);
    EXPECT_EQ(stateOf(1033), v) << "pane sync";
  }
  EXPECT_EQ(stateOf(780), 0) << "one pane";
  // With the pointer in the pane's first row and column a split is not
  // possible now; neither is reported done.
  for (uint8_t layout : {uint8_t{1}, uint8_t{2}}) {
    // The result -1 says that the split was not made, and the pane state still reads 0. These
    // layouts need the cell pointer away from the pane's first row and column, which the test does
    // not arrange.
    EXPECT_EQ(PropertySet(780, 0x6000, &layout, nullptr, kPropContextNone), -1) << int(layout);
    EXPECT_EQ(stateOf(780), 0) << int(layout);
  }
  // Perspective is made from one pane, and one pane again from there.
  uint8_t perspective = 3, one = 0;
  EXPECT_EQ(PropertySet(780, 0x6000, &perspective, nullptr, kPropContextNone), 0);
  EXPECT_EQ(stateOf(780), 3);
  EXPECT_EQ(PropertySet(780, 0x6000, &one, nullptr, kPropContextNone), 0);
  EXPECT_EQ(stateOf(780), 0);
  const uint16_t three = 3;
  // The number of recent files is a setting of the program and not of the file, so the value found
  // here is written back at the end.
  const int recent = RecentFilesCountGet();
  ASSERT_EQ(PropertySet(587, 0x5000, &three, nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(587, 0x5000).out, "3");
  const uint16_t back = static_cast<uint16_t>(recent);
  PropertySet(587, 0x5000, &back, nullptr, kPropContextNone);
}

TEST_F(Properties, TheActiveWindowsPlace) {
  // The window call returns the handle in the low 16 bits and the maximized flag above them, so
  // the high half is masked off.
  const HWND child = static_cast<HWND>(MdiActiveWindow() & 0xFFFF);
  ASSERT_NE(child, HWND(0)) << "the untitled file's window";
  const int width = std::stoi(get(583, 0x5000).out), height = std::stoi(get(584, 0x5000).out);
  const int left = std::stoi(get(585, 0x5000).out), top = std::stoi(get(586, 0x5000).out);
  // GetWindowRect gives a right and bottom edge that lie outside the window, so the plain
  // differences are its width and height. It reports screen coordinates, and only the size is
  // compared with it; left and top are checked against the service's own earlier answers.
  RECT box{};
  GetWindowRect(child, &box);
  EXPECT_EQ(width, box.right - box.left);
  EXPECT_EQ(height, box.bottom - box.top);
  // Width and top are changed by different amounts, -10 and +7, so that a mix-up of the four
  // properties would show. Each set has to leave the other three values as they were.
  const uint16_t narrower = static_cast<uint16_t>(width - 10), lower = static_cast<uint16_t>(top + 7);
  ASSERT_EQ(PropertySet(583, 0x5000, &narrower, nullptr, kPropContextNone), 0);
  ASSERT_EQ(PropertySet(586, 0x5000, &lower, nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(583, 0x5000).out, std::to_string(width - 10));
  EXPECT_EQ(get(584, 0x5000).out, std::to_string(height)) << "the others kept";
  EXPECT_EQ(get(585, 0x5000).out, std::to_string(left));
  EXPECT_EQ(get(586, 0x5000).out, std::to_string(top + 7));
}

TEST_F(Properties, TheInternationalForms) {
  ASSERT_EQ(PropertySet(3, 0x2000, "DM", nullptr, kPropContextNone), 0);
  EXPECT_EQ(get(3, 0x2000).out, "DM");
  const uint8_t after = 0, before = 1;
  ASSERT_EQ(PropertySet(786, 0x6000, &after, nullptr, kPropContextNone), 0);
  EXPECT_EQ(stateOf(786), 0);
  EXPECT_EQ(get(3, 0x2000).out, "DM") << "the symbol stays with its placement";
  ASSERT_EQ(PropertySet(786, 0x6000, &before, nullptr, kPropContextNone), 0);
  EXPECT_EQ(stateOf(786), 1);
  // The text has exactly 16 characters and is refused with 9355. The symbol and its placement are
  // kept together, so a refused symbol has to leave both as they were.
  EXPECT_EQ(PropertySet(3, 0x2000, "SIXTEEN-LETTERS!", nullptr, kPropContextNone), 9355);
  EXPECT_EQ(get(3, 0x2000).out, "DM") << "a refused symbol changes nothing";
  struct Case {
    uint16_t property;
    uint8_t value;
  };
  // The pairs end on a fixed value for each property: 0 for 773, 1 for 774, 0 for 775 and 1 for
  // 785. The last check then looks at g_intl directly, to show that the sets reach the table from
  // which the program takes its separators.
  for (const Case& c : {Case{773, 2}, Case{773, 0}, Case{774, 5}, Case{774, 1}, Case{775, 3}, Case{775, 0},
                        Case{785, 0}, Case{785, 1}}) {
    ASSERT_EQ(PropertySet(c.property, 0x6000, &c.value, nullptr, kPropContextNone), 0) << c.property;
    EXPECT_EQ(stateOf(c.property), c.value) << c.property;
  }
  EXPECT_EQ(+g_intl.punctuation, 1);
}

// The chart layer's fixed lists come through list kinds 12 to 14 and 25.
TEST_F(Properties, TheChartLayersFixedLists) {
  struct Case {
    uint16_t kind;
    std::vector<uint16_t> texts;
  };
  for (const Case& c : {Case{12, {7475, 7476, 7477, 7478, 7479}}, Case{13, {11525, 11526, 7389}},
                        Case{14, {7670, 7671, 7672}}}) {
    ListWalk w;
    uint16_t status = 0;
    const uint16_t designator = static_cast<uint16_t>(0x8000 | c.kind);
    ASSERT_EQ(w.step(1300, designator, kPropListBuild, &status), 0);
    EXPECT_EQ(status, kPropStatusListBuilt) << c.kind;
    // The count is asserted before the loop, because rec.count also bounds the index into the
    // expected texts. A longer list would otherwise read past the end of the vector.
    ASSERT_EQ(+w.rec.count, c.texts.size()) << c.kind;
    for (uint16_t k = 0; k < w.rec.count; ++k) {
      w.rec.index = k;
      ASSERT_EQ(w.step(1300, designator, 0, &status), 0);
      char expected[40] = {};
      MessageText(c.texts[k], expected, sizeof expected);
      EXPECT_EQ(std::string(w.item), expected) << c.kind << " item " << k;
    }
  }
}

TEST_F(Properties, RadioChoicesOfTheRunningCommand) {
  struct Case {
    uint16_t command;
    int16_t p801, p802, p803;
  };
  // 801, 802 and 803 form a group in which the running command chooses at most one: 3975 the
  // first, 3976 the second, 3977 the third, and 3980 none of them. Each pass has its own
  // RunningCommand, so the command ends before the next begins.
  for (const Case& c : {Case{3975, 1, 0, 0}, Case{3976, 0, 1, 0}, Case{3977, 0, 0, 1}, Case{3980, 0, 0, 0}}) {
    RunningCommand run(c.command, {});
    EXPECT_EQ(stateOf(801), c.p801) << c.command;
    EXPECT_EQ(stateOf(802), c.p802) << c.command;
    EXPECT_EQ(stateOf(803), c.p803) << c.command;
  }
}

// The user name comes from the user name service library, which the shared
// settings file's "User Name Service" section points at.
TEST_F(Properties, TheUserNameComesFromTheUserNameService) {
  char windows[260] = "";
  GetWindowsDirectory(windows, sizeof windows);
  const std::string settings = std::string(windows) + "\\TARSO.INI";
  // The folder outlives a run: no settings or alias of an earlier one.
  char host[512] = "";
  DosWindowsDirectoryHost(host, sizeof host);
  // Removed by their host path, since std::remove works on the host's file system and not on the
  // DOS path kept in settings. A file that is not there makes remove fail, which is the wanted
  // state anyway, so the result is not looked at.
  std::remove((std::string(host) + "/TARSO.INI").c_str());
  std::remove((std::string(host) + "/" UNS_ALIAS_FILE).c_str());
  // Without a path the service refuses with 9222 before it loads anything. This has to be asked
  // first: once the library is loaded its handle stays in the slot, and the case could not be seen
  // any more.
  EXPECT_EQ(get(18, 0x2000).result, 9222) << "no program path: refused, though the library is in the program directory";
  EXPECT_EQ(static_cast<uint16_t>(*UserNameServiceSlot()), 0) << "nothing was loaded";

  // A path where the library is not: the program's own directory serves.
  ASSERT_TRUE(WritePrivateProfileString("User Name Service", "Program Path", "c:\\nowhere", settings.c_str()));
  char path[129] = "";
  // The path read before is kept: this program reads it again only when
  // none was found.
  ASSERT_EQ(UnsProgramPathGet(path), 0);
  EXPECT_STREQ(path, "C:\\NOWHERE") << "upper case";
  ASSERT_EQ(UnsLibraryLoad(), 0);
  const HINSTANCE module = *UserNameServiceSlot();
  // Windows reports a failed library load as a small number in place of a handle, so only a value
  // above 32 counts as a module whose entries can be asked for.
  ASSERT_GT(static_cast<uint16_t>(module), 32);
  auto alias = reinterpret_cast<UnsSetAliasNameFn>(GetProcAddress(module, UNS_ENTRY_SET_ALIAS_NAME));
  ASSERT_NE(alias, nullptr);
  // The name is given in the Windows character set, where E9 is an accented e. The hex escape ends
  // before the l because that is no hex digit; a letter from a to f in that place would be read as
  // part of the number.
  ASSERT_EQ(alias("Ad\xE9le"), 0);
  Answer name = get(18, 0x2000);
  EXPECT_EQ(name.result, 0);
  char expected[64] = "";
  TextAnsiToMbcs("Ad\xE9le", expected, sizeof expected);
  EXPECT_EQ(name.out, expected) << "converted to the program's character set";
  ASSERT_EQ(UnsLibraryLoad(), 0);
  EXPECT_EQ(*UserNameServiceSlot(), module) << "loaded once";
  EXPECT_EQ(get(54, 0x2000).out, expected) << "a file without an author takes the user's name";
  // The buffer is filled with x and takes a name that is longer than it. Three characters and the
  // terminator fit, and the call still returns 0, so a cut name is no error.
  char small[4] = "xxx";
  ASSERT_EQ(UserNameGet(sizeof small, small), 0);
  EXPECT_EQ(std::strlen(small), 3u) << "cut to the buffer";
}

namespace {

// A chart made current for the time of a test; its texts are the caller's
// pool blocks, freed with it.
class CurrentChart {
 public:
  // The chart that was current is kept before the pointer is changed. The new one is zeroed, so
  // texts, flags and values that a test does not set are null or 0.
  CurrentChart() : kept_(CurrentChartRecord) {
    std::memset(&chart, 0, sizeof chart);
    CurrentChartRecord = &chart;
  }
  ~CurrentChart() {
    for (int n = 0; n < kChartTextCount; ++n) {
      // MemFree needs the size of the block, which is not stored with the text. It is worked out
      // as the length and the terminator, the same size that text() allocates, so a text must not
      // be shortened in place while the chart holds it. The entry is set to null before the old
      // chart becomes current again.
      if (char* t = ChartTextGet(&chart, n)) MemFree(t, uint16_t(std::strlen(t) + 1));
      ChartTextStore(&chart, n, nullptr);
    }
    CurrentChartRecord = kept_;
  }
  // Gives the chart text number n as a pool block of its own. A string literal could not be stored
  // directly, since the destructor returns the chart's texts to the pool.
  void text(int n, const char* t) {
    const size_t k = std::strlen(t) + 1;
    auto* copy = static_cast<char*>(MemAlloc(uint16_t(k)));
    std::memcpy(copy, t, k);
    ChartTextStore(&chart, n, copy);
  }
  ChartSettings chart;

 private:
  ChartSettings* kept_;
};

}  // namespace

// Kind 2 answers for the current chart's sub-object at the designator's
// index: its texts, scale values, words and flag bytes.
TEST_F(Properties, AChartsSubObjectsAnswerByTheirIndex) {
  CurrentChart c;
  c.text(3, "Sales 1995");
  // A leading backslash marks the text as the name of a cell whose content is to be shown.
  // Property 130 strips it and answers "B7".
  c.text(4, "\\B7");
  EXPECT_EQ(get(129, 0x2400 | 3).out, "Sales 1995");
  EXPECT_EQ(get(130, 0x2400 | 4).out, "B7") << "the cell a text names is shown without its mark";
  EXPECT_EQ(get(131, 0x2400 | 5).out, "") << "no text and no graph range";
  EXPECT_EQ(get(131, 0x2400 | 40).out, "") << "past the texts";
  // Scale values: the user's where the axis flag says so, else the chosen.
  ChartSettingRealStore(&c.chart, 4, 250);          // the maximum of axis 1
  c.chart.computed[4] = 300;
  c.chart.computed[1] = 10;                         // the minimum of axis 1
  ChartSettingRealStore(&c.chart, 1, 5);
  // Only the user-maximum flag of axis 1 is set. So 322 gives the user's 250 for the maximum,
  // while 321 gives the computed 10 for the minimum, although a user's value of 5 is stored there.
  // 324 reads the user's value and 327 the computed one, 300, without regard to the flag.
  ChartSettingByteStore(&c.chart, kChartSetAxisFlags + 1, kAxisUserMax);
  struct Scale {
    uint16_t property;
    uint16_t index;
    const char* text;
  } const scales[] = {{322, 4, "250"}, {321, 1, "10"}, {324, 4, "250"}, {327, 4, "300"}};
  for (const Scale& k : scales) EXPECT_EQ(get(k.property, 0x4400 | k.index).out, k.text) << k.property;
  EXPECT_EQ(get(322, 0x4400 | 12).status, kPropStatusUnserved) << "past the twelve values";
  // A word at the index, and the places of the format a word holds.
  ChartSettingWordStore(&c.chart, 2, 0x0013);
  EXPECT_EQ(get(580, 0x5400 | 2).out, "19");
  EXPECT_EQ(get(646, 0x5400 | 2).out, "3");
  // Flag bytes at the index.
  ChartSettingByteStore(&c.chart, 40, 5);
  ChartSettingByteStore(&c.chart, kChartImageType, 2);
  ChartSettingByteStore(&c.chart, kChartSetAxisFlags, 0x40);
  struct State {
    uint16_t property;
    uint16_t index;
    int16_t word;
  } const states[] = {
      {897, 40, 1}, {897, 41, 0}, {906, 40, 2}, {912, 40, 1}, {913, 2, 1},  {913, 3, 0},
      {918, 0, 1},  {919, 0, 0},  {921, 1, 1},  {1168, 40, 0}, {1169, 40, 1}, {1170, 40, 1},
  };
  for (const State& k : states) {
    // -5 is not among the expected words, so a request that leaves the word unwritten cannot pass.
    // The index means different things: a place among the setting bytes for 897, and for 913 a
    // number that is 1 for the stored image type 2 and 0 for 3.
    int16_t word = -5;
    uint16_t status = 0;
    EXPECT_EQ(PropertyDispatch(k.property, 0x6400 | k.index, &word, &status, kPropContextNone, sizeof word), 0);
    EXPECT_EQ(word, k.word) << k.property << " at " << k.index;
  }
  int16_t word = -5;
  uint16_t status = 0;
  // The result is 0 here too. Property 1040 is served for a cell in kind 0 but not for a chart,
  // and the status is what says so.
  EXPECT_EQ(PropertyDispatch(1040, 0x6400 | 1, &word, &status, kPropContextNone, sizeof word), 0);
  EXPECT_EQ(status, kPropStatusUnserved) << "a chart has no protection state";
}

// List kind 3: the add-ins the program knows, but for those it hides.
TEST_F(Properties, TheAddinListNamesTheAddinsShown) {
  AddinRecord* shown = AddinRecordNewHostModule("C:\\ADDINS\\SHOWN.ADN", 77, 1);
  AddinRecord* hidden = AddinRecordNewHostModule("C:\\ADDINS\\HIDDEN.ADN", 78, 1);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(hidden, nullptr);
  // The hidden mark is the only difference in kind between the two records, so it alone decides
  // which one the list leaves out. Both are made before the list is built, because the build takes
  // stock of the records that exist then.
  hidden->flags |= kAddinHidden;
  std::vector<std::string> names;
  {
    // The walk has its own block, so that the list is released before the add-in records are
    // freed. The names are copied into strings first and outlive both.
    ListWalk w;
    uint16_t status = 0;
    ASSERT_EQ(w.step(1281, 0x8000 | 3, kPropListBuild, &status), 0);
    for (uint16_t k = 0; k < w.rec.count; ++k) {
      w.rec.index = k;
      w.step(1281, 0x8000 | 3, 0, &status);
      names.push_back(w.item);
    }
  }
  AddinRecordFree(shown);
  AddinRecordFree(hidden);
  // The list may hold other add-ins as well, so the test searches it and does not compare it
  // whole. The items are file names without the directory.
  EXPECT_NE(std::find(names.begin(), names.end(), "SHOWN.ADN"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "HIDDEN.ADN"), names.end());
}

// A chart's graph ranges: a range field of kind 2 shows the range at its
// index, and a chart text without its own text shows its range.
TEST_F(Properties, AChartsGraphRangesAnswerTheirRangeFields) {
  ChartSettings* chart = CurrentChartRecord;
  ASSERT_NE(chart, nullptr) << "the program starts with the file's default chart";
  RangeDesc data;
  // Column 1, rows 0 to 9 is B1 to B10, on the current sheet. The range is attached to the chart
  // through a name made from the slot and the chart, which is where the service looks for it.
  MakeRangeDesc(&data, MakeCellAddr(1, CurrentSheet(), 0), MakeCellAddr(1, CurrentSheet(), 9));
  ASSERT_NE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(kGraphSlotData, chart), CurrentFile(), &data),
            nullptr);
  RangeDesc title;
  MakeRangeDesc(&title, MakeCellAddr(2, CurrentSheet(), 3), MakeCellAddr(2, CurrentSheet(), 3));
  ASSERT_NE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(kGraphSlotText + 2, chart), CurrentFile(), &title),
            nullptr);
  auto textOf = [](const RangeDesc& d) {
    char buffer[64];
    char* cursor = buffer;
    RangeDesc copy = d;
    RangeDescToTextShort(&copy, &cursor, buffer + sizeof buffer - 1, kRefWriteSheet);
    *cursor = '\0';
    return std::string(buffer);
  };
  EXPECT_EQ(get(386, 0x3400 | kGraphSlotData).out, textOf(data));
  // The next slot has no range. Fields of kind 2 then stay empty, where a field of kind 0 would
  // propose the cell pointer.
  EXPECT_EQ(get(386, 0x3400 | (kGraphSlotData + 1)).out, "") << "no range there: nothing is proposed";
  // Text 2 of the chart has no characters of its own, so the cell behind it is shown: column 2,
  // row 3 is C4, without the sheet in front.
  EXPECT_EQ(get(131, 0x2400 | 2).out, "C4") << "a chart text taken from a cell shows the cell, as typed";
}

// Property 782: the current file's reservation, set as it is asked.
TEST_F(Properties, TheReservationOfTheCurrentFile) {
  int16_t word = -5;
  uint16_t status = 0;
  ASSERT_EQ(PropertyDispatch(782, 0x6000, &word, &status, kPropContextNone, sizeof word), 0);
  EXPECT_EQ(word, 0) << "nothing is reserved at start";
  const uint8_t off = 0, on = 1;
  EXPECT_EQ(PropertySet(782, 0x6000, &off, nullptr, kPropContextNone), 0) << "already let go: nothing to do";
  EXPECT_EQ(PropertySet(782, 0x6000, &on, nullptr, kPropContextNone), kMsgNoNameToReserve)
      << "an untitled file cannot be reserved";
}

// The current file's sort keys as the file keeps them: an order per key in
// its order list, a range per key in a hidden name.
class SortKeys {
 public:
  // Orders 0 ascending, 1 descending, 255 not set; a key without a column
  // (-1) has no range.
  SortKeys(std::initializer_list<std::pair<uint8_t, int>> keys) {
    list_ = ChainCreate(2, 3, 16, kSlotScratch2);
    ChainIter it;
    ChainIterInit(kSlotScratch2, &it, list_);
    int n = 0;
    for (const auto& [order, column] : keys) {
      ++n;
      // The iterator is moved to the end before each append, so the entries stand in key order.
      // The place in the list is the key's number, and an entry put elsewhere would change which
      // key it describes.
      ChainToEnd(&it);
      auto* item = static_cast<uint8_t*>(ChainAppend(&it));
      item[0] = order;
      item[1] = 0;
      if (column < 0) continue;
      RangeDesc d;
      MakeRangeDesc(&d, MakeCellAddr(uint8_t(column), CurrentSheet(), 0),
                    MakeCellAddr(uint8_t(column), CurrentSheet(), 9));
      // The hidden name is the byte 0x19, the key's number as one byte and the letters XS. Numbers
      // start at 1, so the second byte is not zero and does not end the name early.
      const char name[] = {'\x19', char(n), 'X', 'S', '\0'};
      if (NameItemData* named = NameItemCreateRange(kRefRangeName, name, CurrentFile(), &d)) names_.push_back(named);
      char buffer[64];
      char* cursor = buffer;
      RangeDescToTextShort(&d, &cursor, buffer + sizeof buffer - 1, kRefWriteSheet);
      *cursor = '\0';
      ranges_.push_back(buffer);
    }
    // The file receives the list itself and not a copy, so the object has to outlive every request
    // about the keys.
    FileSetRec12List(CurrentFile(), list_);
  }
  ~SortKeys() {
    // The file lets go of the list before it is destroyed, so that it does not point at freed
    // memory. The names are undefined afterwards, or the keys of a later set-up would meet ranges
    // left from this one.
    FileSetRec12List(CurrentFile(), nullptr);
    ChainDestroy(list_, kSlotScratch2);
    for (NameItemData* n : names_) NameItemUndefine(n);
  }
  // The range texts of the keys that have one, in key order.
  const std::vector<std::string>& ranges() const { return ranges_; }

 private:
  ChainList* list_ = nullptr;
  std::vector<NameItemData*> names_;
  std::vector<std::string> ranges_;
};

// Walks a whole list and returns its item texts. A build that fails gives the single word
// "failed", which then appears in the comparison and cannot be taken for an empty list.
std::vector<std::string> listItems(uint16_t designator) {
  std::vector<std::string> items;
  ListWalk w;
  uint16_t status = 0;
  if (w.step(1281, designator, kPropListBuild, &status) != 0) return {"failed"};
  for (uint16_t k = 0; k < w.rec.count; ++k) {
    w.rec.index = k;
    w.step(1281, designator, 0, &status);
    items.push_back(w.item);
  }
  return items;
}

TEST_F(Properties, SortKeysAreCountedFromTheFilesOrderList) {
  EXPECT_EQ(SortKeyCount(), 0) << "a file without its order list has no keys";
  struct Case {
    std::vector<int> columns;   // of keys 1, 2 ...; -1 no range
    int count;
  };
  // The primary key is counted even without a range, and a secondary one only with a range or with
  // an extra key after it. So {0, -1} is 1 and {0, -1, 2} is 3, since the extra key is number 3
  // and the gap before it has to be counted.
  const Case cases[] = {
      {{0, 1}, 2},
      {{0, -1}, 1},        // a secondary key without a range is not counted
      {{0, -1, 2}, 3},     // with an extra key it is
      {{-1}, 1},
  };
  for (const Case& c : cases) {
    // SortKeys takes an initializer list, whose length is fixed when the program is compiled, so
    // each number of keys needs its own branch. The object ends with the branch, which clears the
    // file's keys before the next case.
    if (c.columns.size() == 1) {
      SortKeys keys{{0, c.columns[0]}};
      EXPECT_EQ(SortKeyCount(), c.count);
    } else if (c.columns.size() == 2) {
      SortKeys keys{{0, c.columns[0]}, {1, c.columns[1]}};
      EXPECT_EQ(SortKeyCount(), c.count) << c.columns[1];
    } else {
      SortKeys keys{{0, c.columns[0]}, {1, c.columns[1]}, {0, c.columns[2]}};
      EXPECT_EQ(SortKeyCount(), c.count);
    }
  }
}

// List kinds 4 and 24: one item per key with a range, numbered as listed.
TEST_F(Properties, TheSortKeyListsNameEachKeyWithItsRangeAndOrder) {
  SortKeys keys{{0, 0}, {1, -1}, {1, 2}, {255, 3}, {0, 4}};
  const auto& r = keys.ranges();
  ASSERT_EQ(r.size(), 4u);
  const std::string up = text(7281), down = text(7280);
  ASSERT_FALSE(up.empty());
  // The four ranges belong to keys 1, 3, 4 and 5. Kind 4 writes number, range and the order in
  // words, with tabs between them. Key 4 has the order 255, not set, and is listed as descending.
  EXPECT_EQ(listItems(0x8000 | 4), (std::vector<std::string>{"1\t" + r[0] + "\t" + up, "2\t" + r[1] + "\t" + down,
                                                             "3\t" + r[2] + "\t" + down, "4\t" + r[3] + "\t" + up}))
      << "the key without a range gives its number to the next";
  const char a = text(1603)[0], d = text(1604)[0], mark = text(3643)[0];
  ASSERT_NE(mark, '\0');
  const std::string extra(1, mark);
  EXPECT_EQ(listItems(0x8000 | 24),
            (std::vector<std::string>{"1\t" + r[0] + "\t" + a, "2\t" + r[1] + "\t" + d, "1" + extra + r[2] + extra + d,
                                      "2" + extra + r[3] + extra + a}))
      << "extra keys count from 1 with the mark; an unset order shows as descending";
}

TEST_F(Properties, TheSortKeyItemAnswersItsKeyAndProposesANewOne) {
  // Key 1 is descending on column B and key 2 ascending on column D, so the two indexes differ in
  // number, range and order.
  SortKeys keys{{1, 1}, {0, 3}};
  ListWalk w;
  uint16_t status = 0;
  const uint16_t designator = 0x8000 | 4;
  ASSERT_EQ(w.step(1293, designator, kPropListBuild, &status), 0);
  struct Case {
    uint16_t index;
    std::string item, second;
  };
  // Only an ascending key writes its order into the flag byte.
  const Case cases[] = {
      {0, "1", keys.ranges()[0]},
      {1, "2", keys.ranges()[1]},
      {2, "3", cellPointer(false)},   // the next key proposes the cell pointer
  };
  for (const Case& c : cases) {
    w.rec.index = c.index;
    // The flag is set to 7 before each request, because a descending key leaves the byte as it
    // was. Index 1, the ascending key, makes it 0; the others still show 7. Index 2 lies past the
    // two keys and is answered nonetheless, with the number 3 for a key to be added.
    w.flag = 7;
    ASSERT_EQ(w.step(1293, designator, 0, &status), 0);
    EXPECT_EQ(status, kPropStatusDone);
    EXPECT_EQ(std::string(w.item), c.item);
    EXPECT_EQ(std::string(w.second), c.second);
    EXPECT_EQ(+w.flag, c.index == 1 ? 0 : 7) << c.index;
  }
}

// Property 578: the current sheet's default column width, whose setter is
// not built. Property 588: the interval of automatic saving in minutes, 1
// to 99, kept in the settings when set; other numbers change nothing.
TEST_F(Properties, TheDefaultColumnWidthAndTheAutoSaveInterval) {
  EXPECT_EQ(get(578, 0x5002).out, std::to_string(DefaultColWidthGet()));
  EXPECT_EQ(get(588, 0x5011).out, "10") << "ten minutes when nothing else is set";
  struct Case {
    uint16_t minutes;
    std::string after;
  };
  // The cases run on one setting: 5 is taken, 0 and 100 are out of range and leave the 5, and then
  // the two ends 99 and 1 are taken. PropertySet returns 0 in each case, so only the value read
  // back shows a refusal.
  for (const Case& c : {Case{5, "5"}, Case{0, "5"}, Case{100, "5"}, Case{99, "99"}, Case{1, "1"}}) {
    EXPECT_EQ(PropertySet(588, 0x5011, &c.minutes, nullptr, kPropContextNone), 0);
    EXPECT_EQ(get(588, 0x5011).out, c.after) << c.minutes;
    char kept[16] = "";
    // The stored setting is read directly, to show that a refused number does not reach the
    // settings file either.
    IniGetString("config", "auto_save_interval", "", kept, sizeof kept);
    EXPECT_EQ(std::string(kept), c.after) << c.minutes;
  }
}

// Property 1054: automatic saving on or off, kept in the settings.
TEST_F(Properties, AutomaticSavingIsSwitchedAndKept) {
  auto word = [] {
    int16_t w = -5;
    uint16_t status = 0;
    PropertyDispatch(1054, 0x6002, &w, &status, kPropContextNone, sizeof w);
    return w;
  };
  EXPECT_EQ(word(), 0);
  // Any byte other than 0 switches saving on. The 3 is read back as 1 and stored as Y, so the
  // value given is not kept. Property, program state and stored setting are compared after each
  // set, as the three have to agree.
  for (uint8_t v : {uint8_t(1), uint8_t(0), uint8_t(3)}) {
    ASSERT_EQ(PropertySet(1054, 0x6002, &v, nullptr, kPropContextNone), 0);
    EXPECT_EQ(word(), v != 0 ? 1 : 0) << +v;
    EXPECT_EQ(AutoSaveEnabled(), v != 0 ? 1 : 0) << +v;
    char kept[8] = "";
    IniGetString("config", "auto_save", "", kept, sizeof kept);
    EXPECT_EQ(std::string(kept), v != 0 ? "Y" : "N") << +v;
  }
}

// Properties 778 and 819: whether a key sorts ascending; 819 takes the key
// number from the status word.
TEST_F(Properties, ASortKeysOrderIsToldByItsNumber) {
  SortKeys keys{{0, 0}, {1, 1}, {0, 2}};
  // The status word brings the key's number in and the outcome back, so it is returned with the
  // result and the word. For 778 and 779, which have their key fixed, the number passed is 0.
  auto state = [](uint16_t property, uint16_t key) {
    int16_t word = -5;
    uint16_t status = key;
    const int result = PropertyDispatch(property, 0x6000, &word, &status, kPropContextNone, sizeof word);
    return std::make_tuple(result, word, status);
  };
  EXPECT_EQ(std::get<1>(state(778, 0)), 1) << "the primary key is ascending";
  struct Case {
    uint16_t key;
    int16_t word;
  };
  // A key number without an entry, 4 here, answers 0 like a descending key. Numbers outside 1 to
  // 255 are reported as not served, though the result stays 0.
  for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{3, 1}, Case{4, 0}}) EXPECT_EQ(std::get<1>(state(819, c.key)), c.word) << c.key;
  for (uint16_t key : {0, 256}) {
    EXPECT_EQ(std::get<0>(state(819, key)), 0);
    EXPECT_EQ(std::get<2>(state(819, key)), kPropStatusUnserved) << key;
  }
  EXPECT_EQ(std::get<1>(state(779, 0)), 1) << "the extra key chosen before is key 3";
  // A set takes a key there is or the next new one, and an order of 0 or 1.
  struct SetCase {
    uint16_t key;
    uint8_t order;
    int result;
    std::vector<int> entries;
  };
  // The value set is the stored order, 0 ascending and 1 descending, which is the reverse of what
  // the same property answers: key 1 set to 1 reads 0 afterwards. The cases add up. Key 4 is the
  // next new one after three and is appended; 6 would leave a gap after four and gets 9395, as do
  // key 0 and the order 2.
  const SetCase sets[] = {
      {1, 1, 0, {1, 1, 0}},      {3, 1, 0, {1, 1, 1}},      {4, 0, 0, {1, 1, 1, 0}},
      {6, 0, 9395, {1, 1, 1, 0}}, {0, 0, 9395, {1, 1, 1, 0}}, {2, 2, 9395, {1, 1, 1, 0}},
      {2, 0, 0, {1, 0, 1, 0}},
  };
  for (const SetCase& c : sets) {
    uint16_t key = c.key;
    const uint8_t order = c.order;
    EXPECT_EQ(PropertySet(819, 0x600B, &order, &key, kPropContextNone), c.result) << c.key << " " << int(c.order);
    uint8_t got[255];
    // The file's own order list is read after each set, so a refused case is seen to have left all
    // the entries alone and not just the key it named.
    const int n = SortOrderEntries(CurrentFile(), got, 255);
    EXPECT_EQ(std::vector<int>(got, got + n), c.entries) << c.key << " " << int(c.order);
  }
  EXPECT_EQ(std::get<1>(state(778, 0)), 0);
  EXPECT_EQ(std::get<1>(state(819, 4)), 1);
}

// Properties 468, 469 and 475: a sort key's range by the key's number (475
// from the status word); a key without a range proposes the cell pointer,
// but the secondary key (469) stays empty, and 475 refuses a number outside
// 1 to 255. The range field's own slot does not stand in for the key.
TEST_F(Properties, ASortKeysRangeIsReadByItsNumber) {
  SortKeys keys{{0, 0}, {1, -1}, {0, 2}};
  const auto& r = keys.ranges();
  ASSERT_EQ(r.size(), 2u);
  PropRangeRecord kept{};
  // The record is made valid, so that the refusal can only come from the missing key number: for
  // 475 the status pointer carries the key, and a null one gives 9395.
  ASSERT_EQ(PropertyTextValidate(uint32_t(475) << 16 | 0x301C, "A1..A3", &kept), 0);
  EXPECT_EQ(PropertySet(475, 0x301C, &kept, nullptr, kPropContextNone), 9395) << "no key number";
  const std::string pointer = cellPointer(false);
  struct Case {
    uint16_t property, key;
    int result;
    std::string out;
  };
  // r[1] is the range of key 3, because key 2 has none. 470 reads it without a number. 475
  // proposes the cell pointer for key 2 and for numbers that have no entry yet, up to 255, while 0
  // and 256 return 0xFFFF with an empty text.
  const Case cases[] = {
      {468, 0, 0, r[0]},     {469, 0, 0, ""},          {470, 0, 0, r[1]},     {475, 1, 0, r[0]},     {475, 2, 0, pointer},
      {475, 3, 0, r[1]},     {475, 4, 0, pointer},     {475, 255, 0, pointer}, {475, 0, 0xFFFF, ""},
      {475, 256, 0xFFFF, ""},
  };
  for (const Case& c : cases) {
    const Answer a = get(c.property, 0x301C, c.key);
    EXPECT_EQ(a.result, c.result) << c.property << " key " << c.key;
    EXPECT_EQ(a.out, c.out) << c.property << " key " << c.key;
  }
  SortKeys two{{0, 0}, {1, 5}};
  EXPECT_EQ(get(469, 0x301C).out, two.ranges()[1]) << "a secondary key with a range";
}

// Property 475 set: the range becomes the key's under its hidden name; a
// new key is appended as descending, a key there is keeps its order, and a
// number past the next new key (as add-ins count the keys) is refused.
TEST_F(Properties, ASortKeysRangeIsSetByItsNumber) {
  SortKeys keys{{0, -1}, {0, -1}};
  struct Case {
    uint16_t key;
    const char* text;
    int result;
    std::vector<int> entries;
    CellAddr start, end;
  };
  const int16_t sheet = CurrentSheet();
  // The cases depend on their order. At first one key counts, so 3 is refused and 2 is allowed.
  // Once key 2 has a range, two count, and 3 becomes the next new key, appended with order 1.
  // After that 5 is past the next one, 4. The last case replaces the range of key 1 and leaves its
  // order at 0.
  const Case cases[] = {
      {1, "B2..B6", 0, {0, 0}, MakeCellAddr(1, sheet, 1), MakeCellAddr(1, sheet, 5)},
      // A secondary key without a range is not counted: key 3 is not next.
      {3, "C1", 9395, {0, 0}, 0, 0},
      {2, "C1", 0, {0, 0}, MakeCellAddr(2, sheet, 0), MakeCellAddr(2, sheet, 0)},
      {3, "D1", 0, {0, 0, 1}, MakeCellAddr(3, sheet, 0), MakeCellAddr(3, sheet, 0)},
      {5, "D1", 9395, {0, 0, 1}, 0, 0},
      {256, "D1", 9395, {0, 0, 1}, 0, 0},
      {1, "E1..E2", 0, {0, 0, 1}, MakeCellAddr(4, sheet, 0), MakeCellAddr(4, sheet, 1)},
  };
  for (const Case& c : cases) {
    PropRangeRecord rec{};
    ASSERT_EQ(PropertyTextValidate(uint32_t(475) << 16 | 0x301C, c.text, &rec), 0) << c.text;
    uint16_t key = c.key;
    EXPECT_EQ(PropertySet(475, 0x301C, &rec, &key, kPropContextNone), c.result) << c.key;
    uint8_t got[255];
    const int n = SortOrderEntries(CurrentFile(), got, 255);
    EXPECT_EQ(std::vector<int>(got, got + n), c.entries) << c.key;
    // A refused case has no range to look up, so the check of the hidden name is left out.
    if (c.result != 0) continue;
    const char name[] = {'\x19', char(c.key), 'X', 'S', '\0'};
    NameItemData* item = nullptr;
    // The range is looked up under the same hidden name that SortKeys uses, byte 0x19 and the
    // key's number, and not through property 475, so an error shared by its set and its read would
    // still be noticed.
    ASSERT_EQ(RangeNameFind(name, CurrentFile(), &item), 1) << c.key;
    RangeDesc d{};
    ASSERT_EQ(ArgToRange(item, &d, 0), 0);
    const CellAddr start = d.start, end = d.end;  // packed fields, copied out
    EXPECT_EQ(start, c.start) << c.key;
    EXPECT_EQ(end, c.end) << c.key;
  }
  // The names were made by the sets and not by the SortKeys object, which undefines just those it
  // created itself. They are removed here so that no key range outlives the test.
  for (int k : {1, 2, 3}) {
    const char name[] = {'\x19', char(k), 'X', 'S', '\0'};
    NameItemData* item = nullptr;
    if (RangeNameFind(name, CurrentFile(), &item)) NameItemUndefine(item);
  }
}

// Property 770: the current file's regression intercept, 1 when forced to
// zero; a set keeps the old setting for undo.
TEST_F(Properties, TheRegressionsInterceptSetting) {
  OpenFile();
  auto word = [] {
    int16_t w = -5;
    uint16_t status = 0;
    PropertyDispatch(770, 0x6002, &w, &status, kPropContextNone, sizeof w);
    return w;
  };
  EXPECT_EQ(word(), 0) << "a new file computes the intercept";
  // A value other than 0 counts as forced, and 7 is kept as 1. The loop ends with that case, so
  // the undo part below starts from a forced intercept: it sets 0, and the undo has to bring back
  // 1.
  for (uint8_t v : {uint8_t(1), uint8_t(0), uint8_t(7)}) {
    ASSERT_EQ(PropertySet(770, 0x6002, &v, nullptr, kPropContextNone), 0);
    EXPECT_EQ(FileGetRec11Value(CurrentFile()), v != 0 ? 1 : 0) << +v;
    EXPECT_EQ(word(), v != 0 ? 1 : 0) << +v;
  }
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  const uint8_t computed = 0;
  ASSERT_EQ(PropertySet(770, 0x6002, &computed, nullptr, kPropContextNone), 0);
  EXPECT_EQ(word(), 0);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(word(), 1) << "undo brings the forced intercept back";
}

// The list positions of the selection's format (824, 825, 832, 833) and of
// the sheet's default (834-836): -1 where the format is not of that list.
TEST_F(Properties, TheFormatsListPositions) {
  OpenFile();
  const CellAddr a = CellPointerAddress();
  const int sheet = CurrentSheet();
  const uint32_t word = CellAttrWordResolved(a), sheetWord = SheetDefaultAttrGet(sheet);
  struct Case {
    uint32_t code;
    int16_t date, time, entry;
  };
  // The positions count from 0 within each list. 0x72 is the first date, so it has date 0, no
  // time, and entry 6 of the whole format list; 0x77 is the first time format. Fixed 0x05 is in
  // neither list and has only its entry, 1, whatever its places. 824 is -1 throughout, as none of
  // these is a currency.
  for (const Case& c : {Case{0x72, 0, -1, 6}, Case{0x74, 2, -1, 8}, Case{0x79, 3, -1, 9}, Case{0x7A, 4, -1, 10},
                        Case{0x77, -1, 0, 11}, Case{0x7C, -1, 3, 58}, Case{0x05, -1, -1, 1},
                        Case{0x12, -1, -1, 2}, Case{0x71, -1, -1, 0}, Case{0x7E, -1, -1, 61}}) {
    ASSERT_EQ(CellAttrSet(a, (word & ~kAttrFormatMask) | c.code), 0);
    EXPECT_EQ(stateOf(825), c.date) << c.code;
    EXPECT_EQ(stateOf(832), c.time) << c.code;
    EXPECT_EQ(stateOf(833), c.entry) << c.code;
    EXPECT_EQ(stateOf(824), -1) << c.code;
    ASSERT_EQ(SheetDefaultAttrSet(sheet, (sheetWord & ~kAttrFormatMask) | c.code), 0);
    EXPECT_EQ(stateOf(835), c.date) << c.code;
    EXPECT_EQ(stateOf(836), c.time) << c.code;
  }
  // A currency format: its currency among the 44, and the list's entry of it.
  ASSERT_EQ(FormatStepLoad(FormatStep::Currency, 5), 0);
  const RangeDesc cell{kRangeDescType, 0x3F, a, a};
  ASSERT_EQ(RangeApplyPendingAttrs(&cell), 0);
  EXPECT_EQ(stateOf(824), 4);
  EXPECT_EQ(stateOf(833), kNumFormatCurrencyFirst + NumFormatListLookup(0, 5));
  EXPECT_EQ(stateOf(825), -1);
  // The sheet's default currency, read and set by its position.
  ASSERT_EQ(SheetDefaultAttrSet(sheet, (sheetWord & ~kAttrFormatMask) | 0x22), 0);
  const uint8_t nine = 9;
  ASSERT_EQ(PropertySet(834, 0x600A, &nine, nullptr, kPropContextNone), 0);
  EXPECT_EQ(+SheetDefaultCurrencyGet(sheet), 10);
  EXPECT_EQ(stateOf(834), 9);
  const uint8_t past = 44;
  ASSERT_EQ(PropertySet(834, 0x600A, &past, nullptr, kPropContextNone), 0);
  EXPECT_EQ(stateOf(834), 9) << "no 45th currency";
  CellAttrSet(a, word);
  SheetDefaultAttrSet(sheet, sheetWord);
}

TEST_F(Properties, TheProgramsDefaultCurrencyByItsPosition) {
  const int kept = CurrencyDefaultIndex();
  EXPECT_EQ(stateOf(839), kept - 1);
  // The last value of the loop is 13, which makes the index 14, and that is what the refused 44
  // has to leave standing. The default belongs to the program and is put back at the end.
  for (uint8_t v : {uint8_t(0), uint8_t(43), uint8_t(13)}) {
    ASSERT_EQ(PropertySet(839, 0x6000, &v, nullptr, kPropContextNone), 0);
    EXPECT_EQ(stateOf(839), v);
    EXPECT_EQ(CurrencyDefaultIndex(), v + 1);
  }
  const uint8_t past = 44;
  ASSERT_EQ(PropertySet(839, 0x6000, &past, nullptr, kPropContextNone), 0);
  EXPECT_EQ(CurrencyDefaultIndex(), 14) << "no 45th currency";
  CurrencyDefaultSet(kept);
}

// List kind 6: the classes of the registration database an object can be
// inserted as, by their display names.
TEST_F(Properties, TheInsertableObjectClassesComeFromTheRegistrationDatabase) {
  // A class needs its display name under its own key and a server under
  // protocol\StdFileEditing\server. The loop writes both: a key with a backslash gets the name of
  // a server file, and a plain one gets its own name as the display text.
  for (const char* key : {"Paintbrush", "Paintbrush\\protocol\\StdFileEditing\\server", "Package",
                          "Package\\protocol\\StdFileEditing\\server"}) {
    const char* value = std::strchr(key, '\\') != nullptr ? "SERVER.EXE" : key;
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, value, 0), ERROR_SUCCESS) << key;
  }
  ListWalk w;
  uint16_t status = 0;
  ASSERT_EQ(w.step(1281, 0x8000 | 6, kPropListBuild, &status), 0);
  std::vector<std::string> names;
  for (uint16_t k = 0; k < w.rec.count; ++k) {
    w.rec.index = k;
    w.step(1281, 0x8000 | 6, 0, &status);
    names.push_back(w.item);
  }
  // Compared as a whole, so the order counts and a further class in the database would make the
  // test fail.
  EXPECT_EQ(names, (std::vector<std::string>{"Paintbrush", "Package"}));
}

namespace {

// The result of the service when the attribute query does not know the property. It comes as a
// result, unlike the unserved status of other families.
constexpr int kMsgBadProperty = 9324;

// A word answer, with the service's result.
std::pair<int, int16_t> getWord(uint16_t property, uint16_t designator, int16_t context = kPropContextNone) {
  // The buffer has the size of a text answer though just its first word is returned, so a property
  // that answers with text would fit too. It starts as zero, so here a word that was not written
  // reads as 0 and not as -1 as in stateOf.
  int16_t out[kPropertyTextMax / 2] = {};
  uint16_t status = 0;
  const int result = PropertyDispatch(property, designator, out, &status, context, sizeof out);
  return {result, out[0]};
}

// Writes a layout range as the service is expected to show it. Bounds and address hold the same
// three parts, and MakeCellAddr takes them in the order column, sheet, row.
std::string rangeText(const RangeBounds& b) {
  char buffer[64];
  char* cursor = buffer;
  const RangeDesc d{kRangeDescType, 0, MakeCellAddr(b.startColumn, b.startSheet, b.startRow),
                    MakeCellAddr(b.endColumn, b.endSheet, b.endRow)};
  RangeDescToTextShort(&d, &cursor, buffer + sizeof buffer - 1, kRefWriteSheet);
  *cursor = '\0';
  return buffer;
}

}  // namespace

// Kinds 3 to 7 are asked of the attribute layer: the names and the
// descriptions of named styles by the designator's index (from 0), the look
// of the selection, view words and the print layout's ranges.
TEST_F(Properties, TheAttributeKindsAnswerNamedStylesAndViewWords) {
  ASSERT_NE(CurrentFormatSet, nullptr);
  // Styles are numbered from 1 in this call and from 0 in the designator: style 3 is index 2 and
  // style 16 is index 0x0F. The property picks the group of eight, 135 for the first and 80 for
  // the second, but the index still counts through all sixteen.
  ASSERT_EQ(NamedStyleDefine("Head", "The heading", 3, CellPointerAddress(), 0), 0);
  ASSERT_EQ(NamedStyleDefine("Totals", "Sums", 16, CellPointerAddress(), 0), 0);
  struct Case {
    uint16_t property, designator;
    const char* out;
  };
  for (const Case& c : {
           Case{135, 0x2802, "Head"},        // kind 4, the first group: styles 1-8
           Case{142, 0x2602, "Head"},        // kind 3
           Case{80, 0x280F, "Totals"},       // the second group: styles 9-16
           Case{87, 0x260F, "Totals"},
           Case{143, 0x2802, "The heading"}, // descriptions
           Case{88, 0x280F, "Sums"},
           Case{150, 0x2602, "The heading"},
           Case{135, 0x2800, ""},            // style 1 has no name of its own
           Case{143, 0x2800, ""},
           Case{135, 0x2810, ""},            // beyond the sixteen styles
           Case{143, 0x2810, ""},
           Case{80, 0x287F, ""},
       }) {
    const Answer a = get(c.property, c.designator);
    EXPECT_EQ(a.result, 0) << c.property << " " << std::hex << c.designator;
    EXPECT_EQ(a.status, 0) << c.property << " " << std::hex << c.designator;
    EXPECT_EQ(a.out, c.out) << c.property << " " << std::hex << c.designator;
  }
  // A cell's look over the selection, kinds 5 to 7, as the attribute query
  // gives it.
  char face[kPropertyTextMax] = "";
  // The expected value is taken from the attribute query itself, whose reference has the kind
  // without a family: 0x0A00 is kind 5. The test thus holds whatever font the program starts with,
  // as long as the name is not empty.
  ASSERT_EQ(AttrQueryById(65u << 16 | 0x0A00, reinterpret_cast<int16_t*>(face), 0), 0);
  ASSERT_NE(face[0], '\0');
  EXPECT_EQ(get(65, 0x2A00, 0, kPropContextSheet).out, face);
  EXPECT_EQ(get(65, 0x2E00, 0, kPropContextSheet).out, face);
  EXPECT_EQ(get(65, 0x2A00).out, "") << "no window context: no selection to ask";
  int16_t bold = -1;
  ASSERT_EQ(AttrQueryById(801u << 16 | 0x0C00, &bold, 0), 0);
  EXPECT_EQ(getWord(801, 0x6C00, kPropContextSheet), std::make_pair(0, bold));
  EXPECT_EQ(getWord(999, 0x6A00, kPropContextSheet).first, kMsgBadProperty) << "unknown to the attribute query";
  // View words of kind 4; the tab colour is told as a number.
  const WorksheetViewRecord* view = WindowSheetView(CurrentWorksheetWindow());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(getWord(619, 0x5800).second, int16_t(view->options.zoom));
  EXPECT_EQ(get(634, 0x5800).out, "95") << "no tab colour";
  EXPECT_EQ(getWord(1161, 0x6800).second, (view->options.gridFlags & kGridLines) ? 1 : 0);
}

TEST_F(Properties, TheAttributeKindsAnswerThePrintLayoutsRangesAsText) {
  ASSERT_NE(CurrentFormatSet, nullptr);
  const std::string pointer = cellPointer(false);
  EXPECT_EQ(get(449, 0x3600).out, "") << "no title rows";
  EXPECT_EQ(get(450, 0x3800).out, "");
  EXPECT_EQ(get(451, 0x3600).out, pointer) << "no range record: the cell pointer";
  EXPECT_EQ(get(449, 0x7600).out, pointer) << "a range list proposes the cell pointer";
  EXPECT_EQ(get(1602, 0x7600).out, "");
  const RangeBounds kept = CurrentFormatSet->page.titleRows;
  // The title rows are written straight into the current format set and the former ones put back
  // at the end, as the set is shared with the rest of the program.
  const RangeBounds rows{0, 0, 1, 3, 0, 2};
  CurrentFormatSet->page.titleRows = rows;
  EXPECT_EQ(get(449, 0x3600).out, rangeText(rows));
  EXPECT_EQ(get(449, 0x3800).out, rangeText(rows));
  EXPECT_EQ(get(449, 0x3C00, 0, kPropContextSheet).out, "") << "the merged kinds know no layout ranges";
  EXPECT_EQ(get(449, 0x7600).out, rangeText(rows));
  CurrentFormatSet->page.titleRows = kept;
}

TEST_F(Properties, WithoutAFormatSetTheAttributeKindsAnswerNothing) {
  FormatSet* set = CurrentFormatSet;
  ASSERT_NE(set, nullptr);
  std::strcpy(set->styleNames[2], "Head");
  CurrentFormatSet = nullptr;
  // Both answers are collected while there is no format set, and the pointer is put back before
  // anything is checked, so that the checks and the clean-up run with a format set again. The last
  // line shows that the name had been there all along.
  const Answer name = get(135, 0x2802);
  const std::pair<int, int16_t> zoom = getWord(619, 0x5800);
  CurrentFormatSet = set;
  EXPECT_EQ(name.result, 0);
  EXPECT_EQ(name.out, "");
  EXPECT_EQ(zoom, std::make_pair(0, int16_t(0)));
  EXPECT_EQ(get(135, 0x2802).out, "Head");
}

// An add-in names a property as macro text does, reads it through host
// service 625 and sets it; typed values and names that are none are refused.
namespace {

// Finds a property by its name in the table of names. A name that is not in it has no entry and
// gives 0, which callers compare against. Capital and small letters are not distinguished:
// "fill.start" and "RECALC.MODE" are both found.
PropertyRef namedRef(const char* name) {
  const int index = TextGroupFind(name, kGroupPropertyNames);
  const PropertyRef* r = PropertyNameEntry(index);
  return r != nullptr ? *r : 0;
}

// Reads a property the way an add-in does and gives it as text whatever its family. Refusal can
// show in the result or in the status, so both are tested. A state of family 6 arrives as a 16-bit
// word in the first bytes of the buffer and is turned into digits; the other families write text
// already.
std::string gateGet(PropertyRef r) {
  char out[kPropertyTextMax];
  std::memset(out, 'x', sizeof out);
  uint16_t status = 0;
  const HostResult result = HostCall(&HostServiceGate, 625, PropertyRefWord(r), PropertyRefDesignator(r),
                                     static_cast<void*>(out), &status, int16_t{-1});
  if (result != 0 || status == kPropStatusUnserved) return "(refused)";
  if (PropertyRefFamily(r) == 6) {
    int16_t w;
    std::memcpy(&w, out, sizeof w);
    return std::to_string(w);
  }
  return out;
}

}  // namespace

TEST_F(Properties, PropertiesNamedAsInMacroTextAreReadAndSetThroughTheGate) {
  OpenFile();
  const long double start = 12.5L;
  const uint16_t iterations = 9;
  // Each constant has exactly the type that its property's family reads through the untyped
  // pointer. A wider one, such as an int for the iterations, would work only by the order of its
  // bytes.
  const uint8_t manual = 1, automatic = 0, right = 1;
  struct Case {
    const char* name;
    const void* value;
    const char* reads;
  };
  const Case cases[] = {
      {"Info.Title", "Budget 1997", "Budget 1997"},   // a text
      {"fill.start", &start, "12.5"},                 // a real
      {"Recalc.Iterations", &iterations, "9"},        // a 16-bit number
      {"RECALC.MODE", &manual, "1"},                  // a state
      {"Recalc.Mode", &automatic, "0"},
      {"Label.Alignment", &right, "1"},
  };
  for (const Case& c : cases) {
    const PropertyRef r = namedRef(c.name);
    ASSERT_NE(r, 0u) << c.name;
    uint16_t status = 0;
    ASSERT_EQ(PropertySet(PropertyRefWord(r), PropertyRefDesignator(r), c.value, &status, kPropContextNone), 0)
        << c.name;
    EXPECT_EQ(gateGet(r), c.reads) << c.name;
  }
  // The file's size is read, never set.
  const PropertyRef bytes = namedRef("Info.Bytes");
  const long double any = 1;
  // The result 0 is also what a successful set gives, so the value is read again: a file size of 1
  // would mean that the set had got through.
  EXPECT_EQ(PropertySet(PropertyRefWord(bytes), PropertyRefDesignator(bytes), &any, nullptr, kPropContextNone), 0);
  EXPECT_NE(gateGet(bytes), "1");
  // No property has a name that is not in the table.
  EXPECT_EQ(namedRef("Recalc.Speed"), 0u);
  EXPECT_EQ(namedRef(""), 0u);
}

TEST_F(Properties, ValuesTypedForANamedPropertyAreCheckedWithTheirMessages) {
  const PropertyRef iterations = namedRef("Recalc.Iterations"), start = namedRef("Fill.Start"),
                    range = namedRef("Sort.Range");
  ASSERT_NE(iterations, 0u);
  ASSERT_NE(start, 0u);
  ASSERT_NE(range, 0u);
  struct Case {
    PropertyRef reference;
    const char* text;
    bool limited;
    int result;
  };
  const Case cases[] = {
      {iterations, "2.5", true, 9231}, {iterations, "0", true, 9250},  {iterations, "11", true, 9251},
      {iterations, "", true, 9231},    {iterations, "4", true, 0},     {start, "seven", false, 9231},
      {start, "3*4", false, 0},        {range, "no range!", false, 9452}, {range, "A1..B3", false, 0},
  };
  const int depth = VsDepth();
  for (const Case& c : cases) {
    PropLimits limits{kPropLimitsTag, 10, 1};
    PropRangeRecord record{};
    // The record has to suit the family: limits for the whole number, a range record for family 3,
    // and none for the real, which is checked without limits.
    void* rec = c.limited ? static_cast<void*>(&limits) : PropertyRefFamily(c.reference) == 3 ? &record : nullptr;
    EXPECT_EQ(PropertyTextValidate(c.reference, c.text, rec), c.result) << c.text;
  }
  EXPECT_EQ(VsDepth(), depth);
}

TEST_F(Properties, AKeywordThatNamesAPropertyBecomesItsValue) {
  OpenFile();
  const uint16_t iterations = 6;
  ASSERT_EQ(PropertySet(577, 0x5000, &iterations, nullptr, kPropContextNone), 0);
  // Property 44 is the one that the name Info.Title leads to, as the keyword below shows by
  // bringing this text back.
  ASSERT_EQ(PropertySet(44, 0x2000, "Plans", nullptr, kPropContextNone), 0);
  const int depth = VsDepth();
  VsPushStringCopy("recalc.iterations");
  // The keyword on top of the stack is replaced by the property's value, so the depth is one above
  // the start and not two. The type of the value follows the property: a number for the
  // iterations, a string for the title.
  ASSERT_EQ(AppPropertyByKeyword(), 1);
  ASSERT_EQ(VsDepth(), depth + 1);
  EXPECT_EQ(VsPopShortTrunc(), 6);
  VsPushStringCopy("Info.Title");
  ASSERT_EQ(AppPropertyByKeyword(), 1);
  char* title = VsPopString();
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "Plans");
  // A popped string belongs to the caller and is a pool block, which is returned with its length
  // and terminator as the size.
  MemFree(title, static_cast<uint16_t>(std::strlen(title) + 1));
  VsPushStringCopy("Recalc.Mode");
  ASSERT_EQ(AppPropertyByKeyword(), 1);
  // The state is 1 for manual recalculation and so the reverse of RecalcIsAutomatic.
  EXPECT_EQ(VsPopShortTrunc(), RecalcIsAutomatic() ? 0 : 1);
  // A word that names no property is left as it was.
  VsPushStringCopy("no.such.property");
  // With the answer 0 the pushed word is still on the stack, so the caller has to take it off. The
  // final depth shows that nothing else was left by any of the four requests.
  EXPECT_EQ(AppPropertyByKeyword(), 0);
  char* left = VsPopString();
  ASSERT_NE(left, nullptr);
  EXPECT_STREQ(left, "no.such.property");
  MemFree(left, static_cast<uint16_t>(std::strlen(left) + 1));
  EXPECT_EQ(VsDepth(), depth);
}
