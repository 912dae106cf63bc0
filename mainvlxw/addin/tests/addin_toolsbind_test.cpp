// The tools manager binding in the started program: loading and binding
// Z5WTLS02 from the program directory, the session and its document, the
// object operations, the manager's notifications and the host routines it
// asks for, and the release at the end. The tests' own tools manager logs
// what the binding asks of it; the real one shows the session it opens.
#include <gtest/gtest.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "addin_fixture.h"
#include "events.h"
#include "ritext.h"
#include "shell.h"
#include "toolsbind.h"
#include "toolsfake_install.h"
#include "viewkeys.h"

namespace {

// The after-events 763 seen, with the object and the code they carry.
struct ClosedEvent {
  uint32_t object;
  int16_t code;
};
std::vector<ClosedEvent> g_closed;
int watchClosed(EventRecord* r) {
  if (r->block->event == 763 && r->args != nullptr) {
    struct Args {
      uint32_t object;
      int16_t code;
    };
    const auto* a = static_cast<const Args*>(r->args);
    g_closed.push_back({a->object, a->code});
  }
  return 0;
}

std::string Text(int n) {
  char b[128] = "";
  MessageText(n, b, sizeof b);
  return b;
}

bool ClipboardIsFree() {
  if (!OpenClipboard(g_frameHandles.frame)) return false;
  CloseClipboard();
  return true;
}

class ToolsBinding : public AddinProgram {
 protected:
  void SetUp() override {
    AddinProgram::SetUp();
    fake_ = install_.Install(HostTestDir() + "/tools");
    ASSERT_NE(fake_, nullptr);
  }
  void TearDown() override {
    ToolsShutdown();
    AddinProgram::TearDown();
    install_.Restore();
  }
  // Loads the binding and forgets what the load logged.
  void Load() {
    ASSERT_EQ(ToolsManagerLoad(), 1);
    fake_->calls.clear();
  }
  ToolsFakeObject* Object(uint32_t handle) {
    for (ToolsFakeObject* o : fake_->objects)
      if (o->ref == handle) return o;
    return nullptr;
  }
  std::vector<std::string> Calls(const std::string& entry) { return FakeCalls(*fake_, entry); }
  // The log lines naming an entry, shortened to the names.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const std::string& line : fake_->calls) out.push_back(line.substr(0, line.find(' ')));
    return out;
  }
  int32_t Notify(uint32_t object, int16_t code, intptr_t pointer, intptr_t value) {
    void* instance = object != 0 ? reinterpret_cast<void*>(Object(object)) : nullptr;
    return fake_->callback(instance, code, pointer, value);
  }
  uint32_t NewObject() {
    const uint32_t o = ToolsObjectCreateNew(0);
    EXPECT_NE(o, 0u);
    return o;
  }

  ToolsFakeInstall install_;
  ToolsFakeControl* fake_ = nullptr;
};

TEST_F(AddinProgram, WithoutTheLibraryEveryOperationFailsAndALaterOneLoadsIt) {
  ToolsFakeInstall install;
  install.Install(HostTestDir() + "/empty", "");
  EXPECT_EQ(ToolsManagerLoad(), 0);
  EXPECT_EQ(ToolsObjectCreateNew(0), 0u);
  EXPECT_EQ(ToolsObjectFromClipboard(), 0u);
  EXPECT_EQ(ToolsLinkFromClipboard(8), 0u);
  EXPECT_EQ(ToolsNewLink("App", "Topic", "Item", 3), 0u);
  EXPECT_EQ(ToolsObjectFromBento(nullptr, nullptr), 0u);
  EXPECT_EQ(ToolsClassFindByDescription("Sound"), 0u);
  EXPECT_EQ(ToolsDocRename(), 0);
  EXPECT_EQ(ToolsObjectOpen(0, 5), 0);
  EXPECT_EQ(ToolsObjectCopy(5), 0);
  EXPECT_EQ(ToolsObjectClassName(nullptr), 0);
  EXPECT_EQ(ActiveToolsObjectGet(), 0u);
  EXPECT_EQ(ToolsHostState().module, 0);
  EXPECT_EQ(ToolsHostState().session, nullptr);
  EXPECT_TRUE(ClipboardIsFree());
  install.Restore();

  // The library is there now: the next operation loads it.
  ToolsFakeControl* fake = install.Install(HostTestDir() + "/later");
  ASSERT_NE(fake, nullptr);
  EXPECT_NE(ToolsObjectFromClipboard(), 0u);
  EXPECT_NE(ToolsHostState().session, nullptr);
  ToolsShutdown();
}

