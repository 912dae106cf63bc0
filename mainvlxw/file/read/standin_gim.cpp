// The interface's resource module: without the interface there is none,
// so the file dialogs have no templates or strings of their own; nor is
// there its date and time text of the country's settings (the file
// dialog's information line then shows the size alone), nor a current
// context whose commands could run.
#include "standin.h"
#include "runloop.h"
#include "wincontext.h"

VLX_STANDIN(gim) void DateTimeTextIntl(const uint16_t*, const uint16_t*, char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
}
