// The add-in manager in the started program: start-up tools and lists, the
// tool table, add-in files by their head, the interface library's binding
// and the manager's messages.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include <win/dos.h>
#include <win/kernel.h>
#include <string>
#include <vector>

#include "addin_fixture.h"
#include "addinentry.h"
#include "addinhost.h"
#include "addinmgr.h"
#include "classicpanel.h"
#include "commands.h"
#include "error.h"
#include "hostgate.h"
#include "hostmodule.h"
#include "msgnum.h"
#include "ritext.h"
#include "shell.h"
#include "settings.h"
#include "shell_fixture.h"
#include "viewkeys.h"
#include "slots.h"
#include "argref.h"
#include "nameitem.h"
#include "filedlg.h"
#include "filehandle.h"
#include "filesave.h"
#include "openfile.h"
#include "pathobj.h"
#include "redisplay.h"
#include "rangedesc.h"
#include "z5wlci.h"
#include "valstack.h"


namespace {

// Drives the add-in manager through a program started anew in each test: the test gives Start()
// the text of the settings file, then calls the manager's functions and compares their answers
// with the state they leave behind. That state is shared: the driver record from AddinDriver(),
// the tool table, the global and document lists and the module records. Start() has to come before
// the driver record or a list is used, and folders or files that start-up should find have to
// exist before it. Add-ins are copied into the test's folder, with AddinDirSet() pointing the
// manager there.
class Manager : public AddinProgram {
 protected:
  // Left empty so that the base class's set-up does not run. The settings are read during
  // start-up, so every test calls Start() itself with its own text, some of them after making
  // folders first.
  void SetUp() override {}
  // Returns a copy, so a message composed later does not change a string already taken. The block
  // must not be null here, because building a std::string from a null pointer is undefined.
  std::string composed() const { return AddinDriver()->messageBlock; }
};

TEST_F(Manager, TheStartupToolIsAttachedFromTheProgramDirectory) {
  Start("");
  // The streamed caption is evaluated only when the expectation fails, that is when there is at
  // least one box, so indexing element 0 does not touch an empty vector.
  EXPECT_TRUE(ShellBoxes().empty()) << ShellBoxes()[0].caption;
  EXPECT_EQ(StartupStage, kStageComplete);
  ToolDescriptor* dqa = ToolByName("DQA");
  // For a tool that is a host module the state doubles as its module id. A value above 0 therefore
  // means attached, and the same number finds the module record below.
  ASSERT_GT(dqa->state, 0);
  ASSERT_NE(dqa->hostModule, nullptr);
  EXPECT_EQ(HostModuleFind(static_cast<uint16_t>(dqa->state)), dqa->hostModule);
  EXPECT_STREQ(dqa->hostModule->name, "Z5WDQA");
  ASSERT_NE(dqa->addinRecord, nullptr);
  EXPECT_NE(dqa->addinRecord->flags & kAddinHidden, 0);
  EXPECT_NE(AddinManagerFlags() & kMgrEnabled, 0);
  EXPECT_EQ(AddinDriver()->environment, HostEnv());
  EXPECT_EQ(HostEnv()->driverRecord, AddinDriver());
  EXPECT_STREQ(AddinDriver()->version, "5.01.00");
  EXPECT_EQ(AddinDriver()->level, -1);
  // The walk went on past it: the init routines of the later tools ran.
  AddinRecord* solver = AddinFindByName("z5tsolv.dll");
  ASSERT_NE(solver, nullptr);
  // Compared for equality, not masked: a further bit, such as an in-use or list mark, would fail
  // here. Registered with module id -1 means the record is known although no module is bound to it
  // yet.
  EXPECT_EQ(solver->flags, kAddinRegistered | kAddinHostModule | kAddinHidden);
  EXPECT_EQ(solver->moduleId, -1);
  // Invoking the tool reaches the assistant's request entry.
  EXPECT_EQ(ToolInvoke(dqa), 0);
  // Unloading at exit calls its terminate entry and frees the library,
  // whose own record the host no longer touches afterwards.
  const uint16_t id = static_cast<uint16_t>(dqa->state);
  EXPECT_EQ(HostModuleUnload(id, 1), 0);
  EXPECT_EQ(HostModuleFind(id), nullptr);
  // Unloading by id leaves the tool's descriptor as it was. A state above 0 makes an attach answer
  // 0 at once, so without this reset the second attach below would succeed without loading
  // anything.
  dqa->hostModule = nullptr;
  dqa->state = kToolNeverTried;
  AddinRecordFree(dqa->addinRecord);
  dqa->addinRecord = nullptr;
  // And it attaches again.
  EXPECT_EQ(AddinAttachByName("DQA"), 0);
  EXPECT_GT(dqa->state, 0);
}

TEST_F(Manager, AStartupToolWithoutItsLibraryFailsWithItsTextAndTheProgramRunsOn) {
  Start("");
  // A copy keeps the failure away from the real descriptor, which stays attached. State, module
  // and record are cleared in the copy because an inherited positive state would count as attached
  // and the directory would not be searched.
  ToolDescriptor copy = *ToolByName("DQA");
  copy.state = kToolNeverTried;
  copy.hostModule = nullptr;
  copy.addinRecord = nullptr;
  // A directory without the library.
  EXPECT_GT(AddinAttach(&copy, TestDir().c_str()), 2);
  EXPECT_EQ(copy.state, kToolFailed);
  EXPECT_EQ(AddinDriver()->messageNumber, kAddinToolMissing);
  EXPECT_EQ(composed(), "Cannot find the library of Data Query Assistant");
  EXPECT_EQ(StartupStage, kStageComplete);
  EXPECT_GT(ToolByName("DQA")->state, 0) << "the attached tool is not touched";
}

// Checks the order of the table's chain as well as its contents, then that lookup by name and
// lookup by table number lead to the same descriptor.
TEST_F(Manager, TheToolTable) {
  Start("");
  const char* names[] = {"VW3PlusTranslate", "Tutorial", "Auditor", "Spell", "DQA", "Solver", "Backsolver",
                         "Foreign Sheet Translator", "Version Manager", "Zivod Idiriva", "Pantheon Menus", "Maps"};
  int i = 0;
  for (ToolDescriptor* t = ToolTableFirst(); t != nullptr; t = t->next, ++i) {
    // Stops the walk before names[12] is read if the table has grown or its chain does not end.
    // The check after the loop catches the opposite case, a table that is too short.
    ASSERT_LT(i, 12);
    EXPECT_STREQ(t->toolName, names[i]);
  }
  EXPECT_EQ(i, 12);
  EXPECT_EQ(ToolTableFirst()->state, kToolFailed) << "the first tool waits for the installation list";
  // Asked for in lower case on purpose: the lookup by name disregards case.
  EXPECT_EQ(ToolByName("maps")->throughInterface, 1);
  EXPECT_STREQ(ToolByName("Maps")->libraryName, "Z5WMAPA.DLL");
  EXPECT_EQ(ToolTableRecord(kToolMaps), ToolByName("Maps"));
  EXPECT_EQ(ToolTableRecord(kToolSolver), ToolByName("Solver"));
}

TEST_F(Manager, AttachOnAFailedToolAnswersThreeWithoutLookingForIt) {
  Start("");
  // The library is there, but a failed tool is not looked for again.
  WriteFile("Z5TVW3PR.DLL", "MZ");
  // 77 is planted so that the 0 expected below proves the attach cleared the number itself. A
  // failed tool thus answers 3 with no message to go with it.
  AddinDriver()->messageNumber = 77;
  EXPECT_EQ(AddinAttach(ToolTableFirst(), TestDir().c_str()), 3);
  EXPECT_EQ(AddinDriver()->messageNumber, 0);
  EXPECT_EQ(ToolTableFirst()->state, kToolFailed);
  ToolDescriptor* t = ToolByName("Spell");
  // No module or library stands behind this 5. The attach answers 0 from the positive state alone,
  // without checking that something is really loaded.
  t->state = 5;
  EXPECT_EQ(AddinAttach(t, TestDir().c_str()), 0) << "an attached tool";
}

// The file layer calls for a tool only when it is installed: a library that
// is not there is no message, and the tool is still looked for by its own
// command later.
TEST_F(Manager, AnInstalledToolIsAttachedAndAMissingOneLeftQuiet) {
  Start("");
  ToolDescriptor* translator = ToolByName("Foreign Sheet Translator");
  ASSERT_NE(translator, nullptr);
  ASSERT_EQ(translator->state, kToolNeverTried);
  // The number 77 and the text "earlier" are marks: if an attempt composed or cleared a message,
  // one of them would change.
  AddinDriver()->messageNumber = 77;
  ASSERT_NE(AddinDriver()->messageBlock, nullptr);
  std::strcpy(AddinDriver()->messageBlock, "earlier");
  struct Case {
    const char* tool;
    int16_t state;   // the tool's state before
    int answer;
  };
  // The three ways to answer 3: a tool that may be tried but has no library, a tool already marked
  // failed, and a name the table does not know. For the last one the state is ignored, since there
  // is no descriptor to hold it.
  const Case cases[] = {
      {"Foreign Sheet Translator", kToolNeverTried, 3},
      {"VW3PlusTranslate", kToolFailed, 3},
      {"No Such Tool", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    // Puts the state in place before the call, so the check after it shows that the quiet attach
    // did not move the tool to failed. An unknown name gives a null pointer and is skipped.
    if (ToolDescriptor* t = ToolByName(c.tool)) t->state = c.state;
    EXPECT_EQ(ToolAttachInstalled(c.tool), c.answer);
    if (ToolDescriptor* t = ToolByName(c.tool)) {
      EXPECT_EQ(t->state, c.state) << "left as it was";
    }
    EXPECT_EQ(AddinDriver()->messageNumber, 77) << "nothing composed";
    EXPECT_EQ(composed(), "earlier");
  }
  // The start-up tool is in the program directory and attached.
  EXPECT_EQ(ToolAttachInstalled("DQA"), 0);
  EXPECT_GT(ToolByName("DQA")->state, 0);
}

TEST_F(Manager, PostInstallReenablesANamedTool) {
  // The section names the tool in lower case while the table has "VW3PlusTranslate", so the match
  // disregards case. Without this entry the first tool starts out as failed, as the tool table
  // test shows.
  Start("[POST INSTALL]\r\ninstalled=vw3plustranslate\r\n");
  EXPECT_EQ(ToolTableFirst()->state, kToolNeverTried);
  // Tutorial is not named in the section and can still be tried: naming one tool does not put the
  // others off.
  EXPECT_EQ(ToolByName("Tutorial")->state, kToolNeverTried);
}

// A folder in the test's own folder; its DOS path with a trailing backslash.
std::string MakeTestFolder(const char* name) {
  std::filesystem::create_directories(HostTestDir() + "/" + name);
  return TestDir() + name + "\\";
}

// The global list's nodes, host modules first, as their files' paths.
struct Listed {
  std::string path;
  bool open;
  uint32_t keySlot, invokeSlot;
};
// Copies the global lists in a fixed order, host modules and then other add-ins, each in list
// order. Tests index the result, so nodes[0] is a host module's file if there is one.
std::vector<Listed> globalList() {
  std::vector<Listed> out;
  for (int hosts : {1, 0})
    for (AddinListNode* n = AddinGlobalList(hosts); n != nullptr; n = n->next)
      out.push_back({n->record->fileName, n->open != 0, n->record->flags & kAddinKeySlotMask,
                     (n->record->flags & kAddinInvokeSlotMask) >> 3});
  return out;
}

// Covers three forms of an autoload entry, whose value is directory, open mark, key slot. ".\"
// stands for the program directory, a directory without a closing backslash gets one, and an empty
// directory means the add-in directory.
TEST_F(Manager, AutoloadKeyWithoutADotLoadsFromTheProgramDirectory) {
  const std::string mine = MakeTestFolder("MINE");
  std::filesystem::copy_file(std::string(TEST_ADDIN_DIR) + "/TADDIN.DLL", HostTestDir() + "/MINE/THIRD.ADN",
                             std::filesystem::copy_options::overwrite_existing);
  // Start-up reads and loads these entries, so the folder and THIRD.ADN had to be there first.
  // Slot 11 is deliberately too large for its field: 11 is binary 1011, its low three bits are
  // 011, and so the add-in ends up in slot 3.
  Start("[AUTOLOAD ADDINS]\r\nMYADDIN=.\\,1,2\r\nOTHER.ADN=C:\\ADDINS,0,0\r\nTHIRD.ADN=,1,11\r\n[DIRECTORIES]\r\naddin=" +
        mine + "\r\n");
  const std::vector<Listed> nodes = globalList();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(AddinGlobalCount(), 3);
  // Files that are not there stay listed for the next start, unmarked.
  EXPECT_EQ(nodes[0].path, std::string(ProgramDirText) + "MYADDIN." + AddinDriver()->extension);
  // The entry asks for open and slot 2, but marks are given after a successful load. A missing
  // file keeps its place in the list and gets neither.
  EXPECT_FALSE(nodes[0].open) << "not loaded: no marks";
  EXPECT_EQ(nodes[0].keySlot, 0u);
  EXPECT_EQ(nodes[1].path, "C:\\ADDINS\\OTHER.ADN");
  EXPECT_FALSE(nodes[1].open);
  // The add-in in the add-in directory is loaded, started and marked.
  EXPECT_EQ(nodes[2].path, mine + "THIRD.ADN");
  EXPECT_TRUE(nodes[2].open);
  EXPECT_EQ(nodes[2].keySlot, 3u) << "the low three bits of the slot field";
  EXPECT_EQ(nodes[2].invokeSlot, 3u);
  AddinRecord* third = AddinFindByName("THIRD.ADN");
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third->flags & kAddinRegistered, 0u);
  // Slots count from 1 and the array from 0, so slot 3 is element 2.
  EXPECT_EQ(AddinDriver()->keySlots[2], third);
  EXPECT_EQ(AddinDirGet(), mine);
}

// The same key with the add-in there: loaded from the program directory,
// marked open and given key slot 2.
TEST_F(Manager, AutoloadKeyWithoutADotLoadsAndMarksAnAddinOfTheProgramDirectory) {
  // The program directory is shared by test processes, so the name carries the process id. At most
  // five digits after the "A" give six characters, which fits the eight of a DOS file name.
  const std::string key = "A" + std::to_string(::getpid() % 100000);
  const std::string host = std::string(VLX_BIN_DIR) + "/" + key + ".ADN";
  std::filesystem::copy_file(std::string(TEST_ADDIN_DIR) + "/TADDIN.DLL", host,
                             std::filesystem::copy_options::overwrite_existing);
  // The key has no dot, so the extension is added by the manager. The file on disk is named with
  // .ADN, and finding it shows which extension was used.
  Start("[AUTOLOAD ADDINS]\r\n" + key + "=.\\,1,2\r\n");
  const std::vector<Listed> nodes = globalList();
  // Removed before the first assertion that can leave the test, so a failure does not leave the
  // copy behind in the shared directory. The list was already copied into nodes.
  std::filesystem::remove(host);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].path, std::string(ProgramDirText) + key + ".ADN");
  EXPECT_TRUE(nodes[0].open);
  EXPECT_EQ(nodes[0].keySlot, 2u);
  EXPECT_EQ(nodes[0].invokeSlot, 2u);
  AddinRecord* loaded = AddinFindByName((key + ".ADN").c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded->flags & kAddinRegistered, 0u) << "loaded, not only listed";
  EXPECT_EQ(AddinDriver()->keySlots[1], loaded);
  // Key numbers 7, 8 and 9 stand for slots 1, 2 and 3 in this call, so 8 asks about slot 2.
  EXPECT_EQ(AddinKeySlotHeld(8), 1);
}

