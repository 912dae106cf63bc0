// The clipboard format lists, the data kinds, the exchange block and the
// job queue in the started program.
#include <win/kernel.h>
#include <win/shellapi.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "ddeserver.h"
#include "error.h"
#include "mbcs.h"
#include "redisplay.h"
#include "exchange_fixture.h"
#include "shell.h"
#include "ritext.h"

namespace {

// Reading order matters, since the tests compare whole lists. The private native record heads both
// lists, and the index a new record gets is counted from it.
const std::vector<std::string> kDefaultCopy = {"native", "Vw3", "Rich Text Format", "Text", "Vw1",
                                               "Picture", "DIB", "Bitmap", "TarsoVLXGraph"};
// The paste list has no Rich Text Format, which is why a lookup of that name on the paste side
// ends in 9548.
const std::vector<std::string> kDefaultPaste = {"native", "Vw3", "Text", "Vw1", "Picture", "DIB", "Bitmap",
                                                "TarsoVLXGraph"};

// An add-in's record with a kinds list of its own.
struct AddinFormat {
  char name[24];
  // Registering with kClipAllocKind writes the allotted kind code into the first element through
  // the record's pointer, so a test can read here which kind it was given.
  uint16_t kinds[2] = {0, 0};
  ClipFormatReg reg{};
  // The record points at this object's own name and kinds arrays. A copied or moved AddinFormat
  // would still point into the old object, so it has to stay where it was built for as long as the
  // record is registered. Names are cut to 23 characters and always terminated.
  AddinFormat(const char* n, uint16_t priority, uint16_t flags, uint16_t list = kCopyList) {
    std::strncpy(name, n, sizeof name - 1);
    name[sizeof name - 1] = 0;
    reg = ClipFormatReg{nullptr, kinds, name, priority, 0, 0, list, 1, flags, kRouteBlock, nullptr};
  }
};

using Registry = ExchangeProgram;

TEST_F(Registry, StartUpListsReadByPriority) {
  EXPECT_EQ(ListNames(kCopyList), kDefaultCopy);
  EXPECT_EQ(ListNames(kPasteList), kDefaultPaste);
  // Kinds 1 to 6 are the program's own.
  EXPECT_EQ(DataKindAllocMask() & 0x3F, 0x3F);
  EXPECT_NE(g_exchangeFormats.native, 0);
  // Both lists start with the same native format. It is the anchor that other records line up
  // behind, and list number 2 has no head at all.
  EXPECT_EQ(ClipFormatListHead(kCopyList)->format, g_exchangeFormats.native);
  EXPECT_EQ(ClipFormatListHead(kPasteList)->format, g_exchangeFormats.native);
  EXPECT_EQ(ClipFormatListHead(2), nullptr);
  // These names are registered with Windows while the program starts, and a number of 0 would mean
  // that a registration had failed.
  for (uint16_t f : {g_exchangeFormats.link, g_exchangeFormats.ownerLink, g_exchangeFormats.objectLink,
                     g_exchangeFormats.oleNative})
    EXPECT_NE(f, 0);
}

// A plain TEST rather than the fixture, because the program has to start with this settings text.
// The test therefore ends the program itself, and it uses only EXPECT checks so that a failed one
// still reaches that call.
TEST(RegistrySettings, CopyPriorityMovesNamedRecordsBehindTheAnchor) {
  ExchangeProgramStart("[config]\r\nUNDO=1\r\n[Clipboard]\r\nCopyPriority=Text,RTF,Vw3\r\nPastePriority=dib,Nothing\r\n");
  // Text and Vw3 move behind the anchor in the order the setting names them. RTF matches no record
  // name, so Rich Text Format is just pushed back to index 3 by the other two.
  EXPECT_EQ(ListNames(kCopyList), (std::vector<std::string>{"native", "Text", "Vw3", "Rich Text Format", "Vw1",
                                                            "Picture", "DIB", "Bitmap", "TarsoVLXGraph"}));
  // The name dib is matched without regard to case and moves to index 1. Nothing names no record
  // and is skipped without disturbing the rest.
  EXPECT_EQ(ListNames(kPasteList), (std::vector<std::string>{"native", "DIB", "Vw3", "Text", "Vw1", "Picture",
                                                             "Bitmap", "TarsoVLXGraph"}));
  // Priorities are kept: a later record still goes in by its own.
  AddinFormat f("Later95", 95, 0);
  EXPECT_EQ(ClipFormatRegister(&f.reg), 0);
  // Text stands at index 1 through the setting, but its own lower priority still counts, so 95
  // goes in front of it and directly behind the anchor.
  EXPECT_EQ(ListNames(kCopyList)[1], "Later95");
  EXPECT_EQ(ClipFormatUnregister(&f.reg), 0);
  ExchangeProgramEnd();
}

TEST_F(Registry, AddinRecordGoesBehindEveryRecordOfGreaterOrEqualPriority) {
  struct Case {
    uint16_t priority;
    // Position is the index in the copy list. Priority 70 lands at 4, behind native, Vw3, Rich
    // Text Format and Text, so Vw1 ranks below 70; 55 lands at 5, behind Vw1 as well. 100 leaves
    // only the anchor in front, and 0 goes behind all nine default records.
    size_t position;
  } cases[] = {{70, 4}, {100, 1}, {90, 2}, {0, 9}, {55, 5}};
  for (const Case& c : cases) {
    AddinFormat f("AddinFmt", c.priority, 0);
    ASSERT_EQ(ClipFormatRegister(&f.reg), 0) << c.priority;
    const auto names = ListNames(kCopyList);
    ASSERT_GT(names.size(), c.position);
    EXPECT_EQ(names[c.position], "AddinFmt") << c.priority;
    // The record lives in this pass of the loop only, so it is taken out before f goes out of
    // scope, and the next case starts from the default list.
    EXPECT_EQ(ClipFormatUnregister(&f.reg), 0);
    EXPECT_EQ(ListNames(kCopyList), kDefaultCopy);
  }
}

TEST_F(Registry, DuplicatesAndUnknownRecordsAreRefused) {
  // Two separate records with equal names: the first is accepted, and the second is refused while
  // the first is listed.
  AddinFormat a("SameName", 10, 0), b("SameName", 10, 0);
  ASSERT_EQ(ClipFormatRegister(&a.reg), 0);
  EXPECT_EQ(ClipFormatRegister(&b.reg), 9478);   // the same Windows number
  // The private native format can never be added again.
  ClipFormatReg native{nullptr, nullptr, ClipFormatListHead(kCopyList)->name, 5, 0, 0, kCopyList, 1, 0, 1, nullptr};
  EXPECT_EQ(ClipFormatRegister(&native), 9478);
  // A record without a name is compared by its format number, and the paste list already holds
  // kCfText.
  ClipFormatReg fixedText{nullptr, nullptr, nullptr, 5, kCfText, 0, kPasteList, 0, 0, 2, nullptr};
  EXPECT_EQ(ClipFormatRegister(&fixedText), 9478);
  // Here the list number itself, 3, is what makes the record unacceptable.
  ClipFormatReg badList{nullptr, nullptr, nullptr, 5, 77, 0, 3, 0, 0, 1, nullptr};
  EXPECT_EQ(ClipFormatRegister(&badList), 9478);
  // b was never accepted, and although a with the same name is still listed, the call does not
  // remove a in its place. The removal of a below succeeds once and then gives 9548 as well.
  EXPECT_EQ(ClipFormatUnregister(&b.reg), 9548);
  EXPECT_EQ(ClipFormatUnregister(ClipFormatListHead(kCopyList)), 9548);  // an anchor stays
  EXPECT_EQ(ClipFormatUnregister(&a.reg), 0);
  EXPECT_EQ(ClipFormatUnregister(&a.reg), 9548);
  EXPECT_EQ(ListNames(kCopyList), kDefaultCopy);
}

TEST_F(Registry, TenAddinKindsThenTheEleventhIsRefusedUntilOneIsGivenBack) {
  // The records are held by pointer so that each keeps its address while the vector grows; their
  // name and kinds pointers lead into the objects themselves.
  std::vector<std::unique_ptr<AddinFormat>> formats;
  for (int i = 0; i < 11; ++i) {
    formats.push_back(std::make_unique<AddinFormat>(("Kind" + std::to_string(i)).c_str(), 10, kClipAllocKind));
  }
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(ClipFormatRegister(&formats[i]->reg), 0) << i;
    // Kinds 1 to 6 are taken, so the add-ins receive 7 to 16 in the order they register.
    EXPECT_EQ(formats[i]->kinds[0], DataKindCode(7 + i));
  }
  EXPECT_EQ(ClipFormatRegister(&formats[10]->reg), 9478);
  EXPECT_EQ(ListNames(kCopyList).size(), kDefaultCopy.size() + 10);
  // Giving back the fourth record frees kind 7 + 3 = 10. The eleventh record, refused before, now
  // registers and gets exactly that number instead of one past 16.
  ASSERT_EQ(ClipFormatUnregister(&formats[3]->reg), 0);
  ASSERT_EQ(ClipFormatRegister(&formats[10]->reg), 0);
  EXPECT_EQ(formats[10]->kinds[0], DataKindCode(10));
  for (int i = 0; i <= 10; ++i)
    if (i != 3) {
      EXPECT_EQ(ClipFormatUnregister(&formats[i]->reg), 0);
    }
  // With every add-in record removed, only the six low bits remain, so each removal gave its kind
  // back.
  EXPECT_EQ(DataKindAllocMask(), 0x3F);
}

