// Storages, the stream copy and the stored form in a Bento container.
#include "tls_fixture.h"

#include <bento/cm.h>
#include <win/dos.h>

#include "memstream.h"

#include <cstring>

namespace {

// A storage of bytes in memory that counts its reads and records pieces.
struct MemoryStorage : ObtkStorage {
  std::vector<uint8_t> bytes;
  uint32_t at = 0;
  int reads = 0;
  std::vector<uint32_t> pieces;
  explicit MemoryStorage(ObtkSessionRec* s) : ObtkStorage(s) {}
  // A read past the end is cut to what is left. Since at moves on only by the bytes delivered, it
  // never passes bytes.size() and the subtraction cannot wrap. With nothing left memcpy is
  // skipped, as an empty vector may have a null data pointer.
  uint32_t ReadPiece(void* buffer, uint32_t count) override {
    pieces.push_back(count);
    uint32_t n = at + count <= bytes.size() ? count : static_cast<uint32_t>(bytes.size() - at);
    if (n != 0) std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    return n;
  }
  // Writing appends at the end and ignores at, so a storage used as a target should start out
  // empty.
  void WritePiece(const void* buffer, uint32_t count) override {
    pieces.push_back(count);
    auto* p = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), p, p + count);
  }
  // Counts whole Read calls, while pieces records the parts into which the base class splits them.
  uint32_t Read(void* buffer, uint32_t count) override {
    ++reads;
    return ObtkStorage::Read(buffer, count);
  }
  void Open(int) override { at = 0; }
  int Kind() const override { return kObtkStorageDisk; }
};

class BentoTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    bentotest::ResetCounters();
    bento_ = bentotest::StartSession();
    ASSERT_NE(bento_, nullptr);
    container_ = _CMOPENNEWCONTAINER(bento_, &stream_, "VW3", 0, 1, 0, 0);
    ASSERT_NE(container_, nullptr);
    object_ = CMNEWOBJECT(container_);
  }
  // The order matters. Instances loaded from the container hold storages on its values, so the
  // tools go first, then the container, then the Bento session it belongs to. GoogleTest calls
  // TearDown even when an assertion in SetUp failed, hence the check for a container that was
  // never opened.
  void TearDown() override {
    ToolsTest::TearDown();
    if (container_ != nullptr) CMCLOSECONTAINER(container_);
    CMENDSESSION(bento_, 0);
  }
  CMValue Put(const char* property, const char* type, const std::string& bytes) {
    CMValue v = _CMNEWVALUE(object_, CMREGISTERPROPERTY(container_, property), CMREGISTERTYPE(container_, type), 1);
    CMWRITEVALUEDATA(v, bytes.data(), 0, static_cast<CMSize>(bytes.size()));
    return v;
  }
  // Answers null when the object has no value of this property and type, which a test can use to
  // show that something was not stored.
  CMValue Get(const char* property, const char* type) {
    return CMUSEVALUE(object_, CMREGISTERPROPERTY(container_, property), CMREGISTERTYPE(container_, type));
  }
  std::string Bytes(CMValue v) {
    std::string s(CMGETVALUESIZE(v), '\0');
    CMREADVALUEDATA(v, s.data(), 0, static_cast<CMSize>(s.size()));
    return s;
  }

  // The container works on this stream through its address. As a member, the stream outlives
  // TearDown, where the container is closed.
  bentotest::MemStream stream_;
  CMSession bento_ = nullptr;
  CMContainer container_ = nullptr;
  CMObject object_ = nullptr;
};

}  // namespace

TEST_F(ToolsTest, PiecesNeverCrossA64KBoundaryOfTheBuffer) {
  Open(0);
  MemoryStorage m(session_);
  m.bytes.assign(70000, 7);
  std::vector<uint8_t> buffer(70000);
  EXPECT_EQ(m.ReadAll(buffer.data(), 70000, 30000), 70000u);
  // Boundaries are counted from the start of the buffer. After two pieces of 30000 only 65536 -
  // 60000 = 5536 bytes fit before the boundary, so the third piece is cut there and the last takes
  // 70000 - 65536 = 4464.
  EXPECT_EQ(m.pieces, (std::vector<uint32_t>{30000, 30000, 5536, 4464}));
  m.pieces.clear();
  m.at = 0;
  EXPECT_EQ(m.ReadAll(buffer.data(), 70000, kObtkPiece), 70000u);
  // Two pieces of 32768 end exactly on the boundary, so no piece has to be cut short.
  EXPECT_EQ(m.pieces, (std::vector<uint32_t>{32768, 32768, 4464}));
}

TEST_F(ToolsTest, AStreamCopyOfExactlyTheBufferReadsOnceMore) {
  Open(0);
  struct Case {
    size_t size;
    int reads;
  };
  // The copy reads 30000 bytes at a time and stops at the first short read. Exactly 30000 bytes
  // fill the buffer, so a second read, which finds nothing, is needed to see the end. 65000 bytes
  // take 30000 + 30000 + 5000, three reads, and an empty source still takes one.
  for (Case c : {Case{30000, 2}, Case{29999, 1}, Case{0, 1}, Case{65000, 3}}) {
    MemoryStorage from(session_), to(session_);
    from.bytes.assign(c.size, 0x5A);
    ObtkStreamCopy(session_, &from, &to);
    EXPECT_EQ(from.reads, c.reads) << c.size;
    EXPECT_EQ(to.bytes, from.bytes) << c.size;
  }
}