// The list goes by the name part of a path: the same name from another directory is refused with
// 9729 before the file matters. The test also shows that a key slot belongs to one add-in at a
// time.
TEST_F(Manager, TheGlobalListRefusesASecondFileOfTheSameName) {
  Start("");
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TADDIN", "LISTED.ADN");
  EXPECT_EQ(AddinAttachFile(file.c_str(), 1, 0, 0), 2) << "loaded, with a main entry";
  ASSERT_NE(AddinLastAdded(1), nullptr);
  // The open mark and the key slot go to the node added last, so these calls have to follow their
  // own attach directly. A further attach in between would move them to the new node.
  AddinListOpenSet(1, 1);
  AddinKeySlotSet(1);
  AddinSlotAssign(1, AddinLastAdded(1)->record);
  EXPECT_EQ(AddinAttachFile("C:\\ELSEWHERE\\LISTED.ADN", 1, 0, 0), 9729);
  EXPECT_EQ(AddinGlobalCount(), 1);
  // A second add-in takes key slot 1 from the first.
  const std::string other = CopyTestAddin("TNOMAIN", "PLAIN.ADN");
  EXPECT_EQ(AddinAttachFile(other.c_str(), 1, 0, 0), 0) << "no main entry: not invocable by name";
  // PLAIN.ADN is now the node added last. Giving it slot 1 has to clear the slot in LISTED.ADN's
  // flags, which the two checks below read as 0 and 1.
  AddinKeySlotSet(1);
  const std::vector<Listed> nodes = globalList();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].keySlot, 0u);
  EXPECT_EQ(nodes[1].keySlot, 1u);
  EXPECT_EQ(AddinDriver()->loadedLists[0], AddinGlobalList(0)) << "the list the interface library starts";
}

// The add-in keys invoke the add-in of their slot; a key-name keyword is
// accepted only while its slot holds one.
TEST_F(Manager, AKeySlotInvokesItsAddin) {
  Start("");
  AddinDirSet(TestDir().c_str());
  // 9734 is the answer for an empty slot. Slot 0, which means no slot, gives the same answer below
  // and does not index the array at -1.
  EXPECT_EQ(AddinSlotInvoke(2), 9734) << "nothing in the slot";
  EXPECT_EQ(AddinKeyRoutine2(), 9734);
  EXPECT_EQ(AddinSlotInvoke(0), 9734);
  EXPECT_EQ(AddinKeySlotHeld(8), 0);
  EXPECT_EQ(KeyNameAvailable(8), 0);
  const std::string file = CopyTestAddin("TADDIN", "KEYED.ADN");
  ASSERT_EQ(AddinAttachFile(file.c_str(), 1, 0, 0), 2);
  // Assigns the slot through the record itself. This is what fills the driver's keySlots, which
  // the held test, the key-name test and the key routines depend on.
  AddinSlotAssign(2, AddinLastAdded(1)->record);
  EXPECT_EQ(AddinKeySlotHeld(8), 1) << "slot 2 holds it from now on";
  EXPECT_EQ(KeyNameAvailable(8), 1);
  EXPECT_EQ(AddinKeySlotHeld(7), 0);
  EXPECT_EQ(AddinKeySlotHeld(9), 0);
  EXPECT_EQ(AddinKeyRoutine2(), 0) << "the interface library invokes it";
  EXPECT_EQ(AddinKeyRoutine1(), 9734);
  // Slot 2 given to a second add-in is taken from the first.
  const std::string other = CopyTestAddin("TADDIN", "SECOND.ADN");
  ASSERT_EQ(AddinAttachFile(other.c_str(), 1, 0, 0), 2);
  // The slot array keeps one record per slot, so element 1 now holds SECOND.ADN and KEYED.ADN is
  // no longer reached by this key, although it stays loaded.
  AddinSlotAssign(2, AddinLastAdded(1)->record);
  EXPECT_EQ(AddinDriver()->keySlots[1], AddinFindByName("SECOND.ADN"));
}

