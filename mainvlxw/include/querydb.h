// Services of the outside-database layer reached through the view entry.
#pragma once

#include <cstdint>

int32_t OutsideDatabaseService(uint16_t request, void* arg);
