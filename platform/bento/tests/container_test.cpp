// Containers written to and read back from an in-memory stream: the round
// trip, where value data land, the label, damaged containers, memory that
// runs out, and the groups of the error numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "sessionfixture.h"

using namespace bentotest;

namespace {

// A linear congruential generator: x wraps at 32 bits on purpose, and each byte is taken from bits
// 16 to 23. The same n and seed give the same bytes on each run, so a failing comparison can be
// repeated, and different seeds keep two values in one test from being mistaken for each other.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = uint8_t(x >> 16);
  }
  return v;
}

// The buffer takes the size the value itself reports, so a value that lost its end yields a
// shorter vector, and the caller's comparison with the expected bytes catches it.
std::vector<uint8_t> ReadAll(CMValue v) {
  std::vector<uint8_t> out(CMGETVALUESIZE(v));
  EXPECT_EQ(CMREADVALUEDATA(v, out.data(), 0, CMSize(out.size())), out.size());
  return out;
}

// Writes data into a value in pieces of `piece` bytes.
void WritePieces(CMValue v, const std::vector<uint8_t>& data, size_t piece) {
  // The last piece is cut to what is left: 10000 bytes in pieces of 2052 make four full writes up
  // to 8208 and one of 1792. Each write starts at the value's current end, so this is a pure
  // append when the value is empty at first.
  for (size_t at = 0; at < data.size(); at += piece)
    CMWRITEVALUEDATA(v, data.data() + at, CMSize(at), CMSize(std::min(piece, data.size() - at)));
}

// The top byte is widened to unsigned before its shift, because p[3] << 24 in plain int would run
// into the sign bit for bytes of 0x80 and above.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class Container : public SessionTest {
 protected:
  CMContainer OpenNew(MemStream& s, const char* type = "VW3") {
    // The stream's address travels as the attributes pointer, and the handlers use the MemStream
    // directly, so s must stay in place until the container is closed.
    return _CMOPENNEWCONTAINER(session, &s, type, 0, 1, 0, 0);
  }
  CMContainer Open(MemStream& s, const char* type = "VW3") { return CMOPENCONTAINER(session, &s, type, 0); }

  // A stream holding one object with one value of `data` (property "VW3
  // Property", type "VW3"), as a worksheet save leaves it.
  MemStream Single(const std::vector<uint8_t>& data) {
    MemStream s;
    CMContainer c = OpenNew(s);
    CMObject o = CMNEWOBJECT(c);
    CMValue v = _CMNEWVALUE(o, CMREGISTERPROPERTY(c, "VW3 Property"), CMREGISTERTYPE(c, "VW3"), 1);
    CMWRITEVALUEDATA(v, data.data(), 0, CMSize(data.size()));
    // The close comes before the return because it writes the table and the label, and because the
    // container holds the address of this local stream.
    CMCLOSECONTAINER(c);
    return s;
  }
};

