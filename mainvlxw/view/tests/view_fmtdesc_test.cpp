// The format description of a cell, the named styles defined, applied and
// resolved, the copy and move of formats, the lines and colour commands and
// the format-menu state, in the started program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "celladdr.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "error.h"
#include "fmtdesc.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "openfile.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "shell_fixture.h"
#include "styledefine.h"
#include "view_fixture.h"

namespace {

// The answers the commands' prompts get, in order; an empty queue cancels.
std::vector<RangeBounds> g_ranges;
std::vector<std::string> g_texts;
// What the buffer held when each text prompt opened, which is the default the command offered.
std::vector<std::string> g_textsOffered;

// Answers are used up from the front. With none left the prompt counts as cancelled and the bounds
// are not written, so a test ends a command that keeps asking by queueing no more ranges.
int rangeAnswer(uint16_t, const char*, RangeBounds* bounds) {
  if (g_ranges.empty()) return -1;
  *bounds = g_ranges.front();
  g_ranges.erase(g_ranges.begin());
  return 0;
}
char* textAnswer(int maxLength, const char*, char* buffer, int size) {
  // The offered text is noted before the queue is looked at, so a cancelled prompt still adds an
  // entry and the tests can count prompts by the size of this list.
  g_textsOffered.emplace_back(buffer);
  if (g_texts.empty()) return nullptr;
  // The answer is cut to the prompt's own limit, as typing would be: with a maxLength of 7,
  // "Totalsxyz" comes back as "Totalsx".
  std::string t = g_texts.front().substr(0, size_t(maxLength));
  g_texts.erase(g_texts.begin());
  std::snprintf(buffer, size_t(size), "%s", t.c_str());
  return buffer;
}
const FormatPromptSeams kSeams{rangeAnswer, textAnswer};

// The messages the error service was asked to show.
std::vector<uint16_t> g_shown;
// Answers 0 without showing anything, so a command that reports an error runs on and the test
// reads the message number from g_shown.
int recordShown(const ErrorShowRequest* request) {
  g_shown.push_back(request->message);
  return 0;
}
const ErrorUi kRecordingUi{recordShown, nullptr, nullptr, nullptr, nullptr};

// Takes column and row of each corner, counted from 0, and puts both corners on one sheet. Columns
// are narrowed to eight bits, so 255 is the largest that can be passed.
RangeBounds box(int c0, int r0, int c1, int r1, int sheet = 0) {
  return RangeBounds{uint8_t(c0), uint8_t(sheet), uint16_t(r0), uint8_t(c1), uint8_t(sheet), uint16_t(r1)};
}

// Runs the format commands with scripted prompts and a recording error display. A test fills
// g_ranges and g_texts before it calls a command, then checks the cells, the texts offered and the
// messages shown.
class FormatDescription : public ViewSheetProgram {
 protected:
  void SetUp() override {
    // The macro stops this SetUp when the base one failed, before any seam is put in place.
    ASSERT_NO_FATAL_FAILURE(ViewSheetProgram::SetUp());
    ASSERT_TRUE(FormatTextsLoaded());
    FormatPromptSeamsSet(&kSeams);
    // The queues are globals and outlive a test, so answers that an earlier test left unused would
    // otherwise be given to this one's prompts.
    g_ranges.clear();
    g_texts.clear();
    g_textsOffered.clear();
    g_shown.clear();
    savedUi_ = ErrorUiSet(&kRecordingUi);
  }
  void TearDown() override {
    // The menu state ends first, while the program whose panel hook it replaced still runs. Most
    // tests never enter the state, so the call has to be harmless when it is off.
    FormatMenuEnd();
    FormatPromptSeamsSet(nullptr);
    ErrorUiSet(savedUi_);
    ViewSheetProgram::TearDown();
  }
  CellAddr cell(int column, int row) const { return MakeCellAddr(unsigned(column), unsigned(sheet_), unsigned(row)); }
  // The cells' whole style record becomes `s`.
  void style(int c0, int r0, int c1, int r1, const StyleRecord& s) {
    RangeDesc r{};
    MakeRangeDesc(&r, cell(c0, r0), cell(c1, r1));
    // An all-zero keep mask holds on to no bit of the old record, so bytes that s leaves at 0 are
    // cleared in the cells too.
    StyleRecord keep{};
    ASSERT_EQ(RangeApplyStyle(&r, keep, s), 0);
  }
  StyleRecord styleOf(int column, int row) const {
    // The record starts zeroed and the call's result is not looked at, so a cell for which nothing
    // is filled in reads as all zeros.
    StyleRecord s{};
    CellStyleRecordGet(sheet_, unsigned(row), unsigned(column), &s);
    return s;
  }
  std::string description(int column, int row) const {
    char out[kFormatDescriptionMax + 1];
    // The returned length is checked against the text here, so each test that asks for a
    // description covers it as well.
    const int n = FormatDescriptionText(cell(column, row), out, int(sizeof out));
    EXPECT_EQ(n, int(std::strlen(out)));
    return out;
  }
  // Builds a record from pairs of byte index and value; bytes not named are 0. The index is not
  // checked and has to lie inside b.
  static StyleRecord record(std::initializer_list<std::pair<int, uint8_t>> bytes) {
    StyleRecord s{};
    for (const auto& [at, value] : bytes) s.b[at] = value;
    return s;
  }
  const ErrorUi* savedUi_ = nullptr;
};

TEST_F(FormatDescription, EachAttributeItsItem) {
  // Font numbers count from 0, so 1 is the second font. The expected name and size are read from
  // the running program's table, not written into the cases.
  const FontDescription* second = FontRecordById(1);
  ASSERT_NE(second, nullptr);
  const std::string font = std::string(second->face) + " " + std::to_string(second->size);
  struct Case {
    StyleRecord style;
    std::string shown;
  } cases[] = {
      {record({}), ""},                                              // nothing: no braces either
      {record({{0, 1}}), "{" + font + "} "},                          // font 1
      {record({{0, 9}}), "{" + font + " Bold} "},                     // font 1, the bold variant
      {record({{0, 1 + 16}}), "{" + font + " Italic} "},
      {record({{1, 2 << 5}}), "{U2} "},                                // underline kind 2 (bits 13-15)
      {record({{4, (5 << 2) | 1}, {2, 3}, {3, 9}}), "{Shade 5 On 3 Back 9} "},
      {record({{4, 5 << 2}, {2, 3}}), "{Shade 5 On 3} "},
      {record({{4, 1}, {3, 9}}), ""},                                 // a background alone is no shading
      {record({{5, 1 | (3 << 2)}}), "{V1 A3} "},
      {record({{11, 1}, {8, 2 << 5}}), "{L0102} "},                   // left: style 1, colour 2
      {record({{10, 3}, {7, 4 << 2}}), "{T0304} "},                   // top
      {record({{10, 2 << 4}, {8, 5}}), "{R0205} "},                   // right
      {record({{9, 1 << 2}, {6, 6 << 5}}), "{B0106} "},               // bottom: word 4 bits 10-13, word 3 bits 5-9
      {record({{6, 0x01 | 0x02 | 0x04 | 0x08 | 0x10}}), "{Wrap Red Bar Text Shadow} "},
      {record({{11, 0x10 | 0x20}}), "{Mark1 Mark2} "},
  };
  int row = 0;
  for (const Case& c : cases) {
    // Each case gets a row of its own in column 1, so no style is laid over another. The values
    // are packed fields: font byte 9 is font 1 plus 8 for bold, and 17 is font 1 plus 16 for
    // italic. A line shows two digits of style and two of colour, so byte 11 = 1 with byte 8 = 64,
    // colour 2 in its top three bits, reads L0102.
    style(1, row, 1, row, c.style);
    EXPECT_EQ(description(1, row), c.shown) << "row " << row;
    ++row;
  }
}

TEST_F(FormatDescription, ARowHeightOfTheUsersOwnComesFirst) {
  // The height is set through column 0 and read back through column 3, since it belongs to the
  // whole row. The value passed is 0x8014, of which the description shows only the low part, 20.
  ASSERT_EQ(RowHeightSet(cell(0, 4), 0x8000 | 20), 0);
  EXPECT_EQ(description(3, 4), "{Height 20} ");
  style(3, 4, 3, 4, record({{5, 2}}));
  EXPECT_EQ(description(3, 4), "{Height 20 V2} ");
  EXPECT_EQ(description(3, 5), "") << "the next row has the default height";
}

TEST_F(FormatDescription, PastSixtyCharactersTheRestIsDots) {
  // Nearly all attributes are set at once, so the items together run well past the cut.
  style(2, 2, 2, 2,
        record({{0, 1 + 8 + 16}, {1, 3 << 5}, {4, (60 << 2) | 1}, {2, 200}, {3, 201}, {5, 2 | (5 << 2)},
                {6, 0x1F}, {11, 0x31}, {10, 0x33}, {8, 0xFF}, {9, 0x3F}}));
  const std::string d = description(2, 2);
  const size_t dots = d.find("...");
  ASSERT_NE(dots, std::string::npos) << d;
  // The dots begin beyond the cut, not exactly at it, so a text may be somewhat longer than
  // kFormatDescriptionCut. The closing brace and blank still follow them.
  EXPECT_GT(dots, size_t(kFormatDescriptionCut));
  EXPECT_EQ(d.substr(dots), "...} ") << "nothing follows the dots";
  EXPECT_EQ(d.front(), '{');
}

TEST_F(FormatDescription, ATooSmallBufferKeepsItsEnd) {
  style(1, 1, 1, 1, record({{6, 0x1F}}));
  // The whole text, "{Wrap Red Bar Text Shadow} ", has 27 characters. Twelve bytes leave room for
  // 11 and the terminator, so items must give way while the closing brace and blank stay.
  char out[12];
  const int n = FormatDescriptionText(cell(1, 1), out, int(sizeof out));
  EXPECT_EQ(n, int(std::strlen(out)));
  EXPECT_LT(n, int(sizeof out));
  EXPECT_EQ(std::string(out).substr(size_t(n) - 2), "} ");
}

// The index counts from 0 and the start number is added to it. Index 4 of 12 pages starting at 3
// is page 4 + 3 = 7, and the last page is 3 + 12 - 1 = 14, hence "7/3-14". From start 1 only the
// page count is shown. No program is needed, so this is a plain TEST.
TEST(PageOfText, TheLastPageAndTheStartingNumber) {
  struct Case {
    int index, pages, start;
    const char* shown;
  } cases[] = {{4, 12, 1, "5/12"}, {4, 12, 3, "7/3-14"}, {0, 1, 1, "1/1"}, {0, 2, 10, "10/10-11"}};
  for (const Case& c : cases) {
    char out[32];
    PageOfText(c.index, c.pages, c.start, out, int(sizeof out));
    EXPECT_STREQ(out, c.shown);
  }
}

// ---------------------------------------------------------------- named styles

TEST_F(FormatDescription, AStyleDefinedAppliedAndResolved) {
  // Font byte 9 is font 1 with the bold bit, and 3 << 2 is alignment 3.
  style(0, 0, 0, 0, record({{0, 9}, {5, 3 << 2}}));   // A1: font 1 bold, centred
  ASSERT_EQ(NamedStyleDefine("Head", "Headings", 3, cell(0, 0), 0), 0);
  // The display's format set shows the name and description too.
  EXPECT_STREQ(CurrentFormatSet->styleNames[2], "Head");
  // Style numbers count from 1 and the arrays from 0, so style 3 sits at index 2.
  EXPECT_STREQ(CurrentFormatSet->styleDescriptions[2], "Headings");
  uint32_t a1 = 0;
  CellAttrWordsRead(cell(0, 0), 1, &a1);
  EXPECT_EQ((a1 & kAttrStyleField) >> kAttrStyleShift, 3u) << "the defining cell takes the style";

  // The one queued range, B1:C2, answers the command's prompt; B2 is read afterwards as a cell
  // that took the style only through the command.
  g_ranges = {box(1, 0, 2, 1)};
  EXPECT_EQ(NamedStyleApplyCommand(3), 0);
  uint32_t b2 = 0;
  CellAttrWordsRead(cell(1, 1), 1, &b2);
  EXPECT_EQ((b2 & kAttrStyleField) >> kAttrStyleShift, 3u);
  // The cell's word carries the style number, and resolving it gives the word the style was
  // defined with. That is why a new definition can reach cells that are not written again.
  EXPECT_EQ(NamedStyleResolve(b2, sheet_), NamedStyleWordGet(sheet_, 3));
  EXPECT_EQ(NamedStyleResolve(0x71, sheet_), 0x71u) << "a word of no named style stays";
  EXPECT_EQ(description(1, 1), description(0, 0));

  // Changing the defining cell leaves the style's other cells as they were
  // until the style is defined again.
  const std::string before = description(1, 1);
  // The helper replaces A1's whole record, so bold and centring go and only the wrap is left.
  style(0, 0, 0, 0, record({{6, 0x01}}));
  EXPECT_EQ(description(1, 1), before);
  EXPECT_EQ(description(0, 0), "{Wrap} ");
  ASSERT_EQ(NamedStyleDefine("Head", "Headings", 3, cell(0, 0), 0), 0);
  // B2 has not been written since the command, so its new look comes from the style alone.
  EXPECT_EQ(description(1, 1), "{Wrap} ");
}

TEST_F(FormatDescription, TheDefineCommandAsksForTheCellTheNameAndTheDescription) {
  style(4, 4, 4, 4, record({{6, 0x10}}));
  g_ranges = {box(4, 4, 4, 4)};
  g_texts = {"Totalsxyz", "Column totals"};
  EXPECT_EQ(NamedStyleDefineCommand(5), 0);
  // Both buffers have the size of the style's own fields, terminator included.
  char name[kNamedStyleName] = "", text[kNamedStyleDescription] = "";
  ASSERT_EQ(NamedStyleGet(0, 5, nullptr, name, text), 1);
  EXPECT_STREQ(name, "Totalsx") << "seven characters at most";
  EXPECT_STREQ(text, "Column totals");
  ASSERT_EQ(g_textsOffered.size(), 2u);
  // Defined again: the name and description offered are the style's.
  g_ranges = {box(4, 4, 4, 4)};
  // The name prompt gets "Sums" and the description prompt finds the queue empty. Both must be
  // answered before anything is stored, so the old name has to survive.
  g_texts = {"Sums"};
  EXPECT_EQ(NamedStyleDefineCommand(5), kFormatCancelled) << "the description prompt cancelled";
  ASSERT_EQ(g_textsOffered.size(), 4u);
  EXPECT_EQ(g_textsOffered[2], "Totalsx");
  EXPECT_EQ(g_textsOffered[3], "Column totals");
  ASSERT_EQ(NamedStyleGet(0, 5, nullptr, name, nullptr), 1);
  EXPECT_STREQ(name, "Totalsx") << "a cancelled command defines nothing";
  // Cancelled at the cell, nothing is asked further.
  g_textsOffered.clear();
  // Both queues are empty here. The range prompt comes first and its cancel ends the command, so
  // no text prompt may open.
  EXPECT_EQ(NamedStyleDefineCommand(5), kFormatCancelled);
  EXPECT_TRUE(g_textsOffered.empty());
}

TEST_F(FormatDescription, AnUndescribedStyleOffersAnEmptyDescription) {
  // Text 3379 stands for a missing description: a style stored with it must offer an empty string,
  // not that text.
  const char* none = TextById(3379);
  ASSERT_NE(none, nullptr);
  // NamedStyleSet reports success with a value other than 0, unlike the define call and the
  // commands, which return 0.
  ASSERT_NE(NamedStyleSet(0, 6, 0, "Six", none), 0);
  g_ranges = {box(0, 0, 0, 0)};
  g_texts = {"Six", "Plain"};
  EXPECT_EQ(NamedStyleDefineCommand(6), 0);
  ASSERT_EQ(g_textsOffered.size(), 2u);
  EXPECT_EQ(g_textsOffered[1], "");
}

// ---------------------------------------------------------------- copy and move

TEST_F(FormatDescription, FormatsCopiedAndMoved) {
  style(0, 0, 1, 1, record({{6, 0x01}}));   // A1:B2 wrap
  // The target is given by its top left cell and takes the size of the source, so 5,5 stands for
  // columns 5 to 6 and rows 5 to 6. The last argument is 0 for a copy and 1 for a move.
  EXPECT_EQ(FormatCopyMove(box(0, 0, 1, 1), box(5, 5, 5, 5), 0), 0);
  for (int c = 5; c <= 6; ++c)
    for (int r = 5; r <= 6; ++r) EXPECT_EQ(description(c, r), "{Wrap} ") << c << "," << r;
  EXPECT_EQ(description(7, 5), "");
  EXPECT_EQ(description(0, 0), "{Wrap} ") << "a copy keeps the source";

  // A move that overlaps its source: what the target does not cover goes.
  EXPECT_EQ(FormatCopyMove(box(5, 5, 6, 6), box(6, 6, 6, 6), 1), 0);
  // The source covers 5,5 to 6,6 and the target 6,6 to 7,7. They share the cell 6,6, which must
  // keep the moved format, so only the three other source cells are cleared.
  EXPECT_EQ(description(5, 5), "");
  EXPECT_EQ(description(6, 5), "");
  EXPECT_EQ(description(5, 6), "");
  for (int c = 6; c <= 7; ++c)
    for (int r = 6; r <= 7; ++r) EXPECT_EQ(description(c, r), "{Wrap} ") << c << "," << r;
}

TEST_F(FormatDescription, ATargetPastTheEdgeIsRefused) {
  style(0, 0, 1, 0, record({{6, 0x01}}));
  // The check is on where the target ends, not where it begins. Two columns from 255 would end at
  // 256, past the last column, 255, while two from 254 just fit; two rows from 8191 would likewise
  // end at 8192, past the last row, 8191.
  EXPECT_EQ(FormatCopyMove(box(0, 0, 1, 0), box(255, 0, 255, 0), 0), kMsgFormatPastEdge) << "column 256";
  EXPECT_EQ(FormatCopyMove(box(0, 0, 1, 1), box(0, 8191, 0, 8191), 0), kMsgFormatPastEdge) << "row 8193";
  EXPECT_EQ(FormatCopyMove(box(0, 0, 1, 0), box(254, 0, 254, 0), 0), 0) << "ends in column 255";
  EXPECT_EQ(description(255, 0), "{Wrap} ");
  // The command asks for the source first and then for the target. It shows the message itself and
  // returns kFormatCancelled, whereas the direct call returns the message number.
  g_ranges = {box(0, 0, 1, 0), box(255, 3, 255, 3)};
  EXPECT_EQ(FormatCopyMoveCommand(0), kFormatCancelled);
  EXPECT_EQ(description(255, 3), "");
  EXPECT_EQ(g_shown, std::vector<uint16_t>{kMsgFormatPastEdge});
}

TEST_F(FormatDescription, OneCellsFormatOntoAnother) {
  style(0, 0, 0, 0, record({{6, 0x10}}));
  // The target comes first and the source second. An address of -1 on either side makes the call
  // do nothing and still return 0.
  EXPECT_EQ(CellFormatCopy(CellAddr(-1), cell(0, 0)), 0);
  EXPECT_EQ(CellFormatCopy(cell(3, 3), CellAddr(-1)), 0);
  EXPECT_EQ(description(3, 3), "");
  EXPECT_EQ(CellFormatCopy(cell(3, 3), cell(0, 0)), 0);
  EXPECT_EQ(description(3, 3), "{Shadow} ");
}

// ---------------------------------------------------------------- lines and colours

TEST_F(FormatDescription, LinesAroundARange) {
  struct Case {
    unsigned kind, style;   // the line style drawn
    bool shadow;
  } cases[] = {{1, 1, false}, {2, 3, false}, {3, 2, false}, {5, 1, true}, {0, 0, false}};
  for (const Case& c : cases) {
    // The same range is used again without clearing, so each kind has to replace the lines of the
    // one before. Kind 0 comes last and must remove both the lines and the shadow that kind 5
    // left.
    ASSERT_EQ(RangeLinesApply(box(1, 1, 3, 3), c.kind), 0) << c.kind;
    const StyleRecord tl = styleOf(1, 1), mid = styleOf(2, 2), br = styleOf(3, 3);
    EXPECT_EQ(tl.b[11] & 0x0F, int(c.style)) << "left of the first column, kind " << c.kind;
    EXPECT_EQ(tl.b[10] & 0x0F, int(c.style)) << "top of the first row";
    // Byte 10 holds the top line in its low half and the right line in its high half. The corner
    // cells show that only the outer edges are drawn, and for the middle cell the whole byte must
    // be 0.
    EXPECT_EQ(tl.b[10] >> 4, 0) << "no right line inside";
    EXPECT_EQ(br.b[10] >> 4, int(c.style)) << "right of the last column";
    EXPECT_EQ((br.b[9] >> 2) & 0x0F, int(c.style)) << "bottom of the last row";
    EXPECT_EQ(mid.b[10], 0);
    EXPECT_EQ(mid.b[11] & 0x0F, 0);
    EXPECT_EQ((mid.b[6] & 0x10) != 0, c.shadow) << "the shadow covers the whole range";
  }
  g_ranges = {box(5, 5, 5, 5), box(7, 7, 7, 7)};
  // The command draws round both queued ranges and ends with 0 when the third prompt is cancelled.
  // Without any answered range the same cancel gives kFormatCancelled.
  EXPECT_EQ(RangeLinesCommand(1), 0) << "ranges asked until the prompt is left";
  EXPECT_EQ(styleOf(5, 5).b[11] & 0x0F, 1);
  EXPECT_EQ(styleOf(7, 7).b[11] & 0x0F, 1);
  EXPECT_EQ(RangeLinesCommand(1), kFormatCancelled) << "left at once";
}

// The fields are the low three bits of the first word and bits 8 to 10 of the second. Each value
// moves to the other word, and on the way 0 becomes 7 and 7 becomes 0: 0x0007 and 0x0200 give 2 in
// the first and 0 in the second.
TEST(ColourExchange, TheTwoFieldsTradePlacesWithBlackAndWhiteTurned) {
  struct Case {
    uint16_t first, second, wantFirst, wantSecond;
  } cases[] = {
      {0x0000, 0x0700, 0x0000, 0x0700},   // 0 and 7 each way round: the same again
      {0x0003, 0x0500, 0x0005, 0x0300},
      {0x0007, 0x0200, 0x0002, 0x0000},
      {0xFFF8, 0xF8FF, 0xFFFF, 0xFFFF},   // the other bits are kept; 0 becomes 7
      {0x0001, 0x0000, 0x0007, 0x0100},
  };
  for (const Case& c : cases) {
    uint16_t a = c.first, b = c.second;
    ColourFieldsExchange(&a, &b);
    EXPECT_EQ(a, c.wantFirst) << std::hex << c.first;
    EXPECT_EQ(b, c.wantSecond) << std::hex << c.second;
  }
}

// ---------------------------------------------------------------- menus

TEST_F(FormatDescription, TheFormatMenuStateShowsTheFontListOnce) {
  EXPECT_EQ(FormatMenuActive(), 0);
  // The hook found before the state begins is kept for comparison, since ending the state must put
  // back exactly that one.
  const DisplayHook before = DisplayHookGet(kHookPanel);
  FormatMenuBegin();
  EXPECT_EQ(FormatMenuActive(), 1);
  EXPECT_EQ(FontListPending(), 1);
  EXPECT_NE(DisplayHookGet(kHookPanel), before);
  // Run by hand, because the list is only written when the panel's hook is called after a
  // redisplay.
  PanelHookRun(0);
  EXPECT_EQ(FontListPending(), 0) << "written after the redisplay";
  // Event 18 keeps the state while the hook is in; others only beep.
  EXPECT_EQ(FormatMenuEvent(18), 0);
  EXPECT_EQ(FormatMenuActive(), 1);
  // The return value is 0 for both events, so only FormatMenuActive tells what an event did.
  EXPECT_EQ(FormatMenuEvent(7), 0);
  EXPECT_EQ(FormatMenuActive(), 1);
  FormatMenuEnd();
  EXPECT_EQ(FormatMenuActive(), 0);
  EXPECT_EQ(DisplayHookGet(kHookPanel), before) << "the panel's hook is back";
  EXPECT_EQ(FormatMenuEvent(18), 0);
  EXPECT_EQ(FormatMenuActive(), 1) << "event 18 enters the state";
  FormatMenuEnd();
}

TEST_F(FormatDescription, AFontMenuItemLeavesTheStateWhenCancelled) {
  // No range is queued, so the item's prompt is cancelled and the state must not stay on.
  EXPECT_EQ(FormatMenuItem(2), kFormatCancelled);
  EXPECT_EQ(FormatMenuActive(), 0);
  g_ranges = {box(2, 2, 2, 2)};
  EXPECT_EQ(FormatMenuItem(2), 0);
  EXPECT_EQ(FormatMenuActive(), 1) << "the state stays for the next command";
  // The cell's font is compared by size and face rather than by number.
  const FontDescription* f = FontRecordById(int(StyleFontId(styleOf(2, 2))));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->size, FontRecordById(2)->size);
  EXPECT_STREQ(f->face, FontRecordById(2)->face);
}

