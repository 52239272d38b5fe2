/*
 * Keeps one shared playback state, the palette's buttons and the menus in agreement while scripts
 * play, pause, step and stop. A button starts or resumes a playback; repeated calls of
 * advance_script_playback then move it on, pause it after a step in single steps, and release the
 * controls once the player has ended. Code here that sets script_playing clears script_paused and
 * the other way round, so the two are not on together. The thumbnail functions share one block
 * form, a rectangle of four 16-bit numbers followed by the pixels, and store it in a library file
 * or as a resource, depending on the session.
 */
#include "scripts/script_controls.h"

#include "scripts/rows/scripts_palette_commands.h"

#include <algorithm>
#include <cstring>

#include "app/frame/main_window_handlers.h"
#include "commands/control_binding.h"
#include "commands/main_dispatcher.h"
#include "paint/stroke_records.h"
#include "palettes/CScriptSelector.h"
#include "palettes/palette_obj.h"
#include "palettes/quickdraw_rect_object.h"
#include "commands/menu_table.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/canvas_pixmap.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "tools/tool_suspend_guard.h"

namespace {

constexpr int32_t kScriptOperation = 859;

void show(int16_t control, bool on) { set_bound_controls_bool(control, on, true); }

// Does not touch the menus; both callers run update_menu_state right after it, once the flags are
// clear.
void all_off() {
  ScriptControlState& s = script_controls();
  s.script_playing = s.script_paused = s.script_single_step = 0;
  show(kScriptPlayingControl, false);
  show(kScriptPausedControl, false);
  show(kScriptSingleStepControl, false);
  clear_paused_playback_row();
}

// The chosen script's first chunk id, or -1.
int16_t chosen_script() { return find_script_resource_by_name(script_controls().current_script_name); }

bool running_or_paused() { return script_playing() || script_controls().script_paused; }

void end_replayed_stroke() {
  if (PlaybackNode* top = playback_stack()) finish_open_stroke(top);
}

}  // namespace

ScriptControlState& script_controls() {
  static ScriptControlState state;
  return state;
}

bool playback_running() { return script_playback_flag && !script_controls().script_paused; }

void script_play_button(bool on) {
  if (!on) return;
  GuardedToolOperation guard(kScriptOperation);
  ScriptControlState& s = script_controls();
  if (!guard.may_proceed()) {
    show(kScriptPlayingControl, false);
    return;
  }
  // A resume starts nothing: the playback is still where the pause left it, and flipping the flags
  // lets the next idle step go on. The pause cleared single stepping, so the script now runs
  // without stopping.
  if (s.script_paused) {
    disable_main_menus(true);
    s.script_playing = 1;
    s.script_paused = 0;
    show(kScriptPausedControl, false);
    return;
  }
  const int16_t id = chosen_script();
  if (id < 0 || !play_stored_script(id)) {
    show(kScriptPlayingControl, false);
    return;
  }
  s.script_playing = 1;
  s.script_single_step = s.script_paused = 0;
}

void script_single_step_button(bool on) {
  if (!on) return;
  GuardedToolOperation guard(kScriptOperation);
  ScriptControlState& s = script_controls();
  if (!guard.may_proceed()) {
    show(kScriptSingleStepControl, false);
    return;
  }
  // Unlike the play button, this one also takes over a playback that is running, not just a paused
  // one. script_playing stays set beside script_single_step, because the pause button refuses to
  // act without it.
  if (running_or_paused()) {
    disable_main_menus(true);
    s.script_playing = s.script_single_step = 1;
    s.script_paused = 0;
    show(kScriptPausedControl, false);
    show(kScriptPlayingControl, false);
    return;
  }
  const int16_t id = chosen_script();
  if (id < 0 || !play_stored_script(id)) {
    show(kScriptSingleStepControl, false);
    return;
  }
  s.script_playing = s.script_single_step = 1;
  s.script_paused = 0;
}