TEST_F(Registry, FormatsByName) {
  // A null name stands for plain text. Names match in any case, and a lookup sees only the list it
  // is asked about.
  struct Case {
    const char* name;
    int list;
    int result;
    uint16_t format;
  } cases[] = {
      {nullptr, kCopyList, 0, kCfText},  {"dib", kCopyList, 0, kCfDib},       {"DIB", kPasteList, 0, kCfDib},
      {"bItMaP", kCopyList, 0, kCfBitmap}, {"Metafile", kCopyList, 0, kCfMetafilePict},
      {"Device-independent bitmap", kCopyList, 0, kCfDib},  // a description names its record too
      {"RTF", kCopyList, 9548, 0},       {"Rich Text Format", kPasteList, 9548, 0},
  };
  for (const Case& c : cases) {
    uint16_t format = 0;
    EXPECT_EQ(ClipFormatByName(c.name, &format, c.list), c.result) << (c.name ? c.name : "null");
    // The format number is compared only for a successful lookup; after a failure just the result
    // code counts.
    if (c.result == 0) {
      EXPECT_EQ(format, c.format) << (c.name ? c.name : "null");
    }
  }
  uint16_t rtf = 0;
  // The number of this format is given out by Windows at run time, so the test gets it by name
  // before it can look the record up by number.
  ASSERT_EQ(ClipFormatByName("rich text format", &rtf, kCopyList), 0);
  EXPECT_EQ(ClipFormatFind(rtf, kCopyList)->description, 10025);
  const char* name = nullptr;
  ClipFormatNameById(kCfDib, &name, kPasteList);
  EXPECT_STREQ(name, "DIB");
  // Without a name the number decides. With a name the name decides, whatever the number:
  // TarsoVLXGraph is a picture even with 0, and Text is none even with the bitmap's number.
  EXPECT_TRUE(ClipFormatIsPicture(nullptr, kCfBitmap));
  EXPECT_TRUE(ClipFormatIsPicture("TarsoVLXGraph", 0));
  EXPECT_FALSE(ClipFormatIsPicture("Text", kCfBitmap));
}

