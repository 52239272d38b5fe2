/*
 * Keeps the current gradient and its fill options in one static, and passes each swap of the
 * record through replace_current_gradient, which frees the old block. The state owns the handle it
 * is given, so the caller must not free it. A library stamp has to be set after the swap, which
 * clears it.
 */
#include "effects/current_gradient.h"

#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "effects/working_colours_gradient.h"
#include "tbx_memory.h"

GradientState& gradient_state() {
  static GradientState state;
  return state;
}

void reset_gradient_state() {
  GradientState& s = gradient_state();
  replace_current_gradient(nullptr);
  s.name[0] = 0;
  s.type = 1;
  s.angle = kInitialGradientAngle;
  s.spirality = 0x10000;
}

GradientRecord* current_gradient_record() { return gradient_of(gradient_state().current); }

void replace_current_gradient(TbxHandle record) {
  GradientState& s = gradient_state();
  // Passing the handle already held neither frees nor counts it, but still clears the stamp and
  // marks the ramp stale.
  if (s.current != record) {
    if (s.current) tbx_free_handle(s.current);
    ++s.replacements;
  }
  s.current = record;
  s.library_entry = 0;
  mark_gradient_ramp_stale();
}

unsigned char* current_gradient_name() { return gradient_state().name; }

void set_current_gradient_angle(int32_t angle) {
  gradient_state().angle = angle;
  if (GradientRecord* g = current_gradient_record()) g->angle = angle;
  mark_gradient_ramp_stale();
}

bool ensure_default_gradient() {
  if (current_gradient_record()) return true;
  TbxHandle h = new_two_point_gradient(current_colours().background, current_colours().current);
  if (!h) return false;
  replace_current_gradient(h);
  get_indexed_pstring(current_gradient_name(), kTwoPointGradientNameList, kTwoPointGradientNameItem);
  // Byte 0 is the length, so lowering it from 70 to 63 cuts the name without moving characters.
  if (current_gradient_name()[0] > kGradientNameLimit) current_gradient_name()[0] = kGradientNameLimit;
  return true;
}

int16_t current_gradient_type() {
  const int16_t type = gradient_state().type;
  // Types above 3 also read as 0; the stored value is not changed.
  return type < 0 || type > 3 ? 0 : type;
}

int16_t current_gradient_order() {
  const GradientRecord* g = current_gradient_record();
  return g ? g->order : 0;
}

int32_t current_gradient_spirality() { return gradient_state().spirality; }

int32_t current_gradient_angle() { return gradient_state().angle; }