TEST_F(AddinProgram, ALibraryWithoutOneEntryIsReleasedAndCountsAsAbsent) {
  ToolsFakeInstall install;
  ToolsFakeControl* fake = install.Install(HostTestDir() + "/short", "TFAKETLM");
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(GetModuleUsage(install.Module()), 1);
  EXPECT_EQ(ToolsManagerLoad(), 0);
  EXPECT_EQ(ToolsObjectCreateNew(0), 0u);
  EXPECT_TRUE(fake->calls.empty()) << "no session is asked of a library that lacks an entry";
  EXPECT_EQ(GetModuleUsage(install.Module()), 1) << "released again, once per load";
  EXPECT_EQ(ToolsHostState().module, 0);
}

TEST_F(ToolsBinding, TheLoadOpensOneSessionWithTheHostsRoutinesAndItsDocument) {
  ASSERT_EQ(ToolsManagerLoad(), 1);
  EXPECT_EQ(GetModuleUsage(install_.Module()), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"OBTKREALCREATESESSION", "OBTKSESSIONPROPERTYSET", "OBTKDOCOPEN"}));
  EXPECT_EQ(fake_->calls[0], "OBTKREALCREATESESSION Tarso Velox|vlxw.tbl|2");
  EXPECT_EQ(fake_->identity, "ObtkSession");
  EXPECT_EQ(fake_->sessionName, 7u);
  EXPECT_EQ(fake_->extraSize, 4u);
  EXPECT_EQ(fake_->calls[2], "OBTKDOCOPEN Tarso Velox|" + Text(3387));
  const ToolsHostView v = ToolsHostState();
  EXPECT_NE(v.session, nullptr);
  EXPECT_EQ(v.document, 41u);
  EXPECT_EQ(ToolsHostEntry("OBTKSAVETOFILE"), GetProcAddress(install_.Module(), "OBTKSAVETOFILE"));

  // The routines the session was given: 1 to 6 one that does nothing, 7 to
  // 12 none (the manager's own memory), 13 one that answers 1, 14 the wait
  // step, 15 none.
  for (int id = 1; id <= 6; ++id) {
    EXPECT_NE(fake_->routines[id], nullptr) << id;
    EXPECT_EQ(fake_->routines[id], fake_->routines[1]) << id;
  }
  for (int id = 7; id <= 12; ++id) EXPECT_EQ(fake_->routines[id], nullptr) << id;
  ASSERT_NE(fake_->routines[13], nullptr);
  EXPECT_EQ(reinterpret_cast<uint16_t (*)(void*)>(fake_->routines[13])(nullptr), 1);
  ASSERT_NE(fake_->routines[14], nullptr);
  EXPECT_NE(fake_->routines[14], fake_->routines[13]);
  reinterpret_cast<uint16_t (*)(void*)>(fake_->routines[14])(nullptr);
  EXPECT_EQ(fake_->routines[15], nullptr);

  // A second load finds the session open.
  EXPECT_EQ(ToolsManagerLoad(), 1);
  EXPECT_EQ(FakeCalls(*fake_, "OBTKREALCREATESESSION").size(), 1u);
}

