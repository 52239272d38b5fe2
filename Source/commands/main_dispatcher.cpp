#include "commands/main_dispatcher.h"

#include <algorithm>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/files/preference_fields.h"
#include "app/frame/host_globals.h"
#include "app/frame/main_window.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/dispatcher_services.h"
#include "app/frame/run_loop.h"
#include "app/frame/shutdown.h"
#include "app/frame/startup.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/text_conversions.h"
#include "commands/control_binding.h"
#include "commands/edit_menu.h"
#include "commands/event_change_flags.h"
#include "commands/menu_state.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "effects/crop_drag.h"
#include "effects/crop_settings.h"
#include "paint/paint_commands.h"
#include "paint/water_color_commands.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_text_entry.h"
#include "palettes/palette_visibility.h"
#include "rip.h"
#include "scripts/script_controls.h"
#include "scripts/script_palette.h"
#include "scripts/script_player.h"
#include "selection/mask_commands.h"
#include "selection/selection_commands.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_textedit.h"
#include "tbx_window.h"
#include "text/text_commands.h"
#include "text/text_typing.h"
#include "Tiles/tile_manager.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/document_commands.h"
#include "windows/document_keys.h"
#include "windows/document_mouse.h"
#include "windows/edit_area_registry.h"
#include "win32_user.h"
#include "TbxWindowRecord.h"
#include "document/tree/canvas_creation.h"
#include "selection/private_clipboard.h"
#include "selection/selection_state.h"

