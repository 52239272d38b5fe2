/*
 * Clears the canvas's layer selection and its current layer, invalidates the window and, when
 * record is set, records the step to the sessions.
 */
#include "selection/layer_deselection.h"

#include "document/layers/current_layer.h"
#include "document/tree/canvas.h"
#include "scripts/session_script.h"

void deselect_current_layer(canvas* c, bool record) {
  if (!c || !c->current_layer) return;
  deselect_all_layers(c);
  c->set_current_layer(nullptr);
  c->invalidate_window();
  if (!record) return;
  const ScriptRecordHeader header{kDeselectLayerOpcode, kDeselectLayerSubCode, 8};
  record_to_all_sessions(&header, 8, kScriptHeader);
}