TEST_F(ToolsBinding, ARefusedSessionOrDocumentReleasesTheLibraryOnce) {
  const struct {
    const char* refused;
    size_t destroyed;
  } cases[] = {{"OBTKREALCREATESESSION", 0}, {"OBTKSESSIONPROPERTYSET", 1}, {"OBTKDOCOPEN", 1}};
  for (const auto& c : cases) {
    fake_->calls.clear();
    fake_->refuse = {c.refused};
    fake_->errorReads = 0;
    EXPECT_EQ(ToolsManagerLoad(), 0) << c.refused;
    EXPECT_EQ(GetModuleUsage(install_.Module()), 1) << c.refused;
    EXPECT_EQ(ToolsHostState().module, 0) << c.refused;
    EXPECT_EQ(ToolsHostState().session, nullptr) << c.refused;
    EXPECT_EQ(Calls("OBTKREALDESTROYSESSION").size(), c.destroyed) << c.refused;
    if (c.destroyed) {
      EXPECT_GE(fake_->errorReads, 1) << "the error is fetched: " << c.refused;
    }
  }
  fake_->refuse.clear();
  EXPECT_EQ(ToolsManagerLoad(), 1) << "the next operation tries again";
}

TEST_F(ToolsBinding, ANewObjectIsMarkedActivatedAndBecomesOpenAndActive) {
  Load();
  const uint32_t a = NewObject();
  EXPECT_EQ(Names(), (std::vector<std::string>{"OBTKDOCRENAME", "OBTKCREATENEW", "OBTKSETINSTANCELONGPROPERTY",
                                               "OBTKINSTANCEPROPERTYSET", "OBTKACTIVATE"}));
  EXPECT_EQ(fake_->calls[0], "OBTKDOCRENAME 41 " + Text(3387)) << "an unnamed file: text 3387";
  EXPECT_EQ(fake_->calls[2], "OBTKSETINSTANCELONGPROPERTY " + std::to_string(a) + " F019=1");
  const std::string frame = std::to_string(static_cast<uint16_t>(g_frameHandles.frame));
  EXPECT_EQ(fake_->calls[3], "OBTKINSTANCEPROPERTYSET " + std::to_string(a) + " F00A=0 F009=0 F00B=0 F00C=" + frame +
                                 " F00D=" + frame + " F000=OLE F011=doc41");
  EXPECT_EQ(ToolsHostState().openObject, a);
  EXPECT_EQ(ActiveToolsObjectGet(), a);
  EXPECT_EQ(ToolsHostState().lastWidth, 0);

  // Another one while the first is open and active: the first is updated
  // and closed, the new one is open and active.
  fake_->calls.clear();
  const uint32_t b = NewObject();
  ASSERT_NE(b, a);
  const std::vector<std::string> names = Names();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(fake_->calls[0], "OBTKUPDATE " + std::to_string(a));
  EXPECT_EQ(fake_->calls[1], "OBTKCLOSE " + std::to_string(a));
  EXPECT_EQ(ToolsHostState().openObject, b);
  EXPECT_EQ(ActiveToolsObjectGet(), b);

  // An object that cannot be activated is not kept.
  fake_->refuse = {"OBTKACTIVATE"};
  fake_->calls.clear();
  EXPECT_EQ(ToolsObjectCreateNew(0), 0u);
  EXPECT_EQ(Calls("OBTKDESTROYINSTANCE").size(), 1u);
  EXPECT_EQ(ActiveToolsObjectGet(), 0u);
}

