/*
 * Brackets the pixel loops of the flat raster codecs. A writer passes begin_raster_write, turns
 * each composited row into file bytes with the mask and packing helpers, and hands its stream to
 * finish_raster_write, after which the stream must not be touched. A reader takes a canvas, pulls
 * rows through read_exact or StreamWindow, and calls discard_reader_canvas if the data breaks off.
 * A short read raises no alert here; reporting it is left to the caller.
 */
#include "files/formats/raster/raster_file_frame.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/MaskChannel.h"
#include "files/native/document_info.h"
#include "files/output_file.h"
#include "PicDB/picture_database.h"
#include "selection/channels/selection_channels.h"

bool refuse_image_larger_than_a_canvas(int64_t height, int64_t width) {
  if (height <= kMaxCanvasSide && width <= kMaxCanvasSide) return false;
  error_alert(kImageTooLargeAlert);
  return true;
}

canvas* raster_reader_canvas(int16_t height, int16_t width, const std::string& name, bool into_current) {
  if (refuse_image_larger_than_a_canvas(height, width)) return nullptr;
  canvas* c = nullptr;
  // Zero or negative sides never reach the creation calls; they leave c null and end in the same
  // alert as a failed creation.
  if (height >= 1 && width >= 1 && height <= kMaxCanvasSide && width <= kMaxCanvasSide)
    c = into_current ? reset_canvas_picture(height, width, true) : create_canvas(height, width, name, 0, true);
  if (!c) error_alert(kRasterNoCanvasAlert);
  return c;
}

void discard_reader_canvas(canvas* c, bool into_current) {
  if (c && !into_current) release_cruiser(c);
}

bool read_exact(std::istream& in, void* out, std::streamsize n) {
  if (n <= 0) return true;
  in.read(static_cast<char*>(out), n);
  if (in.gcount() == n) return true;
  in.setstate(std::ios::failbit);
  return false;
}

int64_t stream_length(std::istream& in) {
  // Seeking does nothing on a stream that has already failed, so the state is cleared first, and
  // again before the seek back in case finding the end failed.
  in.clear();
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  in.clear();
  in.seekg(0);
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

void begin_row_progress(int16_t title_item) {
  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, title_item);
  begin_progress(title);
}

void report_row_progress(int32_t i, int32_t height) {
  if (height <= 0) return;
  // Row 50 of 200 gives 16384. The cap matters if i reaches height: 65536 would wrap to 0 in the
  // 16-bit argument.
  const int64_t value = std::min<int64_t>(int64_t(i) * 65536 / height, 65535);
  set_progress(static_cast<uint16_t>(value), true);
}

bool begin_raster_write(const canvas* c) {
  set_cursor_by_id(kRasterBusyCursor, 0);
  if (!c || c->height < 1 || c->width < 1) {
    error_alert(kRasterEmptyCanvasAlert);
    return false;
  }
  return true;
}

bool finish_raster_write(canvas* c, std::ostream* out, bool write_info) {
  out->flush();
  // The outcome is kept in ok because the stream is given up before either path goes on.
  const bool ok = commit_document_output_or_report(out);
  release_document_output(out);
  if (!ok) {
    flush_document_volume(c);
    return false;
  }
  if (write_info) write_document_info_resources(c, nullptr, true);
  return true;
}

void composited_row(canvas* c, int16_t y, uint32_t* row) {
  get_composited_row(c, y, 0, c->width, row, 0, 0, 0);
}

uint8_t* pack_bgr_in_place(uint32_t* row, int32_t width) {
  auto* bytes = reinterpret_cast<uint8_t*>(row);
  for (int32_t x = 0; x < width; ++x) {
    // The pixel is copied before its bytes are written, since the two can overlap: pixel 1 is read
    // from bytes 4 to 7 and written to 3 to 5.
    const uint32_t p = row[x];
    bytes[3 * x] = static_cast<uint8_t>(p);
    bytes[3 * x + 1] = static_cast<uint8_t>(p >> 8);
    bytes[3 * x + 2] = static_cast<uint8_t>(p >> 16);
  }
  return bytes;
}

IPictureDatabase* first_mask_channel_database(canvas* c) {
  if (!c || list_head_empty(c->mask_channels)) return nullptr;
  // The cast holds only while the list link is the first thing in MaskChannel.
  return reinterpret_cast<MaskChannel*>(c->mask_channels.next)->mask_plane.database();
}

void merge_mask_into_top_bytes(IPictureDatabase* mask, int16_t row, int16_t width, uint32_t* pixels) {
  if (!mask || width <= 0) return;
  std::vector<uint8_t> values(static_cast<size_t>(width));
  mask->pb_get_mask_packed(row, 0, width, values.data(), false);
  for (int16_t x = 0; x < width; ++x) pixels[x] = (pixels[x] & 0x00FFFFFF) | uint32_t(values[x]) << 24;
}

bool keep_selection_as_channel(canvas* c) {
  c->selection_active = 1;
  c->mask_bounds = ShortRect{0, 0, c->height, c->width};
  return save_selection_to_new_channel(c) != nullptr;
}

void StreamWindow::top_up() {
  if ((end_ - at_) * 2 < bytes_.size()) fill();
}

bool StreamWindow::next(uint8_t& b) {
  if (at_ == end_) fill();
  if (at_ == end_) return false;
  b = bytes_[at_++];
  return true;
}

bool StreamWindow::take(uint8_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!next(out[i])) return false;
  return true;
}

void StreamWindow::fill() {
  // Unread bytes slide to the front so that the read can append behind them. After the end of the
  // file they are still served, but no further read is tried.
  std::memmove(bytes_.data(), bytes_.data() + at_, end_ - at_);
  end_ -= at_;
  at_ = 0;
  if (in_.eof()) return;
  in_.read(reinterpret_cast<char*>(bytes_.data() + end_), static_cast<std::streamsize>(bytes_.size() - end_));
  end_ += static_cast<size_t>(in_.gcount());
}
