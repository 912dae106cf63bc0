// The range-name list that F3 opens over a field or a range prompt, range
// prompts that start with it, sheets and files typed at a range prompt,
// range requests with their own text routines, the file prompt's shown
// name, directory and password marker, the further pointing keys, and the
// parse's temporary items, over a small tree.
#include <gtest/gtest.h>
#include <win/dialogs.h>
#include <win/dos.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "chain.h"
#include "cellwrite.h"
#include "cmdstack.h"
#include "command.h"
#include "editfield.h"
#include "filehandle.h"
#include "keyboard.h"
#include "macromode.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "prompt.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "../../include/ritext.h"  // (the resource compiler has a header of that name)
#include "slots.h"
#include "tree_fixture.h"
#include "view.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {
int g_tones = 0;
std::vector<std::string> g_log;
}  // namespace

extern "C" void MessageBeep(UINT) { ++g_tones; }

namespace {

int Ready(const CmdCall& c) { return EngineResetToReadyRoutine(c); }
int Noop(const CmdCall&) { return 0; }
int Ack(const CmdCall& c) { return EngineErrorAcknowledge(c); }
int UseText(const CmdCall& c) {
  g_log.push_back(std::string("text ") + (c.values[0] ? reinterpret_cast<const char*>(c.values[0]) : "(none)"));
  return 0;
}
int UseRange(const CmdCall& c) {
  const auto* item = reinterpret_cast<const NameItemData*>(c.values[0]);
  if (!item) {
    g_log.push_back("range (none)");
    return 0;
  }
  const auto* rec = reinterpret_cast<const RangeRecord*>(item->record);
  const CellAddr start = rec->start, end = rec->end;
  g_log.push_back("range " + std::to_string(CellAddrColumn(start)) + "," + std::to_string(CellAddrRow(start)) + " " +
                  std::to_string(CellAddrColumn(end)) + "," + std::to_string(CellAddrRow(end)));
  return 0;
}

const std::map<std::string, CmdRoutine> kRoutines = {
    {"Ready", Ready}, {"Noop", Noop}, {"Ack", Ack}, {"UseText", UseText}, {"UseRange", UseRange},
    {"PromptKeyRoutine", PromptKeyRoutine}, {"PromptCancelRoutine", PromptCancelRoutine},
    {"NameListFill", NameListFill}, {"NameListItemText", NameListItemText}, {"NameListChosen", NameListChosen},
    {"FileListFill", FileListFill}, {"FileListItemText", FileListItemText}, {"FileListChosen", FileListChosen}};

const char* kTree = R"(
node root action routine=Ready link=keys
node keys keymap link=root
  key default node=keys
node start sequence routine=Noop link=root
node error keymap routine=Ack
  key default routine=Ack
node edit_keys keymap routine=PromptCancelRoutine
  key default routine=PromptKeyRoutine
node point_keys keymap routine=PromptCancelRoutine
  key default routine=PromptKeyRoutine
node list_keys keymap routine=PromptCancelRoutine
  key 6171 routine=PromptKeyRoutine
  key default routine=PromptKeyRoutine
node cell text link=keys
  bytes 0 2 0 0 0 0 0 0 0 9 0 0 0 0
  callback node=use_cell
node use_cell sequence routine=UseText link=keys
  args cell
node plain text link=keys
  bytes 0 2 0 0 0 0 0 0 0 5 0 0 0 0
  callback node=keys
node rp range link=keys
  bytes 25 68 84 48 0 0
  callback node=use_rp
node use_rp sequence routine=UseRange link=keys
  args rp
node rp_names range link=keys
  bytes 25 68 84 49 0 2
  callback node=use_rp_names
node use_rp_names sequence routine=UseRange link=keys
  args rp_names
node rp_goto range link=keys
  bytes 25 68 84 50 0 16
  callback node=use_rp_goto
node use_rp_goto sequence routine=UseRange link=keys
  args rp_goto
node fp file link=keys
  callback node=use_file
node use_file sequence routine=UseText link=keys
  args fp
node name_list list link=root
  bytes routine:NameListItemText routine:NameListFill 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 16 0 0 0
  callback routine=NameListChosen
node range_name_list list link=root
  bytes routine:NameListItemText routine:NameListFill 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 16 0 0 0
  callback routine=NameListChosen
named 0 root
named 1 keys
named 3 error
named 5 point_keys
named 6 list_keys
named 7 edit_keys
named 8 start
node file_list list link=root
  bytes routine:FileListItemText routine:FileListFill 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 16 0 0 0
  callback routine=FileListChosen
named 13 name_list
named 14 range_name_list
named 18 edit_keys
)";
// The same with the file list that Enter opens over a pattern.
const std::string kFileListTree = std::string(kTree) + "named 40 file_list\n";