namespace {

constexpr uint32_t kMouseMovedTag = 0xFA;
constexpr uint32_t kWindowKindHandsFocusBack = 4;
constexpr int16_t kArrowCursor = -1;
constexpr int16_t kModalDocumentCursor = 154;
constexpr uint32_t kMarqueeSleep = 3;
constexpr uint32_t kCursorSleep = 100;
constexpr uint32_t kTooltipSleep = 17;
constexpr uint32_t kCropFrameSleep = 1;
constexpr int16_t kTempFileOverflowAlert = 74;
constexpr int16_t kDiskErrorAlert = 75;
constexpr int16_t kLayerListControl = 192;
constexpr int16_t kMaskListControl = 222;
constexpr int16_t kInfoPreviewControl = 355;
constexpr int16_t kPaletteEditText = 27;
constexpr int16_t kPaletteSlider = 8;

bool is_mouse_moved(const TbxEventRecord& e) { return e.what == kTbxOsEvent && (e.message >> 24 & 0xFF) == kMouseMovedTag; }
bool is_real(const TbxEventRecord& e) { return e.what != kTbxNullEvent && !is_mouse_moved(e); }

void take_down_cursor_overlay() {
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->HideFeedback(current_edit_area(), false);
}

void arrow_cursor() { set_cursor_by_id(kArrowCursor, 0); }

TbxWindowRecord* front_document_toolbox_window() {
  BrslEditArea* area = current_edit_area();
  return area ? area->GetToolboxWindow() : nullptr;
}

void convert_to_local(TbxWindowRecord* w, ShortPoint* point) {
  tbx_set_current_port(&w->port);
  tbx_screen_to_port_point(point);
}

// The front document's selection marquee takes its next step; false without one to step.
bool step_front_marquee(BrslEditArea* area) {
  if (!area || !canvas_has_selection(area->GetCanvas(), nullptr)) return false;
  step_selection_marquee(area, marquee_animation_running() != 0);
  marquee_animation_running() = 1;
  return true;
}

// The idle cursor step: marquees, the help tag, the crop frame and the cursor of the window
// under the mouse; the sleep it allows.
uint32_t idle_cursor_step(TbxEventRecord* e) {
  uint32_t t = kCursorSleep;
  BrslEditArea* area = current_edit_area();
  if (step_front_marquee(area)) t = kMarqueeSleep;
  if (area && area->GetToolboxWindow()) tbx_set_current_port(&area->GetToolboxWindow()->port);
  TbxWindowRecord* w = nullptr;
  const int16_t part = tbx_window_at_point(e->where, &w);
  const bool over_front = area && area->GetToolboxWindow() == w;
  if (area && !(over_front && part == kTbxInContent)) take_down_cursor_overlay();
  if (palettes_shown()) {
    if (!w || w != last_idle_window()) dismiss_palette_tooltip();
    // Over a title bar or a close box the pointer has left every object a tag can name.
    else if (part != kTbxInContent && part != kTbxInGrow) dismiss_palette_tooltip();
    // A key or a command can change what lies under the resting pointer.
    dismiss_stale_palette_tooltip();
    if (help_tag_window()) t = std::min(t, kTooltipSleep);
  }
  if (area) {
    if (current_tool_id() == Vantyr::Brisal::Tools::kCropTool) {
      animate_crop_marquee(area);
      if (crop_marquee_shown(area)) t = kCropFrameSleep;
    } else {
      hide_crop_marquee(area);
    }
  }
  last_idle_mouse_point() = e->where;
  if (part == kTbxInContent || part == kTbxInGrow) {
    if (over_front) t = std::min(t, kTooltipSleep);
    if (WindowHandlerRecord* h = get_window_handlers(w)) {
      TbxCGrafPort* saved = tbx_current_port();
      convert_to_local(w, &e->where);
      tbx_set_current_port(saved);
      if (h->idleOverContent) h->idleOverContent(h, e);
    }
  } else {
    arrow_cursor();
  }
  last_idle_window() = w;
  return t;
}

// The background work while the program idles: memory, stale layer bounds, dirty tiles.
void background_work(EventLoopIdleState* s, canvas* c) {
  const bool foreground = main_window_state().applicationActive != 0;
  if (!foreground || tbx_ticks_since_start() - s->lastActivityTicks > kIdleWorkDueTicks) s->idle = 1;
  if (!s->idle) return;
  prep_desired_memory();
  auto* l = c ? dynamic_cast<layer*>(c->current_layer) : nullptr;
  // A stroke that rests holds its layer mask where its undo record keeps the tiles: the bounds,
  // and with them the mask, are fitted once the stroke has ended.
  if (l && is_pixel_layer_kind(l->kind) && l->bounds_pending && !l->being_painted) {
    update_layer_bounds(l, false);
    if (foreground) s->sleepTicks = 0;
    return;
  }
  ITileManager& tiles = IRIP::GetTileManager();
  if (!no_idle_tile_writeback() && tiles.write_dirty_buffer()) {
    if (foreground) s->sleepTicks = 0;
    return;
  }
  // The engine sets the flag at every tile the full file cannot take and clears it once the file
  // takes one again: the alert tells of an overflow once, when it begins.
  static bool overflow_told = false;
  const bool overflowing = tiles.GetTempFileOverflow();
  if (overflowing && !overflow_told) error_alert(kTempFileOverflowAlert);
  overflow_told = overflowing;
}

}  // namespace

void refresh_changed_lists() {
  if (!documents_changed || tbx_mouse_button_down()) return;
  if (document_painted()) {
    // The Layers list redraws only the thumbnails missing from the shared cache, while the
    // Channels list redraws its mask rows whatever the cache holds: the Layers list goes first,
    // or the Channels list would refill a layer mask's thumbnail before the Layers list saw it
    // go stale.
    refresh_layer_list_thumbnails();
    refresh_current_mask_thumbnail();
  } else {
    redraw_bound_controls(kLayerListControl, false);
    redraw_bound_controls(kMaskListControl, false);
  }
  redraw_bound_controls(kInfoPreviewControl, false);
  documents_changed = 0;
  document_painted() = 0;
}