// The commands on the global list: remove by name, the open mark of the
// node added last, the full and empty tests.
TEST_F(Manager, TheGlobalListsCommands) {
  Start("");
  AddinDirSet(TestDir().c_str());
  EXPECT_EQ(AddinListEmptyTest(1), 9732);
  EXPECT_EQ(AddinListFullTest(1), 0);
  std::vector<std::string> names;
  // Captures nothing, so it converts to the plain function pointer that the list call takes. The
  // vector travels through the untyped context pointer instead.
  auto take = [](const char* name, void* c) { static_cast<std::vector<std::string>*>(c)->push_back(name); };
  EXPECT_EQ(AddinListNames(1, take, &names), 9735) << "nothing to list";
  // The temporary string from CopyTestAddin() lives until the end of the full expression, which
  // covers the attach call that reads its characters.
  EXPECT_EQ(AddinAttachFile(CopyTestAddin("TADDIN", "ONE.ADN").c_str(), 1, 0, 0), 2);
  AddinListOpenSet(1, 1);
  AddinKeySlotSet(2);
  EXPECT_EQ(AddinAttachFile(CopyTestAddin("TADDIN", "TWO.ADN").c_str(), 1, 0, 0), 2);
  AddinListOpenSet(1, 1);
  std::vector<Listed> nodes = globalList();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_TRUE(nodes[0].open && nodes[1].open) << "several global add-ins can be marked open";
  EXPECT_EQ(nodes[0].keySlot, 2u);
  // The clear reaches TWO.ADN, the node added last, and leaves ONE.ADN open. There is no way in
  // this call to name another node.
  AddinListOpenSet(1, 0);
  EXPECT_FALSE(globalList()[1].open) << "cleared on the node added last only";
  EXPECT_TRUE(globalList()[0].open);
  EXPECT_EQ(AddinListEmptyTest(1), 0);
  EXPECT_EQ(AddinListNames(1, take, &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"ONE.ADN", "TWO.ADN"}));
  // Clears by slot number and not by node: ONE.ADN holds slot 2 and loses it although TWO.ADN was
  // added later.
  AddinKeySlotClear(1, 2);
  EXPECT_EQ(globalList()[0].keySlot, 0u);
  EXPECT_EQ(AddinListRemove(1, "one.adn"), 0) << "by the name part, without regard to case";
  EXPECT_EQ(AddinGlobalCount(), 1);
  EXPECT_EQ(AddinListRemove(1, "ONE.ADN"), 9738);
  ASSERT_NE(AddinFindByName("ONE.ADN"), nullptr) << "still registered: the record stays";
  // The record outlives its node because the add-in is still registered, but the flag that says a
  // global list holds it must go with the node.
  EXPECT_EQ(AddinFindByName("ONE.ADN")->flags & kAddinGlobalList, 0u);
  // A listed file that was never loaded is known by its list alone: it goes
  // with its node.
  EXPECT_EQ(AddinAttachFile("C:\\NOWHERE\\GONE.ADN", 1, 0, 0), 0);
  EXPECT_EQ(AddinGlobalCount(), 2);
  EXPECT_EQ(AddinListRemove(1, "GONE.ADN"), 0);
  EXPECT_EQ(AddinGlobalCount(), 1);
  EXPECT_EQ(AddinFindByName("GONE.ADN"), nullptr);
}

// The manager's command form: listed only, hidden on request; a file that
// cannot be loaded is not listed then.
TEST_F(Manager, AttachingForTheListOnly) {
  Start("");
  AddinDirSet(TestDir().c_str());
  EXPECT_EQ(AddinAttachFile("C:\\NOWHERE\\NOTLISTED.ADN", 1, 1, 0), 3) << "the load's failure is the answer";
  EXPECT_EQ(AddinGlobalCount(), 0);
  const std::string file = CopyTestAddin("TADDIN", "LISTONLY.ADN");
  // The 2 comes from the load that was made to check the file, so the caller learns about the main
  // entry even though the add-in does not stay in memory.
  EXPECT_EQ(AddinAttachFile(file.c_str(), 1, 1, 1), 2) << "it has a main entry";
  ASSERT_EQ(AddinGlobalCount(), 1);
  const AddinListNode* node = AddinLastAdded(1);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->record->flags & kAddinHidden, 0u) << "hidden as asked";
  // Listed only: the interface library took it out of memory again.
  EXPECT_EQ(node->record->flags & kAddinInUse, 0u);
  EXPECT_EQ(AddinListRemove(1, "LISTONLY.ADN"), 0);
}

// The global lists take 15 add-ins, which is also the number of rows the manager's panel shows.
TEST_F(Manager, ASixteenthGlobalAddinIsRefusedBeforeItIsLoaded) {
  Start("");
  for (int i = 0; i < 15; ++i) {
    // Files that do not exist are listed all the same, so the list fills without loading anything.
    // The names A0 to A14 must differ, since a repeated name would be refused with 9729.
    const std::string path = "C:\\NOWHERE\\A" + std::to_string(i) + ".ADN";
    ASSERT_EQ(AddinAttachFile(path.c_str(), 1, 0, 0), 0) << i;
  }
  EXPECT_EQ(AddinListFullTest(1), 9733);
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TADDIN", "LATE.ADN");
  // This file exists and has a main entry, so a load would have answered 2. The answer 9733 shows
  // that the full test comes first.
  EXPECT_EQ(AddinAttachFile(file.c_str(), 1, 0, 0), 9733);
  EXPECT_EQ(AddinGlobalCount(), 15);
}

// The global lists go to the settings file as the start-up reads them.
TEST_F(Manager, TheGlobalListsAreSavedToTheSettingsFile) {
  Start("[AUTOLOAD ADDINS]\r\nSTALE.ADN=C:\\OLD\\,0,0\r\n");
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TADDIN", "SAVED.ADN");
  ASSERT_EQ(AddinAttachFile(file.c_str(), 1, 0, 0), 2);
  AddinListOpenSet(1, 1);
  AddinKeySlotSet(2);
  // STALE.ADN was read from the section at start-up and leaves the list here. Saving rewrites the
  // whole section from the lists, and that is why its old line disappears from the file too.
  AddinListRemove(1, "STALE.ADN");
  EXPECT_EQ(AddinListsSave(), 0);
  char value[300] = {};
  IniGetString("AUTOLOAD ADDINS", "SAVED.ADN", "", value, sizeof value);
  // The directory is written with one closing backslash whether or not TestDir() has one, followed
  // by open 1, key slot 2 and a reserved 0, in the order the autoload entries are read.
  EXPECT_EQ(std::string(value), TestDir() + (TestDir().back() == '\\' ? "" : "\\") + ",1,2,0")
      << "directory, open, key slot 2, reserved";
  EXPECT_EQ(IniGetString("AUTOLOAD ADDINS", "STALE.ADN", "", value, sizeof value), 0) << "the section was replaced";
  IniGetString("DIRECTORIES", "addin", "", value, sizeof value);
  EXPECT_STREQ(value, AddinDirGet());
}

// An add-in set file: its records written through the writer, and read back
// into the global list with the open mark and key slot.
struct Written {
  // One record as the writer received it. The data is an owned copy, because the caller's buffer
  // need not outlast the call.
  uint16_t type;
  std::vector<uint8_t> data;
};
std::vector<Written> g_written;
// Stands in for the file layer: it keeps type and bytes in g_written and answers 0 so that the
// writing goes on. A null data pointer becomes an empty record whatever the length says, and the
// file handle is not used, so the tests may pass null for it.
int recordWriter(uint16_t type, FileHandleRec*, uint16_t length, const void* data, const void*) {
  const auto* b = static_cast<const uint8_t*>(data);
  g_written.push_back({type, b != nullptr ? std::vector<uint8_t>(b, b + length) : std::vector<uint8_t>{}});
  return 0;
}

TEST_F(Manager, AnAddinSetFileCarriesTheGlobalLists) {
  Start("");
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TADDIN", "SETFILE.ADN");
  ASSERT_EQ(AddinAttachFile(file.c_str(), 1, 0, 0), 2);
  AddinListOpenSet(1, 1);
  AddinKeySlotSet(3);
  // g_written is shared by several tests in this process, so it has to be emptied before each
  // write whose records are counted.
  g_written.clear();
  EXPECT_EQ(AddinRecordsWrite(nullptr, recordWriter, 2), 0);
  EXPECT_TRUE(g_written.empty()) << "the current file's document list is empty";
  ASSERT_EQ(AddinSettingsWrite(nullptr, recordWriter), 0);
  // The four records are a head (type 0), the add-in directory (type 2), the one listed add-in
  // (type 3) and an empty end record (type 1). Another listed add-in would add one more of type 3.
  ASSERT_EQ(g_written.size(), 4u);
  EXPECT_EQ(g_written[0].type, 0);
  EXPECT_EQ(g_written[0].data, (std::vector<uint8_t>{0x00, 0x20}));
  EXPECT_EQ(g_written[1].type, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_written[1].data.data())), AddinDirGet());
  const Written addin = g_written[2];
  EXPECT_EQ(addin.type, 3);
  // A flags word of two bytes, two more bytes, the path and its closing zero make the path's
  // length plus 5. That is why the path is read from offset 4 below.
  ASSERT_EQ(addin.data.size(), file.size() + 5);
  // The word is stored low byte first. 0x8000 is the open mark and the 3 in the low bits is the
  // key slot.
  EXPECT_EQ(addin.data[0] | (addin.data[1] << 8), 0x8003) << "open, key slot 3";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(addin.data.data() + 4)), file);
  EXPECT_EQ(g_written[3].type, 1);
  EXPECT_TRUE(g_written[3].data.empty());
  // Read back into an empty list.
  AddinListRemove(1, "SETFILE.ADN");
  // Taking the add-in off the list leaves it registered, so it is removed by name as well. Reading
  // the records back then has to load the file again and not merely find the old record.
  AddinRemoveByName("SETFILE.ADN");
  ASSERT_EQ(AddinGlobalCount(), 0);
  // Rebuilds each record as it lies in a file: type and length as two-byte words, low byte first,
  // then the data. An add-in record of 25 bytes starts 03 00 19 00. The end record stops the loop
  // and is not dispatched.
  for (const Written& w : g_written) {
    std::vector<uint8_t> rec = {static_cast<uint8_t>(w.type), 0, static_cast<uint8_t>(w.data.size()),
                                static_cast<uint8_t>(w.data.size() >> 8)};
    rec.insert(rec.end(), w.data.begin(), w.data.end());
    if (w.type == 1) break;
    EXPECT_EQ(AddinKindDispatch(rec.data()), 0) << w.type;
  }
  const std::vector<Listed> nodes = globalList();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].path, file);
  EXPECT_TRUE(nodes[0].open);
  EXPECT_EQ(nodes[0].keySlot, 3u);
  EXPECT_EQ(nodes[0].invokeSlot, 3u);
  EXPECT_EQ(AddinKeySlotHeld(9), 1);
  // A damaged add-in record (no path) is passed over.
  const uint8_t damaged[] = {3, 0, 2, 0, 0, 0};
  EXPECT_EQ(AddinKindDispatch(damaged), 0);
  EXPECT_EQ(AddinGlobalCount(), 1);
}

