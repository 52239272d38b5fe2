/*
 * Reads and writes PNG files through libpng. libpng reports errors by a jump, so the steps that
 * can fail run inside png_stage, and what must be freed sits in ReadState or WriteState, whose
 * destructors run on every way out. Reading decodes the rows into memory, then turns them into
 * pixels of the canvas plane, or of a new layer when the file has an alpha channel or a
 * transparent grey. Writing composites all rows first and then encodes them. Where alpha is kept,
 * the top byte of a pixel is transparency, 0 being opaque, so it is inverted both ways.
 */
#include "files/formats/png/png_files.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "color/CMDocument.h"
#include "color/Win_CMProfile.h"
#include "color/cm_settings.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "files/native/riff_format.h"
#include "files/file_paths.h"
#include "files/formats/foreign_formats.h"
#include "files/output_file.h"
#include "Framework/StringTable.h"
#include "paint/brush_host.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"

namespace {

constexpr int16_t kFrameTextList = 400;
constexpr int16_t kWriteProgressItem = 243;
constexpr int16_t kReadProgressItem = 244;
constexpr uint32_t kPngFileType = 0x504E4766;  // 'PNGf'
constexpr double kMetresPerInch = 0.0254;

// One PNG is read or written at a time; the row callback only reports for the handle it tracks.
struct PngProgress {
  png_structp tracked = nullptr;
  int32_t counter = 0;
  int32_t total = 1;
};
PngProgress g_progress;

void track_progress(png_structp png, int32_t total) {
  g_progress.tracked = png;
  g_progress.counter = 0;
  g_progress.total = std::max<int32_t>(total, 1);
}

// libpng's messages are not the user's: an error ends in the stage's recovery point.
[[noreturn]] void quiet_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_png_warning(png_structp, png_const_charp) {}

void png_stream_read(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<std::istream*>(png_get_io_ptr(png));
  in->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
  // png_error does not return: it jumps to the enclosing png_stage, so a file cut short ends the
  // current stage.
  if (static_cast<png_size_t>(in->gcount()) != length) png_error(png, "short file");
}

void png_stream_write(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::ostream*>(png_get_io_ptr(png));
  out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  // No error is raised to libpng here: the stream stays failed and the encoding runs on, leaving
  // the outcome to the commit that ends png_write_document.
  if (!*out) out->setstate(std::ios::failbit);
}

void png_stream_flush(png_structp png) {
  auto* out = static_cast<std::ostream*>(png_get_io_ptr(png));
  if (!out->flush()) out->setstate(std::ios::failbit);
}

// A quarter of the bar is taken before the rows begin; the rows fill the rest.
void png_row_progress(png_structp png, png_uint_32, int) {
  // Called by libpng as it handles rows and by hand from the loops over rows. With a total of 200,
  // a counter of 100 gives 32768 * 3 / 4 + 16384 = 40960; a counter of 200 would give 65536 and is
  // held at 65535.
  if (png != g_progress.tracked) return;
  const int64_t value =
      (int64_t(g_progress.counter) * 65536 / g_progress.total) * 3 / 4 + 16384;
  set_progress(static_cast<uint16_t>(std::min<int64_t>(value, 65535)), true);
  ++g_progress.counter;
}

// The name the iCCP chunk gives the profile, fetched on the first save and kept for the run.
const std::string& profile_chunk_name() {
  static std::string name;
  if (name.empty()) {
    const std::wstring text = StringTable::Instance()->Lookup(L"Color Management", L"PNG Chunk Name");
    // The chunk's keyword is Latin-1 text of 1 to 79 characters.
    for (wchar_t ch : text)
      if (ch >= 0x20 && ch <= 0xFF && name.size() < 79) name.push_back(static_cast<char>(ch));
    if (name.empty()) name = "ICC profile";
  }
  return name;
}

bool has_png_signature(std::istream& in) {
  png_byte signature[8] = {};
  // The eight bytes are consumed, which the callers tell libpng through png_set_sig_bytes; the
  // stream must stand at the start of the file.
  in.read(reinterpret_cast<char*>(signature), 8);
  return in.gcount() == 8 && png_sig_cmp(signature, 0, 8) == 0;
}

// What a read holds outside libpng's structures, so that every way out frees it.
struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  ~ReadState() {
    // The rows came from png_malloc and go back before the structure they are freed through is
    // destroyed. Entries not yet allocated are null, which png_free accepts.
    for (png_bytep row : rows) png_free(png, row);
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (g_progress.tracked == png) g_progress.tracked = nullptr;
  }
};