// ------------------------------------------------------------ exchange block

struct Block {
  uint16_t handle = 0;
  const uint8_t* p = nullptr;
  uint32_t length = 0;
  // Takes over the handle and keeps it locked for the object's lifetime, so p stays valid until
  // the destructor. Since that unlocks and frees the memory, a Block must not be copied, or the
  // handle would be freed twice.
  explicit Block(uint16_t h) : handle(h) {
    p = static_cast<const uint8_t*>(GlobalLock(h));
    length = GlobalSize(h);
  }
  ~Block() {
    GlobalUnlock(handle);
    GlobalFree(handle);
  }
};

// Writes one complete sub-block holding the characters without their terminating zero. Mode 1
// commits it, and mode 0 drops it. A failed ASSERT leaves only this helper, so the calling test
// carries on.
void writeSub(uint16_t code, const char* text, uint16_t mode = 1) {
  const uint32_t n = uint32_t(std::strlen(text));
  void* d = ExchangeBlockBegin(code, n);
  ASSERT_NE(d, nullptr);
  std::memcpy(d, text, n);
  ASSERT_EQ(ExchangeBlockEnd(code, mode), 0);
}

// A sub-block starts with an 8-byte header that has the data size at offset 2 and the last flag at
// offset 6. The flag is copied out bytewise because sub-blocks are packed without padding and may
// start at an odd offset, such as 11.
uint16_t lastFlagAt(const Block& b, uint32_t at) {
  uint16_t v;
  std::memcpy(&v, b.p + at + 6, 2);
  return v;
}

