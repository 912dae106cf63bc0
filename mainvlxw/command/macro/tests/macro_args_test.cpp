// The keyword table, the argument scanner and converter, and the error of
// every malformed text.
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "chartui.h"
#include "command.h"
#include "commands.h"
#include "intl.h"
#include "macro_fixture.h"
#include "macrokw.h"
#include "macronames.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "ritext.h"
#include "view.h"
#include "valstack.h"

namespace {

// The tests change settings that outlive them: the argument separator, the selection list and the
// engine node. SetUp puts the last two into a known state after the base fixture has built the
// engine, and remembers the first so that TearDown can put it back.
class ArgsTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    // Saved after the base SetUp, so TearDown returns to the value in force once the engine was
    // ready. SeparatorsQuotesAndRanges overwrites it for each of its cases.
    saved_ = g_intl.argSeparator;
    SelectionListClear();
    // With node 2 a key such as SELECT-LEFT is refused with 9605, so a node left over from
    // elsewhere would change the answers of other tests.
    EngineNodeSet(0);
  }
  void TearDown() override {
    g_intl.argSeparator = saved_;
    MacroTest::TearDown();
  }
  uint8_t saved_ = ',';
};

}  // namespace

namespace {

// Walks the whole table by index and checks each record against the text table and the type lists.
// The round trip from index to text and back fails if two keywords share a text, or if the lookup
// stops at the wrong one.
TEST_F(ArgsTest, EveryKeywordHasItsTextAndItsTypesDecode) {
  std::set<std::string> seen;
  for (int i = 0; i < kKeywordCount; ++i) {
    char text[64];
    ASSERT_GT(MessageText(kKeywordTextBase + i, text, sizeof text), 0) << i;
    // The second member of what insert returns is false for a text already in the set, so a
    // duplicate is reported at its later index.
    EXPECT_TRUE(seen.insert(text).second) << text;
    EXPECT_EQ(MacroKeywordIndex(text), i) << text;
    const MacroKeywordRecord& k = kMacroKeywords[i];
    EXPECT_NE(+k.help, 0) << text;
    // One byte packs both limits: the high four bits are the minimum, the low four the maximum.
    // 0x23 means two to three arguments. 255 is set apart and means none up to kMacroArgsMax,
    // since four bits cannot hold a count above 15.
    const int maximum = k.limits == 255 ? kMacroArgsMax : k.limits & 15;
    const int minimum = k.limits == 255 ? 0 : k.limits >> 4;
    EXPECT_LE(minimum, maximum) << text;
    // A selector with this flag stands for a list with one type per argument. The list must be
    // exactly as long as the maximum: a shorter one would leave the last argument without a type.
    if (k.selector & kSelList) {
      int length = 0;
      const uint16_t* list = MacroTypeList(k.selector, &length);
      ASSERT_NE(list, nullptr) << text;
      EXPECT_EQ(length, maximum) << text;
    } else {
      // Without the list flag the low byte must lie in 0 to 10.
      EXPECT_LT(k.selector & 0xFF, 11) << text;
    }
    // The key names fill the start of the table, so the index alone tells them from commands, and
    // the same index reads MacroKeyTable. They share one argument type and one help topic, and a
    // zero in the key table would mean a name that types no key.
    if (i < kKeyNameCount) {
      EXPECT_EQ(MacroSingleType(+k.selector), 0x84) << text;
      EXPECT_EQ(+k.help, kKeywordHelpKeys) << text;
      EXPECT_NE(MacroKeyTable[i], 0u) << text;
    }
  }
  // An index is the message number less kKeywordTextBase. Pinning one known pair catches a shift
  // of the whole table, which the round trip above would not notice.
  EXPECT_EQ(MacroKeywordIndex("delete-rows"), 3983 - kKeywordTextBase);
  EXPECT_EQ(MacroKeywordHelpTopic("no-such-keyword"), kKeywordHelpNone);
  EXPECT_EQ(MacroKeywordHelpTopic("down"), kKeywordHelpKeys);
}

// Each keyword is looked up in lower and in mixed case, then with one character too many at either
// end. The last two must miss, which shows that the whole text is compared, without trimming
// blanks and without accepting a prefix.
TEST_F(ArgsTest, KeywordsAreFoundInAnyCaseAndNearMissesAreNot) {
  for (int i = 0; i < kKeywordCount; ++i) {
    char text[64];
    ASSERT_GT(MessageText(kKeywordTextBase + i, text, sizeof text), 0) << i;
    std::string lower = text, mixed = text;
    for (size_t k = 0; k < lower.size(); ++k) {
      // The cast matters because tolower is undefined for a negative value other than EOF, and a
      // plain char may be negative.
      lower[k] = char(std::tolower(static_cast<unsigned char>(lower[k])));
      // Only odd positions take the lower-case letter, so BRANCH becomes BrAnCh.
      if (k % 2) mixed[k] = lower[k];
    }
    EXPECT_EQ(MacroKeywordIndex(lower.c_str()), i) << lower;
    EXPECT_EQ(MacroKeywordIndex(mixed.c_str()), i) << mixed;
    EXPECT_EQ(MacroKeywordIndex((lower + "x").c_str()), -1) << lower;
    EXPECT_EQ(MacroKeywordIndex((" " + lower).c_str()), -1) << lower;
  }
  // The misses lie close to real keywords: a letter short, a letter too many, a blank in place of
  // the hyphen, and nothing at all. BEE and BEEPS stand on either side of BEEP.
  for (const char* miss : {"", "delete-row", "delete-rowss", "delete rows", "BEEPS", "BEE"})
    EXPECT_EQ(MacroKeywordIndex(miss), -1) << miss;
  // A null text is a valid question with the answer -1, not a precondition the caller has to
  // check.
  EXPECT_EQ(MacroKeywordIndex(nullptr), -1);
  // A text longer than any keyword, even one that starts with a keyword.
  EXPECT_EQ(MacroKeywordIndex(("BEEP" + std::string(200, ' ')).c_str()), -1);
  EXPECT_EQ(MacroKeywordIndex(std::string(63, 'A').c_str()), -1);
}

TEST_F(ArgsTest, EachKeywordIsNamedForWhatItsNumberDoes) {
  // A keyword's number is what its handler, its argument types and the
  // recorder go by; its name is what macro text says. Pinning the pairs keeps
  // an edit of the generated table from quietly giving a number another
  // command's name.
  struct Pair {
    int id;
    const char* name;
  };
  // Numbers left out of the list, such as 3761 and 3817, are not checked by this test. A keyword
  // that is renamed or moved on purpose needs its pair changed here too.
  static const Pair kPairs[] = {
      {3598, "HOME"}, {3608, "CALC"},
      {3664, "IF"}, {3665, "BRANCH"}, {3666, "RETURN"}, {3667, "QUIT"}, {3668, "GET-LABEL"},
      {3669, "GET-NUMBER"}, {3670, "MENU-BRANCH"}, {3671, "?"}, {3672, "RESTART"}, {3673, "BREAKON"},
      {3674, "BREAKOFF"}, {3675, "DISPLAY-ON"}, {3676, "DISPLAY-OFF"}, {3677, "WINDOWSON"},
      {3678, "WINDOWSOFF"}, {3679, "PANELON"}, {3680, "PANELOFF"}, {3681, "FOR"}, {3682, "FORBREAK"},
      {3683, "BLANK"}, {3684, "GET"}, {3685, "LOOK"}, {3686, "MENU-CALL"}, {3687, "WAIT"},
      {3688, "DISPATCH"}, {3689, "FILESIZE"}, {3690, "GETPOS"}, {3691, "SETPOS"}, {3692, "READLN"},
      {3693, "WRITE"}, {3694, "WRITELN"}, {3695, "CLOSE"}, {3696, "OPEN"}, {3697, "READ"}, {3698, "IFKEY"},
      {3699, "LET"}, {3700, "PUT"}, {3701, "BEEP"}, {3702, "PROMPT"}, {3703, "ONERROR"}, {3704, "CONTENTS"},
      {3705, "RECALC"}, {3706, "RECALCCOL"}, {3707, "DEFINE"}, {3708, "APPENDBELOW"}, {3709, "APPENDRIGHT"},
      {3710, "GRAPHON"}, {3711, "GRAPHOFF"}, {3712, "FORM-END"}, {3713, "FORM"}, {3714, "SYSTEM"},
      {3715, "PANELON-ALT"}, {3716, "PANELOFF-ALT"}, {3717, "FORMBREAK"}, {3718, "EDIT-PASTE"},
      {3719, "EDIT-PASTE-ANY"}, {3720, "EDIT-COPY-MODE"}, {3721, "EDIT-PASTE-FORMAT"},
      {3722, "EDIT-PASTE-PARTS"}, {3723, "EDIT-PASTE-LINK"}, {3724, "EDIT-PASTE-FILE"},
      {3725, "EDIT-COPY-FILL"}, {3726, "EDIT-COPY"}, {3727, "EDIT-CUT"}, {3728, "OBJECT-VERB"},
      {3729, "EDIT-MOVE"}, {3730, "EDIT-QUICK-COPY"}, {3731, "EDIT-QUICK-MOVE"},
      {3732, "FILE-REFRESH-EXTERNAL"}, {3733, "LINK-CREATE"}, {3734, "LINK-DELETE"}, {3735, "LINK-ASSIGN"},
      {3736, "LINK-REMOVE"}, {3737, "LINK-UPDATE"}, {3738, "LINK-DEACTIVATE"}, {3739, "LINK-TABLE"},
      {3740, "DDE-OPEN"}, {3741, "DDE-USE"}, {3742, "DDE-ADVISE"}, {3743, "DDE-UNADVISE"},
      {3744, "DDE-REQUEST"}, {3745, "DDE-EXECUTE"}, {3746, "DDE-POKE"}, {3747, "DDE-CLOSE"},
      {3748, "DDE-TABLE"}, {3749, "OBJECT-CREATE"}, {3750, "OBJECT-UPDATE"}, {3751, "LAUNCH"},
      {3752, "APP-MOVE-SIZE"}, {3753, "APP-STATE"}, {3754, "WINDOW-ACTIVATE"}, {3755, "WINDOW-MOVE-SIZE"},
      {3756, "WINDOW-STATE"}, {3757, "WINDOW-SELECT"}, {3758, "EXTERNAL-REFRESH"}, {3759, "EXTERNAL-APPLY"},
      {3760, "KEY-MNEMONIC"}, {3762, "STYLE-FONT-ALL"}, {3763, "STYLE-FONT-ATTRIBUTE"},
      {3764, "STYLE-RESET"}, {3765, "STYLE-ORIENTATION"}, {3766, "STYLE-FONT-SIZE"},
      {3767, "STYLE-FONT-FACE"}, {3768, "STYLE-TEXT-COLOR"}, {3769, "STYLE-BACKGROUND-COLOR"},
      {3770, "STYLE-PATTERN-COLOR"}, {3771, "STYLE-PATTERN"}, {3772, "STYLE-ALIGN-HORIZONTAL"},
      {3773, "STYLE-ALIGN-HORIZONTAL-ALT"}, {3774, "STYLE-ALIGN-VERTICAL"}, {3775, "STYLE-LINES"},
      {3776, "STYLE-FONT-ATTRIBUTE-ALT"}, {3777, "STYLE-FRAME"}, {3778, "RANGE-TEMPLATE"},
      {3779, "STYLE-OBJECT-LINES"}, {3780, "STYLE-OBJECT-LINES-SHORT"}, {3781, "STYLE-COLORS"},
      {3782, "RANGE-DIALOG"}, {3783, "MENU-COMMAND"}, {3784, "LIST-DIALOG"}, {3785, "CHECK-DIALOG"},
      {3786, "RADIO-DIALOG"}, {3787, "FILE-DIALOG"}, {3788, "LIST-BOX"}, {3789, "CHECK-BOX"},
      {3790, "RADIO-BOX"}, {3791, "FILE-CHOOSE"}, {3792, "MESSAGE-BOX"}, {3793, "ENTRY"},
      {3794, "SELECT-AREA"}, {3795, "SELECT-RANGE"}, {3796, "SELECT-RANGE-ADD"}, {3797, "SELECT"},
      {3798, "SELECT-ADD"}, {3799, "SELECT-ROTATE"}, {3800, "SELECT-REPLACE"}, {3801, "SELECT-ALL"},
      {3802, "SELECT-GOTO"}, {3803, "SELECT-RANGE-GOTO"}, {3804, "SELECT-RELATIVE"},
      {3805, "SCROLL-COLUMNS"}, {3806, "SCROLL-ROWS"}, {3807, "SCROLL-TO-CELL"}, {3808, "SCROLL-TO-COLUMN"},
      {3809, "SCROLL-TO-ROW"}, {3810, "SCROLL-TO"}, {3811, "INPUT-FORMULA"}, {3812, "INPUT-LABEL"},
      {3813, "INPUT-NUMBER"}, {3814, "GET-FORMULA"}, {3815, "GET-TEXT"}, {3816, "GET-VALUE"},
      {3818, "ADDIN-ATTACH"}, {3819, "ADDIN-REPEAT"}, {3820, "ADDIN-RUN"}, {3821, "ADDIN-INVOKE"},
      {3822, "CHART-TYPE"}, {3823, "CHART-RANGE"}, {3824, "CHART-RANGE-CLEAR"}, {3825, "CHART-RENAME"},
      {3826, "CHART-TITLE"}, {3827, "CHART-NOTE"}, {3828, "CHART-RANGE-GROUP"}, {3829, "CHART-AXIS-SCALE"},
      {3830, "CHART-AXIS-OPTIONS"}, {3831, "CHART-AXIS-COUNT"}, {3832, "CHART-GRID"},
      {3835, "CHART-AXIS-TITLE"}, {3836, "CHART-DISPLAY-OPTION"}, {3838, "CHART-DATA-LABELS"},
      {3839, "CHART-DEFAULTS-SAVE"}, {3840, "CHART-DEFAULTS-APPLY"}, {3841, "CHART-LEGEND"},
      {3842, "CHART-SERIES-RANGE-1"}, {3843, "CHART-SERIES-RANGE-2"}, {3844, "CHART-NEW"},
      {3845, "CHART-NEW-EMPTY"}, {3846, "CHART-SELECT"}, {3847, "PLAY"}, {3848, "QUERY-APPEND"},
      {3849, "QUERY-CHOOSE"}, {3850, "QUERY-CHOOSE-ALT"}, {3851, "QUERY-FIELDS-ADD"}, {3852, "QUERY-RUN"},
      {3853, "QUERY-CRITERIA"}, {3854, "QUERY-GROUP-CRITERIA"}, {3855, "QUERY-OUTPUT"},
      {3856, "QUERY-REFRESH"}, {3857, "QUERY-FIELDS-REMOVE"}, {3858, "QUERY-UPDATE"},
      {3859, "QUERY-OUTPUT-FIELDS"}, {3860, "QUERY-OPTION"}, {3861, "QUERY-SORT"}, {3862, "QUERY-SORT-KEY"},
      {3863, "QUERY-SORT-RESET"}, {3864, "DATA-CROSSTAB"}, {3865, "DATABASE-USE-ALT"},
      {3866, "DATABASE-USE"}, {3867, "DATABASE-CREATE-TABLE-ALT"}, {3868, "DATABASE-CREATE-TABLE"},
      {3869, "DATABASE-RELEASE"}, {3870, "DATABASE-RELEASE-ALT"}, {3871, "DATABASE-SEND-COMMAND"},
      {3872, "DATABASE-SEND-COMMAND-ALT"}, {3873, "DATA-FILL-BY-EXAMPLE"}, {3874, "RANGE-NAME-TABLE"},
      {3875, "RANGE-TRANSPOSE"}, {3876, "RANGE-COPY-VALUES"}, {3877, "INSERT-COLUMNS"},
      {3878, "INSERT-ROWS"}, {3879, "NOOP"}, {3880, "STYLE-NAMED-APPLY"}, {3881, "MENU-INSERT"},
      {3882, "MENU-DISABLE"}, {3883, "MENU-ENABLE"}, {3884, "MENU-DELETE"}, {3885, "MENUBAR-SET"},
      {3886, "MENU-POPUP-ADD"}, {3887, "MENU-RESET"}, {3888, "MENUBAR-SET-ALT"},
      {3889, "MENU-POPUP-ADD-ALT"}, {3890, "MENU-RESET-ALT"}, {3891, "FILE-OPEN"}, {3892, "FILE-SAVE-AS"},
      {3893, "FILE-COMBINE"}, {3894, "FILE-EXTRACT"}, {3895, "FILE-IMPORT"}, {3896, "FILE-NEW"},
      {3897, "FILE-RETRIEVE"}, {3898, "FILE-SEAL"}, {3899, "FILE-SAVE"}, {3900, "SET"},
      {3901, "SHEET-RENAME"}, {3902, "SHEET-NAME-REMOVE"}, {3903, "DATA-SORT"}, {3904, "VERSION-TOOL-1"},
      {3905, "VERSION-TOOL-2"}, {3906, "VERSION-TOOL-3"}, {3907, "VERSION-TOOL-4"},
      {3908, "VERSION-TOOL-5"}, {3909, "VERSION-TOOL-6"}, {3910, "VERSION-TOOL-7"},
      {3911, "VERSION-TOOL-8"}, {3912, "VERSION-TOOL-9"}, {3913, "VERSION-TOOL-10"},
      {3914, "VERSION-TOOL-11"}, {3915, "VERSION-TOOL-12"}, {3916, "VERSION-TOOL-13"},
      {3917, "VERSION-TOOL-14"}, {3918, "VERSION-TOOL-15"}, {3919, "ICON-SET"}, {3920, "NOOP-ALT"},
      {3921, "RANGE-FORMAT"}, {3922, "RANGE-FORMAT-RESET"}, {3923, "RANGE-NUMBER-FORMAT"},
      {3924, "RANGE-NUMBER-FORMAT-RESET"}, {3925, "RANGE-COLUMN-WIDTH"}, {3926, "RANGE-COLUMN-WIDTH-RESET"},
      {3927, "RANGE-COLUMN-FIT"}, {3928, "RANGE-PROTECT"}, {3929, "RANGE-UNPROTECT"},
      {3930, "CELL-PROTECT"}, {3931, "CELL-UNPROTECT"}, {3932, "GLINTSUM"}, {3933, "TOGGLE-OUTLINE"},
      {3934, "TOGGLE-SHADOW"}, {3935, "SORT-ASCENDING"}, {3936, "SORT-DESCENDING"}, {3943, "APP-LAUNCH"},
      {3944, "MESSAGE-SHOW"}, {3945, "MESSAGE-HIDE"}, {3946, "FUNCTION-REGISTER"},
      {3947, "FUNCTION-UNREGISTER"}, {3948, "ROUTING-TOOL-1"}, {3949, "ROUTING-TOOL-2"},
      {3950, "MAPS-TOOL-1"}, {3951, "MAPS-TOOL-2"}, {3973, "ROW-HEIGHT"}, {3974, "COLUMN-HIDE"},
      {3981, "INSERT-SHEET"}, {3982, "DELETE-COLUMNS"}, {3983, "DELETE-ROWS"}, {3990, "ROW-HEIGHT-FIT"},
      {3992, "DATA-SORT-KEY"}, {3998, "WINDOW-ARRANGE"}, {4010, "QUERY-PAIR"}, {4012, "FILE-CLOSE"},
  };
  std::set<std::string> names;
  for (const Pair& p : kPairs) {
    char text[64];
    ASSERT_GT(MessageText(p.id, text, sizeof text), 0) << p.id;
    EXPECT_STREQ(text, p.name) << p.id;
    // The pair is checked in both directions: the number must give the name, and the name must
    // lead back to the number.
    EXPECT_EQ(MacroKeywordIndex(p.name), p.id - kKeywordTextBase) << p.name;
    // Guards the list itself, where a name entered twice would otherwise be easy to overlook.
    EXPECT_TRUE(names.insert(p.name).second) << p.name;
  }
}

// The separator comes before any text, so the first argument is absent yet still counted. That
// keeps "YES" at position 1 instead of moving it to position 0.
TEST_F(ArgsTest, AnAbsentArgumentAndALiteral) {
  EXPECT_EQ(RunLine("{DELETE-ROWS ;\"YES\"}"), 0);
  const MacroKeywordCall& c = MacroKeywordLastCall();
  EXPECT_EQ(c.keywordId, 3983);
  // The count is asserted, not just expected, because the lines below read entries 0 and 1.
  ASSERT_EQ(c.count, 2);
  EXPECT_EQ(c.types[0], kArgAbsent);
  EXPECT_EQ(c.types[1], kArgLiteral);
  EXPECT_STREQ(c.texts[1], "YES");
}

TEST_F(ArgsTest, SeparatorsQuotesAndRanges) {
  struct Case {
    char separator;
    const char* text;
    std::vector<std::string> args;
  };
  // The first case splits at both the comma and the semicolon, so the semicolon works beside the
  // configured separator. A doubled quote inside quotes yields one quote. With a period as
  // separator, A1..B2.C3 splits at the single period while the double one stays part of the range.
  // Semicolons inside parentheses or between << and >> do not split.
  const Case cases[] = {
      {',', "{DELETE-ROWS \"BAR\",1;\"VERTICAL\"}", {"BAR", "1", "VERTICAL"}},
      {',', "{DELETE-ROWS \"a\"\"b\"}", {"a\"b"}},
      {'.', "{DELETE-ROWS A1..B2.C3}", {"A1..B2", "C3"}},
      {',', "{DELETE-ROWS @SUM(1;2);x}", {"@SUM(1;2)", "x"}},
      {',', "{DELETE-ROWS A:B3}", {"A:B3"}},   // a sheet-qualified reference keeps its colon
      {',', "{DELETE-ROWS <<f;x>>A1;y}", {"<<f;x>>A1", "y"}},
  };
  for (const Case& c : cases) {
    g_intl.argSeparator = static_cast<uint8_t>(c.separator);
    EXPECT_EQ(RunLine(c.text), 0) << c.text;
    const MacroKeywordCall& call = MacroKeywordLastCall();
    ASSERT_EQ(call.count, static_cast<int>(c.args.size())) << c.text;
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(call.texts[i], c.args[i]) << c.text;
  }
}

TEST_F(ArgsTest, ArgumentsBecomeTypedEntries) {
  // Through the scanner and converter directly, as a handler reads them.
  struct Case {
    int keyword;       // id
    const char* text;  // after the name and its blank
    uint16_t type0;
    long double number0;
  };
  const Case cases[] = {
      {3687, "2+3}", kArgNumber, 5},          // WAIT: a number, evaluated
      {3687, "7}", kArgNumber, 7},
      {3881, "A1;4.9;-2}", kArgRange, 0},     // a range, then 16-bit integers
      {3664, "\"t\"}", kArgLiteral, 0},
      {3664, "@NA}", 0x102, 0},
  };
  for (const Case& c : cases) {
    MacroArgArea area{};
    char buffer[kMacroArgBuffer];
    area.buffer = buffer;
    area.size = sizeof buffer;
    // The scan starts at position 0 of a text that already lacks the brace and the keyword name,
    // and it is told the length, not left to look for the terminating null.
    MacroScan scan{c.text, 0, static_cast<uint16_t>(std::strlen(c.text))};
    const int index = c.keyword - kKeywordTextBase;
    const int limits = kMacroKeywords[index].limits;
    // The maximum is unpacked from the limits byte as in the table test, with 31 for the
    // open-ended 255. The keyword's index goes along because the types of the arguments depend on
    // it.
    ASSERT_EQ(MacroArgsParse(&scan, 0, limits == 255 ? 31 : limits & 15, index, &area), 0) << c.text;
    EXPECT_EQ(+area.entries[0].type, c.type0) << c.text;
    if (c.type0 == kArgNumber) {
      long double v = 0;
      // The entry keeps the number as ten bytes, the size of an extended-precision value, while a
      // long double may take more room. Copying sizeof v would read beyond the number.
      std::memcpy(&v, area.entries[0].value, 10);
      EXPECT_EQ(v, c.number0) << c.text;
    }
    if (c.keyword == 3881) {
      RangeDesc r{};
      std::memcpy(&r, area.entries[0].value, sizeof r);
      EXPECT_EQ(+r.start, A(0));
      int16_t v = 0;
      std::memcpy(&v, area.entries[1].value, 2);
      EXPECT_EQ(+area.entries[1].type, 0x84);
      // The fraction is cut off, not rounded: 4.9 gives 4, where rounding would give 5.
      EXPECT_EQ(v, 4);
      std::memcpy(&v, area.entries[2].value, 2);
      EXPECT_EQ(v, -2);
    }
    // Entries are released before the depth is checked, so the check covers parsing and release
    // together.
    MacroArgsRelease(&area);
    EXPECT_EQ(VsDepth(), 0) << c.text;
  }
}

TEST_F(ArgsTest, WordsOfAGroup) {
  // SET's option is a word of group 82; a word that is not there is 9324.
  EXPECT_EQ(RunLine("{SET \"window.split\";\"CLEAR\"}"), 0);
  // The recorded id shows that SET's handler was reached, so the 0 above does not come from a line
  // that was skipped.
  EXPECT_EQ(MacroKeywordLastCall().keywordId, 3900);
  EXPECT_EQ(RunLine("{SET \"NO-SUCH-OPTION\";\"x\"}"), 9324);
  // Group 0 holds pairs of words for one setting.
  EXPECT_EQ(TextGroupFind("Yes", 0), 5);
  EXPECT_EQ(TextGroupFind("maybe", 0), -1);
}

TEST_F(ArgsTest, EveryErrorOfTheTableHasItsText) {
  // C(9) is the cell C10, which the FOR case with @NA names as its routine. With that cell filled,
  // the bad start value is what is left to complain about.
  Sheet(C(9), {"x"});
  // The name exists but refers to nothing. That gives BRANCH UNDEF its own error, 9484, apart from
  // the 9323 for text that cannot be a location.
  ASSERT_NE(NameItemCreate(kRefUndefined, 0, "UNDEF"), nullptr);
  struct Case {
    uint16_t error;
    const char* text;
  };
  const Case cases[] = {
      {9292, "{NO-SUCH-WORD}"},
      {9296, "{ }"},
      {9296, "{DELETE-ROWS \"abc}"},
      {9296, "{DELETE-ROWS 1)}"},
      {9296, "{DELETE-ROWS \"a\"b}"},
      {9296, "{DOWN"},
      {9297, "{FOR}"},
      {9297, "{FOR C1;1;2}"},
      {9298, "{FOR C1;@NA;2;1;C10}"},
      {9314, "{DELETE-ROWS +*:N}"},
      {9315, "{DELETE-ROWS \"a\":N}"},
      {9315, "{DISPATCH 1+1}"},
      {9323, "{BRANCH +}"},
      {9324, "{WAIT \"abc\"}"},
      {9324, "{WAIT (\"ab\")}"},
      {9325, "{FORBREAK}"},
      {9337, "{CHART-TYPE \"BAR\"}"},
      {9458, "{MENUBAR}"},
      {9484, "{BRANCH UNDEF}"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunLine(c.text), c.error) << c.text;
  // A keyword that needs a selection where there is none.
  RangeDesc a{}, b{};
  ASSERT_TRUE(SelectionRangeAdd(MakeRangeDesc(&a, MakeCellAddr(1, 0, 1), MakeCellAddr(3, 0, 3))));
  ASSERT_TRUE(SelectionRangeAdd(MakeRangeDesc(&b, MakeCellAddr(5, 0, 5), MakeCellAddr(5, 0, 8))));
  // Two ranges are on the list now, and the refusal below depends on this state bit. The assertion
  // stops the test here if the setup did not produce it.
  ASSERT_TRUE(SelectionStateGet() & 0x80);
  EXPECT_EQ(RunLine(std::string("{") + MacroKeywordText(3974 - kKeywordTextBase) + "}"), 9452);
  // Cleared before the next check, so that the selection cannot be what makes SELECT-LEFT fail.
  SelectionListClear();
  // A key that needs the ready mode.
  EngineNodeSet(2);
  EXPECT_EQ(RunLine("{SELECT-LEFT}"), 9605);
  EngineNodeSet(0);
}

TEST_F(ArgsTest, AnotherFilesReferenceWhereTheTypeTakesNeitherNamesNorRanges) {
  // Every type the scanner converts carries the range bit, so macro text
  // cannot reach this row: the conversion is asked directly.
  const char* text = "<<OTHER.VW4>>A1";
  MacroArgEntry entry{};
  EXPECT_EQ(MacroArgTextToRange(kArgNumber | kArgString, text, &entry), 9313);
  // The same text with the range type may still fail for another reason, so the check rules out
  // 9313 and leaves the actual answer open.
  EXPECT_NE(MacroArgTextToRange(kArgRange, text, &entry), 9313);
}

TEST_F(ArgsTest, AFailedArgumentNeverRunsTheHandler) {
  // A good line comes first to leave a known id in the record. Without it, the later check could
  // not tell a handler that did not run from one that did.
  EXPECT_EQ(RunLine("{DELETE-COLUMNS 1}"), 0);
  EXPECT_EQ(MacroKeywordLastCall().keywordId, 3982);
  // The first argument is sound and the second lacks its closing quote, so the error arises when
  // part of the line has already been read. The stack must still end up empty.
  EXPECT_EQ(RunLine("{DELETE-ROWS 1;\"open}"), 9296);
  EXPECT_EQ(MacroKeywordLastCall().keywordId, 3982);   // the handler did not run
  EXPECT_EQ(VsDepth(), 0);
}

TEST_F(ArgsTest, EncodedKeywords) {
  // ESC, the high bits (bit 6: the low byte is zero and left out), the
  // low byte, then the terminator.
  std::string text = "{";
  text += '\x1b';
  text += '\x01';               // 0x01 << 8 ...
  text += '\x21';               // ... | 0x21: number 289, keyword index 288
  text += '}';
  EXPECT_EQ(RunLine(text), 0);
  // The encoded number counts from one: 1 * 256 + 33 is 289, which names index 288.
  EXPECT_EQ(MacroKeywordLastCall().keywordId, kKeywordTextBase + 288);
}

}  // namespace
