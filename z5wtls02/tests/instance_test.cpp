// Instances: creation, states, properties, cloning, the data context and
// destruction.
#include "tls_fixture.h"

#include <win/dos.h>

#include <algorithm>
#include <cstring>
#include <map>

#include <algorithm>
#include <cstring>
#include <map>

TEST_F(ToolsTest, NewInstancesGoToTheFrontOfTheList) {
  OpenWithTool();
  OBTKINSTANCE first = NewTool();
  OBTKINSTANCE second = NewTool();
  // The list is a ring whose head is a node of its own, not an instance. A new instance goes in
  // right behind the head, so the walk gives second, first and then the head again.
  EXPECT_EQ(session_->instanceList->next, second);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->next, session_->instanceList);
  EXPECT_EQ(first->state, kObtkStateNone) << "the server part is made on first use";
  EXPECT_EQ(first->value23, 1u);
  EXPECT_EQ(first->background, 0x00FFFFFFu);
}

// Terminating copies property 23 from the library into value23, and that copy answers until the
// next activation. The numbers show which source was used: a new instance has 1, terminating
// stores 23, and the 99 set afterwards is not seen until the instance is active again.
TEST_F(ToolsTest, KeptValuesAreAnsweredWithoutTheServerWhileNotActive) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  ASSERT_EQ(OBTKACTIVATE(i), 1);
  // Set while the instance is active, so that the 23 can reach value23 by way of the terminate
  // call alone.
  Tool().version = 23;
  ASSERT_EQ(OBTKTERMINATE(i), 1);
  EXPECT_EQ(i->state, kObtkStateCreated);
  EXPECT_EQ(i->value23, 23u);
  int before = Tool().calls[kTProperty];
  Tool().version = 99;
  EXPECT_EQ(OBTKGETINSTANCELONGPROPERTY(i, 23), 23);
  EXPECT_EQ(Tool().calls[kTProperty], before) << "the library is not asked in state 1";
  ASSERT_EQ(OBTKACTIVATE(i), 1);
  EXPECT_EQ(OBTKGETINSTANCELONGPROPERTY(i, 23), 99) << "asked while active";
}

TEST_F(ToolsTest, OnlyUnknownIdsGoToTheServer) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  // A list ends with a record whose id is 0. The background is answered from the instance itself,
  // so one id of the two reaches the library, and the results are merged back into the caller's
  // records.
  ObtkPropRecord list[] = {{kObtkPropBackground, 0, 0, 0}, {kTPropAnswered, 0, 0, 0}, {0, 0, 0, 0}};
  EXPECT_EQ(OBTKINSTANCEPROPERTY(i, list), 2);
  ASSERT_EQ(Tool().seenCount, 1);
  EXPECT_EQ(Tool().seenIds[0], kTPropAnswered);
  // The unary plus hands the macro a copy of the value instead of a reference to the record's
  // field.
  EXPECT_EQ(+list[0].value, 0x00FFFFFFu);
  EXPECT_EQ(+list[1].value, 777u);

  ObtkPropRecord unknown[] = {{kTPropAnswered, 0, 0, 0}, {0x7777, 0, 0, 0}, {0, 0, 0, 0}};
  // One unanswered id pulls the result for the whole list down from 2 to 1, even though the other
  // id was answered. The single-value call below turns such a result into -1.
  EXPECT_EQ(OBTKINSTANCEPROPERTY(i, unknown), 1);
  EXPECT_EQ(Tool().seenCount, 2) << "nothing handled here: the whole list goes";
  EXPECT_EQ(OBTKGETINSTANCELONGPROPERTY(i, 0x7777), -1);
}