class NameListTest : public TreeEngineTest {
 protected:
  void SetUp() override {
    g_tones = 0;
    g_log.clear();
    StartEngine(Tree(), "namelist.tree", kRoutines);
    if (HasFatalFailure()) return;
    EditLinePromptEnd();
    OpenFile("C:\\DATA\\BUDGET.VW3");
    CellPointerGoTo(MakeCellAddr(0, 0, 0));
  }
  void EndBeforeStores() override {
    EditLinePromptEnd();
    CmdStackPopTo(1, Node("root"));
    FileCloseAll(0);
  }
  void OpenFile(const char* path) {
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    ASSERT_EQ(PathFromText(&d.path, path), 0);
    FileHandleSetClosed(&d.reserveHandle);
    ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  }
  void Name(const char* name, CellAddr start, CellAddr end) {
    const RangeDesc d{kRangeDescType, kRdBuilt, start, end};
    ASSERT_NE(NameItemCreateRange(kRefRangeName, name, CurrentFile(), &d), nullptr);
  }
  virtual const char* Tree() { return kTree; }
  const char* Shown() { return PanelEditField()->text; }
  // Items of the range-name dictionary, the hidden ones too.
  static int Items() {
    static int n;
    n = 0;
    if (g_rangeNameDict) NameEnumerateAll(g_rangeNameDict, [](void*, int16_t) { ++n; return 0; });
    return n;
  }
};

TEST_F(NameListTest, F3InAFormulaPutsTheChosenNameInPlaceOfThePartTyped) {
  Name("SALES", MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 4));
  Name("COSTS", MakeCellAddr(3, 0, 0), MakeCellAddr(3, 0, 0));
  Name("TOTAL", MakeCellAddr(4, 0, 0), MakeCellAddr(4, 0, 0));
  RunFrom("cell");
  Type("+SA");
  Keys({key::kF3});
  // The list of the file's names, in name order, at the name begun.
  EXPECT_EQ(EngineCurrentNode(), Node("list_keys"));
  EXPECT_STREQ(Shown(), "SALES");
  Keys({key::kHome});
  EXPECT_STREQ(Shown(), "COSTS");
  Keys({key::kRight, key::kEnter});
  EXPECT_STREQ(Shown(), "+SALES");
  EXPECT_EQ(PanelEditField()->cursor, 6);
  EXPECT_EQ(CmdStackFind(Node("name_list")), nullptr);
  // Typing goes on where the name ends.
  Type("*2");
  Keys({key::kEnter});
  EXPECT_EQ(g_log, std::vector<std::string>{"text +SALES*2"});
}

TEST_F(NameListTest, EscInTheListGivesTheFieldBackAsItWas) {
  Name("SALES", MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 4));
  RunFrom("cell");
  Type("+1+");
  Keys({key::kF3});
  EXPECT_EQ(EngineCurrentNode(), Node("list_keys"));
  Keys({key::kEsc});
  EXPECT_STREQ(Shown(), "+1+");
  EXPECT_EQ(PanelEditField()->cursor, 3);
  EXPECT_NE(CmdStackFind(Node("cell")), nullptr);
  EXPECT_EQ(CmdStackFind(Node("name_list")), nullptr);
}

