// The program-wide layer choices that palette controls show for the current layer, the
// "layer-opacity" value interface elements bind to, and the one refresh that brings them in line
// with the current layer whenever it or its attributes change.
#pragma once

#include <cstdint>

extern int16_t composite_method_choice;   // 0..25
extern int16_t depth_method_choice;       // 0..3
extern int16_t shape_method_memo;         // 0..25, for the selected shapes
extern int16_t mask_view_choice;          // 1..3
extern int16_t frisket_draw_mode_choice;  // 1..3
extern int32_t feather_choice;            // 16.16 pixels
extern int32_t previous_feather_choice;
extern int32_t shape_line_width;          // 16.16 pixels
// While set, the refresh leaves every choice and control as it is.
extern uint8_t layer_controls_frozen;
// The "layer-selected" value: the current canvas has a current layer.
extern bool layer_selected;

// Bound palette controls of the layer attributes.
constexpr int16_t kControlCompositeDepth = 185;
constexpr int16_t kControlCompositeMethod = 186;
constexpr int16_t kControlFeather = 188;
constexpr int16_t kControlMaskViewMode = 193;
constexpr int16_t kControlOpacity = 195;
constexpr int16_t kControlPickUpUnderlying = 274;
constexpr int16_t kControlPreserveTransparency = 279;
constexpr int16_t kControlShapeStrokeWidth = 304;
constexpr int16_t kControlLayerLock = 389;

constexpr int32_t kOpaqueLayer = 65535;

// Owns the "layer-opacity" value (0 to 65535, 65535 opaque). A change made by an interface
// element applies the value to the selected layers; a change made by the program does not.
class FloaterOpacity {
 public:
  static FloaterOpacity& Instance();
  int32_t Value() const { return value_; }
  // The value an interface element set.
  void SetValue(int32_t value);
  void SetValueQuietly(int32_t value);
  void DataChanged();

 private:
  int32_t value_ = kOpaqueLayer;
  uint8_t updating_ = 0;
};

void refresh_layer_controls(bool with_palette);
// mask_view_choice from the current layer's masking flags, and that choice less one; 0, with
// nothing changed, without a canvas or layer and for a group, shape or text.
int16_t mask_view_choice_from_current_layer();
// False, keeping the choice, for a composite method of 26 or more or a depth method of 4 or more.
bool store_composite_method_choice(int16_t value);
bool store_depth_method_choice(int16_t value);
void store_shape_method_memo(int16_t value);
void set_shape_line_width_value(int32_t width);
// Sets the "layer-opacity" value without applying it, and the controls that show it.
void set_layer_opacity_control(int32_t value);
