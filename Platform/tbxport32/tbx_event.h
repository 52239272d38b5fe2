// The Event Manager: one queue of Toolbox events, fed by the Win32 layer's messages through the
// message entries that the program's window procedures call, and the mouse, keyboard and time.
#pragma once

#include <cstdint>

#include "TbxEventQueueElement.h"
#include "TbxEventRecord.h"
#include "TbxEventTypeEntry.h"
#include "tbx_event_parameter.h"
#include "tbx_basics.h"
#include "tbx_region.h"
#include "win32_types.h"

// One event per call, of the kinds in the mask: a queued event, then an update event for the
// frontmost window with an invalid area, then a mouse-moved event when the mouse has left the
// region (null: no such events); otherwise it waits up to `sleep` ticks for one and gives a null
// event (false).
bool tbx_wait_next_event(uint16_t mask, TbxEventRecord* out, uint32_t sleep, TbxRgnHandle mouse_region);
// Removes the next event of the mask, without waiting; false (and a null event) when none.
bool tbx_take_next_event(uint16_t mask, TbxEventRecord* out);
// The next event of the mask without removing it.
bool tbx_peek_event(uint16_t mask, TbxEventRecord* out);
// While one lives, the thread's pumps leave the presses and releases on window frames (title and
// menu bars, borders, boxes, frame scroll bars) queued until it ends. A busy loop that polls the
// queue for its own stop click takes them otherwise, and the menu or the drag they start holds the
// thread inside the poll until the next click.
class TbxFramePressHold {
 public:
  TbxFramePressHold();
  ~TbxFramePressHold();
  TbxFramePressHold(const TbxFramePressHold&) = delete;
  TbxFramePressHold& operator=(const TbxFramePressHold&) = delete;
};
// Removes the events of the mask that come before the first of the stop mask.
void tbx_flush_events(uint16_t mask, uint16_t stop_mask);
// A queue element for the program to fill: 0 and the element in *out, or kTbxMemFullErr.
TbxResult tbx_new_event_record(int16_t kind, uint32_t message, TbxEventQueueElement** out);
// Fills the record with the current mouse position, modifiers and time (kind 0).
void tbx_current_event_state(uint16_t mask, TbxEventRecord* out);

// Local to the current port.
void tbx_mouse_position(ShortPoint* out);
// True while the button is down and no release is waiting in the queue.
bool tbx_mouse_button_held();
bool tbx_mouse_still_down();
bool tbx_mouse_button_down();
// 16 bytes, bit k of byte k / 8 (low bit first) = Toolbox key code k is down.
void tbx_read_key_states(uint8_t* out);

uint32_t tbx_ticks_since_start();
uint32_t tbx_double_click_ticks();
void tbx_delay(int32_t ticks, uint32_t* final_ticks);
void tbx_delay_ticks(int32_t ticks, uint32_t* final_ticks);
void tbx_beep(int16_t duration);
void tbx_set_tracking_mode(int16_t mode);
void tbx_begin_tracking();
void tbx_end_tracking();
void tbx_capture_mouse(int16_t flag);
// Starting over within one process, after the window layer was reset: the button and keys the
// layer last saw held, its queued events and its tracking belonged to the desktop that went, and
// the next desktop's first move would otherwise read as the release of a button it never pressed.
void tbx_reset_event_state();

struct TbxWindowRecord;

// --- Message entries: the program's window procedures hand their messages here ---
LRESULT tbx_activate_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT tbx_mouse_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT tbx_mouse_wheel_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT tbx_key_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT tbx_handle_key_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT tbx_hand_mouse_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// A mouse message of a window the program handles itself (a child window inside one of the
// layer's windows): the layer's pointer position and button follow it, so that its tracking
// loops see the press, the moves and the release, but it posts no event and takes no capture.
void tbx_note_mouse_message(HWND hwnd, UINT msg, LPARAM lparam);
LRESULT tbx_nonclient_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Nonzero when the layer painted the window.
int32_t tbx_paint_window(HWND hwnd);
LRESULT tbx_move_size_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT tbx_command_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
int32_t tbx_system_command(int32_t main_window, HWND hwnd, uint32_t command);
LRESULT tbx_enter_idle_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// 0: the caller's default procedure answers.
LRESULT tbx_min_max_info(HWND hwnd, LPARAM lparam);
TbxWindowRecord* tbx_window_record_of(HWND hwnd);
bool tbx_window_wants_white_background(HWND hwnd);
void tbx_app_activated(int32_t active);
void tbx_app_to_front();
void tbx_set_session_ending(int32_t flag);
void tbx_system_colours_changed();
void tbx_settings_changed(LPARAM lparam);
void tbx_theme_changed();
void tbx_clipboard_changed();
LRESULT tbx_query_new_palette(HWND hwnd);
void tbx_palette_changed(HWND hwnd, WPARAM wparam);
void tbx_main_window_destroyed();

// --- Layer event handlers (event class and kind, parameters read by name) ---
struct TbxLayerEvent;
using TbxEventTarget = void*;
using TbxEventHandlerProc = int32_t (*)(void* handler_call, TbxLayerEvent* event);
constexpr int32_t kTbxEventNotHandled = -9874;
constexpr int32_t kTbxEventParameterNotFound = -9870;

TbxEventTarget tbx_application_event_target();
// The class (a four-character code) and the kind of a layer event; 0 for a null event.
uint32_t tbx_get_event_class(const TbxLayerEvent* event);
uint32_t tbx_get_event_kind(const TbxLayerEvent* event);
TbxResult tbx_install_event_handler(TbxEventTarget target, TbxEventHandlerProc handler, int32_t count,
                                    const TbxEventTypeEntry* types);
// Copies the parameter into data when its type matches and it fits; actual size in *out_size.
int32_t tbx_get_event_parameter(TbxLayerEvent* event, uint32_t name, uint32_t type, uint32_t* out_type,
                                uint32_t buffer_size, uint32_t* out_size, void* data);

// Inside the layer.
namespace tbx {
// where: global, null for the mouse position. when: the tick count the event was made at, null
// for an event the layer makes now.
void post_event(uint16_t what, uintptr_t message, uint16_t modifiers, const ShortPoint* where = nullptr,
                const uint32_t* when = nullptr);
// The tick count at which the mouse message being handled (at the client point of the window)
// was made, by the message time the queue gave it; now for a message sent to the window straight.
uint32_t mouse_message_ticks(HWND window, LPARAM point);
uint16_t current_modifiers();
ShortPoint mouse_global();
// Drops the queued update and activate events of a window that is going away.
void remove_window_events(uintptr_t window);
// Drops the newest queued event of the kind (the layer's own, posted just before).
void remove_last_event(uint16_t what);
// The update event of the frontmost window whose area needs drawing, without handling the Win32
// layer's waiting messages (for a native modal loop, which must not run the program's procedures
// in the middle of its own message); false when every window is drawn.
bool pending_update_event(TbxEventRecord* out);
// Handles the Win32 layer's waiting messages (the program's window procedures run).
void pump_messages();
// The same for a question about the keys or the pointer's place: button messages stay queued.
void pump_messages_for_query();
// After a loop of the Win32 layer that took the mouse messages itself (a pop-up menu's): a button
// that is no longer down is no longer held.
void forget_released_button();
// Sends a layer event to the installed handlers; kTbxEventNotHandled when none took it.
int32_t send_layer_event(uint32_t event_class, uint32_t event_kind, const EventParameter* params, int count);
// The Toolbox key code of a virtual key (0xFF: none).
uint8_t key_code_of_virtual_key(UINT vk);
}  // namespace tbx
