// Compiled criteria of the criteria library: compile, print back, walk the
// fields, count, release; the bounds of the caller's buffers and the
// refusal of records that are not ours.
#include <cstring>
#include <string>
#include <vector>

#include "fprint.h"
#include "formula.h"
#include "query_fixture.h"
#include "query_internal.h"

namespace {

// The library's side: two fields, AMOUNT (101) and NAME (102).
struct Library {
  std::vector<uint16_t> ops;
  // Gives each reference its own name: CREF1, CREF2 and so on.
  int refNames = 0;
  // Field handle at which an enumeration is to stop; 0 lets it run to the end.
  uint16_t stopAt = 0;
};

// Compares without regard to case; 0 means no such field, which Routine reports as
// kQmFieldNotFound.
uint32_t FieldHandle(const char* name) {
  if (!name) return 0;
  std::string n = name;
  for (char& c : n) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (n == "AMOUNT") return 101;
  if (n == "NAME") return 102;
  return 0;
}

// The meaning of a, b and c depends on op: for a reference name a is the buffer and b its size,
// while for a field search a is the name and b receives the handle.
uint16_t Routine(void* context, uint16_t, uint16_t op, uintptr_t a, uintptr_t b, uintptr_t c) {
  auto* lib = static_cast<Library*>(context);
  lib->ops.push_back(op);
  switch (op) {
    case kCritOpRefName:
      std::snprintf(reinterpret_cast<char*>(a), size_t(b), "CREF%d", ++lib->refNames);
      return 0;
    case kCritOpFindField: {
      uint32_t h = FieldHandle(reinterpret_cast<const char*>(a));
      if (!h) return kQmFieldNotFound;
      *reinterpret_cast<uint32_t*>(b) = h;
      return 0;
    }
    case kCritOpPrintField:
      std::snprintf(reinterpret_cast<char*>(b), 16, "F%u", unsigned(a));
      return 0;
    case kCritOpFullName:
      std::snprintf(reinterpret_cast<char*>(b), 16, "FULL%u", unsigned(a));
      return 0;
    case kCritOpEnumType1:
    case kCritOpEnumType2:
      // The flag is written only on a match; otherwise it keeps the value the caller gave it.
      if (lib->stopAt && a == lib->stopAt) *reinterpret_cast<uint16_t*>(c) = 1;
      return 0;
    default:
      return 0;
  }
}

// The element codes of a compiled criterion.
std::vector<uint8_t> Ops(const std::vector<uint8_t>& c) {
  std::vector<uint8_t> ops;
  const uint8_t* end = c.data() + c.size();
  for (const uint8_t* p = c.data(); p < end && *p != kFcEnd;) {
    uint16_t n = CriterionElementSize(p, end);
    // An element size of 0 would leave p on the same byte forever, so the walk ends here.
    if (!n) break;
    ops.push_back(*p);
    p += n;
  }
  return ops;
}

class CritServicesTest : public QueryProgram {
 protected:
  int Compile(const char* text, std::vector<uint8_t>* out) {
    // The whole buffer is filled first, and only a successful compile cuts the vector to the real
    // length, which Ops takes as its end.
    out->assign(kCriteriaBufferBytes, 0xEE);
    uint16_t length = 0;
    int e = CriterionCompile(&lib_, out->data(), &length, text, 0, Cell(0, 0), Routine);
    if (e == 0) out->resize(length);
    return e;
  }
  // The first byte of out carries the mode in, and the text comes back over it; size goes in as
  // the room and returns as the text's length without the terminator.
  std::string Print(const std::vector<uint8_t>& code, int mode = 0, uint16_t room = 200, int* err = nullptr) {
    std::vector<char> out(room + 8, 'x');
    out[0] = char(mode);
    out[1] = 0;
    uint16_t size = room;
    int e = CriterionToText(&lib_, out.data(), &size, code.data(), Cell(0, 0), Routine);
    if (err) *err = e;
    if (e) return "";
    EXPECT_EQ(std::strlen(out.data()), size);
    return std::string(out.data(), size);
  }
  // The text as the formula printer gives it for the plain compile.
  std::string Plain(const char* text) {
    uint8_t code[kFormulaCodeMax];
    uint16_t read = 0, length = 0;
    EXPECT_EQ(FormulaCompile(text, Cell(0, 0), code, &read, &length, 0), 0);
    char buf[256];
    FormulaPrintState ps{};
    ps.cursor = buf;
    ps.room = sizeof buf;
    ps.code = code;
    ps.codeLength = length;
    const uint8_t* after = nullptr;
    ps.endOut = &after;
    ps.home = Cell(0, 0);
    int n = FormulaDecompile(&ps, 0, nullptr, 0);
    FormulaFreeOperands(0, code);
    // The count in n includes the terminator, hence n - 1; zero or less gives an empty text.
    return std::string(buf, n > 0 ? size_t(n - 1) : 0);
  }
  // Relocating with 0 gives the criterion's records up, so the same code must not be printed or
  // released again afterwards.
  void Release(const std::vector<uint8_t>& code) { EXPECT_EQ(CriterionRelocate(code.data(), 0), 0); }
  Library lib_;
};

TEST_F(CritServicesTest, PlainCriteriaCompileToFormulaCode) {
  std::vector<uint8_t> c;
  ASSERT_EQ(Compile("2+3>4", &c), 0);
  uint8_t code[kFormulaCodeMax];
  uint16_t read = 0, length = 0;
  ASSERT_EQ(FormulaCompile("2+3>4", Cell(0, 0), code, &read, &length, 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(code, code + length), c);
  // Without field names or cell references the compile makes no call to Routine.
  EXPECT_TRUE(lib_.ops.empty());
  EXPECT_EQ(Print(c), Plain("2+3>4"));
  Release(c);
}

TEST_F(CritServicesTest, CellReferencesAreKeptByNameAndPrintAsAddresses) {
  std::vector<uint8_t> c;
  ASSERT_EQ(Compile("$B$3>5#AND#C4<D5", &c), 0);
  std::vector<uint8_t> ops = Ops(c);
  int cells = 0;
  for (uint8_t op : ops) cells += op == kCritCellOperand;
  EXPECT_EQ(cells, 3);
  EXPECT_EQ(lib_.refNames, 3);
  EXPECT_EQ(Print(c), Plain("$B$3>5#AND#C4<D5"));
  Release(c);
  // Released records are no longer ours: the bytes are refused.
  int err = 0;
  Print(c, 0, 200, &err);
  EXPECT_EQ(err, kQmCriteriaShape);
  EXPECT_EQ(CriterionRelocate(c.data(), 0), kQmCriteriaShape);
}

TEST_F(CritServicesTest, FieldsBecomeHandlesAndUnknownNamesStayNames) {
  std::vector<uint8_t> c;
  ASSERT_EQ(Compile("AMOUNT>5#AND#OTHER<2#OR#NAME=\"x\"", &c), 0);
  int fields = 0;
  for (uint8_t op : Ops(c)) fields += op == kCritFieldOperand;
  // AMOUNT and NAME get handles. Routine refuses OTHER, which neither fails the compile nor counts
  // as a field.
  EXPECT_EQ(fields, 2);
  // The printer marks a formula that begins with a name by a plus.
  EXPECT_EQ(Print(c), "+F101>5#AND#OTHER<2#OR#F102=\"x\"");
  EXPECT_EQ(Print(c, 4), "+FULL101>5#AND#OTHER<2#OR#FULL102=\"x\"");
  // The printed text is cut to the caller's room.
  EXPECT_EQ(Print(c, 0, 6), "+F101");
  int db = -1, elements = 0, operands = 0;
  uint8_t last = 9;
  CriterionStatistics(c.data(), &db, &elements, &operands, &last);
  EXPECT_EQ(db, 0);
  EXPECT_EQ(operands, 2);
  EXPECT_EQ(elements, int(Ops(c).size()));
  EXPECT_EQ(last, 0);
  Release(c);
}

TEST_F(CritServicesTest, FieldEnumerationStopsOnTheFlag) {
  std::vector<uint8_t> c;
  ASSERT_EQ(Compile("AMOUNT>5#AND#NAME=\"x\"#AND#AMOUNT<9", &c), 0);
  struct Case {
    uint32_t type, search;
    uint16_t stopAt;
    uint16_t stop;
    size_t calls;
  };
  // Type 0 looks for the handle in search and answers through stop without calling Routine: 102 is
  // found, 7 is not. Type 1 visits all three field operands, the repeated AMOUNT included; type 2
  // halts at its second call, on 102. Type 0x10000 does not find even 101, so the bits above the
  // low word count too.
  const Case cases[] = {{0, 102, 0, 1, 0}, {0, 7, 0, 0, 0}, {1, 0, 0, 0, 3}, {2, 0, 102, 1, 2}, {0x10000, 101, 0, 0, 0}};
  for (const Case& k : cases) {
    lib_.ops.clear();
    lib_.stopAt = k.stopAt;
    // Starting from 7, a value no case expects, shows that the call writes stop even when the
    // answer is 0.
    uint16_t stop = 7;
    EXPECT_EQ(CriterionFieldsEnum(&lib_, c.data(), k.type, k.search, &stop, Routine), 0);
    EXPECT_EQ(stop, k.stop) << k.type;
    EXPECT_EQ(lib_.ops.size(), k.calls) << k.type;
    for (uint16_t op : lib_.ops) EXPECT_EQ(op, k.type == 1 ? kCritOpEnumType1 : kCritOpEnumType2);
  }
  Release(c);
}

TEST_F(CritServicesTest, ACriterionOverItsBufferIsRefused) {
  // 180 cell references fit the formula code's 1,100 bytes but not the
  // criterion's, whose cell operands are a byte longer.
  std::string text = "A1";
  for (int i = 1; i < 180; ++i) text += "+A1";
  std::vector<uint8_t> c;
  EXPECT_EQ(Compile(text.c_str(), &c), kQmCriteriaShape);
  // A compile error of the text is its own.
  EXPECT_NE(Compile("2+", &c), 0);
}

TEST_F(CritServicesTest, ErrorValuesAreCounted) {
  std::vector<uint8_t> c;
  ASSERT_EQ(Compile("@ERR", &c), 0);
  int db = 0, elements = 0, operands = 0;
  uint8_t last = 0;
  CriterionStatistics(c.data(), &db, &elements, &operands, &last);
  // A lone @ERR is one element and gives 32 here, where the criterion of fields and plain literals
  // gave 0.
  EXPECT_EQ(last, 32);
  EXPECT_EQ(elements, 1);
  Release(c);
}

}  // namespace