// The result is the status that stands earliest in the order below, not the smallest or largest
// number. With 5 and 3 the answer is 5, as 5 stands before 3; with 4 and 3 it is 3. Status 2
// stands last, so it comes out when nothing worse was reported.
TEST_F(ToolsTest, TheWorstStatusComesFirstInTheOrder) {
  struct Case {
    uint16_t s101, s102, result;
  };
  // Order: 0, 1, 6, 5, 7, 3, 4, 2.
  const Case cases[] = {{2, 2, 2}, {5, 3, 5}, {3, 7, 7}, {4, 3, 3}, {6, 0, 0}, {1, 6, 1}, {4, 2, 4}};
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  for (const Case& c : cases) {
    Tool().statusFor101 = c.s101;
    Tool().statusFor102 = c.s102;
    // The list is built anew for each case because the call writes its answers into the records.
    ObtkPropRecord list[] = {{kObtkPropPrintFlag, 0, 0, 0}, {kTPropStatus, 0, 0, 0}, {kTPropStatus2, 0, 0, 0},
                             {0, 0, 0, 0}};
    EXPECT_EQ(OBTKINSTANCEPROPERTY(i, list), c.result) << c.s101 << "," << c.s102;
  }
  EXPECT_EQ(OBTKINSTANCEPROPERTY(i, nullptr), 0);
}

TEST_F(ToolsTest, GeometryAndDeviceProperties) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  // Setting a value answers 2 when it was taken, the same number a fully answered list gives.
  EXPECT_EQ(OBTKSETSCALING(i, 100, 50), 2);
  EXPECT_EQ(i->scaleX, 100);
  EXPECT_EQ(i->scaleY, 50);
  ObtkRect16 r{};
  EXPECT_EQ(OBTKSETINSTANCELONGPROPERTY(i, kObtkPropRectangle, OBTKFARREF(&r)), 2);
  ObtkRect16 back = {9, 9, 9, 9};
  // The right edge lies left of the left edge. The rectangle is kept as given, neither swapped nor
  // made positive, so -30 must come back.
  ObtkRect16 set = {10, 20, -30, 40};
  OBTKSETINSTANCELONGPROPERTY(i, kObtkPropRectangle, OBTKFARREF(&set));
  ObtkPropRecord get[] = {{kObtkPropRectangle, 0, 0, OBTKFARREF(&back)}, {0, 0, 0, 0}};
  OBTKINSTANCEPROPERTY(i, get);
  EXPECT_EQ(back.right, -30);
  // Scaling is given as a rectangle and kept as its width and height: from 5 to -95 is 100, and
  // from 5 to 55 is 50.
  ObtkRect16 scale = {5, 5, -95, 55};
  OBTKSETINSTANCELONGPROPERTY(i, kObtkPropScaling, OBTKFARREF(&scale));
  EXPECT_EQ(i->scaleX, 100) << "absolute differences";
  EXPECT_EQ(i->scaleY, 50);
  // The window is kept in 16 bits, so 0x12345678 comes back as 0x5678.
  EXPECT_EQ(OBTKSETINSTANCELONGPROPERTY(i, kObtkPropWindow, 0x12345678), 2);
  EXPECT_EQ(OBTKGETINSTANCELONGPROPERTY(i, kObtkPropWindow), 0x5678);
  char text[80];
  // The text is cut to 79 characters, which with the terminator just fill the 80-byte buffer it is
  // read back into.
  std::string longText(100, 't');
  OBTKSETINSTANCELONGPROPERTY(i, kObtkPropText, OBTKFARREF(longText.c_str()));
  ObtkPropRecord t[] = {{kObtkPropText, 0, 0, OBTKFARREF(text)}, {0, 0, 0, 0}};
  OBTKINSTANCEPROPERTY(i, t);
  EXPECT_EQ(std::string(text), std::string(79, 't'));
  EXPECT_EQ(OBTKSETINSTANCELONGPROPERTY(i, kObtkPropText, 0xFFFFFFF0u), 0) << "a reference to nothing";

  int16_t w = 0, h = 0;
  EXPECT_EQ(OBTKSIZE(i, &w, &h), 1);
  EXPECT_EQ(w, 1440);
  EXPECT_EQ(h, 720);
  // Makes the library's size call fail. The answer is then 0, but both sizes are still written, as
  // 4320, so a caller must go by the answer and not by the values to notice the failure.
  Tool().code[kTSize] = 5;
  EXPECT_EQ(OBTKSIZE(i, &w, &h), 0);
  EXPECT_EQ(w, 4320);
  EXPECT_EQ(h, 4320);
}

