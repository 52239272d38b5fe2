#include "files/movies/numbered_files.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_documents.h"
#include "files/movies/movie_frames.h"
#include "files/open_flow.h"
#include "files/save_flow.h"
#include "kernel_paths.h"
#include "PicDB/picture_database.h"
#include "selection/floating_selections.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr int16_t kBuildingProgressItem = 163;
constexpr int16_t kSavingProgressItem = 165;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value and length of the last run of digits; false without any.
bool last_number(const std::string& name, int64_t* value, int32_t* digits) {
  bool found = false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (!is_digit(name[i])) continue;
    if (i == 0 || !is_digit(name[i - 1])) {
      *value = 0;
      *digits = 0;
    }
    found = true;
    if (*digits < 18) *value = *value * 10 + (name[i] - '0');
    ++*digits;
  }
  return found;
}

// The file read into a new canvas without a window, with no progress display of its own; null
// when it cannot be read.
canvas* read_document_quietly(const std::string& path) {
  OpenRequest request;
  request.remember_recent = false;
  canvas* read = nullptr;
  progress_state().suppressed = 1;
  const bool opened = open_path_by_type(path, request, &read, nullptr);
  progress_state().suppressed = 0;
  if (opened) return read;
  release_cruiser(read);
  return nullptr;
}

// The picture of source as it shows (a file with transparency reads as layers over a hidden
// canvas), put into target's own pixels, which are of the same size.
void put_flat_picture(picture* source, canvas* target) {
  std::vector<uint32_t> row(static_cast<size_t>(target->width));
  begin_composited_rows(source);
  for (int16_t y = 0; y < target->height; ++y) {
    get_composited_row(source, y, 0, target->width, row.data(), 0, 0, 0);
    for (uint32_t& v : row) v &= 0x00FFFFFFu;
    target->plane_database(plane_colour)->pb_put(y, 0, target->width, row.data());
  }
}

// A frame is the canvas alone: the layers a file was read as are dropped into it, so that they
// do not stay over every later frame.
void flatten_document(canvas* c) {
  if (list_head_empty(c->children)) return;
  canvas* flat = create_canvas(c->height, c->width, "flat", 0x00FFFFFF, false);
  if (flat) put_flat_picture(c, flat);
  drop_selected_layers(c, false);
  c->flags &= ~kItemHidden;
  if (flat) {
    std::vector<uint32_t> row(static_cast<size_t>(c->width));
    for (int16_t y = 0; y < c->height; ++y) {
      flat->plane_database(plane_colour)->pb_get(y, 0, c->width, row.data());
      c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
    }
  }
  release_cruiser(flat);
  refresh_layer_controls(true);
}

// The picture of the file at path put into the canvas, which must be of its size; false when it
// cannot be read or is of another size, which is told: the movie would otherwise just end there.
bool read_into(canvas* target, const std::string& path) {
  canvas* read = read_document_quietly(path);
  const bool fits = read && read->height == target->height && read->width == target->width;
  if (fits) put_flat_picture(read, target);
  if (read && !fits) {
    unsigned char name[256];
    pstr_from_bytes(plat::display_text_from_utf8(std::filesystem::path(path).filename().string()), name);
    error_alert_filled(kErrorMessageList, kAlertSequenceFileOfAnotherSize, name, nullptr, nullptr);
  }
  release_cruiser(read);
  return fits;
}

}  // namespace

bool increment_name_number(std::string& name) {
  size_t end = name.size();
  while (end > 0 && !is_digit(name[end - 1])) --end;
  if (end == 0) return false;
  size_t start = end;
  while (start > 0 && is_digit(name[start - 1])) --start;
  for (size_t i = end; i-- > start;) {
    if (name[i] != '9') {
      ++name[i];
      return true;
    }
    name[i] = '0';
    if (i == start) return false;
  }
  return false;
}

bool numbered_name_pair_count(const std::string& first, const std::string& last, int32_t* count) {
  if (first.empty() || first.size() != last.size()) return false;
  for (size_t i = 0; i < first.size(); ++i) {
    if (is_digit(first[i]) != is_digit(last[i])) return false;
    if (!is_digit(first[i]) && first[i] != last[i]) return false;
  }
  int64_t a = 0, b = 0;
  int32_t da = 0, db = 0;
  if (!last_number(first, &a, &da) || !last_number(last, &b, &db) || b < a || b - a + 1 > INT32_MAX) return false;
  *count = static_cast<int32_t>(b - a + 1);
  return true;
}

