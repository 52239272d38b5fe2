// The mouse wheel over the front document: the modifier keys held with it choose what it
// changes. Plain turns (and the combinations no other gesture takes) zoom in steps of 10/9.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

// Modifier words of the gestures that are not zoom: the brush-size ring, stepping the current
// layer, the layer opacity and the brush opacity.
constexpr uint32_t kWheelSizeRing = 0x900;
constexpr uint32_t kWheelLayerStep = 0x200;
constexpr uint32_t kWheelLayerOpacity = 0x100;
constexpr uint32_t kWheelBrushOpacity = 0xB00;

// point: screen coordinates; modifiers: the Toolbox bits; count: whole notches, positive away
// from the user. Nothing without a front document.
void edit_area_wheel(ShortPoint point, uint32_t modifiers, int32_t count);
// The layer's wheel event: handled (0) when a front document took it.
int32_t document_wheel_handler(int32_t delta, uint32_t modifiers, ShortPoint where);
