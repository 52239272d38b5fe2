// The gradient palette's options: type and order chosen by its controls, the angle shown as
// degrees (or the spirality while a spiral is turned), and the "gradation_options" record that
// carries type, order, angle and spirality. Every change makes the gradient the fill source and
// the ramp stale, and is recorded. Interface thread only.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;
struct TbxEventRecord;
class masked_24_bit_object;

constexpr int16_t kGradationOptionsOpcode = 121;
constexpr int16_t kGradationOptionsLength = 20;
constexpr int16_t kGradAngleControl = 202;
constexpr int16_t kGradAngleRingControl = 203;
constexpr int16_t kGradOrderControl = 206;
constexpr int16_t kGradTypeControl = 209;
constexpr int16_t kCurrentGradControl = 139;
constexpr int16_t kSaveGradientCondition = 98;

// The ring is being turned in spiral mode: the angle text shows the spirality.
struct GradientDialState {
  uint8_t spiral_drag = 0;
  int32_t drag_angle = 0;  // 16.16 radians
};
GradientDialState& gradient_dial_state();

// Without a current gradient the default two-point one is made first.
void set_gradient_order(int16_t order);
void set_gradient_type(int16_t type);
// The gradient palette follows the current gradient: "Grad Angle" shows the angle (or, while the
// dial turns a spiral's spirality, the spirality) as its text and 16.16 value, "Grad Type" the
// type (0 without a gradient) and "Grad Order" the order (1 without a gradient).
void update_gradient_angle_controls();
// The angle ring: its knob (the ring picture's second picture) stands at the shown angle, 0
// pointing right and growing counter-clockwise (at the spiral's last turn while one is turned).
void gradient_angle_dial_place(masked_24_bit_object* ring);
// A press on the ring's drawn pixels turns the angle with the pointer until the button comes up;
// with the command key on a spiral it turns the spirality instead, a full turn for 1.0. False
// when the press missed the ring.
bool gradient_angle_dial_track(masked_24_bit_object* ring, const TbxEventRecord* event);
void register_gradient_angle_dial();
// The whole degrees "Grad Angle" shows for an angle (16.16 radians): 0 to 359.
int32_t shown_gradient_degrees(int32_t angle);

// While the mouse button is held the preview turns (by the spirality a step); the angle comes
// back afterwards and nothing is recorded. Returns 1.
int32_t gradient_preview_spin();

// Nothing without a current gradient.
void record_gradation_options();
void write_gradation_options(ScriptSession* session);
bool gradation_options_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
