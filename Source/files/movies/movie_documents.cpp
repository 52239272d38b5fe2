/*
 * Opens, creates, closes, reverts and saves movie documents. A new movie goes through fixed
 * stages: choose the path, check the room on the volume, make the file, open its record, attach
 * the record to a document, then step through the frames so that each gets stored. A stage that
 * fails undoes what the earlier ones made, through give_up_new_movie where a document or file has
 * to go. Attaching links the record into the movie list and makes it current_movie;
 * discard_document_movie takes all of that apart again.
 */
#include "files/movies/movie_documents.h"

#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/unit_fields.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/document_menus.h"
#include "commands/menu_state.h"
#include "content/file_dialog_locations.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "files/formats/avi/avi_movies.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_dialog_loop.h"
#include "files/movies/movie_frames.h"
#include "files/movies/numbered_files.h"
#include "files/web/gif_export.h"
#include "files/movies/quicktime_movies.h"
#include "palettes/palette_layout_record.h"
#include "QZFile.h"
#include "tbx_alert.h"
#include "tbx_event.h"
#include "tbx_text.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr uint32_t kFrameStackType = 0x4B574653;  // 'KWFS'
constexpr int16_t kMessageList = 1;
constexpr int16_t kUntitledItem = 6;
constexpr int16_t kNewMovieFileItem = 275;
constexpr int16_t kOpenMovieFileItem = 276;
constexpr int16_t kDefaultSlots = 2;
constexpr int16_t kDefaultDepth = 1;

// The item numbers carry the values: slot radios 3 to 6 stand for 2 to 5 slots (item minus 1),
// depth radios 7 to 10 for depth codes 1 to 4 (item minus 6). Renumbering the dialog's items means
// changing that arithmetic in run_onion_skin_dialog too.
enum : int16_t { kOk = 1, kCancel = 2, kFirstSlotRadio = 3, kLastSlotRadio = 6, kFirstDepthRadio = 7, kLastDepthRadio = 10 };
// The choice radios are the MovieSaveChoice values plus 3, so kSaveAvi, 1, is item 4. The enum and
// the dialog must keep the same order.
enum : int16_t { kFirstChoiceRadio = 3, kAviRadio = 4, kLastChoiceRadio = 7, kRateLabel = 8, kRateField = 9 };

std::string list_string(int16_t item) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, kMessageList, item);
  // The first byte of a Pascal string is its length, so the characters begin at text + 1.
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

bool ask_new_movie_file(std::string* path, int16_t* slots, int16_t* depth) {
  TQZStringUTF8 chosen;
  if (!run_file_save_dialog(chosen, TQZStringUTF8(list_string(kNewMovieFileItem)),
                            TQZStringUTF8(list_string(kUntitledItem)), kFrameStackType, *movies_location()))
    return false;
  *path = chosen.Bytes();
  // The path is written before this second dialog runs: a cancel here returns false with *path
  // already changed, so callers must not use it then.
  return run_onion_skin_dialog(true, slots, depth);
}

namespace {

// False after alert 353 when the path's volume has no room for the frames.
bool room_for_frames(const std::string& path, bool asked, int16_t frames, int16_t height, int16_t width,
                     int16_t depth) {
  // The factors are widened before multiplying: 30000 x 30000 pixels of 4 bytes are 3.6 billion
  // bytes, more than a 32-bit int holds.
  const uint64_t frame_bytes = static_cast<uint64_t>(height) * static_cast<uint64_t>(width) *
                               static_cast<uint64_t>(frame_stack_bytes_per_pixel(depth));
  TQZFile* file = TQZFile::Create(TQZStringUTF8(path));
  // Without a file object the free space is unknown and the movie goes ahead;
  // create_frame_stack_file reports the failure if the path is no good.
  if (!file) return true;
  const uint64_t free = file->GetFreeBytes();
  file->Dispose();
  if (static_cast<uint64_t>(frames) * frame_bytes <= free) return true;
  unsigned char what[256] = {}, fit[256] = {};
  if (asked) get_indexed_pstring(what, kMessageList, kNewMovieFileItem);
  // The alert tells how many frames would fit: a 640 x 480 frame of 4 bytes a pixel takes
  // 1,228,800 bytes, so 10,000,000 free bytes give 8.
  tbx_number_to_pstr(static_cast<int32_t>(frame_bytes ? free / frame_bytes : 0), fit);
  error_alert_filled(kErrorMessageList, kAlertNotEnoughRoomForFrames, what, fit, nullptr);
  return false;
}

}  // namespace

