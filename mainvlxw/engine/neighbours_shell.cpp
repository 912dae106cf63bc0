// Least working form of the scheduler's request; weak, so the real one
// replaces it.
#include "engine_deps.h"


