// The status bar's selectors: the lists a click opens (number formats,
// decimal places, named styles, font faces, point sizes), the entry that
// stands for the cell's value, and the command a pick becomes.
//
// One test only: the test processes of one executable share a desktop.
#include <family/zkvsb03.h>
#include <unistd.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "command.h"
#include "dlgmgr.h"
#include "itemblock.h"
#include "neighbours.h"
#include "nflist.h"
#include "program_keys.h"
#include "status_clicks.h"
#include "statusbar.h"
#include "styledefine.h"

namespace {

using namespace status_clicks;

// Checks the status bar's selectors from two sides: the first blocks fill the lists directly and
// compare entries, counts and the current index, and the last ones click the bar and read the
// command that results. Commands are caught by the CommandTemplateExpand defined here, which
// stores each template in g_commands for Picked to return. The blocks build on each other: the
// listed formats, the format of A1 and the named styles set up early decide what the later picks
// produce.
std::string Text(const ItemBlock* list, int i) {
  const char* t = ItemBlockTextOf(list, i);
  return t != nullptr ? t : "";
}

// Copies the texts out so that a whole list, order included, can be compared in one expectation.
std::vector<std::string> Texts(const ItemBlock* list) {
  std::vector<std::string> out;
  for (int i = 0; i < ItemBlockCount(list); ++i) out.push_back(Text(list, i));
  return out;
}

// An open list waits for input, so a list that no key closes would hang the run; the alarm, set
// before main, ends the process after 120 seconds.
struct Guard {
  Guard() { alarm(120); }
} g_guard;

// Filled by CommandTemplateExpand and emptied by Picked before each click.
std::vector<std::string> g_commands;

// Clearing first keeps the command of an earlier pick from passing for this one. "(none)" tells
// that the click ended without a command.
std::string Picked(int item, std::initializer_list<BYTE> keys) {
  g_commands.clear();
  ClickWithKeys(item, keys);
  return g_commands.empty() ? std::string("(none)") : g_commands.back();
}

// While a list is open: the list to a picture, then Escape closes it.
std::string g_picture;
// Runs as a timer callback because the test itself is held inside the click while the list is
// open. The timer would repeat, so it is stopped before anything else. An empty g_picture reports
// failure to the test, and Escape is sent in either case so that the click can return.
void CaptureOpenList(HWND, UINT, UINT id, DWORD) {
  KillTimer(0, id);
  UserFlushPaint();
  g_picture = std::string(VLX_TEST_TMP) + "/statuslist_" + std::to_string(getpid()) + ".png";
  const HWND list = FindWindow("ZkvStatusList", nullptr);
  if (list == 0 || !UserCaptureWindowPng(list, g_picture.c_str())) g_picture.clear();
  Press(VK_ESCAPE);
}

RangeDesc A1() {
  const CellAddr a = MakeCellAddr(0, 0, 0);
  return RangeDesc{kRangeDescType, 0, a, a};
}

}  // namespace

// The command a pick makes is the test's to see; it produces no macro text,
// so nothing runs.
int16_t CommandTemplateExpand(const char* macroTemplate, int16_t, const void*, char** text, uint16_t*, uint16_t*) {
  // The template arrives with its values already filled in, which is why the picks can be compared
  // with complete commands.
  g_commands.emplace_back(macroTemplate);
  *text = nullptr;
  return 0;
}