struct WriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::ostream* out = nullptr;
  std::vector<png_bytep> rows;
  std::vector<uint8_t> profile;
  ~WriteState() {
    for (png_bytep row : rows) png_free(png, row);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (out) release_document_output(out);
  }
};

// Stages under a recovery point of their own; false when libpng gave up in them.
template <class F>
bool png_stage(png_structp png, F&& body) {
  // The recovery point holds just while this call runs, so a libpng error raised outside a stage
  // would jump into a frame that is gone. The jump runs no destructors: the bodies keep no objects
  // of their own that need one and fill buffers owned by the caller.
  if (setjmp(png_jmpbuf(png))) return false;
  body();
  return true;
}

// (c a + 255 (255 - a)) / 255 exactly rounded: the entry laid over white paper.
uint8_t over_white(uint8_t c, uint8_t a) {
  // For 100 at alpha 128, v is 12800 + 32385 + 128 = 45313 and the shifts give 177, the rounded
  // 177.2. Alpha 0 gives 255 and alpha 255 gives c.
  const uint32_t v = uint32_t(c) * a + 255u * (255u - a) + 128u;
  return static_cast<uint8_t>((v + (v >> 8)) >> 8);
}

// Where row 0 column 0 of a picture's rectangle lies in its colour plane.
void picture_origin(canvas* c, layer* l, int16_t& top, int16_t& left) {
  if (!l) {
    top = left = 0;
    return;
  }
  (void)c;
  top = static_cast<int16_t>(l->bounds.top - l->origin_v);
  left = static_cast<int16_t>(l->bounds.left - l->origin_h);
}

}  // namespace

uint8_t png_unpack_sample(const uint8_t* row, int32_t index, int32_t depth, bool scale) {
  if (depth >= 8) return row[index];
  // Samples are packed from the high bits down. At depth 2, index 5 lies in byte 1 with a shift of
  // 4, so a byte of 0xB4 gives 3. Scaling maps 0 to 3 onto 0, 85, 170 and 255; palette indexes and
  // the grey key are taken unscaled.
  const int32_t per_byte = 8 / depth;
  const uint32_t max = (1u << depth) - 1;
  const int32_t shift = 8 - depth * (index % per_byte + 1);
  const uint32_t v = (uint32_t(row[index / per_byte]) >> shift) & max;
  return static_cast<uint8_t>(scale ? (v * 255 + max / 2) / max : v);
}

void put_pixel_row(IPictureDatabase* db, int16_t row, int16_t first, int16_t count, const uint32_t* pixels) {
  db->pb_put(row, first, count, const_cast<uint32_t*>(pixels));
}

layer* make_alpha_layer(canvas* c) {
  // png_write_document looks for this flag before it writes alpha. The layer starts as 0xFF000000,
  // fully transparent, and is null when it could not be made, which the caller has to check.
  c->flags |= kTransparentFileCanvasFlag;
  layer* l = create_layer_at_rect(c, 0, 0, c->width, c->height, false, false, 0xFF000000u, false, false, true);
  // The canvas under the picture is hidden and cannot take paint: the picture's own layer is
  // what a stroke goes to.
  if (l) c->set_current_layer(l);
  return l;
}

void png_probe_size(std::istream& in, int16_t* height, int16_t* width) {
  if (!has_png_signature(in)) return;
  ReadState s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_png_error, quiet_png_warning);
  if (!s.png || !(s.info = png_create_info_struct(s.png))) return;
  png_set_read_fn(s.png, &in, png_stream_read);
  png_set_sig_bytes(s.png, 8);
  if (!png_stage(s.png, [&] { png_read_info(s.png, s.info); })) return;
  const png_uint_32 w = png_get_image_width(s.png, s.info), h = png_get_image_height(s.png, s.info);
  if (w > 0x7FFF || h > 0x7FFF) return;
  if (height) *height = static_cast<int16_t>(h);
  if (width) *width = static_cast<int16_t>(w);
}

