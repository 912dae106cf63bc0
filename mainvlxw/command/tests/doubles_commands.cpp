// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "command.h"
#include "standin.h"

// Without the message table no message has a topic, and without the macro
// layer no macro takes an error.
VLX_TEST_DOUBLE uint16_t HelpTopicOfMessage(uint16_t) { return 0; }

VLX_TEST_DOUBLE int MacroErrorRoute(uint16_t, const char*) { return 0; }

// Without the sheet commands there is no table to repeat.
VLX_TEST_DOUBLE int WhatIfRun(uint16_t) { return -1; }

// Without the sheet commands' macro-command routines every letter is
// refused with the tone.
VLX_TEST_DOUBLE int MacroCommandKeyQ(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyR(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyC(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyG(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyM(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyN(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyL(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyI(const CmdCall&) { return -1; }
VLX_TEST_DOUBLE int MacroCommandKeyDefault(const CmdCall&) { return -1; }
// The classic menus' commands do nothing here.
VLX_TEST_DOUBLE int ClassicColumnsInsert(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicRowsInsert(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicColumnsDelete(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicRowsDelete(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicSheetsDelete(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicSessionReset(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicPageBreak(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicRangeErase(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicRangeNameCreate(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicRangeNameDelete(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicRangeNameReset(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicRangeValue(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicRangeTranspose(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicCopy(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicMove(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicFileSave(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicFileTableWorksheets(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicFileTableTextFiles(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicFileTableFormatFiles(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicFileTableAllFiles(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicFileTableOpenFiles(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicFileTableLinkedFiles(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicPrintMenu(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicSortDataRange(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicSortKeyAscending(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicSortKeyDescending(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicSortGo(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicSortReset(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicQuit(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicDataFill(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicQueryInput(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicQueryCriteria(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicQueryOutput(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicQueryExtract(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicQueryUnique(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicQueryDelete(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicQueryReset(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicAddinAttach(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicAddinLoad(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicAddinInvoke(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicAddinRemove(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicAddinClear(const CmdCall&) { return 0; }
VLX_TEST_DOUBLE int ClassicAddinDirectory(const CmdCall&) { return 0; }
// Without the key names a named key gives no text.
VLX_TEST_DOUBLE int KeyNameText(int, char*, uint32_t) { return 0; }
