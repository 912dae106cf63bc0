// The class library's character sets: the program's way of setting up a
// converter, texts of every set into the program's set and back, the bytes
// a set lacks, broken texts, full buffers, and searching and stepping.
#include <family/z54cls.h>

#include <iconv.h>

#include <cstring>
#include <string>

#include "clscodec.h"
#include "testkit.h"

namespace {

// Entry points of the loaded module, bound by ordinal. The fixture's `Cls lib{}` starts them all
// as null, which lets TearDown tell whether `end` was ever bound.
struct Cls {
  HINSTANCE module = 0;
  ClsStartFn start;
  ClsEndFn end;
  ClsSetTableFn setTable;
  ClsContextFn context;
  ClsAttachFn attach;
  ClsSetGetFn setGet;
  ClsSetSetFn setSet;
  ClsBuildFn build;
  ClsConvertFn convert;
  ClsSearchFn search;
  ClsStepFn step;
  ClsCharCountFn charCount;
  ClsByteSizeFn byteSize;
};

template <typename F>
void Bind(HINSTANCE m, WORD ord, F* out) {
  *out = reinterpret_cast<F>(GetProcAddress(m, MAKEINTRESOURCE(ord)));
  // ASSERT_NE leaves this function only, so SetUp goes on to the next entry and the missing one is
  // reported by its ordinal.
  ASSERT_NE(*out, nullptr) << ord;
}

class CharacterSets : public ::testing::Test {
 protected:
  void SetUp() override {
    lib.module = LoadLibrary("Z54CLS.DLL");
    ASSERT_GT(lib.module, 32);
    Bind(lib.module, kClsOrdStart, &lib.start);
    Bind(lib.module, kClsOrdEnd, &lib.end);
    Bind(lib.module, kClsOrdSetTable, &lib.setTable);
    Bind(lib.module, kClsOrdContext, &lib.context);
    Bind(lib.module, kClsOrdAttach, &lib.attach);
    Bind(lib.module, kClsOrdSetGet, &lib.setGet);
    Bind(lib.module, kClsOrdSetSet, &lib.setSet);
    Bind(lib.module, kClsOrdBuild, &lib.build);
    Bind(lib.module, kClsOrdConvert, &lib.convert);
    Bind(lib.module, kClsOrdSearch, &lib.search);
    Bind(lib.module, kClsOrdStep, &lib.step);
    Bind(lib.module, kClsOrdCharCount, &lib.charCount);
    Bind(lib.module, kClsOrdByteSize, &lib.byteSize);
    MakeConverter();
  }
  void TearDown() override {
    // `end` is code inside the module, so it has to run before FreeLibrary. A handle of 32 or less
    // is an error code and must not be freed.
    if (lib.end) lib.end();
    if (lib.module > 32) FreeLibrary(lib.module);
  }
  // As the text import sets its converter up.
  void MakeConverter() {
    // Start comes first, as `context` answers null without it. Context 0 is the program's side and
    // context 1 the file's side.
    ASSERT_EQ(lib.start(), 0);
    program = lib.context(0);
    file = lib.context(1);
    ASSERT_TRUE(program && file);
    // Begins at a value the call must overwrite, so the 0 expected below can only have come from
    // the library.
    int16_t set = -1;
    BYTE group = 0xFF;
    ASSERT_EQ(lib.setGet(file, &set, &group), 0);
    EXPECT_EQ(set, 0);
    ASSERT_EQ(lib.setGet(program, &set, &group), 0);
    EXPECT_EQ(set, 0);
    ASSERT_EQ(lib.setSet(program, kClsSetProgram, 1), 0);
    ASSERT_EQ(lib.setSet(file, kClsSetAnsi, 0), 0);
  }
  // As the text import selects the file's set.
  int16_t Select(int16_t set) {
    WORD count = 0;
    const ClsSetInfo* table = lib.setTable(&count);
    if (table == nullptr || count == 0) return 1;
    ClsTranslation* t = nullptr;
    // An unknown set returns here, before the translation in use is detached, so a refused set
    // leaves the converter working as it did.
    if (int16_t r = lib.build(table, count, set, program, &t); r != 0) return r;
    lib.attach(program, nullptr);
    lib.attach(program, t);
    return lib.setSet(file, set, 0);
  }
  std::string Into(const std::string& text, int16_t* answer = nullptr, WORD capacity = 1024) {
    return Conv(file, program, text, answer, capacity);
  }
  std::string Back(const std::string& text, int16_t* answer = nullptr, WORD capacity = 1024) {
    return Conv(program, file, text, answer, capacity);
  }
  std::string Conv(ClsContext* a, ClsContext* b, const std::string& text, int16_t* answer, WORD capacity) {
    // The 8 bytes beyond the stated capacity must keep the filler 0x5A; a change there shows a
    // write past the end.
    std::string out(capacity + 8, '\x5A');
    // `size` goes in as the room for the text and its ending zero and comes back as the length
    // without the zero. It must therefore end up below the capacity, on failure too.
    WORD size = capacity;
    int16_t r = lib.convert(a, b, text.c_str(), out.data(), &size);
    // A caller that passes `answer` judges the code itself; without it, a code other than 0 fails
    // the test.
    if (answer != nullptr) *answer = r;
    else {
      EXPECT_EQ(r, 0) << "converting " << text;
    }
    EXPECT_LT(size, capacity);
    EXPECT_EQ(out[size], 0);
    for (size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], '\x5A') << "written past the output";
    return out.substr(0, size);
  }
  Cls lib{};
  ClsContext* program = nullptr;
  ClsContext* file = nullptr;
};

