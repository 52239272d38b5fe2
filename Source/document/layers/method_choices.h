// The composite and depth method shown for the current layer and their application to it with
// undo and a session-script setting.
#pragma once

#include <cstdint>

constexpr int16_t kOpCompositeMethod = 2;
constexpr int16_t kOpShapeComposite = 211;
constexpr int16_t kSettingCompositeMethod = 74;
constexpr int16_t kSettingDepthMethod = 128;

// A method outside 0..25 changes nothing.
void set_composite_method_choice(int16_t method);
void apply_composite_method_to_current_layer();
// 0, changing nothing, for a method outside 0..3; the method unchanged without a canvas.
int16_t set_depth_method_choice(int16_t method);
void apply_depth_method_to_current_layer();
