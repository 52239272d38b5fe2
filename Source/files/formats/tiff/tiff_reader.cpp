/*
 * Opens a TIFF stream as a canvas, or just reports its size. The header sets the byte order, the
 * directory walk fills the image record in the shared codec state, and flags, palette and grey
 * ramp are derived from that record. The image's layout is checked before a canvas is made or
 * reset; rows then come one by one from the strip reader and go into the colour plane and, where
 * there is one, a mask channel. A ReadSession holds the CMYK converter and cleans up the codec
 * state on every way out of the read. The state is a single shared object, so reads and probes
 * must not overlap.
 */
#include "files/formats/tiff/tiff_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "color/cm_settings.h"
#include "color/cmyk_import.h"
#include "color/separation_tables.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "files/file_paths.h"
#include "files/formats/foreign_formats.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/formats/tiff/tiff_decompress.h"
#include "files/formats/tiff/tiff_state.h"
#include "files/formats/tiff/tiff_strips.h"
#include "files/native/native_records.h"
#include "palettes/selector_cursors.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"

namespace {

// Both marks are two equal bytes, so they compare the same in either byte order.
constexpr uint16_t kLittleEndianMark = 0x4949;
constexpr uint16_t kBigEndianMark = 0x4D4D;
constexpr int kMostDirectories = 1024;  // a chain of directories that loops ends here

// Entries with tags not listed here are skipped.
enum Tag : uint16_t {
  kNewSubfileType = 254,
  kSubfileType = 255,
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kXResolution = 282,
  kPlanarConfiguration = 284,
  kResolutionUnit = 296,
  kPredictor = 317,
  kColorMap = 320,
  kIccProfile = 34675,
};

constexpr uint16_t kPhotometricWhiteIsZero = 0;
constexpr uint16_t kPhotometricBlackIsZero = 1;
constexpr uint16_t kPhotometricRgb = 2;
constexpr uint16_t kPhotometricPalette = 3;
constexpr uint16_t kPhotometricCmyk = 5;
constexpr uint16_t kCompressionNone = 1;
constexpr uint16_t kCompressionLzw = 5;
constexpr uint16_t kCompressionJpegVariant = 32865;
// Uncompressed, modified Huffman, LZW, PackBits and ThunderScan, in that order.
constexpr uint16_t kAcceptedCompressions[] = {1, 2, 5, 32773, 32809};
// More samples than these are not an image this program can hold.
constexpr uint16_t kMostSamples = 8;

// Depends on big_endian, so read_header must have set it before anything else in the file is
// decoded.
uint16_t u16(const uint8_t* p) { return tiff_codec_state().big_endian ? get_be16(p) : get_le16(p); }
uint32_t u32(const uint8_t* p) { return tiff_codec_state().big_endian ? get_be32(p) : get_le32(p); }

// The fallback stands in when no value can be had from the field, so one unreadable entry does not
// by itself end the read.
uint32_t first_value(std::istream& in, const TiffField& f, uint32_t fallback) {
  const std::vector<uint32_t> v = tiff_field_values(in, f, 1);
  return v.empty() ? fallback : v[0];
}

// The header: the byte order and the first directory's offset; false when it is not a TIFF
// header.
bool read_header(std::istream& in, uint32_t* first_directory) {
  TiffCodecState& st = tiff_codec_state();
  uint8_t head[8];
  if (tiff_read_at(in, 0, head, sizeof head) != sizeof head) return false;
  // The order is not known yet, but the mark reads the same either way.
  const uint16_t mark = get_le16(head);
  if (mark != kLittleEndianMark && mark != kBigEndianMark) return false;
  st.big_endian = mark == kBigEndianMark;
  // Also confirms the byte order: 42 read the wrong way round would be 10752.
  if (u16(head + 2) != 42) return false;
  *first_directory = u32(head + 4);
  return true;
}

// An entry is twelve bytes: tag at 0, type at 2, count at 4, value or offset at 8. When a tag is
// repeated, the later entry wins.
void read_directory_entries(std::istream& in, const std::vector<uint8_t>& entries, TiffImageInfo& info) {
  for (size_t at = 0; at + 12 <= entries.size(); at += 12) {
    const uint8_t* e = entries.data() + at;
    TiffField f;
    f.type = u16(e + 2);
    f.count = u32(e + 4);
    // The four bytes are kept as they are in the file, because how they are to be read depends on
    // the type.
    std::memcpy(f.value, e + 8, 4);
    switch (u16(e)) {
      case kNewSubfileType: info.new_subfile_type = static_cast<uint16_t>(first_value(in, f, 0)); break;
      case kSubfileType: info.subfile_type = static_cast<uint16_t>(first_value(in, f, 1)); break;
      // The clamp keeps sizes from 2^31 up from turning negative in the cast.
      case kImageWidth: info.width = static_cast<int32_t>(std::min<uint32_t>(first_value(in, f, 0), INT32_MAX)); break;
      case kImageLength: info.height = static_cast<int32_t>(std::min<uint32_t>(first_value(in, f, 0), INT32_MAX)); break;
      case kBitsPerSample: info.bits_per_sample = static_cast<uint16_t>(first_value(in, f, 1)); break;
      case kCompression: info.compression = static_cast<uint16_t>(first_value(in, f, 1)); break;
      case kPhotometric: info.photometric = static_cast<uint16_t>(first_value(in, f, 0)); break;
      // Only the field is kept; the list of offsets may lie elsewhere in the file and is not read
      // during the directory walk.
      case kStripOffsets: info.strip_offsets = f; break;
      case kSamplesPerPixel: info.samples_per_pixel = static_cast<uint16_t>(first_value(in, f, 1)); break;
      // The largest value makes the whole image one strip, which is what TIFF means when the tag
      // is absent.
      case kRowsPerStrip: info.rows_per_strip = first_value(in, f, 0xFFFFFFFFu); break;
      case kStripByteCounts: info.strip_byte_counts = f; break;
      // A rational takes eight bytes and cannot fit in the entry, so the four bytes are its
      // offset.
      case kXResolution: info.x_resolution_offset = u32(f.value); break;
      case kPlanarConfiguration: info.planar_configuration = static_cast<uint16_t>(first_value(in, f, 1)); break;
      case kResolutionUnit: info.resolution_unit = static_cast<uint16_t>(first_value(in, f, 2)); break;
      case kPredictor: info.predictor = static_cast<uint16_t>(first_value(in, f, 1)); break;
      case kColorMap: info.colour_map_offset = u32(f.value); break;
      case kIccProfile:
        info.icc_offset = u32(f.value);
        info.icc_count = f.count;
        break;
      default: break;
    }
  }
}

// Walks the directories from the first one to the first full-resolution image and leaves its
// fields in the codec's image record; false when none qualifies.
bool choose_directory(std::istream& in, uint32_t offset) {
  TiffCodecState& st = tiff_codec_state();
  std::set<uint32_t> visited;
  // Stops at a zero offset, at an offset already seen, or at the limit, so a chain that loops back
  // on itself ends.
  for (int n = 0; n < kMostDirectories && offset != 0 && visited.insert(offset).second; ++n) {
    // Starts afresh for each directory, so fields of a skipped thumbnail do not leak into the next
    // image.
    st.info = TiffImageInfo{};
    uint8_t count_bytes[2];
    if (tiff_read_at(in, offset, count_bytes, 2) != 2) return false;
    const uint16_t count = u16(count_bytes);
    std::vector<uint8_t> entries(size_t(count) * 12);
    entries.resize(tiff_read_at(in, uint64_t(offset) + 2, entries.data(), entries.size()));
    // A directory cut short by the end of the file is not an image to trust.
    if (entries.size() != size_t(count) * 12) return false;
    read_directory_entries(in, entries, st.info);
    const TiffImageInfo& info = st.info;
    // Bit 0 marks a reduced-resolution image and bit 2 a transparency mask; either rules the
    // directory out. A value of 2, a page of several, is accepted.
    if (info.subfile_type == 1 && (info.new_subfile_type & 0x5) == 0) return true;
    uint8_t next[4];
    // The next offset follows the entries: a directory at 8 with 10 entries has it at 8 + 2 + 120
    // = 130. The sum is made in 64 bits, as offsets near 4 GB would wrap.
    if (tiff_read_at(in, uint64_t(offset) + 2 + size_t(count) * 12, next, 4) != 4) return false;
    offset = u32(next);
  }
  return false;
}

// Resets what an earlier read or probe left behind and measures the stream. The error flags are
// cleared before each seek, since a seek on a failed stream does nothing.
void begin_codec(std::istream& in) {
  TiffCodecState& st = tiff_codec_state();
  tiff_clear_read_buffers();
  st.info = TiffImageInfo{};
  in.clear();
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  st.file_length = end > 0 ? static_cast<uint64_t>(end) : 0;
  in.clear();
  in.seekg(0);
}

void derive_flags(TiffImageInfo& info) {
  const uint16_t k = info.photometric, spp = info.samples_per_pixel;
  info.palette = k == kPhotometricPalette;
  info.full_colour = (k == kPhotometricRgb && spp == 3) || info.palette || (k == kPhotometricCmyk && spp == 4);
  // A palette image counts as having extra samples, so read_tiff_file gives it a mask channel too.
  info.extra_samples = (k == kPhotometricRgb && spp >= 4) || info.palette || (k == kPhotometricCmyk && spp >= 5);
  info.white_is_zero = k == kPhotometricWhiteIsZero;
  info.predictor_on = info.compression == kCompressionLzw && info.predictor == 2;
  info.planes = info.planar_configuration == 2 ? 3 : 1;
  // Runs before the depth is checked, so the shift is limited to depths below 16 whatever the file
  // says.
  info.levels = info.bits_per_sample < 16 ? 1 << info.bits_per_sample : 65536;
}

// The default branch is for the two grey kinds; the caller has to refuse unknown photometric
// values first.
bool bits_accepted(const TiffImageInfo& info) {
  const uint16_t b = info.bits_per_sample;
  switch (info.photometric) {
    case kPhotometricPalette: return b == 4 || b == 8;
    case kPhotometricRgb:
    case kPhotometricCmyk: return b == 8;
    default: return b == 1 || b == 4 || b == 6 || b == 8;
  }
}

void read_colour_map(std::istream& in) {
  TiffCodecState& st = tiff_codec_state();
  // Without a map each entry is just the default mask byte over black.
  std::fill(std::begin(st.palette), std::end(st.palette), st.default_mask);
  const TiffImageInfo& info = st.info;
  if (!info.colour_map_offset || info.bits_per_sample > 8) return;
  const size_t n = size_t(1) << info.bits_per_sample;
  // Zeroed first, so colours missing from a truncated file come out black.
  std::vector<uint8_t> map(n * 6, 0);
  tiff_read_at(in, info.colour_map_offset, map.data(), map.size());
  for (size_t i = 0; i < n; ++i) {
    // The map holds all reds, then all greens, then all blues, 16 bits each, of which the high
    // byte is kept. With 16 colours, entry 3 has red at byte 6, green at 38 and blue at 70.
    const uint32_t r = u16(&map[2 * i]) >> 8, g = u16(&map[2 * (n + i)]) >> 8, b = u16(&map[2 * (2 * n + i)]) >> 8;
    st.palette[i] = st.default_mask | r << 16 | g << 8 | b;
  }
}

// The profile's bytes; none when the file holds less than it claims.
std::vector<uint8_t> read_profile(std::istream& in) {
  const TiffCodecState& st = tiff_codec_state();
  const TiffImageInfo& info = st.info;
  std::vector<uint8_t> bytes;
  // Compares with what is left after the offset, so an absurd count is turned down before any
  // memory is asked for.
  if (info.icc_offset == 0 || info.icc_count == 0 || info.icc_offset >= st.file_length ||
      info.icc_count > st.file_length - info.icc_offset)
    return bytes;
  bytes.resize(size_t(info.icc_count) + 1);
  if (tiff_read_at(in, info.icc_offset, bytes.data(), info.icc_count) != info.icc_count) bytes.clear();
  else bytes.resize(info.icc_count);
  return bytes;
}

// Needs levels from derive_flags, which it divides by. With 256 levels values map to themselves;
// with 16, value 1 becomes 16, 15 becomes 240, and indexes from 16 up are held at 255.
void build_grey_ramp() {
  TiffCodecState& st = tiff_codec_state();
  for (int i = 0; i < 256; ++i) st.grey_ramp[i] = static_cast<uint8_t>(std::min<int64_t>(255, int64_t(i) * 256 / st.info.levels));
}

// What the read holds on to until it ends, whichever way.
struct ReadSession {
  // The codec state points into this object, which is why it cannot be copied and why the
  // destructor takes the pointer back before the converter is destroyed.
  explicit ReadSession(const std::wstring& name) : converter(name) { tiff_codec_state().cmyk = &converter; }
  ~ReadSession() {
    TiffCodecState& st = tiff_codec_state();
    tiff_free_read_buffers();
    // loaded_tables stays false when separations were loaded already, so the call is told whether
    // this read did the loading.
    release_separation_tables(loaded_tables);
    st.cmyk = nullptr;
    st.cmyk_through_transform = false;
  }
  ReadSession(const ReadSession&) = delete;
  ReadSession& operator=(const ReadSession&) = delete;