TEST_F(ToolsTest, DiskAndHostFileFailures) {
  Open(0);
  ObtkDiskFile missing(session_, "W:\\no\\such.dat", false);
  EXPECT_THROW(missing.Open(kObtkOpenRead), ObtkFailure);
  EXPECT_EQ(session_->errorNumber, kObtkErrOpen);
  // The same path gives another error number when opened for writing, as the file would then have
  // to be created.
  EXPECT_THROW(missing.Open(kObtkOpenWrite), ObtkFailure);
  EXPECT_EQ(session_->errorNumber, kObtkErrCreate);
  ObtkHostFile host(session_, 1, nullptr);
  EXPECT_THROW(host.Open(kObtkOpenRead), ObtkFailure) << "no file routines were given";
  EXPECT_EQ(session_->errorNumber, kObtkErrOpen);

  std::unique_ptr<ObtkDiskFile> temp(ObtkNewTempFile(session_));
  // Copied out, because the storage and its fileName are gone after the reset below.
  std::string name = temp->fileName;
  EXPECT_NE(name.find("~TLS"), std::string::npos) << name;
  temp->Open(kObtkOpenWrite);
  temp->Write("12345", 5);
  EXPECT_EQ(temp->Size(), 5u);
  // The storage is destroyed without being closed first, and the file must disappear all the same.
  temp.reset();
  OFSTRUCT of{};
  EXPECT_EQ(OpenFile(name.c_str(), &of, OF_EXIST), HFILE_ERROR) << "a temporary file goes with its storage";
}

TEST_F(BentoTest, ASaveWithoutADataCopyWritesThreeValues) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  EXPECT_EQ(OBTKSAVETOBENTO(i, container_, object_), 1) << OBTKERROR(session_);
  EXPECT_EQ(CMCOUNTVALUES(object_, nullptr, nullptr), 3u);
  // The comparison includes the length, so it also shows that the text is stored without a
  // terminating zero.
  EXPECT_EQ(Bytes(Get("Tarso:TOOLS:FormatDescription", "Tarso:TOOLS:OEMString")), ".tt1");
  EXPECT_EQ(Bytes(Get("Tarso:TOOLS:ClassName", "Tarso:TOOLS:OEMString")), "Tool");
  EXPECT_EQ(Bytes(Get("Tarso:TOOLS:Data", "Tarso:TOOLS:ByteStream")), "fresh object");
  // A missing context is left out altogether and not stored as an empty value.
  EXPECT_EQ(Get("Tarso:TOOLS:Context", "Tarso:TOOLS:ByteStream"), nullptr);
}

TEST_F(BentoTest, ASaveAndLoadRoundTripsTheData) {
  OpenWithTool();
  std::strcpy(Tool().initial, "round trip");
  OBTKINSTANCE i = NewTool();
  ASSERT_EQ(OBTKSAVETOBENTO(i, container_, object_), 1) << OBTKERROR(session_);
  // Both places that could still hold the text are overwritten, so "round trip" can only come back
  // out of the container.
  std::memset(Tool().loaded, 0, sizeof Tool().loaded);
  std::strcpy(Tool().initial, "not this");
  OBTKINSTANCE back = OBTKCREATEFROMBENTO(session_, container_, object_);
  ASSERT_NE(back, nullptr);
  // Creating the instance does not yet hand the data to the server. That happens on activation, so
  // the load has to be judged here.
  ASSERT_EQ(OBTKACTIVATE(back), 1) << OBTKERROR(session_);
  EXPECT_STREQ(Tool().loaded, "round trip");
  EXPECT_EQ(back->cls, i->cls);
  EXPECT_EQ(back->storage->Kind(), kObtkStorageBento);
  EXPECT_EQ(Tool().activateMode, 1);
}

TEST_F(BentoTest, ContextAndFilterContextAreStoredAndRead) {
  OpenWithTool();
  Tool().giveCopy = 1;
  const char ctx[] = "ctx";
  OBTKINSTANCE i = OBTKCREATEFROMSCRIBO30STREAM(session_, "doc.tt1", "stream data", 11, ctx, sizeof ctx);
  // The instance's data lies in a host stream, and the session was never given the file routines
  // of property 4, so the save fails when it tries to read the source.
  ASSERT_EQ(OBTKSAVETOBENTO(i, container_, object_), 0) << "the host stream cannot be read without file routines";
  EXPECT_EQ(OBTKERROR(session_), kObtkErrOpen);

  OBTKINSTANCE n = NewTool();
  n->filterContext = std::malloc(4);
  std::memcpy(n->filterContext, "fct", 4);
  // The size includes the terminating zero: three letters and one more byte.
  n->filterContextSize = 4;
  ASSERT_EQ(OBTKSAVETOBENTO(n, container_, object_), 1) << OBTKERROR(session_);
  // Two more than the three values of a plain save. The refused save above was aimed at the same
  // object, and the count still comes to five.
  EXPECT_EQ(CMCOUNTVALUES(object_, nullptr, nullptr), 5u);
  OBTKINSTANCE back = OBTKCREATEFROMBENTO(session_, container_, object_);
  ASSERT_EQ(OBTKACTIVATE(back), 1) << OBTKERROR(session_);
  EXPECT_EQ(OBTKGETFILTERCONTEXTSIZE(back), 4u);
  EXPECT_EQ(OBTKGETCONTEXTSIZE(back), OBTKGETCONTEXTSIZE(n));
}

