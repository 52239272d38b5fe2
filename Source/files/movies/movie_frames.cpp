/*
 * Keeps a movie's frames in one file, a 20-byte header followed by frames of equal length, and
 * moves them between that file, the document and the onion slots. Opening checks the header, fits
 * the frame count to the file's length and allocates one frame buffer that reads and writes share,
 * so its contents last only until the next transfer. Going to a frame first stores the one being
 * left, raising the count when it lay just past the end, then loads the new one and its
 * neighbours. current_movie, the movie list and movie_composite_switch are state shared with the
 * callers.
 */
#include "files/movies/movie_frames.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/files/synced_output_file.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "commands/document_menus.h"
#include "selection/frisket_outlines.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "files/movies/frame_stack_window.h"
#include "files/formats/foreign_formats.h"
#include "files/safe_file_write.h"
#include "Framework/StringTable.h"
#include "paint/clone_points.h"
#include "palettes/ThumbnailCache.h"
#include "PicDB/picture_database.h"
#include "QZFile.h"
#include "rip.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

MovieRecord* current_movie = nullptr;
// At 1 a frame is stored with its layers composited; at 0 movie_write_frame takes the canvas's own
// colour plane alone. movie_refresh_current_frame sets it to 0 for a single commit.
uint8_t movie_composite_switch = 1;

// The head is returned by reference, so that attaching and closing a movie can assign it.
MovieRecord*& movie_list() {
  static MovieRecord* first = nullptr;
  return first;
}

namespace {

constexpr int32_t kHeaderBytes = 20;
constexpr int32_t kMemoryMargin = 128000;
constexpr int16_t kThumbnailColumns = 89;
constexpr int16_t kThumbnailRows = 67;
constexpr uint32_t kEmptyThumbnail = 0xFFFFFFFF;

// Onion-slot values by slot count: the fill of an empty onion layer and the dimming divisor.
constexpr uint32_t kOnionFill[kMaxOnionSlots + 1] = {0, 0, 0xFFFFFFFF, 0x3F3F3F3F, 0x2A2A2A2A, 0x1F1F1F1F};
// The two tables belong together: the fill is white divided by the divisor, channel by channel,
// 255 / 4 = 0x3F, 255 / 6 = 0x2A and 255 / 8 = 0x1F. An empty slot thus looks like a dimmed white
// frame. Slot counts start at 2, so entries 0 and 1 only pad the index. A changed divisor needs a
// new fill, and dim has its own branches for 4, 6 and 8.
constexpr int kDimming[kMaxOnionSlots + 1] = {1, 1, 1, 4, 6, 8};


uint32_t swap32(uint32_t v) { return __builtin_bswap32(v); }
uint16_t swap16(uint16_t v) { return __builtin_bswap16(v); }

}  // namespace

void frame_stack_header_bytes(const FrameStackHeader& in_memory, uint8_t out[20]) {
  // The swap works on a copy, so the header in memory keeps the machine's byte order.
  FrameStackHeader h = in_memory;
  if (h.byte_order == 0) swap_frame_stack_header(h);
  // Copying field by field to fixed offsets keeps the layout at 20 bytes whatever padding the
  // struct has.
  std::memcpy(out, &h.frame_count, 4);
  std::memcpy(out + 4, &h.height, 2);
  std::memcpy(out + 6, &h.width, 2);
  std::memcpy(out + 8, &h.byte_order, 2);
  std::memcpy(out + 10, &h.depth_code, 2);
  std::memcpy(out + 12, &h.first_frame_offset, 4);
  std::memcpy(out + 16, &h.bytes_per_frame, 4);
}

