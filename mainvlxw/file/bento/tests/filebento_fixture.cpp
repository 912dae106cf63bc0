/*
 * Sets up and tears down what the container tests share: the library's session and the globals
 * that name the current worksheet file. A test runs between SessionUp and SessionDown, and in
 * between OpenCurrent and CloseCurrent bracket work on one file. WriteContainer does its own
 * bracketing, so it needs a running session but no file open beforehand, and LabelOf then inspects
 * the bytes it left.
 */
#include "filebento_fixture.h"

#include <cstring>

namespace bentotest {

void SessionUp() {
  BentoErrorClass = 0;
  if (!BentoSessionHandle) {
    ASSERT_EQ(BentoSessionStart(), 1);
  }
}

void SessionDown() {
  CloseCurrent();
  ExtendedObjectsFree();
  BentoSessionEnd();
  BentoErrorClass = 0;
}

void OpenCurrent(const PathObj& path, bool create) {
  // Marks the handle closed without closing it, so a file still open must go through CloseCurrent
  // first.
  FileHandleSetClosed(&CurrentFileHandle);
  PathCopy(&CurrentFilePath, &path);
  if (create) {
    ASSERT_EQ(FileCreateExclusive(&path, &CurrentFileHandle), 0);
  } else {
    ASSERT_EQ(FileOpenExistingExclusive(&path, &CurrentFileHandle), 0);
  }
}

void CloseCurrent() {
  if (!FileHandleIsClosed(&CurrentFileHandle)) {
    FileHandleRec h = CurrentFileHandle;
    FileHandleClose(&h);
  }
  CurrentContainer = nullptr;
  CurrentValue = nullptr;
  FileHandleSetClosed(&CurrentFileHandle);
  PathClear(&CurrentFilePath);
}

void WriteContainer(const PathObj& path, const std::string& prefix, const std::vector<StoredValue>& values) {
  BentoErrorClass = 0;
  OpenCurrent(path, true);
  uint32_t put = 0;
  if (!prefix.empty()) {
    ASSERT_EQ(StreamWrite(prefix.data(), uint32_t(prefix.size()), &put), 0);
  }
  CMContainer c = _CMOPENNEWCONTAINER(BentoSessionHandle, nullptr, kBentoTypeName, 0, 1, 0, 0);
  ASSERT_NE(c, nullptr);
  CMObject object = nullptr;
  for (const StoredValue& v : values) {
    // The first value gets an object even with newObject false, since there is no previous one to
    // share.
    if (v.newObject || !object) object = CMNEWOBJECT(c);
    CMProperty p = CMREGISTERPROPERTY(c, v.property.c_str());
    CMType t = CMREGISTERTYPE(c, v.type.c_str());
    ASSERT_NE(object, nullptr);
    ASSERT_NE(p, nullptr) << v.property;
    ASSERT_NE(t, nullptr) << v.type;
    CMValue value = _CMNEWVALUE(object, p, t, 1);
    ASSERT_NE(value, nullptr) << v.property;
    if (!v.data.empty()) CMWRITEVALUEDATA(value, v.data.data(), 0, CMSize(v.data.size()));
  }
  CMCLOSECONTAINER(c);
  EXPECT_EQ(BentoErrorClass, 0);
  CloseCurrent();
}

BentoLabel LabelOf(const std::string& bytes) {
  BentoLabel l{};
  // Fewer bytes than one label give a label of zeros.
  if (bytes.size() >= sizeof l) std::memcpy(&l, bytes.data() + bytes.size() - sizeof l, sizeof l);
  return l;
}

}  // namespace bentotest