TEST_F(Registry, BlockFindsItsKindsAndADroppedSubBlockIsOverwritten) {
  ExchangeWriterReset();
  writeSub(kKindSourceRef, "ref");
  writeSub(kKindWorksheet, "sheet-data");
  // Dropped with mode 0, so the chart written next takes its place and starts at the same offset.
  writeSub(kKindOlderWorksheet, "dropped", 0);
  writeSub(kKindGraphPicture, "chart");
  // One sub-block at a time, and only the open code grows or ends.
  ASSERT_NE(ExchangeBlockBegin(DataKindCode(9), 4), nullptr);
  // A second sub-block cannot begin while kind 9 is open. Growing or ending under another code
  // fails too and leaves the open one as it was, since it can still be ended below.
  EXPECT_EQ(ExchangeBlockBegin(DataKindCode(10), 4), nullptr);
  EXPECT_EQ(ExchangeBlockGrow(DataKindCode(10), 8), nullptr);
  EXPECT_EQ(ExchangeBlockEnd(DataKindCode(10), 1), 9218);
  // Ended with mode 0, so kind 9 must not be found later, and the chart stays the last committed
  // sub-block.
  EXPECT_EQ(ExchangeBlockEnd(DataKindCode(9), 0), 0);
  // The handle is fetched before the writer is reset. The reset does not free the memory, so from
  // here on the Block object owns it.
  Block b(ExchangeWriterHandle());
  ExchangeWriterReset();
  struct Case {
    uint16_t code;
    const char* data;
  } cases[] = {{kKindSourceRef, "ref"}, {kKindWorksheet, "sheet-data"}, {kKindGraphPicture, "chart"},
               {kKindOlderWorksheet, nullptr}, {DataKindCode(9), nullptr}, {kKindQueryData, nullptr}};
  for (const Case& c : cases) {
    uint32_t size = 0;
    const uint8_t* d = ExchangeBlockFind(b.p, b.length, c.code, &size);
    if (c.data == nullptr) {
      EXPECT_EQ(d, nullptr) << std::hex << c.code;
    } else {
      ASSERT_NE(d, nullptr) << std::hex << c.code;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), size), c.data);
    }
  }
  // The last committed sub-block carries the last flag; the others do not.
  EXPECT_EQ(lastFlagAt(b, 0), 0);
  // The first sub-block takes 8 + 3 bytes, so the second header is at 11. That one takes 8 + 10,
  // which puts the chart's header at 29, where the dropped sub-block had begun.
  EXPECT_EQ(lastFlagAt(b, 8 + 3), 0);
  EXPECT_EQ(lastFlagAt(b, 8 + 3 + 8 + 10), 1);
}

