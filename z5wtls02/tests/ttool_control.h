// The control block of the test tool library TTOOL: the tests set the
// codes its entries answer and read what it was called with.
#pragma once

#include "z5wtls02.h"

enum TToolEntry {
  kTCreate,
  kTDestroy,
  kTActivate,
  kTSize,
  kTPaint,
  kTDuplicate,
  kTOpen,
  kTMessage,
  kTClose,
  kTTerminate,
  kTProperty,
  kTPropertySet,
  kTMain,
  kTEntries
};

// Instance property ids the library answers itself.
enum : ObtkPropertyId {
  kTPropAnswered = 100,  // get: status 2, value 777
  kTPropStatus = 101,    // get: status and value from `statusFor101`
  kTPropStatus2 = 102,   // get: status from `statusFor102`
};

// A request the library sends through its instance callback from
// LibActivate when `activateRequest` is not 0.
struct TToolControl {
  uint16_t code[kTEntries];
  int calls[kTEntries];
  uint32_t caps[8];            // class-level answers for ids 2 to 9 (0: not handled)
  uint16_t seenIds[16];        // ids of the last instance-level LibProperty list
  int seenCount;
  uint16_t giveCopy;           // LibDuplicate code 4 gives a copy of the data
  uint32_t version;            // answered for ids 23 and 30
  uint16_t statusFor101, statusFor102;
  int16_t activateRequest;
  char initial[64];            // payload of a new object with nothing to read
  char loaded[256];            // payload of the object last created
  uint16_t activateMode;
  char mainInput[144];
  char mainOutputName[80];     // copied whole (80 bytes) into the filter's name buffer
  char mainContent[64];        // written to the filter's output file
  void* lastInstance;
  ObtkHostCallback lastCallback;
  ObtkHandle lastCreateHandle;
  int paintPhases[3];          // LibPaint calls by phase
  ObtkRect16 lastPaintArea;    // the area of the last LibPaint
  ObtkRect16 lastPaintRect;    // the rectangle of its geometry record
  uint16_t lastPaintDc;        // its drawing context
  uint32_t paintColour;        // phase 1 fills the area with it
};

using TToolControlFn = TToolControl* (*)();
