// Least forms of the display layer's services that the macro reader calls:
// nothing is shown and no command of a macro is pending.
#include "displayer.h"
#include "dispwork.h"
#include "redisplay.h"
#include "standin.h"
#include "view.h"
#include "viewkeys.h"
