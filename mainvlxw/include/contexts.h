// Services of the window contexts (the dialog manager's command loop) that
// the command engine calls.
#pragma once

#include <cstdint>

// ContextCommandLoop: the graphical interface's command loop, run while the
// engine's exit word is 1; answers the new exit word (0 hands control to the
// engine). UiService code 100.
uint16_t ContextCommandLoop();
