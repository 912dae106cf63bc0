// What the formatting layer offers the worksheet engine for a sheet whose
// formatting changed.
#pragma once

#include <cstdint>

// SheetMarkFormatChanged: the sheet's formatting counts as changed (its
// pagination and side-file data are redone) and its redraw is scheduled.
void SheetMarkFormatChanged(int sheet);
// PrintLayoutRecordRead: a format-data record of the print layout (sub-kinds
// 10800-10810, sub-kind first); 0 or a message.
int PrintLayoutRecordRead(const uint8_t* data, uint16_t length);