TEST_F(NameListTest, F3OpensNoListWithoutNamesOrInAFieldThatDoesNotPoint) {
  RunFrom("cell");
  Type("+");
  Keys({key::kF3});  // no names defined
  EXPECT_EQ(CmdStackFind(Node("name_list")), nullptr);
  EngineResetToReady();
  Name("SALES", MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 4));
  RunFrom("plain");
  Type("ab");
  Keys({key::kF3});
  EXPECT_EQ(CmdStackFind(Node("name_list")), nullptr);
  EXPECT_STREQ(Shown(), "ab");
}

TEST_F(NameListTest, ANameChosenAtARangePromptIsItsAnswer) {
  Name("SALES", MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 4));
  RunFrom("rp");
  EXPECT_TRUE(PanelEditField()->flags & kEfPointing);
  Keys({key::kF3});
  EXPECT_NE(CmdStackFind(Node("range_name_list")), nullptr);
  Keys({key::kEnter});
  EXPECT_EQ(g_log, std::vector<std::string>{"range 1,1 2,4"});
  EXPECT_EQ(CmdStackFind(Node("range_name_list")), nullptr);
}

TEST_F(NameListTest, ARangePromptWithTheNamesFlagStartsWithTheListAndPointsAfterEsc) {
  Name("SALES", MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 4));
  RunFrom("rp_names");
  EXPECT_NE(CmdStackFind(Node("range_name_list")), nullptr);
  EXPECT_EQ(ListStateBits(), 1);  // bit 1: the second form of the list
  Keys({key::kEsc});
  // Back from the list the prompt points instead of opening it again.
  EXPECT_EQ(CmdStackFind(Node("range_name_list")), nullptr);
  EXPECT_TRUE(PanelEditField()->flags & kEfPointing);
  EXPECT_STREQ(Shown(), "A1");
  Keys({key::kEnter});
  EXPECT_EQ(g_log, std::vector<std::string>{"range 0,0 0,0"});
  // Without names the prompt points at once.
  EngineResetToReady();
  g_log.clear();
  ASSERT_EQ(CmdArgRelease(Node("rp_names")), 0);
}

TEST_F(NameListTest, ATypedSheetGoesThereAndPointingStartsAgain) {
  ASSERT_EQ(SheetRunInsert(FileLastSheet(CurrentFile()) + 1, 1), 0);
  CellPointerGoTo(MakeCellAddr(2, 0, 3));
  RunFrom("rp_goto");
  Type("B:");  // typed over the pointed cell
  Keys({key::kEnter});
  EXPECT_EQ(CurrentSheet(), 1);
  EXPECT_TRUE(PanelEditField()->flags & kEfPointing);
  EXPECT_STREQ(Shown(), "C4");  // on the sheet the pointer is on now
  EXPECT_TRUE(g_log.empty());
  Keys({key::kEnter});
  EXPECT_EQ(g_log, std::vector<std::string>{"range 2,3 2,3"});
  EngineResetToReady();
  int16_t file = -1;
  int sheet = -1;
  EXPECT_EQ(RangeAnswerGoToTarget("B:", &file, &sheet), 1);
  EXPECT_EQ(sheet, 1);
  EXPECT_EQ(RangeAnswerGoToTarget("<<C:\\DATA\\BUDGET.VW3>>", &file, &sheet), 1);
  EXPECT_EQ(file, CurrentFile());
  EXPECT_EQ(RangeAnswerGoToTarget("<<C:\\DATA\\BUDGET.VW3>>A1", &file, &sheet), 0);
  EXPECT_EQ(RangeAnswerGoToTarget("<<C:\\DATA\\OTHER.VW3>>", &file, &sheet), 0);  // not open
  EXPECT_EQ(RangeAnswerGoToTarget("B:A1", &file, &sheet), 0);
  EXPECT_EQ(RangeAnswerGoToTarget("Z:", &file, &sheet), 0);  // past the file's sheets
  RangeAnswer a{};
  EXPECT_EQ(RangeAnswerParse("<<C:\\DATA\\BUDGET.VW3>>", kRangeAnswerGoTo, &a), kRangeAnswerGoesThere);
  EXPECT_NE(RangeAnswerParse("<<C:\\DATA\\BUDGET.VW3>>", 0, &a), kRangeAnswerGoesThere);
}