TEST(EntryStatusList, TheSelectorsListTheirEntriesAndAPickBecomesACommand) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(StatusBarWindow(), static_cast<HWND>(0));
  StatusBarUpdate(1);
  {
    SCOPED_TRACE("number formats: the listed ones, the current one, the extra entry");
    // The user's short list: the first thirteen formats.
    for (int n = 0; n < 13; ++n) NumFormatSetListed(n, 1);
    ItemBlock* list = nullptr;
    int16_t count = 0, current = -1;
    // The last argument asks for the extra entry, which goes at the end and is included in the
    // count.
    ASSERT_EQ(StatusListFill(0, &list, nullptr, &count, &current, 1), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, ItemBlockCount(list));
    EXPECT_EQ(Text(list, 0), "1234.5");
    EXPECT_EQ(Text(list, count - 1), "Reset");
    EXPECT_EQ(current, 0);
    // Index and format number agree only because the first thirteen formats are all listed; a
    // hidden one before this entry would shift them.
    EXPECT_EQ(ItemBlockData(list, 2), 2u) << "each entry knows its format";
    RangeDesc a1 = A1();
    ASSERT_EQ(RangeChangeAttrs(&a1, kAttrFormatMask, 0x02), 0);
    ASSERT_EQ(StatusListFill(0, &list, nullptr, &count, &current, 0), 0);
    EXPECT_EQ(Text(list, current), "1234.50");
    EXPECT_NE(Text(list, count - 1), "Reset") << "no extra entry without the flag";
    // A hidden current format is no entry of the list.
    NumFormatSetListed(1, 0);
    // With format 1 hidden the list is one entry shorter. This function reports the missing
    // current format as -1, while StatusListFill, called next, gives 0, so its callers get a valid
    // index.
    EXPECT_EQ(StatusFormatListFill(&list, &current, 0), count - 1);
    EXPECT_EQ(current, -1);
    ASSERT_EQ(StatusListFill(0, &list, nullptr, &count, &current, 0), 0);
    EXPECT_EQ(current, 0);
    NumFormatSetListed(1, 1);
    // Puts A1 back to the general format, which the first picks further down rely on.
    ASSERT_EQ(RangeChangeAttrs(&a1, kAttrFormatMask, 0x7F), 0);
    ItemBlockReset(&list, false);
  }
  {
    SCOPED_TRACE("decimal places: sixteen texts of 256 bytes");
    ItemBlock* list = nullptr;
    char* block = nullptr;
    int16_t count = 0;
    // This list comes as one character block instead of an item list. Entry n starts at byte 256 *
    // n, so "9" is found at 2304, and the caller has to free the block.
    ASSERT_EQ(StatusListFill(1, &list, &block, &count, nullptr, 0), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(count, 16);
    EXPECT_STREQ(block, "0");
    EXPECT_STREQ(block + 256 * 9, "9");
    EXPECT_STREQ(block + 256 * 15, "15");
    DlgBlockFree(block);
  }
  {
    SCOPED_TRACE("named styles: none gives no list, then the names (not the descriptions) in style order");
    ItemBlock* list = nullptr;
    // Starts at a wrong value to show that the call really writes the 0.
    int16_t count = 5;
    ASSERT_EQ(StatusListFill(2, &list, nullptr, &count, nullptr, 0), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, nullptr);
    // The styles are defined out of order, with numbers 12, 3, 1 and 16. The expected order
    // follows the numbers and not the alphabet, which would put Last before Total.
    ASSERT_EQ(NamedStyleDefine("Total", "Sums of the year", 12, CellPointerAddress(), 0), 0);
    ASSERT_EQ(NamedStyleDefine("Heading", "Top rows", 3, CellPointerAddress(), 0), 0);
    ASSERT_EQ(NamedStyleDefine("First", "The first style", 1, CellPointerAddress(), 0), 0);
    ASSERT_EQ(NamedStyleDefine("Last", "", 16, CellPointerAddress(), 0), 0);
    ASSERT_EQ(StatusListFill(2, &list, nullptr, &count, nullptr, 0), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"First", "Heading", "Total", "Last"}));
    EXPECT_EQ(count, 4);
    // Each entry carries its style's number.
    std::vector<uint32_t> numbers;
    for (int i = 0; i < ItemBlockCount(list); ++i) numbers.push_back(ItemBlockData(list, i));
    EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 3, 12, 16}));
    ItemBlockReset(&list, false);
  }
  {
    SCOPED_TRACE("font faces: sorted by name, each with its two bytes");
    ItemBlock* list = nullptr;
    int16_t count = 0;
    ASSERT_EQ(StatusListFill(4, &list, nullptr, &count, nullptr, 0), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(count, 0);
    // Strictly rising order also rules out a face listed twice. The comparison is by byte, so
    // capitals sort before small letters.
    for (int i = 1; i < count; ++i) EXPECT_LT(std::strcmp(Text(list, i - 1).c_str(), Text(list, i).c_str()), 0);
    ItemBlockReset(&list, false);
    // This list is kept and handed out again, so unlike the lists filled above it is not reset
    // here.
    ItemBlock* faces = StatusFontListGet();
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(StatusFontListGet(), faces) << "built once and kept";
    uint8_t family = 0xEE, charSet = 0xEE;
    EXPECT_EQ(StatusFontFaceBytes(-1, Text(faces, 0).c_str(), &family, &charSet), 1);
    EXPECT_EQ(family, static_cast<const uint8_t*>(ItemBlockPayload(faces, 0))[0]);
    EXPECT_EQ(StatusFontFaceBytes(-1, "No Such Face", &family, &charSet), 0);
  }
  {
    SCOPED_TRACE("icon sets without the icon-bar manager, and the types that build nothing");
    // The extra-entry flag is set here too, so these types must not produce a list holding that
    // entry alone.
    for (uint16_t type : {10, 3, 5, 9, 11}) {
      SCOPED_TRACE(type);
      ItemBlock* list = nullptr;
      int16_t count = 0;
      EXPECT_EQ(StatusListFill(type, &list, nullptr, &count, nullptr, 1), 0);
      EXPECT_EQ(list, nullptr);
      EXPECT_EQ(count, 0);
    }
  }
  {
    SCOPED_TRACE("a font command names the face, its family and its character set");
    struct Case {
      uint8_t family, charSet;
      const char* want;
    };
    // Only the high four bits choose the family: 0x12 gives ROMAN and 0x31 gives MODERN. A family
    // without a name, as in 0x70, becomes DONTCARE, and a character set without one, as 77,
    // becomes ANSI.
    const Case cases[] = {
        {0x00, 0, "{F \"Arial\";DONTCARE;ANSI}"},  {0x12, 2, "{F \"Arial\";ROMAN;SYMBOL}"},
        {0x22, 128, "{F \"Arial\";SWISS;SHIFTJIS}"}, {0x31, 255, "{F \"Arial\";MODERN;OEM}"},
        {0x40, 77, "{F \"Arial\";SCRIPT;ANSI}"},   {0x50, 0, "{F \"Arial\";DECORATIVE;ANSI}"},
        {0x70, 0, "{F \"Arial\";DONTCARE;ANSI}"},
    };
    for (const Case& c : cases) {
      char out[256];
      StatusFontCommandText(out, sizeof out, "{F \"%s\";%s;%s}", "Arial", c.family, c.charSet);
      EXPECT_STREQ(out, c.want);
    }
    // Without a face the template has one placeholder fewer, and the family fills the first.
    char out[256];
    StatusFontCommandText(out, sizeof out, "{F %s;%s}", nullptr, 0x20, 2);
    EXPECT_STREQ(out, "{F SWISS;SYMBOL}");
  }
  {
    SCOPED_TRACE("picks from the bar's lists");
    char name[256] = "", description[256] = "";
    NumFormatNames(name, description, 1);
    // The general format has no places of its own: the pick takes those of
    // the format chosen.
    const std::string fixed = std::string("{RANGE-NUMBER-FORMAT \"") + name + "\";2}";
    // The list opens on the general format at entry 0, so one Down reaches format 1.
    EXPECT_EQ(Picked(Item(kSbListFormat), {VK_DOWN, VK_RETURN}), fixed);
    EXPECT_EQ(Picked(Item(kSbListFormat), {VK_DOWN, VK_ESCAPE}), "(none)") << "Escape picks nothing";
    // The extra entry resets the format; with no range selected the command
    // is confirmed for the cell.
    EXPECT_EQ(Picked(Item(kSbListFormat), {VK_END, VK_RETURN}), "{RANGE-NUMBER-FORMAT-RESET}~");
    // The general format has no places: the decimals open no list.
    EXPECT_EQ(Picked(Item(kSbListDecimals), {}), "(none)");
    RangeDesc a1 = A1();
    ASSERT_EQ(RangeChangeAttrs(&a1, kAttrFormatMask, 0x02), 0);
    // The bar has to take in the new format before the click, since the decimals open a list only
    // for a format that has places.
    StatusBarUpdate(1);
    NumFormatNames(name, description, 1);
    // Home goes to "0" and three Downs to "3", so the command keeps the format's name and changes
    // only its places.
    EXPECT_EQ(Picked(Item(kSbListDecimals), {VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}),
              std::string("{RANGE-NUMBER-FORMAT \"") + name + "\";3}");
    EXPECT_EQ(Picked(Item(kSbListStyle), {VK_HOME, VK_RETURN}), "{STYLE-NAMED-APPLY \"First\"}");
    const std::string size = Picked(Item(kSbListSize), {VK_HOME, VK_RETURN});
    // Only the start is compared, so the test does not depend on which size comes first.
    EXPECT_EQ(size.rfind("{STYLE-FONT-SIZE ", 0), 0u) << size;
    const std::string face = Picked(Item(kSbListFace), {VK_HOME, VK_RETURN});
    ItemBlock* faces = StatusFontListGet();
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(face.rfind("{STYLE-FONT-FACE \"" + Text(faces, 0) + "\";;\"", 0), 0u) << face << ": no range";
  }
  {
    SCOPED_TRACE("the number-format list open over the bar");
    // The timer must be set before the click, because Picked returns only once the list has
    // closed. No keys are passed: the callback's Escape closes it, hence no command.
    ASSERT_NE(SetTimer(0, 0, 10, &CaptureOpenList), 0u);
    EXPECT_EQ(Picked(Item(kSbListFormat), {}), "(none)");
    EXPECT_FALSE(g_picture.empty());
  }
  ViewProgramEnd();
}
