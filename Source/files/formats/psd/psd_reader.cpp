/*
 * Reads a PSD stream into a canvas: header, image resources, layer records with their pixels, then
 * the flattened composite and its extra channels. read_psd_file sets up one PsdReadContext, which
 * carries the stream, the facts collected and the growing row buffers through the steps, and
 * read_document fixes their order. Resources are gathered before the canvas exists and applied
 * once it does. Helpers end a read by throwing ReadFailure through fail; read_psd_file catches it,
 * closes the progress display, reports, and releases a canvas it made. psd_probe_size stands apart
 * and looks at the header alone.
 */
#include "files/formats/psd/psd_reader.h"
#include "files/formats/raster/raster_file_frame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/circular_lists.h"
#include "tbx_prim_pack.h"
#include "color/CMDocument.h"
#include "color/cm_settings.h"
#include "color/cmyk_import_transform.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/current_layer.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "effects/paths/path_outlines.h"
#include "effects/paths_to_shapes.h"
#include "files/formats/psd/psd_records.h"
#include "Framework/StringTable.h"
#include "files/new_image_settings.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/frisket.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "Tiles/tile_manager.h"
#include "view/current_grid.h"
#include "view/GridSettings.h"
#include "view/guides.h"
#include "document/tree/GuideSet.h"

// Answer to the paths question from the last read that was not a replay. read_path_resource stores
// it, and takes it instead of asking when replaying, so a replayed open treats paths the same way
// without a dialog. A stored 2 cancels the replay as well.
int16_t remembered_paths_answer = 0;

namespace {

constexpr int16_t kProgressTitleItem = 34;
constexpr int16_t kLayerFailedAlert = 249;
constexpr int16_t kLayerMaskFailedAlert = 777;
// Also the length of the display array in PsdReadContext. An RGB file with 40 channels keeps 3 +
// 32 = 35 of them; the other 5 do not become masks.
constexpr int32_t kMaxExtraChannels = 32;
constexpr int32_t kModeGrey = 1, kModeRgb = 3, kModeCmyk = 4, kModeMultichannel = 7;

// How a read ends early; each shows its own message when the read is interactive.
enum class Failure {
  bad_file,        // "Str#|1_31"
  compression,     // "Str#|1_209"
  mode,            // "Str#|1_33"
  depth,           // the 16-bit text with the file's name
  memory,          // "Str#|1_11"
  no_canvas,       // alert 73
  too_large,       // wider or higher than a document can be
  layer,           // alert 249
  layer_mask,      // alert 777
  malformed_layer, // "File could not be opened" with the path
  silent,          // already said, or the CMYK conversion refused by the settings or not made
  cancelled,       // a question about the file cancelled: the artist chose not to open it
};
struct ReadFailure {
  Failure kind;
};
// Unwinds the stack, so a half-built Frisket held by a unique_ptr is freed on the way out.
[[noreturn]] void fail(Failure kind) { throw ReadFailure{kind}; }

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Reads that end the file's reading with the damaged-file message when the bytes are not there.
struct Input {
  std::istream& in;
  // A short read counts as damage. Both the stream state and the byte count are tested, so callers
  // can use the buffer without a check of their own.
  void bytes(void* out, std::streamsize n) {
    if (n < 0) fail(Failure::bad_file);
    in.read(static_cast<char*>(out), n);
    if (!in || in.gcount() != n) fail(Failure::bad_file);
  }
  uint8_t u8() {
    uint8_t b;
    bytes(&b, 1);
    return b;
  }
  uint16_t u16() {
    uint8_t b[2];
    bytes(b, 2);
    return be16(b);
  }
  uint32_t u32() {
    uint8_t b[4];
    bytes(b, 4);
    return be32(b);
  }
  int64_t tell() {
    const std::streamoff p = in.tellg();
    if (p < 0) fail(Failure::bad_file);
    return p;
  }
  // The position may equal file_length, since a section may end with the file; a read there then
  // fails. clear comes before seekg because a stream in a failed state refuses to move. While
  // file_length is still 0, the one position accepted is 0.
  void seek(int64_t p) {
    if (p < 0 || p > file_length) fail(Failure::bad_file);
    in.clear();
    in.seekg(p);
    if (!in) fail(Failure::bad_file);
  }
  // Callers pass lengths taken from the file as signed numbers, so one with its top bit set
  // arrives negative and is refused instead of moving backwards.
  void skip(int64_t n) {
    if (n < 0) fail(Failure::bad_file);
    seek(tell() + n);
  }
  // Set by read_document before the first seek or skip, which both depend on it.
  int64_t file_length = 0;
};

struct LayerRecordInfo {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::vector<PsdChannelInfo> channels;
  bool has_transparency = false;  // a -1 or -2 channel
  bool has_user_mask = false;
  bool transparency_last = false;
  uint32_t blend_key = 0;
  uint8_t opacity = 255;
  uint8_t flags = 0;
  uint32_t mask_length = 0;
  int32_t mask_top = 0, mask_left = 0, mask_bottom = 0, mask_right = 0;
  uint8_t mask_default = 0, mask_flags = 0;
  unsigned char name[256] = {};
  int section_type = 0;  // 1 or 2 folder, 3 divider
  // Stream position just past the record: the next record starts there or, after the last one, the
  // channel data.
  int64_t end = 0;
};

struct PsdReadContext {
  explicit PsdReadContext(std::istream& s) : in{s} { list_head_init(paths); }
  Input in;
  std::string path;
  bool into_current = false, replaying = false, placing = false, reference = false, interactive = false;
  PsdFileHeader header;
  int16_t height = 0, width = 0, mode = 0;
  int32_t channel_count = 0;
  int32_t colour_channels = 0, kept_channels = 0, dropped_channels = 0;
  bool has_extra_channels = false;
  uint16_t compression = 0;
  int64_t composite_position = 0;
  int32_t layer_count = 0;
  // As stored, sign included. A negative count says that the composite's first extra channel is
  // the merged transparency, so -3 means three layers and such a channel.
  int32_t raw_layer_count = 0;
  bool merged_transparency = false;
  // The bottom record's pixels go straight into the canvas instead of a layer. read_layers assumes
  // this, and read_layer_record takes it back when record 0 has a transparency channel.
  bool background_in_canvas = false;
  bool resolution_found = false;
  PsdResolutionInfo resolution;
  std::vector<uint8_t> alpha_names;
  bool display_found = false;
  PsdDisplayInfo display[kMaxExtraChannels];
  int32_t display_count = 0;
  std::vector<uint8_t> icc_profile;
  int32_t grid_h = 0, grid_v = 0;
  bool grid_found = false;
  std::vector<int32_t> vertical_guides, horizontal_guides;
  // Owns the finished Frisket nodes. They are freed after their conversion to shapes, or by the
  // destructor when the read ends earlier.
  ListHead paths;
  bool paths_asked = false, paths_imported = false;
  int32_t row_width = 0;
  std::vector<uint8_t> packed_row;
  std::vector<uint8_t> channel_row;
  std::vector<uint32_t> pixel_row, rgb_row;
  std::vector<uint16_t> layer_counts;
  // The groups still open, innermost last. The pointers own nothing: a group is already in the
  // canvas's tree when it is pushed.
  std::vector<cruiser_group*> groups;
  CmykImportTransform cmyk;
  uint32_t paper = 0x00FFFFFF;
  float progress_factor = 0;
  canvas* c = nullptr;
  // Tells read_psd_file whether a failed read may release the canvas; the current document's own
  // canvas, refilled on Revert, is not released.
  bool made_canvas = false;

