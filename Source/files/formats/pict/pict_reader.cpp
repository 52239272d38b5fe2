/*
 * Plays a PICT picture from a stream into a canvas. read_pict_file sizes the canvas from the
 * header, sets up an offscreen port over a band buffer and plays the picture once per band,
 * storing the band's rows in the colour plane after each pass. During playback
 * pict_read_bottleneck is asked for bytes; it finds its stream and progress counters in the static
 * state of pict_read_state, so one read can be under way at a time. Alpha that was drawn is moved
 * to a mask channel at the end.
 */
#include "files/formats/pict/pict_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/pixmaps.h"
#include "app/values/fills.h"
#include "document/tree/canvas.h"
#include "document/tree/MaskChannel.h"
#include "files/formats/pict/pict_records.h"
#include "files/formats/raster/raster_file_frame.h"
#include "PicDB/picture_database.h"
#include "RgbColor16.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "Tiles/tile_manager.h"

namespace {

struct PictSize {
  int16_t height = 0;
  int16_t width = 0;
  float resolution = 72.0f;
};

// The extended header gives the size in pixels and a 16.16 resolution, while the frame is in
// points: 1000 by 500 pixels at 300 per inch have a frame of 240 by 120. Without that header the
// frame is taken as the size and the resolution stays 72, one pixel a point. The result may be
// zero or negative, which read_pict_file refuses.
PictSize size_of(const PictHeaderRecord& r) {
  PictSize s;
  if (r.version_op == kPictVersionOp && r.version == kPictVersion2 && r.header_op == kPictHeaderOp &&
      r.header_version == kPictExtendedVersion) {
    s.height = static_cast<int16_t>(r.source.bottom - r.source.top);
    s.width = static_cast<int16_t>(r.source.right - r.source.left);
    s.resolution = static_cast<float>(r.v_res / 65536.0);
  } else {
    s.height = static_cast<int16_t>(r.frame.bottom - r.frame.top);
    s.width = static_cast<int16_t>(r.frame.right - r.frame.left);
  }
  return s;
}

// The 40 bytes at 512 in host order; zeros where the file is shorter.
PictHeaderRecord read_header_record(std::istream& in) {
  PictHeaderRecord r{};
  in.clear();
  in.seekg(kPictAppHeaderBytes);
  read_exact(in, &r, sizeof r);
  swap_pict_header(&r);
  return r;
}

// picSize and picFrame into the picture record, in host order.
void read_picture_record(std::istream& in, TbxHandle picture) {
  // Runs before every band: the seek and the header read leave the stream at the first opcode,
  // where pict_read_bottleneck carries on. The rest of r stays zero, so swapping the whole record
  // does no harm.
  in.clear();
  in.seekg(kPictAppHeaderBytes);
  PictHeaderRecord r{};
  read_exact(in, &r, kTbxPictureHeaderBytes);
  swap_pict_header(&r);
  TbxPictureHeader h;
  h.picSize = r.pic_size;
  h.picFrame = r.frame;
  std::memcpy(*picture, &h, sizeof h);
}

// The band buffer: the whole picture when memory allows, else 6/10 of it at a time down to one
// row; null when not even a row can be had.
uint32_t* allocate_band(int16_t height, int16_t width, int16_t* band_rows) {
  // For 1000 rows of 800 pixels the tries are 800000, 480000 and 288000 pixels, that is 1000, 600
  // and 360 rows. A try may end inside a row; the division drops that part, and the loop condition
  // keeps the count at one row or more.
  for (int64_t pixels = int64_t(height) * width; pixels >= width; pixels = pixels * 6 / 10) {
    if (auto* block = new (std::nothrow) uint32_t[static_cast<size_t>(pixels)]) {
      *band_rows = static_cast<int16_t>(pixels / width);
      return block;
    }
  }
  return nullptr;
}

// The drawn alpha into a new mask channel of the canvas, the pixels' top bytes cleared.
bool move_alpha_to_channel(canvas* c) {
  ChannelEntry* entry = add_canvas_channel(c, nullptr);
  IPictureDatabase* mask = entry ? entry->mask->mask_plane.database() : nullptr;
  if (!mask) {
    if (entry) discard_canvas_channel(c, entry);
    return false;
  }
  IPictureDatabase* plane = c->plane_database(plane_colour);
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  std::vector<uint8_t> values(static_cast<size_t>(c->width));
  for (int16_t y = 0; y < c->height; ++y) {
    plane->pb_get(y, 0, c->width, row.data());
    for (int16_t x = 0; x < c->width; ++x) values[x] = static_cast<uint8_t>(row[x] >> 24);
    mask->pb_put_mask_packed(y, 0, c->width, values.data());
    for (uint32_t& p : row) p &= 0x00FFFFFF;
    plane->pb_put(y, 0, c->width, row.data());
  }
  return true;
}

}  // namespace

PictReadState& pict_read_state() {
  static PictReadState state;
  return state;
}

void pict_read_bottleneck(void* destination, int16_t byte_count) {
  PictReadState& s = pict_read_state();
  if (byte_count <= 0) return;
  auto* out = static_cast<uint8_t*>(destination);
  if (!s.stream || !read_exact(*s.stream, out, byte_count)) {
    // The picture ends with what was drawn so far; the opcode cut off is dropped whole rather
    // than drawn from bytes the file does not hold.
    std::memset(out, 0, static_cast<size_t>(byte_count));
    // The bytes are in file order, so a two-byte read now yields 0x00FF, the opcode that ends a
    // picture.
    if (byte_count >= 2) out[1] = 0xFF;
    tbx_end_picture_data();
    return;
  }
  if (s.expected >= 1) {
    // shift was chosen so that expected >> shift stays within 0x3FFF, which keeps the shifted
    // numerator in 32 bits. With 100000 expected bytes shift is 3, and 50000 delivered give (50000
    // << 13) / 12500 = 32768, half the bar.
    uint32_t progress = 0xFFFF;
    if (s.delivered < s.expected)
      progress = std::min<uint32_t>((uint32_t(s.delivered) << (16 - s.shift)) / uint32_t(s.expected >> s.shift), 0xFFFF);
    // Playback draws into the current port, so whatever showing the progress does to it is undone.
    TbxCGrafPort* port = tbx_current_port();
    set_progress(static_cast<uint16_t>(progress), true);
    tbx_set_current_port(port);
  }
  s.delivered += byte_count;
}

