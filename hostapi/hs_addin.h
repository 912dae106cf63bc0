// Host-service numbers of the add-in entries and the property service (each
// number is the routine's identity for add-ins: a slot of the host-service
// table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kAddinEntryRegister = 462;
constexpr uint16_t kAddinEntryUnregister = 464;
constexpr uint16_t kAddinEntryComplete = 465;
constexpr uint16_t kAddinRegisterCommand = 466;
constexpr uint16_t kPropertyDispatch = 625;

// Watches of cells, sheets and files that follow structural edits.
constexpr uint16_t kAddinFileWatchAdd = 532;
constexpr uint16_t kAddinCellWatchAdd = 876;
constexpr uint16_t kAddinCellWatchRemove = 986;
constexpr uint16_t kAddinFileWatchRemove = 987;
constexpr uint16_t kAddinSheetWatchAdd = 988;
constexpr uint16_t kAddinSheetWatchRemove = 989;

// Cursors that live in the caller's memory: chained lists, ranges, columns.
constexpr uint16_t kColumnCursorOpenSvc = 566;
constexpr uint16_t kRangeCursorStoreRowSvc = 567;
constexpr uint16_t kRangeCursorNextSvc = 568;
constexpr uint16_t kRangeCursorOpenSvc = 569;
constexpr uint16_t kChainCursorOpen = 832;
constexpr uint16_t kChainCursorReset = 833;
constexpr uint16_t kChainCursorToEnd = 834;
constexpr uint16_t kChainCursorSeek = 835;
constexpr uint16_t kChainCursorNext = 836;
constexpr uint16_t kChainCursorCurrent = 837;
constexpr uint16_t kChainCursorPrev = 838;
constexpr uint16_t kChainCursorPopFirst = 839;
constexpr uint16_t kChainCursorPopLast = 840;
constexpr uint16_t kChainCursorAppend = 841;

// Walks over a file's links, names and named charts, and a sheet's cells.
constexpr uint16_t kAddinFileLinksWalk = 451;
constexpr uint16_t kAddinSheetCellsWalk = 454;
constexpr uint16_t kAddinNamedChartEnum = 463;
constexpr uint16_t kAddinFileLinksCount = 531;
constexpr uint16_t kAddinRangeNamesReset = 537;

// Macros run for an add-in: from a buffer, from a cell, from a range.
constexpr uint16_t kAddinRunMacroBuffer = 455;
constexpr uint16_t kAddinRunMacroRange = 742;
constexpr uint16_t kAddinRunMacroCell = 877;

// The rest of the host's small services for add-ins.
constexpr uint16_t kViewModeWordGet = 176;
constexpr uint16_t kPendingPathSet = 178;
constexpr uint16_t kHostNothing180 = 180;
constexpr uint16_t kValueFormatToTextEx = 412;
constexpr uint16_t kHostZero452 = 452;
constexpr uint16_t kFileLastOpenedId = 467;
constexpr uint16_t kFileTargetSet = 533;
constexpr uint16_t kAddinFileOpenRead = 535;
constexpr uint16_t kAddinFileOpenCreate = 536;
constexpr uint16_t kHostZero698 = 698;
constexpr uint16_t kAddinDataBlockDetect = 737;
constexpr uint16_t kAddinRangeRecalc = 741;
constexpr uint16_t kAddinKeyTake = 948;

}  // namespace hs
