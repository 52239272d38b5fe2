#include "document/layers/composite_method_choice.h"

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "scripts/session_script.h"

namespace {

// Constant-initialised: the merge-mode source sets the choice during static initialisation,
// when no document exists.
constinit int16_t g_composite_method_choice = 0;

}  // namespace

int16_t composite_method_choice() { return g_composite_method_choice; }

void set_composite_method_choice(int16_t method) {
  if (!current_canvas) return;
  if (method < 0 || method >= kCompositeMethodCount) return;
  g_composite_method_choice = method;
  set_bound_controls_short(kFloaterCompositeMethodControl, method, false);
}

void apply_composite_method_to_current_layer() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  switch (c->current_layer->kind) {
    case kind_image_layer:
    case kind_watercolour_layer:
    case kind_liquid_ink_layer:
    case kind_dynamic_layer:
      break;
    default:
      return;  // shapes and groups keep their methods elsewhere
  }
  auto* target = static_cast<layer*>(c->current_layer);
  target->composite_method = g_composite_method_choice;
  set_document_changed(c->document_changed, true);
  record_short_setting(kCompositeMethodSetting, g_composite_method_choice);
}
