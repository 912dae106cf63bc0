// The frequency distribution: counts how many values of a values range fall
// into each interval of a column of ascending limits, into the column to
// the limits' right, with one count more below the last limit for the
// values above every limit. Both ranges are node arguments (hidden names
// of the current file).
#pragma once

#include <cstdint>

inline constexpr char kDistributionValuesName[] = "\x19" "DD0";
inline constexpr char kDistributionBinsName[] = "\x19" "DD1";

constexpr uint16_t kEventDistribution = 176;

constexpr int kMsgDistributionBinSheets = 9432;  // the bin range on several sheets
constexpr int kMsgDistributionNoRoom = 9342;     // no room right of or below the bins
constexpr int kMsgDistributionValues = 9496;     // the values range cannot be walked

// DistributionRun: the counts; 0 or a message (counts written before a
// failure stay).
int DistributionRun(const void* values, const void* bins);
// DistributionCommand: the run between the before and after hooks of
// event 176.
int DistributionCommand(const void* values, const void* bins);
// DistributionSet (host service 748): present ranges become the node
// arguments; with run, the command over them. DistributionGet (762): the
// node values, null when unset. DistributionReset (1007): both cleared.
int DistributionSet(const void* values, const void* bins, bool run);
int DistributionGet(const void** values, const void** bins);
int DistributionReset();

void DistributionServicesRegister();
