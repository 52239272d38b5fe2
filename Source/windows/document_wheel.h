// The mouse wheel over the front document: the modifier keys held with it choose what it
// changes. Plain turns (and the combinations no other gesture takes) zoom in steps of 10/9; Ctrl
// and Alt size the brush through a ring drawn around the pointer.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

// Modifier words of the gestures that are not zoom: the brush-size ring, stepping the current
// layer, the layer opacity and the brush opacity. The word must match exactly.
constexpr uint32_t kWheelSizeRing = 0x900;
constexpr uint32_t kWheelLayerStep = 0x200;
constexpr uint32_t kWheelLayerOpacity = 0x100;
constexpr uint32_t kWheelBrushOpacity = 0xB00;
// The setting the committed ring size is recorded as ("max_size_slider").
constexpr int16_t kMaxSizeSliderSetting = 105;

// point: screen coordinates; modifiers: the Toolbox bits; count: whole notches, positive away
// from the user.
void edit_area_wheel(ShortPoint point, uint32_t modifiers, int32_t count);
// Applies the size the ring shows.
void commit_brush_size_ring();
// The layer's wheel event: handled (0) when a front document took it.
int32_t document_wheel_handler(int32_t delta, uint32_t modifiers, ShortPoint where);

// The ring: its rectangle, centre (window coordinates), the notches turned since it came up and
// whether it is drawn.
struct BrushSizeRing {
  ShortRect rect{};
  ShortPoint centre{};
  int32_t accumulated = 0;
  uint8_t shown = 0;
};
BrushSizeRing& brush_size_ring();

// The zoom after count notches of the wheel: v * 10 / 9 (16.16 integer steps) while below 16, or
// v * 9 / 10 while above 1/100, then limited.
int32_t wheel_zoom(int32_t zoom, int32_t count);
// The brush size (document pixels) the ring shows: notches times the document pixels per screen
// pixel plus the brush's size, kept within 1 .. 749.9.
float ring_brush_size(int32_t accumulated, float doc_per_screen, float brush_size);

// The painting tools' name for applying the ring's size before they act; one routine.
inline constexpr auto& apply_brush_size_preview = commit_brush_size_ring;
