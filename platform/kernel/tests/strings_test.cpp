/*
 * Compares the kernel's string calls with fixed results: formatting, copying, ordering, case
 * mapping and character classes of Windows-1252, and translation between the OEM and ANSI
 * character sets. Most cases sit in tables that a loop walks, printing the input when a row fails.
 * Formatting rows go through Fmt, which calls wvsprintf while the table is being built, so the
 * loop merely compares finished strings. Characters above 0x7F are written as hex escapes, which
 * keeps the tests independent of the source encoding. The tests share no state and can run in any
 * order.
 */
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Fmt(const char* format, ...) {
  // Larger than the 1,024 bytes wvsprintf writes at most.
  char buf[1100];
  va_list ap;
  va_start(ap, format);
  int n = wvsprintf(buf, format, ap);
  va_end(ap);
  // The returned count must equal the length of the text. EXPECT is needed here, because ASSERT
  // returns without a value and does not compile in a function that returns a string.
  EXPECT_EQ(n, lstrlen(buf));
  return buf;
}

TEST(Wsprintf, FormatTable) {
  struct Case {
    // Owns its text, since Fmt's buffer is gone by the time the rows are compared. Arguments for
    // 'l' are 32-bit values, as wvsprintf reads an int. Without 'l' the upper half is dropped:
    // 40000 - 65536 gives -25536. The sign counts towards the width, so %05d of -42 has two zeros,
    // and '-' cancels '0'.
    std::string got;
    const char* want;
  } cases[] = {
      {Fmt("%d", 42), "42"},
      {Fmt("%d", -42), "-42"},
      {Fmt("%d", 40000), "-25536"},  // 16-bit int
      {Fmt("%ld", 40000), "40000"},
      {Fmt("%ld", -2147483647 - 1), "-2147483648"},
      {Fmt("%i", 7), "7"},
      {Fmt("%u", 65535), "65535"},
      {Fmt("%u", -1), "65535"},
      {Fmt("%lu", 4294967295u), "4294967295"},
      {Fmt("%x", 0xBEEF), "beef"},
      {Fmt("%X", 0xBEEF), "BEEF"},
      {Fmt("%x", -1), "ffff"},
      {Fmt("%lx", 0x12345678), "12345678"},
      {Fmt("%#x", 255), "0xff"},
      {Fmt("%#X", 255), "0XFF"},
      {Fmt("%5d|", 42), "   42|"},
      {Fmt("%-5d|", 42), "42   |"},
      {Fmt("%05d", 42), "00042"},
      {Fmt("%05d", -42), "-0042"},
      {Fmt("%-05d|", 42), "42   |"},
      {Fmt("%.3d", 7), "007"},
      {Fmt("%08lX", 0xABCDEFu), "00ABCDEF"},
      {Fmt("%s", "text"), "text"},
      {Fmt("%6s|", "ab"), "    ab|"},
      {Fmt("%-6s|", "ab"), "ab    |"},
      {Fmt("%.2s", "abcdef"), "ab"},
      {Fmt("%s", static_cast<const char*>(nullptr)), "(null)"},
      {Fmt("%c%c", 'o', 'k'), "ok"},
      {Fmt("%3c", 'x'), "  x"},
      {Fmt("100%%"), "100%"},
      {Fmt("%q"), "q"},
      {Fmt("a%"), "a"},
      {Fmt("%s=%d (%s)", "x", 3, "y"), "x=3 (y)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Wsprintf, OutputStopsAt1024Bytes) {
  std::string big(2000, 'a');
  char buf[2100];
  // The filler shows where writing stopped: index 1023 holds the terminator and index 1024 must
  // still be 'z'.
  std::memset(buf, 'z', sizeof buf);
  EXPECT_EQ(wsprintf(buf, "%s", big.c_str()), 1023);
  EXPECT_EQ(buf[1023], 0);
  EXPECT_EQ(buf[1024], 'z');
  // The width is cut to 1,024, so 1,023 blanks come first and use up the whole output; the digit
  // itself is dropped.
  EXPECT_EQ(wsprintf(buf, "%2000d", 1), 1023);
}

TEST(Lstr, CopyConcatLength) {
  char buf[16];
  EXPECT_EQ(lstrcpy(buf, "abc"), buf);
  EXPECT_STREQ(lstrcat(buf, "def"), "abcdef");
  EXPECT_EQ(lstrlen(buf), 6);
  EXPECT_EQ(lstrlen(nullptr), 0);
  // The count includes the terminator: 4 leaves room for three characters, and 1 for none.
  EXPECT_STREQ(lstrcpyn(buf, "abcdef", 4), "abc");
  EXPECT_STREQ(lstrcpyn(buf, "ab", 10), "ab");
  EXPECT_STREQ(lstrcpyn(buf, "xyz", 1), "");
  lstrcpy(buf, "keep");
  // A count of 0 writes nothing, not even a terminator, so the earlier text remains.
  EXPECT_STREQ(lstrcpyn(buf, "xyz", 0), "keep");
}

TEST(Lstr, CompareAsWindowsDoes) {
  // The order has three levels: letters first, then accents, then case, each deciding only when
  // the level before it is equal. lstrcmpi leaves out the last level, which is why the accent rows
  // differ for it as well.
  struct Case {
    // A hex escape takes in all hex digits that follow, so the literal after \xDF is split to keep
    // the 'e' out of it.
    const char* a;
    const char* b;
    int cmp;
    int cmpi;
  } cases[] = {
      {"abc", "abc", 0, 0},
      {"abc", "ABC", -1, 0},   // lower case first, but only as a tie
      {"ABC", "abd", -1, -1},  // letters first, case only breaks ties
      {"a", "B", -1, -1},
      {"B", "a", 1, 1},
      {"ab", "abc", -1, -1},
      {"", "a", -1, -1},
      {"\xE9t\xE9", "ete", 1, 1},      // été after ete (accent), before etf
      {"\xE9t\xE9", "etf", -1, -1},
      {"\xC9T\xC9", "\xE9t\xE9", 1, 0},  // ÉTÉ = été ignoring case
      {"\xE6", "ae", 1, 1},            // æ sorts as ae, after it
      {"\xE6", "af", -1, -1},
      {"stra\xDF" "e", "strasse", 1, 1},
      {"1", "a", -1, -1},              // digits before letters
      {" ", "1", -1, -1},              // blanks and punctuation before digits
      {"-", "0", -1, -1},
      {"z", "\xFE", -1, -1},           // thorn after z
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp) << c.a << " / " << c.b;
    EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi) << c.a << " / " << c.b;
    // Swapping the arguments must flip the sign. This needs answers of exactly -1, 0 and 1, not
    // just any negative or positive number.
    EXPECT_EQ(lstrcmp(c.b, c.a), -c.cmp) << c.b << " / " << c.a;
  }
}