namespace {

bool get_header(std::istream& in, FrameStackHeader& h) {
  uint8_t b[kHeaderBytes];
  // A file shorter than the header leaves h as it was.
  if (!in.read(reinterpret_cast<char*>(b), kHeaderBytes)) return false;
  std::memcpy(&h.frame_count, b, 4);
  std::memcpy(&h.height, b + 4, 2);
  std::memcpy(&h.width, b + 6, 2);
  std::memcpy(&h.byte_order, b + 8, 2);
  std::memcpy(&h.depth_code, b + 10, 2);
  std::memcpy(&h.first_frame_offset, b + 12, 4);
  std::memcpy(&h.bytes_per_frame, b + 16, 4);
  if (h.byte_order == 0) swap_frame_stack_header(h);
  return true;
}

// A header this program can work with: a positive size, a frame length that matches it, and
// frames that begin after the header (frame 0 written over it would spoil the file).
bool header_is_sound(const FrameStackHeader& h) {
  // For example 320 x 240 at depth code 2 must give 153600 bytes a frame. The match also keeps
  // bytes_per_frame above zero, which whole_stored_frames divides by.
  return h.height > 0 && h.width > 0 && h.depth_code >= 1 && h.depth_code <= 4 &&
         h.first_frame_offset >= static_cast<uint32_t>(kHeaderBytes) &&
         h.bytes_per_frame == static_cast<uint32_t>(h.height) * static_cast<uint32_t>(h.width) *
                                  static_cast<uint32_t>(frame_stack_bytes_per_pixel(h.depth_code));
}

// The 6 x 6 x 6 colour cube of depth code 3: the red, green and blue parts of the index of each
// channel value, built the first time a movie of that depth opens.
struct PaletteIndexTables {
  bool built = false;
  uint8_t red[256], green[256], blue[256];
};
PaletteIndexTables& palette_index_tables() {
  static PaletteIndexTables tables;
  return tables;
}

void build_palette_index_tables() {
  PaletteIndexTables& t = palette_index_tables();
  if (t.built) return;
  for (uint32_t v = 0; v < 256; ++v) {
    // Levels run backwards, from 5 for channel value 0 to 0 for 255, rounded to the nearest of six
    // steps: 128 gives (640 + 127) / 255 = 3, so level 2. White is therefore index 0 and black 180
    // + 30 + 5 = 215.
    const auto level = static_cast<uint8_t>(5 - (5 * v + 127) / 255);
    t.red[v] = static_cast<uint8_t>(36 * level);
    t.green[v] = static_cast<uint8_t>(6 * level);
    t.blue[v] = level;
  }
  t.built = true;
}

// One row is built and put on each line. A null picture, or one without a colour plane, is passed
// over, so callers need not test an empty slot.
void fill_picture(picture* p, uint32_t value) {
  IPictureDatabase* db = p ? p->plane_database(plane_colour) : nullptr;
  if (!db) return;
  std::vector<uint32_t> row(static_cast<size_t>(std::max<int16_t>(p->width, 1)), value);
  for (int16_t y = 0; y < p->height; ++y) db->pb_put(y, 0, p->width, row.data());
}

void fill_thumbnail(MovieRecord* m, OnionSlot& slot, uint32_t value) {
  if (!slot.thumbnail || !*slot.thumbnail) return;
  auto* px = reinterpret_cast<uint32_t*>(*slot.thumbnail);
  std::fill(px, px + static_cast<size_t>(m->thumbnail_height) * m->thumbnail_width, value);
}

// Nearest neighbour in 16.16 steps, one source row read per thumbnail row.
void make_thumbnail(MovieRecord* m, OnionSlot& slot, picture* from) {
  IPictureDatabase* db = from ? from->plane_database(plane_colour) : nullptr;
  if (!slot.thumbnail || !*slot.thumbnail || !db || m->thumbnail_height <= 0) return;
  // The steps come from the header's size, not the picture's, so the picture must have the size of
  // the movie's frames.
  const int32_t row_step = tbx_fixed_ratio(m->header.height, m->thumbnail_height);
  const int32_t col_step = tbx_fixed_ratio(m->header.width, m->thumbnail_width);
  std::vector<uint32_t> row(static_cast<size_t>(m->header.width));
  auto* out = reinterpret_cast<uint32_t*>(*slot.thumbnail);
  // A frame smaller than its thumbnail is stretched: the half-pixel start then carries the last
  // positions past the frame's last row and column, which they keep to.
  const int32_t last_row = m->header.height - 1, last_column = m->header.width - 1;
  int32_t v = 0x8000;
  for (int16_t t = 0; t < m->thumbnail_height; ++t, v += row_step) {
    // With 10 frame rows on 67 thumbnail rows the step is about 0.149, so the last position is 0.5
    // + 66 x 0.149, about 10.35, and is held to row 9.
    db->pb_get(static_cast<int16_t>(std::min(v >> 16, last_row)), 0, m->header.width, row.data());
    int32_t h = 0x8000;
    for (int16_t u = 0; u < m->thumbnail_width; ++u, h += col_step)
      out[static_cast<size_t>(t) * m->thumbnail_width + u] = row[static_cast<size_t>(std::min(h >> 16, last_column))];
  }
}

void dim(picture* p, int divisor) {
  IPictureDatabase* db = p ? p->plane_database(plane_colour) : nullptr;
  if (!db || divisor == 1) return;
  std::vector<uint32_t> row(static_cast<size_t>(p->width));
  for (int16_t y = 0; y < p->height; ++y) {
    db->pb_get(y, 0, p->width, row.data());
    for (uint32_t& px : row) {
      // All four bytes are shifted at once, and the mask removes the bits that fall into the
      // neighbour below: 0x00FF0000 >> 2 is 0x003FC000, masked to 0x003F0000. Six is no power of
      // two, so there each colour channel is divided by itself and the top byte becomes 0.
      if (divisor == 4) px = (px >> 2) & 0x3F3F3F3F;
      else if (divisor == 8) px = (px >> 3) & 0x1F1F1F1F;
      else px = ((px >> 16 & 0xFF) / 6) << 16 | ((px >> 8 & 0xFF) / 6) << 8 | (px & 0xFF) / 6;
    }
    db->pb_put(y, 0, p->width, row.data());
  }
}

// The frames of the header's length that lie whole in the file after the first-frame offset.
uint32_t whole_stored_frames(std::fstream& stream, const FrameStackHeader& h) {
  stream.clear();
  stream.seekg(0, std::ios::end);
  const std::streamoff length = stream.tellg();
  stream.clear();
  stream.seekg(kHeaderBytes);
  // A failed tellg gives -1 and ends here as well, with no frames.
  if (length <= static_cast<std::streamoff>(h.first_frame_offset)) return 0;
  // The division drops a partial last frame: 2520 bytes with frames of 1000 from offset 20 hold 2,
  // even if the header counts 5. Frames beyond the header's count are not taken.
  const std::streamoff frames = (length - h.first_frame_offset) / h.bytes_per_frame;
  return static_cast<uint32_t>(std::min<std::streamoff>(frames, h.frame_count));
}

}  // namespace