namespace {

void idle_work(TbxEventRecord* e, EventLoopIdleState* s) {
  refresh_changed_lists();
  if (palette_obj* hot = hot_palette_object(); hot && hot->palette && hot->palette->window) {
    ShortPoint local = e->where;
    TbxCGrafPort* saved = tbx_current_port();
    convert_to_local(hot->palette->window, &local);
    tbx_set_current_port(saved);
    if (!hot->HitTest(local)) {
      hot_palette_object() = nullptr;
      hot->Refresh(false);
    }
  }
  if (!run_loop_flags().shutdownDone && main_window_state().applicationActive) {
    const uint32_t t = idle_cursor_step(e);
    if (s) s->sleepTicks = std::min(s->sleepTicks, t);
  }
  ITileManager& tiles = IRIP::GetTileManager();
  if (tiles.GetDiskError()) {
    error_alert(kDiskErrorAlert);
    tiles.SetDiskError(false);
  }
  canvas* c = current_canvas;
  // Wet paint that moved has more to do: the next pass comes at once, as after any idle work that
  // changed something, not an idle period later.
  if (diffuse_water_color_layer_at_idle(c) && s && main_window_state().applicationActive) s->sleepTicks = 0;
  if (s) background_work(s, c);
  if (palette_obj* field = active_palette_text_entry(); field && (field->kind == kPaletteEditText || field->kind == kPaletteSlider))
    if (TbxTextEditHandle record = palette_text_edit_record(field)) tbx_text_idle(record);
  if (!run_loop_flags().shutdownDone && s && s->sleepTicks > 0 && c) text_layer_idle(c);
}

// One record per idle event, through the script palette's playback controls, which pause a
// single step and reset themselves when the playing ends.
void playback_pass() {
  take_down_cursor_overlay();
  advance_script_playback();
}

// The player stops every playback at its next step.
void abort_playback() { stop_all_playback = 1; }

void mouse_down(TbxEventRecord& e) {
  if (playback_running()) {
    route_playback_mouse_down(&e);
    return;
  }
  TbxWindowRecord* w = nullptr;
  const int16_t part = tbx_window_at_point(e.where, &w);
  WindowHandlerRecord* h = w ? get_window_handlers(w) : nullptr;
  mouse_up_target() = nullptr;
  TbxWindowRecord* popup = *active_popup_window_slot();
  if (h && !(h->kindFlags & kWindowKindPopup) && popup && popup->visible) tbx_hide_window(popup);
  switch (part) {
    case kTbxInMenuBar:
      arrow_cursor();
      update_edit_command_sources();
      update_edit_menu();
      end_palette_text_entry();
      handle_menu_selection(tbx_menu_select(e.where), static_cast<int16_t>(e.modifiers), nullptr);
      break;
    case kTbxInContent:
      if (!h) break;
      convert_to_local(w, &e.where);
      mouse_up_target() = h;
      if (h->click) h->click(h, &e);
      if (h->kindFlags & kWindowKindHandsFocusBack) SetFocus(host_globals().mainWindow);
      break;
    case kTbxInDrag:
      if (h && h->drag) h->drag(h, &e);
      break;
    case kTbxInGrow:
      if (h && h->grow) h->grow(h, &e);
      break;
    case kTbxInGoAway:
      arrow_cursor();
      if (tbx_track_close_box(w, e.where) && h && h->close) h->close(h);
      break;
    case kTbxInZoomIn:
    case kTbxInZoomOut:
      arrow_cursor();
      if (tbx_track_zoom_box(w, e.where, part) && h && h->zoom) h->zoom(h, &e);
      break;
    default:
      break;
  }
}

void key_down(TbxEventRecord& e) {
  if (document_input_busy()) return;
  const uint8_t character = static_cast<uint8_t>(e.message & 0xFF);
  const uint8_t key_code = static_cast<uint8_t>(e.message >> 8 & 0xFF);
  if (playback_running()) {
    // Control+'.' arrives with either modifier bit the layer gives the Control key.
    if (character == 0x1B || ((e.modifiers & (kTbxCmdKey | kTbxControlKey)) && character == '.'))
      abort_playback();
    else
      tbx_beep(1);
    return;
  }
  if ((e.modifiers & kTbxCmdKey) || (character == 0x10 && key_code == 0x76)) update_edit_command_sources();
  TbxWindowRecord* popup = *active_popup_window_slot();
  if (popup && popup->visible && find_popup_owner_key_filter(popup_handler_record(), &e)) return;
  KeyEventArgs key;
  key.modifiers = e.modifiers;
  key.message = static_cast<uint32_t>(e.message);
  key.auto_repeat = e.what == kTbxAutoKey ? 1 : 0;
  // Select All, the clipboard keys and Undo act on the text being typed, not on the document
  // behind.
  if (text_field_keeps_command_key(key)) return;
  if (!(e.modifiers & (kTbxCmdKey | kTbxControlKey)) && palette_object_key(e)) return;
  handle_key_event(&key);
}

// false when the update is to be handled as a null event instead.
bool update(TbxEventRecord& e) {
  refresh_changed_lists();
  auto* w = reinterpret_cast<TbxWindowRecord*>(e.message);
  if (!w) return true;
  WindowHandlerRecord* h = get_window_handlers(w);
  if (h && (h->kindFlags & kWindowKindDocument) && document_input_busy()) return false;
  tbx_begin_window_redraw(w);
  tbx_set_current_port(&w->port);
  if (h && h->update) h->update(h, &e);
  tbx_end_window_redraw(w);
  return true;
}

void activate(TbxEventRecord& e) {
  auto* w = reinterpret_cast<TbxWindowRecord*>(e.message);
  if (WindowHandlerRecord* h = w ? get_window_handlers(w) : nullptr; h && h->activate) h->activate(h, &e);
  TbxWindowRecord* front = tbx_front_window();
  if (current_edit_area() && (e.modifiers & kTbxActiveFlag) && front && front->windowKind > 0)
    if (BrslDocWindow* document = front_document_window()) document->SetHilited(true);
  update_menu_state();
}

// A null event: the playback step, or the idle work once the requested sleep has run out. 1
// when the caller must wait again at once.
int32_t null_event(TbxEventRecord& e, EventLoopIdleState* s, bool from_playback_test) {
  if (s && !from_playback_test) s->sleepTicks = kIdleSleepTicks;
  if (playback_running()) {
    playback_pass();
    // The next record is due at once while the script still plays.
    if (s && playback_running()) s->sleepTicks = 0;
    return 0;
  }
  if (s) {
    const uint32_t now = tbx_ticks_since_start();
    const uint32_t due = s->lastSleepTicks + s->waitStartTicks;
    if (now < due) {
      s->sleepTicks = due - now;
      return 1;
    }
    s->sleepTicks = kIdleSleepTicks;
  }
  idle_work(&e, s);
  return 0;
}

}  // namespace