// Every byte from 32 up that the set has (iconv says which), as one text.
std::string EveryCharacter(const char* iconvName, bool multiByte) {
  std::string s;
  iconv_t cd = iconv_open("UTF-32LE", iconvName);
  for (int b = 32; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    char* src = in;
    size_t left = 1;
    char out[8];
    char* dst = out;
    size_t room = sizeof out;
    // Puts iconv back to its initial state, so a byte that failed cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A byte counts if it converts on its own, which leaves out the gaps in a set.
    if (iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1)) s += static_cast<char>(b);
  }
  iconv_close(cd);
  // The empty text tells the caller to skip the set: in a multi-byte set a lead byte would join
  // with the byte after it, so the single bytes cannot be strung together.
  if (multiByte) s.clear();
  return s;
}

TEST_F(CharacterSets, TextsOfEverySetComeIntoTheProgramsSetAndBackByteExact) {
  struct Case {
    int16_t set;
    std::string text;     // in the set
    std::string program;  // what the program's set holds; empty: not checked
  } cases[] = {
      {80, "R\x82sum\x82 \xC9\xCD\xBB \x9E", "R\xE9sum\xE9 \x07\xC9\x07\xCD\x07\xBB \x07\x9E"},
      {81, "\x9B\xD5\x81", "\xF8\x05\xFD\xFC"},
      {82, "Caf\xE9 \x80 \x81\x9D", "Caf\xE9 \x80 \x81\x9D"},
      {1, "\x8A\xE8", "\x8A\x02\xE8"},
      {2, "\xCF\xF0\xE8", "\x03\xCF\x03\xF0\x03\xE8"},
      {4, "\xC1\xE1", "\x04\xC1\x04\xE1"},
      {11, "\xD0\xFD", "\x05\xD0\x05\xFD"},
      {13, "\xC0\xE0\xC7", "\x02\xA5\x02\xB9\x06\xC7"},
      {96, "\x82\xA0\xB1x", "\x10\x82\xA0\x10\x10\xB1x"},
      {26, "\xD6\xD0\xCE\xC4", "\x10\x92\x86\x10\x95\xB6"},
      {24, "\xA4\xA4", ""},
      {27, "\xC7\xD1", "\x13\xC7\xD1"},
      {14, "\xA5\xD8", ""},
      {7, "\x8F\xE0", ""},
      {18, "\xF0\xD2", ""},
      {8, "\x8E\x9F", ""},
      {83, "\x84\x8C", ""},
      {84, "\x86\x8D", ""},
      {85, "\x9B\x9D", ""},
      {86, "\xE9\x80", ""},
      {9, "plain", "plain"},
  };
  // In set 80 the byte 82 becomes E9 alone, while C9 becomes 07 C9, a group byte and then the
  // character. In set 96 the pair 82 A0 becomes 10 82 A0, and the single byte B1 becomes 10 10 B1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    ASSERT_EQ(Select(c.set), 0);
    std::string in = Into(c.text);
    if (!c.program.empty()) {
      EXPECT_EQ(in, c.program);
    }
    EXPECT_EQ(Back(in), c.text);
  }
  // The whole of every single-byte set goes there and back.
  size_t count = 0;
  // The codec is asked directly here, for each set's iconv name and multi-byte flag; the
  // conversions below still go through the bound entries.
  const ClsSetInfo* table = cls::SetTable(&count);
  for (size_t i = 0; i < count; ++i) {
    const cls::SetDef* d = cls::FindSet(table[i].set);
    std::string all = EveryCharacter(d->iconvName, d->multiByte);
    if (all.empty()) continue;
    SCOPED_TRACE(d->name);
    ASSERT_EQ(Select(d->set), 0);
    EXPECT_EQ(Back(Into(all)), all);
  }
}

