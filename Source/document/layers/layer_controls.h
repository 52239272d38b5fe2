// The program-wide layer choices that palette controls show for the current layer, the
// "layer-opacity" value interface elements bind to, and the one refresh that brings them in line
// with the current layer whenever it or its attributes change.
#pragma once

#include <cstdint>

#include "Framework/DataSource.h"

extern int16_t mask_view_choice;          // 1..3
extern int16_t frisket_draw_mode_choice;  // 1..3
extern int32_t feather_choice;            // 16.16 pixels
extern int32_t previous_feather_choice;
extern int32_t shape_line_width;          // 16.16 pixels
// The "layer-opacity" value as the sliders of its palette command show and change it.
extern int32_t layer_opacity_value;
// While set, the refresh leaves every choice and control as it is.
extern uint8_t layer_controls_frozen;

constexpr char kLayerOpacitySource[] = "layer-opacity";
constexpr char kLayerSelectedSource[] = "layer-selected";
// The "layer-selected" source: the current canvas has a current layer.
Vantyr::Brisal::Framework::DataSource<bool>& layer_selected_source();

// Bound palette controls of the layer attributes.
constexpr int16_t kControlFeather = 188;
constexpr int16_t kControlMaskViewMode = 193;
constexpr int16_t kControlOpacity = 195;
constexpr int16_t kControlPickUpUnderlying = 274;
constexpr int16_t kControlPreserveTransparency = 279;
constexpr int16_t kControlShapeStrokeWidth = 304;
constexpr int16_t kControlLayerLock = 389;

constexpr int32_t kOpaqueLayer = 65535;

// Owns the "layer-opacity" source (0 to 65535, 65535 opaque) and listens to it: a change made
// by an interface element applies the value to the selected layers; a change the program makes
// through SetValueQuietly does not.
class FloaterOpacity : public Vantyr::Brisal::Framework::IDataListener {
 public:
  static FloaterOpacity& Instance();
  ~FloaterOpacity() override;
  int32_t Value() const { return static_cast<int32_t>(source_.GetValue()); }
  Vantyr::Brisal::Framework::DataSource<long>& Source() { return source_; }
  void SetValueQuietly(int32_t value);
  void DataChanged(Vantyr::Brisal::Framework::IDataSource* source) override;

 private:
  FloaterOpacity();
  Vantyr::Brisal::Framework::DataSource<long> source_;
  uint8_t updating_ = 0;
};

void refresh_layer_controls(bool with_palette);
// mask_view_choice from the current layer's masking flags, and that choice less one; 0, with
// nothing changed, without a canvas or layer and for a group, shape or text.
int16_t mask_view_choice_from_current_layer();
void set_shape_line_width_value(int32_t width);
// Sets the "layer-opacity" value without applying it, and the controls that show it.
void set_layer_opacity_control(int32_t value);