// The current document's lists, host modules first.
std::vector<Listed> documentList() {
  std::vector<Listed> out;
  for (int hosts : {1, 0})
    for (AddinListNode* n = AddinDocList(hosts); n != nullptr; n = n->next)
      out.push_back({n->record->fileName, n->open != 0, n->record->flags & kAddinKeySlotMask,
                     (n->record->flags & kAddinInvokeSlotMask) >> 3});
  return out;
}

// The document's add-in lists live in its open-file record: at most one of
// them is marked open, they count in the records, go to the worksheet file
// as type-32 records and come back from it.
TEST_F(Manager, ADocumentsAddinsGoWithItsFile) {
  Start("");
  AddinDirSet(TestDir().c_str());
  const int16_t file = CurrentFile();
  ASSERT_GE(file, 0);
  // The changed mark is cleared first so that finding it set after the attach shows the attach set
  // it.
  FileSetChanged(file, 0);
  EXPECT_EQ(AddinListEmptyTest(2), 9732);
  const std::string one = CopyTestAddin("TADDIN", "DOCONE.ADN");
  EXPECT_EQ(AddinAttachFile(one.c_str(), 2, 0, 0), 2);
  EXPECT_NE(FileIsChanged(file), 0) << "the file's add-ins changed";
  AddinListOpenSet(2, 1);
  EXPECT_EQ(AddinAttachFile("C:\\NOWHERE\\DOCTWO.ADN", 2, 0, 0), 0);
  // Directory and case both differ from the first add-in, and it is still refused: the name part
  // alone decides, as in the global lists.
  EXPECT_EQ(AddinAttachFile("C:\\ELSE\\docone.adn", 2, 0, 0), 9729);
  EXPECT_EQ(AddinGlobalCount(), 0) << "the global lists are not touched";
  EXPECT_EQ(AddinDocCount(), 2);
  EXPECT_EQ(DocAddinCountGet(file), 2);
  EXPECT_EQ(documentList()[0].open, true);
  // DOCTWO.ADN is the node added last, so it takes the mark. It does not matter here that its file
  // is missing, because the mark is set by the call and not by a load.
  AddinListOpenSet(2, 1);
  std::vector<Listed> nodes = documentList();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_FALSE(nodes[0].open) << "a second document add-in marked open takes the mark from the first";
  EXPECT_TRUE(nodes[1].open);
  AddinRecord* first = AddinFindByName("DOCONE.ADN");
  ASSERT_NE(first, nullptr);
  // The top byte of the flags counts the document lists that hold the record: 0x01000000 is one
  // list, 0x02000000 two.
  EXPECT_EQ(first->flags & kAddinDocListMask, 0x01000000u) << "one document list holds it";
  EXPECT_EQ(first->flags & kAddinGlobalList, 0u);
  // Saved as type-32 records, each the flags word and the full path.
  g_written.clear();
  ASSERT_EQ(AddinRecordsWrite(nullptr, recordWriter, 2), 0);
  ASSERT_EQ(g_written.size(), 2u);
  EXPECT_EQ(g_written[0].type, 32);
  EXPECT_EQ(g_written[0].data.size(), one.size() + 5);
  // 0 and not 0x8000, because the mark had moved to the second add-in before the records were
  // written.
  EXPECT_EQ(g_written[0].data[0] | (g_written[0].data[1] << 8), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_written[0].data.data() + 4)), one);
  EXPECT_EQ(g_written[1].data[0] | (g_written[1].data[1] << 8), 0x8000) << "open";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_written[1].data.data() + 4)), "C:\\NOWHERE\\DOCTWO.ADN");
  // Kept apart from g_written, which any later write would extend or a clear would empty. These
  // records are the input for reading back.
  const std::vector<Written> saved = g_written;
  // Removing: the record that only the list knew goes with its node.
  EXPECT_EQ(AddinListRemove(2, "doctwo.adn"), 0);
  EXPECT_EQ(AddinFindByName("DOCTWO.ADN"), nullptr);
  EXPECT_EQ(AddinListRemove(2, "DOCTWO.ADN"), 9738);
  EXPECT_EQ(AddinListRemove(2, "DOCONE.ADN"), 0);
  // first can still be read after its node is gone, since DOCONE.ADN was loaded and its
  // registration keeps the record alive. DOCTWO.ADN had no such hold and went with its node.
  EXPECT_EQ(first->flags & kAddinDocListMask, 0u);
  EXPECT_EQ(AddinDocCount(), 0);
  // Read back from the records, as the file reader hands them over.
  for (const Written& w : saved) EXPECT_EQ(AddinRecordsRead(w.data.data(), uint16_t(w.data.size()), 2), 0);
  nodes = documentList();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].path, one);
  EXPECT_FALSE(nodes[0].open);
  EXPECT_EQ(nodes[1].path, "C:\\NOWHERE\\DOCTWO.ADN");
  EXPECT_FALSE(nodes[1].open) << "not loaded: no marks, as for the global lists";
  EXPECT_EQ(AddinGlobalCount(), 0);
  // A damaged record (no path) is passed over.
  const uint8_t damaged[] = {0, 0, 0, 0};
  // Four bytes hold the flags and the word after them, but no path. The answer is 0 and the count
  // stays at 2, so one bad record does not stop the reading of a file.
  EXPECT_EQ(AddinRecordsRead(damaged, sizeof damaged, 2), 0);
  EXPECT_EQ(AddinDocCount(), 2);
}

// A host module of the document's list: started when the document's lists
// are opened, and told it is the one marked open (request 5).
uint16_t g_docRequest = 0;
// Static because the module's create entry hands out its address and the host goes on using the
// record after that call has returned.
HostModuleRec g_docModule;
uint32_t docInitialise(const void*, uint16_t) { return 0; }
// Notes the code of the last request, so a test can tell which one arrived. The arguments come as
// an untyped pointer and are copied into a typed local before they are read.
uint32_t docRequest(const void* a, uint16_t) {
  ModuleRequestArgs args;
  std::memcpy(&args, a, sizeof args);
  g_docRequest = args.code;
  return 0;
}
uint32_t docTerminate(const void*, uint16_t) { return 0; }
// Resets the static record on each call, so nothing is left over from an earlier module. callable
// is set to -1, the value of a module that may be called; a request to the module could otherwise
// be refused.
HostModuleRec* docCreateRecord(HostEnvRecord*) {
  g_docModule = HostModuleRec{};
  g_docModule.frame.callable = -1;
  g_docModule.answer = 1;
  std::strcpy(g_docModule.name, "DOCHOST");
  return &g_docModule;
}

// Builds a host module by hand from the four routines above, without a library, and follows it
// from the document's list to the request it gets when the lists are opened.
TEST_F(Manager, OpeningADocumentsListsStartsItsHostModules) {
  Start("");
  DllOps ops{};
  ops.count = kModuleEntries;
  // The order of the entries is fixed: initialise, request, terminate, create record. The host
  // picks them by position, so two swapped lines would send a request to the wrong routine.
  ops.entry[0] = reinterpret_cast<FARPROC>(&docInitialise);
  ops.entry[1] = reinterpret_cast<FARPROC>(&docRequest);
  ops.entry[2] = reinterpret_cast<FARPROC>(&docTerminate);
  ops.entry[3] = reinterpret_cast<FARPROC>(&docCreateRecord);
  HostModuleRec* m = HostModuleAppend(&ops, nullptr);
  ASSERT_NE(m, nullptr);
  m->binding = ops;
  // Saved now because the unload at the end goes by id, after the list and its nodes are gone.
  const uint16_t id = m->id;
  AddinRecord* r = AddinRecordNewHostModule("C:\\ADDINS\\DOCHOST.DLL", id, 1);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(AddinListAdd(r, 2), 0);
  // Has to come before DOCOTHER.ADN is added, since the mark goes to the node added last and the
  // module is the one that should be told it is open.
  AddinListOpenSet(2, 1);
  // No library was loaded for this record, so the test sets the in-use mark that a load would have
  // left.
  r->flags |= kAddinInUse;
  AddinRecord* other = AddinRecordNew("C:\\ADDINS\\DOCOTHER.ADN");
  ASSERT_EQ(AddinListAdd(other, 2), 0);
  // Host modules go to the file first.
  g_written.clear();
  ASSERT_EQ(AddinRecordsWrite(nullptr, recordWriter, 2), 0);
  ASSERT_EQ(g_written.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_written[0].data.data() + 4)), "C:\\ADDINS\\DOCHOST.DLL");
  EXPECT_EQ(g_written[0].data[0] | (g_written[0].data[1] << 8), 0x8000);
  g_docRequest = 0;
  EXPECT_EQ(AddinListsOpen(1), 0);
  EXPECT_EQ(g_docRequest, 5) << "the document's open module";
  // Nothing runs, so the level is -1 and level + 1 is element 0, the place of the next add-in to
  // run.
  EXPECT_EQ(AddinDriver()->runStack[AddinDriver()->level + 1], other) << "the first other add-in is next to run";
  g_docRequest = 0;
  EXPECT_EQ(AddinListsOpen(0), 0);
  EXPECT_EQ(g_docRequest, 0) << "the global lists hold none";
  EXPECT_EQ(AddinListRemove(2, "DOCHOST.DLL"), 0);
  EXPECT_EQ(AddinListRemove(2, "DOCOTHER.ADN"), 0);
  // DOCOTHER.ADN was held by the document's list alone, so removing it also freed its record. The
  // run stack would otherwise keep a pointer to freed memory for the next step that looks there.
  AddinDriver()->runStack[AddinDriver()->level + 1] = nullptr;
  HostModuleUnload(id, 0);
  // The host module's record is given back by the test itself, after the module that it names has
  // been unloaded.
  AddinRecordFree(r);
}

