// Add-in entries: registration under cut, upper-cased keys with one name per
// dictionary, the written form of an @function, calls from formulas, and
// library routines called through their type strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "addin_fixture.h"
#include "addinentry.h"
#include "addinhost.h"
#include "addinmgr.h"
#include "cellentry.h"
#include "celladdr.h"
#include "formula.h"
#include "hostgate.h"
#include "hostmodule.h"
#include "intl.h"
#include "recalc.h"
#include "ritext.h"
#include "slots.h"
#include "valstack.h"

namespace {

// A host-module record of the add-in list for a test owner.
struct Owner {
  // Entries name their owner by this record's sequence, while the registration calls take the id
  // below.
  AddinRecord* record;
  uint16_t id;
};
Owner owner(const char* path, uint16_t id, bool hidden = false) {
  AddinRecord* r = AddinRecordNewHostModule(path, id, 1);
  if (r != nullptr && hidden) r->flags |= kAddinHidden;
  return Owner{r, id};
}

// Gives the text AddinFunctionNameText writes for the name at the start of source, or "" when it
// is refused. The text comes back as n bytes, so it is copied by count and freed with that same
// size.
std::string writtenForm(const char* source) {
  const char* cursor = source;
  uint8_t flags = 0;
  uint16_t count = 0;
  char* text = nullptr;
  const int n = AddinFunctionNameText(&cursor, &flags, &count, &text);
  if (n <= 0 || text == nullptr) return "";
  std::string s(text, size_t(n));
  MemFree(text, uint16_t(n));
  return s;
}

// A host-module @function: the sum of its arguments, or ERR for none.
uint32_t sumRoutine(const void* a, uint16_t) {
  ModuleCallArgs args;
  // The block arrives untyped and is copied out rather than read through a cast pointer. The pops
  // below run from the last argument to the first, which makes no difference to a sum.
  std::memcpy(&args, a, sizeof args);
  long double sum = 0;
  for (int i = 0; i < args.count; ++i) {
    long double v = 0;
    VsPopFloat10(&v);
    sum += v;
  }
  // Both branches push one result, so a call takes count values off the stack and leaves one.
  if (args.count == 0) VsPushErr(); else VsPushFloat10(&sum);
  return 0;
}

// A host module of test routines: its record factory hands out one record.
HostModuleRec g_moduleRecord;
// Each call clears and hands out the same global record, so a second module made this way would
// overwrite the first one's state.
HostModuleRec* createRecord(HostEnvRecord*) {
  g_moduleRecord = HostModuleRec{};
  g_moduleRecord.frame.callable = -1;
  g_moduleRecord.answer = 1;
  std::strcpy(g_moduleRecord.name, "SUMS");
  return &g_moduleRecord;
}
uint32_t noAnswer(const void*, uint16_t) { return 0; }
HostModuleRec* appendModule() {
  DllOps ops{};
  ops.count = kModuleEntries;
  ops.entry[0] = reinterpret_cast<FARPROC>(&noAnswer);
  ops.entry[1] = reinterpret_cast<FARPROC>(&noAnswer);
  ops.entry[2] = reinterpret_cast<FARPROC>(&noAnswer);
  // The first three entries just answer 0; this one is the factory that supplies the module's
  // record.
  ops.entry[3] = reinterpret_cast<FARPROC>(&createRecord);
  HostModuleRec* r = HostModuleAppend(&ops, nullptr);
  // The table is copied into the record because ops is a local that ends with this function.
  if (r != nullptr) r->binding = ops;
  return r;
}

class Entries : public AddinProgram {
 protected:
  // The add-in records and any values a test left on the stack go first, before the base class
  // takes down its own set-up.
  void TearDown() override {
    for (AddinRecord* r : made_) AddinRecordFree(r);
    VsDropMany(VsDepth());
    AddinProgram::TearDown();
  }
  Owner Make(const char* path, uint16_t id, bool hidden = false) {
    Owner o = owner(path, id, hidden);
    made_.push_back(o.record);
    return o;
  }
  AddinEntryHead* Register(const char* name, uint16_t id, uint16_t type = kEntryModuleFunction,
                           const void* routine = reinterpret_cast<const void*>(&sumRoutine),
                           const void* context = nullptr, uint16_t count = 1, uint32_t flags = 0) {
    // The pointer stays null when registration is refused, so tests check the returned entry
    // instead of the answer.
    AddinEntryHead* e = nullptr;
    AddinEntryRegister(name, routine, count, nullptr, id, context, type, flags, &e);
    return e;
  }
  std::vector<AddinRecord*> made_;
};

TEST_F(Entries, ANameIsCutToSixteenUpperCasedAndRegisteredOnce) {
  const Owner a = Make("C:\\ADDINS\\FIRST.DLL", 901);
  const Owner b = Make("C:\\ADDINS\\SECOND.DLL", 902);
  // Twenty letters go in, a to t, and the sixteen from A to P are kept.
  AddinEntryHead* e = Register("abcdefghijklmnopqrst", a.id);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "ABCDEFGHIJKLMNOP");
  // The unary plus hands the check a copy of the field, which also works for a field that a
  // reference cannot bind to.
  EXPECT_EQ(+e->owner, +a.record->sequence);
  EXPECT_EQ(+e->classFlags, kEntryClassOther) << "kind 0 is neither 1 nor 2";

