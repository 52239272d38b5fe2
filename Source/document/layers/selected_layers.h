// The selected layers of the current canvas as a whole, and the floater marquee setting that
// shows the marquee around them.
#pragma once

#include <cstdint>
#include <functional>

class cruiser;

// Calls the procedure for every selected layer of the current canvas, descending into groups.
void for_each_selected_layer(const std::function<void(cruiser*)>& procedure);
// 1 when every selected item of the container is a plain image layer or a closed group holding
// only such layers (open groups are looked into, every member of them examined); 0 otherwise.
uint8_t selected_items_are_image_layers(const cruiser* container);
// The layer becomes the current layer of the front canvas, its marquee redrawn.
void make_layer_current_in_front_canvas(cruiser* item);

// "Floater Show Marquee": control 197, setting record 65, menu condition 44.
constexpr int16_t kFloaterShowMarqueeControl = 197;
constexpr int16_t kFloaterShowMarqueeSetting = 65;
constexpr int16_t kFloaterShowMarqueeCondition = 44;
bool floater_show_marquee();
void set_floater_show_marquee(int16_t value, bool flag);