// A record held by the document lists of two files, and registered by
// nothing, lives until the second list gives it up; a closing file gives
// its lists up.
TEST_F(Manager, ARecordOfTwoDocumentListsGoesWithTheSecond) {
  Start("");
  const int16_t file1 = CurrentFile();
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  ASSERT_EQ(PathFromText(&d.path, "C:\\DATA\\SECOND"), 0);
  FileHandleSetClosed(&d.reserveHandle);
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  int16_t file2 = -1;
  // The create call does not return an id, so the files are walked and the one that is not the
  // first is taken. If the walk finds none, file2 stays -1 and the assertion stops the test.
  for (int16_t id = FileBySheet(0); id >= 0; id = FileNextId(id))
    if (id != file1) file2 = id;
  ASSERT_GE(file2, 0);
  AddinRecord* shared = AddinRecordNew("C:\\ADDINS\\SHARED.ADN");
  ASSERT_NE(shared, nullptr);
  AddinRecord* closing = AddinRecordNew("C:\\ADDINS\\CLOSING.ADN");
  ASSERT_NE(closing, nullptr);
  // The override chooses the file that scope 2 acts on. The loop ends with file2 chosen, so
  // CLOSING.ADN, added after it, goes to the second file alone: one add-in in file1, two in file2.
  for (int16_t f : {file1, file2}) {
    AddinDocFileOverride(f);
    ASSERT_EQ(AddinListAdd(shared, 2), 0);
  }
  ASSERT_EQ(AddinListAdd(closing, 2), 0);
  EXPECT_EQ(shared->flags & kAddinDocListMask, 0x02000000u);
  EXPECT_EQ(DocAddinCountGet(file1), 1);
  EXPECT_EQ(DocAddinCountGet(file2), 2);
  AddinDocFileOverride(file1);
  EXPECT_EQ(AddinListRemove(2, "SHARED.ADN"), 0);
  EXPECT_EQ(DocAddinCountGet(file1), 0);
  // The count in the flags drops from two lists to one and the record stays. Freeing it at the
  // first removal would leave the second file's node pointing at nothing.
  EXPECT_EQ(shared->flags & kAddinDocListMask, 0x01000000u) << "kept for the second list";
  EXPECT_STREQ(shared->fileName, "C:\\ADDINS\\SHARED.ADN");
  AddinDocFileOverride(file2);
  ASSERT_NE(AddinDocList(0), nullptr);
  EXPECT_EQ(AddinDocList(0)->record, shared);
  // The second file's lists go when it closes, with the records only they
  // held (the sanitizer build sees them freed).
  DocAddinListsRelease(file2);
  EXPECT_EQ(DocAddinCountGet(file2), 0);
  EXPECT_EQ(DocAddinListGet(file2, 0), nullptr);
  // -1 ends the override, so that later document calls act on the current file again and not on a
  // file whose lists were released.
  AddinDocFileOverride(-1);
}

// The manager's panel: the global lists on the classic window at 24 lines,
// painted by the sheet's display hook, and everything put back at its close.
TEST_F(Manager, ThePanelShowsTheGlobalLists) {
  Start("");
  AddinDirSet(TestDir().c_str());
  ASSERT_EQ(AddinAttachFile(CopyTestAddin("TADDIN", "PANELONE.ADN").c_str(), 1, 0, 0), 2);
  AddinListOpenSet(1, 1);
  AddinKeySlotSet(2);
  ASSERT_EQ(AddinAttachFile("C:\\NOWHERE\\AVERYLONGADDINFILENAME.ADN", 1, 0, 0), 0);
  // Kept to compare at the end: the panel puts its own hook in this place and has to give back the
  // one it found.
  const DisplayHook kept = DisplayHookGet(kHookSheet);
  ASSERT_EQ(AddinPanelShow(), 0);
  EXPECT_EQ(AddinPanelShown(), 1);
  EXPECT_EQ(PanelLineCount(), 24);
  // Cuts a field out of a panel line by its column. The columns used below are 0 for the row
  // number, 4 for the name, 30 for opened and 54 for the key.
  auto at = [](int line, int column, size_t n) { return std::string(PanelLineText(line)).substr(size_t(column), n); };
  EXPECT_EQ(at(4, 4, 6), "Add-in");
  EXPECT_EQ(at(4, 30, 6), "Opened");
  EXPECT_EQ(at(4, 54, 3), "Key");
  EXPECT_EQ(at(5, 0, 4), "1   ");
  EXPECT_EQ(at(19, 0, 4), "15  ");
  EXPECT_EQ(at(5, 4, 26), "PANELONE" + std::string(18, ' ')) << "the name without its extension";
  EXPECT_EQ(at(5, 30, 3), "Yes");
  EXPECT_EQ(at(5, 54, 10), "Key 2     ");
  // The name has 22 characters without its extension. 20 are shown and six blanks fill the field
  // up to the 26 columns before the next one.
  EXPECT_EQ(at(6, 4, 26), "AVERYLONGADDINFILENA" + std::string(6, ' ')) << "cut to 20 characters";
  EXPECT_EQ(at(6, 30, 3), "No ");
  EXPECT_EQ(at(6, 54, 10), std::string(10, ' ')) << "no key";
  EXPECT_EQ(at(7, 4, 70), std::string(70, ' '));
  // A change is painted by the hook at the next redisplay, not before.
  AddinListRemove(1, "PANELONE.ADN");
  EXPECT_EQ(at(5, 30, 3), "Yes");
  // Calls the hook directly in place of a redisplay. The remaining add-in moves up to row 1, and
  // row 2, where it stood, must be painted blank again.
  DisplayHookGet(kHookSheet)(0);
  EXPECT_EQ(at(5, 4, 26), "AVERYLONGADDINFILENA" + std::string(6, ' '));
  EXPECT_EQ(at(6, 4, 26), std::string(26, ' '));
  AddinPanelClose();
  EXPECT_EQ(AddinPanelShown(), 0);
  EXPECT_EQ(PanelLineCount(), 3);
  EXPECT_EQ(DisplayHookGet(kHookSheet), kept);
}

// Start-up and the direct setter both have to stay inside the buffer. The first check is just an
// upper bound, because a directory that cannot be read is replaced by the program directory, which
// is shorter.
TEST_F(Manager, TheAddinDirectoryIsCutToItsBuffer) {
  Start("[DIRECTORIES]\r\naddin=C:\\" + std::string(300, 'D') + "\r\n");
  EXPECT_LT(std::strlen(AddinDirGet()), static_cast<size_t>(kAddinDirSize));
  AddinDirSet(std::string(400, 'x').c_str());
  // 400 characters go in and the buffer's size less one comes out, the last place being kept for
  // the closing zero. AddinDirSet() does not check that the directory exists, unlike
  // AddinDirSetChecked().
  EXPECT_EQ(std::strlen(AddinDirGet()), static_cast<size_t>(kAddinDirSize - 1));
}

// The checked setter tries a directory by making it current and reading it back, which also
// settles case and closing backslash. The test has to show that drive and directory are restored
// afterwards, on failure as well as on success.
TEST_F(Manager, TheAddinDirectoryIsReadBackThroughTheCurrentDirectory) {
  const std::string addins = MakeTestFolder("ADDINS");
  Start("");
  char before[DOS_MAX_CURDIR + 1] = "";
  DosGetCurrentDirectory(0, before);
  const BYTE drive = DosGetCurrentDrive();
  std::string lower = addins.substr(0, addins.size() - 1);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char outside ASCII can have.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::string root = addins.substr(0, 3);
  struct Case {
    std::string text;
    int answer;
    std::string dir;   // the add-in directory afterwards
  } const cases[] = {
      {lower, 0, addins},
      {addins, 0, addins},
      {root, 0, root},
      {addins + "NO\\SUCH", 9252, root},
      {"", 9252, root},
      {"1:\\X", 9252, root},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddinDirSetChecked(c.text.c_str()), c.answer) << c.text;
    EXPECT_EQ(AddinDirGet(), c.dir) << c.text;
    char now[DOS_MAX_CURDIR + 1] = "";
    DosGetCurrentDirectory(0, now);
    EXPECT_STREQ(now, before) << "the current directory is as it was";
    EXPECT_EQ(DosGetCurrentDrive(), drive);
  }
}

TEST_F(Manager, AnUnreadableAddinDirectorySettingLeavesTheProgramDirectory) {
  Start("[DIRECTORIES]\r\naddin=C:\\NO\\SUCH\\PLACE\r\n");
  EXPECT_STREQ(AddinDirGet(), ProgramDirText);
}

TEST_F(Manager, AWorkingDirectoryIsMadeCurrentAndGivenBack) {
  const std::string work = MakeTestFolder("WORK");
  Start("");
  char before[DOS_MAX_CURDIR + 1] = "";
  DosGetCurrentDirectory(0, before);
  // DosGetCurrentDirectory() gives the path without drive and outer backslashes. The first three
  // characters and the last one are dropped: "C:\T\WORK\" has 10 characters, and substr(3, 6)
  // leaves "T\WORK".
  const std::string inside = work.substr(3, work.size() - 4);   // without drive and separators
  ASSERT_EQ(AddinWorkDirSet(work.c_str()), 0);
  char now[DOS_MAX_CURDIR + 1] = "";
  DosGetCurrentDirectory(0, now);
  EXPECT_EQ(std::string(now), inside);
  AddinWorkDirRestore();
  DosGetCurrentDirectory(0, now);
  EXPECT_STREQ(now, before);
  AddinDirSet(work.c_str());
  AddinWorkDirReset();
  DosGetCurrentDirectory(0, now);
  EXPECT_EQ(std::string(now), inside) << "the add-in directory";
  // The reset made the add-in directory current, so it is given back here as well; otherwise the
  // process would stay in the test's folder.
  AddinWorkDirRestore();
}

TEST_F(Manager, AddinsAreEnabledForTheMacroReaderOnceTheManagerIsOpen) {
  Start("");
  EXPECT_NE(AddinManagerFlags() & kMgrEnabled, 0);
  EXPECT_EQ(AddinsEnabled, 1);
}

// Calls the run end step by hand with records placed on the run stack. With the level at -1 it
// works on element 0.
TEST_F(Manager, TheRunEndStepActsOnTheNextLevelsFlags) {
  Start("");
  EXPECT_EQ(AddinDriver()->idleRoutine, reinterpret_cast<const void*>(&AddinRunEnd));
  AddinRunEnd();   // nothing at the current level: nothing happens
  AddinRecord* r = AddinRecordNew("C:\\X.ADN");
  ASSERT_NE(r, nullptr);
  r->flags |= kAddinInUse;
  AddinDriver()->runStack[0] = r;
  // With the key slot flag the step ends the use of the add-in: the in-use mark, the stack entry
  // and the flags are all cleared, so that the same element can serve the next run.
  AddinDriver()->runFlags[0] = kRunKeySlot;
  AddinRunEnd();
  EXPECT_EQ(r->flags & kAddinInUse, 0u);
  EXPECT_EQ(AddinDriver()->runStack[0], nullptr);
  EXPECT_EQ(AddinDriver()->runFlags[0], 0);
  AddinDriver()->runStack[0] = r;
  AddinDriver()->runFlags[0] = kRunPopsLevel;
  AddinRunEnd();
  EXPECT_EQ(AddinDriver()->runStack[0], nullptr);
  // The run end step takes the record off the stack but does not free it, so its owner, here the
  // test, has to.
  AddinRecordFree(r);
}

