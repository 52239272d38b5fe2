// The small floating window that shows the current movie's frame numbers and onion-skin slots
// while a movie document is current; at most one, built from the dialog resource for the
// movie's slot count.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

struct TbxWindowRecord;

constexpr int16_t kAlertNoFrameStackWindow = 11;
constexpr int16_t kFrameNumberItem = 1;
constexpr int16_t kFrameCountItem = 2;

struct FrameStackWindowState {
  TbxWindowRecord* window = nullptr;
  int16_t built_slot_count = -1;
  ShortPoint position{40, 100};  // top-left (v, h) on screen
  int32_t speed = 25 << 16;      // frames per second, 16.16
  uint8_t playing = 0;
};
FrameStackWindowState& frame_stack_window_state();

// The dialog resource of a slot count (5 and any other value: 164).
int16_t frame_stack_window_resource(int16_t slot_count);

// Opens the window for the current movie, or rebuilds it for another slot count, or redraws it.
void open_frame_stack_window();
// The frame number, the frame count and each slot's label again.
void update_frame_stack_window();
// Closes it and remembers where it was.
void close_frame_stack_window();
