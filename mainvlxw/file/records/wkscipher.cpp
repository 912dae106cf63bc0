// Password key, verifier and the record cipher of both file families.
#include "wkscipher.h"

#include <cstring>

// Makes a 16-byte key from a password, checks a typed password against a stored verifier, and
// enciphers or deciphers record data in place. PasswordKey and PasswordState hold the key and the
// password's hash; a state of 0 means no password, and records then pass unchanged.
// g_passwordKeyIndex runs on from one record to the next, so both directions must start at the
// same index and take the records in the same order. g_wksCipherFileKind chooses the pad, the
// verifier and the cipher, and must be set before a key is made.
uint16_t g_passwordKeyIndex = 0;
uint16_t g_storedPasswordWord = 0;
uint16_t g_passwordVerifiedWord = 0;
uint16_t g_passwordVerifiedState = 0;
uint16_t g_combineRetryFlag = 0;
uint16_t g_wksCipherFileKind = 4098;

// Fixed for ever: files written with them must stay readable.
const uint8_t kPasswordPadCurrent[16] = {0x5A, 0x3C, 0x96, 0x1E, 0xC3, 0x71, 0x0B, 0xE8,
                                         0x4D, 0xA2, 0x67, 0x19, 0xF4, 0x38, 0x8E, 0x25};
const uint8_t kPasswordPadOlder[16] = {0x2B, 0xD7, 0x64, 0x9A, 0x13, 0xCE, 0x85, 0x50,
                                       0xE1, 0x3F, 0x7C, 0x06, 0xB9, 0x42, 0xDD, 0x68};

namespace {
bool currentKind() { return g_wksCipherFileKind == 4096 || g_wksCipherFileKind == 4098; }
uint8_t ror(uint8_t b, int n) { return uint8_t((b >> n) | (b << (8 - n))); }
uint8_t rol(uint8_t b, int n) { return uint8_t((b << n) | (b >> (8 - n))); }
}  // namespace

