// Z5WDQA: the data query assistant. The program attaches it at start-up as
// a host module (ordinals 1 to 4) and drives its one current query by the
// query ordinals; the assistant reaches outside tables and the worksheet
// through the data retriever Z5WDCL, which it loads by name when a query
// first needs it.
#pragma once

#include <cstdint>

// The host-module ordinals.
enum : int { kDqaInitialise = 1, kDqaRequest = 2, kDqaTerminate = 3, kDqaCreateRecord = 4 };

// The assistant's answers: 0 or a message number; a cancel counts as success
// at every caller.
constexpr uint16_t kDqaCancelled = 11354;
constexpr uint16_t kDqaOutOfMemory = 11300;
constexpr uint16_t kDqaRebuildFields = 11351;
// The data retriever is not there, or lacks an entry the call needs.
constexpr uint16_t kDqaRetrieverMissing = 9222;
