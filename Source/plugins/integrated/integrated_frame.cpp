/*
 * Acquires and releases the host's function tables by name, and wraps them in a frame that turns
 * selector strings into a plug-in's handler calls. Entry is the way in: unload and reload only
 * move the globals pointer and check the cursor, while other selectors go to dispatch, either
 * directly or between an acquire and a release, as the traits say. Startup has to come first for a
 * plug-in that holds its suites, since it fills the pointers and copies them into the block the
 * host carries between calls. The free functions are helpers for handlers: table-mapped rendering,
 * changed areas, record editing, byte order, dialog events and runs ended by a press.
 */
#include "plugins/integrated/integrated_frame.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/text/pstring_helpers.h"
#include "app/text/ui_texts.h"
#include "plugins/integrated/floater_host_calls.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "tbx_resource.h"

int32_t acquire_plugin_suites(const BasicSuite* basic, const PluginSuiteEntry* table, size_t rows) {
  if (!basic) return kPluginErrorSuite;
  for (size_t i = 0; i < rows; ++i) {
    if (!table[i].receiver) continue;
    // A nonzero result is an error code and ends the loop, so 0 means that each row with a
    // receiver was acquired.
    if (const int32_t result = basic->acquire(table[i].name, table[i].version, table[i].receiver)) return result;
  }
  return 0;
}

int32_t release_plugin_suites(const BasicSuite* basic, const PluginSuiteEntry* table, size_t rows, bool clear) {
  if (!basic) return 0;
  for (size_t i = 0; i < rows; ++i) {
    // A receiver that holds null was not acquired or was already cleared, so it is skipped. The
    // first failed release ends the loop and leaves the later rows held.
    if (!table[i].receiver || !*table[i].receiver) continue;
    if (const int32_t result = basic->release_suite(*table[i].receiver)) return result;
    if (clear) *table[i].receiver = nullptr;
  }
  return 0;
}

int32_t register_floater_kind(const FloaterSuite* floater, uint32_t kind, const char* ui_key, const char* identifier,
                              int16_t picture_id, uint32_t flags, int32_t identifier_length) {
  if (!floater) return kPluginErrorSuite;
  FloaterRegistration reg;
  std::wstring text;
  look_up_ui_text(ui_key, text);
  const size_t n = std::min<size_t>(text.size(), kFloaterNameUnits - 1);
  for (size_t i = 0; i < n; ++i) reg.name[i] = static_cast<char16_t>(text[i]);
  unsigned char name[256] = {0};
  // A negative length means the text is measured up to its terminator. A given length is trusted
  // for the copy below, so the identifier must have at least that many readable bytes, up to the
  // cap.
  const size_t given = identifier_length < 0 ? std::strlen(identifier) : static_cast<size_t>(identifier_length);
  const size_t length = std::min<size_t>(given, kFloaterIdentifierBytes - 1);
  name[0] = static_cast<unsigned char>(length);
  std::memcpy(name + 1, identifier, length);
  pstring_copy(reg.identifier, name);
  reg.icon = tbx_find_resource_in_current_file(kPictureResourceType, picture_id);
  if (reg.icon) tbx_take_over_resource(reg.icon);
  return kmwRegisterPluginFloater(floater, kind, &reg, flags);
}