MainDispatcher* MainDispatcher::Instance() {
  static MainDispatcher* instance = nullptr;
  if (!instance) instance = new MainDispatcher();
  return instance;
}

int32_t MainDispatcher::Dispatch(TbxEventRecord e, EventLoopIdleState* s, bool) {
  safe_to_quit() = 0;
  event_change_flags = 0;
  set_fpu_control_word(saved_fpu_control_word());
  if (s) {
    s->sleepTicks = 0;
    const bool previous_real = s->lastEventReal != 0;
    const bool real = is_real(e);
    s->lastEventReal = real ? 1 : 0;
    if (real || previous_real) {
      if (e.what != kTbxNullEvent && e.what != kTbxUpdateEvent && e.what != kTbxOsEvent) take_down_cursor_overlay();
      s->idle = 0;
      marquee_animation_running() = 0;
      s->lastActivityTicks = tbx_ticks_since_start();
    }
  }
  // Ctrl or the space bar may have been let go where no window of the program heard it (a
  // dialog had the keyboard): the first event after that still ends what its press began.
  end_released_temporary_tools(e.modifiers);
  // A press or a key ends what the resting pointer asked for, before any menu it opens draws.
  if (e.what == kTbxMouseDown || e.what == kTbxKeyDown || e.what == kTbxAutoKey) dismiss_palette_tooltip();
  switch (e.what) {
    case kTbxMouseDown: mouse_down(e); break;
    case kTbxMouseUp:
      if (WindowHandlerRecord* target = mouse_up_target(); target && target->mouseUp) target->mouseUp(target, &e);
      break;
    case kTbxKeyDown:
    case kTbxAutoKey: key_down(e); break;
    case kTbxUpdateEvent:
      if (!update(e) && null_event(e, s, false)) return 1;
      break;
    case kTbxActivateEvent: activate(e); break;
    case kTbxOsEvent:
      if (!is_mouse_moved(e)) break;
      if (!s) {
        idle_work(&e, nullptr);
      } else {
        s->sleepTicks = kIdleSleepTicks;
        if (s->lastSleepTicks == 0) {
          if (null_event(e, s, true)) return 1;
        } else {
          idle_work(&e, s);
        }
      }
      break;
    case kTbxNullEvent:
      if (null_event(e, s, false)) return 1;
      break;
    default:
      break;
  }
  rebuild_font_menu_when_script_changed();
  return 0;
}

