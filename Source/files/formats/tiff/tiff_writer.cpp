/*
 * A canvas is saved as an uncompressed little-endian TIFF with 8-bit RGB samples and, on request,
 * the first mask channel as alpha. write_tiff_file computes every offset first, writes the
 * directory and blank strip arrays, then passes composited rows to tiff_write_row, which notes
 * where strips begin and how long they are. When the pixels are out, it goes back and fills in the
 * arrays. The strip bookkeeping lives in the shared tiff_codec_state record, which has to be set
 * up before the first row and is cleared when the session ends.
 */
#include "files/formats/tiff/tiff_writer.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/circular_lists.h"
#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "files/doc_file_types.h"
#include "files/formats/foreign_formats.h"
#include "files/formats/tiff/tiff_state.h"
#include "files/native/document_info.h"
#include "files/native/native_records.h"
#include "files/native/riff_format.h"
#include "files/output_file.h"
#include "PicDB/picture_database.h"

namespace {

constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;
constexpr uint16_t kUndefined = 7;
constexpr uint32_t kResolutionDenominator = 10000;
constexpr uint16_t kUnassociatedAlpha = 2;

// Values go out byte by byte through put_le16 and put_le32, so the file agrees with its "II" mark
// on any machine. Stream failures are not reported here; write_tiff_file looks for them once at
// the end.
class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::ostream& out) : out_(out) {}
  void u16(uint16_t v) {
    uint8_t b[2];
    put_le16(b, v);
    out_.write(reinterpret_cast<const char*>(b), 2);
  }
  void u32(uint32_t v) {
    uint8_t b[4];
    put_le32(b, v);
    out_.write(reinterpret_cast<const char*>(b), 4);
  }
  void bytes(const void* p, size_t n) { out_.write(static_cast<const char*>(p), static_cast<std::streamsize>(n)); }
  // An entry whose value is one SHORT, left-justified in the four value bytes.
  void short_entry(uint16_t tag, uint32_t count, uint16_t value) {
    u16(tag);
    u16(kShort);
    u32(count);
    u16(value);
    u16(0);
  }
  void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  }
  uint32_t position() const { return static_cast<uint32_t>(out_.tellp()); }

 private:
  std::ostream& out_;
};

// The profile the document embeds in its files; empty when it embeds none.
std::vector<uint8_t> embedded_profile_bytes(canvas* c) {
  std::vector<uint8_t> bytes;
  CMDocument* cm = c->colour_document;
  ICMProfile* own = cm && cm->EmbedProfile() ? cm->embedded_profile() : nullptr;
  if (!own) return bytes;
  // The first call only asks for the size. If the second delivers a different amount, the result
  // is emptied and the file is written without a profile entry.
  const uint32_t size = cm->GetProfileData(nullptr, 0);
  if (size == 0) return bytes;
  bytes.resize(size);
  if (cm->GetProfileData(bytes.data(), size) != size) bytes.clear();
  return bytes;
}

MaskChannel* first_mask_channel(canvas* c) {
  // The cast relies on the list link lying at the very start of MaskChannel.
  return list_is_empty(&c->mask_channels) ? nullptr : reinterpret_cast<MaskChannel*>(c->mask_channels.next);
}

// Clears the shared write state and releases the output on every return after its creation,
// including those where out is still null.
struct WriteSession {
  ~WriteSession() {
    TiffWriteState& w = tiff_codec_state().write;
    w = TiffWriteState{};
    release_document_output(out);
  }
  std::ostream* out = nullptr;
};

}  // namespace

// Expects w.width pixels and the strip bookkeeping already set up by write_tiff_file.
void tiff_write_row(std::ostream& out, const uint32_t* pixels) {
  TiffWriteState& w = tiff_codec_state().write;
  uint8_t* p = w.row_bytes.data();
  for (int32_t x = 0; x < w.width; ++x) {
    const uint32_t v = pixels[x];
    *p++ = static_cast<uint8_t>(v >> 16);
    *p++ = static_cast<uint8_t>(v >> 8);
    *p++ = static_cast<uint8_t>(v);
    // The mask byte is turned into alpha: mask 0 is stored as 255, opaque, the reverse of what the
    // strip reader does.
    if (w.alpha) *p++ = static_cast<uint8_t>(255 - (v >> 24));
  }
  out.write(reinterpret_cast<const char*>(w.row_bytes.data()), w.bytes_per_row);
  // True when the row just written completes a full strip. A shorter last strip never gets here
  // and is recorded by write_tiff_file after its loop.
  if (w.strip_to_go - w.bytes_per_row < 1) {
    if (w.strip_index < w.strip_count) {
      w.strip_offsets[static_cast<size_t>(w.strip_index)] = w.data_position;
      w.strip_byte_counts[static_cast<size_t>(w.strip_index)] = static_cast<uint32_t>(w.full_strip_size);
    }
    w.data_position += static_cast<uint32_t>(w.full_strip_size);
    ++w.strip_index;
    w.strip_to_go = w.full_strip_size;
  } else {
    w.strip_to_go -= w.bytes_per_row;
  }
}