TEST(Ansi, CaseMappingOfWindows1252) {
  // A writable array, because the mapping works in place. The pairs do not share one distance:
  // 0xE9 goes down by 0x20, 0x9A by 0x10, and 0xFF goes to 0x9F, while 0xFF - 0x20 would be ß.
  char s[] = "abc\xE9\xFF\x9A\x9C\xDF\xF7xyz";
  AnsiUpper(s);
  EXPECT_STREQ(s, "ABC\xC9\x9F\x8A\x8C\xDF\xF7XYZ");  // ß has no capital, ÷ is no letter
  AnsiLower(s);
  EXPECT_STREQ(s, "abc\xE9\xFF\x9A\x9C\xDF\xF7xyz");
  // The Buff calls go by the count and pass over a zero byte; the characters behind it must change
  // too.
  char buf[4] = {'a', 0, 'b', 'c'};
  EXPECT_EQ(AnsiUpperBuff(buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), std::string("A\0BC", 4));
  EXPECT_EQ(AnsiLowerBuff(buf, 0), 0);
  EXPECT_EQ(buf[0], 'A');
  // A value that fits in the low word is taken as a single character instead of a pointer, and the
  // converted character comes back in the same form.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(static_cast<uintptr_t>('q')))),
            static_cast<uintptr_t>('Q'));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(0xC4)))), 0xE4u);
}

