#include "refs_fixture.h"

#include "cellstore.h"
#include "celladdr.h"
#include "currency.h"
#include "intl.h"
#include "namedict.h"
#include "nameitem.h"
#include "pool.h"
#include "refrecord.h"
#include "refs_standin.h"
#include "sheetname.h"
#include "changemap.h"
#include "undo.h"
#include "valstack.h"

void RefsTest::SetUp() {
  ASSERT_EQ(MemoryInit(), 0);
  ASSERT_EQ(UndoInit(), 0);
  CellStoreInit();
  ASSERT_EQ(ValueStackInit(), 0);
  StandInReset();
  IntlReset();
  CurrencyReset();
  ASSERT_EQ(NameDictInit(), 0);
  NameItemUndoInit();
  SheetNamesUndoInit();
  ChangeMapsReset();
}

void RefsTest::TearDown() {
  UndoShutdown();
  while (g_nameDictHead != nullptr) NameDictRelease(g_nameDictHead);
  g_rangeNameDict = nullptr;
  RefRecordsFreeAll();
  ChangeMapRelease();
  CurrencyReset();
  CellStoreClearAll();
}

void RefsTest::BeginUndoCommand() {
  UndoEnable();
  UndoBeginCommand();
  UndoMarkCommandStart();
}
