#include "document/layers/select_all_stack_layers.h"

#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/channel_list.h"

void select_all_stack_layers() {
  canvas* c = current_canvas;
  if (!c) return;
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) cruiser::from_link(n)->selected = 1;
  if (!c->current_layer && !list_head_empty(c->children)) c->set_current_layer(cruiser::from_link(c->children.prev));
  c->invalidate_window();
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}