  // A non-null start value makes the null check below prove that the refusal itself clears the
  // pointer.
  AddinEntryHead* second = reinterpret_cast<AddinEntryHead*>(1);
  // Seventeen letters, which cut to sixteen give the name already registered for the first add-in.
  // The clash shows that the cut comes before the comparison.
  EXPECT_EQ(AddinEntryRegister("ABCDEFGHIJKLMNOPQ", reinterpret_cast<const void*>(&sumRoutine), 1, nullptr, b.id,
                               nullptr, kEntryModuleFunction, 0, &second),
            0);
  EXPECT_EQ(second, nullptr) << "another add-in's same name is refused";
  EXPECT_EQ(AddinEntryRegister("", nullptr, 0, nullptr, a.id, nullptr, 0, 0, &second), 0);
  EXPECT_EQ(AddinEntryRegister("OTHER", nullptr, 0, nullptr, 999, nullptr, 0, 0, &second), 0) << "unknown owner";
  // The same name is free in the other dictionary.
  EXPECT_NE(Register("ABCDEFGHIJKLMNOP", b.id, kEntryModuleCommand), nullptr);
}

TEST_F(Entries, ClassFlagsByKindAndAVariableListTakesThirtyOne) {
  const Owner a = Make("C:\\ADDINS\\KINDS.DLL", 903);
  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t cls;
    uint8_t maximum;
  } cases[] = {
      {"KINDONE", 1, kEntryClassKind1, 2},
      {"KINDTWO", 2, 0, 2},
      {"KINDFOUR", 4, kEntryClassOther, 2},
      {"VARIABLE", 8 | 1, kEntryClassKind1 | kEntryVariable, kEntryVariableMax},
  };
  // Each case registers with a count of 2, and that is the maximum unless bit 8 is set. VARIABLE
  // passes 8 | 1 = 9: the 1 gives its class as in KINDONE, and the 8 adds the variable flag and
  // lifts the maximum to kEntryVariableMax.
  for (const Case& c : cases) {
    AddinEntryHead* e = Register(c.name, a.id, kEntryModuleFunction, nullptr, nullptr, 2, c.flags);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(+e->classFlags, c.cls) << c.name;
    EXPECT_EQ(+e->maximumArguments, c.maximum) << c.name;
  }
}