TEST_F(Container, EverythingSurvivesCloseAndOpen) {
  MemStream s;
  CMContainer c = OpenNew(s);
  ASSERT_NE(c, nullptr);
  // An object made before the property and type it uses, as the file layer does.
  CMObject sheet = CMNEWOBJECT(c);
  CMProperty vw3prop = CMREGISTERPROPERTY(c, "VW3 Property");
  CMType vw3 = CMREGISTERTYPE(c, "VW3");
  CMProperty title = CMREGISTERPROPERTY(c, "Tarso:DocInfo:Title");
  CMType text = CMREGISTERTYPE(c, "Tarso:Type:Text");
  CMType bytes = CMREGISTERTYPE(c, "Tarso:Type:Bytes");
  // The result is the number of base types the type has after the call.
  EXPECT_EQ(CMADDBASETYPE(bytes, text), 1u);
  CMObject info = CMNEWOBJECT(c);
  CMObject empty = CMNEWOBJECT(c);
  (void)empty;

  const auto records = Pattern(10000, 1);
  CMValue v1 = _CMNEWVALUE(sheet, vw3prop, vw3, 1);
  CMSETVALUEGENERATION(v1, 2);
  // The piece size does not divide 10000, so the value also gets a short last write.
  WritePieces(v1, records, 2052);
  CMValue v2 = _CMNEWVALUE(info, title, text, 1);
  CMWRITEVALUEDATA(v2, "Budget 1994", 0, 11);
  CMValue v3 = _CMNEWVALUE(info, title, bytes, 1);  // a second type of the same property
  CMWRITEVALUEDATA(v3, "\x01\x02", 0, 2);
  CMSETVALUEGENERATION(v3, 7);
  // Nothing is written to this value, so its size must come back as 0 while the reference attached
  // to it below survives on its own.
  CMValue v4 = _CMNEWVALUE(info, vw3prop, vw3, 1);  // an empty value
  uint8_t key[4];
  // The key is kept in the test and used again after the reopening, so it must still lead from
  // this value to the sheet object in the new container.
  ASSERT_EQ(CMGETREFERENCEDATA(v4, sheet, key), key);
  CMCLOSECONTAINER(c);
  EXPECT_TRUE(gErrors.empty());
  EXPECT_EQ(s.opens, 1);
  EXPECT_EQ(s.closes, 1);

  c = Open(s);
  ASSERT_NE(c, nullptr);
  CMGeneration gen = 0;
  CMGETCONTAINERINFO(c, &gen, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(gen, 1u);

  // The walk: creation order, names and kinds.
  struct Seen {
    // Plain copies of what the walk reports, so a mismatch can be shown with its index.
    std::string name;
    bool type, property;
  };
  std::vector<Seen> walk;
  std::vector<CMObject> objects;
  // A null object starts the walk and a null result ends it. The objects are kept in order, and
  // the indices used below follow from it: 0 the sheet, 1 and 2 the VW3 property and type, 3 the
  // title property, 4 and 5 the text and bytes types, 6 the info object, 7 the empty one.
  for (CMObject o = CMGETNEXTOBJECT(c, nullptr); o; o = CMGETNEXTOBJECT(c, o)) {
    const char* n = CMGETGLOBALNAME(o);
    walk.push_back({n ? n : "", CMISTYPE(o) != 0, CMISPROPERTY(o) != 0});
    objects.push_back(o);
  }
  // Registered properties and types take their places among the plain objects, and an object
  // without values is still listed, as the last entry shows.
  const std::vector<Seen> want = {{"", false, false},
                                  {"VW3 Property", false, true},
                                  {"VW3", true, false},
                                  {"Tarso:DocInfo:Title", false, true},
                                  {"Tarso:Type:Text", true, false},
                                  {"Tarso:Type:Bytes", true, false},
                                  {"", false, false},
                                  {"", false, false}};
  // This has to stop the test on failure, since the fixed indices into objects below rely on eight
  // entries.
  ASSERT_EQ(walk.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(walk[i].name, want[i].name) << i;
    EXPECT_EQ(walk[i].type, want[i].type) << i;
    EXPECT_EQ(walk[i].property, want[i].property) << i;
  }
  // Registering a name that was read gives the object that was read.
  EXPECT_EQ(CMREGISTERPROPERTY(c, "VW3 Property"), objects[1]);
  EXPECT_EQ(CMREGISTERTYPE(c, "Tarso:Type:Bytes"), objects[5]);

  CMObject rsheet = CMGETNEXTOBJECTWITHPROPERTY(c, nullptr, objects[1]);
  ASSERT_EQ(rsheet, objects[0]);
  CMValue r1 = CMUSEVALUE(rsheet, objects[1], objects[2]);
  ASSERT_NE(r1, nullptr);
  EXPECT_EQ(ReadAll(r1), records);
  CMGeneration g = 0;
  CMGETVALUEINFO(r1, nullptr, nullptr, nullptr, nullptr, &g);
  EXPECT_EQ(g, 2u);

  CMObject rinfo = objects[6];
  // The search goes on after the object given. The info object qualifies through its empty value,
  // so having the property does not depend on having data.
  EXPECT_EQ(CMGETNEXTOBJECTWITHPROPERTY(c, rsheet, objects[1]), rinfo);
  EXPECT_EQ(CMCOUNTVALUES(rinfo, objects[3], nullptr), 2u);
  // A null property counts across all of them: two titles and one empty value make 3.
  EXPECT_EQ(CMCOUNTVALUES(rinfo, nullptr, nullptr), 3u);
  // Properties of an object in the order of their first values.
  EXPECT_EQ(CMGETNEXTOBJECTPROPERTY(rinfo, nullptr), objects[3]);
  EXPECT_EQ(CMGETNEXTOBJECTPROPERTY(rinfo, objects[3]), objects[1]);
  EXPECT_EQ(CMGETNEXTOBJECTPROPERTY(rinfo, objects[1]), nullptr);
  CMValue r2 = CMUSEVALUE(rinfo, objects[3], objects[4]);
  // Going on from r2 under the same property must reach the value of the other type, in the order
  // the two were made.
  CMValue r3 = CMGETNEXTVALUE(rinfo, objects[3], r2);
  ASSERT_NE(r2, nullptr);
  ASSERT_NE(r3, nullptr);
  EXPECT_EQ(ReadAll(r2), std::vector<uint8_t>({'B', 'u', 'd', 'g', 'e', 't', ' ', '1', '9', '9', '4'}));
  EXPECT_EQ(ReadAll(r3), std::vector<uint8_t>({1, 2}));
  CMType rtype = nullptr;
  CMGETVALUEINFO(r3, nullptr, nullptr, nullptr, &rtype, &g);
  EXPECT_EQ(rtype, objects[5]);
  EXPECT_EQ(g, 7u);
  CMValue r4 = CMUSEVALUE(rinfo, objects[1], objects[2]);
  ASSERT_NE(r4, nullptr);
  EXPECT_EQ(CMGETVALUESIZE(r4), 0u);
  EXPECT_EQ(CMGETREFERENCEDOBJECT(r4, key), rsheet);
  EXPECT_EQ(CMGETNEXTOBJECT(c, objects[7]), nullptr);
  EXPECT_TRUE(gErrors.empty());
  CMCLOSECONTAINER(c);
}

// The same container is written once with the conversion handlers and once without. Those handlers
// copy bytes unchanged, so the library's own number format must match theirs byte for byte. The
// conversion counter shows which path was taken, as equal bytes alone would not.
TEST_F(Container, RoundTripWithoutConversionHandlersGivesTheSameBytes) {
  MemStream a, b;
  for (auto [s, type] : {std::pair{&a, "VW3"}, std::pair{&b, "VW3plain"}}) {
    CMContainer c = OpenNew(*s, type);
    CMObject o = CMNEWOBJECT(c);
    CMValue v = _CMNEWVALUE(o, CMREGISTERPROPERTY(c, "P"), CMREGISTERTYPE(c, "T"), 1);
    CMWRITEVALUEDATA(v, "abc", 0, 3);
    CMCLOSECONTAINER(c);
  }
  EXPECT_GT(gConversions, 0) << "the table's numbers did not go through the format handler";
  EXPECT_EQ(a.bytes, b.bytes);
  const long before = gConversions;
  CMContainer c = Open(b, "VW3plain");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(gConversions, before);
  CMCLOSECONTAINER(c);
  c = Open(a);
  ASSERT_NE(c, nullptr);
  EXPECT_GT(gConversions, before) << "the table's numbers did not go through the extract handler";
  CMCLOSECONTAINER(c);
}

// While seeks are refused, the handler answers success without moving. Data written after such a
// seek would land at the wrong place, so the test checks both the count of seek calls and the
// bytes themselves.
TEST_F(Container, LargeValueLandsSequentiallyWhileSeeksAreRefused) {
  MemStream s;
  s.bytes.assign(777, 'x');  // the container starts where the stream is
  s.pos = 777;
  CMContainer c = OpenNew(s);
  CMObject o = CMNEWOBJECT(c);
  CMValue v = _CMNEWVALUE(o, CMREGISTERPROPERTY(c, "VW3 Property"), CMREGISTERTYPE(c, "VW3"), 1);
  // 5242897 bytes make 2555 pieces of 2052 and a last one of 37.
  const auto data = Pattern(5 * 1024 * 1024 + 17, 2);
  s.refuseSeek = true;
  // Cleared after the container is opened, so seeks made while opening do not count.
  s.seekCalls = 0;
  WritePieces(v, data, 2052);
  // One large write as well: the library splits it for the handler.
  const auto tail = Pattern(200000, 3);
  // The handler moves only the low 16 bits of a count, so 200000 passed on in one call would move
  // 3392 bytes. With at most 65535 a call, four calls are the least that will do.
  CMWRITEVALUEDATA(v, tail.data(), CMSize(data.size()), CMSize(tail.size()));
  EXPECT_EQ(s.seekCalls, 0) << "appending to a value moved the stream";
  // Seeks must work again before the close and the reads, which may have to move the stream.
  s.refuseSeek = false;
  ASSERT_TRUE(gErrors.empty());
  ASSERT_GE(s.bytes.size(), 777 + data.size() + tail.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), s.bytes.begin() + 777));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), s.bytes.begin() + 777 + data.size()));
  // Nothing before the starting position may be touched, so all 777 filler bytes must still be
  // there.
  EXPECT_EQ(std::count(s.bytes.begin(), s.bytes.begin() + 777, 'x'), 777);
  CMCLOSECONTAINER(c);

  c = Open(s);
  ASSERT_NE(c, nullptr);
  CMValue r = CMUSEVALUE(CMGETNEXTOBJECT(c, nullptr), CMREGISTERPROPERTY(c, "VW3 Property"), CMREGISTERTYPE(c, "VW3"));
  ASSERT_EQ(CMGETVALUESIZE(r), data.size() + tail.size());
  std::vector<uint8_t> back(data.size() + tail.size());
  // The final read asks for more than is left: 5442897 bytes are 2652 full reads and 993 bytes, so
  // the count returned must drop to 993.
  for (size_t at = 0; at < back.size(); at += 2052)
    ASSERT_EQ(CMREADVALUEDATA(r, back.data() + at, CMSize(at), 2052), std::min<size_t>(2052, back.size() - at));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), back.begin() + data.size()));
  CMCLOSECONTAINER(c);
}

