// The macro commands of named links (keywords 3733 to 3739).
#pragma once

#include <cstdint>

// The handlers of keywords 3733, 3734, 3736, 3737 and 3738: they read the
// running command's arguments and answer 0 or a message number. A link
// made while its server runs makes the macro skip the rest of its cell.
int LinkCreateCommand();
int LinkDeleteCommand();
int LinkTargetRemoveCommand();
int LinkUpdateCommand();
int LinkDeactivateCommand();

// LinkUpdateModeParse: text 4059 sets bit 0 of the flags (updated on
// request), text 4060 clears it (automatic); any case. 0, else 9559.
int LinkUpdateModeParse(const char* text, uint8_t* flags);
// LinkTableWrite: one row of 8 columns per link of the current file from
// the output range's first cell down (name, application, topic, item,
// format, update mode, status, target or NA), then one empty row. 0 or a
// message number (9330 when the range cannot take it).
int LinkTableWrite(const void* output);