TEST_F(Registry, BlockGrowsAndAReaderStopsAtBadSizes) {
  ExchangeWriterReset();
  auto* d = static_cast<uint8_t*>(ExchangeBlockBegin(kKindWorksheet, 1024));
  ASSERT_NE(d, nullptr);
  std::memset(d, 'a', 1024);
  // The size passed is the new total, not an increment. The returned pointer replaces d because
  // growing may move the block, and the old pointer must not be used afterwards.
  d = static_cast<uint8_t*>(ExchangeBlockGrow(kKindWorksheet, 70000));  // past 64 KB
  ASSERT_NE(d, nullptr);
  d[69999] = 'z';
  ASSERT_EQ(ExchangeBlockEnd(kKindWorksheet, 1), 0);
  // Found only if the reader can step over the 70000 bytes in front of it, with its header at
  // offset 70008.
  writeSub(kKindSourceRef, "behind");
  Block b(ExchangeWriterHandle());
  ExchangeWriterReset();
  uint32_t size = 0;
  const uint8_t* w = ExchangeBlockFind(b.p, b.length, kKindWorksheet, &size);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(size, 70000u);
  EXPECT_EQ(w[69999], 'z');
  ASSERT_NE(ExchangeBlockFind(b.p, b.length, kKindSourceRef, &size), nullptr);
  EXPECT_EQ(size, 6u);
  // Another program's block: a size past the end, a header cut short.
  std::vector<uint8_t> bad(b.p, b.p + b.length);
  const uint32_t huge = 0xFFFFFFF0u;
  // Overwrites the size field of the first sub-block. The source reference behind it is still
  // intact, but the reader must give up at the impossible size instead of stepping on to look for
  // it.
  std::memcpy(bad.data() + 2, &huge, 4);
  EXPECT_EQ(ExchangeBlockFind(bad.data(), uint32_t(bad.size()), kKindSourceRef, &size), nullptr);
  // Seven bytes are one short of a header. In the next check the header is whole but the last data
  // byte is missing, and the sub-block is refused rather than returned cut.
  EXPECT_EQ(ExchangeBlockFind(b.p, 7, kKindWorksheet, &size), nullptr);
  EXPECT_EQ(ExchangeBlockFind(b.p, 8 + 69999, kKindWorksheet, &size), nullptr);
}

// ------------------------------------------------------------ jobs

std::vector<int> g_ran;
// The busy count each job saw while it ran, in the same order as g_ran. Both are globals because
// the job routine is a plain function, and a test clears what it reads before it queues anything.
std::vector<uint16_t> g_indicators;
// Stands in for a real job routine: it notes the job's number and fails for 2 and 5, which lets a
// test choose where a run breaks off.
int countingJob(ExchangeJob* job) {
  g_ran.push_back(job->extra);
  g_indicators.push_back(ModeBusyCount());
  return job->extra == 2 || job->extra == 5 ? 9546 : 0;
}