// Writing to two values in turn breaks each into separate runs of the stream, so a read has to
// gather a value from several segments and must not pick up the other value's bytes lying between
// them.
TEST_F(Container, InterleavedValuesReadBackAcrossTheirSegments) {
  MemStream s;
  CMContainer c = OpenNew(s);
  CMProperty p = CMREGISTERPROPERTY(c, "P");
  CMType t = CMREGISTERTYPE(c, "T");
  CMValue a = _CMNEWVALUE(CMNEWOBJECT(c), p, t, 1);
  CMValue b = _CMNEWVALUE(CMNEWOBJECT(c), p, t, 1);
  const auto da = Pattern(1000, 4), db = Pattern(1000, 5);
  s.refuseSeek = true;
  for (size_t at = 0; at < 1000; at += 100) {
    CMWRITEVALUEDATA(a, da.data() + at, CMSize(at), 100);
    CMWRITEVALUEDATA(b, db.data() + at, CMSize(at), 100);
  }
  s.refuseSeek = false;
  // In the stream the pieces alternate, each where the stream stood.
  for (size_t i = 0; i < 10; ++i) {
    // Round i puts the piece of a at i * 200 and the piece of b 100 bytes after it: for i = 3, at
    // 600 and 700.
    EXPECT_TRUE(std::equal(da.begin() + i * 100, da.begin() + i * 100 + 100, s.bytes.begin() + i * 200));
    EXPECT_TRUE(std::equal(db.begin() + i * 100, db.begin() + i * 100 + 100, s.bytes.begin() + i * 200 + 100));
  }
  // Reading back while the container is still being written keeps the
  // stream where the next data go.
  const uint32_t pos = s.pos;
  EXPECT_EQ(ReadAll(a), da);
  // A read has to put the position back; otherwise the next append would write over data already
  // in the stream.
  EXPECT_EQ(s.pos, pos);
  CMCLOSECONTAINER(c);

  c = Open(s);
  ASSERT_NE(c, nullptr);
  CMObject oa = CMGETNEXTOBJECTWITHPROPERTY(c, nullptr, CMREGISTERPROPERTY(c, "P"));
  CMObject ob = CMGETNEXTOBJECTWITHPROPERTY(c, oa, CMREGISTERPROPERTY(c, "P"));
  CMValue ra = CMUSEVALUE(oa, CMREGISTERPROPERTY(c, "P"), CMREGISTERTYPE(c, "T"));
  CMValue rb = CMUSEVALUE(ob, CMREGISTERPROPERTY(c, "P"), CMREGISTERTYPE(c, "T"));
  // The edges of a 1000-byte value in segments of 100. Offset 99 with count 2 takes one byte from
  // each of two segments; offset 150 with count 300 touches four, ending inside the one that
  // starts at 400. Offset 899 with count 200 is cut to the 101 bytes left, and starting at or past
  // the end gives 0 without an error.
  struct Case {
    uint32_t offset, count, want;
  } cases[] = {{0, 1000, 1000}, {99, 2, 2},   {150, 300, 300}, {899, 200, 101},
               {999, 5, 1},     {1000, 5, 0}, {5000, 5, 0},    {0, 0, 0}};
  for (const Case& k : cases) {
    for (auto [v, d] : {std::pair{ra, &da}, std::pair{rb, &db}}) {
      // One spare byte beyond the count keeps the 0xEE mark. The check is made at k.want, so a
      // short read must also leave the rest of the buffer alone at that point.
      std::vector<uint8_t> buf(k.count + 1, 0xEE);
      ASSERT_EQ(CMREADVALUEDATA(v, buf.data(), k.offset, k.count), k.want) << k.offset << "+" << k.count;
      // The offset is held to 1000 so that the iterator for offset 5000 stays within the vector;
      // no bytes are compared there.
      EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + k.want, d->begin() + std::min(k.offset, 1000u)));
      EXPECT_EQ(buf[k.want], 0xEE) << "read past the count given";
    }
  }
  CMCLOSECONTAINER(c);
  EXPECT_TRUE(gErrors.empty());
}

