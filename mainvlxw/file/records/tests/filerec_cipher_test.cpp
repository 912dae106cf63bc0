// Password key, verifier and the record cipher of both families.
#include <cstring>
#include <string>
#include <vector>

#include "filerec_fixture.h"
#include "wkscipher.h"

using namespace filerectest;

namespace {
// Checks the password hash, the key and verifier made from it, password checking and the record
// cipher. The functions work on shared globals: g_wksCipherFileKind picks the family,
// PasswordState holds the verifier or hash, and PasswordKey with g_passwordKeyIndex drives the
// cipher. Tests that change the kind put 4098 back at their end.
class Cipher : public RecordTest {};

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
}  // namespace

TEST_F(Cipher, HashIsCcittFalse) {
  EXPECT_EQ(PasswordHash("123456789"), 0x29B1);   // the standard check value
  // With no input the start value 0xFFFF comes back unchanged.
  EXPECT_EQ(PasswordHash(""), 0xFFFF);
}

TEST_F(Cipher, KeyFromShortLongAndEmptyPasswords) {
  g_wksCipherFileKind = 4098;
  uint16_t v = 0;
  uint16_t h = PasswordKeyDerive("abc", &v);
  EXPECT_EQ(h, PasswordHash("abc"));
  uint8_t expect[16];
  for (int i = 0; i < 16; ++i) {
    // For "abc", bytes 0 to 2 are the password and byte 3 takes pad byte 0. Even places are mixed
    // with the hash's low byte, odd ones with its high byte.
    uint8_t b = i < 3 ? uint8_t("abc"[i]) : kPasswordPadCurrent[i - 3];
    expect[i] = uint8_t(b ^ ((i & 1) ? (h >> 8) : (h & 0xFF)));
  }
  // A first byte of 0 is raised to 1, which keeps it apart from the empty password's key, whose
  // first byte is 0.
  if (expect[0] == 0) expect[0] = 1;
  EXPECT_EQ(std::memcmp(PasswordKey, expect, 16), 0);
  EXPECT_EQ(v, uint16_t((((h >> 8) ^ PasswordKey[7]) << 8) | ((h & 0xFF) ^ PasswordKey[13])));

  // Sixteen characters use no pad byte; twenty are cut to sixteen.
  PasswordKeyDerive("0123456789ABCDEF", nullptr);
  uint8_t k16[16];
  std::memcpy(k16, PasswordKey, 16);
  // The hash too covers only the sixteen characters kept.
  EXPECT_EQ(PasswordKeyDerive("0123456789ABCDEFGHIJ", nullptr), PasswordHash("0123456789ABCDEF"));
  EXPECT_EQ(std::memcmp(PasswordKey, k16, 16), 0);

  EXPECT_EQ(PasswordKeyDerive("", &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(PasswordKey[0], 0);

  // The older kinds' verifier is the hash itself, with its own pad.
  g_wksCipherFileKind = 1030;
  EXPECT_EQ(PasswordKeyDerive("abc", &v), h);
  EXPECT_EQ(v, h);
  EXPECT_EQ(PasswordKey[3], uint8_t(kPasswordPadOlder[0] ^ (h >> 8)));
  g_wksCipherFileKind = 4098;
}

TEST_F(Cipher, VerifyTakesTheRightPasswordAndRefusesAWrongOne) {
  uint16_t v = 0;
  PasswordKeyDerive("Open Sesame", &v);
  PasswordState = v;   // as the header read leaves it
  EXPECT_EQ(PasswordVerify("Open Sesame"), 0);
  EXPECT_EQ(g_storedPasswordWord, 0);
  EXPECT_EQ(PasswordState, PasswordHash("Open Sesame"));

  // A successful check replaced the verifier with the hash, so the verifier must be put back
  // before another check.
  PasswordState = v;
  EXPECT_EQ(FileCheckPassword("open sesame"), kMsgPasswordWrong);
  EXPECT_EQ(g_combineRetryFlag, 0);
  uint8_t zero[16] = {};
  EXPECT_EQ(std::memcmp(PasswordKey, zero, 16), 0);   // the wrong key is not kept
  PasswordState = v;
  EXPECT_EQ(FileCheckPassword("Open Sesame"), 0);
  EXPECT_EQ(g_combineRetryFlag, 1);
  CombineRetryReset();
  EXPECT_EQ(g_combineRetryFlag, 0);
}

TEST_F(Cipher, CurrentFamilyFollowsTheSteps) {
  g_wksCipherFileKind = 4096;
  PasswordSet("pw");
  std::vector<uint8_t> d(300, 0x41);
  std::vector<uint8_t> e = d;
  RecordEncrypt(uint16_t(e.size()), e.data());
  // By hand: s = K[13] & 15, a = 300 & 255 = 44.
  unsigned i = 0, s = PasswordKey[13] & 15, a = 44;
  for (size_t k = 0; k < d.size(); ++k) {
    uint8_t c = uint8_t(d[k] ^ PasswordKey[i]);
    ASSERT_EQ(e[k], c) << k;
    // The next index depends on the enciphered byte, and the order matters: i uses the old a, and
    // a the old s. With c = 0x50 and a = 44, i becomes 124 & 15 = 12.
    i = (c + a) & 15;
    a = (a + s) & 255;
    s = (s + 1) & 255;
  }
  EXPECT_EQ(g_passwordKeyIndex, i);
  g_wksCipherFileKind = 4098;
}

TEST_F(Cipher, BothFamiliesRoundTripAndCarryTheKeyIndex) {
  for (uint16_t kind : {uint16_t(4098), uint16_t(1030)}) {
    g_wksCipherFileKind = kind;
    PasswordSet("carry");
    auto a = bytes("the first record"), b = bytes("a second one, longer than the first");
    auto ea = a, eb = b;
    RecordEncrypt(uint16_t(ea.size()), ea.data());
    RecordEncrypt(uint16_t(eb.size()), eb.data());
    EXPECT_NE(ea, a);
    // The same record enciphered from another key index differs.
    auto eb0 = b;
    g_passwordKeyIndex = 0;
    RecordEncrypt(uint16_t(eb0.size()), eb0.data());
    if (kind == 4098) {
      EXPECT_NE(eb0, eb);
    }
    // Encryption moved the index on, so decryption must restart at 0 and take the records in the
    // same order.
    g_passwordKeyIndex = 0;
    RecordDecrypt(uint16_t(ea.size()), ea.data());
    RecordDecrypt(uint16_t(eb.size()), eb.data());
    EXPECT_EQ(ea, a) << kind;
    EXPECT_EQ(eb, b) << kind;
  }
  g_wksCipherFileKind = 4098;
}

TEST_F(Cipher, NothingHappensWithoutAPassword) {
  // A zero PasswordState means no password: data stays as it is and RecordDecrypt still answers 0.
  PasswordState = 0;
  auto d = bytes("plain");
  RecordEncrypt(uint16_t(d.size()), d.data());
  EXPECT_EQ(d, bytes("plain"));
  EXPECT_EQ(RecordDecrypt(uint16_t(d.size()), d.data()), 0);
  EXPECT_EQ(d, bytes("plain"));
}