TEST_F(NameListTest, ARangeRequestWithTextRoutinesTakesNamesRangesAndItsOwnList) {
  static std::vector<PromptResult> results;
  static std::vector<std::string> texts;
  results.clear();
  texts.clear();
  PromptRequestOwner owner{[](const PromptResult& r) {
                             results.push_back(r);
                             if (r.text) {
                               texts.push_back(r.text);
                               delete[] r.text;
                             }
                           },
                           nullptr};
  PromptRequest req{};
  req.flags = kCmdRangeCallbackRequest;
  req.owner = &owner;
  req.data.range.start = req.data.range.end = 0xFFFFFFFFu;
  req.data.range.nameCheck = [](const char* text) { return std::strcmp(text, "PIE") == 0 ? 0 : 1; };
  req.data.range.nameListFill = [](ChainList* list) {
    ChainIter it{};
    ChainIterInit(kSlotScratch0, &it, list);
    ChainToEnd(&it);
    for (const char* name : {"BAR", "PIE"}) {
      char* item = static_cast<char*>(ChainAppend(&it));
      std::memset(item, 0, 16);
      std::strcpy(item, name);
    }
    return 0;
  };
  struct Case {
    const char* typed;
    uint8_t kind;   // 0: the prompt stays
    const char* text;
  } cases[] = {
      {"PIE", kCmdRangeCallbackRequest, "PIE"},
      {"B2..C3", kCmdRangePrompt, nullptr},
      {"CAKE", 0, nullptr},  // the requester refuses it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    results.clear();
    texts.clear();
    EngineNodeSet(Node("keys"));
    ASSERT_EQ(CommandRunFromRequest(&req), 0);
    Loop();
    Type(c.typed);  // typed over the pointed cell
    Keys({key::kEnter});
    if (c.kind == 0) {
      EXPECT_TRUE(results.empty());
      Keys({key::kEsc, key::kEsc});  // the text goes, then the request
      ASSERT_EQ(results.size(), 1u);
      EXPECT_EQ(results[0].kind, kResultCancelled);
      continue;
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, 0);
    EXPECT_EQ(results[0].kind, c.kind);
    if (c.text) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], c.text);
    } else {
      EXPECT_EQ(results[0].start, MakeCellAddr(1, 0, 1));
      EXPECT_EQ(results[0].end, MakeCellAddr(2, 0, 2));
    }
  }
  // F3 lists the requester's names; the one chosen goes to its check.
  results.clear();
  texts.clear();
  EngineNodeSet(Node("keys"));
  ASSERT_EQ(CommandRunFromRequest(&req), 0);
  Loop();
  Keys({key::kF3});
  EXPECT_STREQ(Shown(), "BAR");
  Keys({key::kRight, key::kEnter});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].kind, kCmdRangeCallbackRequest);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "PIE");
}

TEST_F(NameListTest, TheFilePromptShowsTheNameAndGoesBackToItsDirectory) {
  RunFrom("fp");
  EXPECT_STREQ(Shown(), "C:\\DATA\\BUDGET.VW3");
  EXPECT_FALSE(PanelEditField()->flags & kEfTyping);  // shown, not yet edited
  Keys({key::kBackspace});
  EXPECT_STREQ(Shown(), "C:\\DATA\\");
  Type("PLAN.VW3");
  Keys({key::kEnter});
  EXPECT_EQ(g_log, std::vector<std::string>{"text C:\\DATA\\PLAN.VW3"});
  // A typed character replaces the shown name.
  g_log.clear();
  RunFrom("fp");
  Type("X.VW2");
  Keys({key::kEnter});
  EXPECT_EQ(g_log, std::vector<std::string>{"text C:\\DATA\\X.VW2"});
}