// Each edit is made both to the value and to a plain string, and the two are compared after each
// step, so the first step that goes wrong is the one named.
TEST_F(Container, OverwritesInsertsAndDeletesKeepTheValueRight) {
  MemStream s;
  CMContainer c = OpenNew(s);
  CMValue v = _CMNEWVALUE(CMNEWOBJECT(c), CMREGISTERPROPERTY(c, "P"), CMREGISTERTYPE(c, "T"), 1);
  std::string model = "0123456789";
  CMWRITEVALUEDATA(v, model.data(), 0, 10);
  s.refuseSeek = true;  // none of these may need to move the stream
  // The string goes from 0123456789 to 012abc6789, then 012abc67WXYZ, where the write runs past
  // the old end and lengthens the value. The inserts give <<012ab--c67WXYZ, the deletes
  // <2ab--c67WXYZ and <2ab--c67W, where the count of 100 stops at the end. The insert at 10 is an
  // append, and the last, empty write changes nothing.
  struct Step {
    char op;  // w write, i insert, d delete
    uint32_t offset;
    std::string text;
    uint32_t count;
  } steps[] = {{'w', 3, "abc", 0}, {'w', 8, "WXYZ", 0}, {'i', 0, "<<", 0}, {'i', 7, "--", 0},
               {'d', 1, "", 3},    {'d', 10, "", 100},  {'i', 10, ">", 0}, {'w', 0, "", 0}};
  for (const Step& st : steps) {
    if (st.op == 'w') {
      CMWRITEVALUEDATA(v, st.text.data(), st.offset, CMSize(st.text.size()));
      // std::string::replace also clips the part it removes at the end of the string, so the model
      // grows just as the value should.
      model.replace(st.offset, st.text.size(), st.text);
    } else if (st.op == 'i') {
      CMINSERTVALUEDATA(v, st.text.data(), st.offset, CMSize(st.text.size()));
      model.insert(st.offset, st.text);
    } else {
      CMDELETEVALUEDATA(v, st.offset, st.count);
      model.erase(st.offset, st.count);
    }
    // Reading needs real seeks, so they are allowed for the comparison only and refused again
    // before the next edit.
    s.refuseSeek = false;
    auto now = ReadAll(v);
    s.refuseSeek = true;
    EXPECT_EQ(std::string(now.begin(), now.end()), model) << st.op << st.offset;
  }
  s.refuseSeek = false;
  CMCLOSECONTAINER(c);
  ASSERT_TRUE(gErrors.empty()) << gErrors[0];
  c = Open(s);
  ASSERT_NE(c, nullptr) << gErrors[0];
  CMProperty p = CMREGISTERPROPERTY(c, "P");
  CMValue r = CMUSEVALUE(CMGETNEXTOBJECTWITHPROPERTY(c, nullptr, p), p, CMREGISTERTYPE(c, "T"));
  auto back = ReadAll(r);
  EXPECT_EQ(std::string(back.begin(), back.end()), model);
  CMCLOSECONTAINER(c);
  EXPECT_TRUE(gErrors.empty());
}

