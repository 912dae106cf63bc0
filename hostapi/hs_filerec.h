// Host-service numbers of the worksheet file records: the slots of the
// host-service table through which add-ins and the translator libraries
// write and read records and check file passwords.
#pragma once

#include <cstdint>

namespace hs {

// Records.
constexpr uint16_t kFileWriteRecord = 564;     // FileWriteRecord
constexpr uint16_t kFileReadRecord = 563;      // FileReadRecord
constexpr uint16_t kFileCloseAfterRead = 485;  // FileCloseAfterRead (error, handle)

// Passwords and the record cipher.
constexpr uint16_t kPasswordVerify = 956;      // PasswordVerify
constexpr uint16_t kFileCheckPassword = 530;   // FileCheckPassword
constexpr uint16_t kCombineRetryReset = 164;   // CombineRetryReset
constexpr uint16_t kRecordDecrypt = 1203;      // RecordDecrypt (data, length)

}  // namespace hs
