// Least forms of the chrome that the worksheet windows call and the dialog
// manager does not build yet: no panel text, edit line or run loop to tell.
#include "standin.h"
#include "wincontext.h"