TEST_F(Container, LabelIsTheLastTwentyFourBytes) {
  const auto data = Pattern(3000, 6);
  MemStream s = Single(data);
  ASSERT_GT(s.bytes.size(), data.size() + 24);
  // Offsets in the label: 8 bytes of magic, then 16-bit fields at 8, 10, 12 and 14, then the
  // table's offset at 16 and its size at 20, both 32 bits, little-endian.
  const uint8_t* label = s.bytes.data() + s.bytes.size() - 24;
  EXPECT_EQ(std::memcmp(label, "\xA4\x43\x4D\xA5\x48\x64\x72\xD7", 8), 0);
  EXPECT_EQ(Get16(label + 8), 0);  // container flags
  EXPECT_EQ(Get16(label + 12), 1);
  EXPECT_EQ(Get16(label + 14), 0);
  const uint32_t tocOffset = Get32(label + 16), tocSize = Get32(label + 20);
  // The data, then the table of contents right after it, then the label.
  EXPECT_EQ(tocOffset, data.size());
  // With 3000 bytes of data the table starts at 3000, and its size must fill the gap up to the
  // label exactly.
  EXPECT_EQ(size_t(tocOffset) + tocSize, s.bytes.size() - 24);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), s.bytes.begin()));
  EXPECT_EQ(std::memcmp(s.bytes.data() + tocOffset, "BTOC", 4), 0);
}

// A damaged copy of a good container: the change and the error expected.
struct Damage {
  // The text is the failure message and also the source of the test's name, so it has to stay
  // unique once its punctuation is replaced.
  const char* what;
  // Edits the stream's bytes in place. Null stands for a stream left as it is whose second read
  // fails.
  void (*change)(std::vector<uint8_t>&);
  CMErrorNbr error;
};

// Needs at least 24 bytes, so the two cases that shorten the stream do not use it.
uint8_t* LabelOf(std::vector<uint8_t>& b) { return b.data() + b.size() - 24; }
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
// The table of contents of Single(): header (5 numbers); object 0 (plain):
// kind, name length, base count, value count 1, then its value: property,
// type, generation, size, segment count 1, segment offset and length,
// reference count; then the property and the type with their names.
uint8_t* TocOf(std::vector<uint8_t>& b) { return b.data() + Get32(LabelOf(b) + 16); }
// Byte offsets from the start of the table, with 4 bytes a number. The object count is the fifth
// header number, at 16. Object 0 starts at 20 with four numbers, so its value starts at 36 with
// the property; the size is three numbers on at 48, and the segment's offset and length follow the
// segment count at 56 and 60. A change to the table's layout or to Single() has to be carried over
// here.
constexpr size_t kObjectCount = 16, kValueProperty = 36, kValueSize = 48, kSegOffset = 56, kSegLength = 60;

