// The dropper: the active colour taken from the document under the pointer, by the dropper tool
// on every press and by other tools while a modifier is held. While the button is held the
// colour follows the pointer, and the brush engine, swatches and readouts with it; the release
// writes one colour record. With multi-colour loading the press sets up the brush's load at the
// point instead and no colour changes. Interface thread only.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class canvas;

// Set from the press to the release; the document view sends moves and the release here while
// it is.
bool dropper_active();
// The press's multi-colour loading, for the moves and the release the view sends on.
bool dropper_loading_multi();
void dropper_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point, bool load_multi);
void dropper_mouse_drag(Vantyr::Brisal::Tools::DocMousePoint& point, bool load_multi);
void dropper_mouse_up(Vantyr::Brisal::Tools::DocMousePoint& point, bool load_multi);

// What a pick takes at the document point: the current channel-list row (as a grey) when
// sample_target, else the composited colour (0x00RRGGBB).
uint32_t dropper_sample(canvas* c, int16_t h, int16_t v, bool sample_target);

// The tools know the dropper's press, moves, release and active flag as the colour pick-up; one
// routine each.
inline constexpr auto& pickup_mouse_down = dropper_mouse_down;
inline constexpr auto& pickup_mouse_drag = dropper_mouse_drag;
inline constexpr auto& pickup_mouse_up = dropper_mouse_up;
inline constexpr auto& pickup_active = dropper_active;
