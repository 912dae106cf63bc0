// The query control (dialog-manager class 74): the criteria library's
// editor of a query's conditions inside a query dialog, kept in step with
// three companion controls, a combo box of fields, the operator and a combo
// box of values.
//
// The element names its data block (class bytes 50-51, an offset in the
// dialog's block) and keeps its own flags in class byte 52.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct DlgControl;

#pragma pack(push, 1)
struct QueryControlData {
  uint16_t fieldBox;          // element offsets of the companions
  uint16_t operatorBox;
  uint16_t valueBox;
  uint16_t further[3];        // enabled and disabled with the companions
  uint16_t queryOnly;         // enabled only when the control edits the query itself
  uint32_t tree;              // the criteria library's tree (its handles are 32 bits wide)
  uint16_t excludeWindow;     // a child left out when the editor area is painted
  uint32_t criteria;          // the assistant's criteria handed to the editor
  uint16_t pending;           // the assistant holds no valid query for the dialog
  uint16_t valueFlag;
};
#pragma pack(pop)
static_assert(sizeof(QueryControlData) == 28, "query control data layout");

constexpr uint8_t kClassQueryControl = 74;
// Class byte 52.
constexpr uint8_t kQueryEditsQuery = 0x02, kQueryInactive = 0x04, kQueryPropertyFlag = 0x08;
// Byte 47 of a combo box: the value box of a query control.
constexpr uint8_t kComboQueryValues = 0x20;
// The control's own messages.
constexpr uint16_t kQueryTree = 2133, kQueryCriteria = 2134, kQueryShowNode = 2135, kQueryNodeCommand = 2136,
                   kQueryInPlaceEnd = 2141;
enum QueryNodeCommand : uint16_t { kQueryNodeInsert = 0, kQueryNodeDelete = 1, kQueryNodesClear = 2 };

int32_t QueryControlProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                         LPARAM lParam);
// The value box's notifications: its list drops down, its text changed.
int QueryValueListFill(DlgControl* valueBox);
int QueryValueEditChanged(DlgControl* valueBox);
// The tree of the query control created last; 1 once the value box has
// been filled, 0 again after every change of the companions.
extern uint32_t QueryCurrentTree;
extern uint8_t QueryValueListFilled;
// QueryControlTreeSet: the control keeps the tree (a tree it had goes).
void QueryControlTreeSet(DlgControl* control, uint32_t tree);
// CriteriaEditorWindow: a tree with its editor in the window's rectangle.
uint32_t CriteriaEditorWindow(HWND window, const RECT* rect);
