// A protected worksheet for the save-then-read tests, and the read that
// asks for its password. These helpers need the record layer's cipher.
#pragma once

#include <cstdint>

#include "filehandle.h"
#include "wksread.h"

namespace readtest {

// Puts "'secret data" in A1 and 2.75 in B5 of the open file, sets manual
// recalculation {0, 1, 9} and protects the file with the password; the current key is wiped after. Assertion
// failures fail the calling test (wrap in ASSERT_NO_FATAL_FAILURE).
void PutProtectedSheet(int16_t file, const char* password);

// Starts reading the protected file on h into the open file from sheet 0:
// the reading state reset and the header read, which must ask for the
// password (9381). The file's recalculation settings are cleared first.
// info receives the header's fields.
void ReadProtectedHeader(FileHandleRec* h, int16_t file, WksHeaderInfo* info);

// The wrong password refused (9351) and the verifier kept, the right one
// taken, then the records read, which must succeed.
void UnlockAndReadRecords(FileHandleRec* h, const WksHeaderInfo& info, const char* wrong, const char* right);

// The cells and the settings PutProtectedSheet put are back.
void ExpectProtectedSheet(int16_t file);

}  // namespace readtest