// Codes outside 1 to 4 also give 4, so the code must be checked separately, as header_is_sound
// does.
int32_t frame_stack_bytes_per_pixel(int16_t code) {
  if (code == 3 || code == 4) return 1;
  if (code == 2) return 2;
  return 4;
}

// byte_order itself is left alone: it is only compared with 0, which reads the same in either
// order, so it can be tested before the other fields make sense. Swapping twice gives the header
// back, which is why reading and writing share this.
void swap_frame_stack_header(FrameStackHeader& h) {
  h.frame_count = swap32(h.frame_count);
  h.height = static_cast<int16_t>(swap16(static_cast<uint16_t>(h.height)));
  h.width = static_cast<int16_t>(swap16(static_cast<uint16_t>(h.width)));
  h.depth_code = static_cast<int16_t>(swap16(static_cast<uint16_t>(h.depth_code)));
  h.first_frame_offset = swap32(h.first_frame_offset);
  h.bytes_per_frame = swap32(h.bytes_per_frame);
}

// When the header cannot be read the outputs keep what the caller put in them, so they need
// starting values.
void read_frame_stack_header(std::istream& in, int16_t* height, int16_t* width, uint32_t* frame_count) {
  FrameStackHeader h;
  if (!get_header(in, h)) return;
  if (height) *height = h.height;
  if (width) *width = h.width;
  if (frame_count) *frame_count = h.frame_count;
}

namespace {

// What is written goes to the system at once, not when the stream's buffer happens to fill or the
// movie closes: a frame stored, or a frame count raised, is in the file even when the run is
// killed next. A frame or a header is one write, so nobody waits longer for it.
bool write_through(MovieRecord* m) {
  if (m->stream.good()) m->stream.flush();
  return m->stream.good();
}

}  // namespace

bool write_frame_stack_header(MovieRecord* m) {
  if (!m) return false;
  uint8_t bytes[kHeaderBytes];
  frame_stack_header_bytes(m->header, bytes);
  // Reading and writing share one file position, so each transfer seeks first and none may rely on
  // where the last one ended.
  m->stream.seekp(0);
  m->stream.write(reinterpret_cast<const char*>(bytes), kHeaderBytes);
  return write_through(m);
}

void pixels_to_rgb555(const uint32_t* in, uint16_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t p = in[i];
    // The top bit of the pixel becomes bit 15, and each channel keeps its upper five bits:
    // 0xFF804020 gives 16, 8 and 4, stored as 0xC104.
    out[i] = static_cast<uint16_t>((p >> 31) << 15 | ((p >> 19) & 0x1F) << 10 | ((p >> 11) & 0x1F) << 5 |
                                   ((p >> 3) & 0x1F));
  }
}

void rgb555_to_pixels(const uint16_t* in, uint32_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t v = in[i];
    // Five bits are widened so that both ends are kept: 0 stays 0 and 31 becomes 1023 >> 2 = 255.
    // The 16, 8 and 4 of the example above come back as 132, 66 and 33.
    auto channel = [](uint32_t c) { return (c * 33) >> 2; };
    out[i] = (v & 0x8000 ? 0xFF000000u : 0u) | channel(v >> 10 & 0x1F) << 16 | channel(v >> 5 & 0x1F) << 8 |
             channel(v & 0x1F);
  }
}

void pixels_to_indexed8(const uint32_t* in, uint8_t* out, int32_t n) {
  build_palette_index_tables();
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t p = in[i];
    const PaletteIndexTables& t = palette_index_tables();
    const int index = t.red[p >> 16 & 0xFF] + t.green[p >> 8 & 0xFF] + t.blue[p & 0xFF];
    // Black is stored as 255 instead of 215, and indexed8_to_pixels treats 255 as black to match.
    out[i] = static_cast<uint8_t>(index == 215 ? 255 : index);
  }
}