// The movie goes in at the head of the list and must arrive unlinked, as open_movie_record leaves
// it; movie_close_file takes it out again.
void attach_movie(canvas* document, MovieRecord* movie) {
  movie->next = movie_list();
  if (movie->next) movie->next->prev = movie;
  movie_list() = movie;
  current_movie = movie;
  movie->current_frame = 0;
  document->attach_to_frame_stack(movie);
  update_frame_stack_window();
}

MovieSaveSettings& movie_save_settings() {
  static MovieSaveSettings settings;
  return settings;
}

// The dialog works on local copies, so a cancel leaves the caller's values as they were. Values
// out of range are clamped first, so that one radio button is on from the start: a slot count of 0
// becomes 2 and turns on item 3.
bool run_onion_skin_dialog(bool with_depth, int16_t* slot_count, int16_t* depth_code) {
  MovieDialog dialog(with_depth ? kOnionSkinDepthDialog : kOnionSkinDialog, false);
  if (!dialog) return false;
  int16_t slots = std::clamp<int16_t>(*slot_count, 2, 5);
  int16_t depth = depth_code ? std::clamp<int16_t>(*depth_code, 1, 4) : kDefaultDepth;
  dialog.set_radio(kFirstSlotRadio, kLastSlotRadio, static_cast<int16_t>(slots + 1));
  if (with_depth) dialog.set_radio(kFirstDepthRadio, kLastDepthRadio, static_cast<int16_t>(depth + 6));
  bool accepted = false;
  // The loop's result is not needed: when the dispatcher ends the dialog, accepted is still false,
  // which counts as a cancel.
  run_movie_dialog_loop(dialog.get(), [&](int16_t item, const TbxEventRecord&) {
    if (item == kOk || item == kCancel) {
      accepted = item == kOk;
      return true;
    }
    if (item >= kFirstSlotRadio && item <= kLastSlotRadio) {
      slots = static_cast<int16_t>(item - 1);
      dialog.set_radio(kFirstSlotRadio, kLastSlotRadio, item);
    } else if (with_depth && item >= kFirstDepthRadio && item <= kLastDepthRadio) {
      depth = static_cast<int16_t>(item - 6);
      dialog.set_radio(kFirstDepthRadio, kLastDepthRadio, item);
    }
    return false;
  });
  if (!accepted) return false;
  *slot_count = slots;
  if (with_depth && depth_code) *depth_code = depth;
  return true;
}

bool run_movie_save_format_dialog(int16_t* choice, int16_t* rate) {
  MovieDialog dialog(kMovieSaveFormatDialog, false);
  if (!dialog) return false;
  int16_t chosen = std::clamp<int16_t>(*choice, kSaveFrameStack, kSaveAnimatedGif);
  dialog.set_radio(kFirstChoiceRadio, kLastChoiceRadio, static_cast<int16_t>(chosen + kFirstChoiceRadio));
  dialog.set_number(kRateField, *rate);
  // The rate label and field, items 8 and 9, show only while AVI is chosen, here and after each
  // click on a choice.
  dialog.show_items(kRateLabel, kRateField, chosen == kSaveAvi);
  bool accepted = false;
  run_movie_dialog_loop(dialog.get(), [&](int16_t item, const TbxEventRecord&) {
    if (item == kCancel) return true;
    if (item == kOk) {
      // A wrong rate is told and the dialog stays; the field is read only while it shows, since
      // a person cannot mend a value that is hidden.
      if (chosen == kSaveAvi) {
        int16_t read = 0;
        if (!read_item_short_checked(dialog_item_handle(dialog.get(), kRateField), &read, 1, 100)) return false;
        *rate = read;
      }
      *choice = chosen;
      accepted = true;
      return true;
    }
    if (item >= kFirstChoiceRadio && item <= kLastChoiceRadio) {
      chosen = static_cast<int16_t>(item - kFirstChoiceRadio);
      dialog.set_radio(kFirstChoiceRadio, kLastChoiceRadio, item);
      dialog.show_items(kRateLabel, kRateField, item == kAviRadio);
    }
    return false;
  });
  return accepted;
}

void name_after_frame_stack(canvas* document, const std::string& path) {
  document->set_path(path);
  document->has_file = 1;
}

