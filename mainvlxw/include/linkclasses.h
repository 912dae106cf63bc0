// The link dialogs' detail controls: the link list (class 69, built on the
// list box) and the link-definition field (class 70, built on the edit).
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct DlgControl;

constexpr uint8_t kClassLinkList = 69, kClassLinkField = 70;
constexpr int kLinkListLinked = 17, kLinkFieldLinked = 12;

int32_t LinkListClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam);
int32_t LinkFieldClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam);
// ListFillFromTexts: each text of a sequence of zero-terminated texts
// ended by an empty text added to the list, then its first entry selected;
// nothing for no sequence.
void ListFillFromTexts(DlgControl* list, HWND owner, const char* texts);