void script_pause_button(bool on) {
  GuardedToolOperation guard(kScriptOperation);
  ScriptControlState& s = script_controls();
  if (!guard.may_proceed()) {
    show(kScriptPausedControl, false);
    return;
  }
  if (on) {
    if (!s.script_playing) {
      show(kScriptPausedControl, false);
      return;
    }
    // Paused first: the menus given back are then refreshed for the person, not left as the
    // running script had them.
    s.script_paused = 1;
    s.script_playing = s.script_single_step = 0;
    disable_main_menus(false);
    show(kScriptPlayingControl, false);
    show_paused_playback_row();
    return;
  }
  if (s.script_paused) {
    disable_main_menus(true);
    s.script_paused = 0;
    s.script_playing = 1;
    show(kScriptPlayingControl, true);
  }
}

void script_stop_button(bool on) {
  if (!on) return;
  GuardedToolOperation guard(kScriptOperation);
  if (!guard.may_proceed()) return;
  // A recording is ended first and alone: when one is made over a playback, this press leaves the
  // playback to a second one.
  if (script_recording_active()) {
    end_replayed_stroke();
    toggle_script_recording();
    show(kScriptRecordingControl, false);
    return;
  }
  stop_script_playback();
}

void stop_script_playback() {
  if (!running_or_paused()) return;
  // The order matters: the stroke is finished while the stack can still name its node, then the
  // player stops, then flags and buttons are cleared, and the menus are brought up to date last
  // from the cleared state.
  end_replayed_stroke();
  stop_playback(true);
  all_off();
  update_menu_state();
}

void show_playback_started() {
  ScriptControlState& s = script_controls();
  s.script_single_step = s.script_paused = 0;
  s.script_playing = 1;
  show(kScriptPlayingControl, true);
  show(kScriptPausedControl, false);
  show(kScriptSingleStepControl, false);
}

void pause_script_playback() {
  ScriptControlState& s = script_controls();
  s.script_paused = 1;
  s.script_playing = s.script_single_step = 0;
  show(kScriptPlayingControl, false);
  show(kScriptSingleStepControl, false);
  show(kScriptPausedControl, true);
  disable_main_menus(false);
  show_paused_playback_row();
}

void reset_playback_controls() {
  all_off();
  update_menu_state();
}

// A Pascal string holds at most 255 bytes, so the name is cut before it is compared as well as
// before it is stored. A 300-byte name chosen again thus equals its stored form and does not stop
// its own playback.
void select_current_script(const std::string& name) {
  // Only another script stops what plays: the selector reloading its cells picks the same one.
  if (running_or_paused() && name.substr(0, 255) != script_controls().current_script_name) {
    stop_playback(true);
    reset_playback_controls();
  }
  script_controls().current_script_name = name.substr(0, 255);
  unsigned char shown[256] = {};
  tbx_cstr_to_pstr(script_controls().current_script_name.c_str(), shown);
  set_bound_controls_text(kCurrentScriptControl, shown, true);
}

bool route_playback_mouse_down(const TbxEventRecord* event) {
  TbxWindowRecord* window = nullptr;
  const int16_t part = tbx_window_at_point(event->where, &window);
  WindowHandlerRecord* handlers = window ? get_window_handlers(window) : nullptr;
  if (part != kTbxInContent || !handlers) return false;
  // The port is set before the conversion, which works in the current port's coordinates. The
  // event is copied because the caller's stays in screen coordinates.
  tbx_set_current_port(&window->port);
  TbxEventRecord local = *event;
  tbx_screen_to_port_point(&local.where);
  mouse_up_target() = handlers;
  if (handlers->click) handlers->click(handlers, &local);
  return true;
}

void advance_script_playback() {
  ScriptControlState& s = script_controls();
  if (s.script_paused) return;
  run_playback_idle_step();
  // The step just run may have been the last. The flags are tested so that idle calls with nothing
  // playing do not redraw the controls and menus every time.
  if (!script_playing()) {
    if (s.script_playing || s.script_single_step) reset_playback_controls();
    return;
  }
  // A step can span several records; while record_continues_step is set the playback runs on, and
  // the pause comes after the record that completes the step.
  if (s.script_single_step && !record_continues_step) pause_script_playback();
}

