/*
 * Changes which frames a movie's file holds, or paints a range of them in the paper colour.
 * Adding, deleting and inserting describe the wanted result as a list of FrameSource entries and
 * leave the copying to rewrite_frame_stack, while erasing writes over frames in place. These edits
 * commit the shown frame first, because the movie's single frame buffer then becomes scratch
 * space, and enter a frame again afterwards so that the document follows the file.
 */
#include "files/movies/frame_edits.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/synced_output_file.h"
#include "document/tree/canvas.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_dialog_loop.h"
#include "files/movies/movie_documents.h"
#include "files/movies/movie_frames.h"
#include "tbx_event.h"

namespace {

constexpr int16_t kHeaderBytes = 20;

// Worked out in 64 bits, since large movies pass 4 GB: 1000 frames of 8,294,400 bytes already need
// more than 8 billion.
int64_t frame_offset(const MovieRecord* m, int32_t index) {
  return static_cast<int64_t>(m->header.first_frame_offset) + static_cast<int64_t>(index) * m->header.bytes_per_frame;
}

// A frame of the paper colour into the movie's frame buffer, stored as the movie's depth keeps
// a pixel: the 32-bit colour repeated over 16- or 8-bit pixels would give stripes, and white
// given as 8-bit colour bytes of 0xFF reads back black.
void fill_paper(MovieRecord* m) {
  const uint32_t paper = (m->document ? m->document->paper_colour : 0x00FFFFFF) | 0xFF000000u;
  const std::vector<uint32_t> row(static_cast<size_t>(m->header.width), paper);
  const size_t row_bytes =
      static_cast<size_t>(m->header.width) * static_cast<size_t>(frame_stack_bytes_per_pixel(m->header.depth_code));
  uint8_t* buffer = reinterpret_cast<uint8_t*>(*m->frame_buffer);
  for (int16_t r = 0; r < m->header.height; ++r) pixels_to_frame_row(m->header, row.data(), buffer + r * row_bytes);
}

bool read_stored_frame(MovieRecord* from, int32_t index, uint8_t* buffer, uint32_t bytes) {
  // A stream that failed once refuses further reads until it is cleared. A frame cut short by the
  // end of the file also fails the test below.
  from->stream.clear();
  from->stream.seekg(frame_offset(from, index));
  from->stream.read(reinterpret_cast<char*>(buffer), bytes);
  return from->stream.good();
}

}  // namespace

bool rewrite_frame_stack(MovieRecord* m, const std::vector<FrameSource>& frames, MovieRecord* other) {
  if (!m || !m->frame_buffer || !m->stream.good()) return false;
  // The new header is a copy: m->header must go on describing the old file while its frames are
  // read, and keeps doing so if the rewrite fails.
  FrameStackHeader header = m->header;
  header.frame_count = static_cast<uint32_t>(frames.size());
  // The old file may start its frames elsewhere; the new one puts them right after the header.
  header.first_frame_offset = kHeaderBytes;
  std::unique_ptr<SyncedOutputFile> out(SyncedOutputFile::create(m->path));
  bool good = out != nullptr;
  if (good) {
    uint8_t bytes[kHeaderBytes];
    frame_stack_header_bytes(header, bytes);
    out->write(reinterpret_cast<const char*>(bytes), kHeaderBytes);
    auto* buffer = reinterpret_cast<uint8_t*>(*m->frame_buffer);
    // Frames pass through the buffer one at a time. Those from the other movie are read with this
    // movie's frame size, so both sizes must agree.
    for (const FrameSource& f : frames) {
      if (f.kind == FrameSource::blank) fill_paper(m);
      else if (!read_stored_frame(f.kind == FrameSource::other ? other : m, f.index, buffer, m->header.bytes_per_frame))
        good = false;
      if (!good) break;
      out->write(reinterpret_cast<const char*>(buffer), m->header.bytes_per_frame);
      if (!out->good()) good = false;
    }
    // Commit is reached only when every frame was read and written.
    good = good && out->commit();
    out.reset();
  }
  // A failed read must not leave the movie's stream unusable after the alert.
  m->stream.clear();
  if (!good) {
    error_alert(kWriteFailedMessage);
    return false;
  }
  // The stream still reads the replaced file: it moves to the new one.
  m->stream.close();
  m->stream.open(m->path, std::ios::in | std::ios::out | std::ios::binary);
  m->header = header;
  return m->stream.good();
}