// Closing counts in the open state and terminating in the active one. In any other state tried
// here the call still answers 1 but does not reach the library, so the call counts, not the
// answers, show what happened. The states passed through are active, open, active and created.
TEST_F(ToolsTest, CloseAndTerminateActOnlyInTheirStates) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  ASSERT_EQ(OBTKACTIVATE(i), 1);
  EXPECT_EQ(OBTKCLOSE(i), 1);
  EXPECT_EQ(Tool().calls[kTClose], 0);
  ASSERT_EQ(OBTKOPEN(i, 0, 0), 1);
  EXPECT_EQ(OBTKTERMINATE(i), 1);
  EXPECT_EQ(Tool().calls[kTTerminate], 0) << "not in state 3";
  EXPECT_EQ(OBTKCLOSE(i), 1);
  EXPECT_EQ(i->state, kObtkStateActive);
  EXPECT_EQ(OBTKTERMINATE(i), 1);
  // The instance is already back in the created state, so this second call leaves the count at 1.
  EXPECT_EQ(OBTKTERMINATE(i), 1);
  EXPECT_EQ(Tool().calls[kTTerminate], 1);
  EXPECT_EQ(i->state, kObtkStateCreated);
}

// One call takes the instance from open through active to created and then destroys its data, with
// one library call for each step. Callers need not close or terminate first.
TEST_F(ToolsTest, DestroyingAnOpenInstanceWalksItDown) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  ASSERT_EQ(OBTKOPEN(i, 0, 0), 1);
  EXPECT_EQ(OBTKDESTROYINSTANCE(i), 1);
  EXPECT_EQ(Tool().calls[kTClose], 1);
  EXPECT_EQ(Tool().calls[kTTerminate], 1);
  EXPECT_EQ(Tool().calls[kTDestroy], 1);
  // With the last instance gone the head points at itself, which is how an empty list looks.
  EXPECT_EQ(session_->instanceList->next, session_->instanceList);
  EXPECT_EQ(OBTKDESTROYINSTANCE(nullptr), 1);
}

TEST_F(ToolsTest, AClone) {
  OpenWithTool();
  OBTKSETSESSIONLONGPROPERTY(session_, 2, 4);
  OBTKINSTANCE i = NewTool();
  // Written straight into the source, so that finding it in the clone proves the field was copied.
  i->point = {3, 4};
  // Without this the library hands out no copy of its data, and the clone would have nothing to be
  // made from.
  Tool().giveCopy = 1;
  OBTKINSTANCE c = OBTKCLONE(i);
  ASSERT_NE(c, nullptr) << OBTKERROR(session_);
  EXPECT_EQ(c->creationKind, kObtkCreateStream);
  EXPECT_EQ(c->state, kObtkStateCreated);
  EXPECT_EQ(c->cls, i->cls);
  EXPECT_EQ(c->point.x, 3);
  ASSERT_NE(OBTKEXTRALOCK(c), nullptr);
  EXPECT_NE(OBTKEXTRALOCK(c), OBTKEXTRALOCK(i)) << "its own extra block";
  EXPECT_EQ(session_->instanceList->next, c);
  EXPECT_NE(c->data, i->data);
  EXPECT_NE(Tool().lastCreateHandle, 0u) << "the copy's data came from the source's copy";
  ASSERT_NE(c->storage, nullptr);
  EXPECT_EQ(c->storage->Kind(), kObtkStorageDisk);
}