bool render_through_tables(const FloaterPluginGlobals& g, cruiser_plugin* layer, const uint8_t* red,
                           const uint8_t* green, const uint8_t* blue, void (*prepare)()) {
  ShortRect rect{};
  g.floater->kmwGetFloaterSize(layer, &rect);
  const int16_t count = static_cast<int16_t>(rect.right - rect.left);
  const int16_t rows = static_cast<int16_t>(rect.bottom - rect.top);
  if (count < 1 || rows < 1) return false;
  void* block = nullptr;
  // One row of 32-bit pixels, used again for each row: a layer 100 pixels wide needs 400 bytes.
  if (block_suite_allocate(g.block, count * 4, &block) != 0) return false;
  if (prepare) prepare();
  picture* p = nullptr;
  kmwGetFloaterPicture(g.picture, layer, &p);
  auto* row = static_cast<uint32_t*>(block);
  // Without a picture the loop does not run, yet the buffer is still disposed of and the result is
  // true. Rows are counted from 0 but addressed from rect.top, so the rectangle need not start at
  // zero.
  for (int16_t r = 0; r < rows && p; ++r) {
    const int16_t v = static_cast<int16_t>(rect.top + r);
    kmwGetBackdropRow(g.picture, layer, v, rect.left, count, row);
    for (int16_t i = 0; i < count; ++i) {
      const uint32_t value = row[i];
      // With tables that invert, 0x00102030 reads red[0x10], green[0x20] and blue[0x30] and
      // becomes 0x00EFDFCF. The top byte is never read, so it comes out as 0.
      row[i] = static_cast<uint32_t>(red[(value >> 16) & 0xFF]) << 16 |
               static_cast<uint32_t>(green[(value >> 8) & 0xFF]) << 8 | blue[value & 0xFF];
    }
    g.picture->kmwPutPlaneRow(p, kPictureSuiteColour, v, rect.left, count, row);
  }
  g.block->kmwDisposeBlock(block);
  return true;
}

int32_t answer_changed_part(const FloaterPluginGlobals& g, FloaterSelectorMessage* m) {
  if (!m->rect || !m->answer) return 0;
  ShortRect size{};
  g.floater->kmwGetFloaterSize(m->layer, &size);
  // A miss writes an empty rectangle explicitly, so the answer does not depend on what the
  // intersection call left there.
  if (!tbx_intersect_rect(m->rect, &size, m->answer)) *m->answer = ShortRect{};
  return 0;
}

bool edit_layer_record_copy(const FloaterPluginGlobals& g, cruiser_plugin* layer, bool& busy,
                            TbxHandle (*copy_of)(cruiser_plugin*), const char* undo_name,
                            const std::function<bool(TbxHandle copy)>& run) {
  // Busy stays set until the changed record has been handed to the host, so it also covers
  // whatever the host does while it takes the data. The copy is not checked before run gets it, so
  // run must cope with a null one.
  busy = true;
  TbxHandle copy = copy_of(layer);
  const bool changed = run(copy);
  if (changed)
    g.floater->kmwSetFloaterData(layer, copy, undo_name);
  else if (copy)
    tbx_free_handle(copy);
  busy = false;
  return changed;
}

int32_t swapped32(int32_t v) {
  // The swap is its own inverse, so the same call serves reading and writing: on a little-endian
  // machine 1 becomes 0x01000000, and a second call gives 1 back. On a big-endian machine the
  // value passes through.
  return std::endian::native == std::endian::little ? static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v))) : v;
}

int16_t swapped16(int16_t v) {
  return std::endian::native == std::endian::little ? static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v))) : v;
}

// The table's receivers point into this object's own suites member, so a copied frame would fill
// the pointers of the frame it was copied from. The traits are kept by reference and must outlive
// the frame.
FloaterPluginFrame::FloaterPluginFrame(const FloaterPluginTraits& traits)
    : traits_(traits),
      table_{{"AI Block Suite", 2, reinterpret_cast<const void**>(&suites.block)},
             {"KMW Plugin Floater Suite", 1, reinterpret_cast<const void**>(&suites.floater)},
             {"KMW Picture Suite", 2, reinterpret_cast<const void**>(&suites.picture)},
             {"AI KMW User Suite", 1, reinterpret_cast<const void**>(&suites.user)}} {
  if (traits.art_material_row >= 0) {
    const auto at = static_cast<size_t>(std::min<int8_t>(traits.art_material_row, 4));
    // Shifts rows up from the end to open a gap, which keeps the acquiring order the traits ask
    // for. With row 2, the user suite moves from 3 to 4, the picture suite from 2 to 3, and the
    // new row lands at 2. Values above 4 are cut to 4, which appends.
    for (size_t i = 4; i > at; --i) table_[i] = table_[i - 1];
    table_[at] = {"KMW Art Material Suite", 1, reinterpret_cast<const void**>(&suites.art_material)};
    rows_ = 5;
  }
  // Lands at index 4, or at 5 when the art material row is there too, which fills the six-row
  // table.
  if (traits.uses_pack_suite) table_[rows_++] = {"KMW Brisal Pack Suite", 1, reinterpret_cast<const void**>(&suites.pack)};
}