TEST_F(Entries, TheWrittenFormQualifiesUnlessTheOwnerIsHidden) {
  const Owner shown = Make("C:\\ADDINS\\SHOWN.DLL", 904);
  const Owner hidden = Make("C:\\ADDINS\\QUIET.DLL", 905, true);
  ASSERT_NE(Register("OPEN", shown.id), nullptr);
  ASSERT_NE(Register("NAME", hidden.id), nullptr);
  const std::string open = TextById(kMsgQualifierOpen), close = TextById(kMsgQualifierClose);
  EXPECT_EQ(writtenForm("NAME(1)"), "@NAME(");
  // The qualifier is the file name from the owner's path without folder or extension, so SHOWN.DLL
  // gives SHOWN.
  EXPECT_EQ(writtenForm("open(1)"), "@" + open + "SHOWN" + close + "OPEN(");
  // A qualifier already in the source is matched in either case and written back in upper case,
  // not added a second time.
  EXPECT_EQ(writtenForm((open + "shown" + close + "OPEN(1)").c_str()), "@" + open + "SHOWN" + close + "OPEN(");
  // OPEN is registered, but under SHOWN. Naming QUIET finds nothing there, and the search does not
  // fall back to the other add-in.
  EXPECT_EQ(writtenForm((open + "QUIET" + close + "OPEN(1)").c_str()), "") << "the module restricts the search";
  EXPECT_EQ(writtenForm("NOSUCH(1)"), "");
  EXPECT_EQ(writtenForm((open + "ABCDEFGHIJKLMNOPQ" + close + "OPEN(1)").c_str()), "") << "module of 17";
  EXPECT_EQ(writtenForm((open + close + "OPEN(1)").c_str()), "") << "no module";
}