void indexed8_to_pixels(const uint8_t* in, uint32_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t index = in[i];
    if (index == 255) {
      out[i] = 0xFF000000u;
      continue;
    }
    // Each level takes 51 off 255, undoing the reversed levels of the tables: index 180 is red
    // level 5, so red 0 with green and blue 255. Only red needs the mask: indices 216 to 254,
    // which pixels_to_indexed8 does not write, give a red level of 6 or 7, and 255 - 306 would
    // wrap into the top byte.
    const uint32_t r = (255 - 51 * (index / 36)) & 0xFF, g = 255 - 51 * (index / 6 % 6), b = 255 - 51 * (index % 6);
    out[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

void pixels_to_grey8(const uint32_t* in, uint8_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t p = in[i];
    // The added 1 rounds the mean to the nearest value: 10, 11 and 11 give 33 / 3 = 11, while 10,
    // 10 and 11 give 32 / 3 = 10.
    out[i] = static_cast<uint8_t>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) + 1) / 3);
  }
}

void grey8_to_pixels(const uint8_t* in, uint32_t* out, int32_t n) {
  // The multiplication copies the grey into the three colour channels and leaves the top byte 0:
  // 0x80 becomes 0x00808080.
  for (int32_t i = 0; i < n; ++i) out[i] = in[i] * 0x010101u;
}

bool create_frame_stack_file(const std::string& path, int16_t height, int16_t width, int16_t depth_code,
                             uint32_t frame_count, bool report) {
  FrameStackHeader h;
  h.frame_count = frame_count;
  h.height = height;
  h.width = width;
  h.depth_code = depth_code;
  h.bytes_per_frame = static_cast<uint32_t>(height) * static_cast<uint32_t>(width) *
                      static_cast<uint32_t>(frame_stack_bytes_per_pixel(depth_code));
  uint8_t bytes[kHeaderBytes];
  frame_stack_header_bytes(h, bytes);
  std::unique_ptr<SyncedOutputFile> out(SyncedOutputFile::create(path));
  bool good = false;
  if (out) {
    out->write(reinterpret_cast<const char*>(bytes), kHeaderBytes);
    // The frames the header counts are there, blank: a header counting frames the file lacks
    // is a file cut short.
    const std::vector<char> blank(h.bytes_per_frame, static_cast<char>(0xFF));
    for (uint32_t i = 0; i < frame_count && out->good(); ++i) out->write(blank.data(), h.bytes_per_frame);
    // The file counts as made only when the header and the blank frames were written and the
    // commit succeeded; the commit is not tried after a failed write.
    good = out->good() && out->commit();
  }
  if (!good && report)
    report_file_not_created(path);
  return good;
}

// Changes the file's length only: the header's frame count stays as it is, in memory and on disk,
// and is the caller's to bring into line.
bool resize_frame_stack_file(MovieRecord* m, int64_t length) {
  if (!m || length < 0) return false;
  const bool was_open = m->stream.is_open();
  // The length is set through a second file object, so the stream writes out what it holds and
  // closes first.
  if (was_open) {
    m->stream.flush();
    m->stream.close();
  }
  bool resized = false;
  if (TQZFile* file = TQZFile::Create(TQZStringUTF8(m->path))) {
    resized = file->OpenReadWrite() == 0 && file->SetLength(length) == 0;
    // Close stands first in the test so that it runs even when opening or setting the length
    // failed.
    resized = file->Close() == 0 && resized;
    file->Dispose();
  }
  if (!was_open) return resized;
  // The stream is opened again even after a failed resize, so that the movie can still be used;
  // the result is true only when both worked.
  m->stream.clear();
  m->stream.open(m->path, std::ios::in | std::ios::out | std::ios::binary);
  return resized && m->stream.good();
}

