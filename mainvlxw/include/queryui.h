// Services of the database and query layer that the context key classes
// call.
#pragma once

// QueryDispatch: the query key of the worksheet context; 6 or 7 when a
// query command is to run.
int QueryDispatch();
// DataQueryAssistantStart: starts the data query assistant unless it is
// busy.
void DataQueryAssistantStart();