// Single() makes three objects, so a count of 4 runs off the table and a property index of 3 is
// the first invalid one, while 0 is the plain object. A table size of 0xFFFFFFF0 added to offset
// 3000 wraps to 2984 in 32 bits, so a careless range check would accept it. A segment at offset 0
// with a length of the stream's size less 20 ends four bytes inside the 24-byte label.
const Damage kDamage[] = {
    {"no bytes", [](std::vector<uint8_t>& b) { b.clear(); }, CM_err_NoLabel},
    {"shorter than a label", [](std::vector<uint8_t>& b) { b.resize(10); }, CM_err_NoLabel},
    {"bad magic", [](std::vector<uint8_t>& b) { LabelOf(b)[3] ^= 1; }, CM_err_BadMagic},
    {"later major version", [](std::vector<uint8_t>& b) { LabelOf(b)[12] = 2; }, CM_err_BadVersion},
    {"toc past the end", [](std::vector<uint8_t>& b) { Put32(LabelOf(b) + 16, uint32_t(b.size())); }, CM_err_BadToc},
    {"toc size past the end", [](std::vector<uint8_t>& b) { Put32(LabelOf(b) + 20, 0xFFFFFFF0u); }, CM_err_BadToc},
    {"toc too small", [](std::vector<uint8_t>& b) { Put32(LabelOf(b) + 20, 8); }, CM_err_BadToc},
    {"toc cut short", [](std::vector<uint8_t>& b) { Put32(LabelOf(b) + 20, Get32(LabelOf(b) + 20) - 4); },
     CM_err_BadToc},
    {"bad toc tag", [](std::vector<uint8_t>& b) { TocOf(b)[0] = 'X'; }, CM_err_BadToc},
    {"object count too large", [](std::vector<uint8_t>& b) { Put32(TocOf(b) + kObjectCount, 0x40000000u); },
     CM_err_BadToc},
    {"object count one more", [](std::vector<uint8_t>& b) { Put32(TocOf(b) + kObjectCount, 4); }, CM_err_BadToc},
    {"segment past the end", [](std::vector<uint8_t>& b) { Put32(TocOf(b) + kSegOffset, uint32_t(b.size()) - 100); },
     CM_err_BadToc},
    {"segment over the label",
     [](std::vector<uint8_t>& b) { Put32(TocOf(b) + kSegLength, uint32_t(b.size()) - 20); }, CM_err_BadToc},
    {"size not the segments'", [](std::vector<uint8_t>& b) { Put32(TocOf(b) + kValueSize, 5); }, CM_err_BadToc},
    {"property index out of range", [](std::vector<uint8_t>& b) { Put32(TocOf(b) + kValueProperty, 3); },
     CM_err_BadToc},
    {"property that is a plain object", [](std::vector<uint8_t>& b) { Put32(TocOf(b) + kValueProperty, 0); },
     CM_err_BadToc},
    {"toc unreadable", nullptr, CM_err_TocRead},
};

// GoogleTest finds this by argument type and prints the description instead of the struct's raw
// bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class DamagedContainer : public Container, public ::testing::WithParamInterface<Damage> {};

// Opens the stream once undamaged, so that a refusal afterwards can only come from the damage.
TEST_P(DamagedContainer, IsRefusedWithAReport) {
  const Damage& d = GetParam();
  MemStream s = Single(Pattern(3000, 7));
  // The undamaged stream opens.
  CMContainer c = Open(s);
  ASSERT_NE(c, nullptr);
  CMCLOSECONTAINER(c);
  ASSERT_TRUE(gErrors.empty());
  // The label handler reads through the same counted Read, which uses up the one read allowed.
  if (d.change) d.change(s.bytes);
  else s.readsBeforeFailure = 1;  // the label comes, the table does not
  c = Open(s);
  EXPECT_EQ(c, nullptr);
  ASSERT_FALSE(gErrors.empty());
  // Only the last report is compared, so others may come before it.
  EXPECT_EQ(gErrors.back(), d.error);
  EXPECT_EQ(s.opens, s.closes) << "the stream of a refused container stays open";
  if (c) CMCLOSECONTAINER(c);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedContainer, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<Damage>& i) {
                           std::string n = i.param.what;
                           // Test names take letters, digits and underscores only. The cast keeps
                           // a negative char from reaching isalnum, which is undefined for one.
                           for (char& ch : n)
                             if (!isalnum(uint8_t(ch))) ch = '_';
                           return n;
                         });

// Either outcome is accepted, a refusal with a report or a container that opens; what is tested is
// that the walk over whatever opened ends and reads without crashing.
TEST_F(Container, EveryByteOfTheTableDamagedNeverCrashes) {
  MemStream good;
  {
    CMContainer c = OpenNew(good);
    CMObject o = CMNEWOBJECT(c);
    CMType t = CMREGISTERTYPE(c, "T"), u = CMREGISTERTYPE(c, "U");
    CMADDBASETYPE(u, t);
    CMValue v = _CMNEWVALUE(o, CMREGISTERPROPERTY(c, "P"), t, 1);
    CMWRITEVALUEDATA(v, "hello", 0, 5);
    uint8_t key[4];
    CMGETREFERENCEDATA(v, o, key);
    CMCLOSECONTAINER(c);
  }
  // The table's offset is at 16 in the 24-byte label, which is 8 bytes from the end of the stream.
  const uint32_t toc = Get32(good.bytes.data() + good.bytes.size() - 8);
  for (size_t i = toc; i < good.bytes.size() - 24; ++i) {
    // Three masks for each byte: a flipped low bit makes a number off by one, a flipped top bit
    // makes it very large or negative, and 0xFF inverts the byte.
    for (uint8_t x : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
      MemStream s = good;
      s.bytes[i] ^= x;
      gErrors.clear();
      CMContainer c = Open(s);
      if (!c) {
        EXPECT_FALSE(gErrors.empty()) << "refused without a report at byte " << i;
        continue;
      }
      for (CMObject o = CMGETNEXTOBJECT(c, nullptr); o; o = CMGETNEXTOBJECT(c, o))
        for (CMProperty p = CMGETNEXTOBJECTPROPERTY(o, nullptr); p; p = CMGETNEXTOBJECTPROPERTY(o, p))
          for (CMValue v = CMGETNEXTVALUE(o, p, nullptr); v; v = CMGETNEXTVALUE(o, p, v)) {
            std::vector<uint8_t> buf(CMGETVALUESIZE(v));
            // The count returned is not checked, since a changed table may describe other data
            // than was written.
            CMREADVALUEDATA(v, buf.data(), 0, CMSize(buf.size()));
          }
      CMCLOSECONTAINER(c);
    }
  }
}