int16_t write_tiff_file(canvas* c, bool with_alpha, bool write_info) {
  if (!c) return 1;
  MaskChannel* alpha_channel = with_alpha ? first_mask_channel(c) : nullptr;
  set_cursor_by_id(kBusyCursor, 0);
  if (c->width < 1 || c->height < 1) {
    error_alert(kTiffNothingToWriteAlert);
    return 1;
  }
  WriteSession session;
  TiffWriteState& w = tiff_codec_state().write;
  w = TiffWriteState{};
  w.alpha = alpha_channel != nullptr;
  w.width = c->width;
  w.bytes_per_row = (w.alpha ? 4 : 3) * w.width;
  // A row wider than the strip limit still gets a strip of its own, which also keeps the next
  // division away from zero.
  w.rows_per_strip = std::max(1, kTiffMostStripBytes / w.bytes_per_row);
  // Rounded up so that leftover rows get a strip: 100 rows at 27 per strip give 126 / 27 = 4
  // strips, the last with 19 rows.
  w.strip_count = (c->height + w.rows_per_strip - 1) / w.rows_per_strip;
  w.full_strip_size = w.bytes_per_row * w.rows_per_strip;
  w.strip_to_go = w.full_strip_size;
  try {
    w.strip_offsets.assign(static_cast<size_t>(w.strip_count) + 16, 0);
    w.strip_byte_counts.assign(static_cast<size_t>(w.strip_count) + 32, 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return 1;
  }
  // About 3.06 bytes per pixel, worked out in 64 bits and capped to fit the parameter: 1000 by
  // 1000 pixels give 3060512.
  const int64_t estimate = int64_t(c->width) * 306 * c->height / 100 + 512;
  session.out = create_document_output_file(c, static_cast<int32_t>(std::min<int64_t>(estimate, INT32_MAX)),
                                            foreign_file_type(kDocFileTiff), kProgramCreator);
  if (!session.out) return 1;  // the output file's own message has told why
  std::ostream& out = *session.out;
  LittleEndianWriter le(out);

  const std::vector<uint8_t> profile = embedded_profile_bytes(c);
  const uint32_t p = static_cast<uint32_t>(profile.size());
  // The alpha sample is named in its own entry: without it every other reader takes a fourth
  // sample of an RGB image for a malformed file.
  const uint16_t n = 14 + (w.alpha ? 1 : 0) + (p > 0 ? 1 : 0);
  const uint32_t s = static_cast<uint32_t>(w.strip_count);
  // The directory ends after 8 header bytes, a 2-byte count, n entries of 12 bytes and a 4-byte
  // link. Then follow two resolutions (16 bytes), the profile, the sample depths, the strip
  // offsets and the strip counts. With n = 14, one strip, no alpha and no profile: x = 182, b =
  // 198, o = 204, counts = 208, and pixels start at 210. The writes below must keep exactly this
  // order and these sizes, and n must match the entries written.
  const uint32_t x = 14 + 12u * n;
  const uint32_t b = x + 16 + p;
  const uint32_t o = b + (w.alpha ? 8 : 6);
  const uint32_t counts = o + 4 * s;
  w.data_position = counts + 2 * s;
  const uint16_t samples = w.alpha ? 4 : 3;

  le.bytes("II", 2);
  le.u16(42);
  le.u32(8);
  le.u16(n);
  le.entry(254, kLong, 1, 0);
  le.short_entry(256, 1, static_cast<uint16_t>(c->width));
  le.short_entry(257, 1, static_cast<uint16_t>(c->height));
  le.entry(258, kShort, samples, b);
  le.short_entry(259, 1, 1);
  le.short_entry(262, 1, 2);
  // One strip's offset and up to two strips' counts fit in their entries' value bytes, and are
  // written back there once known.
  const uint32_t offsets_at = s == 1 ? le.position() + 8 : o;
  // For a single strip this o is only a placeholder: offsets_at points at these four value bytes,
  // 8 bytes into the entry.
  le.entry(273, kLong, s, o);
  le.short_entry(277, 1, samples);
  le.entry(278, kLong, 1, static_cast<uint32_t>(w.rows_per_strip));
  const uint32_t counts_at = s <= 2 ? le.position() + 8 : counts;
  le.entry(279, kShort, s, counts);
  le.entry(282, kRational, 1, x);
  le.entry(283, kRational, 1, x + 8);
  le.short_entry(284, 1, 1);
  le.short_entry(296, 1, 2);
  // The colour samples are the composite as it is seen, not multiplied by the mask: the alpha is
  // unassociated.
  if (w.alpha) le.short_entry(338, 1, kUnassociatedAlpha);
  if (p > 0) le.entry(34675, kUndefined, p, x + 16);
  le.u32(0);
  // Rounded to the nearest ten-thousandth: 72 is stored as 720000 / 10000.
  const uint32_t numerator = static_cast<uint32_t>(c->resolution * double(kResolutionDenominator) + 0.5);
  for (int i = 0; i < 2; ++i) {
    le.u32(numerator);
    le.u32(kResolutionDenominator);
  }
  if (p > 0) le.bytes(profile.data(), p);
  for (uint16_t i = 0; i < samples; ++i) le.u16(8);
  // The two arrays' room, filled in after the pixels.
  std::vector<uint8_t> room(6 * size_t(s), 0);
  // Six bytes per strip, four for the offset and two for the count, bring the stream to
  // data_position, where the first strip must start.
  le.bytes(room.data(), room.size());

  try {
    w.pixels.assign(static_cast<size_t>(w.width), 0);
    w.row_bytes.assign(static_cast<size_t>(w.bytes_per_row), 0);
  } catch (const std::bad_alloc&) {
    // The directory is already written by now, but the output has not been committed; the session
    // releases it on return.
    error_alert(kOutOfMemoryAlert);
    return 1;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, kTiffWritingProgressItem);
  begin_progress(title);
  reset_layer_pick_cache();
  IPictureDatabase* mask = alpha_channel ? alpha_channel->mask_plane.database() : nullptr;
  // The loop stops at the first failed write, and the check after it turns that into the alert.
  for (int16_t y = 0; y < c->height && out; ++y) {
    get_composited_row(c, y, 0, c->width, w.pixels.data(), 0, 0, 0);
    // The sample is the channel's value as the channel shows it: an inverted channel is stored
    // as it is, a plain one the other way round.
    if (mask) mask->pb_get_mask(y, 0, c->width, w.pixels.data(), 3, alpha_channel->flags == 0);
    else if (w.alpha) for (uint32_t& v : w.pixels) v &= 0x00FFFFFFu;
    tiff_write_row(out, w.pixels.data());
    set_progress(static_cast<uint16_t>(std::min<int64_t>(int64_t(y) * 65536 / c->height, 65535)), true);
  }
  w.pixels = {};
  // Records a last strip that stayed below full size. If the rows filled it exactly,
  // tiff_write_row has already reset strip_to_go and there is nothing left to note.
  if (w.strip_to_go != w.full_strip_size && w.strip_index < w.strip_count) {
    w.strip_offsets[static_cast<size_t>(w.strip_index)] = w.data_position;
    w.strip_byte_counts[static_cast<size_t>(w.strip_index)] = static_cast<uint32_t>(w.full_strip_size - w.strip_to_go);
  }
  end_progress();
  out.flush();
  // The arrays can only be filled in now, since tiff_write_row collected them during the loop.
  // They go to the reserved room, or into the directory entries when they are short enough.
  out.seekp(offsets_at);
  for (uint32_t i = 0; i < s; ++i) le.u32(w.strip_offsets[i]);
  out.seekp(counts_at);
  for (uint32_t i = 0; i < s; ++i) le.u16(static_cast<uint16_t>(w.strip_byte_counts[i]));
  out.seekp(0, std::ios::end);
  // A stream keeps its fail state, so this one test covers all the writes and seeks above. A
  // failed stream is not committed.
  if (out.fail() || !commit_document_output(&out)) {
    error_alert(kWriteFailedMessage);
    flush_document_volume(c);
    return 1;
  }
  // Reached only after the commit, so a failed save writes no info resources.
  if (write_info) write_document_info_resources(c, nullptr, true);
  return 0;
}
