// Services of the display layer, the format commands and the attribute
// store that the entry reader and the cell entry use.
#pragma once

#include <cstdint>

#include "attrstore.h"
#include "celltypes.h"
#include "view.h"

