// The small floating window that shows the current movie's onion-skin slots as thumbnails with
// their frame numbers, the current frame and the frame count, the transport buttons and the
// playback speed while a movie document is current; at most one, built from the dialog
// resource for the movie's slot count.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_dialog.h"

struct LegacySlider;
struct TbxWindowRecord;
struct WindowHandlerRecord;

// The window's items.
enum FrameStackItem : int16_t {
  kFrameNumberItem = 1,
  kFrameCountItem = 2,
  kFirstFrameButton = 3,
  kStepBackButton = 4,
  kStopButton = 5,
  kPlayButton = 6,
  kStepForwardButton = 7,
  kLastFrameButton = 8,
  kSpeedSliderItem = 9,
  kFirstSlotItem = 10,  // then label and marker; three items per slot
};
constexpr int16_t kItemsPerSlot = 3;
constexpr int16_t kMaxFrameStackItems = 24;

// The window's pictures.
enum FrameStackPicture : int16_t {
  kShadowTopRight = 1,
  kShadowRight = 2,
  kShadowCorner = 3,
  kShadowBottom = 4,
  kShadowBottomLeft = 5,
  kDocumentSlotMarker = 6,
  kPlayUp = 9,
  kPlayPressed = 10,
  kStopUp = 11,
  kStopPressed = 12,
  kStepForwardUp = 13,
  kStepForwardPressed = 14,
  kStepBackUp = 15,
  kStepBackPressed = 16,
  kFirstFrameUp = 17,
  kFirstFramePressed = 18,
  kLastFrameUp = 19,
  kLastFramePressed = 20,
  kPlaying = 21,
};

struct FrameStackWindowState {
  TbxWindowRecord* window = nullptr;
  WindowHandlerRecord* handlers = nullptr;
  LegacySlider* slider = nullptr;
  int16_t built_slot_count = -1;
  void* item_handles[kMaxFrameStackItems + 1] = {};
  ShortRect item_rects[kMaxFrameStackItems + 1] = {};
  ShortPoint position{40, 100};  // top-left (v, h) on screen
  int32_t speed = 25 << 16;      // frames per second, 16.16, 1 to 40
  uint8_t step_forward_held = 0;
  uint8_t step_back_held = 0;
  uint8_t playing = 0;
};
FrameStackWindowState& frame_stack_window_state();

// The dialog resource of a slot count (5 and any other value: 164).
int16_t frame_stack_window_resource(int16_t slot_count);
// The playback speed in whole frames per second.
int16_t frame_stack_fps();

// Opens the window for the current movie, or rebuilds it for another slot count, or redraws it.
void open_frame_stack_window();
// The window moved to the remembered top-left of its content, then by the least that keeps its
// frame in the room for documents and off the title bars of the document windows.
void place_frame_stack_window(TbxWindowRecord* window, ShortPoint position);
// The thumbnails and markers redrawn, the labels and both numbers set again.
void update_frame_stack_window();
// Closes it and remembers where it was.
void close_frame_stack_window();
// The drawing procedure of its user items.
void draw_frame_stack_item(TbxDialogPtr window, int16_t item);
// A mouse-down in the item.
void frame_stack_window_click(TbxDialogPtr window, int16_t item);
// One of the window's pictures drawn into the rectangle of the window.
void draw_frame_stack_button(TbxDialogPtr window, int16_t picture, const ShortRect& rect);
// The speed slider's value text: the frames per second rounded.
void frame_speed_value_text(int32_t value, unsigned char* out, uint8_t with_unit);
// The frame-number field shows the current movie's frame + 1.
void refresh_frame_number_field();
void set_frame_number_field(int32_t frame_number);
