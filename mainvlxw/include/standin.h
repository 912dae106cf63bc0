// Stand-ins: the least form of a service whose owner is not built yet.
//
// A stand-in answers as its owner's absence would (a failure, "nothing
// there", or no effect), never as if the work were done. Each one lives in a
// file named standin_<owner>.cpp beside the code that needs it, includes the
// owner's public header where the service is declared (so a drifted
// signature fails to compile instead of making a second function), and is
// marked VLX_STANDIN(owner). When the owner lands, its real definition
// replaces the stand-in at link time; the owner then deletes the stand-in.
#pragma once

#define VLX_STANDIN(owner) __attribute__((weak))

// A test double: a built service's least form for the tests of a library
// below its owner, which link without it. Doubles live in tests/doubles_*.cpp
// and never reach the program (vlx_test_doubles).
#define VLX_TEST_DOUBLE __attribute__((weak))