TEST_F(ToolsTest, AClonesSharedStorageOutlivesItsSource) {
  OpenWithTool();
  std::string file = TempFile("shared.tt1", "shared data");
  OBTKINSTANCE i = OBTKCREATEFROMFILE(session_, file.c_str(), nullptr);
  ASSERT_EQ(OBTKACTIVATE(i), 1);
  // The instance is taken up and down once before it is cloned, and its file is not changed in
  // between. The clone can therefore use the same storage instead of getting one of its own.
  ASSERT_EQ(OBTKTERMINATE(i), 1);
  OBTKINSTANCE c = OBTKCLONE(i);
  ASSERT_NE(c, nullptr) << OBTKERROR(session_);
  EXPECT_EQ(c->storage, i->storage) << "the storage mark equals value 30";
  // Two instances hold the storage and the count is 1, so it counts the holders beyond the first.
  // Destroying the source must not take the storage away from the clone, which the save below
  // reads from.
  EXPECT_EQ(c->storage->sharers, 1);
  EXPECT_EQ(OBTKDESTROYINSTANCE(i), 1);
  ASSERT_EQ(OBTKSAVETOFILE(c, "W:\\copy.out"), 1) << OBTKERROR(session_);
  HFILE f = _lopen("W:\\copy.out", OF_READ);
  char buffer[32] = {};
  // One byte less than the buffer is read; the buffer was zeroed, so the text is terminated
  // whatever the file holds.
  _lread(f, buffer, sizeof buffer - 1);
  _lclose(f);
  EXPECT_STREQ(buffer, "shared data");
}

TEST_F(ToolsTest, TheDataContextIsCopiedWithinItsSize) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  EXPECT_EQ(OBTKGETCONTEXTSIZE(i), 0u) << "no copy given";
  Tool().giveCopy = 1;
  uint32_t size = OBTKGETCONTEXTSIZE(i);
  ASSERT_GT(size, 0u);
  // The buffer is 16 bytes longer than the context and the call is told the full length. The 0xEE
  // bytes behind the context must survive, which shows that the copy stops at the context's size
  // and not at the length passed in.
  std::vector<uint8_t> buffer(size + 16, 0xEE);
  EXPECT_EQ(OBTKGETCONTEXT(i, buffer.data(), size + 16), 1);
  for (size_t k = size; k < buffer.size(); ++k) ASSERT_EQ(buffer[k], 0xEE) << "byte " << k;
  // This instance was not made from a word processor stream, so it carries no filter context.
  EXPECT_EQ(OBTKGETFILTERCONTEXTSIZE(i), 0u);
}

TEST_F(ToolsTest, AWordProcessorStreamInstance) {
  OpenWithTool();
  const char ctx[] = "filter context";
  // The low 16 bits of 0x10007 are 7, the length of "payload". The context is passed with its
  // terminator, 15 bytes in all, so it can be compared as a string when it comes back.
  OBTKINSTANCE i = OBTKCREATEFROMSCRIBO30STREAM(session_, "doc.tt1", "payload", 0x10007, ctx, sizeof ctx);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(OBTKGETFILTERCONTEXTSIZE(i), sizeof ctx);
  char back[64] = {};
  // The length given is far above the 15 bytes stored; the stored size limits the copy.
  EXPECT_EQ(OBTKGETFILTERCONTEXT(i, back, 1000), 1);
  EXPECT_STREQ(back, ctx);
  EXPECT_EQ(i->storage->Kind(), kObtkStorageHostFile);
  EXPECT_EQ(i->secondStorage->Kind(), kObtkStorageHostFile);
  EXPECT_EQ(OBTKACTIVATE(i), 1) << OBTKERROR(session_);
  EXPECT_NE(Tool().lastCreateHandle, 0u) << "the library was given the data";
  EXPECT_STREQ(Tool().loaded, "payload") << "the low 16 bits of the size";
  EXPECT_EQ(Tool().activateMode, 1);
  // Saving to the host stream needs the host's file routines.
  EXPECT_EQ(OBTKSAVEDATATOSCRIBO30STREAM(i), 0);
  EXPECT_EQ(OBTKERROR(session_), kObtkErrOpen);
}