  PsdReadContext(const PsdReadContext&) = delete;
  ~PsdReadContext() { free_frisket_list(paths); }
};

// A read that is not interactive shows nothing: its caller learns of the failure from the null
// result and the cancelled flag.
void report(const PsdReadContext& r, Failure kind) {
  if (!r.interactive) return;
  switch (kind) {
    case Failure::bad_file: message_box_by_key("Str#|1_31", 1); break;
    case Failure::compression: message_box_by_key("Str#|1_209", 1); break;
    case Failure::mode: message_box_by_key("Str#|1_33", 1); break;
    case Failure::memory: message_box_by_key("Str#|1_11", 1); break;
    case Failure::depth: {
      TQZStringUTF8 name(r.path.substr(r.path.find_last_of('/') + 1));
      show_message_with_text(StringTable::Instance()->Lookup(L"Error Messages", L"16 bit Photoshop"), name);
      break;
    }
    case Failure::malformed_layer:
      show_message_with_text(StringTable::Instance()->Lookup(L"Error Messages", L"File could not be opened"),
                             TQZStringUTF8(r.path));
      break;
    case Failure::no_canvas: error_alert(kAlertNoMemory); break;
    case Failure::too_large: error_alert(kImageTooLargeAlert); break;
    case Failure::layer: error_alert(kLayerFailedAlert); break;
    case Failure::layer_mask: error_alert(kLayerMaskFailedAlert); break;
    case Failure::silent:
    case Failure::cancelled: break;
  }
}

void progress_at(PsdReadContext& r, int64_t position) {
  // The factor is 65535 divided by the file length, so halfway through the file gives about 32767.
  // The clamp comes before the cast because converting a float outside the 16-bit range is
  // undefined.
  const float v = static_cast<float>(position) * r.progress_factor;
  set_progress(static_cast<uint16_t>(std::clamp(v, 0.0f, 65535.0f)), true);
}

// Only enlarges: a vector that is long enough keeps its size and contents, so size() may exceed
// what was asked for. Running out of memory becomes the ordinary memory failure.
template <typename T>
void grow(std::vector<T>& v, size_t n) {
  try {
    if (v.size() < n) v.resize(n);
  } catch (const std::bad_alloc&) {
    fail(Failure::memory);
  }
}

// row_width is the widest row met so far and does not shrink. The four bytes a pixel given to
// packed_row are the limit read_channel_row tests against, so the two must change together.
void ensure_row_buffers(PsdReadContext& r, int32_t width) {
  if (width > r.row_width) r.row_width = width;
  grow(r.pixel_row, static_cast<size_t>(r.row_width) + 4);
  grow(r.rgb_row, static_cast<size_t>(r.row_width) + 4);
  grow(r.packed_row, static_cast<size_t>(r.row_width) * 4 + 16);
  grow(r.channel_row, static_cast<size_t>(r.row_width) + 16);
}

// One row of a channel into out (width bytes): raw, or the row's packed bytes unpacked.
void read_channel_row(PsdReadContext& r, bool packed, uint16_t count, uint8_t* out, int32_t width) {
  if (!packed) {
    r.in.bytes(out, width);
    return;
  }
  // The count comes from the file and must stay within packed_row. With row_width 1000 the buffer
  // holds 4016 bytes, and a count of 4001 is already refused.
  if (count > 4 * r.row_width) fail(Failure::bad_file);
  r.in.bytes(r.packed_row.data(), count);
  const uint8_t* src = r.packed_row.data();
  uint8_t* dst = out;
  if (!tbx_unpack_bits(&src, count, &dst, static_cast<int16_t>(width))) fail(Failure::bad_file);
}

// Reads one big-endian 16-bit byte count for each packed row. The spare element keeps both buffers
// from being empty when rows is 0, as for a layer without area. A reused table may be longer than
// rows; its entries past rows are left over from an earlier channel.
void read_count_table(PsdReadContext& r, std::vector<uint16_t>& table, int32_t rows) {
  grow(table, static_cast<size_t>(std::max(rows, 1)));
  std::vector<uint8_t> bytes;
  grow(bytes, static_cast<size_t>(rows) * 2 + 1);
  r.in.bytes(bytes.data(), rows * 2);
  for (int32_t i = 0; i < rows; ++i) table[static_cast<size_t>(i)] = be16(bytes.data() + 2 * i);
}

// ---- Image resources ----

void path_point(const int32_t* point, FrisketControlPoint* knot, int slot, int32_t height, int32_t width) {
  psd_path_point_to_fixed(point, knot, slot, height, width);
}

struct PathReading {
  Frisket* node = nullptr;
  int32_t knots_left = 0;
  int32_t knot = 0;
  // The last path in the list before this resource, or the list head when there was none.
  // find_holes stops here, so paths of one resource do not cut holes in those of another.
  ListNode* resource_start = nullptr;
};

// Judges by the first point of the flattened outline alone, so flatten_path_outlines must have
// run. Outlines that cross count as inside or outside by that point, and an outline without points
// is inside nothing.
bool first_point_inside(Frisket* inner, Frisket* outer) {
  if (inner->points.empty()) return false;
  const FrisketPoint& p = inner->points.front();
  return frisket_hit_test(LongPoint{p.h, p.v}, outer);
}

// Runs for each closed subpath as it joins the list and compares it with the earlier ones of its
// resource. If the newcomer lies inside one, it becomes the hole and the search ends; otherwise
// the earlier outlines that lie inside it become holes. A ring is thus found in either order:
// outer outline first by the first loop, inner first by the second.
void find_holes(PsdReadContext& r, Frisket* n, ListNode* start) {
  ListNode* head = &r.paths;
  for (ListNode* e = n->link.prev; e != head && e != start; e = e->prev) {
    Frisket* outer = Frisket::from_link(e);
    if (first_point_inside(n, outer)) {
      n->flags |= kFrisketInverted;
      orient_frisket(outer, 0);
      return;
    }
  }
  for (ListNode* e = n->link.prev; e != head && e != start; e = e->prev) {
    Frisket* inner = Frisket::from_link(e);
    if (first_point_inside(inner, n)) {
      inner->flags |= kFrisketInverted;
      orient_frisket(n, 0);
    }
  }
}

void read_path_resource(PsdReadContext& r, const unsigned char* name, uint32_t size) {
  // Asked once per file, at its first path resource. An answer of 0 leaves the paths out, 2
  // cancels the open, and other values import them.
  if (!r.paths_asked) {
    r.paths_asked = true;
    int16_t answer = r.replaying ? remembered_paths_answer : ask_convert_paths_to_shapes();
    if (!r.replaying) remembered_paths_answer = answer;
    if (answer == 2) fail(Failure::cancelled);
    r.paths_imported = answer != 0;
  }
  PathReading p;
  p.resource_start = list_is_empty(&r.paths) ? &r.paths : r.paths.prev;
  const int32_t height = static_cast<int32_t>(r.header.rows), width = static_cast<int32_t>(r.header.columns);
  const uint32_t records = size / 26;
  std::unique_ptr<Frisket> open;
  for (uint32_t i = 0; i < records; ++i) {
    uint8_t raw[26];
    r.in.bytes(raw, 26);
    PsdPathRecord rec;
    std::memcpy(&rec, raw, 26);
    swap_psd_path_record(&rec);
    if (!r.paths_imported) continue;
    const uint16_t sel = rec.selector;
    if (open) {
      // A new subpath may not begin while knots of the open one are still owed.
      if (sel == 0 || sel == 3) fail(Failure::bad_file);
      if (sel > 5) continue;  // fill rule and clipboard records may stand anywhere
      Frisket* f = open.get();
      const int32_t n = f->control_point_count;
      FrisketControlPoint& k = f->control_points[static_cast<size_t>(p.knot)];
      k.flags = (sel == 2 || sel == 5) ? 0x110000 : 0x10000;
      // A record holds three points: the control before the knot, the knot, and the control after
      // it. A Frisket keeps both controls of a segment on the knot where the segment starts, so
      // the first point goes to the previous knot, wrapping round. With 3 knots, the record of
      // knot 0 fills c2 of knot 2.
      FrisketControlPoint& previous = f->control_points[static_cast<size_t>(p.knot == 0 ? n - 1 : p.knot - 1)];
      // The packed record leaves its points off their alignment: they are read from an aligned copy.
      int32_t points[6];
      std::memcpy(points, reinterpret_cast<const uint8_t*>(&rec) + offsetof(PsdPathRecord, points), sizeof points);
      path_point(&points[0], &previous, 2, height, width);
      path_point(&points[2], &k, 0, height, width);
      path_point(&points[4], &k, 1, height, width);
      ++p.knot;
      // With its last knot in, the subpath is named after the resource, flattened, measured and
      // handed from the unique_ptr to r.paths, which owns it from then on. Flattening must come
      // before find_holes, which tests the flattened points. A subpath cut short by the end of the
      // resource stays with the unique_ptr and is dropped.
      if (--p.knots_left == 0) {
        if (sel > 2) k.flags = (k.flags & 0xF0) | 0x10000;
        f->flags = (f->flags & ~kFrisketCurved) | kFrisketMarked;
        const int cut = std::min<int>(name[0], kFrisketNameLimit);
        f->name[0] = static_cast<unsigned char>(cut);
        std::memcpy(f->name + 1, name + 1, static_cast<size_t>(cut));
        if (!flatten_path_outlines(f)) fail(Failure::memory);
        compute_frisket_bounds(f);
        Frisket* node = open.release();
        // Inserting after the tail appends, so the list keeps the file's order and find_holes can
        // reach the earlier subpaths by walking back.
        list_insert_front(r.paths.prev, &node->link);
        orient_frisket(node, 0);
        if (node->flags & kFrisketBezierClosed) find_holes(r, node, p.resource_start);
      }
      continue;
    }
    if (sel > 5) continue;
    // With no subpath open, one has to be started by a length record, 0 for closed or 3 for open;
    // a knot here would belong to nothing.
    if (sel != 0 && sel != 3) fail(Failure::bad_file);
    // The knot count sits in the upper 16 bits of the first word: 0x00040000 gives 4. A stored
    // count above 32767 turns negative and is treated as empty.
    const int32_t count = static_cast<int16_t>(static_cast<uint32_t>(rec.points[0]) >> 16);
    // A subpath without knots has nothing to draw: it is passed over.
    if (count <= 0) continue;
    try {
      open = std::make_unique<Frisket>();
      open->control_points.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
      fail(Failure::memory);
    }
    open->flags = kFrisketCurved | (sel == 0 ? kFrisketBezierClosed : 0);
    open->control_point_count = static_cast<int16_t>(count);
    open->group_level = 1;
    p.knots_left = count;
    p.knot = 0;
  }
}

void read_image_resources(PsdReadContext& r, int64_t length) {
  int64_t remaining = length;
  while (remaining > 0) {
    uint8_t head[6];
    r.in.bytes(head, 6);
    const uint32_t signature = be32(head);
    const uint16_t id = be16(head + 4);
    unsigned char name[256] = {};
    uint8_t first[2];
    r.in.bytes(first, 2);
    name[0] = first[0];
    name[1] = first[1];
    // Length byte and name together fill an even number of bytes: a length of 0 takes 2, 3 takes 4
    // and 4 takes 6. The longest, 255, takes 256 and just fills name.
    const int32_t padded = (first[0] + 2) & ~1;
    if (padded > 2) r.in.bytes(name + 2, padded - 2);
    const uint32_t raw_size = r.in.u32();
    // Data is padded to an even size, so 7 bytes occupy 8; raw_size keeps the true length for the
    // colour profile, which must not gain a padding byte. A size that is negative or larger than
    // what remains ends the walk without failing the read, since read_document finds the next
    // section from the stored section length.
    int64_t size = static_cast<int32_t>(raw_size);
    if (size & 1) ++size;
    if (size < 0 || size > remaining) break;
    remaining -= size + 4 + 2 + padded + 4;
    const int64_t data = r.in.tell();
    if (signature == kPsdResourceSignature) {
      if (id == 1005 && size >= 16) {
        uint8_t b[16];
        r.in.bytes(b, 16);
        std::memcpy(&r.resolution, b, 16);
        swap_psd_resolution_info(&r.resolution);
        r.resolution_found = true;
      } else if (id == 1006) {
        grow(r.alpha_names, static_cast<size_t>(size));
        r.in.bytes(r.alpha_names.data(), size);
      } else if (id == 1007) {
        // Records are 14 bytes long, and those past kMaxExtraChannels are read and dropped. Entry
        // i describes extra channel i, which is how read_composite looks it up.
        for (int64_t i = 0; i < size / 14; ++i) {
          PsdDisplayInfo d;
          r.in.bytes(&d, 14);
          swap_psd_display_info(&d);
          if (r.display_count < kMaxExtraChannels) r.display[r.display_count++] = d;
        }
        r.display_found = true;
      } else if (id == 1032 && size >= 16) {
        // The first four bytes are passed over. Spacings are stored in 32nds, so 576 becomes 18.
        r.in.u32();
        r.grid_h = static_cast<int32_t>(r.in.u32()) / 32;
        r.grid_v = static_cast<int32_t>(r.in.u32()) / 32;
        const uint32_t guides = r.in.u32();
        r.grid_found = true;
        for (uint32_t g = 0; g < guides && int64_t(g) * 5 + 16 <= size; ++g) {
          const int32_t location = static_cast<int32_t>(r.in.u32());
          const uint8_t direction = r.in.u8();
          // Goes from 32nds to 16.16 fixed point by way of whole units: 3200 / 32 = 100 becomes
          // 6553600, and 3216 gives the same because the division drops the remainder.
          const int32_t position = static_cast<int32_t>((location / 32) * 65536.0 + 0.5);
          try {
            (direction == 0 ? r.vertical_guides : r.horizontal_guides).push_back(position);
          } catch (const std::bad_alloc&) {
            fail(Failure::memory);
          }
        }
      } else if (id == 1039 && raw_size >= 1) {
        grow(r.icc_profile, raw_size);
        r.in.bytes(r.icc_profile.data(), raw_size);
      } else if (id >= 2000 && id <= 2998) {
        read_path_resource(r, name, static_cast<uint32_t>(size));
      }
    }
    // Seeks from the remembered start of the data, so a resource that was skipped or read in part
    // cannot shift the next one.
    r.in.seek(data + size);
    if (r.in.tell() & 1) r.in.skip(1);
    if (id == 1036) break;
  }
}

// ---- Layer records ----

int16_t as16(int32_t v) { return static_cast<int16_t>(v); }

// Rectangles that do not fit the program's 16-bit coordinates, or are upside down past what a
// layer can be, mark a damaged file.
void check_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  const auto fits = [](int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
  if (!fits(top) || !fits(left) || !fits(bottom) || !fits(right)) fail(Failure::bad_file);
  // Spans are tested besides the edges: a left of -20000 and a right of 20000 both fit 16 bits,
  // but their width of 40000 does not. A rectangle without area passes; build_record and
  // read_record_channels deal with it.
  if (int64_t(bottom) - top > INT16_MAX || int64_t(right) - left > INT16_MAX) fail(Failure::bad_file);
}

// Parses one record and leaves the stream at its end, without touching pixel data. read_layers
// runs it over the records twice: the first pass settles the context's flags and buffer sizes, the
// second yields the values the layers are built from. extra counts down the variable part block by
// block and has to finish at exactly 0.
LayerRecordInfo read_layer_record(PsdReadContext& r, int32_t k, bool& unsupported, bool first_pass) {
  LayerRecordInfo rec;
  prep_desired_memory();
  rec.top = static_cast<int32_t>(r.in.u32());
  rec.left = static_cast<int32_t>(r.in.u32());
  rec.bottom = static_cast<int32_t>(r.in.u32());
  rec.right = static_cast<int32_t>(r.in.u32());
  check_rect(rec.top, rec.left, rec.bottom, rec.right);
  const uint16_t n = r.in.u16();
  // Six bytes a channel must still be in the file: a lying count fails here, not in memory.
  if (r.in.tell() + int64_t(n) * 6 > r.in.file_length) fail(Failure::bad_file);
  grow(rec.channels, n);
  rec.channels.resize(n);
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t b[6];
    r.in.bytes(b, 6);
    PsdChannelInfo& ch = rec.channels[i];
    std::memcpy(&ch, b, 6);
    swap_psd_channel_info(&ch);
    if (ch.id == -1) {
      // Record 0 is the bottom one. Its transparency has no place in the canvas, whose top byte
      // stays clear, so it becomes a real layer and the canvas beneath gets the paper colour.
      if (k == 0) {
        r.background_in_canvas = false;
        r.merged_transparency = true;
      }
      // True when the transparency is one of the last two channels. In the order 0, 1, 2, 3, -1 it
      // has i = 4 and 6 >= 5 holds; in the order -1, 0, 1, 2, 3 it has i = 0 and 2 >= 5 does not.
      if (i + 2 >= n) rec.transparency_last = true;
    }
    if (ch.id == -1 || ch.id == -2) rec.has_transparency = true;
    if (ch.id == -2) rec.has_user_mask = true;
  }
  if (r.in.u32() != kPsdResourceSignature) fail(Failure::bad_file);
  rec.blend_key = r.in.u32();
  rec.opacity = r.in.u8();
  r.in.u8();
  rec.flags = r.in.u8();
  r.in.u8();
  // A record without mask data keeps the layer's own rectangle here, so the buffer measurements
  // below need no special case.
  rec.mask_top = rec.top;
  rec.mask_left = rec.left;
  rec.mask_bottom = rec.bottom;
  rec.mask_right = rec.right;
  int64_t extra = static_cast<int32_t>(r.in.u32());
  if (extra >= 1) {
    rec.mask_length = r.in.u32();
    const int64_t m = static_cast<int32_t>(rec.mask_length);
    if (m >= 1) {
      // Four edges of 4 bytes, the default value and the flags make 18 bytes. Longer mask data is
      // accepted and its tail skipped: 20 bytes leave 2.
      if (m < 18) fail(Failure::bad_file);
      rec.mask_top = static_cast<int32_t>(r.in.u32());
      rec.mask_left = static_cast<int32_t>(r.in.u32());
      rec.mask_bottom = static_cast<int32_t>(r.in.u32());
      rec.mask_right = static_cast<int32_t>(r.in.u32());
      check_rect(rec.mask_top, rec.mask_left, rec.mask_bottom, rec.mask_right);
      rec.mask_default = r.in.u8();
      rec.mask_flags = r.in.u8();
      r.in.skip(m - 18);
    } else if (m < 0) {
      fail(Failure::bad_file);
    }
    extra -= m + 4;
  }
  // The row buffers and the row table grow to the widest and tallest rectangle.
  const int32_t need_w = std::max(std::max(rec.right, rec.mask_right) - std::min(rec.left, rec.mask_left), 0);
  const int32_t need_h = std::max(std::max(rec.bottom, rec.mask_bottom) - std::min(rec.top, rec.mask_top), 0);
  // Measured over both rectangles together, so read_record_channels can use the shared buffers for
  // the pixels and the mask alike. A layer spanning columns 0 to 100 with a mask from 50 to 300
  // asks for 300.
  ensure_row_buffers(r, need_w);
  grow(r.layer_counts, static_cast<size_t>(need_h) + 1);
  if (extra >= 1) {
    const int64_t ranges = static_cast<int32_t>(r.in.u32());
    r.in.skip(ranges);
    extra -= ranges + 4;
  }
  if (extra >= 1) {
    rec.name[0] = r.in.u8();
    r.in.bytes(rec.name + 1, rec.name[0]);
    // The length byte and name are padded to a multiple of 4: a name of 5 takes 8 bytes, so 2 are
    // skipped after it.
    const int32_t padded = (rec.name[0] + 1 + 3) & ~3;
    r.in.skip(padded - 1 - rec.name[0]);
    extra -= padded;
  }
  if (extra >= 1) {
    if (r.in.u32() != kPsdResourceSignature) fail(Failure::bad_file);
    const uint32_t key = r.in.u32();
    const int64_t length = static_cast<int32_t>(r.in.u32());
    // Noted on the first pass alone, so that one question in read_layers covers the whole file.
    if (key != fourcc("luni") && key != fourcc("lrFX") && key != fourcc("tySh") && first_pass) unsupported = true;
    r.in.skip(length);
    extra -= length + 12;
  }
  while (extra >= 1) {
    if (r.in.u32() != kPsdResourceSignature) fail(Failure::bad_file);
    const uint32_t key = r.in.u32();
    const int64_t length = static_cast<int32_t>(r.in.u32());
    if (length < 0) fail(Failure::bad_file);
    if (key == fourcc("lsct") && length >= 4) {
      const uint32_t type = r.in.u32();
      rec.section_type = (type == 1 || type == 2 || type == 3) ? static_cast<int>(type) : 0;
      r.in.skip(length - 4);
    } else {
      r.in.skip(length);
    }
    // The 12 bytes are the block's signature, key and length, four each.
    extra -= length + 12;
  }
  // Below zero, the blocks claimed more than the record holds. Otherwise the loop has brought
  // extra to 0, and the position is where the next record starts.
  if (extra < 0) fail(Failure::malformed_layer);
  rec.end = r.in.tell();
  return rec;
}

