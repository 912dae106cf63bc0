// A program linked with the container library finds it as the module
// Z5WBEN01 and binds its entries by name and by ordinal.
#include <gtest/gtest.h>

#include <bento/cm.h>
#include <win/kernel.h>

#include <string>

namespace {

// Checks that the module's export table agrees with the functions linked into the program. The
// names in kEntries stand in ordinal order, so the entry at index i must be reachable both by its
// name and by the number i + 1. The test first gets the module handle, then compares a few
// addresses with the linked functions, and last walks the whole table.
const char* const kEntries[] = {
    "CMStartSession", "CMEndSession", "CMGetSessionRefCon", "CMSetSessionRefCon", "CMSetMetaHandler",
    "CMGetMetaHandler", "CMGetOperation", "CMOpenContainer", "_CMOpenNewContainer", "CMCloseContainer",
    "CMGetContainerInfo", "CMGetSession", "CMRegisterType", "CMRegisterProperty", "CMAddBaseType",
    "CMRemoveBaseType", "CMIsType", "CMIsProperty", "CMGetNextType", "CMGetNextProperty", "CMNewObject",
    "CMGetNextObject", "CMGetNextObjectProperty", "CMGetNextObjectWithProperty", "CMGetReferenceData",
    "CMGetReferencedObject", "CMGetObjectContainer", "CMGetGlobalName", "CMSetObjectRefCon", "CMDeleteObject",
    "CMDeleteObjectProperty", "CMReleaseObject", "CMCountValues", "CMUseValue", "CMGetNextValue", "_CMNewValue",
    "CMVNewValue", "CMGetBaseValue", "CMGetValueSize", "CMReadValueData", "CMWriteValueData",
    "CMDefineValueData", "CMInsertValueData", "CMDeleteValueData", "CMMoveValue", "CMGetValueInfo",
    "CMSetValueType", "CMSetValueGeneration", "CMGetValueContainer", "CMGetValueRefCon", "CMSetValueRefCon",
    "CMDeleteValue", "CMReleaseValue", "_CMScanDataPacket", "_CMAddMsgInserts", "CMVAddMsgInserts",
    "CMReturnContainerName", "CMMalloc", "CMFree", "_CMError", "CMVOpenNewContainer", "CMVScanDataPacket",
    "CMVError", "CMAbortContainer", "CMAbortSession"};

TEST(BentoModule, LinkedLibraryIsFoundByNameAndBindsItsEntries) {
  HMODULE h = GetModuleHandle("Z5WBEN01");
  ASSERT_NE(h, 0);
  EXPECT_EQ(GetModuleHandle("z5wben01.dll"), h);
  // The exported names are in mixed case and the C++ functions in capitals, so equal addresses
  // show that the name leads to the function the program linked.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(h, "CMOpenContainer")), reinterpret_cast<void*>(&CMOPENCONTAINER));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(h, "_CMOpenNewContainer")),
            reinterpret_cast<void*>(&_CMOPENNEWCONTAINER));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(h, "CMAbortSession")), reinterpret_cast<void*>(&CMABORTSESSION));
  ASSERT_EQ(std::size(kEntries), 65u);
  for (size_t i = 0; i < std::size(kEntries); ++i) {
    FARPROC byName = GetProcAddress(h, kEntries[i]);
    EXPECT_NE(byName, nullptr) << kEntries[i];
    // Ordinals start at 1: CMOpenContainer at index 7 is ordinal 8, so a name put in the middle
    // shifts the number of each later one.
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(i + 1)), byName) << kEntries[i];
  }
  // Names are exact: the case counts.
  EXPECT_EQ(GetProcAddress(h, "cmopencontainer"), nullptr);
  // 65 names give ordinals 1 to 65, so 66 is the first number past the end.
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(66)), nullptr);
}

}  // namespace