void store_script_thumbnail(ScriptSession* session, const std::string& name, const std::vector<uint8_t>& block) {
  if (session && session->storage_kind == kSessionInLibrary && session->library) {
    store_script_thumbnail(session->library, session->item_index, block);
    return;
  }
  if (!session || session->storage_kind != kSessionInChunks || block.empty() ||
      (session->flags & kSessionFirstChunkPending))
    return;
  // The selected resource file and the loading switch are shared by the whole program, so both are
  // saved here and put back below.
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(session->resource_file);
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  if (TbxHandle old = tbx_find_resource_in_current_file(kScriptThumbnailType, session->first_chunk_id)) {
    tbx_detach_resource(old);
    tbx_free_handle(old);
  }
  tbx_set_resource_loading(loading ? 1 : 0);
  TbxHandle h = nullptr;
  if (tbx_ptr_to_handle(block.data(), &h, static_cast<int32_t>(block.size())) == 0 && h) {
    unsigned char pname[256] = {};
    tbx_cstr_to_pstr(name.substr(0, 255).c_str(), pname);
    tbx_add_resource_to_file(h, kScriptThumbnailType, session->first_chunk_id, pname);
    // A handle that could not be added still belongs to this function and is freed; once added it
    // belongs to the resource file and is released as a resource.
    if (tbx_last_resource_result() != 0)
      tbx_free_handle(h);
    else
      tbx_release_resource_memory(h);
  }
  tbx_select_resource_file(saved);
}

std::vector<uint8_t> white_script_thumbnail() {
  std::vector<uint8_t> block(kThumbnailBytes, 0xFF);
  const int16_t rect[4] = {0, 0, kThumbnailSide, kThumbnailSide};
  std::memcpy(block.data(), rect, sizeof rect);
  return block;
}

std::vector<uint8_t> document_script_thumbnail(canvas* c) {
  std::vector<uint8_t> block = white_script_thumbnail();
  if (!c || c->width <= 0 || c->height <= 0) return block;
  std::vector<uint32_t> pixels(static_cast<size_t>(kThumbnailSide) * kThumbnailSide);
  std::memcpy(pixels.data(), block.data() + 8, pixels.size() * 4);
  // The size test above keeps the divisor positive. For a 1024 by 512 canvas and a side of 64 the
  // scale is 1/16, 4096 in 16.16 fixed point, so the picture covers 64 by 32 and the rows below
  // stay white from the copied block.
  const int32_t scale = tbx_fixed_ratio(kThumbnailSide, std::max(c->width, c->height));
  const ShortRect all{0, 0, static_cast<int16_t>(kThumbnailSide), static_cast<int16_t>(kThumbnailSide)};
  draw_canvas_into_pixmap(c, all, pixels.data(), kThumbnailSide, scale);
  std::memcpy(block.data() + 8, pixels.data(), pixels.size() * 4);
  return block;
}

void store_blank_script_thumbnail(ScriptSession* session, const std::string& name) {
  store_script_thumbnail(session, name, white_script_thumbnail());
}

void store_document_script_thumbnail(ScriptSession* session, const std::string& name) {
  store_script_thumbnail(session, name, document_script_thumbnail(current_canvas));
}

void refresh_played_script_thumbnail(ScriptSession* session) {
  if (!current_canvas || !session || session->storage_kind != kSessionInLibrary || !session->library) return;
  ScriptLibrary* l = session->library;
  if (session->item_index < 0 || session->item_index >= l->header.entry_count) return;
  std::vector<uint8_t> stored;
  read_script_thumbnail(l, session->item_index, &stored);
  // The test starts at byte 8, since the rectangle's zeros would make any thumbnail look painted.
  const auto white = [&] {
    for (size_t i = 8; i < stored.size(); ++i)
      if (stored[i] != 0xFF) return false;
    return true;
  };
  if (stored.size() == static_cast<size_t>(kThumbnailBytes) && !white()) return;
  store_script_thumbnail(l, session->item_index, document_script_thumbnail(current_canvas));
  write_script_library_directory(l);
}

