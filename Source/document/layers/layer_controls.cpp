/*
 * Brings the program-wide layer choices and the palette controls bound to them in line with the
 * canvas's current layer. refresh_layer_controls is the hub: it enables or disables the controls,
 * then copies opacity, feather, methods and draw mode from the layer, or neutral values where the
 * kind has none. Opacity runs both ways through one data source: a change from the interface
 * reaches the selected layers through the listener, while the refresh writes the value quietly, so
 * that showing a layer does not edit it.
 */
#include "document/layers/layer_controls.h"

#include "commands/control_binding.h"

#include "brushes/auto_painting_palette.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/layer_attributes.h"
#include "document/layers/layers_palette.h"
#include "document/layers/opacity_values.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "paint/paint_target.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_fields.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

int16_t mask_view_choice = 1;
int16_t frisket_draw_mode_choice = 1;
int32_t feather_choice = 0;
int32_t previous_feather_choice = 0;
int32_t shape_line_width = 0;
int32_t layer_opacity_value = kOpaqueLayer;
uint8_t layer_controls_frozen = 0;

namespace {

using Vantyr::Brisal::Tools::kTransformTool;

void set_controls(int16_t id, int16_t value) { set_bound_controls_short(id, value, false); }

void enable_controls(int16_t id, bool on) { enable_bound_controls(on, id, false); }

// The old choice is saved before set_feather_choice receives the new one, so
// previous_feather_choice keeps what was in force before this call.
void take_feather(int32_t feather) {
  previous_feather_choice = feather_choice;
  set_feather_choice(feather);
}

void take_methods(int16_t composite, int16_t depth) {
  if (store_composite_method_choice(composite)) set_controls(kFloaterCompositeMethodControl, composite);
  if (store_depth_method_choice(depth)) set_controls(kFloaterCompositeDepthControl, depth);
}

// The frisket draw mode the pair of a picture's draw bytes gives: 0 everywhere, 1 inside the
// selection, 2 outside it.
int16_t frisket_draw_mode(const picture* p) {
  // draw_restricted is tested first, so a picture with both bytes set gives 1.
  if (p->draw_restricted) return 1;
  if (p->draw_inside) return 2;
  return 0;
}

}  // namespace

FloaterOpacity::FloaterOpacity() : source_(kLayerOpacitySource, kOpaqueLayer, false) { source_.AddListener(this, true); }

// Runs at program exit, since the one instance is a static; the test keeps a source that is
// already down from being shut down twice.
FloaterOpacity::~FloaterOpacity() {
  if (!source_.IsShutDown()) source_.Shutdown();
}

// Built on the first call, so initialisers of static objects elsewhere can use it whatever order
// they run in.
FloaterOpacity& FloaterOpacity::Instance() {
  static FloaterOpacity opacity;
  return opacity;
}

// The flag is up only while SetValue runs, which covers a DataChanged call made from inside it;
// that call then leaves the selected layers alone.
void FloaterOpacity::SetValueQuietly(int32_t value) {
  updating_ = 1;
  source_.SetValue(value);
  updating_ = 0;
}

void FloaterOpacity::DataChanged(Vantyr::Brisal::Framework::IDataSource*) {
  if (!updating_) apply_opacity_to_selected_layers();
}

Vantyr::Brisal::Framework::DataSource<bool>& layer_selected_source() {
  static Vantyr::Brisal::Framework::DataSource<bool> source(kLayerSelectedSource, false, false);
  return source;
}

void set_shape_line_width_value(int32_t width) {
  shape_line_width = width;
  set_bound_controls_long(kControlShapeStrokeWidth, width, false);
}

// The value is read back from the source, so the variable and the bound controls show what the
// source holds rather than the argument.
void set_layer_opacity_control(int32_t value) {
  FloaterOpacity::Instance().SetValueQuietly(value);
  layer_opacity_value = FloaterOpacity::Instance().Value();
  set_bound_controls_long(kControlOpacity, layer_opacity_value, false);
}