// A 16-bit CRC, high bit first, over at most 16 characters; what follows the sixteenth does not
// count.
uint16_t PasswordHash(const char* password) {
  uint16_t crc = 0xFFFF;
  for (int i = 0; i < 16 && password[i]; ++i) {
    crc ^= uint16_t(uint8_t(password[i]) << 8);
    for (int b = 0; b < 8; ++b) crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

uint16_t PasswordKeyDerive(const char* password, uint16_t* verifier) {
  SecureWipe(PasswordKey, 16);
  // Wiped before the test for an empty password, so a null or empty one leaves no earlier key
  // behind and returns 0.
  if (verifier) *verifier = 0;
  if (password == nullptr || password[0] == 0) return 0;
  int length = 0;
  while (length < 16 && password[length]) ++length;
  std::memcpy(PasswordKey, password, size_t(length));
  uint16_t h = PasswordHash(password);
  const uint8_t* pad = currentKind() ? kPasswordPadCurrent : kPasswordPadOlder;
  // A password of 6 characters fills bytes 0 to 5, and pad bytes 0 to 9 fill the rest; one of 16
  // takes no pad.
  for (int i = length; i < 16; ++i) PasswordKey[i] = pad[i - length];
  // Even bytes take the low half of the hash and odd bytes the high half; PasswordKeyRepad has to
  // follow the same pattern.
  for (int i = 0; i < 16; ++i) PasswordKey[i] ^= (i & 1) ? uint8_t(h >> 8) : uint8_t(h);
  if (PasswordKey[0] == 0) PasswordKey[0] = 1;
  if (verifier) {
    *verifier = currentKind() ? uint16_t((uint8_t((h >> 8) ^ PasswordKey[7]) << 8) | uint8_t((h & 0xFF) ^ PasswordKey[13]))
                              : h;
  }
  return h;
}

void PasswordSet(const char* password) {
  PasswordState = PasswordKeyDerive(password, nullptr);
  g_passwordKeyIndex = 0;
}

// On entry PasswordState holds the verifier read from the file. On a match it holds the typed
// password's hash, and the new key is ready for use.
int PasswordVerify(const char* password) {
  g_storedPasswordWord = PasswordState;
  uint16_t verifier = 0;
  PasswordState = PasswordKeyDerive(password, &verifier);
  if (verifier != g_storedPasswordWord) {
    SecureWipe(PasswordKey, 16);
    g_passwordVerifiedWord = g_passwordVerifiedState = 0;
    return kMsgPasswordWrong;
  }
  g_passwordVerifiedWord = g_storedPasswordWord;
  g_passwordVerifiedState = PasswordState;
  g_storedPasswordWord = 0;
  return 0;
}

int FileCheckPassword(const char* password) {
  int r = PasswordVerify(password);
  g_combineRetryFlag = r == 0 ? 1 : 0;
  return r;
}

void CombineRetryReset() { g_combineRetryFlag = 0; }

int WksPasswordStateLoad(int16_t id) {
  int has = FileGetPasswordState(id);
  // A key built while another family was current is made the key of the
  // same password for the family being written.
  if (PasswordState != 0) PasswordKeyRepad(PasswordState);
  g_passwordKeyIndex = 0;
  g_storedPasswordWord = 0;
  return has;
}

void WksPasswordClear() {
  SecureWipe(PasswordKey, 16);
  PasswordState = 0;
  g_passwordVerifiedWord = g_passwordVerifiedState = 0;
  g_passwordKeyIndex = 0;
  g_storedPasswordWord = 0;
}

int RecordEncrypt(uint16_t length, uint8_t* data) {
  if (PasswordState == 0 || length == 0) return 0;
  unsigned i = g_passwordKeyIndex & 15;
  // The next key byte is chosen from the enciphered byte just made and a running sum. With length
  // 6, a first byte of 0x41 gives (65 + 6) & 15 = 7.
  if (currentKind()) {
    uint8_t s = PasswordKey[13] & 15;
    uint8_t a = uint8_t(length);
    for (uint16_t k = 0; k < length; ++k) {
      uint8_t c = uint8_t(data[k] ^ PasswordKey[i]);
      data[k] = c;
      i = (c + a) & 15;
      a = uint8_t(a + s);
      s = uint8_t(s + 1);
    }
  } else {
    for (uint16_t k = 0; k < length; ++k) {
      data[k] = ror(uint8_t(ror(data[k], 2) ^ PasswordKey[i]), 1);
      i = (i + 1) & 15;
    }
  }
  g_passwordKeyIndex = uint16_t(i);
  return 0;
}

int RecordDecrypt(uint16_t length, uint8_t* data) {
  if (PasswordState == 0 || length == 0) return 0;
  unsigned i = g_passwordKeyIndex & 15;
  if (currentKind()) {
    uint8_t s = PasswordKey[13] & 15;
    uint8_t a = uint8_t(length);
    for (uint16_t k = 0; k < length; ++k) {
      uint8_t c = data[k];
      // Worked out from the enciphered byte before it is overwritten: this is the value the writer
      // used.
      unsigned next = (c + a) & 15;
      data[k] = uint8_t(c ^ PasswordKey[i]);
      i = next;
      a = uint8_t(a + s);
      s = uint8_t(s + 1);
    }
  } else {
    for (uint16_t k = 0; k < length; ++k) {
      // Undoes the writer's steps in reverse: left 1, the key byte, left 2, against right 2, the
      // key byte, right 1.
      data[k] = rol(uint8_t(rol(data[k], 1) ^ PasswordKey[i]), 2);
      i = (i + 1) & 15;
    }
  }
  g_passwordKeyIndex = uint16_t(i);
  return 0;
}

namespace {
// Where the pad starts in the key (the password's length, 16 when none
// does). Byte 0 may have been made 1 from 0.
int padStart(const uint8_t* pad, uint16_t hash) {
  // Tries the longest pad first. At 16 there is no byte left to compare, so that length matches
  // any key.
  for (int l = 0; l <= 16; ++l) {
    bool match = true;
    for (int i = l; i < 16 && match; ++i) {
      const uint8_t want = uint8_t(pad[i - l] ^ ((i & 1) ? uint8_t(hash >> 8) : uint8_t(hash)));
      if (PasswordKey[i] != want && !(i == 0 && PasswordKey[i] == 1 && want == 0)) match = false;
    }
    if (match) return l;
  }
  return -1;
}
}  // namespace

void PasswordKeyRepad(uint16_t hash) {
  const uint8_t* want = currentKind() ? kPasswordPadCurrent : kPasswordPadOlder;
  const uint8_t* other = currentKind() ? kPasswordPadOlder : kPasswordPadCurrent;
  if (hash == 0) return;
  // The shorter password whose pad the key holds wins; a key of 16
  // password bytes holds no pad and is the same for both.
  const int length = padStart(other, hash);
  // A key that already has the wanted pad gives the smaller length for it and is left alone. A
  // 6-letter password with the other pad gives 6 against 16 as a rule, and its bytes 6 to 15 are
  // rewritten; the password's own bytes need no change.
  if (length < 0 || length >= padStart(want, hash)) return;
  for (int i = length; i < 16; ++i)
    PasswordKey[i] = uint8_t(want[i - length] ^ ((i & 1) ? uint8_t(hash >> 8) : uint8_t(hash)));
  if (PasswordKey[0] == 0) PasswordKey[0] = 1;
}
