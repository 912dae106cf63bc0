// Shared helpers of the window half's tests.
#pragma once
#include <win/user.h>

// Dispatches everything queued (including the paints and due timers it makes),
// `rounds` times over.
void Pump(int rounds = 1);