uint8_t& document_painted() { return last_change_was_stroke(); }

WindowHandlerRecord*& mouse_up_target() {
  static WindowHandlerRecord* target = nullptr;
  return target;
}

ShortPoint& last_idle_mouse_point() {
  static ShortPoint point{};
  return point;
}

TbxWindowRecord*& last_idle_window() {
  static TbxWindowRecord* window = nullptr;
  return window;
}

uint8_t& marquee_animation_running() {
  static uint8_t running = 0;
  return running;
}

uint8_t& modal_background_event() {
  static uint8_t flag = 0;
  return flag;
}

uint32_t update_cursor_on_idle(TbxEventRecord* event) { return event ? idle_cursor_step(event) : kCursorSleep; }

namespace {

// Runs a procedure of another window while a dialog is modal: controls skip their modal work.
template <typename Call>
void as_background(Call call) {
  modal_background_event() = 1;
  call();
  modal_background_event() = 0;
}

void background_cursor(const TbxEventRecord& e, TbxWindowRecord* dialog) {
  TbxWindowRecord* w = nullptr;
  const int16_t part = tbx_window_at_point(e.where, &w);
  if (!w || part != kTbxInContent) {
    arrow_cursor();
    return;
  }
  if (w == dialog && effect_preview_state().previewed) {
    preview_update_cursor(&e);
    return;
  }
  WindowHandlerRecord* h = get_window_handlers(w);
  if (!h) {
    arrow_cursor();
  } else if (h->kindFlags & (kWindowKindDocument | kWindowKindMovie)) {
    set_cursor_by_id(kModalDocumentCursor, 0);
  } else {
    TbxEventRecord local = e;
    convert_to_local(w, &local.where);
    as_background([&] {
      if (h->idleOverContent) h->idleOverContent(h, &local);
    });
  }
}

void background_mouse_down(const TbxEventRecord& e, TbxWindowRecord* dialog) {
  TbxWindowRecord* w = nullptr;
  const int16_t part = tbx_window_at_point(e.where, &w);
  WindowHandlerRecord* h = w && w != dialog ? get_window_handlers(w) : nullptr;
  switch (part) {
    case kTbxInMenuBar: {
      arrow_cursor();
      const int32_t choice = tbx_menu_select(e.where);
      tbx_highlight_menu_title(0);
      if (choice == 0) break;
      if ((choice >> 16) == kApplicationMenuId && (choice & 0xFFFF) != 1)
        handle_menu_selection(choice, static_cast<int16_t>(e.modifiers), nullptr);
      else
        tbx_beep(1);
      break;
    }
    case kTbxInContent:
      if (!h) {
        if (w == dialog)
          preview_track_click(&e);
        else
          tbx_beep(1);
      } else if (h->kindFlags & kWindowKindDocument) {
      } else if (h->kindFlags & kWindowKindMovie) {
        tbx_beep(1);
      } else {
        TbxEventRecord local = e;
        convert_to_local(w, &local.where);
        mouse_up_target() = h;
        as_background([&] {
          if (h->click) h->click(h, &local);
        });
        invalidate_effect_preview();
      }
      break;
    case kTbxInDrag:
      as_background([&] {
        if (h && h->drag) {
          h->drag(h, &e);
        } else if (w == dialog) {
          tbx_drag_window(dialog, e.where, &window_drag_bounds());
          if (!slider_list().next) slider_list_init();
          draw_default_button_ring(dialog);
        } else {
          tbx_beep(1);
        }
      });
      break;
    case kTbxInGrow:
      if (h && h->grow) as_background([&] { h->grow(h, &e); });
      break;
    case kTbxInGoAway:
      arrow_cursor();
      tbx_beep(1);
      break;
    case kTbxInZoomIn:
    case kTbxInZoomOut:
      as_background([&] {
        arrow_cursor();
        if (tbx_track_zoom_box(w, e.where, part) && h && h->zoom) h->zoom(h, &e);
      });
      break;
    default:
      tbx_beep(1);
      break;
  }
}

void background_update(const TbxEventRecord& e, TbxWindowRecord* dialog, void (*update)(const TbxEventRecord*)) {
  if (tbx_event_is_for_dialog(&e)) {
    tbx_set_current_port(&dialog->port);
    TbxDialogPtr hit = nullptr;
    int16_t item = 0;
    tbx_dialog_handle_event(&e, &hit, &item);
    if (reinterpret_cast<TbxWindowRecord*>(e.message) == dialog) draw_default_button_ring(dialog);
    return;
  }
  auto* w = reinterpret_cast<TbxWindowRecord*>(e.message);
  if (!w) return;
  tbx_begin_window_redraw(w);
  tbx_set_current_port(&w->port);
  if (WindowHandlerRecord* h = get_window_handlers(w); h && h->update) h->update(h, &e);
  if (update && w == front_document_toolbox_window()) update(&e);
  tbx_end_window_redraw(w);
}

}  // namespace

