// A bound on the run of a started-program test: a modal loop that nothing
// answers must fail the test, not hang it.
#pragma once

#include <unistd.h>

struct RunBound {
  RunBound() { alarm(120); }
};
inline RunBound g_runBound;