TEST(Ansi, CharacterClasses) {
  struct Case {
    // Unsigned, so that rows above 0x7F compare and print as positive numbers.
    unsigned char c;
    bool alpha, upper, lower;
  } cases[] = {
      {'a', true, false, true},   {'Z', true, true, false},  {'5', false, false, false},
      {' ', false, false, false}, {0xC0, true, true, false}, {0xE0, true, false, true},
      {0xDF, true, false, true},  {0xD7, false, false, false}, {0x8A, true, true, false},
      {0xFF, true, false, true},  {0xA9, false, false, false},
  };
  for (const Case& k : cases) {
    const char c = static_cast<char>(k.c);
    // A BOOL may be any nonzero value; the double negation makes it comparable with bool.
    EXPECT_EQ(!!IsCharAlpha(c), k.alpha) << int(k.c);
    EXPECT_EQ(!!IsCharUpper(c), k.upper) << int(k.c);
    EXPECT_EQ(!!IsCharLower(c), k.lower) << int(k.c);
    EXPECT_EQ(!!IsCharAlphaNumeric(c), k.alpha || (k.c >= '0' && k.c <= '9')) << int(k.c);
  }
  EXPECT_TRUE(IsCharAlphaNumeric('7'));
}

TEST(Ansi, NextAndPrev) {
  const char* s = "ab";
  EXPECT_EQ(AnsiNext(s), s + 1);
  // At the terminator AnsiNext stays put, as AnsiPrev does at the start, so loops cannot run off
  // the string.
  EXPECT_EQ(AnsiNext(s + 2), s + 2);
  EXPECT_EQ(AnsiPrev(s, s + 2), s + 1);
  EXPECT_EQ(AnsiPrev(s, s), s);
}

TEST(OemAnsi, ExactPairsRoundTrip) {
  struct Pair {
    unsigned char oem, ansi;
  } pairs[] = {
      {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x84, 0xE4}, {0x8E, 0xC4}, {0x94, 0xF6}, {0x99, 0xD6},
      {0x9A, 0xDC}, {0x9C, 0xA3}, {0x9F, 0x83}, {0xA4, 0xF1}, {0xA5, 0xD1}, {0xA8, 0xBF}, {0xAD, 0xA1},
      {0xE1, 0xDF}, {0xE6, 0xB5}, {0xF1, 0xB1}, {0xF6, 0xF7}, {0xF8, 0xB0}, {0xFA, 0xB7}, {0xFD, 0xB2},
      {0xFF, 0xA0}, {0xAB, 0xBD}, {0x98, 0xFF},
  };
  for (const Pair& p : pairs) {
    char o[2] = {static_cast<char>(p.oem), 0}, a[2];
    // Copies the terminator as well, which AnsiToOem then needs to find the end of a.
    OemToAnsi(o, a);
    EXPECT_EQ(static_cast<unsigned char>(a[0]), p.ansi) << std::hex << int(p.oem);
    AnsiToOem(a, o);
    EXPECT_EQ(static_cast<unsigned char>(o[0]), p.oem) << std::hex << int(p.ansi);
  }
  // Every OEM letter that has an ANSI partner comes back unchanged.
  for (int c = 0x80; c <= 0xA5; ++c) {
    if (c == 0x9E) continue;  // the peseta sign has no ANSI partner
    char o = static_cast<char>(c), a, back;
    // The Buff calls take a count, so single characters without a terminator will do.
    OemToAnsiBuff(&o, &a, 1);
    AnsiToOemBuff(&a, &back, 1);
    EXPECT_EQ(back, o) << std::hex << c;
  }
}

TEST(OemAnsi, NearestLookAlikes) {
  char oem[] = "\xC9\xCD\xBB\xB3\xC4";  // ╔═╗│─
  // One byte becomes one byte, so the target needs just the size of the source.
  char ansi[sizeof oem];
  OemToAnsi(oem, ansi);
  EXPECT_STREQ(ansi, "+=+\xA6-");
  char text[] = "\xC0\xC8\xD5\x93";  // ÀÈÕ“ have no OEM partner
  AnsiToOem(text, text);             // in place
  EXPECT_STREQ(text, "AEO\"");
  char ascii[] = "Plain ASCII 123";
  char out[sizeof ascii];
  AnsiToOem(ascii, out);
  EXPECT_STREQ(out, ascii);
}

}  // namespace