TEST_F(Registry, AFailingJobStopsTheRunAndTheNextRunTakesTheNextJob) {
  constexpr uint16_t kTestKind = 14;
  ExchangeJobRoutineSet(kTestKind, countingJob);
  g_ran.clear();
  // The command engine comes to its ready mode once the program has run.
  YieldLoop(0, 1);
  // The jobs are run from the ready mode, so the test stops here if the engine has not reached it.
  ASSERT_TRUE(ModeIsReady());
  for (uint16_t n : {1, 2, 3}) {
    ExchangeJob* j = ExchangeJobNew();
    ASSERT_NE(j, nullptr);
    j->kind = kTestKind;
    j->extra = n;
    ExchangeJobQueue(j);
  }
  ExchangeJobsRun();
  // Job 2 fails and ends the run with job 3 still queued. The failed job is not tried again: the
  // next run starts at 3.
  EXPECT_EQ(g_ran, (std::vector<int>{1, 2}));
  EXPECT_FALSE(ExchangeJobsEmpty());
  ExchangeJobsRun();
  EXPECT_EQ(g_ran, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(ExchangeJobsEmpty());
  // The routine table outlives the test body, so the entry is cleared again.
  ExchangeJobRoutineSet(kTestKind, nullptr);
}

TEST_F(Registry, AJobRunShowsItsIndicatorAndHandsAFailureToTheCommandEngine) {
  constexpr uint16_t kTestKind = 14;
  ExchangeJobRoutineSet(kTestKind, countingJob);
  YieldLoop(0, 1);
  ASSERT_TRUE(ModeIsReady());
  auto queue = [](int n) {
    ExchangeJob* j = ExchangeJobNew();
    ASSERT_NE(j, nullptr);
    j->kind = kTestKind;
    j->extra = uint16_t(n);
    ExchangeJobQueue(j);
  };
  // The first case has no error waiting, so job 5's 9546 becomes the newest. In the second, 9218
  // is already waiting and stays the one shown.
  struct Case {
    int16_t pending;   // the error already waiting
    int16_t newest;    // the one the command engine shows
  } cases[] = {{0, 9546}, {9218, 9218}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending);
    g_ran.clear();
    g_indicators.clear();
    ClearError();
    if (c.pending) SetError(c.pending);
    queue(4);
    queue(5);
    ExchangeJobsRun();
    // Job 5 is reached in both cases, so an error that was waiting beforehand does not keep the
    // jobs from running.
    EXPECT_EQ(g_ran, (std::vector<int>{4, 5}));
    // Read after the run as the resting value. Inside each job the count must have been exactly
    // one higher, which also shows that the failing job did not leave the busy section open.
    const uint16_t outside = ModeBusyCount();
    ASSERT_EQ(g_indicators.size(), 2u);
    for (uint16_t i : g_indicators) EXPECT_EQ(i, outside + 1) << "a busy section (indicator 128) while jobs run";
    EXPECT_EQ(ErrorNewest(), c.newest) << "a waiting 9218 is kept";
    ClearError();
  }
  ExchangeJobRoutineSet(kTestKind, nullptr);
}

// The classes other programs registered that an embedded object can be made
// of: extensions, classes without an editing server and the program's own
// class are passed over; a name is cut to the caller's buffer.
TEST_F(Registry, ObjectClassesOfferedFromTheRegistrationDatabase) {
  char own[64];
  MessageText(9999, own, sizeof own);
  ASSERT_NE(own[0], '\0');
  // The program's own class and extensions, written at start-up, go: the
  // indexes below count the keys of this table alone.
  for (char key[128]; RegEnumKey(HKEY_CLASSES_ROOT, 0, key, sizeof key) == ERROR_SUCCESS;)
    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, key), ERROR_SUCCESS) << key;
  struct Key {
    const char* name;
    const char* value;
    const char* server;  // null: no server key
  };
  // The order gives the enumeration index: .bmp is 0, Paintbrush 1, and Equation 5. SoundRec does
  // have a server key, but with an empty value, and it is passed over just like txtfile, which has
  // none.
  const Key keys[] = {
      {".bmp", "Paintbrush", "PBRUSH.EXE"},
      {"Paintbrush", "Paintbrush Picture", "PBRUSH.EXE"},
      {"txtfile", "Text File", nullptr},
      {"VLXWorksheet", own, "VLXW.EXE"},
      {"SoundRec", "Sound", ""},
      {"Equation", "Equation Editor With A Long Display Name", "EQNEDIT.EXE"},
  };
  for (const Key& k : keys) {
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, k.name, REG_SZ, k.value, 0), ERROR_SUCCESS) << k.name;
    if (k.server == nullptr) continue;
    const std::string server = std::string(k.name) + "\\protocol\\StdFileEditing\\server";
    // Setting a value by path creates the keys in between, so the protocol levels need no calls of
    // their own.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, server.c_str(), REG_SZ, k.server, 0), ERROR_SUCCESS) << k.name;
  }
  std::vector<std::string> names;
  std::vector<uint32_t> indexes;
  uint32_t index = 0;
  char name[20];
  // The index is both input and output: the search starts at it and leaves it one past the class
  // returned, so the loop must pass the same variable on unchanged.
  while (OleServerClassNext(name, sizeof name, &index) != 0) {
    names.push_back(name);
    indexes.push_back(index);
  }
  // The buffer holds 20 bytes, so the long name is cut to 19 characters and a terminating zero.
  EXPECT_EQ(names, (std::vector<std::string>{"Paintbrush Picture", "Equation Editor Wit"}));
  // Paintbrush at index 1 leaves 2, and Equation at index 5 leaves 6.
  EXPECT_EQ(indexes, (std::vector<uint32_t>{2, 6})) << "the index set past each class taken";
  index = 6;
  EXPECT_EQ(OleServerClassNext(name, sizeof name, &index), 0) << "no class left";
  EXPECT_EQ(index, 6u);
}