  CmykImportConverter converter;
  bool loaded_tables = false;
  bool tables_ready = false;
};

canvas* refuse(int16_t alert) {
  error_alert(alert);
  return nullptr;
}

}  // namespace

TiffCodecState& tiff_codec_state() {
  static TiffCodecState state;
  return state;
}

// On success the canvas is returned; on failure null, after the session's destructor has freed the
// buffers. Checks that depend on the file's layout come before the canvas is touched, so a refusal
// there leaves the current canvas as it was. Later failures go through abandon.
canvas* read_tiff_file(std::istream& in, const std::string& file_name, bool into_current, bool placing,
                       bool reference, bool interactive, bool* cancelled) {
  if (cancelled) *cancelled = false;
  TiffCodecState& st = tiff_codec_state();
  const std::wstring wide_name = file_name_of_path(TQZStringUTF8(file_name)).GetWide();
  ReadSession session(wide_name);
  // The top byte of a pixel is its mask: 0 when placing, 255 otherwise. Must be set before
  // read_colour_map, which puts it into the palette.
  st.default_mask = placing ? 0u : 0xFF000000u;
  begin_codec(in);

  uint32_t first = 0;
  if (!read_header(in, &first)) return refuse(kTiffHeaderAlert);
  if (!choose_directory(in, first)) return refuse(kTiffNoImageAlert);
  TiffImageInfo& info = st.info;

  // The rational keeps its fraction: writers store a resolution over a large denominator, and its
  // whole part alone is up to a pixel an inch off (2.54 in a file that counts centimetres).
  double resolution = 0;
  if (info.x_resolution_offset) {
    uint8_t rational[8] = {};
    if (tiff_read_at(in, info.x_resolution_offset, rational, 8) == 8) {
      const uint32_t den = u32(rational + 4);
      // A zero denominator gives 0, which ends up as the default of 72.
      resolution = den ? double(u32(rational)) / den : 0;
    }
  }
  // The canvas stores pixels an inch: 118.11 a centimetre becomes about 300. The test for a usable
  // value is made before this conversion, so 0.5 a centimetre gives 72.
  const bool centimetres = info.resolution_unit == 3;
  if (info.compression == kCompressionJpegVariant) return refuse(kTiffJpegCompressionAlert);
  // The predictor matters only with LZW; other compressions pass whatever its value.
  if (std::find(std::begin(kAcceptedCompressions), std::end(kAcceptedCompressions), info.compression) ==
          std::end(kAcceptedCompressions) ||
      (info.compression == kCompressionLzw && info.predictor > 2))
    return refuse(kTiffCompressionAlert);

  derive_flags(info);
  const uint16_t k = info.photometric;
  if (k != kPhotometricWhiteIsZero && k != kPhotometricBlackIsZero && k != kPhotometricRgb && k != kPhotometricPalette &&
      k != kPhotometricCmyk)
    return refuse(kTiffPhotometricAlert);
  // Only a warning: the read goes on without the samples beyond the fourth or fifth being a reason
  // to refuse, up to kMostSamples.
  if ((k == kPhotometricRgb && info.samples_per_pixel >= 5) || (k == kPhotometricCmyk && info.samples_per_pixel >= 6))
    alert_message_number(kTiffExtraSamplesWarning);
  if (!bits_accepted(info) || info.samples_per_pixel > kMostSamples) return refuse(kTiffDepthAlert);
  if (info.bits_per_sample <= 8) read_colour_map(in);
  // Planes are read only where each holds one colour of an RGB image, uncompressed or LZW: the
  // other layouts have no row conversion that stays inside the planes' rows.
  if (info.planar_configuration != 1 &&
      !(info.planar_configuration == 2 && k == kPhotometricRgb && info.samples_per_pixel == 3 &&
        (info.compression == kCompressionNone || info.compression == kCompressionLzw)))
    return refuse(kTiffPlanarAlert);
  // An image without rows or columns is no image to open, whatever memory is free; a size no
  // canvas can have is refused before anything is allocated for it.
  if (info.width < 1 || info.height < 1) return refuse(kTiffNoImageAlert);
  // Has to come before the int16_t casts below, where a height of 40000 would become -25536.
  if (refuse_image_larger_than_a_canvas(info.height, info.width)) return nullptr;
  const std::vector<uint8_t> profile = read_profile(in);
  build_grey_ramp();

  if (k == kPhotometricCmyk) {
    // The setup name is passed as a Pascal string, length byte first, so it must not exceed 255
    // bytes.
    unsigned char setup[256] = {};
    setup[0] = static_cast<unsigned char>(std::strlen(kStandardSeparationSetup));
    std::memcpy(setup + 1, kStandardSeparationSetup, setup[0]);
    // Tables already in memory are used as they are; loading is tried only when there are none.
    session.tables_ready = separations_loaded() || load_separation_tables(setup, &session.loaded_tables);
  }
  if (!tiff_prepare_strips(in)) return refuse(kOutOfMemoryAlert);
  if (info.compression == kCompressionLzw && !tiff_allocate_lzw_table())
    return refuse(kOutOfMemoryAlert);
  tiff_reset_strips();
  set_cursor_by_id(kBusyCursor, 0);

  const int16_t h = static_cast<int16_t>(info.height), w = static_cast<int16_t>(info.width);
  canvas* c = into_current ? reset_canvas_picture(h, w, false) : create_canvas(h, w, file_name, 0, true);
  if (!c) {
    // No alert from here when the current canvas could not be reset.
    if (!into_current) error_alert(kTiffNoCanvasAlert);
    return nullptr;
  }
  // Gives up after the canvas exists. A canvas made here is released; the current one is left in
  // place, though its picture has been reset already. Once the progress display is open,
  // end_progress has to be called first.
  auto abandon = [&]() -> canvas* {
    if (!into_current) release_cruiser(c);
    set_pointer_cursor();
    return nullptr;
  };

  uint8_t convert = 0;
  // An RGB file read back into its document (Revert) decides its profile again: the pixels are
  // the file's, and so is the profile they are in, whatever was assigned since.
  if (c->colour_document && (!into_current || k == kPhotometricRgb)) {
    const void* bytes = profile.empty() ? nullptr : profile.data();
    const uint32_t size = static_cast<uint32_t>(profile.size());
    if (k == kPhotometricCmyk) {
      if (!session.converter.Prepare(c->colour_document, bytes, size, reference, interactive)) {
        // Prepare can also fail without the user cancelling, so the converter's own flag is passed
        // on; a failed ResolveOpenProfile below is reported as a cancel.
        if (cancelled) *cancelled = session.converter.cancelled;
        return abandon();
      }
    } else if (k == kPhotometricRgb) {
      if (!c->colour_document->ResolveOpenProfile(reference ? current_canvas : nullptr, bytes, size, wide_name, &convert,
                                                  reference, interactive)) {
        if (cancelled) *cancelled = true;
        return abandon();
      }
    }
  }
  // The transform is used only when the separation tables are there as well.
  st.cmyk_through_transform = session.tables_ready && session.converter.transform;
  if (!into_current) set_cursor_by_id(kBusyCursor, 0);
  tiff_reset_strips();

  MaskChannel* alpha = nullptr;
  if (info.extra_samples) {
    ChannelEntry* entry = add_canvas_channel(c, nullptr);
    if (!entry || !entry->mask) return abandon();
    alpha = entry->mask;
  }

  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, kTiffReadingProgressItem);
  begin_progress(title);
  uint32_t* pixels = st.strips.pixel_row.data();
  IPictureDatabase* colour = c->plane_database(plane_colour);
  IPictureDatabase* mask = alpha ? alpha->mask_plane.database() : nullptr;
  for (int16_t y = 0; y < h; ++y) {
    // No row number is passed: each call gives the next row, so the rows must be read in order and
    // none skipped.
    tiff_read_row(in, pixels);
    if (alpha) {
      // The mask is taken from the pixels before their top byte is cleared; the other way round it
      // would be lost.
      if (mask) mask->pb_put_mask(y, 0, w, pixels, 3, true);
      for (int16_t x = 0; x < w; ++x) pixels[x] &= 0x00FFFFFFu;
    }
    colour->pb_put(y, 0, w, pixels);
    // Progress is in 65536ths: row 50 of 200 reports 16384. The product is made in 64 bits because
    // it can pass the 32-bit limit for tall images.
    if (set_progress(static_cast<uint16_t>(std::min<int64_t>(int64_t(y) * 65536 / h, 65535)), true)) {
      end_progress();
      return abandon();
    }
  }
  end_progress();
  // Copied out before the buffers are freed, as the flags live in the strip state.
  const bool damaged = st.strips.error != 0, cut_short = st.strips.cut_short != 0;
  // The session's destructor calls this again, so it must bear being called twice.
  tiff_free_read_buffers();
  // Below one pixel a unit there is no usable resolution, as when none is given.
  c->resolution = resolution >= 1 ? static_cast<float>(centimetres ? resolution * 2.54 : resolution) : 72.0f;
  c->resolution_units[3] = centimetres ? 2 : 1;
  // A damaged strip discards the result, while a file merely cut short keeps its canvas and gets a
  // message at the end.
  if (damaged) {
    error_alert(kTiffDamagedStripAlert);
    return abandon();
  }
  if (alpha) {
    c->mask_bounds = ShortRect{0, 0, h, w};
    c->selection_state.mask_selection = 0;
  }
  // convert is set by ResolveOpenProfile alone, for RGB files. The conversion waits until the
  // pixels are all in place in the file's own profile.
  if (convert && current_canvas && current_canvas->colour_document)
    c->convert_to_profile(current_canvas->colour_document->GetProfile(), selected_cm_engine(), cm_icm_intent(), 0);
  set_pointer_cursor();
  if (cut_short) error_alert(kDamagedFileMessage);
  return c;
}

// Goes through the same header and directory steps as a full read and so overwrites the shared
// image record. Both sizes stay 0 when there is no valid header or no full-resolution image.
void tiff_probe(std::istream& in, int16_t* height, int16_t* width) {
  *height = *width = 0;
  begin_codec(in);
  uint32_t first = 0;
  if (!read_header(in, &first) || !choose_directory(in, first)) return;
  *height = static_cast<int16_t>(tiff_codec_state().info.height);
  *width = static_cast<int16_t>(tiff_codec_state().info.width);
}
