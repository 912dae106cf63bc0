// The data query window's glue between its dialogs and the data query
// assistant: the window's dialog commands and menu commands, the menu's
// greying, and the macro text each user action leaves in the Transcript.
#pragma once

#include <cstdint>
#include <win/wintypes.h>

struct DlgCommandArgs;
struct DlgHeader;
struct MenuRec;

// The window's state shared with the criteria dialogs.
extern uint16_t AssistantPendingFlag;   // set as dialog 672 opens over a pending assistant state
extern uint16_t AssistantBusyFlag;      // the assistant runs a menu command
extern uint16_t AssistantRetryFlag;     // a query run or find failed: run again after a recovery
extern uint8_t QueryOptionFlag;         // bit 0 mirrors a check box of a query dialog
constexpr int kQueryLimitTextSize = 5;  // four digits and the terminator
extern char QueryLimitText[kQueryLimitTextSize];

// The assistant's answers the window relies on.
constexpr uint16_t kQwOutOfMemory = 11300;
constexpr uint16_t kQwCancelled = 11354;
constexpr uint16_t kQwRefused = 11306;
constexpr uint16_t kQwTextTooLong = 11315;
constexpr uint16_t kQwTextLength = 11286;
constexpr uint16_t kQwOptionBusy = 11270;
constexpr uint16_t kQwPending = 11339;
constexpr uint16_t kQwNoText = 9262;
constexpr uint16_t kQwMappingField = 11272;
constexpr uint16_t kQwMappingUsed = 11273;
constexpr uint16_t kQwMappingDrop = 11318;

// Command 1638: the parameter block's first entry is the action; 0, 1 (the
// window is to be refreshed), or a message that has been reported.
int QueryWindowAction(DlgCommandArgs* args);
// The steps behind the actions that other parts share.
int QueryCriteriaApply(DlgCommandArgs* args, uint16_t action, uint16_t flags, bool* refresh);
void QueryRecordCommand(uint16_t action, const char* criteria, const char* field);
void QueryRecordExtract(const char* source, const char* target);
void QueryRecordFields();
int QueryRefreshIfChanged(bool* refresh);

// Menu command 1640 for the window's items 546, 673, 674 and 734: 0 or the
// message that was reported.
int QueryMenuCommand(uint32_t menuId);
int QueryMenuUpdate(MenuRec* record);
void QueryQuickMenuGray(HMENU menu);

// Command 1706, the field list of the query dialogs (entry 0 the list box,
// entry 1 the type 0 to 13); type 13 answers 1 when the list and the
// assistant's field total differ.
int QueryFieldListAction(DlgCommandArgs* args);

// Commands 1686 to 1692, the criteria dialog's lists, current condition,
// additions and removals, and the editor made in the query control's
// place: 0, 1 (see each command), or an error that is in the record.
int QueryCriteriaDialogCommand(DlgCommandArgs* args, uint16_t id);

// Command 1635 and condition opcode 20.
int QueryOptionToggle(DlgCommandArgs* args);
int QueryOptionTest();
// Commands 1639, 1654 and 1655.
int DialogControlResize(DlgCommandArgs* args);
int DialogControlTextSet(DlgCommandArgs* args);
int QueryListTextSet(DlgCommandArgs* args);
// A dialog of the window ended.
int QueryDialogClose(DlgHeader* dialog);
// The assistant's value of a state word, and its call 107.
uint16_t QueryAssistantValue(uint16_t value, uint16_t* out);
int QueryAssistantCall107(uint16_t a, uint16_t b);

// Host service 1114: connects a table of an outside database under the
// range name (driver, database, table, range name); 0 or a message, 9297
// when one of the four is missing.
int OutsideTableConnect(const char* driver, const char* database, const char* table, const char* rangeName);

// Forgets the window's shared state (between tests).
void QueryWindowReset();