bool add_movie_frames(int16_t count, int16_t index) {
  MovieRecord* m = current_movie;
  if (!m || count < 1 || index < 0) return false;
  // The frame shown is stored first: its number may change.
  if (!movie_commit_frame(m)) return false;
  const auto n = static_cast<int32_t>(m->header.frame_count);
  // An index past the end appends. With 10 frames, 3 blanks at index 4 give own 0 to 3, the
  // blanks, then own 4 to 9.
  index = static_cast<int16_t>(std::min<int32_t>(index, n));
  std::vector<FrameSource> frames;
  for (int32_t i = 0; i < index; ++i) frames.push_back({FrameSource::own, i});
  for (int32_t i = 0; i < count; ++i) frames.push_back({FrameSource::blank, 0});
  for (int32_t i = index; i < n; ++i) frames.push_back({FrameSource::own, i});
  if (!rewrite_frame_stack(m, frames, nullptr)) return false;
  // The frame number is kept, not the picture: if frame 4 was shown and blanks went in at 4, the
  // first blank is shown now.
  movie_enter_frame(m, m->current_frame, false);
  return true;
}

bool delete_movie_frames(int16_t first, int16_t count) {
  MovieRecord* m = current_movie;
  if (!m) return false;
  const auto n = static_cast<int32_t>(m->header.frame_count);
  const int32_t last = first + count - 1;
  // The range must lie wholly inside the stored frames and leave at least one: deleting 5 of 5 is
  // refused.
  if (first >= n || first < 0 || last >= n || last < 0 || count < 1 || n - count < 1) {
    error_alert(kAlertCannotDeleteFrames);
    return false;
  }
  const int16_t old = m->current_frame;
  if (!movie_commit_frame(m)) return false;
  std::vector<FrameSource> frames;
  for (int32_t i = 0; i < n; ++i)
    if (i < first || i > last) frames.push_back({FrameSource::own, i});
  if (!rewrite_frame_stack(m, frames, nullptr)) return false;
  // The shown frame keeps its picture unless it was deleted. With 10 frames and 3 to 5 deleted, 8
  // becomes 5 and 4 becomes 3; with 7 to 9 deleted, 8 becomes 6, the last one left.
  int32_t now = old;
  if (old > last) now = old - count;
  else if (old >= first) now = first < n - count ? first : n - count - 1;
  movie_enter_frame(m, static_cast<int16_t>(now), false);
  // The old number is passed because a clone-source offset still pending is worked out from it.
  sync_movie_clone_source(old, m->current_frame);
  update_frame_stack_window();
  return true;
}

bool erase_movie_frames(int16_t first, int16_t count) {
  MovieRecord* m = current_movie;
  if (!m || !m->frame_buffer) return false;
  // Changes to the frame shown are kept, wherever it lies.
  if (!movie_commit_frame(m)) return false;
  const auto n = static_cast<int32_t>(m->header.frame_count);
  fill_paper(m);
  const auto* buffer = reinterpret_cast<const uint8_t*>(*m->frame_buffer);
  // The range is cut to the stored frames: first -2 with count 5 erases 0 to 2.
  for (int32_t f = std::max<int32_t>(first, 0); f < std::min<int32_t>(first + count, n); ++f) {
    m->stream.seekp(frame_offset(m, f));
    m->stream.write(reinterpret_cast<const char*>(buffer), m->header.bytes_per_frame);
  }
  // Flushed before the test, so that a write failing only on its way out of the stream's buffer is
  // noticed too.
  m->stream.flush();
  if (!m->stream.good()) {
    error_alert(kWriteFailedMessage);
    return false;
  }
  movie_enter_frame(m, m->current_frame, false);
  return true;
}