bool choose_frame_stack_file(std::string* path) {
  TQZStringUTF8 chosen;
  uint32_t type = 0;
  if (!run_file_open_dialog(chosen, &type, TQZStringUTF8(list_string(kOpenMovieFileItem)), 1, &kFrameStackType,
                            *movies_location()))
    return false;
  *path = chosen.Bytes();
  return true;
}

bool open_frame_stack_document(const std::string& given, bool ask_slots) {
  std::string path = given;
  if (path.empty() && !choose_frame_stack_file(&path)) return false;
  int16_t slots = kDefaultSlots;
  if (ask_slots && !run_onion_skin_dialog(false, &slots, nullptr)) return false;
  // The document takes the last slot, so the others show the frames before it: with 3 slots it
  // sits in slot 2, and slots 0 and 1 hold the frames two and one back. The record is opened
  // before the document because its header gives the document's size.
  MovieRecord* movie = open_movie_record(path, true, slots, static_cast<int16_t>(slots - 1));
  if (!movie) {
    tbx_beep(1);
    return false;
  }
  if (!new_document(movie->header.width, movie->header.height, 72.0, 1, 1, 1, 0xFFFFFFFF, 0, std::string()) ||
      !current_canvas) {
    // The movie is not in the list yet, so this frees its handles and closes its stream without
    // touching the other movies.
    movie_close_file(movie);
    delete movie;
    return false;
  }
  canvas* document = current_canvas;
  // open_movie_record took the canvas that was current then; the record must point to the new
  // document before its frames are shown or stored.
  movie->document = document;
  name_after_frame_stack(document, path);
  // With this at 0 a step past the last frame keeps the picture on the canvas as the start of the
  // new frame; the movies made below set it to 1 and start in the paper colour.
  movie->clear_new_frames = 0;
  movie_read_frame(movie, 0, document);
  // The new document's window may have drawn its white paper into the Layers palette already.
  forget_frame_thumbnails(document);
  attach_movie(document, movie);
  update_canvas_area(document, ShortRect{0, 0, document->height, document->width});
  document->update_window_title();
  rebuild_document_menus();
  update_menu_state();
  return true;
}

bool new_movie_document(int16_t frames, int16_t width, int16_t height, double resolution, int16_t width_unit,
                        int16_t height_unit, int16_t resolution_unit, uint32_t paper_color, const std::string& given) {
  std::string path = given;
  int16_t slots = kDefaultSlots, depth = kDefaultDepth;
  if (path.empty() && !ask_new_movie_file(&path, &slots, &depth)) return false;
  if (!room_for_frames(path, given.empty(), frames, height, width, depth)) return false;
  if (!new_document(width, height, resolution, width_unit, height_unit, resolution_unit, paper_color, 0,
                    std::string()) ||
      !current_canvas)
    return false;
  canvas* document = current_canvas;
  if (!create_frame_stack_file(path, document->height, document->width, depth, 0, true)) {
    give_up_new_movie(document, std::string());
    return false;
  }
  MovieRecord* movie = open_movie_record(path, true, slots, static_cast<int16_t>(slots - 1));
  if (!movie) {
    give_up_new_movie(document, path);
    return false;
  }
  name_after_frame_stack(document, path);
  movie->clear_new_frames = 1;
  attach_movie(document, movie);
  set_cursor_by_id(4, 1);
  // Each step past the end stores the frame left and starts a new one in the paper colour.
  for (int16_t i = 0; i < frames; ++i) movie_go_to_frame(movie, i, true);
  // This step also stores the last frame. With 3 frames the loop ends on frame 2 while the file
  // holds two; leaving it raises the count to 3.
  movie_go_to_frame(movie, 0, true);
  set_cursor_by_id(-1, 1);
  update_menu_state();
  return true;
}