// Inserts after the tail of the innermost open group, or of the canvas when no group is open, so
// siblings keep the file's order.
void append_to_innermost(PsdReadContext& r, cruiser* item) {
  ListHead& list = r.groups.empty() ? r.c->children : r.groups.back()->children;
  list_insert_front(list.prev, &item->link);
}

// Both pointers are null for a group marker, target alone is set for the canvas, and both name the
// same object for a layer.
struct BuiltTarget {
  picture* target = nullptr;  // the layer or the canvas
  layer* l = nullptr;
};

// Makes the tree object for one record before its pixels are read. A group's records run from the
// bottom up: a type 3 marker creates the group and pushes it, the records after it become its
// members, and a type 1 or 2 marker closes it.
BuiltTarget build_record(PsdReadContext& r, const LayerRecordInfo& rec, int32_t k) {
  BuiltTarget t;
  if (k == 0 && r.background_in_canvas) {
    t.target = r.c;
    return t;
  }
  const bool marker = (rec.flags & 0x18) == 0x18 && rec.section_type != 0;
  if (marker) {
    if (rec.section_type == 3) {
      cruiser_group* g = create_layer_group();
      if (!g) fail(Failure::layer);
      // The program's depth counts the top level as 1, so a group's members lie one deeper.
      g->tree_level = static_cast<int16_t>(r.groups.size() + 1);
      if (rec.flags & 0x02) g->flags |= 0x40;
      // Attached before it is pushed, so a failure from here on finds it in the tree, where it
      // goes with a canvas this read made.
      append_to_innermost(r, g);
      try {
        r.groups.push_back(g);
      } catch (const std::bad_alloc&) {
        fail(Failure::memory);
      }
    } else if (!r.groups.empty()) {
      // The closing marker brings the group's name and state, type 1 for open and type 2 for
      // closed. With no group open, such a marker is passed over.
      cruiser_group* g = r.groups.back();
      if (rec.flags & 0x02) g->flags |= 0x40;
      TQZStringUTF8 name;
      name.FromPPtr(rec.name);
      g->name = name;
      g->open = rec.section_type == 1 ? 1 : 0;
      r.groups.pop_back();
    }
    return t;
  }
  ShortRect rect{as16(rec.top), as16(rec.left), as16(rec.bottom), as16(rec.right)};
  // A record without area still becomes a layer, with the canvas's rectangle; its channels bring
  // no pixels.
  if (rect.right <= rect.left || rect.bottom <= rect.top) rect = ShortRect{0, 0, r.height, r.width};
  layer* l = create_layer_for_rect(r.c, rect, kEmptyLayerPixel);
  if (!l) fail(Failure::layer);
  l->bounds = rect;
  // The origin is the canvas position of the layer database's column 0 and row 0. With rect.left
  // 100 and frame_h 4 it is 96, and read_record_channels gets back column 100 - 96 = 4.
  l->origin_h = static_cast<int16_t>(rect.left - l->frame_h);
  l->origin_v = static_cast<int16_t>(rect.top - l->frame_v);
  // Widens 8 bits to 16 with both ends kept: 255 * 257 = 65535, and 128 gives 32896.
  l->attributes.opacity = static_cast<uint16_t>(rec.opacity * 257);
  const int16_t method = psd_method_for_blend_key(rec.blend_key);
  // A negative method means the blend key has no counterpart, and the layer keeps the method it
  // was created with.
  if (method >= 0) l->composite_method = method;
  if (rec.flags & 0x02) l->flags |= 0x40;
  l->tree_level = static_cast<int16_t>(r.groups.empty() ? 1 : r.groups.back()->tree_level + 1);
  TQZStringUTF8 name;
  name.FromPPtr(rec.name);
  l->name = name;
  // A layer shows through its transparency only when the file gave it one.
  l->attributes.mask_enabled = rec.has_transparency ? 1 : 0;
  append_to_innermost(r, l);
  if (rec.mask_length != 0) {
    const ShortRect mask_rect{as16(rec.mask_top), as16(rec.mask_left), as16(rec.mask_bottom), as16(rec.mask_right)};
    if (!create_layer_mask(l, mask_rect, r.c->bounds, rec.mask_default)) fail(Failure::layer_mask);
    l->layer_mask->enabled = (rec.mask_flags & 0x02) ? 0 : 1;
    l->layer_mask->placement = (rec.mask_flags & 0x01) ? 0 : 1;
  }
  t.target = l;
  t.l = l;
  return t;
}