int32_t FloaterPluginFrame::acquire(const PluginMessage* m) {
  return acquire_plugin_suites(m->basic_suite, table_, rows_);
}

int32_t FloaterPluginFrame::release(const PluginMessage* m) {
  return release_plugin_suites(m->basic_suite, table_, rows_, traits_.clears_on_release);
}

int32_t FloaterPluginFrame::startup(PluginMessage* m) {
  if (const int32_t result = acquire(m)) return result;
  void* block = nullptr;
  // The block suite just acquired does the allocating, so acquire must come first. The new block
  // is obtained before the earlier one is disposed of, so a failure here leaves globals_block as
  // it was.
  if (const int32_t result = block_suite_allocate(suites.block, static_cast<int32_t>(sizeof(FloaterPluginGlobals)), &block))
    return result;
  // A plug-in started again (the host emptied and refilled) gives up its earlier block.
  if (globals_block) suites.block->kmwDisposeBlock(globals_block);
  globals_block = static_cast<FloaterPluginGlobals*>(block);
  *globals_block = suites;
  m->globals = reinterpret_cast<uintptr_t>(globals_block);
  // A plug-in that registers its own kinds runs after the globals are in place, so its function
  // can already use the suites.
  if (traits_.register_kinds) return traits_.register_kinds();
  return register_floater_kind(suites.floater, m->plugin_value, traits_.ui_key, traits_.identifier, traits_.picture_id, 0,
                               traits_.identifier_length);
}

int32_t FloaterPluginFrame::reload(PluginMessage* m) {
  auto* block = reinterpret_cast<FloaterPluginGlobals*>(m->globals);
  // A plug-in with per-call suites gets its pointers from the acquire around each call, so the
  // saved ones are ignored unless the traits ask for them. A null globals word leaves the frame's
  // pointers untouched.
  if (block && (!traits_.per_call_suites || traits_.restores_on_reload)) {
    globals_block = block;
    suites = *block;
  }
  if (traits_.cursor_check) {
    busy_cursor = tbx_get_cursor(kPluginBusyCursor);
    if (!busy_cursor) {
      alert_message_text(kNoCursorMessage);
      tbx_exit_program();
    }
  }
  return 0;
}

int32_t FloaterPluginFrame::dispatch(const char* selector, PluginMessage* m) {
  // Captures the message so that each selector below only names its handler. An unknown selector
  // falls through to 0, the same answer as a missing handler.
  auto run = [m](int32_t (*handler)(PluginMessage*)) { return handler ? handler(m) : 0; };
  if (std::strcmp(selector, kStartupSelector) == 0) return startup(m);
  if (std::strcmp(selector, kShutdownSelector) == 0) {
    const int32_t released = release(m);
    return traits_.shutdown_returns_release ? released : 0;
  }
  if (std::strcmp(selector, kAboutSelector) == 0) return 0;
  if (std::strcmp(selector, kFloaterMenuHitSelector) == 0) return run(traits_.menu_hit);
  if (std::strcmp(selector, kFloaterOptionsSelector) == 0) return run(traits_.options);
  if (std::strcmp(selector, kFloaterRenderSelector) == 0) return run(traits_.render);
  if (std::strcmp(selector, kFloaterUpdateRectSelector) == 0) return run(traits_.update_rect);
  if (std::strcmp(selector, kFloaterUndoSelector) == 0 || std::strcmp(selector, kFloaterRedoSelector) == 0)
    return run(traits_.undo_redo);
  if (std::strcmp(selector, kFloaterResizeSelector) == 0) return run(traits_.resize);
  return 0;
}

