/*
 * Runs the video-legal colour pass on the chosen target of the current canvas, from the menu or a
 * script. The menu path first shows a dialog whose preview uses the same row loop as the final
 * pass, with the output sent to the preview pixmap instead of the target. run_video_legal
 * allocates the colour tables before the dialog and frees them on each way out after that, so
 * rendering belongs inside that span. The system, the merge flag and the tables are shared state,
 * because the preview callback receives only a picture and a rectangle.
 */
#include "effects/video_legal.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/video_legal_tables.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kPreviewItem = 3, kSystemTitleItem = 4, kSystemPopupItem = 5 };
constexpr int16_t kMissingTemplateAlert = 217;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kNormalCursor = -1;

// Tells the preview callback whether to merge by mask; run_video_legal sets it before the dialog
// opens.
bool& dialog_merges() {
  static bool merge = false;
  return merge;
}

void user_item_proc(TbxDialogPtr dialog, int16_t item) { draw_video_legal_item(dialog, item); }

// The dialog; true on OK with video_system() the chosen system.
bool run_video_legal_dialog(picture* target, const ShortRect& area) {
  set_cursor_by_id(kNormalCursor, 0);
  TbxDialogPtr d = new_dialog_centered(kVideoLegalDialog, nullptr, kTbxInFront);
  if (!d) {
    error_alert(kMissingTemplateAlert);
    return false;
  }
  tbx_set_current_port(&d->port);
  clear_dialog_popups(d);
  install_user_item_proc(d, kPreviewItem, user_item_proc);
  // Kept for Cancel, because trying a system in the pop-up already writes it to video_system().
  const int16_t saved = video_system();
  int16_t chosen = saved;
  LegacyPopup popup;
  popup_attach(&popup, tbx_selected_resource_file(), d, kVideoLegalDialog, kSystemPopupItem, kSystemTitleItem,
               kVideoSystemMenu, nullptr, &chosen, nullptr, 1, 1);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  if (!begin_effect_preview(d, target, &area, &preview_at, 0, 0, 0)) {
    dispose_dialog_popups(d);
    tbx_free_dialog(d);
    return false;
  }
  set_cursor_by_id(kNormalCursor, 0);
  tbx_show_window(d);
  disable_main_menus(true);
  draw_default_button_ring(d);
  // Shared by OK and Cancel: the preview ends before the dialog it was opened on is freed, and the
  // menus come back last.
  auto close = [&] {
    end_effect_preview();
    dispose_dialog_popups(d);
    tbx_free_dialog(d);
    disable_main_menus(false);
  };
  TbxEventRecord event{};
  for (;;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    // The end of the session counts as Cancel, so the saved system is restored and the dialog
    // freed.
    if (modal_session_ends()) {
      item = kCancelItem;
    } else if (tbx_event_is_for_dialog(&event) && event.what != kTbxUpdateEvent && event.what != kTbxOsEvent) {
      // An event the key filter takes skips the Toolbox and goes to the switch with whatever item
      // the filter left. Other events go on to the switch only if the Toolbox reports a hit in
      // this dialog.
      if (!dialog_key_filter(&event, d, &item)) {
        if (event.what == kTbxMouseDown) preview_track_click(&event);
        TbxDialogPtr which = nullptr;
        if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) continue;
      }
    } else if (dispatch_event(&event, d, 0, nullptr)) {
      continue;
    } else {
      // An event that dispatch_event does not take ends the dialog as Cancel does.
      item = kCancelItem;
    }
    switch (item) {
      case kOkItem:
        video_system() = chosen;
        close();
        return true;
      case kCancelItem:
        video_system() = saved;
        close();
        return false;
      case kSystemPopupItem:
        popup_track_click(&popup);
        video_system() = chosen;
        // The preview is drawn from the tables, so they are rebuilt for the new system before it
        // is invalidated.
        build_video_legal_tables(video_system());
        invalidate_effect_preview();
        break;
      default:
        break;
    }
  }
}

void record_video_legal() {
  // The same layout as the handler's parse mode writes: the header, then the system as one 16-bit
  // word.
  const ScriptRecordHeader h{kVideoLegalOpcode, 0, kVideoLegalRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&video_system(), 2, kScriptWords);
}

}  // namespace

int16_t& video_system() {
  static int16_t system = kVideoNtsc;
  return system;
}

void video_legal_menu_entry(bool play_back) { run_video_legal(play_back); }

