// Shared helpers of the container layer's tests: the session, a file of
// the test's folder as the current worksheet file, and containers written
// value by value through the library.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bento.h"
#include "file_fixture.h"

namespace bentotest {

// Starts the session (fails the test when it will not start) and clears
// the error class; SessionDown closes the current file, frees the extended
// objects and ends the session.
void SessionUp();
void SessionDown();

// Opens the file (created empty when create is set) read and write as the
// current worksheet file; CloseCurrent closes it (and a container on it).
void OpenCurrent(const PathObj& path, bool create);
void CloseCurrent();

struct StoredValue {
  std::string property;
  std::string type;
  std::string data;
  bool newObject = true;   // false: another value of the previous object
};
// A file of the prefix bytes followed by a new container holding the
// values, written through the session; the file stays closed.
void WriteContainer(const PathObj& path, const std::string& prefix, const std::vector<StoredValue>& values);

// The label fields of the last 24 bytes of the bytes.
BentoLabel LabelOf(const std::string& bytes);

class BentoTest : public filetest::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    SessionUp();
  }
  void TearDown() override {
    SessionDown();
    FileTest::TearDown();
  }
};

}  // namespace bentotest