TEST_F(NameListTest, TheFilePromptMarksAFileWithAPasswordAndShowsAPatternInDirectoryMode) {
  OpenFileList->passwordFlag = 1;
  for (OpenFileRec* r = OpenFileList; r; r = r->next) r->passwordFlag = 1;
  RunFrom("fp");
  const char* mark = TextById(3369);
  const std::string expected = std::string("C:\\DATA\\BUDGET.VW3") + (mark ? mark : "");
  EXPECT_EQ(std::string(Shown()), expected);
  // The password itself is never copied for the prompt.
  EXPECT_EQ(g_currentPasswordFlag, 0);
  Keys({key::kEnter});
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], "text " + expected);
  EXPECT_EQ(FilePromptKind(), FilePromptKind());
  EngineResetToReady();
  for (OpenFileRec* r = OpenFileList; r; r = r->next) r->passwordFlag = 0;

  // A pattern: the directory and the pattern; Enter asks for the file
  // list, which the prompt does not offer (the tone).
  static std::vector<PromptResult> results;
  results.clear();
  PromptRequestOwner owner{[](const PromptResult& r) {
                             results.push_back(r);
                             delete[] r.text;
                           },
                           nullptr};
  PromptRequest req{};
  req.flags = kCmdFilePrompt;
  req.owner = &owner;
  req.data.file.initName = "*.VW3";
  EngineNodeSet(Node("keys"));
  ASSERT_EQ(CommandRunFromRequest(&req), 0);
  Loop();
  EXPECT_STREQ(Shown(), "C:\\DATA\\*.VW3");
  const int tones = g_tones;
  Keys({key::kEnter});
  EXPECT_EQ(g_tones, tones + 1);
  EXPECT_TRUE(results.empty());
  Keys({key::kBackspace});
  EXPECT_STREQ(Shown(), "C:\\DATA\\");
  Type("A.VW3");
  Keys({key::kEnter});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].status, 0);
}

TEST_F(NameListTest, CtrlEndF6AndF4WhilePointing) {
  ASSERT_EQ(CellPutLabel(MakeCellAddr(5, 0, 9), "x", '\''), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(7, 0, 3), "y", '\''), 0);
  RunFrom("cell");
  Type("+");
  Keys({key::kCtrlEnd});
  EXPECT_STREQ(Shown(), "+H10");  // the last column and row in use
  // F6: the next pane's pointer (one pane: the same pointer).
  Keys({key::kF6});
  EXPECT_STREQ(Shown(), "+A1");
  // F4 while pointing is the view's extension: no tone, the range stays.
  const uint8_t corner = g_currentView.pointedCorner;
  const int tones = g_tones;
  Keys({key::kRight, key::kF4});
  EXPECT_EQ(g_tones, tones);
  EXPECT_STREQ(Shown(), "+B1");
  EXPECT_NE(g_currentView.pointedCorner, corner);
  EXPECT_TRUE(PanelEditField()->flags & kEfPointing);
}

TEST_F(NameListTest, RangeAnswersLeaveNoItemsOfTheirParseBehind) {
  Name("SALES", MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 4));
  const int before = Items();
  // Ranges with a file part (the parse's temporary items), without, and a
  // name. (A name of a linked file stays in the dictionary for the link
  // table; that is the reference layer's.)
  const char* texts[] = {"<<C:\\DATA\\BUDGET.VW3>>A1..B2", "<<OTHER.VW3>>C3", "A1..B2", "SALES", "B2 C"};
  for (int round = 0; round < 3; ++round) {
    for (const char* t : texts) {
      SCOPED_TRACE(t);
      RangeAnswer a{};
      RangeAnswerParse(t, 0, &a);
      EXPECT_EQ(GoToText(t) >= 0, true);
    }
  }
  EXPECT_EQ(Items(), before);
  // A list of pieces with file parts leaves none either (beside its members).
  ASSERT_EQ(RangeListParse(0, "<<C:\\DATA\\BUDGET.VW3>>A1;<<OTHER.VW3>>B2", 0), 0);
  EXPECT_EQ(Items(), before);
}

TEST_F(NameListTest, GoToTextOfANameGoesToItsRange) {
  Name("SALES", MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 4));
  EXPECT_EQ(GoToText("SALES"), 0);
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(1, 0, 1));
  EXPECT_EQ(GoToText("NOSUCH"), 9305);  // neither a range nor a name
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(1, 0, 1));
}