TEST_F(Container, MemoryRunningOutFailsCleanly) {
  // Each allocation in turn fails once, through writing and reading a
  // container; the failure is reported once and nothing breaks.
  bool completed = false;
  // Run n lets n allocations through and fails the next one. The first run without a failure has
  // gone past the last allocation, which ends the loop; 400 is only a bound, and reaching it fails
  // the check after the loop.
  for (long n = 0; n < 400 && !completed; ++n) {
    MemStream s;
    gErrors.clear();
    gAllocFailures = 0;
    gAllocsBeforeFailure = n;
    CMContainer c = OpenNew(s);
    if (c) {
      CMObject o = CMNEWOBJECT(c);
      CMProperty p = CMREGISTERPROPERTY(c, "P");
      CMType t = CMREGISTERTYPE(c, "T");
      CMValue v = _CMNEWVALUE(o, p, t, 1);
      for (int i = 0; i < 10; ++i) {
        // Appends at the size the value has now, so a write lost to the failed allocation does not
        // turn later ones into writes past the end.
        CMWRITEVALUEDATA(v, "abcdefgh", CMGETVALUESIZE(v), 8);
        CMValue w = _CMNEWVALUE(CMNEWOBJECT(c), p, t, 1);  // interleaved: a new segment each time
        CMWRITEVALUEDATA(w, "x", 0, 1);
      }
      CMCLOSECONTAINER(c);
    }
    CMContainer r = Open(s);
    // Switched off before the checks, whose own calls may allocate. Opening for reading is still
    // inside the tested range.
    gAllocsBeforeFailure = -1;
    if (gAllocFailures == 0) {
      completed = true;
      EXPECT_TRUE(gErrors.empty());
      ASSERT_NE(r, nullptr);
      CMValue rv = CMUSEVALUE(CMGETNEXTOBJECT(r, nullptr), CMREGISTERPROPERTY(r, "P"), CMREGISTERTYPE(r, "T"));
      // Ten appends of 8 bytes.
      EXPECT_EQ(CMGETVALUESIZE(rv), 80u);
    } else {
      EXPECT_EQ(std::count(gErrors.begin(), gErrors.end(), CM_err_NoMemory), 1) << n;
      // Besides the one memory error, only its consequences may be reported, such as a stream that
      // never got its label.
      for (CMErrorNbr e : gErrors)
        EXPECT_TRUE(e == CM_err_NoMemory || e == CM_err_NoLabel || e == CM_err_BadMagic || e == CM_err_NullArgument) << n << ": " << e;
    }
    if (r) {
      for (CMObject o = CMGETNEXTOBJECT(r, nullptr); o; o = CMGETNEXTOBJECT(r, o))
        for (CMValue v = CMGETNEXTVALUE(o, nullptr, nullptr); v; v = CMGETNEXTVALUE(o, nullptr, v)) {
          std::vector<uint8_t> buf(CMGETVALUESIZE(v));
          // Whatever opens after a failure must be consistent: each value gives as many bytes as
          // its size claims.
          EXPECT_EQ(CMREADVALUEDATA(v, buf.data(), 0, CMSize(buf.size())), buf.size());
        }
      CMCLOSECONTAINER(r);
    }
  }
  EXPECT_TRUE(completed);
}

TEST_F(Container, SessionWithoutMemoryHandlersOrMemoryIsRefused) {
  // At 0 the very first allocation fails, so no session exists yet, and the error must still reach
  // the handler that the meta-handler supplies.
  gAllocsBeforeFailure = 0;
  EXPECT_EQ(CMSTARTSESSION(SessionMeta, nullptr), nullptr);
  ASSERT_FALSE(gErrors.empty());
  EXPECT_EQ(gErrors.back(), CM_err_NoMemory);
  gAllocsBeforeFailure = -1;
  // A meta-handler that answers null to each request leaves the session without an allocator.
  EXPECT_EQ(CMSTARTSESSION([](const char*) -> CMHandlerAddr { return nullptr; }, nullptr), nullptr);
  EXPECT_EQ(CMSTARTSESSION(nullptr, nullptr), nullptr);
}