TEST_F(Entries, AnAddinFunctionWorksInARecalculatedFormula) {
  HostModuleRec* module = appendModule();
  ASSERT_NE(module, nullptr);
  // The record takes the module's own id, so the entry registered through the module below belongs
  // to this record and can later be dropped by its sequence.
  const Owner a = Make("C:\\ADDINS\\SUMS.DLL", module->id);
  // The module's own registration: one required argument, a variable list.
  ASSERT_EQ(HostModuleEntryRegister("FOO", &sumRoutine, 1, module, kEntryModuleFunction), 1);
  const CellAddr cell = MakeCellAddr(0, 0, 0), other = MakeCellAddr(1, 0, 0);
  // The separator depends on the international settings, so the formula is built with the current
  // one rather than a fixed comma.
  const std::string sep(1, char(IntlArgSeparator()));
  ASSERT_EQ(CellEntryStore(("@FOO(2" + sep + "3)+1").c_str(), cell), 0);
  ASSERT_EQ(CellEntryTakeError(), 0);
  RecalcNow(1);
  CellPushByAddress(cell);
  long double v = 0;
  EXPECT_EQ(VsPopFloat10(&v), 1);
  // The arguments 2 and 3 sum to 5, and the formula adds 1.
  EXPECT_EQ(v, 6.0L);

  EXPECT_EQ(CellEntryStore("@NOSUCH(1)", other), -1) << "an unknown name does not compile";
  // Once the add-in's entries are gone the compiled call gives ERR.
  uint8_t code[1200];
  uint16_t read = 0, length = 0;
  // Compiled while FOO is still registered; the code in the buffer then outlives the entry it
  // refers to.
  ASSERT_EQ(FormulaCompile("@FOO(1)", cell, code, &read, &length, 0), 0);
  AddinEntriesDropOwner(kDictFunctions, a.record->sequence);
  FormulaEval(code);
  ASSERT_EQ(VsDepth(), 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
  HostModuleUnload(module->id, 0);
}

TEST_F(Entries, TooFewArgumentsRefuseAndAnUnknownNameGivesErr) {
  const Owner a = Make("C:\\ADDINS\\CALLS.DLL", 907);
  AddinEntryHead* e = Register("NEEDSTWO", a.id, kEntryModuleFunction,
                               reinterpret_cast<const void*>(&sumRoutine), nullptr, 2);
  ASSERT_NE(e, nullptr);
  VsPushOne();
  // One value is on the stack but the entry requires two. The refusal is told by a non-zero answer
  // and leaves the stack as it was, unlike the call by name below, which takes its argument and
  // leaves ERR in its place.
  EXPECT_NE(AddinFunctionCall(e, 1), 0);
  EXPECT_EQ(VsDepth(), 1) << "the caller drops the arguments";
  VsDropMany(1);
  VsPushOne();
  AddinFunctionEvalByName("NOSUCH(", 1);
  ASSERT_EQ(VsDepth(), 1);
  EXPECT_EQ(VsTopType(), kVsErr);
}

TEST_F(Entries, TheSlotOfCode279AnswersNaForAnyArguments) {
  for (int count : {0, 1, 3}) {
    VsPushOne();  // below the arguments: must survive
    for (int i = 0; i < count; ++i) VsPushOne();
    AddinCallForward(count);
    // Two values remain whatever the count: the one pushed below the arguments and the NA. With
    // count 3, four go in, three are taken and one is added.
    ASSERT_EQ(VsDepth(), 2) << count;
    EXPECT_EQ(VsTopType(), kVsNa) << count;
    VsDropMany(2);
  }
}

// Each fixed slot calls the @function registered under its tool's name:
// slot 2 the Solver's (text 12288), the others the names of their codes.
TEST_F(Entries, TheFixedSlotsCallTheirToolsFunctions) {
  using Slot = void (*)(int);
  const struct {
    Slot body;
    uint16_t name;
  } slots[] = {{AddinSlotFunction1, 5614}, {AddinSlotFunction2, 12288}, {AddinSlotFunction3, 5616},
               {AddinSlotFunction4, 5617}, {AddinSlotFunction5, 5618}, {AddinSlotFunction6, 5619},
               {AddinSlotFunction7, 5620}};
  const Owner a = Make("C:\\ADDINS\\SLOTS.DLL", 911);
  for (const auto& slot : slots) {
    // Without a routine for its entry the slot gives ERR and takes its
    // arguments.
    VsPushOne();
    VsPushOne();
    slot.body(1);
    // Two values were pushed and the slot was told of one argument. It takes that one and adds
    // ERR, so the lower value must still be there.
    ASSERT_EQ(VsDepth(), 2) << slot.name;
    EXPECT_EQ(VsTopType(), kVsErr) << slot.name;
    VsDropMany(2);
    const char* name = TextById(slot.name);
    if (name == nullptr) continue;   // the Solver's name is in its own texts
    // The tools register their slots' names at start-up: the test's module
    // completes such an entry, or registers the name when none is there.
    AddinEntryHead* e = nullptr;
    // An answer of 0 means no entry of this name was waiting, and the name is then registered
    // afresh with the same routine.
    if (AddinEntryComplete(name, reinterpret_cast<const void*>(&sumRoutine), a.id, nullptr, kEntryModuleFunction,
                           &e) == 0)
      e = Register(name, a.id);
    ASSERT_NE(e, nullptr) << name;
    long double two = 2;
    VsPushFloat10(&two);
    // The sum of the single argument 2 is 2 again, so the result shows that the slot reached the
    // test's routine, and the depth of 1 that the argument was taken.
    slot.body(1);
    long double v = 0;
    ASSERT_EQ(VsDepth(), 1) << name;
    EXPECT_EQ(VsPopFloat10(&v), 1) << name;
    EXPECT_EQ(v, 2.0L) << name;
  }
}

TEST_F(Entries, AToolEntryIsRegisteredBeforeItsLibraryAndCompletedByItsOwner) {
  const Owner tool = Make("C:\\ADDINS\\TOOL.DLL", 909);
  const Owner loaded = Make("C:\\ADDINS\\LOADED.DLL", 910, true);
  static const uint16_t kKinds[2] = {16, 56};
  void* slot = tool.record;
  // The slot works both ways: it goes in holding the owner's record and comes out holding the new
  // entry, or null when refused. The null routine marks an entry whose library is still to come.
  ASSERT_EQ(AddinRegisterCommand("later", 2, nullptr, kKinds, kEntryInterfaceCommand, kEntryVariable, &slot), 1);
  auto* e = static_cast<AddinEntryHead*>(slot);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(+e->routine, nullptr);
  // The variable flag overrides the count of 2 given at registration.
  EXPECT_EQ(+e->maximumArguments, kEntryVariableMax);
  uint16_t kinds[2];
  std::memcpy(kinds, e->argumentKinds, sizeof kinds);
  EXPECT_EQ(kinds[0], 16);
  EXPECT_EQ(kinds[1], 56) << "the kinds are the entry's own copy";
  // A second registration of the name answers 0 with the slot emptied.
  slot = loaded.record;
  EXPECT_EQ(AddinRegisterCommand("LATER", 0, nullptr, nullptr, kEntryInterfaceCommand, 0, &slot), 0);
  EXPECT_EQ(slot, nullptr);
  // The loaded library completes it for itself.
  AddinEntryHead* done = nullptr;
  const int context = 7;
  // Completion fills in the existing entry instead of making another, so pointers taken earlier
  // stay good. Routine and owner both change: the entry passes from the tool's record to the
  // loaded library's.
  ASSERT_EQ(AddinEntryComplete("later", reinterpret_cast<const void*>(&sumRoutine), loaded.id, &context,
                               kEntryModuleCommand, &done),
            1);
  EXPECT_EQ(done, e);
  EXPECT_EQ(+done->routine, reinterpret_cast<const void*>(&sumRoutine));
  EXPECT_EQ(+done->owner, +loaded.record->sequence);
  EXPECT_TRUE(done->classFlags & kEntryHiddenOwner) << "the owner's hidden bit";
  // Completion answers 0 for a name nobody registered and, below, for an owner id that has no
  // record.
  EXPECT_EQ(AddinEntryComplete("NOSUCH", nullptr, loaded.id, nullptr, kEntryModuleCommand, &done), 0);
  EXPECT_EQ(AddinEntryComplete("LATER", nullptr, 999, nullptr, kEntryModuleCommand, &done), 0);
  // Commands are found with "-" in their names; unregistering drops it.
  EXPECT_EQ(AddinCommandFind("later"), e);
  AddinEntryHead* dashed = Register("GO-ON", tool.id, kEntryModuleCommand);
  ASSERT_NE(dashed, nullptr);
  EXPECT_EQ(AddinCommandFind("go-on"), dashed);
  EXPECT_EQ(AddinEntryUnregister(dashed, kEntryModuleCommand), 1);
  EXPECT_EQ(AddinCommandFind("GO-ON"), nullptr);
  AddinEntryHead stray{};
  // Five letters and the terminator. The stray carries a registered name, so its refusal shows
  // that unregistering goes by the entry itself and not by its name.
  std::memcpy(stray.name, "LATER", 6);
  EXPECT_EQ(AddinEntryUnregister(&stray, kEntryModuleCommand), 0) << "only an item of the dictionary";
}

TEST_F(Entries, ACommandWithoutItsRoutineTriesItsToolAgain) {
  const Owner a = Make("C:\\ADDINS\\ROUTE.DLL", 911);
  ToolDescriptor* tool = ToolByName("Maps");
  ASSERT_NE(tool, nullptr);
  // The state is set by hand as if an earlier load had failed. A call that trusted it would answer
  // at once without looking for the library.
  tool->state = kToolFailed;
  void* slot = a.record;
  // The entry has a tool but no routine, which is what sends the call below to the tool's library.
  ASSERT_EQ(AddinRegisterCommand("ROUTEIT", 0, tool, nullptr, kEntryModuleCommand, 0, &slot), 1);
  VsPushOne();
  // Cleared first, so that any text found here after the call was put there by it.
  AddinDriver()->insertedName[0] = '\0';
  const int r = AddinCommandCall(1, static_cast<AddinEntryHead*>(slot));
  EXPECT_GT(r, 2) << "the tool's library is not installed";
  EXPECT_NE(AddinDriver()->insertedName[0], '\0')
      << "a failed tool is looked for again (its name goes into the message), not answered from its state";
  EXPECT_EQ(VsDepth(), 0) << "the arguments are dropped";
  // The descriptor was not made by this test, so its state is put back for whoever uses it next.
  tool->state = kToolNeverTried;
}

TEST_F(Entries, TheGateTakesTheRegistrationServices) {
  const Owner a = Make("C:\\ADDINS\\GATED.DLL", 912);
  AddinEntryHead* e = nullptr;
  // Service 462 takes the arguments of AddinEntryRegister in the same order, and 464 those of
  // AddinEntryUnregister. The casts and braces give each argument its exact type, where a bare 1
  // would be an int and a bare nullptr no typed pointer.
  const HostResult r = HostCall(&HostServiceGate, 462, static_cast<const char*>("VIAGATE"),
                                reinterpret_cast<const void*>(&sumRoutine), uint16_t{1},
                                static_cast<const uint16_t*>(nullptr), uint16_t{a.id}, static_cast<const void*>(nullptr),
                                uint16_t{kEntryModuleFunction}, uint32_t{0}, &e);
  EXPECT_EQ(r, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "VIAGATE");
  EXPECT_EQ(HostCall(&HostServiceGate, 464, e, uint16_t{kEntryModuleFunction}), 1);
}

// ---------------------------------------------------------------- typed calls

int g_typedCalls = 0;
// The routine returns an address, so its result has to live outside the routine's own frame.
double g_doubleResult = 0;
double* twoDoubles(double a, double b) {
  ++g_typedCalls;
  // Weighted so that the order shows: 3 and 4 give 34, but swapped they would give 43.
  g_doubleResult = a * 10 + b;
  return &g_doubleResult;
}
int16_t notTruth(int16_t a) {
  ++g_typedCalls;
  return a ? 0 : 1;
}
// Byte 0 holds the length and the text starts at byte 1. The routine changes the buffer in place
// and returns null, so the result can come only from the buffer.
void* countedRewrite(uint8_t* buffer) {
  ++g_typedCalls;
  const int n = buffer[0];
  for (int i = 1; i <= n; ++i) buffer[i] = static_cast<uint8_t>(buffer[i] - 'a' + 'A');
  return nullptr;
}
void* clearBuffer(char* buffer) {
  ++g_typedCalls;
  // Wipes four bytes, the whole of the text "abcd", so the buffer reads as empty afterwards.
  std::memset(buffer, 0, 4);
  return nullptr;
}

class TypedCalls : public Entries {
 protected:
  void SetUp() override {
    Entries::SetUp();
    // The counter is global and would otherwise carry over from the test before.
    g_typedCalls = 0;
    owner_ = Make("C:\\ADDINS\\TYPED.DLL", 908);
  }
  // Registers the routine under its type string and calls it with the
  // values already pushed; the result is left on the stack.
  void Call(const char* name, const char* type, const void* routine, int count) {
    // The type string travels as the entry's context. Its first letter is the result and the rest
    // are the arguments, so "DDD" is two doubles in and one out.
    AddinEntryHead* e = Register(name, owner_.id, kEntryLibraryRoutine, routine, type, uint16_t(count));
    ASSERT_NE(e, nullptr) << name;
    // An answer of 0 does not mean the routine ran: a value or letter that does not fit also
    // answers 0 and leaves ERR on the stack.
    ASSERT_EQ(AddinFunctionCall(e, count), 0) << name;
  }
  std::string TopText() {
    // The popped string belongs to the caller and is freed with its length plus the terminator.
    char* s = VsPopString();
    std::string t = s != nullptr ? s : "";
    if (s != nullptr) MemFree(s, uint16_t(std::strlen(s) + 1));
    return t;
  }
  Owner owner_{};
};

TEST_F(TypedCalls, DoublesInAndTheDoubleAtTheReturnedAddressOut) {
  const double a = 3, b = 4;
  VsPushFloat8(&a);
  VsPushFloat8(&b);
  Call("DDD", "DDD", reinterpret_cast<const void*>(&twoDoubles), 2);
  ASSERT_EQ(VsDepth(), 1);
  double v = 0;
  VsPopFloat8(&v);
  EXPECT_EQ(v, 34.0) << "the first argument is the deepest";
}

TEST_F(TypedCalls, TruthValuesTakeTheTwoTextsAndNothingElse) {
  const std::string yes = TextById(kMsgTrueText), no = TextById(kMsgFalseText);
  struct Case {
    std::string text;
    bool number;
    double value;
    bool ok;
    double result;
  } cases[] = {
      {yes, false, 0, true, 0}, {no, false, 0, true, 1}, {"MAYBE", false, 0, false, 0},
      {"", true, 1, true, 0},   {"", true, 0, true, 1},  {"", true, 2, false, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const int before = g_typedCalls;
    if (c.number) VsPushFloat8(&c.value); else VsPushStringCopy(c.text.c_str());
    // A fresh name for each case, AA0, AA1 and so on, because a name that is already registered
    // would be refused.
    Call(("AA" + std::to_string(n++)).c_str(), "AA", reinterpret_cast<const void*>(&notTruth), 1);
    ASSERT_EQ(VsDepth(), 1);
    if (!c.ok) {
      // Text other than the two truth texts and a number other than 0 or 1, here 2, become ERR.
      EXPECT_EQ(VsTopType(), kVsErr) << c.text << c.value;
      EXPECT_EQ(g_typedCalls, before) << "nothing is called for a value that does not fit";
      VsDropOne();
      continue;
    }
    // Starts at a value no case expects, so a pop that stores nothing cannot pass for a 0.
    double v = -1;
    VsPopFloat8(&v);
    EXPECT_EQ(v, c.result) << c.text << c.value;
  }
}

TEST_F(TypedCalls, ACountedBufferComesBackAsTheRoutineLeftIt) {
  VsPushStringCopy("xyz");
  // The routine sees 3, x, y, z and leaves 3, X, Y, Z.
  Call("MM", "MM", reinterpret_cast<const void*>(&countedRewrite), 1);
  ASSERT_EQ(VsDepth(), 1);
  EXPECT_EQ(TopText(), "XYZ");
  // A length byte 0 fails, as does an L buffer left empty.
  VsPushStringCopy("");
  Call("MMEMPTY", "MM", reinterpret_cast<const void*>(&countedRewrite), 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
  VsPushStringCopy("abcd");
  Call("LL", "LL", reinterpret_cast<const void*>(&clearBuffer), 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
}

TEST_F(TypedCalls, BadLettersAndMissingBuffersGiveErrBeforeAnyCall) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {{"BADARG", "DZ"}, {"BADRESULT", "ZD"}, {"LOWER", "dd"}, {"NOLBUFFER", "LD"}};
  // DZ has an unknown argument letter, ZD an unknown result letter, and dd shows that lower case
  // is not accepted. LD asks for its result from an L buffer, but no argument supplies one.
  for (const Case& c : cases) {
    const double a = 1;
    VsPushFloat8(&a);
    Call(c.name, c.type, reinterpret_cast<const void*>(&twoDoubles), 1);
    ASSERT_EQ(VsDepth(), 1) << c.name;
    EXPECT_EQ(VsTopType(), kVsErr) << c.name;
    VsDropOne();
  }
  // The counter runs on over the four cases, so this bounds their total.
  EXPECT_LE(g_typedCalls, 1) << "only the L result without an L argument reaches the routine";
}

}  // namespace