TEST_F(ToolsBinding, ClipboardObjectsAndLinksInTheirFormats) {
  Load();
  const uint32_t a = ToolsObjectFromClipboard();
  ASSERT_NE(a, 0u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"OBTKISCLIPAVAILABLE", "OBTKCREATEFROMCLIPBOARD",
                                               "OBTKSETINSTANCELONGPROPERTY", "OBTKINSTANCEPROPERTYSET",
                                               "OBTKACTIVATE", "OBTKSIZE"}));
  EXPECT_EQ(ToolsHostState().lastWidth, 1440);
  EXPECT_EQ(ToolsHostState().lastHeight, 720);
  EXPECT_TRUE(ClipboardIsFree());

  fake_->clipAvailable = false;
  fake_->calls.clear();
  EXPECT_EQ(ToolsObjectFromClipboard(), 0u);
  EXPECT_TRUE(Calls("OBTKCREATEFROMCLIPBOARD").empty());
  EXPECT_TRUE(ClipboardIsFree()) << "closed again after a refusal too";

  const struct {
    uint16_t kind;
    const char* format;
  } kinds[] = {{8, "CF_DIB"}, {2, "CF_BITMAP"}, {3, "CF_METAFILEPICT"}, {1, "-"}, {0, "-"}};
  for (const auto& k : kinds) {
    fake_->calls.clear();
    EXPECT_NE(ToolsLinkFromClipboard(k.kind), 0u) << k.kind;
    ASSERT_EQ(Calls("OBTKCREATELINKFROMCLIPBOARD").size(), 1u) << k.kind;
    EXPECT_EQ(Calls("OBTKCREATELINKFROMCLIPBOARD")[0], std::string("OBTKCREATELINKFROMCLIPBOARD ") + k.format);
    fake_->calls.clear();
    EXPECT_NE(ToolsNewLink("App", "Topic", "Item", k.kind), 0u) << k.kind;
    ASSERT_EQ(Calls("OBTKCREATENEWLINK").size(), 1u) << k.kind;
    EXPECT_EQ(Calls("OBTKCREATENEWLINK")[0], std::string("OBTKCREATENEWLINK App|Topic|Item|") + k.format);
  }
  EXPECT_TRUE(ClipboardIsFree());
  fake_->linkAvailable = false;
  EXPECT_EQ(ToolsLinkFromClipboard(8), 0u);
  EXPECT_TRUE(ClipboardIsFree());
}

TEST_F(ToolsBinding, ANewLinkIsFittedToItsSizeAndDestroyedWhenItCannotBe) {
  Load();
  const uint32_t link = ToolsNewLink("App", "Topic", "Item", 8);
  ASSERT_NE(link, 0u);
  ToolsFakeObject* o = Object(link);
  ASSERT_NE(o, nullptr);
  // The host words: not placed, and never placed before.
  const uint8_t words[4] = {0, 0, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(o->extra, words, 4), 0);
  EXPECT_EQ(o->extent.right, 1440);
  EXPECT_EQ(o->extent.bottom, 720);
  EXPECT_EQ(o->rectangle.right, 1440);
  EXPECT_EQ(ToolsHostState().lastHeight, 720);

  // The properties of the fit refused: the link is not kept.
  fake_->calls.clear();
  int sets = 0;
  fake_->onCall = [&](const std::string& entry, void*) {
    if (entry == "OBTKINSTANCEPROPERTYSET" && ++sets == 2) fake_->refuse.insert(entry);
  };
  EXPECT_EQ(ToolsNewLink("App", "Topic", "Item", 8), 0u);
  EXPECT_EQ(Calls("OBTKDESTROYINSTANCE").size(), 1u);
  fake_->onCall = nullptr;
  fake_->refuse.clear();

  // No size known: the fit still succeeds and leaves the properties alone.
  fake_->refuse = {"OBTKSIZE"};
  const uint32_t unsized = ToolsNewLink("App", "Topic", "Item", 2);
  EXPECT_NE(unsized, 0u);
}