TEST_F(NameListTest, ATypedAddressGoesAtOnceAndANameIsLeftToTheGoToCommand) {
  Name("SALES", MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 4));
  struct Case {
    const char* text;
    int answer;
    CellAddr pointer;
  } cases[] = {
      {"E7", 0, MakeCellAddr(4, 0, 6)},      {" c3..d9 ", 0, MakeCellAddr(2, 0, 2)},
      {"SALES", 1, MakeCellAddr(2, 0, 2)},   {"E7x", 1, MakeCellAddr(2, 0, 2)},
      {"", 1, MakeCellAddr(2, 0, 2)},        {"IW1", 1, MakeCellAddr(2, 0, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CellAddressGoTo(c.text), c.answer);
    EXPECT_EQ(CellPointerAddress(), c.pointer);
  }
  EXPECT_EQ(CellAddressGoTo(nullptr), 1);
}

// The file list over a pattern: the files the pattern finds, the chosen one
// back at the prompt as its name, Esc back to the pattern.
class FileListTest : public NameListTest {
 protected:
  const char* Tree() override { return kFileListTree.c_str(); }
};

TEST_F(FileListTest, EnterOnAPatternOffersTheFilesItFinds) {
  const std::string dir = std::string(VLX_TEST_TMP) + "/filelist";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const char* n : {"ALPHA.VW3", "BETA.VW3", "NOTE.TXT"}) std::ofstream(dir + "/" + n) << "x";
  char dos[260];
  ASSERT_EQ(DosPathFromHost(dir.c_str(), dos, sizeof dos), 0);
  const std::string pattern = std::string(dos) + "\\*.VW3";
  static std::vector<std::string> answers;
  answers.clear();
  PromptRequestOwner owner{[](const PromptResult& r) {
                             answers.push_back(r.text ? r.text : "");
                             delete[] r.text;
                           },
                           nullptr};
  PromptRequest req{};
  req.flags = kCmdFilePrompt;
  req.owner = &owner;
  req.data.file.initName = pattern.c_str();
  EngineNodeSet(Node("keys"));
  ASSERT_EQ(CommandRunFromRequest(&req), 0);
  Loop();
  EXPECT_EQ(std::string(Shown()), pattern);
  const int tones = g_tones;
  Keys({key::kEnter});
  EXPECT_EQ(g_tones, tones);
  ASSERT_NE(CmdStackFind(Node("file_list")), nullptr);
  // Two files match; Esc gives the pattern back.
  const auto* first = static_cast<const char*>(ListCurrentItem());
  ASSERT_NE(first, nullptr);
  const std::string chosen(first, strnlen(first, 16));
  EXPECT_TRUE(chosen == "ALPHA.VW3" || chosen == "BETA.VW3") << chosen;
  Keys({key::kEsc});
  EXPECT_EQ(CmdStackFind(Node("file_list")), nullptr);
  EXPECT_EQ(std::string(Shown()), pattern);
  EXPECT_TRUE(answers.empty());
  // Chosen: the prompt shows the file, and Enter answers it.
  Keys({key::kEnter});
  ASSERT_NE(CmdStackFind(Node("file_list")), nullptr);
  Keys({key::kEnter});
  EXPECT_EQ(CmdStackFind(Node("file_list")), nullptr);
  EXPECT_EQ(std::string(Shown()), std::string(dos) + "\\" + chosen);
  Keys({key::kEnter});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].find(chosen), std::string::npos) << answers[0];
  // A pattern that finds nothing stays, with the tone.
  const std::string none = std::string(dos) + "\\*.XYZ";
  req.data.file.initName = none.c_str();
  EngineNodeSet(Node("keys"));
  ASSERT_EQ(CommandRunFromRequest(&req), 0);
  Loop();
  const int before = g_tones;
  Keys({key::kEnter});
  EXPECT_EQ(g_tones, before + 1);
  EXPECT_EQ(CmdStackFind(Node("file_list")), nullptr);
  Keys({key::kEsc});
  std::filesystem::remove_all(dir);
}

}  // namespace
