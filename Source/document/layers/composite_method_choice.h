// The composite method shown for the current layer (the program-wide choice, 0 to 25) and its
// application to that layer, as the Layers palette's pop-up, the command table, the merge-mode
// data source and script playback use them. Interface thread only.
#pragma once

#include <cstdint>

constexpr int16_t kCompositeMethodCount = 26;
constexpr int16_t kCompositeMethodSetting = 74;          // the session-script setting
constexpr int16_t kFloaterCompositeMethodControl = 186;  // the palette control of the choice

int16_t composite_method_choice();
// Without a current document, or for a method outside 0 to 25, nothing changes; otherwise the
// method becomes the choice and the controls of the choice show it.
void set_composite_method_choice(int16_t method);
// Gives an image, watercolour, liquid-ink or dynamic current layer the choice, marks the document
// changed and records setting 74; nothing without a current document or current layer.
void apply_composite_method_to_current_layer();
