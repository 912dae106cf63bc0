#include "fileread_password.h"

#include <gtest/gtest.h>

#include "cellwrite.h"
#include "charset.h"
#include "openfile.h"
#include "valstack.h"
#include "wkscipher.h"

namespace readtest {

void PutProtectedSheet(int16_t file, const char* password) {
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "'secret data", 0), 0);
  long double v = 2.75L;
  VsPushFloat10(&v);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(1, 0, 4)), 0);
  // Manual recalculation: the settings record is the first one enciphered,
  // and its first byte is the automatic flag.
  uint16_t calc[3] = {0, 1, 9};
  FileSetCalcSettings(file, calc);
  PasswordSet(password);
  ASSERT_EQ(FileSetPasswordState(file), 0);
  WksPasswordClear();
}

void ReadProtectedHeader(FileHandleRec* h, int16_t file, WksHeaderInfo* info) {
  FileIoStateReset();
  g_wksRead.targetFile = file;
  g_wksRead.sheetCount = 1;
  // The settings come back only from the file.
  uint16_t zero[3] = {};
  FileSetCalcSettings(file, zero);
  *info = WksHeaderInfo{};
  ASSERT_EQ(FileReadHeader(h, 1, info), 9381);
}

void UnlockAndReadRecords(FileHandleRec* h, const WksHeaderInfo& info, const char* wrong, const char* right) {
  uint16_t verifier = PasswordState;
  EXPECT_EQ(PasswordVerify(wrong), 9351);
  PasswordState = verifier;
  ASSERT_EQ(PasswordVerify(right), 0);
  g_wksRead.sheetExtent = uint16_t(CellAddrSheet(info.extent));
  FileCharsetSelect();
  ASSERT_EQ(WksReadRecords(h, kReadOpen, 0), 0);
}

void ExpectProtectedSheet(int16_t file) {
  EXPECT_STREQ(CellLabelBody(MakeCellAddr(0, 0, 0)), "'secret data");
  EXPECT_EQ(CellContentClass(MakeCellAddr(1, 0, 4)), 2);
  uint16_t calc[3] = {};
  FileGetCalcSettings(file, calc);
  EXPECT_EQ(calc[0], 0) << "manual recalculation stays manual";
  EXPECT_EQ(calc[1], 1);
  EXPECT_EQ(calc[2], 9);
}

}  // namespace readtest
