// The host services of the structural commands and of the plain copy and
// move: add-ins and the data retriever reach them by number. The forms
// without a flag work on whole rows and columns.
#include "hostgate.h"
#include "hs_formula.h"
#include "hs_refs.h"
#include "rangecopy.h"
#include "sheetedit.h"
#include "structcmds.h"

namespace {

// Thin adapters give the structural commands the fixed signatures that a table of numbered
// services is built from. StructCmdServicesRegister pairs each number with a HostService instance
// made for one function and hands the table over in a single call. A call by number then passes
// through the adapter to the command, and the command's int result comes back from the adapter
// unchanged.
int columnsInsert(const void* range, int16_t within) { return ColumnsInsert(range, within); }
int rowsInsert(const void* range, int16_t within) { return RowsInsert(range, within); }
int columnsDelete(const void* range, int16_t within) { return ColumnsDelete(range, within); }
int rowsDelete(const void* range, int16_t within) { return RowsDelete(range, within); }
// Passes 0 for the flag the caller cannot give, so it does the same as columnsInsert(range, 0).
int columnsInsertWhole(const void* range) { return ColumnsInsert(range, 0); }
int rowsInsertWhole(const void* range) { return RowsInsert(range, 0); }
int columnsDeleteWhole(const void* range) { return ColumnsDelete(range, 0); }
int rowsDeleteWhole(const void* range) { return RowsDelete(range, 0); }
int sheetsInsert(int16_t position, int16_t count, int16_t after) { return SheetsInsert(position, count, after); }
int sheetsDelete(int16_t first, int16_t count, int16_t flag) { return SheetsDelete(first, count, flag); }

}  // namespace

void StructCmdServicesRegister() {
  // Each function is a template argument, so its address is bound at compile time. The table has
  // static storage and outlives this call. Copy, move and SheetsDeleteArg entries name the command
  // directly, without an adapter.
  static const HostServiceRow services[] = {
      {hs::kColumnsInsertFlag, HostService<&columnsInsert>},
      {hs::kColumnsInsertWhole, HostService<&columnsInsertWhole>},
      {hs::kRowsInsertFlag, HostService<&rowsInsert>},
      {hs::kRowsInsertWhole, HostService<&rowsInsertWhole>},
      {hs::kColumnsDeleteFlag, HostService<&columnsDelete>},
      {hs::kColumnsDeleteWhole, HostService<&columnsDeleteWhole>},
      {hs::kRowsDeleteFlag, HostService<&rowsDelete>},
      {hs::kRowsDeleteWhole, HostService<&rowsDeleteWhole>},
      {hs::kSheetsInsert, HostService<&sheetsInsert>},
      {hs::kSheetsDelete, HostService<&sheetsDelete>},
      {hs::kSheetsDeleteArg, HostService<&SheetsDeleteArg>},
      {hs::kRangeCopyEx, HostService<&RangeCopyEx>},
      {hs::kRangeMoveEx, HostService<&RangeMoveEx>},
      {hs::kRangeCopyCells, HostService<&RangeCopyCells>},
      {hs::kRangeCopyValues, HostService<&RangeCopyValues>},
      {hs::kRangeMove, HostService<&RangeMove>},
  };
  HostServicesRegister(services);
}
