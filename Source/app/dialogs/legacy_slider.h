// The self-drawn horizontal slider of the classic dialogs, palette widgets and option windows:
// a sunken well with an arrow button at each end, a highlight fill up to the thumb, a small
// pointer below the track as the thumb, an optional title on the left and value text on the
// right. It is bound to a 32-bit variable of its owner (usually 16.16) and keeps the variable,
// the thumb and the value text in step. It never draws by itself: the owner calls it from its
// update and mouse-down handling. Interface thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "app/graphics/PackedRgb.h"
#include "document/tree/ListNode.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "TbxCGrafPort.h"
#include "tbx_dialog.h"

// The slider passes with_unit = 1.
using SliderTextProc = void (*)(int32_t value, unsigned char* out, uint8_t with_unit);
// With a null rectangle and zero coordinates only measures the text; otherwise draws it with its
// baseline starting at (h, v) inside the rectangle. Returns the text's width.
using SliderDrawProc = int16_t (*)(void* owner, const ShortRect* rect, int16_t one, int16_t h, int16_t v,
                                   const unsigned char* text, PackedRgb colour);
using SliderActionProc = int (*)();
// Returns the value to store instead of the proposed one.
using SliderFilterProc = int32_t (*)(int32_t old_value, int32_t proposed);

constexpr int kSliderTitleChars = 31;

// One zero-filled block of the layer's memory; next and prev link the program-wide list.
struct LegacySlider : ListNode {
  TbxCGrafPort* port;
  ShortRect track_rect;  // the thumb moves between its left and right edges
  ShortRect frame_rect;  // the well: the track and the two arrow buttons
  ShortRect thumb_rect;  // the thumb's hit and redraw box
  uint8_t has_title;
  unsigned char title[kSliderTitleChars + 1];
  int16_t thumb_pos;  // pixels from the track's left edge
  int16_t track_width;
  uint8_t show_value;
  int32_t min_value;
  int32_t max_value;
  int32_t range;
  int32_t* value_ptr;
  int32_t step;
  SliderActionProc action_proc;
  SliderTextProc text_proc;
  int32_t last_shown_value;
  void* owner;  // handed to draw_proc; when set the value area has a fixed width and is clipped
  SliderDrawProc draw_proc;
  int16_t value_chars;  // the value area's width in widths of "M"
  uint8_t inactive;
  SliderFilterProc filter_proc;
  uint8_t in_palette;  // set by the palette sliders, whose windows redraw them
};

// Shared by every slider: the text size (list 16031 item 16, read once; 11 when it is missing,
// empty or 0), the width of "M" at that size (measured at each creation), and whether a
// decrement or increment arrow is shown pressed (cleared by every draw of that arrow).
int16_t slider_text_size();
extern int16_t slider_m_width;
extern uint8_t slider_decrement_pressed;
extern uint8_t slider_increment_pressed;

// A dialog slider's well inside its item: one pixel in at the top and bottom, the widest of the
// titles (items of a string list, font 3 size 9) left of it and room for "99.00" (font 4 size 9)
// right of it (or for the value text given).
ShortRect slider_well_rect(TbxDialogPtr dialog, int16_t item, int16_t title_list, std::initializer_list<int16_t> titles,
                           const unsigned char* value_room = nullptr);

// Null when there is no memory. Drawn at once when it has a variable.
LegacySlider* slider_create(const ShortRect* rect, int32_t min, int32_t max, int32_t* value_ptr, TbxCGrafPort* port,
                            SliderActionProc action, const char* title, SliderTextProc text_proc, int32_t step,
                            uint8_t show_value);
void slider_dispose(LegacySlider* slider);
void slider_list_init();
// The program-wide list's head (the sliders in creation order).
ListHead& slider_list();
void slider_set_port(LegacySlider* slider, TbxCGrafPort* port);
void slider_set_draw_proc(LegacySlider* slider, SliderDrawProc proc);
// Recomputes the thumb from the variable and redraws everything; 0 for null or no variable.
int16_t slider_sync_to_value(LegacySlider* slider);
// Stores the clamped value and moves the thumb without drawing; returns the thumb's x - 3.
int16_t slider_set_value_silently(LegacySlider* slider, int32_t value);
// Stores the clamped (and, when asked, filtered) value and redraws what changed; the action
// procedure is not called.
void slider_set_value(LegacySlider* slider, int32_t value, uint8_t apply_filter);
// Handles a mouse-down at the local point until the button goes up.
void slider_track_click(LegacySlider* slider, ShortPoint* point);
// Moves the thumb, stores the value and returns the action procedure's result (0 without one).
int slider_move_thumb(LegacySlider* slider, int16_t position);
bool slider_hit_test(ShortPoint point, const LegacySlider* slider);
// A click on an item of the dialog that holds the slider: tracked when the pointer, read in the
// dialog's port, is on the slider (the dialog stays the current port). True when it was.
bool track_slider_under_pointer(TbxDialogPtr dialog, LegacySlider* slider);
void slider_set_title(LegacySlider* slider, const unsigned char* title);
void slider_invalidate(LegacySlider* slider);
// partial: null for everything, else the strip that changed.
void slider_draw(LegacySlider* slider, const ShortRect* partial, int16_t position);
void slider_draw_texts(LegacySlider* slider);

// Value texts for 16.16 values.
void slider_text_fixed3(int32_t value, unsigned char* out, uint8_t with_unit);
void slider_text_fixed2(int32_t value, unsigned char* out, uint8_t with_unit);
void slider_text_fixed1(int32_t value, unsigned char* out, uint8_t with_unit);
void slider_text_pixels(int32_t value, unsigned char* out, uint8_t with_unit);
void slider_text_percent_unpadded(int32_t value, unsigned char* out, uint8_t with_unit);
void slider_text_percent(int32_t value, unsigned char* out, uint8_t with_unit);