// The record returned belongs to the caller, who ends it with movie_close_file and then delete. It
// is not in the movie list until attach_movie puts it there.
MovieRecord* open_movie_record(const std::string& path, bool make_slots, int16_t slot_count, int16_t document_slot) {
  auto* m = new (std::nothrow) MovieRecord;
  if (!m) return nullptr;
  // Opening for both reading and writing does not create a file, so a missing or write-protected
  // one ends here with null and no alert.
  m->stream.open(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!m->stream) {
    delete m;
    return nullptr;
  }
  // A file that opens but holds no header this program can work with is damaged, and is said to
  // be: a beep alone leaves the artist guessing.
  if (!get_header(m->stream, m->header) || !header_is_sound(m->header)) {
    delete m;
    error_alert(kDamagedFileMessage);
    return nullptr;
  }
  if (!ITileManager::instance().memory_prep(static_cast<int32_t>(m->header.bytes_per_frame) + kMemoryMargin)) {
    delete m;
    return nullptr;
  }
  // A file cut short holds fewer frames than its header counts: a read past its end would leave
  // the stream failed, and every frame stored after it would be lost. The movie takes the whole
  // frames the file holds, and the artist is told; the next frame stored rewrites the header.
  const uint32_t whole = whole_stored_frames(m->stream, m->header);
  if (whole < m->header.frame_count) {
    m->header.frame_count = whole;
    error_alert(kDamagedFileMessage);
  }
  m->frame_buffer = tbx_alloc_handle(static_cast<int32_t>(m->header.bytes_per_frame));
  if (!m->frame_buffer) {
    delete m;
    return nullptr;
  }
  m->slot_count = std::clamp<int16_t>(slot_count, 2, kMaxOnionSlots);
  // The slot count is clamped first, because the document's slot must lie below it.
  m->document_slot = std::clamp<int16_t>(document_slot, 0, static_cast<int16_t>(m->slot_count - 1));
  if (make_slots) {
    const int16_t h = m->header.height, w = m->header.width;
    // The thumbnail fits a box of 89 x 67 and keeps the frame's proportions: 480 x 89 is less than
    // 640 x 67, so a 640 x 480 frame gets 89 x 66, while a square frame gets 67 x 67. The lower
    // limit of 1 keeps a very flat or narrow frame from losing its thumbnail altogether.
    if (h * kThumbnailColumns < w * kThumbnailRows) {
      m->thumbnail_width = kThumbnailColumns;
      m->thumbnail_height = static_cast<int16_t>(std::max(1, h * kThumbnailColumns / std::max<int16_t>(w, 1)));
    } else {
      m->thumbnail_height = kThumbnailRows;
      m->thumbnail_width = static_cast<int16_t>(std::max(1, w * kThumbnailRows / std::max<int16_t>(h, 1)));
    }
    // A thumbnail that could not be allocated stays null, and fill_thumbnail and make_thumbnail
    // pass over it; the movie still opens.
    for (int16_t i = 0; i < m->slot_count; ++i)
      m->slots[i].thumbnail = tbx_alloc_handle(m->thumbnail_height * 4 * m->thumbnail_width);
    m->document = current_canvas;
  }
  if (m->header.depth_code == 3) build_palette_index_tables();
  m->path = path;
  return m;
}

// Frees the handles, closes the stream and unlinks the record, but leaves the record itself, its
// onion layers and current_movie to the caller.
void movie_close_file(MovieRecord* m) {
  if (!m) return;
  for (OnionSlot& s : m->slots) {
    if (s.thumbnail) tbx_free_handle(s.thumbnail);
    s.thumbnail = nullptr;
  }
  if (m->frame_buffer) tbx_free_handle(m->frame_buffer);
  m->frame_buffer = nullptr;
  if (m->stream.is_open()) {
    m->stream.flush();
    m->stream.close();
  }
  // The test against the head matters for a record that was never attached: it has no prev either,
  // and without the test its null next would replace the head and drop the other movies from the
  // list.
  if (m->prev) m->prev->next = m->next;
  else if (movie_list() == m) movie_list() = m->next;
  if (m->next) m->next->prev = m->prev;
  m->next = m->prev = nullptr;
  if (m == current_movie) close_frame_stack_window();
}

bool movie_write_frame(MovieRecord* m, int32_t index, picture* p) {
  // An index equal to the frame count is allowed: it is the new frame just past the end. The count
  // does not change here; movie_append_frame raises it afterwards.
  if (!m || !p || index < 0 || static_cast<uint32_t>(index) > m->header.frame_count) return false;
  if (!m->frame_buffer) {
    error_alert(kWriteFailedMessage);
    return false;
  }
  const int16_t w = m->header.width;
  std::vector<uint32_t> row(static_cast<size_t>(w));
  auto* buffer = reinterpret_cast<uint8_t*>(*m->frame_buffer);
  const size_t row_bytes = static_cast<size_t>(w) * frame_stack_bytes_per_pixel(m->header.depth_code);
  IPictureDatabase* plane = p->plane_database(plane_colour);
  if (movie_composite_switch) begin_composited_rows(p);
  for (int16_t r = 0; r < m->header.height; ++r) {
    if (movie_composite_switch)
      get_composited_row(p, r, 0, w, row.data(), 0, 0, 0);
    else if (plane)
      plane->pb_get(r, 0, w, row.data());
    pixels_to_frame_row(m->header, row.data(), buffer + r * row_bytes);
  }
  if (movie_composite_switch) end_composited_rows(p);
  if (m->stream.good()) {
    // The offset is worked out in the stream's wider type: frame 4000 of 1,228,800 bytes starts
    // beyond 4.9 billion, past what 32 bits hold.
    m->stream.seekp(m->header.first_frame_offset + static_cast<std::streamoff>(index) * m->header.bytes_per_frame);
    m->stream.write(reinterpret_cast<const char*>(buffer), m->header.bytes_per_frame);
  }
  if (!write_through(m)) {
    error_alert(kWriteFailedMessage);
    return false;
  }
  // Only a canvas carries a changed mark; a plain picture is written without one.
  if (auto* c = dynamic_cast<canvas*>(p)) set_document_changed(c->document_changed, false);
  return true;
}

