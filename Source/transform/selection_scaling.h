// The session command "scale_selection": the selected layers scaled by a horizontal and a
// vertical percentage about one centre; image layers are resampled into scaled copies that take
// their places, shapes have their points scaled. It has no menu of its own and records itself
// again when played back.
#pragma once

#include <cstdint>

class cruiser;
class layer;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kScaleSelectionOpcode = 78;

struct ScalingState {
  float x_factor = 100.0f, y_factor = 100.0f;  // percentages; 100 keeps the size
  int32_t centre_x = 0, centre_y = 0;          // 16.16 document coordinates
  int32_t x_scale = 0x10000, y_scale = 0x10000;  // 16.16 factors for shape points
  // The sum and count of the selected shapes' and groups' centres.
  double shape_sum_x = 0, shape_sum_y = 0;
  int16_t shape_count = 0;
};
ScalingState& scaling_state();

bool scale_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Adds one selected shape's or group's centre to the sum the shapes scale about.
void add_scaling_centre(cruiser* item);
// The shapes of the layer (a shape or a group's shapes) scaled about the centre.
void scale_shapes_of_layer(cruiser* layer);
// One 16.16 point (x, y) scaled about the centre.
void scale_shape_point(int32_t* point);
// A new layer nobody owns yet holding the item's planes resampled by the ratios, centred on the
// item; null after an alert (the item unchanged) when memory runs short.
layer* scale_picture(layer* item, double x_ratio, double y_ratio);