void probe_pict_file(std::istream& in, int16_t* height, int16_t* width) {
  const PictSize s = size_of(read_header_record(in));
  if (height) *height = s.height;
  if (width) *width = s.width;
}

canvas* read_pict_file(std::istream& in, const std::string& name, bool into_current, bool) {
  PictReadState& state = pict_read_state();
  state = PictReadState{};
  state.stream = &in;
  TbxCGrafPort* saved_port = tbx_current_port();
  TbxHandle picture = tbx_alloc_handle_clear(kTbxPictureHeaderBytes);
  const int64_t length = stream_length(in);
  const PictSize size = size_of(read_header_record(in));
  if (!picture || size.height < 1 || size.width < 1 || length < kPictDataStart) {
    if (picture) tbx_free_handle(picture);
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  canvas* c = raster_reader_canvas(size.height, size.width, name, into_current);
  if (!c) {
    tbx_free_handle(picture);
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  const int16_t height = size.height, width = size.width;
  ITileManager::instance().memory_prep(uint64_t(height) * width * 4);
  int16_t band_rows = 0;
  uint32_t* band = allocate_band(height, width, &band_rows);
  TbxPixMapHandle map = band ? new_pixmap32_header() : nullptr;
  auto* port = map ? new (std::nothrow) TbxCGrafPort{} : nullptr;
  if (!port) {
    dispose_pixmap32(map);
    delete[] band;
    tbx_free_handle(picture);
    discard_reader_canvas(c, into_current);
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  set_pixmap32_bits(map, band_rows, width, band);
  tbx_open_port(port);
  tbx_free_pixmap(port->ownPixMap);
  port->ownPixMap = nullptr;
  tbx_set_port_pixmap(map);
  tbx_set_port_size(width, height);
  TbxStdProcs procs;
  tbx_fill_std_procs(&procs);
  procs.get_pic_proc = pict_read_bottleneck;
  tbx_set_std_procs(port, &procs);
  tbx_set_picture_playback_mode(1);
  const RgbColor16 black{0, 0, 0}, white{65535, 65535, 65535};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);

  set_cursor_by_id(kRasterBusyCursor, 0);
  begin_row_progress(kPictReadingProgressItem);
  TbxGDHandle device = push_offscreen_device();
  state.delivered = kPictDataStart;
  // Every band plays the file again, so the bytes expected are the file's length times the bands,
  // rounded up: 1000 rows in bands of 600 make 2.
  const int32_t bands = (height + band_rows - 1) / band_rows;
  int64_t expected = int64_t(bands) * length;
  while (expected > 0x3FFF) {
    expected >>= 1;
    ++state.shift;
  }
  state.expected = static_cast<int32_t>(std::min<int64_t>(int64_t(bands) * length, INT32_MAX));
  bool alpha_found = false;
  IPictureDatabase* plane = c->plane_database(plane_colour);
  const ShortRect whole{0, 0, height, width};
  // Each pass draws the whole picture into the whole rectangle; moving the top of the map's bounds
  // decides which rows fall into the buffer. The last band's bounds may reach below the picture,
  // so rows limits what is stored.
  for (int16_t top = 0; top < height; top = static_cast<int16_t>(top + band_rows)) {
    const int16_t rows = static_cast<int16_t>(std::min<int32_t>(band_rows, height - top));
    (*map)->bounds = ShortRect{top, 0, static_cast<int16_t>(top + band_rows), width};
    fill_longs(band, int32_t(band_rows) * width, kPictPaper);
    read_picture_record(in, picture);
    tbx_set_current_port(port);
    ShortRect clip = whole;
    tbx_clip_rect(&clip);
    tbx_draw_picture_in_rect(picture, &whole);
    for (int16_t r = 0; r < rows; ++r) {
      const uint32_t* row = band + static_cast<size_t>(r) * width;
      plane->pb_put(static_cast<int16_t>(top + r), 0, width, row);
      // Paper has a zero top byte, so a value above 0x00FFFFFF is a pixel whose top byte was
      // drawn: 0x80000000 counts, white does not.
      for (int16_t x = 0; x < width && !alpha_found; ++x) alpha_found = row[x] > kPictPaper;
    }
  }
  tbx_set_current_port(port);
  tbx_set_picture_playback_mode(0);
  tbx_set_std_procs(port, nullptr);
  // The map is detached before the port closes, and the band from the map before that is disposed
  // of, so that each is freed by its own call.
  port->portPixMap = nullptr;
  tbx_set_current_port(saved_port);
  tbx_close_port(port);
  delete port;
  pop_offscreen_device(device);
  end_progress();
  tbx_free_handle(picture);
  (*map)->baseAddr = nullptr;
  dispose_pixmap32(map);
  delete[] band;
  state.stream = nullptr;
  if (alpha_found && !move_alpha_to_channel(c)) {
    discard_reader_canvas(c, into_current);
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  c->resolution = size.resolution;
  c->selection_active = 0;
  c->mask_bounds = ShortRect{0, 0, 0, 0};
  return c;
}