TEST_F(BentoTest, AClassNameIsReadAsAtMost79Bytes) {
  std::string name79(79, 'C');
  // The class is set up before Open, because the session reads its settings while it is being
  // opened.
  Setting("Servers", name79.c_str(), "TTOOL.DLL,Long,.lng");
  Open(kObtkReadSettings);
  // 100 bytes are stored and the first 79 are used. One byte more would bring in a D, and the name
  // would no longer match the class in the settings.
  Put("Tarso:TOOLS:ClassName", "Tarso:TOOLS:OEMString", name79 + std::string(21, 'D'));
  Put("Tarso:TOOLS:Data", "Tarso:TOOLS:ByteStream", "stored");
  OBTKINSTANCE i = OBTKCREATEFROMBENTO(session_, container_, object_);
  ASSERT_EQ(OBTKACTIVATE(i), 1) << OBTKERROR(session_);
  EXPECT_EQ(i->cls->name, name79);
  EXPECT_STREQ(Tool().loaded, "stored");
}

TEST_F(BentoTest, LoadingFailures) {
  Open(kObtkLoadOle1Servers);
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> values;  // property, bytes
    uint16_t error;
  };
  // 65536 is the first size that no longer fits in 16 bits.
  const std::string big(65536, 'x');
  const Case cases[] = {
      {"nothing stored", {}, kObtkErrRead},
      {"an unknown class", {{"ClassName", "Nobody"}, {"Data", "d"}}, kObtkErrNoClass},
      {"no data", {{"FormatDescription", ".ole"}}, kObtkErrRead},
      {"a context of 64 KB", {{"FormatDescription", ".ole"}, {"Context", big}, {"Data", "d"}}, kObtkErrRead},
      {"a filter context of 64 KB", {{"FormatDescription", ".ole"}, {"FilterContext", big}, {"Data", "d"}},
       kObtkErrRead},
      {"an OLE 1 object outside any client document", {{"FormatDescription", ".ole"}, {"Data", "d"}},
       kObtkErrMemory},
  };
  for (const Case& c : cases) {
    // Each case gets an object of its own, so values from an earlier case cannot satisfy a later
    // one.
    CMObject o = CMNEWOBJECT(container_);
    for (auto& [prop, bytes] : c.values) {
      std::string p = std::string("Tarso:TOOLS:") + prop;
      bool text = std::strcmp(prop, "ClassName") == 0 || std::strcmp(prop, "FormatDescription") == 0;
      CMValue v = _CMNEWVALUE(o, CMREGISTERPROPERTY(container_, p.c_str()),
                              CMREGISTERTYPE(container_, text ? "Tarso:TOOLS:OEMString" : "Tarso:TOOLS:ByteStream"), 1);
      CMWRITEVALUEDATA(v, bytes.data(), 0, static_cast<CMSize>(bytes.size()));
    }
    OBTKINSTANCE i = OBTKCREATEFROMBENTO(session_, container_, o);
    // Loading errors show up on activation. Creating the instance from a broken object still gives
    // something that has to be destroyed.
    EXPECT_EQ(OBTKACTIVATE(i), 0) << c.what;
    EXPECT_EQ(OBTKERROR(session_), c.error) << c.what;
    if (c.error == kObtkErrMemory) {
      // The class was found before the failure, so the error comes from loading the object and not
      // from looking up its class.
      EXPECT_EQ(i->cls->name, "OLE1") << "a format description .ole finds OLE1";
    }
    OBTKDESTROYINSTANCE(i);
  }
}

TEST_F(BentoTest, ReadingPastTheEndOfAValueAnswersWhatExists) {
  Open(0);
  // The stream is built directly here and not through OBTKCREATEFROMBENTO, so the binding is done
  // by hand before the stream is used.
  ObtkBindBento(session_);
  ObtkBentoStream s(session_, Put("Tarso:TOOLS:Data", "Tarso:TOOLS:ByteStream", "12345"));
  s.Open(kObtkOpenRead);
  char buffer[16] = {};
  // 16 bytes are asked for and 5 delivered. A short read is not a failure, and the zeroed buffer
  // supplies the end of the string.
  EXPECT_EQ(s.Read(buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "12345");
  // Origin 2 counts from the end: 5 - 2 = 3, which leaves two bytes for the next read.
  EXPECT_EQ(s.Seek(-2, 2), 3u);
  EXPECT_EQ(s.Read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(session_->errorNumber, 0);
}
