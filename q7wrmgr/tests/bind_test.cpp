// The binder: an import is there, or its library or its entry is missing,
// reported as 257 or 261 and never as an entry to call.
#include <gtest/gtest.h>
#include <vmbind.h>

namespace {

TEST(VmBind, MissingLibrariesAndEntriesAreReportedNotCalled) {
  const char* files[kVmLibraries] = {"Q7WSAM.DLL", "NOSUCHEMGR.DLL", "NOSUCHOBJS.DLL", "Q7WLSTR.DLL",
                                     "NOSUCHSS.DLL", "NOSUCHRMGR.DLL", "NOSUCHCMD.DLL"};
  VmBinder bind(files);
  struct Case {
    VmImport import;
    DWORD want;
    const char* failed;
  } cases[] = {
      {kVmSamAlloc, 0, ""},
      {kVmLstrLength, 0, ""},
      {{kVmSam, 999}, kVmErrProcAddress, ""},
      {kVmObjsSession, kVmErrLoadLibrary, "NOSUCHOBJS.DLL"},
      {kVmSsMacroRunning, kVmErrLoadLibrary, "NOSUCHSS.DLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.import.ordinal);
    EXPECT_EQ(bind.Require({c.import}), c.want);
    if (c.failed[0]) {
      EXPECT_STREQ(bind.FailedLibrary(), c.failed);
    }
    EXPECT_EQ(bind.Proc(c.import) != nullptr, c.want == 0);
  }
  // The first missing import of a list is the answer; the ones there stay.
  EXPECT_EQ(bind.Require({kVmSamFree, kVmEmPost, kVmSamAlloc}), kVmErrLoadLibrary);
  EXPECT_STREQ(bind.FailedLibrary(), "NOSUCHEMGR.DLL");
  EXPECT_EQ(bind.Require({kVmSamFree, kVmSamAlloc}), 0u);
  EXPECT_EQ(bind.Get(kVmSamAlloc), bind.Get(kVmSamAlloc)) << "resolved once";
}

}  // namespace
