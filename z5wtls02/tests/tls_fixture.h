// The tests act as the host: a host callback of their own with its memory
// routines, the tools settings file and the registration database of the
// test's Windows directory, and the test tool library TTOOL.
#pragma once

#include <gtest/gtest.h>

#include "tls.h"
#include "ttool_control.h"

#include <functional>
#include <string>
#include <vector>

struct TestHost {
  // Answers for request -22 by id (null: the host gives none); ids of 64
  // and more are answered with HostMarker.
  void* routines[64] = {};
  bool refuseRoutines = false;
  std::vector<int16_t> requests;
  // Run for any other request; answers 1 when set.
  std::function<int32_t(void*, int16_t, intptr_t, intptr_t)> onRequest;
  int hostAllocs = 0;
};
TestHost& Host();
void HostReset();
int32_t HostCallback(void* context, int16_t request, intptr_t a, intptr_t b);
// The host's own memory routines (a handle is a heap block of its own).
void HostGiveMemoryRoutines();
// A marker routine the host gives for an id no one calls.
void HostMarker();

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the session; fails the test when it does not open.
  OBTKSESSION Open(uint16_t flags, const char* application = "App");
  void Setting(const char* section, const char* key, const char* value);
  void Registry(const char* key, const char* value);
  // A tool class "Tool" served by TTOOL with extension ".tt1".
  OBTKSESSION OpenWithTool();
  OBTKINSTANCE NewTool();
  std::string TempFile(const std::string& name, const std::string& content);

  TToolControl& Tool() { return *control_; }

  OBTKSESSION session_ = nullptr;
  HINSTANCE ttool_ = 0;
  TToolControl* control_ = nullptr;
};
