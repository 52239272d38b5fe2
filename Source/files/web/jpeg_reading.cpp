/*
 * Decodes grey and colour JPEG files row by row into a canvas, a grey handle or a block of 32-bit
 * pixels, or reports just their size. The readers open the file through OpenJpeg, whose destructor
 * cleans up on each return, and they check the dimensions before narrowing them to 16 bits.
 * jpeg_open_document sets the shared high-byte switch and hands over to jpeg_read_document, so
 * whoever calls the latter directly has to set the switch first.
 */
#include "files/web/jpeg_reading.h"

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "color/CMDocument.h"
#include "color/cm_settings.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "files/file_paths.h"
#include "files/formats/foreign_formats.h"
#include "files/formats/jpeg/jpeg_codec.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/web/jpeg_export.h"
#include "PicDB/picture_database.h"
#include "QZFile.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr uint64_t kMemoryRoom = 0x200000;
enum : int32_t { kGreySpace = 1, kRgbSpace = 2, kYccSpace = 3 };

// The file and its decoder, closed on every path.
struct OpenJpeg {
  TQZFile* file = nullptr;
  JpegHandle* decoder = nullptr;
  // Stops at the first step that fails and leaves the decoder null. A file object that would not
  // open for reading is still closed and disposed of by the destructor.
  explicit OpenJpeg(const std::string& path) {
    file = TQZFile::Create(TQZStringUTF8(path));
    if (!file) return;
    if (file->OpenRead() != 0) return;
    decoder = jpeg_open_reader(file);
  }
  // The decoder was opened on the file, so it is closed before the file goes.
  ~OpenJpeg() {
    if (decoder) jpeg_close_reader(decoder);
    if (file) {
      file->Close();
      file->Dispose();
    }
  }
  // A copy would close the same decoder and file a second time.
  OpenJpeg(const OpenJpeg&) = delete;
  OpenJpeg& operator=(const OpenJpeg&) = delete;
  // opened() lets jpeg_read_document go on to report the decoder's failure code; the other readers
  // ask usable() and give up without a message.
  bool opened() const { return file && decoder; }
  bool usable() const { return opened() && !decoder->failed; }
  // Reads the decoder without a null test, as colour() and grey() do, so opened() or usable() must
  // have held first.
  bool fits() const {
    return decoder->output_width >= 1 && decoder->output_height >= 1 && decoder->output_width <= kMaxCanvasSide &&
           decoder->output_height <= kMaxCanvasSide;
  }
  bool colour() const { return decoder->colour_space == kRgbSpace || decoder->colour_space == kYccSpace; }
  bool grey() const { return decoder->colour_space == kGreySpace; }
};