// Returns null with cancelled false when the file or memory fails, and null with cancelled true
// when the profile step is refused. The canvas is not touched until the header, the size and the
// row buffers have been dealt with, so a revert that fails before then leaves the picture as it
// was.
canvas* png_read_document(std::istream& in, const TQZStringUTF8& path, bool revert, bool placing,
                          uint8_t cm_reference, uint8_t cm_interactive, bool* cancelled) {
  (void)placing;
  if (cancelled) *cancelled = false;
  if (!has_png_signature(in)) return nullptr;
  ReadState s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_png_error, quiet_png_warning);
  if (!s.png || !(s.info = png_create_info_struct(s.png))) return nullptr;
  png_set_read_fn(s.png, &in, png_stream_read);
  png_set_sig_bytes(s.png, 8);
  if (!png_stage(s.png, [&] { png_read_info(s.png, s.info); })) return nullptr;
  png_set_read_status_fn(s.png, png_row_progress);

  const png_uint_32 w = png_get_image_width(s.png, s.info), h = png_get_image_height(s.png, s.info);
  if (w < 1 || h < 1 || w > kMaxCanvasSide || h > kMaxCanvasSide) return nullptr;
  if (!prepare_tile_memory(uint64_t(h) * w * 4)) return nullptr;

  const int source_depth = png_get_bit_depth(s.png, s.info);
  const int colour_type = png_get_color_type(s.png, s.info);
  const bool has_trns = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
  const int channels = png_get_channels(s.png, s.info);
  const bool one_or_two = channels <= 2;
  // An RGB file with a tRNS colour counts as having no alpha and is loaded opaque. Palette and
  // plain grey files also land here; their tRNS entries are dealt with after decoding.
  const bool no_alpha = (colour_type == PNG_COLOR_TYPE_RGB && has_trns) || !(colour_type & PNG_COLOR_MASK_ALPHA);
  // Every transformation is chosen before libpng updates its header: it takes none afterwards.
  if (!png_stage(s.png, [&] {
        if (source_depth > 8) png_set_strip_16(s.png);
        // Three- and four-channel rows leave libpng as B, G, R and a fourth byte, on a
        // little-endian host the canvas's 0xAARRGGBB, which lets the rows be copied whole later.
        // Grey and palette rows are unpacked by hand instead.
        if (!one_or_two) {
          if (no_alpha) png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
          else png_set_invert_alpha(s.png);
          png_set_bgr(s.png);
        }
        const int passes = png_set_interlace_handling(s.png);
        track_progress(s.png, static_cast<int32_t>(h) * (passes > 1 ? 3 : 2));
        png_read_update_info(s.png, s.info);
      }))
    return nullptr;
  // Asked again after the update, since the transformations can change both; channels above still
  // describes the file's own layout.
  const int depth = png_get_bit_depth(s.png, s.info);
  const png_size_t row_bytes = png_get_rowbytes(s.png, s.info);

  // The rows a damaged file does not deliver come out white (transparent in a layer).
  s.rows.assign(h, nullptr);
  const bool rows_made = png_stage(s.png, [&] {
    for (png_uint_32 y = 0; y < h; ++y) {
      s.rows[y] = static_cast<png_bytep>(png_malloc(s.png, row_bytes));
      std::memset(s.rows[y], 0xFF, row_bytes);
    }
  });
  if (!rows_made) return nullptr;

  const auto ch = static_cast<int16_t>(h), cw = static_cast<int16_t>(w);
  // A revert works in the existing canvas, so the failure paths below release just a canvas
  // created here.
  canvas* c = revert ? reset_canvas_picture(ch, cw, true) : create_canvas(ch, cw, path.Bytes(), 0x00FFFFFF, true);
  if (!c) return nullptr;
  c->flags &= ~kTransparentFileCanvasFlag;
  unsigned char title[256] = {};
  get_indexed_pstring(title, kFrameTextList, kReadProgressItem);
  begin_progress(title);

  layer* target = no_alpha ? nullptr : make_alpha_layer(c);
  bool ok = no_alpha || target;

  // A libpng error among the rows ends the reading; what was decoded is still kept, and the user
  // is told that the rest of the file could not be read.
  const bool rows_complete = !ok || png_stage(s.png, [&] {
    png_read_image(s.png, s.rows.data());
    png_read_end(s.png, nullptr);
  });

  png_colorp palette = nullptr;
  int palette_size = 0;
  png_bytep trans_alpha = nullptr;
  int trans_count = 0;
  png_color_16p trans_colour = nullptr;
  std::vector<png_color> entries;
  if (ok && one_or_two) {
    png_get_PLTE(s.png, s.info, &palette, &palette_size);
    if (has_trns) png_get_tRNS(s.png, s.info, &trans_alpha, &trans_count, &trans_colour);
    // All 256 entries exist and start white, so an index past the end of a short palette reads
    // white instead of memory outside it.
    entries.assign(256, png_color{0xFF, 0xFF, 0xFF});
    if (palette)
      std::copy(palette, palette + std::min(palette_size, 256), entries.begin());
    // Palette transparency is laid over white and the picture stays opaque. Entries beyond
    // trans_count have no alpha in the file and keep their colour.
    if (has_trns && palette) {
      for (int i = 0; i < std::min({trans_count, palette_size, 256}); ++i) {
        png_color& e = entries[static_cast<size_t>(i)];
        e = {over_white(e.red, trans_alpha[i]), over_white(e.green, trans_alpha[i]), over_white(e.blue, trans_alpha[i])};
      }
    } else if (has_trns && !palette && !target) {
      target = make_alpha_layer(c);
      ok = target != nullptr;
    }
  }

  if (ok) {
    IPictureDatabase* db = target ? target->planes[plane_colour].database() : c->plane_database(plane_colour);
    int16_t top = 0, left = 0;
    picture_origin(c, target, top, left);
    std::vector<uint32_t> work(w);
    // The transparent grey of a 16-bit file is compared with the high byte its samples keep.
    const uint32_t grey_key = trans_colour ? (source_depth > 8 ? trans_colour->gray >> 8 : trans_colour->gray) : 0;
    const bool keyed_grey = has_trns && !palette && channels == 1;
    for (png_uint_32 y = 0; y < h; ++y) {
      const png_bytep row = s.rows[y];
      const auto ry = static_cast<int16_t>(top + int32_t(y));
      if (!one_or_two) {
        std::memcpy(work.data(), row, size_t(w) * 4);
        png_row_progress(s.png, y, 0);
      } else if (channels == 2) {
        for (png_uint_32 x = 0; x < w; ++x) {
          const uint32_t g = png_unpack_sample(row, int32_t(2 * x), depth, true);
          const uint32_t a = png_unpack_sample(row, int32_t(2 * x + 1), depth, true);
          work[x] = ((255u - a) << 24) | g << 16 | g << 8 | g;
        }
      } else if (palette) {
        for (png_uint_32 x = 0; x < w; ++x) {
          const png_color& e = entries[png_unpack_sample(row, int32_t(x), depth, false)];
          work[x] = 0xFF000000u | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
        }
      } else {
        for (png_uint_32 x = 0; x < w; ++x) {
          const uint32_t g = png_unpack_sample(row, int32_t(x), depth, true);
          const uint32_t grey = g << 16 | g << 8 | g;
          // Keyed greys go into a layer, where the top byte must be 0 for the opaque ones; plain
          // grey goes to the canvas plane with 0xFF, as the palette rows do.
          if (keyed_grey)
            work[x] = png_unpack_sample(row, int32_t(x), depth, false) == grey_key ? 0xFF000000u : grey;
          else
            work[x] = 0xFF000000u | grey;
        }
      }
      put_pixel_row(db, ry, left, cw, work.data());
    }
  }
  end_progress();
  if (!ok) {
    if (!revert) release_cruiser(c);
    return nullptr;
  }
  if (!rows_complete) error_alert(kDamagedFileMessage);

  png_uint_32 res_x = 0, res_y = 0;
  int unit = 0;
  // The density counts when its unit is the metre: 2835 gives 72.009 per inch. Without a unit pHYs
  // states just the ratio of the axes, and 72 stays.
  c->resolution = 72.0f;
  if (png_get_pHYs(s.png, s.info, &res_x, &res_y, &unit) && unit == PNG_RESOLUTION_METER)
    c->resolution = static_cast<float>(res_x * kMetresPerInch);

  if (c->colour_document) {
    png_charp profile_name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profile_length = 0;
    // Without an iCCP chunk ResolveOpenProfile is asked with a null profile of length 0. A false
    // result abandons the whole read, though the pixels are already in the canvas.
    if (!png_get_iCCP(s.png, s.info, &profile_name, &compression, &profile, &profile_length)) {
      profile = nullptr;
      profile_length = 0;
    }
    uint8_t convert = 0;
    const std::wstring name = file_name_of_path(path);
    if (!c->colour_document->ResolveOpenProfile(cm_reference ? current_canvas : nullptr, profile, profile_length, name,
                                                &convert, cm_reference != 0, cm_interactive != 0)) {
      if (!revert) release_cruiser(c);
      if (cancelled) *cancelled = true;
      return nullptr;
    }
    if (convert && current_canvas && current_canvas->colour_document)
      c->convert_to_profile(current_canvas->colour_document->GetProfile(), selected_cm_engine(),
                            Win_CMProfile::GetIcmIntent(), 0);
  }
  return c;
}

