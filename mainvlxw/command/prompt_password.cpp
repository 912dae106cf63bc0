// Whether the current prompt hides what is typed (its keys are then never
// recorded).
#include "command.h"
#include "editfield.h"

bool PromptIsPassword() { return EditFieldPassword(); }