TEST_F(CharacterSets, TheDefaultSetAndTheDosSetAreTheFileSidesFirstSet) {
  // Set 80 goes first so that the default and DOS sets have to replace a translation that changes
  // bytes.
  ASSERT_EQ(Select(80), 0);
  EXPECT_EQ(Into("\x82"), "\xE9");
  for (int16_t set : {kClsSetDefault, kClsSetDos}) {
    ASSERT_EQ(Select(set), 0);
    EXPECT_EQ(Into("\xE9"), "\xE9") << set;
  }
  EXPECT_EQ(Select(12345), kClsErrUnknownSet);
  EXPECT_EQ(lib.setSet(file, 12345, 0), kClsErrUnknownSet);
  EXPECT_EQ(Into("\xE9"), "\xE9") << "a refused set leaves the converter as it was";
  EXPECT_EQ(lib.setSet(program, kClsSetProgram, 12), kClsErrUnknownSet);
  WORD count = 0;
  EXPECT_EQ(lib.build(nullptr, 0, 82, program, nullptr), kClsErrArgument);
  const ClsSetInfo* table = lib.setTable(&count);
  ASSERT_NE(table, nullptr);
  // Adding or dropping a set in the table changes this number.
  EXPECT_EQ(count, 21);
}

TEST_F(CharacterSets, CharactersASetLacksBecomeAQuestionMark) {
  struct Case {
    int16_t set;
    std::string program;
    std::string text;
  } cases[] = {
      {80, "\x80 \x03\xCF \xE9", "? ? \x82"},
      {81, "\x10\x82\xA0", "?"},
      {1, "\x80\x07\xC9", "\x80?"},
      {9, "na\xEFve", "na?ve"},
      {96, "\x03\xCF\xE9", "\x84\x50?"},
  };
  // A group byte and its character count as one: 03 CF gives a single question mark in set 80 and
  // the pair 84 50 in set 96. A replaced character is no error, since `Back` without `answer`
  // still expects 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    ASSERT_EQ(Select(c.set), 0);
    EXPECT_EQ(Back(c.program), c.text);
  }
  // Control bytes that are group bytes of the program's set cannot stand
  // there; tab, line feed and carriage return can.
  ASSERT_EQ(Select(82), 0);
  EXPECT_EQ(Into("a\x19\t\x01\r\nb"), "a?\t?\r\nb");
}

