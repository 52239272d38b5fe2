/*
 * Carries out the Movie menu's commands on current_movie, asking for values in a dialog where a
 * command needs them. run_movie_command passes adding, deleting, erasing and inserting to small
 * helpers, which run the dialog, turn its answer into a 0-based index or range and call the frame
 * edits. Accepted Add Frames and Insert Movie answers stay in one shared settings object, from
 * which the next dialog opens. Dialogs write their values back on OK alone, so a cancelled edit
 * changes neither settings nor movie.
 */
#include "files/movie_commands.h"

#include <algorithm>

#include "app/dialogs/unit_fields.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_edits.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_dialog_loop.h"
#include "commands/menu_state.h"
#include "files/movies/movie_frames.h"
#include "files/movies/painting_across_frames.h"
#include "scripts/script_dialogs.h"
#include "tbx_event.h"

namespace {

constexpr int16_t kMaxAddCount = 1000;

// "At the end" means after every frame, the new one past the end too: it is stored before the
// count is taken.
bool store_new_frame_for_end(int16_t position) {
  // No null check is needed: both callers come here after a dialog that returns false without a
  // current movie. With 10 stored frames and the new frame 10 on show, storing it makes the end
  // index 11; index 10 would put the added frames before it.
  MovieRecord* m = current_movie;
  if (position != 3 || static_cast<uint32_t>(m->current_frame) != m->header.frame_count) return true;
  return movie_commit_frame(m);
}

void add_frames() {
  MovieCommandSettings& s = movie_command_settings();
  if (!run_add_frames_dialog(&s.add_count, &s.add_position, &s.add_frame)) return;
  if (!store_new_frame_for_end(s.add_position)) return;
  add_movie_frames(s.add_count, movie_insertion_index(s.add_position, s.add_frame));
}

void delete_or_erase(bool erase) {
  // A new frame past the end gives the last stored one: with 10 frames and index 10 on show, the
  // dialog opens on 10 to 10.
  int16_t first = shown_stored_frame(current_movie), last = first;
  if (!run_frame_range_dialog(erase ? kEraseFramesDialog : kDeleteFramesDialog, &first, &last)) return;
  // Both ends belong to the range: indices 2 to 4 are three frames.
  const auto count = static_cast<int16_t>(last - first + 1);
  if (erase) erase_movie_frames(first, count);
  else delete_movie_frames(first, count);
}

void insert() {
  MovieCommandSettings& s = movie_command_settings();
  if (!run_insert_position_dialog(&s.insert_position, &s.insert_frame)) return;
  if (!store_new_frame_for_end(s.insert_position)) return;
  insert_movie(movie_insertion_index(s.insert_position, s.insert_frame));
}

}  // namespace

MovieCommandSettings& movie_command_settings() {
  static MovieCommandSettings settings;
  return settings;
}

uint8_t& movie_playing() { return frame_stack_window_state().playing; }

uint8_t movie_clear_new_frames() { return current_movie ? current_movie->clear_new_frames : 0; }

int16_t movie_insertion_index(int16_t position, int16_t frame) {
  // Before frame 4 is index 4, after it index 5. The end is the count at the time of the call, so
  // a new frame must already be stored to be included.
  switch (position) {
    case 0: return frame;
    case 1: return static_cast<int16_t>(frame + 1);
    case 2: return 0;
    default: return current_movie ? static_cast<int16_t>(current_movie->header.frame_count) : 0;
  }
}

void run_movie_command(int16_t kind) {
  switch (kind) {
    case kApplyScriptCommand: {
      if (!movie_is_current()) return;
      const int16_t script = script_library_dialog(kPlayButtonText, kPlaybackScriptTitle);
      if (script < 0) return;
      ModalMenusScope modal;
      apply_script_to_movie(script);
      return;
    }
    case kApplyStrokeCommand:
      if (movie_is_current()) apply_stroke_to_movie();
      return;
    case kGrainPositionCommand: run_grain_position_dialog(); return;
    case kMovieCloneSourceCommand: set_movie_clone_source(); return;
    default: break;
  }
  // The toggle below dereferences current_movie directly, so it must stay behind this test.
  if (!movie_is_current()) return;
  switch (kind) {
    case kAddFramesCommand: add_frames(); break;
    case kDeleteFramesCommand: delete_or_erase(false); break;
    case kEraseFramesCommand: delete_or_erase(true); break;
    case kGoToFrameCommand: run_go_to_frame_dialog(); break;
    case kClearNewFramesCommand: current_movie->clear_new_frames = current_movie->clear_new_frames ? 0 : 1; break;
    case kInsertMovieCommand: insert(); break;
    default: break;
  }
}

