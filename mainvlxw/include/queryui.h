// Services of the database and query layer that the context key classes
// call.
#pragma once

#include <cstdint>

// QueryDispatch: the query key of the worksheet context; 6 or 7 when a
// query command is to run.
int QueryDispatch();
// DataQueryAssistantStart: starts the data query assistant unless it is
// busy.
void DataQueryAssistantStart();

// The data query context's menu state word (entry 66 of the data query
// library) and the query table's own graying of a pop-up.
#include <win/wintypes.h>
#include <cstdint>
uint16_t DataQueryMenuState();
void QueryTableMenuGray(HMENU popup);
// Services of the query layer that the worksheet context's commands and the
// file commands call.
struct DlgCommandArgs;
struct DlgControl;
int QueryMenuCommand(uint32_t argument);
void QueryMenuPrepare(void* record);
void QueryControlNotify(DlgControl* control);
int QueryDialogStep(DlgCommandArgs* args, uint16_t id);
int QueryTableOpen(const char* name, uint16_t kind, int intoSheet, const char* path);
int QueryTableExport(uint16_t type, uint16_t exportKind, const char* range, const char* name);
void DbTableRecordsRefresh(int file, int flag);   // the file's query tables made ready for a save (-1: every file)
int NumberedNameFind(const char* directory, uint16_t textId, char* out);