// Channels whose colour the mode has no place for are passed over.
bool channel_skipped(const PsdReadContext& r, int16_t id) {
  if (id < -2) return true;
  if (r.mode == kModeCmyk) return id > 3;
  if (r.mode == kModeRgb) return id > 2;
  return false;
}

// Decodes one record's channels into the layer or canvas build_record chose. data_pos is shared by
// the whole run of records and advances by the stored length even for markers and skipped
// channels; otherwise the next record would read the wrong data.
void read_record_channels(PsdReadContext& r, const LayerRecordInfo& rec, const BuiltTarget& t, int64_t& data_pos) {
  const bool cmyk = r.mode == kModeCmyk;
  std::vector<uint8_t> plane;  // a CMYK layer's transparency, kept whole until the colour is done
  bool have_plane = false;
  bool first = true;
  for (size_t i = 0; i < rec.channels.size(); ++i) {
    const PsdChannelInfo& ch = rec.channels[i];
    const int64_t start = data_pos;
    data_pos += ch.length;
    if (!t.target) continue;  // a group marker carries no pixels
    if (ch.length < 2) fail(Failure::bad_file);
    r.in.seek(start);
    const uint16_t compression = r.in.u16();
    if (channel_skipped(r, ch.id)) continue;
    // Other programs store layers ZIP-compressed (2 and 3); read as PackBits they would come out
    // as noise or as a file called damaged, so they are refused as the composite is.
    if (compression > 1) fail(Failure::compression);
    const bool packed = compression == 1;
    const bool user_mask = ch.id == -2;
    const int32_t top = user_mask ? rec.mask_top : rec.top, left = user_mask ? rec.mask_left : rec.left;
    const int32_t h = std::max(0, (user_mask ? rec.mask_bottom : rec.bottom) - top);
    const int32_t w = std::max(0, (user_mask ? rec.mask_right : rec.right) - left);
    // A -2 channel needs the mask build_record made from the record's mask data; without one the
    // read ends here.
    if (user_mask && (t.target == r.c || !t.l || !t.l->layer_mask)) fail(Failure::memory);
    if (t.target == r.c && w > r.width) fail(Failure::bad_file);
    if (packed) read_count_table(r, r.layer_counts, h);
    // A CMYK row fills all four bytes with ink, which leaves no room for transparency until the
    // conversion, so it waits in its own plane.
    if (cmyk && ch.id == -1 && h >= 1) {
      grow(plane, static_cast<size_t>(h) * static_cast<size_t>(w) + 1);
      have_plane = true;
    }
    IPictureDatabase* db = t.target->plane_database(plane_colour);
    const int16_t col = t.l ? static_cast<int16_t>(left - t.l->origin_h) : 0;
    const int16_t row0 = t.l ? static_cast<int16_t>(top - t.l->origin_v) : 0;
    const int16_t span = t.target == r.c ? r.width : static_cast<int16_t>(w);
    const bool this_first = first && !user_mask;
    for (int32_t y = 0; y < h; ++y) {
      if (t.target == r.c && y >= r.height) fail(Failure::bad_file);
      uint8_t* bytes = (cmyk && ch.id == -1) ? plane.data() + size_t(y) * w : r.channel_row.data();
      read_channel_row(r, packed, packed ? r.layer_counts[static_cast<size_t>(y)] : 0, bytes, w);
      if (user_mask) {
        LayerMask* m = t.l->layer_mask;
        const ShortRect mb = mask_bounds_in_canvas(*m);
        // Turns canvas coordinates into those of the mask plane. Mask rows are stored here and do
        // not touch the colour pixels.
        m->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(y + top - mb.top),
                                                     static_cast<int16_t>(left - mb.left), static_cast<int16_t>(w),
                                                     bytes);
        continue;
      }
      // Transparency ahead of the inks is just kept in plane. first stays true, so the next ink
      // starts the row afresh.
      if (cmyk && ch.id == -1 && !rec.transparency_last) continue;
      uint32_t* row = r.pixel_row.data();
      const int16_t row_at = static_cast<int16_t>(row0 + y);
      if (this_first) {
        // The canvas keeps its top byte clear as every canvas of the program does.
        const uint32_t start_value = (rec.has_transparency || cmyk || !t.l) ? 0 : kEmptyLayerPixel;
        std::fill(row, row + span, start_value);
      } else {
        // Channels arrive as separate planes, so a later one reads the row back and adds its byte
        // with OR; the first starts from a fixed value rather than from what the database holds.
        db->pb_get(row_at, col, span, row);
      }
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t v = bytes[x];
        uint32_t& p = row[x];
        if (ch.id == -1) {
          // The mask byte is the inverse of the file's transparency value: 255, opaque, gives 0
          // and 64 gives 191.
          if (!cmyk) p = (p & 0x00FFFFFF) | (255 - v) << 24;
        } else if (cmyk) {
          // Inverted values go in with channel 0 in the top byte and channel 3 in the lowest, the
          // layout read_composite also passes to convert_row.
          p |= (255 - v) << (24 - 8 * ch.id);
        } else if (r.mode == kModeRgb) {
          // Channel 0 shifts by 16, 1 by 8 and 2 by 0, which puts blue in the low byte.
          p |= v << (16 - 8 * ch.id);
        } else if (ch.id == 0) {
          p |= v * 0x010101;
        } else if (ch.id <= 3) {
          p |= (255 - v) << (24 - 8 * ch.id);
        }
      }
      const uint32_t* out = row;
      if (cmyk) {
        // Conversion needs the four inks together, so it waits for channel 3. When the
        // transparency comes last, its turn reads the converted row back and sets just the top
        // byte; converting again would spoil the colour.
        const bool colour_done = ch.id == 3 || (have_plane && ch.id == -1 && rec.transparency_last);
        if (colour_done) {
          if (ch.id == 3) r.cmyk.convert_row(row, r.rgb_row.data(), w);
          else std::copy(row, row + w, r.rgb_row.data());
          for (int32_t x = 0; x < w; ++x) {
            const uint32_t alpha = have_plane ? 255u - plane[size_t(y) * w + x] : 0u;
            r.rgb_row[static_cast<size_t>(x)] = (r.rgb_row[static_cast<size_t>(x)] & 0x00FFFFFF) |
                                                (have_plane ? alpha << 24 : 0u);
          }
          out = r.rgb_row.data();
        }
      }
      db->pb_put(row_at, col, span, out);
    }
    if (!user_mask && !(cmyk && ch.id == -1)) first = false;
    progress_at(r, r.in.tell());
  }
}

