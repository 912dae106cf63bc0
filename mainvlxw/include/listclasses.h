// Dialog-manager classes built on the list box: the printer list (67), the
// item list (24), and the scroll bar (60) that tells the dialog its
// position.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct DlgControl;

constexpr uint8_t kClassItemList = 24, kClassScrollBar = 60, kClassPrinterList = 67;

// Messages of these classes.
enum ListClassMessage : uint16_t {
  kDlgChoose = 2065, kDlgStart = 2089, kScrollHorizontal = 2100, kScrollVertical = 2101, kScrollRangeH = 2102,
  kScrollRangeV = 2103, kScrollPageH = 2104, kScrollPageV = 2105, kDlgPrinterSetup = 2114,
  kDlgPrinterRestore = 2120,
};

int32_t PrinterListClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                             LPARAM lParam);
int32_t ItemListClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam);
int32_t ScrollBarClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam);

// ListRunStep: the run step of the list classes: the next input event;
// Enter runs the class's own action, a key that leads to another control
// moves the focus there, any other key goes to the control (2044).
int32_t ListRunStep(DlgControl* control, HWND owner, int32_t (*enter)(DlgControl*, HWND));
