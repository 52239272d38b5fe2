#include "brushes/brush_opacity.h"

#include <algorithm>

#include "brush_variant_record.h"
#include "brushes/controls/brush_control_values.h"
#include "dabworks.h"
#include "paint/brush_substitution.h"
#include "scripts/session_script.h"

int32_t& pending_brush_opacity() {
  static int32_t opacity = 0x10000;
  return opacity;
}

void set_brush_opacity(int32_t opacity, bool to_edited) {
  opacity = std::clamp(opacity, 0, 0x10000);
  pending_brush_opacity() = opacity;
  BrushSubstitution& substitution = the_brush_substitution();
  BrushVariantRecord* variant = to_edited ? substitution.edited_variant() : nullptr;
  if (!variant) variant = &substitution.user_variant();
  variant->opacity = static_cast<float>(opacity / 65536.0);
  // The opacity keys, the wheel and the presets change it behind the "Opacity" controls, which
  // would go on showing the old value.
  show_brush_field_on_controls("opacity");
}

void commit_brush_opacity() {
  const int32_t opacity = pending_brush_opacity();
  record_long_setting(kSettingBrushOpacity, opacity);
  set_brush_state_opacity(opacity);
}