bool make_movie_from_document(int16_t frames) {
  canvas* document = current_canvas;
  // A document that already has a movie is refused, since it can hold only one.
  if (!document || document->frame_stack) return false;
  std::string path;
  int16_t slots = kDefaultSlots, depth = kDefaultDepth;
  if (!ask_new_movie_file(&path, &slots, &depth)) return false;
  if (!room_for_frames(path, true, frames, document->height, document->width, depth)) return false;
  if (!create_frame_stack_file(path, document->height, document->width, depth, 0, true)) return false;
  MovieRecord* movie = open_movie_record(path, true, slots, static_cast<int16_t>(slots - 1));
  if (!movie) {
    // The document is the artist's own and stays open; only the empty frame stack goes.
    give_up_new_movie(nullptr, path);
    return false;
  }
  movie->clear_new_frames = 1;
  attach_movie(document, movie);
  // The document's own picture is stored as frame 0 by the first step.
  document->document_changed.changed = 1;
  ++document->document_changed.marks;
  for (int16_t i = 0; i < frames; ++i) {
    // The failed store has already shown its alert. The document stays a movie with the frames
    // stored so far.
    if (!movie_go_to_frame(movie, i, true)) {
      update_menu_state();
      return false;
    }
  }
  movie_go_to_frame(movie, 0, true);
  update_menu_state();
  return true;
}

bool close_document_movie(canvas* document) {
  MovieRecord* movie = document ? document->frame_stack : nullptr;
  if (!movie) return true;
  // A frame that could not be stored stays with its movie and its document (the commit told
  // why), so that the artist can store it elsewhere.
  if (!movie_commit_frame(movie)) return false;
  discard_document_movie(document);
  return true;
}

void discard_document_movie(canvas* document) {
  MovieRecord* movie = document ? document->frame_stack : nullptr;
  if (!movie) return;
  // This comes before current_movie is cleared, because movie_close_file closes the frame-stack
  // window only for the current movie.
  movie_close_file(movie);
  delete_onion_layers(movie);
  if (current_movie == movie) {
    current_movie = nullptr;
    update_menu_state();
  }
  // The document must let go of the record before it is deleted, or it would keep a pointer to
  // freed memory.
  document->frame_stack = nullptr;
  document->in_frame_stack = 0;
  delete movie;
}

void give_up_new_movie(canvas* document, const std::string& made_frame_stack) {
  if (document) {
    // The movie goes first: with frame_stack null there is nothing left for close_document_movie
    // to commit. Its stream is closed by then too, before the file is removed below. The document
    // is not used again after its window closes.
    discard_document_movie(document);
    if (document->window) document->window->Close(false);
  }
  if (!made_frame_stack.empty()) std::remove(made_frame_stack.c_str());
  update_menu_state();
}

bool save_movie_document() {
  MovieRecord* movie = current_movie;
  if (!movie) return false;
  MovieSaveSettings& s = movie_save_settings();
  // The dialog writes straight into the remembered settings, so the choice and rate survive even
  // when the saving after it fails.
  if (!run_movie_save_format_dialog(&s.choice, &s.rate)) return false;
  // The frame on the canvas has to be in the file before a format is chosen below; for the
  // frame-stack choice this commit is the whole save.
  if (!movie_commit_frame(movie)) return false;
  switch (s.choice) {
    case kSaveFrameStack: return true;  // its frames already live in its file
    case kSaveNumberedFiles: return save_movie_as_numbered_files();
    case kSaveAvi: return export_movie_as_avi(s.rate);
    case kSaveQuickTime:
      export_quicktime_movie(s.rate);
      return false;
    default: return gif_export_movie() == 0;
  }
}

void movie_revert_frame() {
  MovieRecord* movie = current_movie;
  if (!movie || !current_canvas) return;
  // A new frame past the end is not in the file yet: it goes back to what it began as.
  if (static_cast<uint32_t>(movie->current_frame) < movie->header.frame_count)
    movie_read_frame(movie, movie->current_frame, current_canvas);
  else
    movie_restart_new_frame(movie);
  forget_frame_thumbnails(current_canvas);
  // The steps undone would otherwise bring back over the frame read again the work it reverted.
  free_undo_list(current_canvas->undo_records);
  free_undo_list(current_canvas->redo_records);
  update_canvas_rect(current_canvas, nullptr, nullptr, true, true);
}

void init_movies() {
  movie_list() = nullptr;
  current_movie = nullptr;
  FrameStackWindowState& window = frame_stack_window_state();
  const PaletteLayoutRecord* placements = current_palette_layout_record();
  // A stored placement whose top equals its bottom has no height and counts as none; the window
  // then starts at top 40, left 100.
  if (placements && placements->frame_stack.top != placements->frame_stack.bottom)
    window.position = ShortPoint{placements->frame_stack.top, placements->frame_stack.left};
  else
    window.position = ShortPoint{40, 100};
}
