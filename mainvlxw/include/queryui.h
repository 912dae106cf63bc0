// Services of the database and query layer that the context key classes
// call.
#pragma once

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