// Goes over the records twice, since the channel data starts after the last record and its
// position is known once they have been walked. On the second pass at steps through the records
// while data_pos steps through their pixels, both in file order.
void read_layers(PsdReadContext& r, int64_t first_record) {
  r.layer_count = std::abs(r.raw_layer_count);
  r.merged_transparency = r.raw_layer_count < 0;
  r.background_in_canvas = true;
  bool unsupported = false;
  int64_t data_start = 0;
  // The first pass only measures and looks for data this reader does not take in.
  int64_t at = first_record;
  for (int32_t k = 0; k < r.layer_count; ++k) {
    r.in.seek(at);
    at = read_layer_record(r, k, unsupported, true).end;
  }
  data_start = at;
  if (unsupported) {
    // Asked between the passes, so a cancel comes before a layer is built.
    if (message_box_by_key("Str#|1_642", 2) != 1) fail(Failure::cancelled);
  }
  at = first_record;
  int64_t data_pos = data_start;
  bool last_was_divider = false;
  for (int32_t k = 0; k < r.layer_count; ++k) {
    r.in.seek(at);
    bool ignored = false;
    const LayerRecordInfo rec = read_layer_record(r, k, ignored, false);
    at = rec.end;
    const BuiltTarget t = build_record(r, rec, k);
    if ((rec.flags & 0x18) == 0x18 && rec.section_type != 0) last_was_divider = rec.section_type == 3;
    read_record_channels(r, rec, t, data_pos);
  }
  // A group still open means that the markers do not pair up.
  if (last_was_divider || !r.groups.empty()) fail(Failure::layer);
}

