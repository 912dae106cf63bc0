// The set-up the command stack and prompt tests share: the memory pools,
// undo, cell store, value stack and name dictionary brought up, a small
// tree in the tree language compiled and loaded with its routines found by
// name, and the engine reset to its ready root. Every store goes again when
// the test ends.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cellstore.h"
#include "cmdstack.h"
#include "cmdtree.h"
#include "command.h"
#include "keyboard.h"
#include "namedict.h"
#include "nameitem.h"
#include "pool.h"
#include "refrecord.h"
#include "undo.h"
#include "valstack.h"

class TreeEngineTest : public ::testing::Test {
 protected:
  // Call from SetUp, once the test's own records are cleared.
  void StartEngine(const char* tree, const char* file, const std::map<std::string, CmdRoutine>& routines) {
    ASSERT_EQ(MemoryInit(), 0);
    ASSERT_EQ(UndoInit(), 0);
    CellStoreInit();
    ASSERT_EQ(ValueStackInit(), 0);
    ASSERT_EQ(NameDictInit(), 0);
    NameItemUndoInit();
    KeyboardTestReset();
    KeySourceInit(1, nullptr, nullptr);
    MessageSlotsReset();
    tree_ = vlxrc::CompileCmdTree(tree, file);
    for (const auto& n : tree_.routines) routines_.push_back(routines.at(n));
    image_ = CmdTreeImage{tree_.bytes.data(), tree_.bytes.size(), tree_.named.data(), routines_.data(),
                          static_cast<uint32_t>(routines_.size())};
    ASSERT_EQ(CmdTreeLoad(&image_), 0);
    ASSERT_EQ(EngineReset(), 0);
    CmdArgContextSet(0, 0);
  }
  void TearDown() override {
    CmdStackReset();
    MessageSlotsReset();
    EndBeforeStores();
    UndoShutdown();
    while (g_nameDictHead != nullptr) NameDictRelease(g_nameDictHead);
    g_rangeNameDict = nullptr;
    RefRecordsFreeAll();
    CellStoreClearAll();
  }
  // The engine steps until it waits; keys and typed text are queued first.
  void Loop() {
    EngineExitSet(0);
    EngineRunningSet(true);
    EngineStepLoop();
  }
  void RunFrom(const std::string& name) {
    EngineNodeSet(Node(name));
    Loop();
  }
  void Keys(std::initializer_list<uint32_t> keys) {
    for (uint32_t k : keys) KeyQueuePut(k, 1, 0);
    Loop();
  }
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) KeyQueuePut(static_cast<uint8_t>(*p), 1, 0);
    Loop();
  }
  // What a test ends of its own before the stores go.
  virtual void EndBeforeStores() {}
  uint16_t Node(const std::string& name) { return tree_.nodes.at(name); }

  vlxrc::CmdTree tree_;
  std::vector<CmdRoutine> routines_;
  CmdTreeImage image_{};
};