bool dispatch_event(const TbxEventRecord* event, TbxWindowRecord* dialog, int32_t,
                    void (*update)(const TbxEventRecord* event)) {
  set_fpu_control_word(saved_fpu_control_word());
  const int16_t remembered = tbx_selected_resource_file();
  if (startup_globals().applicationResourceFile != -1) tbx_select_resource_file(startup_globals().applicationResourceFile);
  if (palettes_shown()) dismiss_palette_tooltip();
  if (event) {
    switch (event->what) {
      case kTbxNullEvent:
        // A dialog's live preview redraws the document under its selection: the ants go on
        // marching there, as they do without a dialog, or the preview would wipe them out.
        step_front_marquee(current_edit_area());
        background_cursor(*event, dialog);
        break;
      case kTbxOsEvent:
        if (is_mouse_moved(*event)) background_cursor(*event, dialog);
        break;
      case kTbxMouseDown: background_mouse_down(*event, dialog); break;
      case kTbxUpdateEvent: background_update(*event, dialog, update); break;
      case kTbxActivateEvent:
        if (current_edit_area() && reinterpret_cast<TbxWindowRecord*>(event->message) != front_document_toolbox_window())
          if (BrslDocWindow* document = front_document_window()) document->SetHilited(false);
        break;
      default: break;
    }
  }
  if (dialog) {
    if (tbx_front_window() != dialog || !dialog->hilited) tbx_select_window(dialog);
    tbx_set_current_port(&dialog->port);
  }
  tbx_select_resource_file(remembered);
  // Once the session is ending nobody will answer the dialog: its loop ends it as cancelled.
  return !modal_session_ends();
}