// Creating an instance succeeds even if no class will take it. The search for a class runs at
// activation, so that is where error 15 turns up, for a file, the clipboard and a link alike.
TEST_F(ToolsTest, NoClassForAnInstance) {
  OpenWithTool();
  std::string file = TempFile("nothing.zzz", "x");
  OBTKINSTANCE i = OBTKCREATEFROMFILE(session_, file.c_str(), nullptr);
  EXPECT_EQ(OBTKACTIVATE(i), 0);
  EXPECT_EQ(OBTKERROR(session_), 15);
  EXPECT_EQ(OBTKINSTANCEGETCLASS(i), nullptr);
  OBTKINSTANCE clip = OBTKCREATEFROMCLIPBOARD(session_, "CF_TEXT");
  EXPECT_EQ(OBTKACTIVATE(clip), 0);
  EXPECT_EQ(OBTKERROR(session_), 15);
  OBTKINSTANCE link = OBTKCREATENEWLINK(session_, "a", nullptr, "c", nullptr);
  EXPECT_EQ(OBTKACTIVATE(link), 0);
  EXPECT_EQ(OBTKERROR(session_), 15) << "no OLE1 class in this session";
}

namespace {

// A class of the test itself whose server refuses activation with the
// coded error that sends the search on to the next class.
struct RefusingServer : ObtkServer {
  // Taken over from the class when the server is made. Changing the class's flag later affects
  // servers made from then on, not this one.
  bool refuse;
  ObtkClass* cls;
  RefusingServer(ObtkInstance* i, ObtkClass* c, bool r) : ObtkServer(i), refuse(r), cls(c) {}
  ObtkHandle CreateData(ObtkHandle data) override { return data; }
  void Activate(uint16_t) override {
    if (refuse) ObtkFail(instance->session, kObtkErrRetryClass);
  }
  ObtkRect16 Size() override { return {}; }
  void Paint(const ObtkRect16&, uint16_t) override {}
  ObtkHandle CopyData(uint16_t) override { return 0; }
  void GetProperties(ObtkPropRecord*) override {}
  void SetProperties(ObtkPropRecord*) override {}
  void Open(uint16_t, uint16_t) override {}
  int32_t Message(const MSG&) override { return 0; }
  void Close() override {}
  void Terminate() override {}
  void DestroyData() override {}
  uint16_t Update() override { return 0; }
  uint16_t Unlink() override { return 0; }
  uint16_t CopyToClipboard() override { return 0; }
  // The duplicate is bound to the copied instance but keeps the same class and the same answer to
  // activation.
  std::unique_ptr<ObtkServer> DuplicateFor(ObtkInstance* copy) override {
    return std::make_unique<RefusingServer>(copy, cls, refuse);
  }
  ObtkClass* Class() override { return cls; }
  uint16_t Connected() override { return 0; }
  void SaveToStorage(ObtkStorage*) override {}
};

// Accepts whatever it is offered, so the order of the entries alone decides which class is tried
// first. The count of servers made shows how often the search came by.
struct AcceptingClass : ObtkClass {
  bool refuse;
  int made = 0;
  explicit AcceptingClass(bool r) : refuse(r) {}
  std::string ClipFormats() const override { return std::string(); }
  bool Accepts(int, const char*, const char*) override { return true; }
  std::unique_ptr<ObtkServer> MakeServer(ObtkInstance* i) override {
    ++made;
    return std::make_unique<RefusingServer>(i, this, refuse);
  }
  uint16_t GetClassProperties(ObtkPropRecord*) override { return 0; }
  uint16_t SetClassProperties(ObtkPropRecord*) override { return 0; }
  bool IsOle1() const override { return false; }
};

}  // namespace