// One decoded row as 0x00RRGGBB pixels; false when the row could not be read.
bool read_pixels_row(JpegHandle* d, std::vector<uint8_t>& samples, uint32_t* out, bool grey) {
  // The pixels are taken from samples after the call, so the buffer must hold row_bytes bytes, as
  // the callers size it.
  uint8_t* row = samples.data();
  if (jpeg_read_row(d, &row) != 0) return false;
  for (int32_t x = 0; x < d->output_width; ++x) {
    if (grey) {
      // The product repeats the grey byte in the three channels: 0x80 becomes 0x00808080.
      out[x] = samples[static_cast<size_t>(x)] * 0x10101u;
    } else {
      const uint8_t* p = &samples[3 * static_cast<size_t>(x)];
      out[x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  return true;
}

void report_cmyk() { report_jpeg_error(0, "CMYK Not Supported", nullptr); }

}  // namespace

uint8_t& jpeg_high_byte_switch() {
  static uint8_t value = 0;
  return value;
}

canvas* jpeg_open_document(const std::string& path, bool into_current, uint8_t high_byte_switch, uint8_t profile_flag1,
                           uint8_t profile_flag2, bool* cancelled) {
  if (cancelled) *cancelled = false;
  if (!ITileManager::instance().memory_prep(kMemoryRoom)) {
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  jpeg_high_byte_switch() = high_byte_switch;
  return jpeg_read_document(path, into_current, profile_flag1, profile_flag2, cancelled);
}

canvas* jpeg_read_document(const std::string& path, bool into_current, uint8_t profile_flag1, uint8_t profile_flag2,
                           bool* cancelled) {
  if (cancelled) *cancelled = false;
  canvas* c = nullptr;
  bool decoding_error = false, cut_short = false;
  int32_t error_code = 0;
  {
    // The enclosing block closes the file before the decoding and damaged-file alerts that follow
    // it are shown.
    OpenJpeg in(path);
    if (!in.opened()) return nullptr;
    JpegHandle* d = in.decoder;
    // Asked before fits(), so that an oversized picture returns here and does not also end in the
    // decoding error message.
    if (!d->failed && refuse_image_larger_than_a_canvas(d->output_height, d->output_width)) {
      return nullptr;
    } else if (d->failed || !in.fits()) {
      decoding_error = true;
      // A bad size comes without a code from the decoder, so 1 is reported for it.
      error_code = d->failed ? d->failed : 1;
    } else if (!in.colour() && !in.grey()) {
      report_cmyk();
    } else {
      const auto h = static_cast<int16_t>(d->output_height), w = static_cast<int16_t>(d->output_width);
      c = into_current ? reset_canvas_picture(h, w, true) : create_canvas(h, w, path, 0x00FFFFFF, true);
      if (c) {
        std::vector<uint8_t> samples(static_cast<size_t>(d->row_bytes));
        std::vector<uint32_t> row(static_cast<size_t>(w));
        unsigned char title[256] = {};
        get_indexed_pstring(title, 1, kJpegReadProgressItem);
        begin_progress(title);
        const bool opaque = jpeg_high_byte_switch() == 0;
        IPictureDatabase* db = c->plane_database(plane_colour);
        for (int16_t y = 0; y < h && !decoding_error; ++y) {
          set_progress_fraction(static_cast<float>(y) / static_cast<float>(h), false);
          if (!read_pixels_row(d, samples, row.data(), in.grey())) {
            decoding_error = true;
            error_code = d->failed ? d->failed : 1;
            break;
          }
          // With the switch at 0 the colour pixel 0x00123456 is stored as 0xFF123456; grey pixels
          // keep a high byte of 0 either way.
          if (in.colour() && opaque)
            for (uint32_t& p : row) p |= 0xFF000000u;
          db->pb_put(y, 0, w, row.data());
        }
        end_progress();
        // Asked only when all rows were delivered: a row that fails discards the picture, while
        // input that merely ran out keeps it.
        cut_short = !decoding_error && jpeg_input_ran_out(d);
        if (!decoding_error) {
          // JFIF unit 1 is dots per inch and unit 2 dots per centimetre, so 100 per centimetre
          // becomes 254. With any other unit the resolution stays as the canvas has it.
          if (d->density_unit == 1) c->resolution = static_cast<float>(d->x_density);
          else if (d->density_unit == 2) c->resolution = static_cast<float>(d->x_density) * 2.54f;
        }
      }
      if (c && !decoding_error && c->colour_document) {
        const uint8_t* profile = nullptr;
        uint32_t length = 0;
        if (!jpeg_get_icc_profile(d, &profile, &length)) {
          profile = nullptr;
          length = 0;
        }
        uint8_t convert = 0;
        const std::wstring name = file_name_of_path(TQZStringUTF8(path));
        if (!c->colour_document->ResolveOpenProfile(profile_flag1 ? current_canvas : nullptr, profile, length, name,
                                                    &convert, profile_flag1 != 0, profile_flag2 != 0)) {
          // Only a canvas created here is released. The current document outlives a cancelled
          // read, although its picture has already been reset and filled; the caller just gets
          // null.
          if (!into_current) release_cruiser(c);
          c = nullptr;
          if (cancelled) *cancelled = true;
        } else if (convert && current_canvas && current_canvas->colour_document) {
          c->convert_to_profile(current_canvas->colour_document->GetProfile(), selected_cm_engine(), cm_icm_intent(), 0);
        }
      }
      if (decoding_error && c) {
        // Same ownership rule as for a cancelled profile question: a new canvas is released, the
        // current document is left in place.
        if (!into_current) release_cruiser(c);
        c = nullptr;
      }
    }
  }
  if (decoding_error) report_jpeg_error(error_code, "JPEG Decoding Error", &path);
  // A file cut short keeps what it holds, and the user is told that the rest is missing.
  else if (cut_short && c) error_alert(kDamagedFileMessage);
  return c;
}

void jpeg_probe_size(const std::string& path, int16_t* height, int16_t* width) {
  // Failures, a memory shortage included, are silent here, so a caller must preset the outputs to
  // tell them from a real size.
  if (!ITileManager::instance().memory_prep(kMemoryRoom)) return;
  OpenJpeg in(path);
  if (!in.usable() || !in.fits()) return;
  if (height) *height = static_cast<int16_t>(in.decoder->output_height);
  if (width) *width = static_cast<int16_t>(in.decoder->output_width);
}

int16_t jpeg_read_grey_handle(const std::string& path, int16_t* height, int16_t* width, TbxHandle* grey) {
  if (grey) *grey = nullptr;
  OpenJpeg in(path);
  // Only grey is tested for null; height and width are written further down without a test and
  // must point somewhere.
  if (!in.usable() || !in.fits() || !grey) return 1;
  JpegHandle* d = in.decoder;
  if (!in.colour() && !in.grey()) {
    report_cmyk();
    return 1;
  }
  const int32_t w = d->output_width, h = d->output_height;
  TbxHandle block = tbx_alloc_handle(w * h);
  if (!block) return 1;
  *height = static_cast<int16_t>(h);
  *width = static_cast<int16_t>(w);
  std::vector<uint8_t> samples(static_cast<size_t>(d->row_bytes));
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = samples.data();
    if (jpeg_read_row(d, &row) != 0) {
      // Height and width are already set by now, so the return value and the null grey are what
      // tell the caller of the failure.
      tbx_free_handle(block);
      return 1;
    }
    // The handle is dereferenced again for each row, so no pointer into the block is kept across
    // the jpeg_read_row calls.
    auto* out = reinterpret_cast<uint8_t*>(*block) + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      if (in.grey()) {
        out[x] = samples[static_cast<size_t>(x)];
      } else {
        const uint8_t* p = &samples[3 * static_cast<size_t>(x)];
        // The weights add up to 100, so white stays 255; pure red gives 255 * 30 / 100 = 76.
        out[x] = static_cast<uint8_t>((p[0] * 30 + p[1] * 59 + p[2] * 11) / 100);
      }
    }
  }
  *grey = block;
  return 0;
}

int16_t jpeg_read_pixels(const std::string& path, int16_t* height, int16_t* width, uint32_t** pixels) {
  if (pixels) *pixels = nullptr;
  OpenJpeg in(path);
  if (!in.usable() || !in.fits() || !pixels) return 1;
  JpegHandle* d = in.decoder;
  if (!in.colour() && !in.grey()) {
    report_cmyk();
    return 1;
  }
  const int32_t w = d->output_width, h = d->output_height;
  // Four bytes a pixel: 100 by 50 pixels take 20000 bytes.
  auto* block = reinterpret_cast<uint32_t*>(tbx_alloc_block(w * h * 4));
  if (!block) return 1;
  *height = static_cast<int16_t>(h);
  *width = static_cast<int16_t>(w);
  std::vector<uint8_t> samples(static_cast<size_t>(d->row_bytes));
  for (int32_t y = 0; y < h; ++y) {
    // Rows go in as read_pixels_row makes them, with a high byte of 0 for grey and colour alike;
    // the high-byte switch plays no part.
    if (!read_pixels_row(d, samples, block + static_cast<size_t>(y) * w, in.grey())) {
      tbx_free_block(reinterpret_cast<TbxPtr>(block));
      return 1;
    }
  }
  *pixels = block;
  return 0;
}
