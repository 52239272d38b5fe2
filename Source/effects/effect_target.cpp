/*
 * Starts from the canvas and its operation rectangle, and switches to the current layer and its
 * local rectangle when the operation lies on a layer.
 */
#include "effects/effect_target.h"

#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "selection/operation_rect.h"

bool choose_effect_target(canvas* c, bool play_back, EffectTarget* out) {
  if (!c || !out) return false;
  uint8_t plain = 0, on_layer = 0;
  if (!compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false)) return false;
  // Filled in locally and copied out last, so a false return leaves the caller's target untouched.
  EffectTarget t;
  t.plain = plain != 0;
  t.target = c;
  t.area = c->operation_rect;
  if (on_layer && c->current_layer) {
    cruiser* l = c->current_layer;
    if (l->kind == kind_group) return false;
    if (l->kind != kind_image_layer || has_pending_transform(l)) {
      if (!(play_back ? commit_layer(l) : confirm_commit_layer(l))) return false;
      // Read again after the commit, since the earlier pointer may no longer be the current layer.
      l = c->current_layer;
    }
    t.target = l ? dynamic_cast<picture*>(l) : nullptr;
    if (!t.target) return false;
    t.area = t.target->op_rect_local;
    t.on_layer = true;
  }
  *out = t;
  return true;
}