void render_video_legal(picture* target, const ShortRect& area, bool merge_by_mask, bool preview) {
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  // A target without a colour plane or an empty area returns before any progress bar or cursor
  // change.
  if (!db || w <= 0 || h <= 0) return;
  std::vector<uint32_t> row, copy, legal;
  try {
    // The buffers are made before the progress bar starts, so running out of memory leaves no bar
    // to take down.
    row.assign(static_cast<size_t>(w), 0);
    copy.assign(static_cast<size_t>(w), 0);
    legal.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  uint32_t* out = nullptr;
  if (preview) {
    out = fill_preview_source_pixmap();
    if (!out) return;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {0};
    get_indexed_pstring(title, 1, kVideoLegalProgressTitle);
    begin_progress(title);
  }
  int16_t rows_written = 0;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    db->pb_get(y, area.left, static_cast<int16_t>(w), row.data());
    // Has to be taken before the row is overwritten below, as the merge needs the original pixels
    // too.
    if (merge_by_mask) copy = row;
    legalize_video_row(row.data(), legal.data(), w);
    // Takes the colour from the legalised pixel and keeps the top byte of the original: 0x80FF0000
    // with a legal 0x00EB1010 gives 0x80EB1010.
    for (int32_t i = 0; i < w; ++i) row[i] = (row[i] & 0xFF000000u) | (legal[i] & 0x00FFFFFFu);
    if (merge_by_mask) merge_row_by_mask(target, y, area.left, static_cast<int16_t>(w), row.data(), copy.data(), false);
    if (preview) {
      std::copy(row.begin(), row.end(), out);
      // The returned count carries out past the filled tail to the start of the next row.
      out += fill_row_tail_white(out, static_cast<int16_t>(w));
      ++rows_written;
      continue;
    }
    db->pb_put(y, area.left, static_cast<int16_t>(w), row.data());
    // Progress in 65536ths of the height: row 50 of 200 reports 50 * 65536 / 200 = 16384. The
    // product is 64-bit because from row 32768 on it would pass the 32-bit range.
    const int64_t done = int64_t{y - area.top} * 65536 / h;
    if (set_progress(static_cast<uint16_t>(std::min<int64_t>(done, 0xFFFF)), true)) {
      end_progress();
      // Takes back the rows already written through the caller's checkpoint, so a call without
      // preview needs one made beforehand.
      undo_last_operation(true);
      set_cursor_by_id(kNormalCursor, 0);
      return;
    }
  }
  if (preview) {
    copy_preview_source_rows(out, rows_written);
  } else {
    end_progress();
    set_cursor_by_id(kNormalCursor, 0);
  }
}

void draw_video_legal_item(TbxDialogPtr, int16_t item) {
  if (item != kPreviewItem) return;
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    render_video_legal(shown, rect, dialog_merges(), true);
  });
}

void run_video_legal(bool play_back) {
  canvas* c = current_canvas;
  EffectTarget chosen;
  if (!c || !choose_effect_target(c, play_back, &chosen)) return;
  if (!alloc_video_legal_tables()) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  build_video_legal_tables(video_system());
  dialog_merges() = !chosen.plain;
  if (!play_back && !run_video_legal_dialog(chosen.target, chosen.area)) {
    free_video_legal_tables();
    return;
  }
  // An abort flag left over from earlier would make a finished pass look aborted at the check
  // below.
  clear_user_abort();
  // Made before the checkpoint and the pass, so that its span covers both.
  const TileLossWatch watch;
  // The checkpoint must come before the first row is written, because an aborted pass is undone
  // through it.
  if (chosen.target != c) checkpoint_current_layer(c, &chosen.area, kVideoLegalOpcode);
  else checkpoint_canvas_pixels(c, chosen.area, kVideoLegalOpcode);
  render_video_legal(chosen.target, chosen.area, !chosen.plain, false);
  // An aborted pass is neither recorded for scripts nor marks the document as changed.
  if (user_abort_requested) {
    clear_user_abort();
  } else if (!watch.take_back_if_lost()) {
    // Rows the tile engine could not hold would have left the colours in bands: taken back whole.
    end_undo_checkpoint();
    update_canvas_area(c, c->operation_rect);
    record_video_legal();
    set_document_changed(c->document_changed, true);
    update_menu_state();
  }
  free_video_legal_tables();
}

bool video_legal_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t system = kVideoNtsc;
  auto read = [&] { return session_get_bytes(session, &system, 2, kScriptWords) == kSessionDelivered; };
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "system", &system, 1, 2) || !script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{kVideoLegalOpcode, 0, kVideoLegalRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) && session_put_bytes(session, &system, 2, kScriptWords);
    }
    case kScriptPrint: {
      if (!read()) return false;
      char line[64];
      // The argument is printed under the same name that the parse case looks for.
      std::snprintf(line, sizeof line, "enforce_video_legal system %d\n", system);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read()) return false;
      // Playback shows no dialog, so the system is set here, before the run builds its tables from
      // it. It stays in force after the run.
      video_system() = system;
      run_video_legal(true);
      return true;
    case kScriptDescribe:
      describe_script_menu_param(kVideoSystemChoicesMenu, session_tell(session), 0);
      // The value is not used here, but reading it takes the record's body from the session.
      return read();
    default:
      return true;
  }
}