TEST_F(Manager, TheMacroRunRecordsAreReadyWhenTheDriverOpens) {
  Start("");
  // The driver is already open after start-up. Binding it again answers 0 and must not use up any
  // of the macro run records counted below.
  EXPECT_EQ(DriverBind(), 0);
  EXPECT_EQ(AddinRunRecordsFreeCount(), kAddinRunRecords);
}

TEST_F(Manager, AddinFilesByTheirHead) {
  Start("");
  AddinDirSet(TestDir().c_str());
  // Each file is judged by its first bytes: "MZ" goes to the interface library, "LO" is a host
  // module stub that needs more than its two letters, and an unknown head is a bad signature.
  // Contents with a zero byte are given with their length, because a plain literal would end at
  // that byte.
  struct Case {
    const char* name;
    std::string bytes;   // empty: no file
    int answer;
    uint16_t message;    // the composed message, for answer 3
  } cases[] = {
      {"NOTHING.ADN", "00ab", 0, 0},
      {"STRANGE.ADN", "XYZW", kAddinBadSignature, 0},
      {"SHORT.ADN", "LO", 3, kAddinFileUnreadable},
      {"LIST.PLC", std::string("LO\1\0", 4), 3, kAddinFileMissing},
      {"ABSENT.ADN", "", 3, kAddinFileMissing},
      {"IFACE.ADN", std::string("MZ\x90\0", 4), 3, 5},   // the interface library cannot load it
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) WriteFile(c.name, c.bytes);
    // Reset for every file, so that a number left by the case before cannot pass for this one's
    // message.
    AddinDriver()->messageNumber = 0;
    EXPECT_EQ(AddinLoadByName(c.name), c.answer) << c.name;
    if (c.answer == 3) {
      EXPECT_EQ(AddinDriver()->messageNumber, c.message) << c.name;
    }
  }
  EXPECT_EQ(AddinDriver()->runStack[0], nullptr);
}

// The third byte of the stub decides: 1 gives answer 2 and a record that can be invoked by name, 0
// gives answer 0 and a record without that flag. The flags are compared whole, so a registered
// mark would fail too.
TEST_F(Manager, AHostModuleStubWithoutRegisteringAnswersByItsThirdByte) {
  Start("");
  AddinDirSet(TestDir().c_str());
  WriteFile("STUB.ADN", std::string("LO\1\0", 4));
  EXPECT_EQ(AddinLoad("STUB.ADN", 0), 2);
  AddinRecord* r = AddinDriver()->runStack[0];
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->flags, kAddinHostModule | kAddinByName);
  WriteFile("STUB0.ADN", std::string("LO\0\0", 4));
  EXPECT_EQ(AddinLoad("STUB0.ADN", 0), 0);
  EXPECT_EQ(AddinDriver()->runStack[0]->flags, kAddinHostModule);
}

TEST_F(Manager, WithoutTheInterfaceLibraryAddinsStayOffAndTheProgramRunsOn) {
  Start("");
  std::vector<SuppliedLibrary> libs(1);
  libs[0].match = "Z5WLCI";
  // The loader answers for this library with the missing code, as if the file were not there,
  // while other libraries load as usual.
  libs[0].refuse = msg::kLibraryMissing;
  SupplyLibraries(&libs);
  EXPECT_EQ(DriverBind(), msg::kAddinsOff);
  EXPECT_EQ(AddinManagerFlags() & kMgrDriverOpen, 0);
  EXPECT_EQ(AddinAttach(ToolByName("Pantheon Menus"), TestDir().c_str()), 3) << "its library is not there";
  WriteFile("Z5WAPMNU.DLL", "MZ");
  // The attempt above left the tool failed, and a failed tool is not looked for again. Without
  // this reset the next attach would answer 3 without getting as far as the interface library.
  ToolByName("Pantheon Menus")->state = kToolNeverTried;
  EXPECT_EQ(AddinAttach(ToolByName("Pantheon Menus"), TestDir().c_str()), 3);
  // The tool's file is there now, so the message is about the add-ins being off and no longer
  // about a missing library.
  EXPECT_EQ(AddinDriver()->messageNumber, msg::kAddinsOff);
  EXPECT_EQ(ToolByName("Pantheon Menus")->state, kToolFailed);
  EXPECT_EQ(StartupStage, kStageComplete);
  EXPECT_EQ(ShellFlags & kShellShutdown, 0);
}

// The interface library itself, from the program directory, with test
// add-ins copied where the manager looks for them.
TEST_F(Manager, TheInterfaceLibraryIsBoundOnceAndGetsTheDriverRecord) {
  Start("");
  EXPECT_EQ(DriverBind(), 0);
  const HMODULE library = GetModuleHandle("Z5WLCI");
  ASSERT_NE(library, 0);
  EXPECT_EQ(DriverBind(), 0);
  // A second load by the second bind would have raised the usage count to 2, and one free at exit
  // would then not release the library.
  EXPECT_EQ(GetModuleUsage(library), 1) << "bound once";
  EXPECT_NE(AddinManagerFlags() & kMgrDriverOpen, 0);
  EXPECT_NE(AddinDriver()->context, nullptr) << "the library made its context block";
  EXPECT_NE(AddinDriver()->driverState, nullptr);
  EXPECT_NE(AddinDriver()->callbacks->routines[0], reinterpret_cast<const void*>(&HostServiceGate))
      << "its forwarders take the host's routines' places";
}

TEST_F(Manager, TheLibrarysCodeTextsComeFromTheProgramsFiles) {
  Start("");
  ASSERT_EQ(DriverBind(), 0);
  using ErrorText = uint32_t (*)(void*, uint32_t, char*, uint16_t);
  auto errorText = reinterpret_cast<ErrorText>(GetProcAddress(GetModuleHandle("Z5WLCI"), "XCIUTERRORTEXT"));
  ASSERT_NE(errorText, nullptr);
  char text[128];
  // The code's form chooses the source: 2 has a text in the library's own message file, 93 is
  // translated to a message of the program, and with 1 in the high word the low word is itself a
  // program message number.
  EXPECT_EQ(errorText(AddinDriver()->context, 2, text, sizeof text), 0u);
  EXPECT_STREQ(text, "The add-in is waiting") << "its own text in the add-in message file";
  EXPECT_EQ(errorText(AddinDriver()->context, 93, text, sizeof text), 0u);
  EXPECT_STREQ(text, TextById(msg::kOutOfMemory)) << "the program's message";
  EXPECT_EQ(errorText(AddinDriver()->context, 0x00010000u | msg::kLibraryMissing, text, sizeof text), 0u);
  EXPECT_STREQ(text, TextById(msg::kLibraryMissing));
}

// Takes one add-in through its whole life. Load, run init, invoke and remove have to come in this
// order; the record and its module id join the manager's view to the library's.
TEST_F(Manager, AnInterfaceAddinFileIsLoadedStartedInvokedAndRemoved) {
  Start("");
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TADDIN", "IFACE.ADN");
  EXPECT_EQ(AddinLoadByName(file.c_str()), 2) << "loaded, with a main entry";
  AddinRecord* r = AddinFindByName("IFACE.ADN");
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r->flags & kAddinInterface, 0u);
  EXPECT_NE(r->flags & kAddinByName, 0u);
  EXPECT_EQ(AddinDriver()->runStack[0], r);
  EXPECT_NE(GetModuleHandle("IFACE"), 0);
  HostModuleRec* em = HostModuleFind(static_cast<uint16_t>(r->moduleId));
  ASSERT_NE(em, nullptr) << "its environment data is one of the program's module records";
  EXPECT_EQ(em->frame.reason, 0) << "registered";
  EXPECT_STREQ(reinterpret_cast<AddinEmData*>(em)->name, "IFACE");
  // Noted before the removal, since the record that holds the id is gone afterwards and the last
  // check still has to ask for it.
  const uint16_t envId = static_cast<uint16_t>(r->moduleId);
  EXPECT_EQ(AddinRunInit(), 0);
  EXPECT_EQ(AddinInvokeByName("IFACE.ADN"), 0);
  // A second load of the same file does not count up a usage: it answers 3, sets message 11 and
  // leaves the first one attached, so a single remove is enough.
  EXPECT_EQ(AddinLoadByName(file.c_str()), 3) << "already attached: the manager's message";
  EXPECT_EQ(AddinDriver()->messageNumber, 11);
  EXPECT_EQ(AddinRemoveByName("IFACE.ADN"), 0);
  EXPECT_EQ(AddinFindByName("IFACE.ADN"), nullptr);
  EXPECT_EQ(GetModuleHandle("IFACE"), 0) << "its library is freed";
  EXPECT_EQ(HostModuleFind(envId), nullptr) << "and its environment data released";
}

