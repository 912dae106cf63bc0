// File-error classes and their messages.
#include "fileerr.h"
#include "msgnum.h"

// Folds the many error codes of the operating system into a small set of classes, and turns a
// class into the number of the message to show. Code 2, for example, becomes class 20 and then
// message 9238, while 0 stays 0 through both steps.
uint16_t OsErrorClassify(uint16_t e) {
  if ((e >= 50 && e <= 64) || (e >= 66 && e <= 72) || (e >= 84 && e <= 88)) return 25;
  if (e == 0x7B) return 32;
  if (e == 206) return 31;
  if (e == 208) return 32;
  if (e == 355) return 35;
  // Has to follow the tests for 123, 206, 208 and 355, which would otherwise fall into class 37 as
  // well.
  if (e > 110) return 37;
  switch (e) {
    case 0: return 0;
    case 1: case 12: case 13: return 22;
    case 2: case 18: case 110: return 20;
    case 3: return 21;
    case 4: return 29;
    case 5: return 28;
    case 6: return 4;
    case 8: return 30;
    case 15: case 17: case 20: return 2;
    case 19: return 23;
    case 21: case 83: return 26;
    case 23: case 26: case 27: case 31: case 34: case 107: return 11;
    case 25: return 9;
    case 29: return 7;
    case 30: return 8;
    case 32: case 33: case 80: return 24;
    case 35: return 5;
    case 36: case 65: return 35;
    case 82: return 6;
    default: return 37;
  }
}

uint16_t OsErrorToMessage(uint16_t c) {
  // Class 1 is silent like 0. Class 37, the catch-all of the classifier, has no case here and ends
  // in the default, 9439.
  switch (c) {
    case 0: case 1: return 0;
    case 2: case 3: case 34: return 9438;
    case 4: return 9304;
    case 5: case 9: case 10: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 22:
      return 9439;
    case 6: return 9510;
    case 7: return 9237;
    case 8: case 11: return 9291;
    case 19: return 9289;
    case 20: return 9238;
    case 21: return 9252;
    case 23: return 9419;
    case 24: return 9266;
    case 25: return 10250;
    case 26: return 9420;
    case 27: return 9421;
    case 28: return 9267;
    case 29: return 9498;
    case 30: return msg::kOutOfMemory;
    case 31: return 9506;
    case 32: return 9500;
    case 33: return 9272;
    case 35: return 9418;
    case 36: return 9317;
    default: return 9439;
  }
}