// ---- The composite ----

void read_composite(PsdReadContext& r) {
  const int32_t h = r.height, w = r.width;
  const bool packed = r.compression == 1;
  const int32_t channels_read = r.has_extra_channels ? r.kept_channels : r.colour_channels;
  std::vector<std::vector<uint16_t>> tables(static_cast<size_t>(channels_read));
  std::vector<int64_t> starts(static_cast<size_t>(channels_read));
  r.in.seek(r.composite_position);
  if (packed) {
    for (int32_t ch = 0; ch < channels_read; ++ch) read_count_table(r, tables[static_cast<size_t>(ch)], h);
    // The row tables of all channels stand before the first channel's data, so those of the unread
    // channels must be stepped over too: 5 unread channels of 100 rows make 1000 bytes. A
    // channel's start is then the sum of the row lengths before it.
    r.in.skip(int64_t(2) * h * (r.channel_count - channels_read));
    int64_t pos = r.in.tell();
    for (int32_t ch = 0; ch < channels_read; ++ch) {
      starts[static_cast<size_t>(ch)] = pos;
      pos += sum_row_byte_counts(tables[static_cast<size_t>(ch)].data(), static_cast<int16_t>(h));
    }
  } else {
    for (int32_t ch = 0; ch < channels_read; ++ch)
      starts[static_cast<size_t>(ch)] = r.composite_position + int64_t(ch) * h * w;
  }
  // The canvas's top byte stays clear, as the program's other readers leave it; a placed
  // image's pixels are opaque either way.
  const uint32_t mask = 0;
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(r.colour_channels));
  for (auto& row : rows) grow(row, static_cast<size_t>(w) + 16);
  // A pixel needs its colour planes side by side while the file stores them one after another, so
  // each plane keeps its own position and is sought again for every row.
  std::vector<int64_t> positions(starts.begin(), starts.begin() + r.colour_channels);
  // When the bottom layer already filled the canvas, the colour planes are left unread and just
  // the extra channels below are taken.
  if (!r.background_in_canvas) {
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t ch = 0; ch < r.colour_channels; ++ch) {
        r.in.seek(positions[static_cast<size_t>(ch)]);
        read_channel_row(r, packed, packed ? tables[static_cast<size_t>(ch)][static_cast<size_t>(y)] : 0,
                         rows[static_cast<size_t>(ch)].data(), w);
        positions[static_cast<size_t>(ch)] = r.in.tell();
      }
      uint32_t* px = r.pixel_row.data();
      for (int32_t x = 0; x < w; ++x) {
        // With merged transparency the layers carry the picture, and the canvas under them is
        // plain paper.
        if (r.merged_transparency) {
          px[x] = r.paper;
        } else if (r.mode == kModeRgb) {
          px[x] = mask | uint32_t(rows[0][x]) << 16 | uint32_t(rows[1][x]) << 8 | rows[2][x];
        } else if (r.mode == kModeCmyk) {
          px[x] = uint32_t(255 - rows[0][x]) << 24 | uint32_t(255 - rows[1][x]) << 16 |
                  uint32_t(255 - rows[2][x]) << 8 | uint32_t(255 - rows[3][x]);
        } else {
          px[x] = mask | rows[0][x] * 0x010101u;
        }
      }
      if (r.mode == kModeCmyk && !r.merged_transparency) {
        r.cmyk.convert_row(px, px, w);
      }
      r.c->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), px);
      progress_at(r, r.in.tell());
    }
  }
  if (!r.has_extra_channels) return;
  prep_desired_memory();
  size_t name_at = 0;
  for (int32_t i = 0; i < r.kept_channels - r.colour_channels; ++i) {
    prep_desired_memory();
    const int32_t ch = r.colour_channels + i;
    unsigned char name[64] = {};
    if (name_at < r.alpha_names.size()) {
      // Names follow one another, each after its length byte. The length is held to the bytes left
      // and the copy to 63, but name_at moves by the uncut length so that the next name is found.
      const size_t n = std::min<size_t>(r.alpha_names[name_at], r.alpha_names.size() - name_at - 1);
      const size_t cut = std::min<size_t>(n, 63);
      name[0] = static_cast<unsigned char>(cut);
      std::memcpy(name + 1, r.alpha_names.data() + name_at + 1, cut);
      name_at += n + 1;
    }
    r.in.seek(starts[static_cast<size_t>(ch)]);
    // Comes after the name was taken, so the next name still meets the next channel.
    if (r.merged_transparency && i == 0) continue;  // the merged transparency has no place here
    MaskChannel* m = new_mask_channel(r.c, r.c->height, r.c->width);
    if (!m) fail(Failure::memory);
    // Named and coloured as a new channel first: a file need not carry names or display info.
    init_mask_channel(r.c, r.c, m, name[0] ? name : nullptr);
    const std::string entry_name(reinterpret_cast<const char*>(m->name + 1), m->name[0]);
    if (!new_channel_entry(r.c, r.c, 2, entry_name, m)) fail(Failure::memory);
    if (r.display_found && i < r.display_count) {
      const PsdDisplayInfo& d = r.display[i];
      m->flags = d.kind == 0 ? 1 : 0;
      // Percent to 16 bits: 50 gives 32768, while 100 gives 65536, which the next line lowers to
      // 65535 so that it does not wrap to 0.
      const uint32_t opacity = uint32_t(std::min<uint16_t>(d.opacity, 100)) * 0x10000u / 100u;
      m->overlay_opacity = static_cast<uint16_t>(std::min<uint32_t>(opacity, 0xFFFF));
      // Dividing by 257 takes 16-bit colour to 8 bits: 65535 becomes 255.
      m->overlay_colour = 0xFF000000u | uint32_t(d.colour[0] / 257) << 16 | uint32_t(d.colour[1] / 257) << 8 |
                          uint32_t(d.colour[2] / 257);
    }
    IPictureDatabase* db = m->mask_plane.database();
    // The channel's rows lie one after another, so the seek above serves them all.
    for (int32_t y = 0; y < h; ++y) {
      read_channel_row(r, packed, packed ? tables[static_cast<size_t>(ch)][static_cast<size_t>(y)] : 0,
                       r.channel_row.data(), w);
      db->pb_put_mask_packed(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), r.channel_row.data());
    }
    progress_at(r, r.in.tell());
  }
}

