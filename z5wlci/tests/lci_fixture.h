// The driver opened on the test program, and the test add-ins by name.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lci.h"
#include "lci_host.h"
#include "test_script.h"

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  AddinDriverRecord& rec() { return Host().rec; }
  XciContext* ctx() { return static_cast<XciContext*>(rec().context); }
  void Open();
  // The DOS path of test add-in `name` (TADDIN, TNOMAIN, T399 ...).
  static std::string Addin(const std::string& name);
  // Loads the add-in with its pre-initialisation; the driver's result.
  int Load(const std::string& name);
  AddinRecord* Find(const std::string& name);
  int ListLength();
  AddinScript script_{};
  bool open_ = false;
};