TEST_F(ToolsBinding, OpenCloseAndDestroyKeepTheReferences) {
  Load();
  const uint32_t a = NewObject();
  ASSERT_EQ(ToolsObjectClose(a, 0), 1);
  EXPECT_EQ(ToolsHostState().openObject, 0u);
  EXPECT_EQ(ActiveToolsObjectGet(), 0u);

  fake_->calls.clear();
  EXPECT_EQ(ToolsObjectOpen(3, a), 1);
  EXPECT_EQ(Calls("OBTKOPEN"), (std::vector<std::string>{"OBTKOPEN " + std::to_string(a) + " 0 3"}));
  EXPECT_EQ(ToolsHostState().openObject, a);
  EXPECT_EQ(Calls("OBTKDOCRENAME").size(), 1u);

  // Opening another one closes this one first.
  const uint32_t b = NewObject();
  ASSERT_EQ(ToolsObjectClose(b, 0), 1);
  ASSERT_EQ(ToolsObjectOpen(0, a), 1);
  fake_->calls.clear();
  EXPECT_EQ(ToolsObjectOpen(0, b), 1);
  EXPECT_EQ(fake_->calls[0], "OBTKCLOSE " + std::to_string(a));
  EXPECT_EQ(ToolsHostState().openObject, b);

  // A refused open forgets the object as open.
  fake_->refuse = {"OBTKOPEN"};
  EXPECT_EQ(ToolsObjectOpen(0, a), 0);
  EXPECT_EQ(ToolsHostState().openObject, 0u);
  fake_->refuse.clear();

  // A refused close keeps the references.
  ASSERT_EQ(ToolsObjectOpen(0, a), 1);
  fake_->refuse = {"OBTKCLOSE"};
  EXPECT_EQ(ToolsObjectClose(a, 0), 0);
  EXPECT_EQ(ToolsHostState().openObject, a);
  fake_->refuse.clear();

  // Destroying the active object updates it first.
  const uint32_t c = NewObject();
  fake_->calls.clear();
  EXPECT_EQ(ToolsObjectDestroy(c), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"OBTKUPDATE", "OBTKCLOSE", "OBTKDESTROYINSTANCE"}));
  EXPECT_EQ(ActiveToolsObjectGet(), 0u);
  EXPECT_EQ(ToolsHostState().openObject, 0u);
  EXPECT_EQ(Object(c), nullptr);
  EXPECT_EQ(ToolsObjectDestroy(0), 0);
}

TEST_F(ToolsBinding, PaintRectanglePointSizeModeUpdateAndUnlink) {
  Load();
  const uint32_t a = NewObject();
  HDC dc = GetDC(g_frameHandles.frame);
  const std::string id = std::to_string(a);
  const std::string dcText = std::to_string(static_cast<uint16_t>(dc));

  fake_->calls.clear();
  const ToolsPaintRecord paint{10, 20, 110, 70, dc, a};
  EXPECT_EQ(ToolsObjectPaint(&paint), 1);
  EXPECT_EQ(fake_->calls, (std::vector<std::string>{
                              "OBTKINSTANCEPROPERTYSET " + id + " F00A=" + dcText + " F009=" + dcText,
                              "OBTKINSTANCEPROPERTYSET " + id + " F005=10,20,110,70 F001=10,20,110,70",
                              "OBTKPAINT " + id + " 0 10,20,110,70", "OBTKPAINT " + id + " 1 10,20,110,70",
                              "OBTKPAINT " + id + " 2 10,20,110,70"}));
  fake_->refuse = {"OBTKPAINT"};
  fake_->calls.clear();
  EXPECT_EQ(ToolsObjectPaint(&paint), 0);
  EXPECT_EQ(Calls("OBTKPAINT").size(), 1u) << "stops at the first pass that fails";
  fake_->refuse.clear();

  // Device units of a text-mapped context are its logical units.
  const ToolsRectRecord rect{5, 6, 55, 66, dc, a};
  fake_->calls.clear();
  EXPECT_EQ(ToolsObjectSetRect(&rect), 1);
  EXPECT_EQ(fake_->calls, (std::vector<std::string>{"OBTKINSTANCEPROPERTYSET " + id + " F001=5,6,55,66 F005=5,6,55,66"}));
  ReleaseDC(g_frameHandles.frame, dc);

  ToolsPointRecord point{12, 34, a};
  EXPECT_EQ(ToolsObjectClearPoint(&point), 1);
  EXPECT_EQ(point.x, 0);
  EXPECT_EQ(point.y, 0);
  EXPECT_EQ(Object(a)->values.count(0xF007), 1u);

  ToolsSizeRecord size{1, 1};
  EXPECT_EQ(ToolsObjectGetSize(a, &size), 720);
  EXPECT_EQ(size.width, 1440);
  EXPECT_EQ(ToolsObjectGetSize(0, &size), 0);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 0);

  const struct {
    uint16_t mode;
    uint32_t value;
  } modes[] = {{2, 0}, {1, 2}, {3, 2}, {0, 2}};
  for (const auto& m : modes) {
    EXPECT_EQ(ToolsObjectSetMode(a, m.mode), 1) << m.mode;
    EXPECT_EQ(Object(a)->values[0xF010], m.value) << m.mode;
  }

  EXPECT_EQ(ToolsObjectUpdate(a), 1);
  fake_->refuse = {"OBTKUPDATE", "OBTKUNLINK"};
  EXPECT_EQ(ToolsObjectUpdate(a), 0);
  EXPECT_EQ(ToolsObjectUnlink(a), 1) << "an unlink answers 1 whatever the manager said";
  EXPECT_EQ(Calls("OBTKUNLINK").size(), 1u);
}