// Stores the choice counted from one and returns it counted from zero: masking mode 2 stores 3 and
// returns 2.
int16_t mask_view_choice_from_current_layer() {
  canvas* c = current_canvas;
  const cruiser* l = c ? c->current_layer : nullptr;
  if (!l || l->kind == kind_group || l->kind == kind_shape || l->kind == kind_text) return 0;
  mask_view_choice = static_cast<int16_t>(get_layer_masking_mode() + 1);
  return static_cast<int16_t>(mask_view_choice - 1);
}

void refresh_layer_controls(bool with_palette) {
  refresh_auto_painting_palette(true);
  // The auto-painting palette above is refreshed even while the controls are frozen; everything
  // below is skipped.
  if (layer_controls_frozen) return;
  canvas* c = current_canvas;
  cruiser* l = c ? c->current_layer : nullptr;
  const bool attributes_on = l && l->kind != kind_text && current_tool_id() != kTransformTool;
  for (int16_t id : {kControlPreserveTransparency, kControlPickUpUnderlying, kFloaterCompositeDepthControl,
                     kFloaterCompositeMethodControl, kControlOpacity})
    enable_controls(id, attributes_on);
  layer_selected_source().SetValue(l != nullptr);
  if (!l) {
    // The pop-ups show the choices, so that with no layer current they do not go on showing the
    // methods of the layer that was.
    take_methods(0, 0);
    set_layer_opacity_control(kOpaqueLayer);
    set_shape_line_width_value(0);
    // Set directly instead of through take_feather, which would carry the feather of the layer
    // that was into previous_feather_choice.
    previous_feather_choice = 0;
    set_feather_choice(0);
    frisket_draw_mode_choice = 1;
  } else {
    set_controls(kControlLayerLock, (l->flags & kItemLocked) ? 1 : 0);
    switch (l->kind) {
      case kind_image_layer:
      case kind_watercolour_layer:
      case kind_liquid_ink_layer:
      case kind_dynamic_layer: {
        auto* p = static_cast<layer*>(l);
        take_methods(p->composite_method, p->depth_composite_method);
        set_layer_opacity_control(p->attributes.opacity);
        take_feather(p->attributes.feather);
        // The helper counts from zero and the choice from one: a picture with draw_inside alone
        // gives 2 and is stored as 3.
        frisket_draw_mode_choice = static_cast<int16_t>(frisket_draw_mode(p) + 1);
        // Has to follow the loop that enables the attribute controls, as it takes this one control
        // back for these two kinds.
        if (l->kind == kind_watercolour_layer || l->kind == kind_liquid_ink_layer)
          enable_controls(kControlPreserveTransparency, false);
        break;
      }
      case kind_group:
        take_methods(0, 0);
        set_layer_opacity_control(kOpaqueLayer);
        set_shape_line_width_value(0);
        take_feather(0);
        frisket_draw_mode_choice = 1;
        break;
      case kind_shape: {
        auto* s = static_cast<shape*>(l);
        const int16_t method = fill_composite(*s);
        store_shape_method_memo(method);
        take_methods(method, 0);
        set_layer_opacity_control(s->attributes.opacity);
        set_shape_line_width_value(static_cast<int32_t>(s->stroke_width));
        take_feather(0);
        frisket_draw_mode_choice = 1;
        break;
      }
      default:
        break;  // a text layer's controls are the text tool's
    }
  }
  const bool has_mask_view = l && (l->kind == kind_image_layer || l->kind == kind_dynamic_layer ||
                                   l->kind == kind_watercolour_layer || l->kind == kind_liquid_ink_layer);
  // Kinds without a mask view show entry 0, while mask_view_choice keeps its last value.
  set_controls(kControlMaskViewMode, has_mask_view ? mask_view_choice_from_current_layer() : 0);
  // The selected shapes' stroke and fill switches and swatches follow the layer selection too:
  // without this they went on showing what was gathered when the tool was chosen.
  load_shape_attribute_controls(nullptr);
  if (with_palette) refresh_layers_palette();
  update_paint_layer_mismatch();
}

namespace {
// The sources exist from start-up on, for the interface elements that bind to them by name.
[[maybe_unused]] FloaterOpacity& g_floater_opacity = FloaterOpacity::Instance();
[[maybe_unused]] auto& g_layer_selected = layer_selected_source();
}  // namespace