bool numbered_name_has_room(const std::string& name, int32_t count) {
  int64_t value = 0;
  int32_t digits = 0;
  if (!last_number(name, &value, &digits)) return false;
  int64_t power = 1;
  for (int32_t i = 0; i < digits && power < INT64_MAX / 10; ++i) power *= 10;
  return power - value >= count;
}

bool save_movie_as_numbered_files() {
  MovieRecord* m = current_movie;
  canvas* doc = current_canvas;
  if (!m || !doc) return false;
  prepare_embed_profile_choice(doc);
  DocumentSaveInfo info(doc, "SaveOpen Dialog|Save Numbered Title");
  if (!run_save_dialog(true, info)) {
    info.Restore(doc);
    return false;
  }
  // A name refused, or a frame that cannot be stored, writes nothing: the document keeps its name.
  const auto count = static_cast<int32_t>(m->header.frame_count);
  if (!numbered_name_has_room(info.chosen.file_name, count)) {
    error_alert(kAlertNoRoomForFrameNumbers);
    return false;
  }
  if (!movie_commit_frame(m)) return false;
  info.ApplyChoice(doc);
  apply_embed_profile_choice(doc);
  const int16_t remembered = m->current_frame;
  begin_titled_progress(1, kSavingProgressItem);
  bool all = true;
  int32_t f = 0;
  for (; f < count; ++f) {
    m->current_frame = static_cast<int16_t>(f);
    movie_read_frame(m, f, doc);
    progress_state().suppressed = 1;
    // Every file is a whole document of its frame: saved as the first one is, so that each keeps
    // the paper, the colour profile and the rest of the document information (no question is
    // asked, since the loss warnings and option dialogs are off for all of them).
    const int16_t saved = save_document(doc, 1, true, false, false);
    progress_state().suppressed = 0;
    if (saved != kSaveWritten) {
      all = false;
      break;
    }
    if (f == count - 1) break;
    std::string next = doc->file_name;
    if (!increment_name_number(next)) {
      all = false;
      break;
    }
    doc->set_file_name(next);
    if (set_progress(static_cast<uint16_t>(f * 65535 / (count - 1)), true)) {
      all = false;
      break;
    }
  }
  end_progress();
  // The frame last loaded is the one the document shows: the move back stores nothing new.
  doc->document_changed.changed = 0;
  movie_go_to_frame(m, remembered, false);
  return all;
}

bool open_numbered_files_as_movie(const std::string& first, const std::string& last, const std::string& folder) {
  int32_t count = 0;
  if (!numbered_name_pair_count(first, last, &count)) {
    error_alert(kAlertNotANumberedPair);
    return false;
  }
  std::string stack_path;
  int16_t slots = 2, depth = 1;
  if (!ask_new_movie_file(&stack_path, &slots, &depth)) return false;
  begin_titled_progress(1, kBuildingProgressItem);
  std::string path = folder + first;
  canvas* doc = read_document_quietly(path);
  if (!doc) {
    end_progress();
    return false;
  }
  doc->paper_colour = 0xFFFFFFFF;
  if (!open_document_window(doc, false, std::string())) {
    end_progress();
    return false;
  }
  // The frame stack starts empty and grows by each frame stored, so that a sequence that stops
  // early leaves a movie of the frames it has.
  // Until its first frame is in, the movie holds nothing of the artist's (the first picture stays
  // in its own file): a movie that cannot be made takes its document and its frame stack away.
  const bool made = create_frame_stack_file(stack_path, doc->height, doc->width, depth, 0, true);
  MovieRecord* m = made ? open_movie_record(stack_path, true, slots, static_cast<int16_t>(slots - 1)) : nullptr;
  if (!m) {
    end_progress();
    give_up_new_movie(doc, made ? stack_path : std::string());
    return false;
  }
  m->document = doc;
  attach_movie(doc, m);
  const std::string first_name = doc->file_name;
  flatten_document(doc);
  bool all = movie_write_frame(m, 0, doc) && movie_append_frame(m);
  for (int32_t i = 1; all && i < count; ++i) {
    if (!increment_name_number(path) || !read_into(doc, path) || !movie_write_frame(m, i, doc) ||
        !movie_append_frame(m) || set_progress(static_cast<uint16_t>(i * 65535 / (count - 1)), true))
      all = false;
  }
  end_progress();
  doc->set_file_name(first_name);
  m->current_frame = 0;
  movie_read_frame(m, 0, doc);
  movie_enter_frame(m, 0, false);
  update_menu_state();
  return all;
}