bool run_insert_position_dialog(int16_t* position, int16_t* frame) {
  MovieRecord* m = current_movie;
  if (!m) return false;
  enum : int16_t { kOk = 1, kCancel = 2, kFirstRadio = 3, kLastRadio = 6, kFrameField = 7 };
  MovieDialog dialog(kInsertPositionDialog, true);
  if (!dialog) return false;
  int16_t chosen = std::clamp<int16_t>(*position, 0, 3);
  dialog.set_radio(kFirstRadio, kLastRadio, static_cast<int16_t>(kFirstRadio + chosen));
  if (chosen <= 1) dialog.set_number(kFrameField, *frame + 1);
  else dialog.set_empty(kFrameField);
  dialog.select_text(kFrameField);
  bool accepted = false;
  run_movie_dialog_loop(dialog.get(), [&](int16_t item, const TbxEventRecord&) {
    if (item == kCancel) return true;
    if (item == kOk) {
      const auto f = static_cast<int16_t>(dialog.number(kFrameField) - 1);
      // Start and end accept whatever the frame field holds; before and after need a stored frame.
      if (chosen >= 2 || (f >= 0 && static_cast<uint32_t>(f) < m->header.frame_count)) {
        *position = chosen;
        if (chosen <= 1) *frame = f;
        accepted = true;
        return true;
      }
      tbx_beep(1);
    } else if (item == kFrameField) {
      dialog.keep_roman();
    } else if (item >= kFirstRadio && item <= kLastRadio) {
      chosen = static_cast<int16_t>(item - kFirstRadio);
      dialog.set_radio(kFirstRadio, kLastRadio, item);
    }
    return false;
  });
  return accepted;
}

bool insert_movie(int16_t index, const std::string& given) {
  MovieRecord* c = current_movie;
  if (!c) return false;
  std::string path = given;
  if (path.empty() && !choose_frame_stack_file(&path)) return false;
  if (path == c->path) {
    error_alert(kAlertInsertIntoItself);
    return false;
  }
  MovieRecord* in = open_movie_record(path, false, 1, 0);
  if (!in) {
    tbx_beep(1);
    return false;
  }
  // From here on each return closes the second movie and frees its record, yet it stays open while
  // the rewrite reads its frames.
  std::unique_ptr<MovieRecord, void (*)(MovieRecord*)> owned(in, [](MovieRecord* r) {
    movie_close_file(r);
    delete r;
  });
  in->next = movie_list();
  if (in->next) in->next->prev = in;
  movie_list() = in;
  if (in->header.height != c->header.height || in->header.width != c->header.width) {
    error_alert(kAlertOtherFrameSize);
    return false;
  }
  // Frames are copied as stored: 16- and 32-bit frames must be in the same byte order too.
  const bool byte_order_matters = c->header.depth_code == 1 || c->header.depth_code == 2;
  // Byte order is compared as zero or not zero, so two different nonzero flags count as the same
  // order.
  if (in->header.depth_code != c->header.depth_code ||
      (byte_order_matters && (in->header.byte_order == 0) != (c->header.byte_order == 0))) {
    error_alert(kAlertOtherFrameDepth);
    return false;
  }
  if (!movie_commit_frame(c)) return false;
  const auto g = static_cast<int32_t>(c->header.frame_count);
  const auto count = static_cast<int32_t>(in->header.frame_count);
  // Counted after the commit, so a new frame just stored is kept. With 10 own frames, 4 others at
  // index 10 follow them all.
  index = static_cast<int16_t>(std::clamp<int32_t>(index, 0, g));
  std::vector<FrameSource> frames;
  for (int32_t i = 0; i < index; ++i) frames.push_back({FrameSource::own, i});
  for (int32_t i = 0; i < count; ++i) frames.push_back({FrameSource::other, i});
  for (int32_t i = index; i < g; ++i) frames.push_back({FrameSource::own, i});
  if (!rewrite_frame_stack(c, frames, in)) return false;
  movie_enter_frame(c, c->current_frame, false);
  return true;
}