// An interface add-in's registered @function and command run through the
// library's run entries with the routine the add-in registered.
TEST_F(Manager, AnInterfaceAddinsFunctionAndCommandRunThroughTheLibrary) {
  Start("");
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TADDIN", "IFACE.ADN");
  ASSERT_EQ(AddinLoadByName(file.c_str()), 2);
  AddinRecord* r = AddinFindByName("IFACE.ADN");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(AddinRunInit(), 0);
  const void* routine = reinterpret_cast<const void*>(GetProcAddress(GetModuleHandle("IFACE"), "AdnTestRoutine"));
  ASSERT_NE(routine, nullptr);
  // The test add-in's routine answers its user data plus its argument count.
  AddinRegistrationBlock block{40, r};
  const uint16_t owner = static_cast<uint16_t>(r->moduleId);
  AddinEntryHead* function = nullptr;
  ASSERT_EQ(AddinEntryRegister("IFUNC", routine, 2, nullptr, owner, &block, kEntryInterfaceFunction, 0, &function),
            1);
  AddinEntryHead* command = nullptr;
  ASSERT_EQ(AddinEntryRegister("ICMD", routine, 1, nullptr, owner, &block, kEntryInterfaceCommand, 0, &command), 1);

  const int depth = VsDepth();
  VsPushLong(1);
  VsPushLong(2);
  EXPECT_EQ(AddinFunctionCall(function, 2), 0);
  ASSERT_EQ(VsDepth(), depth + 1) << "the arguments gone, the result left";
  long double v = 0;
  EXPECT_EQ(VsPopFloat10(&v), 1);
  // 40 of user data plus an argument count of 2. The argument values 1 and 2 would have given 43,
  // so the result shows that the routine got the count.
  EXPECT_EQ(v, 42.0L);

  VsPushLong(7);
  EXPECT_EQ(AddinCommandCall(1, command), 0);
  EXPECT_EQ(VsDepth(), depth) << "a command leaves nothing";
  // A call raises the level while it runs. Back at -1, and with the call mark cleared below, the
  // next run starts again at element 0.
  EXPECT_EQ(AddinDriver()->level, -1);
  EXPECT_EQ(r->flags & kAddinCallActive, 0u);
  EXPECT_EQ(AddinRemoveByName("IFACE.ADN"), 0);
}

// A routine of the test's own that reads its arguments and returns a text
// through the library, as an interface add-in's @function does.
using GetNum = uint32_t (*)(void*, uint16_t, long double*);
using GetStr = uint32_t (*)(void*, uint16_t, uint16_t, char*);
using ReturnStr = uint32_t (*)(void*, const char*);
// Reads argument 1 as a number and argument 2 as a text, and then asks for the text as a number,
// which has to be refused with 74. The refused call must leave n alone, since n is used
// afterwards. A return other than 0 reports which step went wrong.
uint32_t joinArguments(void* c, uint32_t, uint16_t) {
  const HMODULE lib = GetModuleHandle("Z5WLCI");
  auto getNum = reinterpret_cast<GetNum>(GetProcAddress(lib, "XCIAFGETARGNUM"));
  auto getStr = reinterpret_cast<GetStr>(GetProcAddress(lib, "XCIAFGETARGSTR"));
  auto returnStr = reinterpret_cast<ReturnStr>(GetProcAddress(lib, "XCIAFRETURNARGSTR"));
  if (getNum == nullptr || getStr == nullptr || returnStr == nullptr) return 93;
  long double n = 0;
  char text[8] = {};
  if (getNum(c, 1, &n) != 0 || getStr(c, 2, sizeof text, text) != 0) return 74;
  if (getNum(c, 2, &n) != 74) return 1;  // a text is no number
  char out[32];
  std::snprintf(out, sizeof out, "%s=%d", text, static_cast<int>(n));
  returnStr(c, out);
  return 0;
}

TEST_F(Manager, AnInterfaceFunctionReadsItsArgumentsFromTheValueStack) {
  Start("");
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TADDIN", "IJOIN.ADN");
  ASSERT_EQ(AddinLoadByName(file.c_str()), 2);
  AddinRecord* r = AddinFindByName("IJOIN.ADN");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(AddinRunInit(), 0);
  AddinRegistrationBlock block{0, r};
  AddinEntryHead* function = nullptr;
  ASSERT_EQ(AddinEntryRegister("JOIN", reinterpret_cast<const void*>(&joinArguments), 2, nullptr,
                               static_cast<uint16_t>(r->moduleId), &block, kEntryInterfaceFunction, 0, &function),
            1);
  const int depth = VsDepth();
  VsPushLong(12);
  VsPushStringCopy("a long text");
  EXPECT_EQ(AddinFunctionCall(function, 2), 0);
  ASSERT_EQ(VsDepth(), depth + 1);
  char* result = VsPopString();
  ASSERT_NE(result, nullptr);
  // The routine's buffer has 8 places, so "a long text" arrives as "a long " with its blank and a
  // closing zero. Joined with the number 12 this gives "a long =12".
  EXPECT_STREQ(result, "a long =12") << "the text cut to the routine's buffer";
  // A popped string belongs to the caller. It is freed with its size, which includes the closing
  // zero.
  MemFree(result, static_cast<uint16_t>(std::strlen(result) + 1));
  EXPECT_EQ(AddinRemoveByName("IJOIN.ADN"), 0);
}

using GetType = uint32_t (*)(void*, uint16_t, uint16_t*);
using ReturnNum = uint32_t (*)(void*, long double);
// Answers the two arguments' types as one number: first * 10 + second.
uint32_t argumentTypes(void* c, uint32_t, uint16_t) {
  const HMODULE lib = GetModuleHandle("Z5WLCI");
  auto getType = reinterpret_cast<GetType>(GetProcAddress(lib, "XCIAFGETARGTYPE"));
  auto returnNum = reinterpret_cast<ReturnNum>(GetProcAddress(lib, "XCIAFRETURNARGNUM"));
  if (getType == nullptr || returnNum == nullptr) return 93;
  uint16_t first = 0, second = 0;
  if (getType(c, 1, &first) != 0 || getType(c, 2, &second) != 0) return 37;
  returnNum(c, first * 10.0L + second);
  return 0;
}

TEST_F(Manager, AnInterfaceFunctionTellsARangeArgumentThroughTheProgramsServices) {
  Start("");
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TADDIN", "ITYPES.ADN");
  ASSERT_EQ(AddinLoadByName(file.c_str()), 2);
  AddinRecord* r = AddinFindByName("ITYPES.ADN");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(AddinRunInit(), 0);
  AddinRegistrationBlock block{0, r};
  AddinEntryHead* function = nullptr;
  ASSERT_EQ(AddinEntryRegister("TYPES", reinterpret_cast<const void*>(&argumentTypes), 2, nullptr,
                               static_cast<uint16_t>(r->moduleId), &block, kEntryInterfaceFunction, 0, &function),
            1);
  const int depth = VsDepth();
  RangeDesc box{};
  // A block of two columns or rows each way on one sheet. It is pushed as a range, so the library
  // has to ask the program what it is before it can name the type.
  MakeRangeDesc(&box, MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 1));
  VsPushTyped(kVsRange, &box);
  VsPushLong(3);
  EXPECT_EQ(AddinFunctionCall(function, 2), 0);
  ASSERT_EQ(VsDepth(), depth + 1);
  long double v = 0;
  VsPopFloat10(&v);
  EXPECT_EQ(v, 54.0L) << "a usable range, then a number";
  EXPECT_EQ(AddinRemoveByName("ITYPES.ADN"), 0);
}

// What a range argument's handle showed the routine.
struct HandleSeen {
  uint32_t made = 99, valid = 99, resolved = 99, destroyed = 99;
  uint16_t validFlag = 9;
  std::string text;
  CellAddr start = 0, end = 0;
  void* left = &left;
};
HandleSeen g_handle;
// Takes the handle through its life: made from the argument, tested, resolved to its cells and
// destroyed. The text is copied while the handle still exists. Destroying takes the handle's
// address so that it can set it to null, which left then shows.
uint32_t rangeHandle(void* c, uint32_t, uint16_t) {
  const HMODULE lib = GetModuleHandle("Z5WLCI");
  auto getRange = reinterpret_cast<uint32_t (*)(void*, uint16_t, void**)>(GetProcAddress(lib, "XCIAFGETARGRANGE"));
  auto validFlag = reinterpret_cast<uint32_t (*)(void*, uint16_t*)>(GetProcAddress(lib, "XCIRGGETVALIDFLAG"));
  auto value = reinterpret_cast<uint32_t (*)(void*, void**)>(GetProcAddress(lib, "XCIRGGETHANDLEEM"));
  auto destroy = reinterpret_cast<uint32_t (*)(void**)>(GetProcAddress(lib, "XCIRGDESTROY"));
  if (getRange == nullptr || validFlag == nullptr || value == nullptr || destroy == nullptr) return 93;
  void* handle = nullptr;
  g_handle.made = getRange(c, 1, &handle);
  if (handle == nullptr) return 0;
  g_handle.text = static_cast<XciRangeHandleRec*>(handle)->text;
  g_handle.valid = validFlag(handle, &g_handle.validFlag);
  void* v = nullptr;
  g_handle.resolved = value(handle, &v);
  if (v != nullptr) {
    g_handle.start = ArgRangeStart(v);
    g_handle.end = ArgRangeEnd(v);
  }
  g_handle.destroyed = destroy(&handle);
  g_handle.left = handle;
  return 0;
}

TEST_F(Manager, ARangeArgumentBecomesAHandleThatFindsItsCellsAgain) {
  Start("");
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TADDIN", "IRANGE.ADN");
  ASSERT_EQ(AddinLoadByName(file.c_str()), 2);
  AddinRecord* r = AddinFindByName("IRANGE.ADN");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(AddinRunInit(), 0);
  AddinRegistrationBlock block{0, r};
  AddinEntryHead* function = nullptr;
  ASSERT_EQ(AddinEntryRegister("RANGEH", reinterpret_cast<const void*>(&rangeHandle), 1, nullptr,
                               static_cast<uint16_t>(r->moduleId), &block, kEntryInterfaceFunction, 0, &function),
            1);
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  ASSERT_EQ(PathFromText(&d.path, "C:\\DATA\\BUDGET"), 0);
  FileHandleSetClosed(&d.reserveHandle);
  // Read in place of the untitled file the program starts with.
  ASSERT_EQ(FileRecordCreate(&d, 2), 0);
  // Read after the file has been created, because the new file replaces the untitled one and the
  // range must lie on one of its sheets.
  const int sheet = FileFirstSheet(CurrentFile());
  const CellAddr first = MakeCellAddr(1, sheet, 2), last = MakeCellAddr(3, sheet, 5);
  RangeDesc box{};
  MakeRangeDesc(&box, first, last);
  VsPushTyped(kVsRange, &box);
  g_handle = HandleSeen{};
  EXPECT_EQ(AddinFunctionCall(function, 1), 0);
  // rangeHandle() returns no value of its own, but a function still leaves one result on the
  // stack, which has to be taken off.
  VsDropOne();
  EXPECT_EQ(g_handle.made, 0u);
  const std::string part = "<<BUDGET.>>";
  // The file was named without an extension, so just the dot follows BUDGET. One character more is
  // compared, the 0x19 with which the hidden range name begins.
  EXPECT_EQ(g_handle.text.substr(0, part.size() + 1), part + "\x19") << "the file, then a hidden name";
  EXPECT_EQ(g_handle.valid, 0u);
  EXPECT_EQ(g_handle.validFlag, 1);
  EXPECT_EQ(g_handle.resolved, 0u);
  EXPECT_EQ(g_handle.start, first);
  EXPECT_EQ(g_handle.end, last);
  EXPECT_EQ(g_handle.destroyed, 0u);
  EXPECT_EQ(g_handle.left, nullptr);
  // The part of the text after the file is the range name itself. It was made for the handle, so
  // finding it now would mean that destroying the handle left a name in the user's file.
  NameItemData* gone = nullptr;
  EXPECT_EQ(RangeNameFind(g_handle.text.c_str() + part.size(), CurrentFile(), &gone), 0)
      << "the hidden name went with it";
  EXPECT_EQ(AddinRemoveByName("IRANGE.ADN"), 0);
  FileCloseAll(0);
}