TEST_F(ToolsTest, AClassThatRefusesActivationPassesTheSearchOn) {
  Open(0);
  auto* refusing = new AcceptingClass(true);
  auto* accepting = new AcceptingClass(false);
  refusing->name = "Refuses";
  accepting->name = "Accepts";
  // The order matters: the refusing class has to come first, or the search would end at the
  // accepting one without meeting a refusal.
  ObtkAppendEntry(session_, refusing);
  ObtkAppendEntry(session_, accepting);
  OBTKINSTANCE i = OBTKCREATEFROMCLIPBOARD(session_, nullptr);
  EXPECT_EQ(OBTKACTIVATE(i), 1) << OBTKERROR(session_);
  EXPECT_EQ(i->cls, accepting);
  // The refusing class was tried once, and the search did not come back to it.
  EXPECT_EQ(refusing->made, 1);
  EXPECT_EQ(i->state, kObtkStateActive);

  // Both classes refuse from here on. The first instance is not touched, as its server holds its
  // own flag. The search now runs out of classes and reports 15 instead of the last refusal, and
  // the busy count must be back at 0.
  accepting->refuse = true;
  OBTKINSTANCE none = OBTKCREATEFROMCLIPBOARD(session_, nullptr);
  EXPECT_EQ(OBTKACTIVATE(none), 0);
  EXPECT_EQ(OBTKERROR(session_), 15) << "no class left";
  EXPECT_EQ(none->busy, 0);

  // A kind that is not searched again passes the refusal on.
  OBTKINSTANCE fixed = OBTKCREATENEW(session_, refusing);
  EXPECT_EQ(OBTKACTIVATE(fixed), 0);
  EXPECT_EQ(OBTKERROR(session_), kObtkErrRetryClass);
}

namespace {

// The host's file routines over files in memory, one per mode.
std::map<uint16_t, std::string>& HostFiles() {
  static auto* files = new std::map<uint16_t, std::string>;
  return *files;
}
// What the toolkit holds as an open file: which contents it belongs to and how far it has been
// read. Writing does not use the position.
struct HostFileState {
  uint16_t mode;
  size_t at;
};
void* HostOpen(uint16_t mode, void*) {
  // A mode without contents counts as a missing file. Looking it up with [] instead would create
  // it, empty.
  if (HostFiles().count(mode) == 0) return nullptr;
  return new HostFileState{mode, 0};
}
void* HostCreate(uint16_t mode, void*) {
  HostFiles()[mode].clear();
  return new HostFileState{mode, 0};
}
int32_t HostRead(void*, void* file, void* buffer, uint32_t count) {
  auto* f = static_cast<HostFileState*>(file);
  const std::string& s = HostFiles()[f->mode];
  // Reads what is left at most: asked for 4096 bytes of a 17-byte file it gives 17, then 0 at the
  // end. The contents must not be shortened while a file is open for reading, or the subtraction
  // would wrap around.
  size_t n = std::min<size_t>(count, s.size() - f->at);
  std::memcpy(buffer, s.data() + f->at, n);
  f->at += n;
  return static_cast<int32_t>(n);
}
int32_t HostWrite(void*, void* file, const void* buffer, uint32_t count) {
  auto* f = static_cast<HostFileState*>(file);
  // Writing appends, which is enough because HostCreate has emptied the contents first.
  HostFiles()[f->mode].append(static_cast<const char*>(buffer), count);
  return static_cast<int32_t>(count);
}
int32_t HostSeek(void*, void*, int32_t, uint16_t) { return -1; }
void HostClose(uint16_t, void* file, void*) { delete static_cast<HostFileState*>(file); }

}  // namespace

TEST_F(ToolsTest, AWordProcessorStreamGoesBackThroughTheHostsFiles) {
  OpenWithTool();
  ObtkFileRoutines routines = {&HostOpen, &HostCreate, &HostRead, &HostWrite, &HostSeek, &HostClose};
  ASSERT_EQ(OBTKSETSESSIONLONGPROPERTY(session_, kObtkSessionFileRoutines, OBTKFARREF(&routines)), 1);
  HostFiles().clear();
  // Mode 1 is the document to be read. The instance below is created without any data of its own,
  // so the text can come from nowhere else.
  HostFiles()[1] = "from the document";
  OBTKINSTANCE i = OBTKCREATEFROMSCRIBO30STREAM(session_, "doc.tt1", nullptr, 0, nullptr, 0);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(OBTKSAVEDATATOSCRIBO30STREAM(i), 1) << OBTKERROR(session_);
  EXPECT_EQ(HostFiles()[2], "from the document") << "the export is written through mode 2";
  EXPECT_EQ(i->storage->Kind(), kObtkStorageDisk) << "no longer reading the host's document";
  // The library was given the text on the way, so the export went through it.
  EXPECT_STREQ(Tool().loaded, "from the document");
}