// Turns one row of pixels into the file's form; stored needs room for width times the bytes per
// pixel. Words and long values are swapped in a copy, so the caller's row stays as it is, while
// depth codes 3 and 4 are single bytes and have no byte order. frame_row_to_pixels is the reverse,
// and the two must change together.
void pixels_to_frame_row(const FrameStackHeader& header, const uint32_t* in, uint8_t* stored) {
  const int16_t w = header.width;
  const bool big = header.byte_order == 0;
  switch (header.depth_code) {
    case 2: {
      std::vector<uint16_t> words(static_cast<size_t>(w));
      pixels_to_rgb555(in, words.data(), w);
      if (big) for (uint16_t& v : words) v = swap16(v);
      std::memcpy(stored, words.data(), words.size() * 2);
      break;
    }
    case 3: pixels_to_indexed8(in, stored, w); break;
    case 4: pixels_to_grey8(in, stored, w); break;
    default: {
      std::vector<uint32_t> values(in, in + w);
      if (big) for (uint32_t& v : values) v = swap32(v);
      std::memcpy(stored, values.data(), values.size() * 4);
    }
  }
}

void frame_row_to_pixels(const FrameStackHeader& header, const uint8_t* stored, uint32_t* out) {
  const int16_t w = header.width;
  const bool big = header.byte_order == 0;
  switch (header.depth_code) {
    case 2: {
      std::vector<uint16_t> words(static_cast<size_t>(w));
      std::memcpy(words.data(), stored, words.size() * 2);
      if (big) for (uint16_t& v : words) v = swap16(v);
      rgb555_to_pixels(words.data(), out, w);
      break;
    }
    case 3: indexed8_to_pixels(stored, out, w); break;
    case 4: grey8_to_pixels(stored, out, w); break;
    default:
      // Here the row is copied straight into out and swapped in place, with no buffer between.
      std::memcpy(out, stored, static_cast<size_t>(w) * 4);
      if (big)
        for (int16_t i = 0; i < w; ++i) out[i] = swap32(out[i]);
  }
}

// The frame is left in the buffer in the file's own form. The index is not checked here, and a
// read past the end would leave the stream failed, so that later transfers fail too; callers must
// keep the index below the frame count.
bool read_stored_frame(MovieRecord* m, int32_t index) {
  if (!m || !m->frame_buffer) return false;
  if (m->stream.good()) {
    m->stream.seekg(m->header.first_frame_offset + static_cast<std::streamoff>(index) * m->header.bytes_per_frame);
    m->stream.read(*m->frame_buffer, m->header.bytes_per_frame);
  }
  return m->stream.good();
}

// The picture is touched only after the whole frame has been read, so a failure leaves it as it
// was. On success its old pixels are gone and a canvas is marked unchanged, so work worth keeping
// must be stored first.
bool movie_read_frame(MovieRecord* m, int32_t index, picture* p) {
  if (!m || !p || index < 0 || static_cast<uint32_t>(index) >= m->header.frame_count || !m->frame_buffer) return false;
  auto* buffer = reinterpret_cast<uint8_t*>(*m->frame_buffer);
  if (!read_stored_frame(m, index)) return false;
  const int16_t w = m->header.width, code = m->header.depth_code;
  const size_t row_bytes = static_cast<size_t>(w) * frame_stack_bytes_per_pixel(code);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  IPictureDatabase* plane = p->plane_database(plane_colour);
  if (code < 1 || code > 4 || !plane) return false;
  for (int16_t r = 0; r < m->header.height; ++r) {
    frame_row_to_pixels(m->header, buffer + r * row_bytes, row.data());
    plane->pb_put(r, 0, w, row.data());
  }
  if (auto* c = dynamic_cast<canvas*>(p)) set_document_changed(c->document_changed, false);
  return true;
}

// The new frame's pixels must already be in the file at index frame_count; this only makes the
// header count them. In that order a run that stops between the two leaves a header that still
// counts whole frames only.
bool movie_append_frame(MovieRecord* m) {
  if (!m) return false;
  if (m->stream.good())
    m->stream.seekp(static_cast<std::streamoff>(m->header.frame_count + 1) * m->header.bytes_per_frame +
                    m->header.first_frame_offset);
  if (!m->stream.good()) {
    error_alert(kWriteFailedMessage);
    return false;
  }
  ++m->header.frame_count;
  if (write_frame_stack_header(m)) return true;
  // The file still counts the frames it had: so does the movie.
  --m->header.frame_count;
  error_alert(kWriteFailedMessage);
  return false;
}

namespace {

// Every failure is told (the write-failed alert): the callers stop without a word of their own.
bool store_current_frame(MovieRecord* m) {
  if (!m) return false;
  // The current frame may equal the count, which is a new frame not stored yet; beyond that a gap
  // would open in the file.
  if (m->current_frame < 0 || static_cast<uint32_t>(m->current_frame) > m->header.frame_count) {
    error_alert(kWriteFailedMessage);
    return false;
  }
  if (canvas* d = m->document) {
    // Writing is skipped only for an unmarked frame that is already in the file and has no
    // children. A canvas with children is stored each time, even when its own mark is off.
    const bool unchanged = !d->document_changed.changed &&
                           static_cast<uint32_t>(m->current_frame) < m->header.frame_count &&
                           list_head_empty(d->children);
    if (!unchanged) {
      if (!movie_write_frame(m, m->current_frame, d)) return false;
      set_document_changed(d->document_changed, false);
    }
  }
  // A frame just past the end was written at index frame_count above and still has to be counted.
  return static_cast<uint32_t>(m->current_frame) != m->header.frame_count || movie_append_frame(m);
}

}  // namespace