// A missing key gives a marker text, which keeps it apart from a key that exists with an empty
// value, as Insertable does.
std::string RegValue(const std::string& key) {
  char value[256] = {};
  LONG size = sizeof value;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) return "<no key>";
  return value;
}

// The program's class and its worksheet extensions, as other programs read
// them from the database: the desktop starts the program and sends it the
// execute strings, which the program's own server takes.
TEST_F(Registry, TheClassAndItsExtensionsAreWrittenInTheDatabase) {
  ASSERT_EQ(RegistryClassWrite(), 0);
  // The directory text is joined directly to the file name, so it has to bring its own trailing
  // separator.
  const std::string program = std::string(ProgramDirText) + "VLXW.EXE";
  // Quotes inside the quoted macro are doubled for the execute string. After parsing, each pair is
  // a single quote again, so the server's macro reads {OPEN "%1"}.
  const std::string open = R"([run("{OPEN ""%1""}")])";
  const std::string print = R"([run("{OPEN ""%1""}{PRINT}{CLOSE}")])";
  const std::string printStarted = R"([run("{OPEN ""%1""}{PRINT}{QUIT}")])";
  struct Entry {
    const char* key;
    std::string value;
  };
  const Entry entries[] = {
      {"VLXWorksheet", "Velox Worksheet"},
      {"VLXWorksheet\\Insertable", ""},
      {"VLXWorksheet\\protocol\\StdFileEditing\\server", program},
      {"VLXWorksheet\\protocol\\StdFileEditing\\verb\\0", "Edit"},
      {"VLXWorksheet\\protocol\\StdFileEditing\\SetDataFormats", "MurexDocInfo"},
      {"VLXWorksheet\\shell\\open\\command", program},
      {"VLXWorksheet\\shell\\open\\ddeexec", open},
      {"VLXWorksheet\\shell\\print\\command", program},
      {"VLXWorksheet\\shell\\print\\ddeexec", print},
      {"VLXWorksheet\\shell\\print\\ddeexec\\ifexec", printStarted},
      {".VW4", "VLXWorksheet"},
      {".VW3", "VLXWorksheet"},
      {".VW2", "VLXWorksheet"},
  };
  for (const Entry& e : entries) EXPECT_EQ(RegValue(e.key), e.value) << e.key;
  // The class's keys come in the order they were written.
  char name[32];
  std::vector<std::string> below;
  HKEY cls = 0;
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "VLXWorksheet", &cls), ERROR_SUCCESS);
  for (DWORD i = 0; RegEnumKey(cls, i, name, sizeof name) == ERROR_SUCCESS; ++i) below.push_back(name);
  RegCloseKey(cls);
  // Only direct children are enumerated, so the deeper protocol and shell keys do not appear here.
  EXPECT_EQ(below, (std::vector<std::string>{"Insertable", "protocol", "shell"}));

  struct Exec {
    uint16_t text;
    std::string macro;
  };
  for (const Exec& x : {Exec{kExecOpen, R"({OPEN "%1"})"}, Exec{kExecPrint, R"({OPEN "%1"}{PRINT}{CLOSE})"},
                        Exec{kExecPrintStarted, R"({OPEN "%1"}{PRINT}{QUIT})"}}) {
    char text[kExecStringMax + 1];
    DdeExecString(x.text, text);
    std::vector<std::string> lines;
    // The length includes the terminating zero. The %1 is left in place, so the parsed macro is
    // compared with the placeholder still in it.
    EXPECT_EQ(DdeExecuteParse(text, uint32_t(std::strlen(text) + 1), &lines), 0) << text;
    EXPECT_EQ(lines, std::vector<std::string>{x.macro}) << "the server takes the string it registered";
  }
  // Written again, nothing is added twice.
  ASSERT_EQ(RegistryClassWrite(), 0);
  below.clear();
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "VLXWorksheet", &cls), ERROR_SUCCESS);
  for (DWORD i = 0; RegEnumKey(cls, i, name, sizeof name) == ERROR_SUCCESS; ++i) below.push_back(name);
  RegCloseKey(cls);
  // Still the three keys from before, so a second start of the program leaves the class as it was.
  EXPECT_EQ(below.size(), 3u);
  // The program's own class is not among the classes an object is made of.
  uint32_t index = 0;
  while (OleServerClassNext(name, sizeof name, &index) != 0) EXPECT_STRNE(name, "Velox Worksheet");
}

