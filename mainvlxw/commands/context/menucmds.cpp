// Menu commands run from a macro by number. A row of the table names a
// command directly or as an item of one of the current window context's
// menus, so that a greyed item cannot be run this way either.
#include <cstdio>
#include <cstring>

#include "macro.h"
#include "macrokw.h"
#include "menucmds.h"
#include "menus.h"
#include "runloop.h"
#include "settings.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kMsgNoMemory = 9218, kMsgNotAvailable = 9337, kMsgNumberNeeded = 9324, kMsgLocked = 9292;
constexpr uint16_t kStopMenuCommand = 0x200;
// Rows 0-73 run in the current context, 74-91 cannot run from a macro,
// 92-104 run for the current context.
constexpr int kRowsCurrent = 74, kRowsRefused = 92;
constexpr int kCommandRefusedByGate = 603;
// Menu numbers are stored less these bases, so both groups start at 1 and a zero menu field stays
// free to mark a direct command.
constexpr int kMenuBaseLow = 499, kMenuBaseHigh = 511, kMenuHighFirst = 512;
constexpr uint16_t kHighMenus = 0x8000, kItemMask = 0x03FF;
constexpr int kMenuShift = 10, kMenuMask = 0x1F;
constexpr const char* kLockSection = "Build String";
constexpr const char* kLockKey = "debug_dialog";
constexpr int kLockValueMost = 255;

// A row word: an item of menu 500-530 (bit 15 clear) or 512-542 (set).
constexpr uint16_t Item(int menu, int item) {
  // Item(500, 520) gives 1 << 10 | 520 = 0x0608. Item(514, 618) gives 0x8000 | 3 << 10 | 618 =
  // 0x8E6A.
  return menu < kMenuHighFirst ? static_cast<uint16_t>(((menu - kMenuBaseLow) << kMenuShift) | item)
                               : static_cast<uint16_t>(kHighMenus | ((menu - kMenuBaseHigh) << kMenuShift) | item);
}
// The id must stay below 1024, or its upper bits would be read as a menu number.
constexpr uint16_t Id(int id) { return static_cast<uint16_t>(id); }

// -1 not read yet, 0 closed, 1 open.
int16_t g_lock = -1;
char g_buildText[32] = "";

}  // namespace

// A row's position is the number a macro passes, and it also decides how the command runs.
// Inserting or moving a row therefore renumbers commands and shifts them across the limits at 74
// and 92.
const uint16_t MenuCommandTable[kMenuCommandRows] = {
    Item(500, 520), Item(500, 529), Item(500, 530), Item(500, 531), Item(500, 532), Item(500, 533),
    Item(500, 534), Item(500, 519), Item(501, 545), Item(501, 550), Item(501, 560), Item(501, 561),
    Item(501, 562), Item(501, 563), Item(501, 564), Item(501, 566), Item(502, 580), Item(502, 582),
    Item(502, 584), Item(503, 585), Item(503, 586), Item(503, 587), Item(503, 591), Item(503, 593),
    Item(503, 594), Item(503, 595), Item(503, 596), Item(503, 597), Item(503, 598), Item(503, 599),
    Item(503, 600), Item(514, 618), Item(514, 619), Item(514, 620), Item(514, 621), Item(514, 622),
    Item(514, 623), Item(514, 625), Item(504, 605), Item(515, 627), Item(515, 634), Item(504, 606),
    Item(510, 688), Item(505, 636), Item(505, 638), Item(505, 639), Item(505, 640), Item(505, 641),
    Item(516, 642), Item(516, 645), Item(516, 646), Item(516, 647), Item(516, 648), Item(506, 649),
    Item(506, 650), Item(506, 651), Item(506, 652), Item(506, 653), Item(506, 655), Item(517, 660),
    Item(517, 661), Item(517, 662), Item(506, 659), Item(506, 656), Item(507, 663), Item(507, 664),
    Item(507, 665), Item(507, 666), Item(507, 667), Item(507, 668), Item(507, 670), Item(507, 671),
    Item(507, 669), Item(507, 672), Id(522), Id(601), Id(618), Id(580), Id(581), Id(583), Id(679),
    Id(680), Id(901), Id(902), Id(903), Id(904), Id(905), Id(906), Id(907), Id(908), Id(909), Id(910),
    Item(500, 521), Item(500, 527), Item(500, 528), Item(514, 756), Item(514, 758), Item(514, 757),
    Item(514, 759), Item(504, 604), Item(505, 635), Item(504, 602), Item(504, 603), Item(516, 643),
    Item(516, 644),
};