bool movie_commit_frame(MovieRecord* m) {
  if (!store_current_frame(m)) return false;
  // The depth plane goes only once the frame is stored, so a failed commit leaves the document
  // complete. movie_store_frames calls store_current_frame directly and so keeps the plane.
  if (canvas* d = m->document) d->planes[plane_depth].release();
  return true;
}

bool movie_flush_frames(MovieRecord* m) {
  if (!m || !write_through(m)) return false;
  // The frames are in the system already; an end the system does not survive needs them on disk.
  return sync_file_to_disk(m->path);
}

bool movie_store_frames(MovieRecord* m) {
  if (!store_current_frame(m)) return false;
  // store_current_frame has told its own failures, so the alert below is for the flush alone.
  if (movie_flush_frames(m)) return true;
  error_alert(kWriteFailedMessage);
  return false;
}

namespace {

// The tracing view adds the onion layers to the frame as they stand, so a layer holds its frame
// dimmed exactly while tracing paper is on.
void show_onion_slot(MovieRecord* m, int16_t i) {
  OnionSlot& slot = m->slots[i];
  // Slots count frames relative to the document's slot: on frame 10 with the document in slot 3,
  // slots 0 to 2 show frames 7, 8 and 9; with the document in slot 1, slot 0 shows 9 and slot 2
  // shows 11. Near either end n falls outside the movie and the slot is shown empty.
  const int32_t n = m->current_frame + i - m->document_slot;
  if (n < 0 || static_cast<uint32_t>(n) >= m->header.frame_count) {
    fill_picture(slot.shown, kOnionFill[m->slot_count]);
    fill_thumbnail(m, slot, kEmptyThumbnail);
    return;
  }
  if (!slot.shown) return;
  movie_read_frame(m, n, slot.shown);
  // The thumbnail is made before the dimming, so it keeps the frame's full brightness.
  make_thumbnail(m, slot, slot.shown);
  if (tracing_paper_shown) dim(slot.shown, kDimming[m->slot_count]);
}

}  // namespace

// Loads without storing: edits on the canvas are overwritten when the frame is in the file, so
// callers commit first. On a new frame the canvas is either filled with the paper colour or, when
// clear_new or the movie's own setting is off, left as it is to start from.
void movie_show_frame(MovieRecord* m, int16_t index, bool clear_new) {
  if (!m) return;
  m->current_frame = index;
  const bool new_frame = static_cast<uint32_t>(index) == m->header.frame_count;
  for (int16_t i = 0; i < m->slot_count; ++i) {
    OnionSlot& slot = m->slots[i];
    if (i == m->document_slot) {
      canvas* d = m->document;
      if (!d) continue;
      if (!new_frame) movie_read_frame(m, index, d);
      else if (clear_new && m->clear_new_frames) fill_picture(d, d->paper_colour | 0xFF000000u);
      make_thumbnail(m, slot, d);
      continue;
    }
    show_onion_slot(m, i);
  }
}

// Leaves the document's slot alone, so paint not stored yet survives the refill.
void movie_refill_onion_slots(MovieRecord* m) {
  if (!m || !m->document) return;
  for (int16_t i = 0; i < m->slot_count; ++i)
    if (i != m->document_slot) show_onion_slot(m, i);
}

bool movie_go_to_frame(MovieRecord* m, int16_t index, bool clear_new) {
  // When the frame cannot be stored the movie stays where it is, with the canvas unchanged.
  if (!m || !movie_commit_frame(m)) return false;
  movie_enter_frame(m, index, clear_new);
  return true;
}

void forget_frame_thumbnails(canvas* d) {
  if (!d) return;
  if (d->thumbnails) {
    d->thumbnails->ForgetLayer(d);
    d->thumbnails->ForgetComposite();
  }
  // Forgetting is not enough: the palettes draw again only when told that a document changed.
  Layers::Instance().MarkThumbnailsChanged(d);
  documents_changed = 1;
}