TEST_F(FormatDescription, TheFontListHasALineAFont) {
  char lines[8][kFontListLineBytes];
  ASSERT_EQ(FontListLines(lines), 8);
  for (int i = 0; i < 8; ++i) {
    const std::string line = lines[i];
    // The list counts from 1 and the font numbers from 0, so font 2 stands on the line that begins
    // "3:  ".
    EXPECT_EQ(line.substr(0, 4), std::to_string(i + 1) + ":  ");
    EXPECT_NE(line.find(FontRecordById(i)->face), std::string::npos) << line;
  }
  EXPECT_EQ(FontListShow(), 0);
}

TEST_F(FormatDescription, SheetFormatBlocksCopied) {
  SheetDisplayBlock* source = SheetDisplayBlockOf(sheet_);
  ASSERT_NE(source, nullptr);
  // The arguments are the first target sheet, the number of sheets and the source sheet. A target
  // that is the source is passed over and counts as success.
  EXPECT_EQ(SheetFormatDataCopy(sheet_, 1, sheet_), 0) << "the source itself is left";
  EXPECT_EQ(SheetFormatDataCopy(sheet_, 1, 200), kMsgFormatNoMemory) << "a source without a block";
  FormatRequestArgs args{uint32_t(sheet_), 1, int16_t(sheet_), nullptr, 0};
  EXPECT_EQ(FormatCommandRequest(16, &args), 0);
  // Request 99 answers 0 just as request 16 does, so the result does not show whether a request
  // did any work.
  EXPECT_EQ(FormatCommandRequest(99, &args), 0);
}

}  // namespace

namespace {

TEST_F(FormatDescription, ThePanelsCellLineCarriesTheDescription) {
  style(0, 0, 0, 0, record({{6, 0x01}}));
  char line[256];
  ASSERT_GT(PanelCellText(cell(0, 0), line, int(sizeof line)), 0);
  // The description follows the colon after the cell's address. An unstyled cell must show no
  // brace at all, not an empty pair.
  EXPECT_NE(std::string(line).find(": {Wrap} "), std::string::npos) << line;
  ASSERT_GT(PanelCellText(cell(1, 0), line, int(sizeof line)), 0);
  EXPECT_EQ(std::string(line).find('{'), std::string::npos) << line;
}

}  // namespace