int32_t FloaterPluginFrame::entry(const char* selector, void* message) {
  auto* m = static_cast<PluginMessage*>(message);
  if (!selector || !m) return kPluginErrorParameter;
  // These two never touch the suites: the host sends them around nearly every call.
  if (std::strcmp(selector, kUnloadSelector) == 0) {
    m->globals = reinterpret_cast<uintptr_t>(globals_block);
    if (traits_.cursor_check) (void)tbx_get_cursor(kPluginBusyCursor);
    return 0;
  }
  if (std::strcmp(selector, kReloadSelector) == 0) return reload(m);
  if (!traits_.per_call_suites) return dispatch(selector, m);
  // A call made while another runs (an options dialog's preview redraws the document, which
  // renders another of this plug-in's layers) works with the suites the first call holds: its
  // release would take them from under the call still running.
  if (calls_running_ > 0) {
    ++calls_running_;
    const int32_t result = dispatch(selector, m);
    --calls_running_;
    return result;
  }
  if (const int32_t result = acquire(m)) return result;
  // Counted only after the acquire has succeeded, so a failed one leaves the count at 0 and the
  // next call tries to acquire again.
  ++calls_running_;
  const int32_t result = dispatch(selector, m);
  --calls_running_;
  (void)release(m);
  return result;
}

bool press_ends_the_run() {
  TbxEventRecord waiting{};
  return tbx_mouse_button_down() || tbx_peek_event(tbx_event_mask_of(kTbxMouseDown), &waiting);
}

bool rain_goes_on() {
  constexpr int32_t kTicksPerRainDrop = 1;
  // Looked at before the wait so that an earlier press ends the run without another tick, and
  // again after it to catch a press made during the wait.
  if (press_ends_the_run()) return false;
  tbx_delay(kTicksPerRainDrop, nullptr);
  return !press_ends_the_run();
}

void take_the_ending_presses() {
  tbx_flush_events(tbx_event_mask_of(kTbxMouseDown) | tbx_event_mask_of(kTbxMouseUp), 0);
}

int16_t next_options_dialog_item(const KmwUserSuite* user, TbxDialogPtr dialog, int16_t ok_item, int16_t cancel_item,
                                 TbxEventRecord* event) {
  constexpr unsigned char kEnterKey = 3, kReturnKey = 13, kEscapeKey = 27;
  get_next_event(kTbxEveryEvent, event);
  int16_t item = 0;
  bool handled = false;
  // System and update events skip the dialog and go to the host below, as do events that belong to
  // another window.
  if (event->what != kTbxOsEvent && event->what != kTbxUpdateEvent && tbx_event_is_for_dialog(event)) {
    const auto key = static_cast<unsigned char>(event->message & 0xFF);
    if (event->what == kTbxKeyDown && (key == kEnterKey || key == kReturnKey)) {
      item = ok_item;
    } else if (event->what == kTbxKeyDown && key == kEscapeKey) {
      item = cancel_item;
    } else {
      TbxDialogPtr which = nullptr;
      // A hit reported for a different dialog is dropped, because its item number would be
      // mistaken for one of this dialog's.
      if (!tbx_dialog_handle_event(event, &which, &item) || which != dialog) item = 0;
    }
    // A null event that gave no item counts as unhandled, so the host still gets its turn while
    // the dialog idles. Any other event that reached this branch is kept from the host, even when
    // it gave no item.
    handled = event->what != kTbxNullEvent || item != 0;
  }
  if (!handled && user) {
    int16_t command = 0;
    int32_t flags = 0;
    if (!kmwHandleBackgroundEvent(user, event, dialog, &command, &flags)) item = cancel_item;
  }
  return item;
}
