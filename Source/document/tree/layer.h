// An image layer of a canvas, and the base of the dynamic, watercolour and liquid-ink layers.
#pragma once

#include <cstdint>

#include "document/tree/LayerTransformValues.h"
#include "document/tree/picture.h"

struct ReferenceRecord;

enum layer_transform_state : int8_t {
  transform_none = 0,
  transform_in_progress = 1,   // transform_source holds the picture being transformed
  transform_reference = 2,     // the layer shows a placed reference (reference_record)
};

class layer : public picture {
 public:
  // Every kind of layer is made through here, so the mark that its top byte may be its
  // transparency cannot be missed by one of the many places that make layers.
  layer() { layer_flag = 1; }
  ~layer() override;
  // The database of one of the layer's additional planes; plain and dynamic layers have none.
  virtual IPictureDatabase* extra_plane(int16_t index);

  uint8_t layer_state = 0;
  uint8_t paint_switch = 0;
  uint8_t bounds_pending = 0;
  uint8_t attribute_bytes[3] = {0, 0, 0};
  int16_t composite_method = 0;  // 0 to 25
  int16_t depth_composite_method = 0;  // 0 to 3
  int16_t attribute_word16 = 0;
  float resolution = 0.0f;  // pixels per inch; creation sets 72
  int16_t size_units[4] = {0, 0, 0, 0};
  int8_t transform_state = transform_none;
  picture* transform_source = nullptr;
  ReferenceRecord* reference_record = nullptr;
  LayerTransformValues transform_values;
  // The layer takes the composite method that the brush asks for when it becomes the target.
  uint8_t adopt_brush_composite = 0;
};
