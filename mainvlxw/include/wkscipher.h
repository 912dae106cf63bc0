// File passwords and the record cipher of worksheet files.
//
// The cipher is the file format's own and is weak by design: the 16-byte
// record key is the password XORed with its CRC-16, and the password record
// lets anyone with the file recover the key. It keeps casual readers out of
// a protected file, nothing more.
//
// The key and the password state word live in the file layer's storage
// (openfile.h), where FileGetPasswordState loads each file's pair before a
// save; this header gives them their cipher names.
#pragma once

#include <cstdint>

#include "openfile.h"
#include "pool.h"

constexpr uint16_t kMsgPasswordWrong = 9351;
constexpr uint16_t kMsgPasswordNeeded = 9381;   // the header read found a password record

// The record key of the file in transit, and the password state word: 0
// while records pass in clear, else (the verifier or hash) they are
// enciphered.
inline uint8_t (&PasswordKey)[16] = g_currentPasswordBuffer;
inline uint16_t& PasswordState = g_currentPasswordFlag;
// Position in the key, carried from record to record.
extern uint16_t g_passwordKeyIndex;
// The verifier a save writes (0: no password) and a check compares with.
extern uint16_t g_storedPasswordWord;
// What the last accepted PasswordVerify checked: the file's verifier word
// and the password state it left; both 0 when none. A read of that file
// whose header asks for the password again reads on with them.
extern uint16_t g_passwordVerifiedWord;
extern uint16_t g_passwordVerifiedState;
// Set when the file being combined asked for a password.
extern uint16_t g_combineRetryFlag;
// The kind of the file being read or written (4096, 4098, or an older
// kind): it chooses the pad table and the cipher family.
extern uint16_t g_wksCipherFileKind;

// The pad tables (kinds 4096 and 4098; older kinds). Never change them:
// files written with them must stay readable.
extern const uint8_t kPasswordPadCurrent[16];
extern const uint8_t kPasswordPadOlder[16];

// PasswordHash: CRC-16/CCITT (0x1021, start 0xFFFF) of at most 16 bytes
// before the terminator.
uint16_t PasswordHash(const char* password);
// PasswordKeyDerive: builds PasswordKey from the password; the verifier when
// asked (verifier may be null). Answers the hash; an empty password answers
// 0 and leaves the key empty.
uint16_t PasswordKeyDerive(const char* password, uint16_t* verifier);
// PasswordKeyRepad: the key, built with either family's pad after the
// password's bytes, made the key of the same password for the family of
// g_wksCipherFileKind; the hash is the password's. A key of neither form is
// left as it is.
void PasswordKeyRepad(uint16_t hash);
// PasswordSet: the key from the password, its hash as the state word, key
// index 0.
void PasswordSet(const char* password);
// PasswordVerify: checks a typed password against the verifier the header
// read left in the state word (host service 956); 0 or 9351. On failure the
// key of the wrong password is wiped.
int PasswordVerify(const char* password);
// FileCheckPassword: PasswordVerify, then the retry flag (host service 530).
int FileCheckPassword(const char* password);
// CombineRetryReset: clears the retry flag (host service 164).
void CombineRetryReset();
// WksPasswordStateLoad: the file's key and hash into the cipher state, key
// index 0, stored word 0; 1 when the file has a password.
int WksPasswordStateLoad(int16_t id);
// WksPasswordClear: wipes the key and clears every cipher word.
void WksPasswordClear();
// RecordEncrypt / RecordDecrypt: one record's data in place; nothing while
// the state word is 0. Both answer 0. RecordDecrypt is host service 1203.
int RecordEncrypt(uint16_t length, uint8_t* data);
int RecordDecrypt(uint16_t length, uint8_t* data);
