// Shared between the keyboard layer and the engine's key intake.
#pragma once

// KeyboardLayerClear: the layer as before KeySourceInit (tests).
void KeyboardLayerClear();
