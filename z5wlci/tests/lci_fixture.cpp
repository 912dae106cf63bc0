/*
 * Opens the driver on a fresh test host and loads and finds test add-ins by name. SetUp must
 * precede Open, since it resets the host and sets userWord. TearDown closes only while open_ is
 * set, so a test that closes the driver itself clears that flag.
 */
#include "lci_fixture.h"

#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>

void DriverTest::SetUp() {
  HostReset();
  rec().userWord = &script_;
}

void DriverTest::TearDown() {
  if (open_) {
    RATDCLOSEDRIVER(&rec());
    EXPECT_EQ(Host().registered, 0) << "every environment block was released";
  }
  open_ = false;
}

void DriverTest::Open() {
  ASSERT_EQ(RATDOPENDRIVER(&rec()), 0);
  open_ = true;
}

std::string DriverTest::Addin(const std::string& name) {
  char dos[DOS_MAX_PATH + 1] = "";
  const std::string host = std::string(TEST_ADDIN_DIR) + "/" + name + ".DLL";
  EXPECT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0) << host;
  return dos;
}

int DriverTest::Load(const std::string& name) {
  const std::string path = Addin(name);
  std::strncpy(rec().path, path.c_str(), sizeof rec().path - 1);
  return RATDLOAD(path.c_str(), nullptr, 1, &rec());
}

// The leading backslash and the extension make this a whole-name match, so TADDIN does not find
// TADDIN2.
AddinRecord* DriverTest::Find(const std::string& name) {
  for (AddinRecord* r = rec().head; r != nullptr; r = r->next)
    if (r->fileName != nullptr && std::strstr(r->fileName, ("\\" + name + ".DLL").c_str()) != nullptr) return r;
  return nullptr;
}

int DriverTest::ListLength() {
  int n = 0;
  for (AddinRecord* r = rec().head; r != nullptr; r = r->next) ++n;
  return n;
}