bool run_add_frames_dialog(int16_t* count, int16_t* position, int16_t* frame) {
  MovieRecord* m = current_movie;
  if (!m) return false;
  enum : int16_t { kOk = 1, kCancel = 2, kCountField = 3, kFirstRadio = 4, kLastRadio = 7, kFrameField = 8 };
  MovieDialog dialog(kAddFramesDialog, true);
  if (!dialog) return false;
  EditControlHelper fields(dialog.get());
  fields.AddNewIntItem(kCountField, 1, kMaxAddCount, 1);
  // The upper limit is held at 1 or more, so it cannot fall below the lower one when no frame is
  // stored.
  fields.AddNewIntItem(kFrameField, 1, std::max<int32_t>(1, static_cast<int32_t>(m->header.frame_count)), 1);
  // Radio items 4 to 7 stand for positions 0 to 3. The choice stays in this local until OK, so
  // Cancel leaves the caller's value alone.
  int16_t chosen = std::clamp<int16_t>(*position, 0, 3);
  dialog.set_radio(kFirstRadio, kLastRadio, static_cast<int16_t>(kFirstRadio + chosen));
  if (chosen <= 1) dialog.set_number(kFrameField, *frame + 1);
  else dialog.set_empty(kFrameField);
  dialog.set_number(kCountField, *count);
  dialog.select_text(kCountField);
  bool accepted = false;
  run_movie_dialog_loop(dialog.get(), [&](int16_t item, const TbxEventRecord& event) {
    switch (item) {
      case kOk: {
        const int32_t n = dialog.number(kCountField);
        const auto f = static_cast<int16_t>(dialog.number(kFrameField) - 1);
        // The frame field matters for positions 0 and 1 alone. With 12 stored frames, 1 to 12 pass
        // and become 0 to 11.
        const bool frame_ok = chosen >= 2 || (f >= 0 && static_cast<uint32_t>(f) < m->header.frame_count);
        if (n < 1 || n > kMaxAddCount || !frame_ok) {
          tbx_beep(1);
          return false;
        }
        *count = static_cast<int16_t>(n);
        *position = chosen;
        // Start and end keep the remembered frame for a later before or after.
        if (chosen <= 1) *frame = f;
        accepted = true;
        return true;
      }
      case kCancel: return true;
      case 6:
      case 7:
        chosen = static_cast<int16_t>(item - kFirstRadio);
        dialog.set_radio(kFirstRadio, kLastRadio, item);
        return false;
      default: break;
    }
    dialog.keep_roman();
    // Before and after need a frame number, so its field is selected at once; start and end have
    // already returned.
    if (item == 4 || item == 5) {
      chosen = static_cast<int16_t>(item - kFirstRadio);
      dialog.set_radio(kFirstRadio, kLastRadio, item);
      dialog.select_text(kFrameField, 32767);
    } else if (item == kCountField || item == kFrameField) {
      fields.HandleItemArrows(item, &event);
    } else {
      dialog.select_text(item == 11 ? kFrameField : kCountField, 32767);
    }
    return false;
  });
  return accepted;
}

bool run_frame_range_dialog(int16_t dialog_id, int16_t* first, int16_t* last) {
  MovieRecord* m = current_movie;
  if (!m) return false;
  enum : int16_t { kOk = 1, kCancel = 2, kFirstField = 3, kLastField = 4, kFirstLabel = 5, kLastLabel = 6 };
  MovieDialog dialog(dialog_id, true);
  if (!dialog) return false;
  EditControlHelper fields(dialog.get());
  const auto count = static_cast<int32_t>(m->header.frame_count);
  fields.AddNewIntItem(kFirstField, 1, std::max(1, count), 1);
  fields.AddNewIntItem(kLastField, 1, std::max(1, count), 1);
  dialog.set_number(kFirstField, *first + 1);
  dialog.set_number(kLastField, *last + 1);
  dialog.select_text(kFirstField);
  bool accepted = false;
  run_movie_dialog_loop(dialog.get(), [&](int16_t item, const TbxEventRecord& event) {
    switch (item) {
      case kOk: {
        const auto f = static_cast<int16_t>(dialog.number(kFirstField) - 1);
        const auto l = static_cast<int16_t>(dialog.number(kLastField) - 1);
        // Together these tests put both ends inside the stored frames: of 10 frames, 3 to 5 gives
        // 2 and 4, while 5 to 3, or a last frame of 11, beeps and keeps the dialog open.
        if (l < f || f < 0 || l >= count) {
          tbx_beep(1);
          return false;
        }
        *first = f;
        *last = l;
        accepted = true;
        return true;
      }
      case kCancel: return true;
      case kFirstField:
      case kLastField:
        dialog.keep_roman();
        fields.HandleItemArrows(item, &event);
        return false;
      case kFirstLabel:
      case kLastLabel:
        dialog.keep_roman();
        dialog.select_text(item == kFirstLabel ? kFirstField : kLastField, 32767);
        return false;
      default: return false;
    }
  });
  return accepted;
}
