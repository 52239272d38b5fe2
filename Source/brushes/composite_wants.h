// Which composite method the current brush wants of the image layer it paints: the layer
// commands warn when the current layer's method differs, and a layer that adopts the brush's
// method takes it when a stroke begins.
#pragma once

// Sets brush_wants_composite_0 and brush_wants_composite_1 (kept by the paint target) from the
// current brush.
void update_brush_composite_wants();
// The current brush wants the absorption method now, by the same rule.
bool brush_wants_composite_1_now();
