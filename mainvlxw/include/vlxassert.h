// Invariants that only a bug can break. They stay on in every build: a
// broken chain or store layout that ran on would corrupt the worksheet
// silently, which is worse than stopping where the fault is seen.
#pragma once

[[noreturn]] void VlxAssertFailed(const char* what, const char* file, int line);

#define VLX_ASSERT(cond, what)                                 \
  do {                                                         \
    if (!(cond)) [[unlikely]]                                  \
      VlxAssertFailed(what, __FILE__, __LINE__);               \
  } while (0)