TEST_F(Manager, AnInterfaceToolIsLoadedFromItsDirectoryAndStarted) {
  Start("");
  // Copied under the library name the tool table gives for this tool, since the attach looks for
  // that file in the directory it is handed.
  CopyTestAddin("TADDIN", "Z5WAPMNU.DLL");
  ToolDescriptor* t = ToolByName("Pantheon Menus");
  EXPECT_EQ(AddinAttach(t, TestDir().c_str()), 0);
  // An interface add-in has no host module id to keep in the state, so this fixed value marks it
  // as attached.
  EXPECT_EQ(t->state, kToolInterface);
  ASSERT_NE(t->addinRecord, nullptr);
  EXPECT_NE(t->addinRecord->flags & kAddinHidden, 0u) << "a tool survives a clear";
  EXPECT_NE(GetModuleHandle("Z5WAPMNU"), 0);
  EXPECT_EQ(AddinDriver()->runFlags[0], 0) << "the next level's flags are cleared again";
  AddinDetachAll();
  EXPECT_NE(GetModuleHandle("Z5WAPMNU"), 0) << "hidden: still there";
}

TEST_F(Manager, AnAddinWithoutAMainEntryCannotBeInvoked) {
  Start("");
  AddinDirSet(TestDir().c_str());
  const std::string file = CopyTestAddin("TNOMAIN", "PLAIN.ADN");
  EXPECT_EQ(AddinLoadByName(file.c_str()), 0);
  AddinRecord* r = AddinFindByName("PLAIN.ADN");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->flags & kAddinByName, 0u);
  EXPECT_EQ(AddinInvokeByName("PLAIN.ADN"), 3) << "the manager's message 7";
  EXPECT_EQ(AddinDriver()->messageNumber, 7);
}

// Covers the message composer: it takes the name part of a path in capitals, puts it into the text
// and cuts both to their buffers. It answers 3, which tells callers that the message is in the
// driver record.
TEST_F(Manager, ComposedMessagesInsertTheNameAndFitTheBlock) {
  Start("");
  EXPECT_EQ(AddinError(13, 15, "C:\\SOME\\where\\thing.adn"), 3);
  EXPECT_EQ(composed(), "Cannot find the add-in file THING.ADN");
  EXPECT_EQ(AddinError(-1, 8, "x.adn"), 3);
  EXPECT_EQ(composed(), "The add-in X.ADN is not attached");
  EXPECT_EQ(AddinError(12, 7, nullptr), 3) << "a small code without a context takes the default";
  EXPECT_EQ(AddinDriver()->messageNumber, 7);
  // These codes come back unchanged: the small answers from 0 to 3 and the manager's own numbers
  // are finished results, so no message is composed for them.
  for (int code : {0, 1, 2, 3, 9218, 9739}) EXPECT_EQ(AddinError(code, 5, "y"), code);
  const std::string longName(200, 'n');
  EXPECT_EQ(AddinError(13, 15, longName.c_str()), 3);
  EXPECT_EQ(std::strlen(AddinDriver()->insertedName), static_cast<size_t>(kAddinInsertedName - 1));
  EXPECT_EQ(composed().size(), static_cast<size_t>(kAddinMessageBlock - 1));
  // For the answer 3 the help context comes from the message composed last, here with code 13,
  // which gives 9741. A number of the manager's own stands for itself if it has a help page, as
  // 9733 does and 9734 does not.
  EXPECT_EQ(AddinHelpContext(3), 9728 + 13);
  EXPECT_EQ(AddinHelpContext(9734), 0);
  EXPECT_EQ(AddinHelpContext(9733), 9728 + 5);
  EXPECT_EQ(AddinHelpContext(42), 0);
}

TEST_F(Manager, AttachByNameKnowsOnlyTheTable) {
  Start("");
  EXPECT_EQ(AddinAttachByName("No Such Tool"), msg::kLibraryMissing);
  // The same question through the host's service table: number 214 has to answer as the direct
  // call does.
  EXPECT_EQ(HostCall(&HostServiceGate, 214, "No Such Tool"), msg::kLibraryMissing);
  EXPECT_EQ(AddinAttachByName("tutorial"), 3) << "known, but its library is missing";
  EXPECT_EQ(ToolByName("Tutorial")->state, kToolFailed);
}

TEST_F(Manager, TheManagersServicesAreInTheTable) {
  Start("");
  AddinDirSet("C:\\ADD\\");
  // Compares addresses and not texts: the service hands out the manager's own buffer, so its
  // contents change with the next set.
  EXPECT_EQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(HostCall(&HostServiceGate, 370))), AddinDirGet());
  HostCall(&HostServiceGate, 371, "D:\\OTHER\\");
  EXPECT_STREQ(AddinDirGet(), "D:\\OTHER\\");
  // The braces fix the arguments at 16 bits, the width this service takes them in; plain literals
  // would be passed as int.
  EXPECT_EQ(HostCall(&HostServiceGate, 173, uint16_t{1}, uint16_t{2}), 0u);
  EXPECT_EQ(HostCall(&HostServiceGate, 177), 0u);
  // Registers the solver's library again, so that a record is there for service 468 to find. The
  // lookup disregards case, as the two spellings show.
  ToolInitSolver(ToolByName("Solver"));
  const HostResult found = HostCall(&HostServiceGate, 468, "z5tsolv.dll");
  ASSERT_NE(AddinFindByName("Z5TSOLV.DLL"), nullptr);
  EXPECT_EQ(reinterpret_cast<AddinRecord*>(static_cast<uintptr_t>(found)), AddinFindByName("Z5TSOLV.DLL"));
}

}  // namespace

namespace {

// A module that waits in the pump is not called meanwhile.
AddinModuleRecord g_waiting;
int g_innerRuns = 0;
// The 99 here and below cannot be mistaken for an answer: the checks expect 0, so they pass only
// if the calls really were made.
uint32_t g_innerAnswer = 99;
uint16_t g_yieldAnswer = 99;
int16_t g_suspendedWord = 0;
uint32_t inner(const void*, uint16_t) {
  ++g_innerRuns;
  return 5;
}
// Runs as a task inside the pump, while the module is still in its yield. It notes the module's
// callable word at that moment and then tries to call it.
uint16_t callsTheWaitingModule() {
  g_suspendedWord = g_waiting.callable;
  g_innerAnswer = CallFarEntry(&g_waiting, inner, 0, nullptr);
  return 0;
}
// Yields through the entry in the host's environment, as a module does, so control goes to the
// pump and comes back here when the pump is done.
uint32_t waits(const void*, uint16_t) {
  g_yieldAnswer = hostenv::Entry<hostenv::YieldFn>(HostEnv(), kEnvYield)();
  return 0;
}

TEST_F(Manager, AModuleSuspendedInTheYieldIsRefused) {
  Start("");
  g_waiting = AddinModuleRecord{};
  g_waiting.callable = -1;   // callable without a reason: the module's own message handling
  g_waiting.stackTop = 0x6000;
  // The task has to be set and scheduled before the module is called, since the yield inside that
  // call is what runs it. The path is: call, yield, pump, task, and the refused inner call.
  TaskSet(kTaskAddinTimer, callsTheWaitingModule);
  ScheduleTask(kTaskAddinTimer);
  EXPECT_EQ(CallFarEntry(&g_waiting, waits, 0, nullptr), 0u);
  EXPECT_EQ(g_yieldAnswer, 0) << "the pump ran";
  EXPECT_NE(g_suspendedWord, -1);
  // A refused call answers 0 and does not reach the routine. The 0 alone would be ambiguous, so
  // the run count is checked with it; a call that got through would have answered 5.
  EXPECT_EQ(g_innerAnswer, 0u);
  EXPECT_EQ(g_innerRuns, 0);
  EXPECT_EQ(g_waiting.callable, -1) << "no longer suspended";
  EXPECT_EQ(g_waiting.stackTop, 0x6000);
  // The same call that was refused during the yield now goes through, so the suspension ends with
  // the yield and does not stick to the module.
  EXPECT_EQ(CallFarEntry(&g_waiting, inner, 0, nullptr), 5u);
}

}  // namespace

// The file dialogs attach the version manager's tool before they ask for
// the shared store: its add-in hooks event 728 and its name test answers
// for names below its data directory.
TEST_F(Manager, TheFileDialogsAttachTheVersionManagerWhoseAddinAnswersForTheSharedStore) {
  Start("");
  ToolDescriptor* vm = ToolByName("Version Manager");
  ASSERT_NE(vm, nullptr);
  // The process id keeps runs that share the store from meeting each other's file, which would
  // change the answer of the open below.
  const std::string name = "~:\\W:\\MX4\\PLAN" + std::to_string(getpid()) + ".MX4";
  // A new shared file may be made where it is asked; an open finds none.
  EXPECT_EQ(FileNameCheckOnDisk(name.c_str(), 1), 0);
  EXPECT_EQ(vm->state, kToolInterface);
  EXPECT_NE(GetModuleHandle("Q7WSS"), 0);
  EXPECT_EQ(FileNameCheckOnDisk(name.c_str(), 0), kMsgNoSuchFile);
  EXPECT_EQ(FileNameCheckOnDisk("~:\\ELSEWHERE\\PLAN.MX4", 1), kMsgCheckRefused) << "no server but the local one";
  EXPECT_TRUE(ShellBoxes().empty()) << ShellBoxes()[0].caption;
}