// Gives the command id, or -1 for a row outside the table. The word 0x8E6A splits into menu field
// 3 and item 618; with bit 15 set the menu is 3 + 511 = 514.
int MenuCommandResolve(int row) {
  if (row < 0 || row >= kMenuCommandRows) return -1;
  const uint16_t word = MenuCommandTable[row];
  const int n = (word >> kMenuShift) & kMenuMask;
  const int low = word & kItemMask;
  // A direct command has no menu to ask, so its id is returned without an availability check.
  if (n == 0) return low;
  const int menu = n + ((word & kHighMenus) ? kMenuBaseHigh : kMenuBaseLow);
  return MenuCommandAvailable(static_cast<uint16_t>(menu), static_cast<uint16_t>(low));
}

int MenuCommandByNumber() {
  int r = 0;
  // A missing argument becomes row -1, which resolves to -1 and ends as not available.
  const int row = MacroArgPresent(0) ? MacroArgInteger(0) : -1;
  // The macro has to stop before the row is even resolved; if it cannot, no command runs.
  if (!MacroStop(kStopMenuCommand)) {
    r = kMsgNoMemory;
  } else {
    const int id = MenuCommandResolve(row);
    // This test comes before the row ranges because a negative row would otherwise count as one of
    // the first 74.
    if (id == -1) r = kMsgNotAvailable;
    else if (row < kRowsCurrent) r = CurrentContextCommand(static_cast<int16_t>(id)) != 0 ? kMsgNoMemory : 0;
    else if (row < kRowsRefused) r = kMsgNumberNeeded;
    else ActiveContextCommandRun(static_cast<int16_t>(id));
  }
  // Only a refused or failed command is finished here.
  if (r != 0) CommandRunFinish();
  return r;
}

// Built at the first call and kept. It depends on the row count and on the word of row 0.
const char* DebugBuildText() {
  // Made from the program's own table, so that it changes when the table does.
  if (g_buildText[0] == 0)
    std::snprintf(g_buildText, sizeof g_buildText, "MAINVLXW-%d-%04X", kMenuCommandRows, MenuCommandTable[0]);
  return g_buildText;
}

// Makes the next DebugDialogGate read the setting again; otherwise the first answer stays for the
// whole run.
void DebugDialogLockReset() { g_lock = -1; }

int DebugDialogGate() {
  const int row = MacroArgPresent(0) ? MacroArgInteger(0) : -1;
  // Resolved before the lock is looked at, but a closed lock answers first, whatever the row.
  const int id = MenuCommandResolve(row);
  if (g_lock < 0) {
    char value[kLockValueMost + 1] = "";
    IniGetString(kLockSection, kLockKey, "", value, sizeof value);
    // The match is exact, including case, and an empty value leaves the lock closed.
    g_lock = value[0] != 0 && std::strcmp(value, DebugBuildText()) == 0 ? 1 : 0;
  }
  if (g_lock == 0) return kMsgLocked;
  if (id == -1) return kMsgNotAvailable;
  // Row 102 holds this id; it is refused here even with the lock open.
  if (id == kCommandRefusedByGate) return kMsgNumberNeeded;
  // The row ranges play no part on this path: rows 74 to 91, which MenuCommandByNumber refuses,
  // run here too.
  ActiveContextCommandRun(static_cast<int16_t>(id));
  return 0;
}

int MacroKwMenuCommand() { return MenuCommandByNumber(); }
// This keyword runs the locked variant of the menu command and touches no chart title.
int MacroKwPropChartTitle() { return DebugDialogGate(); }