std::vector<uint8_t> widen_script_thumbnail(const std::vector<uint8_t>& block) {
  if (block.size() < 8) return {};
  int16_t rect[4];
  std::memcpy(rect, block.data(), sizeof rect);
  // A 64 by 64 rectangle gives 4096 pixels: 16392 bytes or more are returned as they are, 8200 up
  // to that are widened, and fewer give an empty result. A negative count is refused, as it would
  // become a huge size once unsigned.
  const int32_t n = (rect[2] - rect[0]) * (rect[3] - rect[1]);
  if (n < 0) return {};
  const size_t wide = 8 + 4 * static_cast<size_t>(n);
  if (block.size() >= wide) return block;
  if (block.size() < 8 + 2 * static_cast<size_t>(n)) return {};
  std::vector<uint8_t> out(wide);
  std::memcpy(out.data(), rect, sizeof rect);
  for (int32_t i = 0; i < n; ++i) {
    uint16_t p;
    std::memcpy(&p, block.data() + 8 + 2 * i, 2);
    // Spreads five bits over eight by repeating the top bits below: 31 gives 1023 >> 2 = 255, and
    // 16 gives 528 >> 2 = 132. A stored pixel of 0x7C00 becomes 0x00FF0000.
    const auto channel = [](uint32_t five) { return (five * 33) >> 2; };
    const uint32_t pixel = channel(p >> 10 & 31) << 16 | channel(p >> 5 & 31) << 8 | channel(p & 31);
    std::memcpy(out.data() + 8 + 4 * i, &pixel, 4);
  }
  return out;
}

void refresh_script_selector() { CScriptSelector::Instance()->LoadCells(); }

void refresh_script_selector_choosing(const std::string& name) {
  CScriptSelector* selector = CScriptSelector::Instance();
  selector->LoadCells();
  // Another choice would stop what plays: a recording made over a playback leaves it chosen.
  if (name.empty() || name.size() > 255 || running_or_paused()) return;
  unsigned char cell_name[256] = {};
  tbx_cstr_to_pstr(name.c_str(), cell_name);
  // The cells are loaded first, so a script stored a moment ago can be found; with no such cell
  // nothing is applied.
  if (selector->SelectCellByName(cell_name)) selector->ApplySelection();
}

int32_t current_script_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  if (!area) return 1;
  tbx_set_current_port(area->Port());
  ShortPoint top_left{area->content_rect.top, area->content_rect.left};
  ShortPoint bottom_right{area->content_rect.bottom, area->content_rect.right};
  tbx_port_to_screen_point(&top_left);
  tbx_port_to_screen_point(&bottom_right);
  CScriptSelector::Instance()->Click(top_left, bottom_right, event);
  return 1;
}

int32_t current_script_draw(quickdraw_rect_object* area) {
  if (!area) return 1;
  CScriptSelector::Instance()->DrawInPalette(area->Port(), area->content_rect);
  return 1;
}

void register_current_script_area() {
  register_area_procedures(kCurrentScriptControl, current_script_click, current_script_draw);
}

std::vector<uint8_t> stored_script_thumbnail(int16_t id) {
  std::vector<uint8_t> block;
  if (ScriptLibrary* item = current_script_item()) {
    std::string name;
    bool has = false;
    if (!script_library_item_name_and_thumbnail(item, id, &name, &has) || !has) return {};
    read_script_thumbnail(item, id, &block);
    return widen_script_thumbnail(block);
  }
  if (script_library_res_file() == kTbxNoResourceFile) return {};
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(script_library_res_file());
  if (TbxHandle h = tbx_find_resource_in_current_file(kScriptThumbnailType, id)) {
    // A found resource may have no data in memory yet, shown by a null master pointer. The bytes
    // are copied before the release, which gives that memory up.
    if (!*h) tbx_load_resource_data(h);
    if (*h) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
      block.assign(bytes, bytes + std::max<int32_t>(0, tbx_get_handle_size(h)));
    }
    tbx_release_resource_memory(h);
  }
  tbx_select_resource_file(saved);
  return widen_script_thumbnail(block);
}