// Stands in for the composite when merged transparency leaves the picture to the layers and there
// are no extra channels to read. One prepared row is written at every height.
void fill_with_paper(PsdReadContext& r) {
  uint32_t* px = r.pixel_row.data();
  std::fill(px, px + r.width, r.paper);
  for (int16_t y = 0; y < r.height; ++y) {
    r.c->plane_database(plane_colour)->pb_put(y, 0, r.width, px);
    set_progress(static_cast<uint16_t>(std::min(int32_t(y) * 65536 / r.height, 65535)), false);
  }
}

// Takes the file in order, but looks ahead to the composite's compression before going back for
// the layers. The format checks stand before the canvas is made or reset, so a file they refuse
// leaves the current document's picture as it was.
canvas* read_document(PsdReadContext& r) {
  Input& in = r.in;
  {
    const int64_t here = in.tell();
    in.in.seekg(0, std::ios::end);
    in.file_length = in.in.tellg();
    in.in.seekg(here);
    if (in.file_length <= 0) fail(Failure::bad_file);
    r.progress_factor = 65535.0f / static_cast<float>(in.file_length);
  }
  const GridSettings& grid = current_grid();
  // The current spacing is the default, so a file without grid data leaves it in place when the
  // values are written back at the end.
  r.grid_h = static_cast<int32_t>(grid.spacing_x);
  r.grid_v = static_cast<int32_t>(grid.spacing_y);
  r.cmyk.set_document_name(TQZStringUTF8(r.path.substr(r.path.find_last_of('/') + 1)).GetWide());

  uint8_t raw[26];
  in.bytes(raw, 26);
  std::memcpy(&r.header, raw, 26);
  swap_psd_file_header(&r.header);
  if (r.header.signature != kPsdSignature || r.header.version != 1) fail(Failure::bad_file);
  in.skip(static_cast<int32_t>(in.u32()));
  const int64_t resources_length = static_cast<int32_t>(in.u32());
  const int64_t resources_start = in.tell();
  if (resources_length >= 1) read_image_resources(r, resources_length);
  // Goes by the stored section length, wherever read_image_resources stopped.
  in.seek(resources_start + std::max<int64_t>(resources_length, 0));
  const int64_t section_at = in.tell();
  const int64_t section_length = static_cast<int32_t>(in.u32());
  int64_t layer_info_length = 0;
  if (section_length >= 1) {
    layer_info_length = static_cast<int32_t>(in.u32());
    if (layer_info_length >= 1) r.raw_layer_count = static_cast<int16_t>(in.u16());
  }
  const int64_t first_record = in.tell();
  in.seek(section_at + 4 + std::max<int64_t>(section_length, 0));
  r.compression = in.u16();
  r.composite_position = in.tell();
  if (r.compression > 1) fail(Failure::compression);
  r.mode = static_cast<int16_t>(r.header.mode);
  if (r.mode != kModeRgb && r.mode != kModeGrey && r.mode != kModeMultichannel && r.mode != kModeCmyk)
    fail(Failure::mode);
  // More than 8 bits gets a message of its own; fewer, such as 1, falls to the damaged-file check
  // below.
  if (static_cast<int16_t>(r.header.depth) > 8) fail(Failure::depth);
  // A picture without rows or columns, or fewer channels than the colour needs, marks a damaged
  // file; one larger than a document can be is told as such.
  if (r.header.rows < 1 || r.header.columns < 1 || r.header.depth != 8) fail(Failure::bad_file);
  if (r.header.rows > uint32_t(kMaxCanvasSide) || r.header.columns > uint32_t(kMaxCanvasSide)) fail(Failure::too_large);
  r.height = static_cast<int16_t>(r.header.rows);
  r.width = static_cast<int16_t>(r.header.columns);
  r.channel_count = static_cast<int16_t>(r.header.channels);
  r.colour_channels = r.mode == kModeRgb ? 3 : r.mode == kModeCmyk ? 4 : 1;
  if (r.channel_count < r.colour_channels) fail(Failure::bad_file);
  r.kept_channels = std::min(r.channel_count, r.colour_channels + kMaxExtraChannels);
  r.dropped_channels = r.channel_count - r.kept_channels;
  // Extra channels are those beyond the colour. In an RGB file with a negative layer count the
  // fourth is the merged transparency, so it takes a fifth to make one worth keeping; otherwise a
  // fourth is enough.
  if (r.mode == kModeCmyk) r.has_extra_channels = r.channel_count >= 5;
  else if (r.mode == kModeRgb) r.has_extra_channels = r.channel_count >= (r.raw_layer_count < 0 ? 5 : 4);
  else r.has_extra_channels = r.channel_count >= 2;

  // Grows with the row width and the kept channels, plus two bytes a row and channel for packed
  // data. An RGB image 1000 wide and 500 high asks for 7 * 1000 + 132096 = 139096 bytes, or 142096
  // when packed.
  uint64_t prepare = uint64_t(r.kept_channels + 4) * r.width + 128000 + 4096;
  if (r.compression == 1) prepare += 2 * ((uint64_t(r.kept_channels) * r.height) & 0x7FFFFFFF);
  if (!ITileManager::instance().memory_prep(prepare)) fail(Failure::memory);
  set_cursor_by_id(kBusyCursor, 0);
  ensure_row_buffers(r, r.width);
  grow(r.layer_counts, static_cast<size_t>(r.height) + 1);

  r.c = r.into_current ? reset_canvas_picture(r.height, r.width, false)
                       : create_canvas(r.height, r.width, r.path, r.paper, true);
  if (!r.c) fail(Failure::no_canvas);
  r.made_canvas = !r.into_current;
  const uint8_t* profile = r.icc_profile.empty() ? nullptr : r.icc_profile.data();
  const uint32_t profile_length = static_cast<uint32_t>(r.icc_profile.size());
  // A file read back into its document (Revert) decides its profile again: the pixels are the
  // file's, and so is the profile they are in, whatever was assigned since.
  if (r.mode == kModeCmyk && r.c->colour_document &&
      !r.cmyk.prepare(r.c->colour_document, profile, static_cast<int32_t>(profile_length), r.reference, r.interactive))
    fail(r.cmyk.cancelled() ? Failure::cancelled : Failure::silent);
  // Set by ResolveOpenProfile but acted on at the very end, since the pixels to convert have not
  // been read yet.
  uint8_t convert_after = 0;
  if (r.c && r.mode == kModeRgb && r.c->colour_document) {
    const std::wstring name = TQZStringUTF8(r.path.substr(r.path.find_last_of('/') + 1));
    if (!r.c->colour_document->ResolveOpenProfile(r.reference ? current_canvas : nullptr, profile, profile_length, name,
                                                  &convert_after, r.reference, r.interactive))
      fail(Failure::cancelled);
  }
  if (r.made_canvas) set_cursor_by_id(kBusyCursor, 0);

  // Paths were collected before there was a canvas to hold shapes. The list is emptied right
  // after; the destructor covers reads that end before this.
  if (!list_is_empty(&r.paths)) convert_path_list_to_shapes(r.paths, r.c);
  free_frisket_list(r.paths);
  for (auto it = r.vertical_guides.rbegin(); it != r.vertical_guides.rend(); ++it) add_guide(r.c, *it, true);
  for (auto it = r.horizontal_guides.rbegin(); it != r.horizontal_guides.rend(); ++it) add_guide(r.c, *it, false);
  if (r.c->guides && (!r.vertical_guides.empty() || !r.horizontal_guides.empty())) r.c->guides->visible = 1;
  if (r.resolution_found) {
    // The stored value is 16.16 fixed point: 0x012C0000 becomes 300.
    const float value = static_cast<float>(r.resolution.h_res) / 65536.0f;
    r.c->resolution = r.resolution.h_res_unit == 2 ? value * 2.54f : value;
    r.c->resolution_units[3] = r.resolution.h_res_unit == 2 ? 2 : 1;
  } else {
    r.c->resolution = 72.0f;
    r.c->resolution_units[3] = 1;
  }
  if (section_length >= 1 && layer_info_length >= 1 && r.raw_layer_count != 0) {
    read_layers(r, first_record);
  } else {
    // Both flags are cleared for a file without layers, so the test below always sends it to
    // read_composite for its picture.
    r.merged_transparency = false;
    r.background_in_canvas = false;
  }
  if (!(r.background_in_canvas && !r.merged_transparency && !r.has_extra_channels)) {
    prep_desired_memory();
    if (!r.merged_transparency || r.has_extra_channels) read_composite(r);
    else fill_with_paper(r);
  }
  r.c->mask_bounds = ShortRect{0, 0, r.height, r.width};
  r.c->paper_colour = r.paper;
  // Written back this late so that a failed read leaves the program's grid alone.
  GridSettings& g = current_grid();
  g.spacing_x = static_cast<float>(r.grid_h);
  g.spacing_y = static_cast<float>(r.grid_v);
  // Done after read_layers because a group's bounds depend on members that were added after it.
  for (ListNode* n = r.c->children.next; n && n != &r.c->children; n = n->next)
    if (cruiser::from_link(n)->kind == kind_group) recompute_group_bounds(cruiser::from_link(n));
  prep_desired_memory();
  // Without a current document there is nothing to convert to: the profile the file brought stays.
  if (convert_after && current_canvas && current_canvas->colour_document)
    r.c->convert_to_profile(current_canvas->colour_document->GetProfile(), selected_cm_engine(), cm_icm_intent(), 0);
  return r.c;
}

}  // namespace