int16_t png_write_document(canvas* c, bool with_alpha, int16_t) {
  if (!c) return 1;
  // Alpha is written when it is asked for and the canvas carries the flag make_alpha_layer sets.
  // The file has four channels either way.
  const bool alpha = with_alpha && (c->flags & kTransparentFileCanvasFlag);
  const int64_t estimate = int64_t(c->width) * c->height * 4 / 2;
  WriteState s;
  s.out = create_document_output_file(c, static_cast<int32_t>(std::min<int64_t>(estimate, INT32_MAX)), kPngFileType,
                                      kProgramCreator);
  if (!s.out) return 1;
  // libpng's own messages are not shown, so a write it gives up on is told as a file that could
  // not be written; the partial file goes with the stream and the earlier file stays whole.
  const auto refused = [] {
    error_alert(kWriteFailedMessage);
    return int16_t(1);
  };
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_png_error, quiet_png_warning);
  if (!s.png || !(s.info = png_create_info_struct(s.png))) return refused();
  const std::string& chunk_name = profile_chunk_name();
  png_set_write_fn(s.png, s.out, png_stream_write, png_stream_flush);
  // The rows hold 0xAARRGGBB values, in memory B, G, R, A on a little-endian host. The inversion
  // turns the transparency of the top byte into PNG's opacity.
  png_set_bgr(s.png);
  if (alpha) png_set_invert_alpha(s.png);
  png_set_write_status_fn(s.png, png_row_progress);

  // Cut to a whole number: 72 per inch gives 2834, which reads back as 71.98.
  const auto per_metre = static_cast<png_uint_32>(c->resolution / kMetresPerInch);
  CMDocument* cm = c->colour_document;
  if (cm && cm->EmbedProfile() && cm->embedded_profile()) {
    // The first call asks for the size, the second fills the buffer. A different length the second
    // time drops the profile, so that no partial one is embedded.
    const uint32_t size = cm->GetProfileData(nullptr, 0);
    if (size > 0) {
      s.profile.resize(size);
      if (cm->GetProfileData(s.profile.data(), size) != size) s.profile.clear();
    }
  }
  const auto w = static_cast<png_uint_32>(c->width), h = static_cast<png_uint_32>(c->height);
  if (!png_stage(s.png, [&] {
        // libpng checks the profile against the header's colour type, so the header comes first.
        png_set_IHDR(s.png, s.info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_pHYs(s.png, s.info, per_metre, per_metre, PNG_RESOLUTION_METER);
        if (!s.profile.empty())
          png_set_iCCP(s.png, s.info, chunk_name.c_str(), PNG_COMPRESSION_TYPE_BASE, s.profile.data(),
                       static_cast<png_uint_32>(s.profile.size()));
        png_write_info(s.png, s.info);
        s.rows.assign(h, nullptr);
        for (png_uint_32 y = 0; y < h; ++y) s.rows[y] = static_cast<png_bytep>(png_malloc(s.png, size_t(w) * 4));
      }))
    return refused();

  unsigned char title[256] = {};
  get_indexed_pstring(title, kFrameTextList, kWriteProgressItem);
  begin_progress(title);
  track_progress(s.png, static_cast<int32_t>(h) * 2);
  reset_layer_pick_cache();
  // All rows are composited before libpng encodes the first; these steps take the first half of
  // the row count and the encoding the second.
  for (png_uint_32 y = 0; y < h; ++y) {
    get_composited_row(c, static_cast<int16_t>(y), 0, c->width, reinterpret_cast<uint32_t*>(s.rows[y]), 0,
                       alpha ? 1 : 0, alpha ? 0 : 1);
    png_row_progress(s.png, y, 0);
  }
  const bool written = png_stage(s.png, [&] {
    png_write_image(s.png, s.rows.data());
    png_write_end(s.png, s.info);
  });
  end_progress();
  // Cleared before s destroys the handle, so that a later handle at the same address is not taken
  // for the tracked one.
  g_progress.tracked = nullptr;
  if (!written) return refused();
  // The file takes its name only once all of it is on the disk; libpng says nothing of a disk
  // that filled up, so that is told here.
  return commit_document_output_or_report(s.out) ? 0 : 1;
}