TEST_F(ToolsBinding, ClassesByDescriptionAndTheCopyOfAnObject) {
  Load();
  const uint32_t sound = ToolsClassFindByDescription("sound");
  ASSERT_NE(sound, 0u) << "compared without regard to case";
  EXPECT_EQ(ToolsClassFindByDescription("Paintbrush"), 0u) << "a name is not a description";
  fake_->calls.clear();
  const uint32_t a = ToolsObjectCreateNew(sound);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(Calls("OBTKCREATENEW"), (std::vector<std::string>{"OBTKCREATENEW class1"}));

  // While an object is open, only the selected one is copied; none is
  // selected here.
  EXPECT_EQ(ToolsObjectCopy(a), 0);
  EXPECT_TRUE(Calls("OBTKCOPYTOCLIPBOARD").empty());
  ASSERT_EQ(ToolsObjectClose(a, 0), 1);
  EXPECT_EQ(ToolsObjectCopy(a), 1);
  EXPECT_EQ(Calls("OBTKCOPYTOCLIPBOARD").size(), 1u);
  EXPECT_TRUE(ClipboardIsFree());
  fake_->refuse = {"OBTKCOPYTOCLIPBOARD"};
  EXPECT_EQ(ToolsObjectCopy(a), 0);
  EXPECT_TRUE(ClipboardIsFree());
}