// A single value read back: cut to the caller's buffer, taken into the
// program's set; a key that is not there (or no key at all) answers
// non-zero and leaves the buffer as it was.
TEST_F(Registry, ASingleValueIsReadBackCutAndConverted) {
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "ReadBack", REG_SZ, "Caf\xE9 Chart Object", 0), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "ReadBack\\Empty", REG_SZ, "", 0), ERROR_SUCCESS);
  const std::string longValue(120, 'x');
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "ReadLong", REG_SZ, longValue.c_str(), 0), ERROR_SUCCESS);
  char converted[64];
  // The stored text is in the Windows character set. The expected text is made with the program's
  // own conversion, so the check does not depend on which set the program uses.
  ASSERT_EQ(TextAnsiToMbcs("Caf\xE9 Chart Object", converted, sizeof converted), 1);

  char out[100];
  EXPECT_EQ(RegistryValueRead("ReadBack", out, sizeof out), 0);
  EXPECT_STREQ(out, converted);
  EXPECT_EQ(RegistryValueRead("readback\\EMPTY", out, sizeof out), 0) << "keys are found without regard to case";
  EXPECT_STREQ(out, "");
  EXPECT_EQ(RegistryValueRead("ReadLong", out, sizeof out), 0);
  // The value has 120 characters and the buffer has room for 99, so the cut at 80 comes from the
  // reader's own limit and not from the buffer.
  EXPECT_EQ(std::string(out), std::string(80, 'x')) << "at most 80 bytes are read";
  char small[5];
  // Here the buffer is the tighter limit: five bytes give four characters and the terminating
  // zero, and the cut still counts as success.
  EXPECT_EQ(RegistryValueRead("ReadLong", small, sizeof small), 0);
  EXPECT_STREQ(small, "xxxx");

  struct Missing {
    const char* key;
  };
  // Covers an unknown class, an unknown key below an existing one, an empty name and a null
  // pointer.
  for (const Missing& m : {Missing{"NoSuchClass"}, Missing{"ReadBack\\None"}, Missing{""}, Missing{nullptr}}) {
    // Filled anew for each case, so any write by a failed read would show.
    std::strcpy(out, "kept");
    EXPECT_NE(RegistryValueRead(m.key, out, sizeof out), 0) << (m.key ? m.key : "(null)");
    EXPECT_STREQ(out, "kept");
  }
}

}  // namespace
