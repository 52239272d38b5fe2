// The Control Manager. Controls draw into their window's port; points are local to it.
#pragma once

#include <cstdint>

#include "RgbColor16.h"
#include "ShortPoint.h"
#include "TbxControlRecord.h"
#include "tbx_basics.h"

using TbxControlHandle = TbxControlRecord*;
struct TbxWindowRecord;

// Kinds.
constexpr int16_t kTbxPushButtonProc = 0;
constexpr int16_t kTbxCheckBoxProc = 1;
constexpr int16_t kTbxRadioButtonProc = 2;
constexpr int16_t kTbxScrollBarProc = 16;
constexpr int16_t kTbxPictureButtonProc = 32;
constexpr int16_t kTbxSmallTabsProc = 129;
constexpr int16_t kTbxSeparatorProc = 144;
constexpr int16_t kTbxPopupButtonProc = 1008;

// Parts.
constexpr int16_t kTbxNoPart = 0;
constexpr int16_t kTbxInButton = 10;
constexpr int16_t kTbxInCheckBox = 11;
constexpr int16_t kTbxInUpButton = 20;
constexpr int16_t kTbxInDownButton = 21;
constexpr int16_t kTbxInPageUp = 22;
constexpr int16_t kTbxInPageDown = 23;
constexpr int16_t kTbxInThumb = 129;

// Highlight states.
constexpr int16_t kTbxHiliteActive = 0;
constexpr int16_t kTbxHiliteDimmed = 255;

constexpr uint32_t kTbxTabInfoTag = fourcc("tabi");

// Null without memory or owner. Tabs: one part per tab, max = their number, value the chosen
// one (from 1). Picture buttons: max is the picture id.
TbxControlHandle tbx_new_control(TbxWindowRecord* window, const ShortRect* rect, const unsigned char* title,
                                 bool visible, int16_t value, int16_t min, int16_t max, int16_t kind,
                                 int32_t reference);
void tbx_dispose_control(TbxControlHandle control);
// Every control of the window.
void tbx_dispose_window_controls(TbxWindowRecord* window);
void tbx_draw_control(TbxControlHandle control);
void tbx_move_control(TbxControlHandle control, int16_t left, int16_t top);
void tbx_size_control(TbxControlHandle control, int16_t width, int16_t height);
void tbx_show_control(TbxControlHandle control);
void tbx_hide_control(TbxControlHandle control);
void tbx_set_control_visibility(TbxControlHandle control, bool shown, bool redraw);
int16_t tbx_get_control_value(TbxControlHandle control);
// Kept within min..max.
void tbx_set_control_value(TbxControlHandle control, int16_t value);
int16_t tbx_get_control_min(TbxControlHandle control);
int16_t tbx_get_control_max(TbxControlHandle control);
void tbx_set_control_max(TbxControlHandle control, int16_t value);
void tbx_set_control_highlight(TbxControlHandle control, int16_t state);
void tbx_set_control_title(TbxControlHandle control, const unsigned char* title);
void tbx_get_control_title(TbxControlHandle control, unsigned char* out);
// Tabs: part n's 'tabi' record (260 bytes). 0, or -50 for another tag, kind or part.
TbxResult tbx_set_control_data(TbxControlHandle control, int16_t part, uint32_t tag, int32_t size,
                               const void* data);
// The area under the tabs where the pages go.
void tbx_get_tab_content_rect(TbxControlHandle control, ShortRect* out);
void tbx_set_control_view_size(TbxControlHandle control, int32_t size);
// The part of a visible, active control under the point (0 or less: none); *out the control.
int16_t tbx_find_control(ShortPoint point, TbxWindowRecord* window, TbxControlHandle* out);
// The part under the point of this control, 0 outside or when it cannot be pressed.
int16_t tbx_test_control(TbxControlHandle control, ShortPoint point);
// Follows the pressed button: the part under the pointer is drawn pressed and the action is
// called (null: none) while it is. The part under the pointer at release, 0 outside. Check
// boxes and radio buttons are not toggled here.
int16_t tbx_track_mouse_in_control(TbxControlHandle control, ShortPoint point, TbxControlActionProc action);
// As tracking, then the control's own response: check boxes toggle, tabs and scroll bars
// change their value (arrows by one, pages by the view size).
int16_t tbx_handle_control_click(TbxControlHandle control, ShortPoint point, uint16_t modifiers,
                                 TbxControlActionProc action);
int16_t tbx_track_control_click(TbxControlHandle control, ShortPoint point, uint16_t modifiers,
                                TbxControlActionProc action);

// The colour picker at where (global top-left): true and *out when confirmed.
bool tbx_pick_color(ShortPoint where, const unsigned char* prompt, const RgbColor16* start, RgbColor16* out);

namespace tbx {
TbxControlHandle first_control(TbxWindowRecord* window);
}  // namespace tbx