// Does not store the frame being left; movie_go_to_frame does that before coming here, and another
// caller must store it or mean to lose it. The frame is loaded before the window, outlines and
// thumbnails are refreshed, since they show the new pixels.
void movie_enter_frame(MovieRecord* m, int16_t index, bool clear_new) {
  if (!m || !m->document) return;
  movie_show_frame(m, index, clear_new);
  if (m == current_movie) update_frame_stack_window();
  canvas* d = m->document;
  // A frame carries no selection of its own: the friskets of the frame left go.
  refresh_frisket_flags(d);
  clear_picture_friskets(d);
  const ShortRect whole{0, 0, d->height, d->width};
  // The marquee outline is rebuilt only when the movie's document is the current one.
  if (d == current_canvas) rebuild_marquee_outline(&whole);
  update_canvas_area(d, whole);
  forget_frame_thumbnails(d);
  d->update_window_title();
  rebuild_document_menus();
  // Changing frames cannot be undone.
  free_undo_list(d->undo_records);
  free_undo_list(d->redo_records);
}

bool movie_take_frame_pixels(MovieRecord* m, picture* from) {
  canvas* d = m ? m->document : nullptr;
  IPictureDatabase* plane = d ? d->plane_database(plane_colour) : nullptr;
  // The sizes must match exactly, because rows are copied across without scaling.
  if (!plane || !from || from->height != d->height || from->width != d->width) return false;
  // The picture as storing it would keep it: its layers over its canvas.
  std::vector<uint32_t> row(static_cast<size_t>(d->width));
  begin_composited_rows(from);
  for (int16_t r = 0; r < d->height; ++r) {
    get_composited_row(from, r, 0, d->width, row.data(), 0, 0, 0);
    plane->pb_put(r, 0, d->width, row.data());
  }
  end_composited_rows(from);
  make_thumbnail(m, m->slots[m->document_slot], d);
  // The new pixels are only on the canvas so far; the mark makes the next commit write them to the
  // file.
  set_document_changed(d->document_changed, true);
  update_canvas_area(d, ShortRect{0, 0, d->height, d->width});
  forget_frame_thumbnails(d);
  if (m == current_movie) update_frame_stack_window();
  return true;
}

bool movie_is_current() { return current_canvas && current_canvas->frame_stack && current_movie; }

// Works only while the current frame is the one past the end. An empty movie has no last frame to
// copy, so its new frame starts in the paper colour whatever clear_new_frames says.
void movie_restart_new_frame(MovieRecord* m) {
  canvas* d = m ? m->document : nullptr;
  if (!d || static_cast<uint32_t>(m->current_frame) != m->header.frame_count) return;
  if (m->clear_new_frames || m->header.frame_count == 0)
    fill_picture(d, d->paper_colour | 0xFF000000u);
  else
    movie_read_frame(m, static_cast<int32_t>(m->header.frame_count) - 1, d);
  set_document_changed(d->document_changed, false);
  make_thumbnail(m, m->slots[m->document_slot], d);
}

void movie_refresh_current_frame() {
  if (!current_movie || !current_canvas || !current_canvas->frame_stack) return;
  // For this one commit the canvas's own plane is stored without compositing its layers. The
  // switch goes back to 1 before the result is looked at, so a failed commit cannot leave it off
  // for later ones.
  movie_composite_switch = 0;
  const bool committed = movie_commit_frame(current_movie);
  movie_composite_switch = 1;
  if (!committed) return;
  // The frame has just been stored, so it is read back from the file here, and the onion slots are
  // filled again with it.
  movie_show_frame(current_movie, current_movie->current_frame, false);
  update_frame_stack_window();
}

// The sizes come from current_canvas, so the movie's document must be current when this runs. The
// pointers are cleared without releasing anything, so earlier layers must have gone through
// delete_onion_layers first.
void create_onion_layers(MovieRecord* m) {
  if (!m) return;
  std::fill(std::begin(m->onion_layers), std::end(m->onion_layers), nullptr);
  canvas* c = current_canvas;
  if (!c || m->slot_count < 2) return;
  // One layer fewer than there are slots, since the document itself fills one.
  for (int16_t i = 0; i < m->slot_count - 1; ++i) m->onion_layers[i] = create_layer(c->height, c->width, kEmptyLayerPixel);
}

// The slots' shown pointers are not cleared here, so link_onion_slots must run before the slots
// are shown again.
void delete_onion_layers(MovieRecord* m) {
  if (!m) return;
  for (layer*& l : m->onion_layers) {
    release_cruiser(l);
    l = nullptr;
  }
}

void link_onion_slots(MovieRecord* m, canvas* document) {
  if (!m) return;
  m->document = document;
  int next = 0;
  for (int16_t i = 0; i < m->slot_count; ++i) {
    OnionSlot& slot = m->slots[i];
    if (i == m->document_slot) {
      slot.shown = document;
      make_thumbnail(m, slot, document);
      continue;
    }
    // Layers are dealt out in order, skipping the document's slot: with 4 slots and the document
    // in slot 1, slots 0, 2 and 3 get layers 0, 1 and 2. They start out empty, and
    // movie_show_frame or movie_refill_onion_slots loads their frames later.
    slot.shown = next < 4 ? m->onion_layers[next++] : nullptr;
    fill_picture(slot.shown, kOnionFill[m->slot_count]);
    fill_thumbnail(m, slot, kEmptyThumbnail);
  }
}