// Path points are fractions of the image in 8.24 fixed point, vertical first; the result is pixels
// in 16.16. In an image 640 wide, 0x00800000 is 0.5, or pixel 320, stored as 20971520.
void psd_path_point_to_fixed(const int32_t* point, FrisketControlPoint* knot, int slot, int32_t height, int32_t width) {
  const double x = point[1] * std::ldexp(1.0, -24) * width;
  const double y = point[0] * std::ldexp(1.0, -24) * height;
  const int32_t fx = static_cast<int32_t>(x * 65536.0 + 0.5), fy = static_cast<int32_t>(y * 65536.0 + 0.5);
  switch (slot) {
    case 0: knot->x = fx, knot->y = fy; break;
    case 1: knot->c1x = fx, knot->c1y = fy; break;
    case 2: knot->c2x = fx, knot->c2y = fy; break;
    default: knot->c2x = knot->c2y = 0; break;
  }
}

// The sum cannot overflow: 32767 rows of 65535 bytes make 2147385345, still below the 32-bit
// limit. A count of 0 or less gives 0.
int32_t sum_row_byte_counts(const uint16_t* counts, int16_t n) {
  int32_t sum = 0;
  for (int16_t i = 0; i < n; ++i) sum += counts[i];
  return sum;
}

// Both sides are 0 when the stream is too short or the signature or version does not match. Mode,
// depth and channels are not examined, so a size given here does not mean that read_psd_file will
// accept the file.
void psd_probe_size(std::istream& in, int16_t, int16_t, int16_t, int16_t* height, int16_t* width) {
  *height = *width = 0;
  PsdFileHeader h;
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  if (!in || in.gcount() != sizeof h) return;
  swap_psd_file_header(&h);
  if (h.signature != kPsdSignature || h.version != 1) return;
  *height = static_cast<int16_t>(h.rows);
  *width = static_cast<int16_t>(h.columns);
}

canvas* read_psd_file(std::istream& in, const std::string& path, bool into_current, bool replaying, bool placing,
                      bool reference, bool interactive, bool* cancelled) {
  if (cancelled) *cancelled = false;
  PsdReadContext r(in);
  r.path = path;
  r.into_current = into_current;
  r.replaying = replaying;
  r.placing = placing;
  r.reference = reference;
  r.interactive = interactive;
  // The top byte is cleared because the canvas keeps that byte at 0.
  r.paper = new_image_settings().paper_color & 0x00FFFFFF;
  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, kProgressTitleItem);
  begin_progress(title);
  canvas* result = nullptr;
  try {
    result = read_document(r);
  } catch (const ReadFailure& f) {
    // Comes before report, so the progress display is closed by the time a message appears.
    end_progress();
    report(r, f.kind);
    if (cancelled) *cancelled = f.kind == Failure::cancelled;
    // What was built so far goes with the canvas that is not handed back.
    if (r.c && r.made_canvas) release_cruiser(r.c);
    return nullptr;
  } catch (const std::bad_alloc&) {
    // Allocations that do not go through grow, such as the outer tables of read_composite, arrive
    // here when memory runs out.
    end_progress();
    report(r, Failure::memory);
    if (r.c && r.made_canvas) release_cruiser(r.c);
    return nullptr;
  }
  end_progress();
  return result;
}