// The caller sorts errors into three groups by number.
enum Group { kWrite, kRead, kOther };
// A number in neither list falls into kOther. The lists hold bare numbers, so a changed constant
// that moves an error to another group fails the table in the test below.
Group GroupOf(CMErrorNbr e) {
  for (CMErrorNbr w : {4, 24, 26, 50, 51, 52, 61, 62, 103, 115, 116})
    if (e == w) return kWrite;
  for (CMErrorNbr r : {11, 14, 63, 71, 102})
    if (e == r) return kRead;
  return kOther;
}

TEST_F(Container, FailuresReportErrorsOfTheirGroup) {
  struct Case {
    const char* what;
    CMErrorNbr error;
    Group group;
  } numbers[] = {
      {"no memory", CM_err_NoMemory, kWrite},       {"can't write", CM_err_CantWrite, kWrite},
      {"write failed", CM_err_WriteFailed, kWrite}, {"no new container", CM_err_NoNewContainer, kWrite},
      {"no value write", CM_err_NoValueWrite, kWrite}, {"read only", CM_err_ReadOnlyContainer, kWrite},
      {"write offset", CM_err_BadWriteOffset, kWrite}, {"label write", CM_err_LabelWrite, kWrite},
      {"toc write", CM_err_TocWrite, kWrite},       {"too big", CM_err_ValueTooBig, kWrite},
      {"too many", CM_err_TooManyObjects, kWrite},  {"seek", CM_err_BadSeek, kRead},
      {"read failed", CM_err_ReadFailed, kRead},    {"read offset", CM_err_BadReadOffset, kRead},
      {"toc read", CM_err_TocRead, kRead},          {"no label", CM_err_NoLabel, kRead},
      {"magic", CM_err_BadMagic, kOther},           {"version", CM_err_BadVersion, kOther},
      {"toc", CM_err_BadToc, kOther},               {"handler", CM_err_NoHandler, kOther},
      {"null", CM_err_NullArgument, kOther},        {"container", CM_err_WrongContainer, kOther},
      {"not writing", CM_err_NotOpenForWriting, kOther}, {"duplicate", CM_err_DuplicateName, kOther},
      {"deleted", CM_err_Deleted, kOther},          {"aborted", CM_err_Aborted, kOther},
  };
  for (const Case& k : numbers) EXPECT_EQ(GroupOf(k.error), k.group) << k.what;

  // Failures as they happen, and the group the caller sees.
  MemStream s = Single(Pattern(100, 8));
  CMContainer c = Open(s);
  CMValue v = CMUSEVALUE(CMGETNEXTOBJECT(c, nullptr), CMREGISTERPROPERTY(c, "VW3 Property"), CMREGISTERTYPE(c, "VW3"));
  ASSERT_NE(v, nullptr);
  gErrors.clear();
  CMWRITEVALUEDATA(v, "x", 0, 1);  // a container open for reading
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_EQ(gErrors[0], CM_err_ReadOnlyContainer);
  gErrors.clear();
  // The handler claims success, so the library can only notice by comparing positions. Without
  // that check it would return bytes from the wrong place.
  s.refuseSeek = true;  // a seek that does not happen is noticed
  uint8_t buf[10];
  EXPECT_EQ(CMREADVALUEDATA(v, buf, 50, 10), 0u);
  s.refuseSeek = false;
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_EQ(GroupOf(gErrors[0]), kRead);
  gErrors.clear();
  // Seeks work again here, so the failure can only come from the read itself.
  s.readsBeforeFailure = 0;
  EXPECT_EQ(CMREADVALUEDATA(v, buf, 50, 10), 0u);
  s.readsBeforeFailure = -1;
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_EQ(gErrors[0], CM_err_ReadFailed);
  CMCLOSECONTAINER(c);

  MemStream w;
  c = OpenNew(w);
  v = _CMNEWVALUE(CMNEWOBJECT(c), CMREGISTERPROPERTY(c, "P"), CMREGISTERTYPE(c, "T"), 1);
  gErrors.clear();
  // The value is empty, so offset 0 would be an append and 4 would leave a gap.
  CMWRITEVALUEDATA(v, "abc", 4, 3);  // past the value's end
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_EQ(gErrors[0], CM_err_BadWriteOffset);
  gErrors.clear();
  // At 0 the counter stays there, so each later write fails too, including those of the close
  // below.
  w.writesBeforeFailure = 0;
  CMWRITEVALUEDATA(v, "abc", 0, 3);
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_EQ(gErrors[0], CM_err_WriteFailed);
  EXPECT_EQ(CMGETVALUESIZE(v), 0u) << "data that never reached the stream counted";
  gErrors.clear();
  CMCLOSECONTAINER(c);  // the table cannot be written either
  // One report for the whole close: the label must not add a second one after the table has
  // failed.
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_EQ(gErrors[0], CM_err_TocWrite);
}

}  // namespace