TEST_F(ToolsBinding, TheManagersNotifications) {
  Load();
  const uint32_t a = NewObject();

  // Waiting: the busy mode, then the mode that was before with bit 0x40.
  EXPECT_EQ(Notify(0, -45, 0, 0), 1);
  const uint16_t busy = ModeIndicatorSet(0);
  ModeIndicatorSet(busy);
  EXPECT_EQ(Notify(0, -46, 0, 0), 1);

  // A new point, and a new rectangle, of the object.
  ObtkPoint16 p{7, 8};
  EXPECT_EQ(Notify(a, -37, 0, reinterpret_cast<intptr_t>(&p)), 1);
  EXPECT_EQ(Object(a)->point.x, 7);
  EXPECT_EQ(Object(a)->point.y, 8);
  ObtkRect16 r{1, 2, 3, 4};
  EXPECT_EQ(Notify(a, -4, 1, reinterpret_cast<intptr_t>(&r)), 1);
  EXPECT_EQ(Object(a)->rectangle.bottom, 4);

  // Routines asked for later: 7 to 12 are none, 15 is none.
  uint16_t ids[] = {13, 7, 12, 15, 14, 0};
  void* out[5] = {&p, &p, &p, &p, &p};
  EXPECT_EQ(Notify(0, -22, reinterpret_cast<intptr_t>(ids), reinterpret_cast<intptr_t>(out)), 1);
  EXPECT_EQ(out[0], fake_->routines[13]);
  EXPECT_EQ(out[1], nullptr);
  EXPECT_EQ(out[2], nullptr);
  EXPECT_EQ(out[3], nullptr);
  EXPECT_EQ(out[4], fake_->routines[14]);

  // Deactivated: no longer active, still open.
  EXPECT_EQ(Notify(a, -6, 0, 0), 1);
  EXPECT_EQ(ActiveToolsObjectGet(), 0u);
  EXPECT_EQ(ToolsHostState().openObject, a);

  // Gone: neither open nor active.
  EXPECT_EQ(Notify(a, -1, 0, 0), 1);
  EXPECT_EQ(ToolsHostState().openObject, 0u);

  // Open asked for by the server.
  EXPECT_EQ(Notify(a, -3, 0, 0), 1);
  EXPECT_EQ(ToolsHostState().openObject, a);

  // Closed by the server: closed on our side too, also for an object that
  // is neither open nor active, and event 763 follows each time.
  const HookDispatcher before = HookDispatcherSet(watchClosed);
  HookBitsOr(763, 1);
  g_closed.clear();
  fake_->calls.clear();
  EXPECT_EQ(Notify(a, -2, 0, 0), 1);
  EXPECT_EQ(Calls("OBTKCLOSE").size(), 1u);
  EXPECT_EQ(ToolsHostState().openObject, 0u);
  fake_->calls.clear();
  EXPECT_EQ(Notify(a, -2, 0, 0), 1);
  EXPECT_EQ(Calls("OBTKCLOSE").size(), 1u);
  fake_->refuse = {"OBTKCLOSE"};
  EXPECT_EQ(Notify(a, -2, 0, 0), 0) << "the close's answer";
  fake_->refuse.clear();
  ASSERT_EQ(g_closed.size(), 3u);
  EXPECT_EQ(g_closed[1].object, a);
  EXPECT_EQ(g_closed[1].code, -2);
  HookBitsClear(763, 1);
  HookDispatcherSet(before);

  EXPECT_EQ(Notify(a, -5, 0, 0), 0) << "a code the host does not know";
}

TEST_F(ToolsBinding, TheShutdownDestroysTheOpenObjectEndsTheSessionAndReleasesTheLibrary) {
  Load();
  const uint32_t a = NewObject();
  fake_->calls.clear();
  ToolsShutdown();
  EXPECT_EQ(Names(), (std::vector<std::string>{"OBTKUPDATE", "OBTKCLOSE", "OBTKDESTROYINSTANCE", "OBTKDOCCLOSE",
                                               "OBTKREALDESTROYSESSION"}));
  EXPECT_EQ(GetModuleUsage(install_.Module()), 1) << "only the test's own reference is left";
  const ToolsHostView v = ToolsHostState();
  EXPECT_EQ(v.module, 0);
  EXPECT_EQ(v.session, nullptr);
  EXPECT_EQ(v.openObject, 0u);
  // An object kept from before is not a reason to load the library again.
  EXPECT_EQ(ToolsObjectDestroy(a), 0);
  EXPECT_EQ(ToolsObjectUpdate(a), 0);
  EXPECT_EQ(ToolsHostState().module, 0);
  EXPECT_EQ(GetModuleUsage(install_.Module()), 1);
}

// The real tools manager from the program directory: the session it opens
// for the program and its client document, and the release.
TEST_F(AddinProgram, TheToolsManagerOfTheProgramDirectoryOpensTheSession) {
  ASSERT_EQ(ToolsManagerLoad(), 1);
  const ToolsHostView v = ToolsHostState();
  EXPECT_GE(v.module, 32);
  EXPECT_NE(v.session, nullptr);
  EXPECT_NE(v.document, 0u);
  EXPECT_EQ(std::string(v.documentName), Text(3387));
  EXPECT_EQ(ToolsDocRename(), 1);
  EXPECT_EQ(ToolsClassFindByDescription("no such class"), 0u);
  const HINSTANCE module = static_cast<HINSTANCE>(v.module);
  ToolsShutdown();
  EXPECT_EQ(GetModuleUsage(module), 0) << "released";
  EXPECT_EQ(ToolsHostState().session, nullptr);
}

}  // namespace