TEST_F(CharacterSets, BrokenTextsFailAndFullBuffersKeepWholeCharacters) {
  int16_t r = 0;
  ASSERT_EQ(Select(96), 0);
  // 82 opens a two-byte character that never ends. The code reports it, while the two letters
  // before it stay in the output.
  EXPECT_EQ(Into("ab\x82", &r), "ab");
  EXPECT_EQ(r, kClsErrBroken);
  EXPECT_EQ(Into("\xFF\x01", &r), "");
  EXPECT_EQ(r, kClsErrBroken);
  // On the program's side 10 needs two bytes after it and 02 needs one; each of these texts stops
  // short.
  for (const char* broken : {"x\x10\x82", "x\x02", "x\x10"}) {
    Back(broken, &r);
    EXPECT_EQ(r, kClsErrBroken) << broken;
  }
  // Each character takes 3 bytes in the program's set. Two of them and the zero would need 7, so a
  // capacity of 6 keeps one; in the next case 4 holds three letters and the zero.
  EXPECT_EQ(Into("\x82\xA0\x82\xA0", &r, 6), "\x10\x82\xA0");
  EXPECT_EQ(r, kClsErrNoRoom);
  EXPECT_EQ(Into("abcdef", &r, 4), "abc");
  EXPECT_EQ(r, kClsErrNoRoom);
  WORD size = 0;
  char out[4];
  // A size of 0 has no room even for the ending zero, so this is not taken as an empty success.
  EXPECT_EQ(lib.convert(file, program, "a", out, &size), kClsErrNoRoom);
  EXPECT_EQ(lib.convert(file, nullptr, "a", out, &size), kClsErrArgument);
}

TEST_F(CharacterSets, SearchingSteppingCountingAndSizingKeepToCharacters) {
  // The byte 60 at offset 3 is the tail of a three-byte character and also the code of the
  // backquote; the real backquote stands at offset 5. A whole-character search passes over the
  // first, a plain one stops at it.
  const char text[] = "x\x10\x82\x60x`";
  EXPECT_EQ(lib.search(program, text, "`", kClsSearchWhole), text + 5);
  EXPECT_EQ(lib.search(program, text, "`", 0), text + 3);
  const char words[] = "one\tTab two";
  EXPECT_EQ(lib.search(program, words, "TAB", kClsSearchWhole | kClsSearchNoCase), words + 4);
  EXPECT_EQ(lib.search(program, words, "TAB", kClsSearchWhole), nullptr);
  // An empty search text finds nothing, unlike strstr, which would answer the start.
  EXPECT_EQ(lib.search(program, words, "", kClsSearchWhole), nullptr);
  const char* p = text;
  const size_t widths[] = {1, 3, 1, 1};
  for (size_t w : widths) {
    const char* next = lib.step(program, p);
    EXPECT_EQ(static_cast<size_t>(next - p), w);
    p = next;
  }
  EXPECT_EQ(lib.step(program, p), p) << "at the end the place stays";
  EXPECT_EQ(lib.charCount(program, text), 4);
  WORD size = 0;
  EXPECT_EQ(lib.byteSize(program, text, &size), 0);
  // The size includes the ending zero: 6 bytes of text make 7.
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(lib.charCount(program, "\x02"), 1) << "a broken end counts once";
}

TEST_F(CharacterSets, NothingWorksBeforeTheStartOrAfterTheEnd) {
  lib.end();
  char out[8];
  WORD size = sizeof out;
  // `file` and `program` still hold the pointers from before the end, so the refusal has to come
  // from the library's own state.
  EXPECT_EQ(lib.convert(file, program, "a", out, &size), kClsErrNotStarted);
  // Nonzero beforehand, to show that the refused call clears it.
  WORD count = 9;
  EXPECT_EQ(lib.setTable(&count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lib.context(0), nullptr);
  // Starting again must give fresh contexts that work, and it gives TearDown a started library to
  // end.
  MakeConverter();
  EXPECT_EQ(Into("ok"), "ok");
}

}  // namespace
