/*
 * Writes a canvas as a layered document in the order the format sets: header and image resources,
 * the layer section, then the merged picture with its alpha channels. One walk over the item tree
 * yields the layer records, and counting, record writing and channel writing are visitors on it,
 * so a record index means the same item in each pass. Uncompressed files get their lengths
 * computed beforehand, while compressed ones leave places that a shared PsdLengthFixups fills in
 * at the end. write_psd_document drives the whole and patches those lengths before it commits the
 * stream.
 */
#include "files/formats/psd/psd_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/circular_lists.h"
#include "color/CMDocument.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/GuideSet.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/undo/undo_redo.h"
#include "files/formats/psd/psd_records.h"
#include "files/native/document_info.h"
#include "files/output_file.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"
#include "selection/floating_selections.h"
#include "selection/frisket.h"
#include "selection/selection_state.h"
#include "shapes/shape_render_cache.h"
#include "text/text_rendering.h"
#include "view/current_grid.h"
#include "view/Guide.h"
#include "view/GridSettings.h"

// ---- Deferred lengths ----

bool PsdLengthFixups::init(int16_t record_count, std::ostream* stream) {
  // Both counters start at -1 because write_record and channel_info step them before use, which
  // gives the first record and its first channel index 0. The adding methods use table_ unchecked,
  // so init has to run before them.
  record_count_ = record_count;
  table_ = std::make_unique<DeferredLengthTable>(stream, record_count);
  current_record = current_channel = -1;
  return table_ != nullptr;
}
void PsdLengthFixups::add_to_section_length(uint32_t value) { table_->add_first_length(value, true); }
void PsdLengthFixups::add_to_layer_info_length(uint32_t value) { table_->add_second_length(value, true); }
// Lengths build up by addition: a compressed channel gets 2 for its compression code from
// channel_info, then 2 * rows for its row table from write_channel_data. The packed size of the
// rows is told to the table through add_row_length.
bool PsdLengthFixups::add_to_channel_length(int16_t record, int channel, uint32_t value) {
  return table_->add_layer_length(record, channel, value, true);
}
void PsdLengthFixups::add_row_length(int16_t record, int channel, int32_t row, uint16_t length) {
  table_->add_row_length(record, channel, row, length);
}
// Gives the record's channels one common row count. A mask may have another height, which
// reserve_row_table puts right when its turn comes.
void PsdLengthFixups::alloc_layer_channels(int16_t record, int channel_count, int32_t rows) {
  if (record < 0 || record >= record_count_) return;
  for (int ch = 0; ch < channel_count; ++ch) table_->size_row_table(record, ch, rows);
}
void PsdLengthFixups::alloc_channel_rows(int channel, int32_t rows) {
  table_->size_row_table(current_record, channel, rows);
}
// Sizes the table again with the channel's own rows and then places it. Call it after the
// compression code is written and before the first row, because the row table stands between the
// two in the file.
bool PsdLengthFixups::reserve_row_table(int16_t record, int channel, int32_t rows) {
  if (record < 0 || record >= record_count_) return false;
  table_->size_row_table(record, channel, rows);
  return table_->place_row_table(record, channel);
}
// table_ is still null when the layer section came out as a bare zero length, since init did not
// run then and there is nothing to patch.
void PsdLengthFixups::write_deferred() {
  if (table_) table_->patch_lengths();
}

namespace {

constexpr int16_t kSaveProgressItem = 35;
constexpr int16_t kBackgroundNameItem = 413;
constexpr int16_t kShadowSuffixItem = 259;
constexpr int16_t kSelectionQuestionAlert = 209;
constexpr int16_t kTooManyPathsAlert = 597;
constexpr int32_t kMaxPathResources = 998;
constexpr uint8_t kRecordFlags = 0x28;  // transparency protected, the fourth bit that says bit 4 is used
constexpr uint8_t kHiddenRecordFlag = 0x02;

// Shifting the bytes out gives big-endian order on either kind of host, so values written this way
// must not be turned by the swap functions first.
void put16(std::ostream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
  out.write(b, 2);
}
void put32(std::ostream& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  out.write(b, 4);
}
void append16(std::string& s, uint16_t v) {
  s += static_cast<char>(v >> 8);
  s += static_cast<char>(v);
}
void append32(std::string& s, uint32_t v) {
  append16(s, static_cast<uint16_t>(v >> 16));
  append16(s, static_cast<uint16_t>(v));
}
// Tests the position in the file, not the length of the block just written, so it is right only
// for blocks that begin at an even offset. The sections before keep to that by having even lengths
// themselves.
void pad_to_even(std::ostream& out) {
  if (out.tellp() & 1) out.put(0);
}

// ---- What each record is made of ----

enum class RecordKind { background, pixels, divider, folder };

// One record as walk_item hands it to a visitor. The pointers are borrowed, and pixels may be a
// layer that lives only during the visit, as with rendered text, so a visitor must not keep them.
struct PsdRecordSource {
  RecordKind kind = RecordKind::pixels;
  picture* pixels = nullptr;           // the canvas or the layer whose rows are written
  // For rendered text this is the temporary layer, not the text item itself.
  const cruiser* named = nullptr;      // whose name, visibility and opacity the record carries
  const LayerMask* mask = nullptr;   // the layer mask, lent by a shape or a text item
  const cruiser_group* group = nullptr;
  // Goes into the record's lyid block. The background has 1, and a top-level group's folder has
  // the number just below its divider's.
  int32_t id = 0;
  std::string name;  // UTF-8
};

using RecordVisit = std::function<bool(const PsdRecordSource&)>;

// The ids matter only to the pass that writes records. Passes that size or write channel data can
// start from 1 for each item, because an id takes four bytes whatever its value and is absent from
// the channel data.
struct WalkState {
  canvas* c = nullptr;
  int32_t next_id = 1;
};

bool visit_pixels(WalkState& w, picture* pixels, const cruiser* named, const LayerMask* mask, std::string name,
                  const RecordVisit& visit) {
  PsdRecordSource s;
  s.pixels = pixels;
  s.named = named;
  s.mask = mask;
  s.id = w.next_id++;
  s.name = std::move(name);
  return visit(s);
}

// Cuts the text's name so that the suffix survives the 32-unit limit of the Unicode layer name.
// With a six-byte suffix, 25 bytes of the name, a space and the suffix make 32; a suffix of 31
// bytes or more leaves no room for the name.
std::string make_text_shadow_layer_name(const std::string& text_name) {
  std::wstring suffix;
  get_indexed_wstring(suffix, 1, kShadowSuffixItem);
  const std::string suffix8 = TQZStringUTF8(suffix);
  const size_t keep = 31 > suffix8.size() ? 31 - suffix8.size() : 0;
  return text_name.substr(0, keep) + " " + suffix8;
}

// The records of one item in file order: the same walk serves counting, sizing, the records and
// the channel data, so that they agree one for one.
bool walk_item(WalkState& w, cruiser* item, bool top_level, const RecordVisit& visit) {
  // False means that a visitor asked to stop. A null item, text that could not be rendered and an
  // item that is no picture add no record and let the walk go on.
  if (!item) return true;
  if (item->kind == kind_group) {
    auto* g = static_cast<cruiser_group*>(item);
    const int32_t entry = w.next_id;
    // Only a top-level group gets records of its own; a nested one passes on its members, which
    // then sit directly in the outer group. Records run bottom up, so the divider that closes the
    // group below comes before the members and the named folder after them.
    if (top_level) {
      PsdRecordSource divider;
      divider.kind = RecordKind::divider;
      divider.group = g;
      divider.named = g;
      // Both group ids are set aside before the members are numbered. A group met when next_id is
      // 2 gets folder 2 and divider 3, and its first member gets 4.
      divider.id = entry + 1;
      w.next_id = entry + 2;
      if (!visit(divider)) return false;
    }
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next)
      if (!walk_item(w, cruiser::from_link(n), false, visit)) return false;
    if (top_level) {
      PsdRecordSource folder;
      folder.kind = RecordKind::folder;
      folder.group = g;
      folder.named = g;
      folder.id = entry;
      folder.name = g->name;
      if (!visit(folder)) return false;
    }
    return true;
  }
  if (item->kind == kind_shape) {
    auto* s = static_cast<shape*>(item);
    // The renders are made when something draws the shape outside the window, so they may be
    // missing or show it before its last change.
    current_shape_renders(s);
    // Fill first, so that the stroke lies above it. A shape with both renders makes two records of
    // the same name and mask, and one with neither makes none.
    if ((s->flags & 0x2) && s->cached_fill_render &&
        !visit_pixels(w, s->cached_fill_render, s, s->layer_mask, s->name, visit))
      return false;
    if ((s->flags & 0x4) && s->cached_stroke_render &&
        !visit_pixels(w, s->cached_stroke_render, s, s->layer_mask, s->name, visit))
      return false;
    return true;
  }
  if (item->kind == kind_text) {
    layer* main = nullptr;
    layer* shadow = nullptr;
    bool shadow_first = true;
    // Text is rendered anew on each walk and released once its records are visited. The count, the
    // records and the channel data agree only as long as the rendering comes out alike each time.
    if (!rasterize_text_to_layers(item, &main, &shadow, &shadow_first)) {
      release_cruiser(main);
      release_cruiser(shadow);
      return true;
    }
    const std::string text_name = main ? main->name : item->name;
    bool ok = true;
    // Once a visitor has refused, the second layer is not offered to it, but control still reaches
    // the two releases below.
    const auto one = [&](layer* l, std::string name) {
      if (l && ok) ok = visit_pixels(w, l, l, item->layer_mask, std::move(name), visit);
    };
    if (shadow_first) one(shadow, make_text_shadow_layer_name(text_name));
    one(main, text_name);
    if (!shadow_first) one(shadow, make_text_shadow_layer_name(text_name));
    release_cruiser(main);
    release_cruiser(shadow);
    return ok;
  }
  auto* p = dynamic_cast<picture*>(item);
  if (!p) return true;
  // A floating sub-item is dropped into its layer for the write and lifted out again after.
  cruiser* sub = p->first_child();
  const bool merged = sub && commit_layer_into_lower(w.c, sub, false);
  const bool ok = visit_pixels(w, p, p, p->layer_mask, p->name, visit);
  // Undone only when the merge took place, as it would otherwise take back some unrelated earlier
  // operation. It also runs when the visitor failed, so the document is restored before the
  // failure is passed up.
  if (merged) undo_last_operation(true);
  return ok;
}

// Sizing and writing both build the background here, so the computed record length and the written
// one rest on the same name.
PsdRecordSource background_source(canvas* c) {
  PsdRecordSource background;
  background.kind = RecordKind::background;
  background.pixels = c;
  background.named = c;
  background.id = 1;
  std::wstring name;
  get_indexed_wstring(name, 1, kBackgroundNameItem);
  background.name = TQZStringUTF8(name);
  return background;
}

// Every record of the document: the background, then each top-level item bottom up.
bool walk_records(canvas* c, const RecordVisit& visit) {
  WalkState w;
  w.c = c;
  if (!visit(background_source(c))) return false;
  // The background holds id 1, so items number from 2, the same value write_psd_background_record
  // hands on through running_id.
  ++w.next_id;
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
    if (!walk_item(w, cruiser::from_link(n), true, visit)) return false;
  return true;
}

// A group's two records have an empty rectangle, yet record_channels still lists four channels for
// them, each without rows.
ShortRect record_rect(const canvas* c, const PsdRecordSource& s) {
  switch (s.kind) {
    case RecordKind::background: return ShortRect{0, 0, c->height, c->width};
    case RecordKind::pixels: return s.pixels->bounds;
    default: return ShortRect{0, 0, 0, 0};
  }
}

// A rectangle with its edges reversed counts as empty, which keeps the sizes from going negative.
int32_t rect_rows(const ShortRect& r) { return std::max(0, int32_t(r.bottom) - r.top); }
int32_t rect_columns(const ShortRect& r) { return std::max(0, int32_t(r.right) - r.left); }

// One channel of a record. Ids 0, 1 and 2 are red, green and blue, -1 is transparency and -2 the
// layer mask, whose rows and width are those of the mask and not of the layer.
struct ChannelPlan {
  int16_t id;
  int32_t rows;
  int32_t width;
};

// Sizing, the record's channel list and the channel data all take their channels from here, so
// their order and dimensions must be changed in this one place. The background has no transparency
// channel.
std::vector<ChannelPlan> record_channels(const canvas* c, const PsdRecordSource& s) {
  const ShortRect r = record_rect(c, s);
  std::vector<ChannelPlan> plan;
  if (s.kind == RecordKind::background) {
    for (int16_t id = 0; id < 3; ++id) plan.push_back({id, rect_rows(r), rect_columns(r)});
  } else if (s.kind == RecordKind::pixels) {
    for (int16_t id : {0, 1, 2, -1}) plan.push_back({id, rect_rows(r), rect_columns(r)});
    if (s.mask) {
      const ShortRect m = mask_bounds_in_canvas(*s.mask);
      plan.push_back({-2, rect_rows(m), rect_columns(m)});
    }
  } else {
    for (int16_t id : {0, 1, 2, -1}) plan.push_back({id, 0, 0});
  }
  return plan;
}

// The length has to be a multiple of four, since the body is length / 4 copies of the word. A
// length of 8 writes two words after the 12 bytes of signature, key and length.
void append_tagged(std::string& s, uint32_t key, int32_t length, uint32_t first_word) {
  append32(s, kPsdResourceSignature);
  append32(s, key);
  append32(s, static_cast<uint32_t>(length));
  for (int32_t i = 0; i < length / 4; ++i) append32(s, first_word);
}

// Everything from the layer mask data to the end of the last tagged block.
std::string record_extra_data(const PsdRecordSource& s) {
  // record_size measures this string and write_record writes it, so a block added here is counted
  // without further change.
  std::string e;
  if (s.kind == RecordKind::pixels && s.mask) {
    const ShortRect m = mask_bounds_in_canvas(*s.mask);
    // Twenty bytes: four 32-bit edges make 16, then come the fill, the flags and two bytes of
    // filler.
    append32(e, 20);
    for (int16_t v : {m.top, m.left, m.bottom, m.right}) append32(e, static_cast<uint32_t>(int32_t(v)));
    e += static_cast<char>(s.mask->fill);
    // Both bits are set by the absence of their field: an enabled mask with placement set gives 0,
    // a disabled one without it gives 3.
    e += static_cast<char>((s.mask->enabled ? 0 : 0x02) | (s.mask->placement ? 0 : 0x01));
    e.append(2, '\0');
  } else {
    append32(e, 0);
  }
  // Five pairs of source and destination blending ranges, eight bytes a pair, each range open from
  // 0 to 255. The background gets five as well, although it has three channels.
  append32(e, 40);
  for (int i = 0; i < 5; ++i) {
    append32(e, 0x0000FFFF);
    append32(e, 0x0000FFFF);
  }
  unsigned char pname[256] = {};
  TQZStringUTF8(s.name).ToPPtr(pname);
  // The length byte and the characters together are padded to a multiple of four: a name of 5
  // characters takes 6 bytes and is filled to 8.
  const size_t padded = (size_t(pname[0]) + 1 + 3) & ~size_t(3);
  e.append(reinterpret_cast<const char*>(pname), size_t(pname[0]) + 1);
  e.append(padded - size_t(pname[0]) - 1, '\0');

  uint16_t units[33] = {};
  // From the layer's own name: the length-prefixed one above has lost what Mac Roman lacks.
  if (!utf8_to_utf16_layer_name(s.name, units) && !pstring_to_utf16_maccp(pname, units)) units[0] = pname[0];
  // The block holds a four-byte count and the units, padded to a multiple of four. Five units give
  // 4 + 12 = 16, the last two bytes being zeros, and an empty name, as a divider has, gives 4.
  const int32_t luni_length = 4 + ((2 * units[0] + 3) & ~3);
  append32(e, kPsdResourceSignature);
  append32(e, fourcc("luni"));
  append32(e, static_cast<uint32_t>(luni_length));
  append32(e, units[0]);
  const size_t unit_start = e.size();
  for (uint16_t i = 0; i < units[0] && i < 32; ++i) append16(e, units[1 + i]);
  e.append(static_cast<size_t>(luni_length - 4) - (e.size() - unit_start), '\0');

  const bool group = s.kind == RecordKind::divider || s.kind == RecordKind::folder;
  const uint32_t section_kind = s.kind == RecordKind::background ? fourcc("bgnd") : group ? fourcc("lset") : fourcc("layr");
  append_tagged(e, fourcc("lnsr"), 4, section_kind);
  append_tagged(e, fourcc("lyid"), 4, static_cast<uint32_t>(s.id));
  if (group) {
    append32(e, kPsdResourceSignature);
    append32(e, fourcc("lsct"));
    // The divider's block is the number 3 alone. The folder's says 1 for open or 2 for closed and
    // adds a signature and the key "pass", which lets the members blend with what lies below the
    // group.
    if (s.kind == RecordKind::divider) {
      append32(e, 4);
      append32(e, 3);
    } else {
      append32(e, 12);
      append32(e, s.group->open ? 1 : 2);
      append32(e, kPsdResourceSignature);
      append32(e, fourcc("pass"));
    }
  } else {
    // The word goes out high byte first, so the block's first byte is 1 and the other three are 0.
    append_tagged(e, fourcc("clbl"), 4, 0x01000000);
    append_tagged(e, fourcc("infx"), 4, 0);
    append_tagged(e, fourcc("knko"), 4, 0);
  }
  append_tagged(e, fourcc("lspf"), 4, s.kind == RecordKind::background ? 5 : 0);
  append_tagged(e, fourcc("lclr"), 8, 0);
  append_tagged(e, fourcc("fxrp"), 16, 0);
  return e;
}

int32_t psd_layer_extra_length(const PsdRecordSource& s) { return static_cast<int32_t>(record_extra_data(s).size()); }

// The rectangle and channel count take 18 bytes and each channel entry 6. The 16 are signature,
// blend key, opacity, clipping, flags, a filler byte and the length of the extra data. An unmasked
// layer thus takes 18 + 24 + 16 = 58 bytes before its extra data.
int32_t record_size(const canvas* c, const PsdRecordSource& s) {
  return 18 + 6 * static_cast<int32_t>(record_channels(c, s).size()) + 16 + psd_layer_extra_length(s);
}

// The channel blocks of an uncompressed record.
int32_t raw_channel_size(const canvas* c, const PsdRecordSource& s) {
  // A channel is its two-byte compression code and its rows. A layer of 20 rows by 10 columns
  // without a mask takes 4 * 202 = 808 bytes, and a group record 4 * 2 = 8, matching
  // write_psd_group_channel_data.
  int32_t n = 0;
  for (const ChannelPlan& ch : record_channels(c, s)) n += 2 + ch.rows * ch.width;
  return n;
}

struct SectionWriter {
  std::ostream& out;
  canvas* c;
  // Null means that the rows go out unpacked and that lengths are written as final values at once.
  PsdLengthFixups* fixups;  // compressed files only
};

// Writes the entry for one channel: 10 by 20 pixels give 202 in an uncompressed file. With fixups
// the pixel count goes unused and the length starts at 2 in the table.
void channel_info(SectionWriter& w, int16_t id, int32_t pixel_count, bool group) {
  put16(w.out, static_cast<uint16_t>(id));
  // A group's channel length is known to be 2 even in a compressed file, a code with no rows, so
  // it bypasses the table.
  if (!w.fixups || group) {
    put32(w.out, static_cast<uint32_t>(group ? 2 : pixel_count + 2));
    return;
  }
  ++w.fixups->current_channel;
  w.fixups->add_to_channel_length(w.fixups->current_record, w.fixups->current_channel, 2);
}

bool write_record(SectionWriter& w, const PsdRecordSource& s) {
  const ShortRect r = record_rect(w.c, s);
  for (int16_t v : {r.top, r.left, r.bottom, r.right}) put32(w.out, static_cast<uint32_t>(int32_t(v)));
  const std::vector<ChannelPlan> plan = record_channels(w.c, s);
  put16(w.out, static_cast<uint16_t>(plan.size()));
  const bool group = s.kind == RecordKind::divider || s.kind == RecordKind::folder;
  if (w.fixups) {
    // Groups are counted too, although their lengths bypass the table, because write_channel_data
    // also steps past them and the two passes must reach the same index for the same record.
    ++w.fixups->current_record;
    w.fixups->current_channel = -1;
  }
  for (const ChannelPlan& ch : plan) channel_info(w, ch.id, ch.rows * ch.width, group);
  put32(w.out, kPsdResourceSignature);
  if (s.kind == RecordKind::pixels) {
    const auto* l = dynamic_cast<const layer*>(s.pixels);
    // A method the format has no key for goes out as normal: four zero bytes are no key at all,
    // and other programs refuse or misread such a record.
    const uint32_t key = l ? psd_blend_key_for_method(l->composite_method, l->wet_layer != nullptr) : 0;
    put32(w.out, key ? key : fourcc("norm"));
    // Brings a 16-bit opacity down to a byte: 65535 gives 255 and 32896 gives 128.
    w.out.put(static_cast<char>(s.named->attributes.opacity / 257));
  } else {
    put32(w.out, fourcc("norm"));
    w.out.put(static_cast<char>(255));
  }
  w.out.put(0);
  // To the ordinary flags the background adds bit 0, and a group's two records add bit 4, which
  // marks pixel data with no bearing on the look of the picture.
  uint8_t flags = s.kind == RecordKind::background ? 0x29 : group ? 0x38 : kRecordFlags;
  // The hidden bit is not written for the background, whatever its own flags say.
  if (s.kind != RecordKind::background && (s.named->flags & 0x40)) flags |= kHiddenRecordFlag;
  w.out.put(static_cast<char>(flags));
  w.out.put(0);
  const std::string extra = record_extra_data(s);
  put32(w.out, static_cast<uint32_t>(extra.size()));
  w.out.write(extra.data(), static_cast<std::streamsize>(extra.size()));
  return true;
}

// The bytes of one row of a channel of the record.
void channel_row_bytes(const SectionWriter& w, const PsdRecordSource& s, const ChannelPlan& ch, int32_t y,
                       std::vector<uint32_t>& pixels, std::vector<uint8_t>& bytes) {
  // Here y counts from the top of the mask's own plane, so the layer's rectangle plays no part.
  if (ch.id == -2) {
    s.mask->mask_plane.database()->pb_get_mask_packed(static_cast<int16_t>(y), 0, static_cast<int16_t>(ch.width),
                                                     bytes.data(), false);
    return;
  }
  const ShortRect r = record_rect(w.c, s);
  picture* p = s.pixels;
  // Turns canvas coordinates into the picture's own. With bounds starting at 40 and origin_v at
  // 30, the first row written is row 10 of the picture.
  const int16_t row = static_cast<int16_t>(r.top + y - p->origin_v);
  const int16_t col = static_cast<int16_t>(r.left - p->origin_h);
  if (s.kind == RecordKind::background) get_canvas_row_with_wet_paint(p, row, col, static_cast<int16_t>(ch.width), pixels.data());
  else get_row_with_wet_paint(p, row, col, static_cast<int16_t>(ch.width), pixels.data());
  for (int32_t x = 0; x < ch.width; ++x) {
    const uint32_t v = pixels[static_cast<size_t>(x)];
    if (ch.id == -1) {
      // A layer shown without its transparency is opaque throughout.
      const uint8_t top = static_cast<uint8_t>(v >> 24);
      // The pixel's top byte holds transparency and the file wants opacity, so 0 goes out as 255.
      // A layer that keeps the byte inverted already has it the file's way round.
      if (!p->attributes.mask_enabled) bytes[static_cast<size_t>(x)] = 255;
      else bytes[static_cast<size_t>(x)] = (p->layer_flag && p->transparency_inverted()) ? top : static_cast<uint8_t>(255 - top);
    } else {
      // Red, green and blue lie below the top byte in that order: from 0x00FF8040, channel 0
      // yields 0xFF, channel 1 yields 0x80 and channel 2 yields 0x40.
      bytes[static_cast<size_t>(x)] = static_cast<uint8_t>(v >> (16 - 8 * ch.id));
    }
  }
}

// Must be called for the records in the order write_record saw them, with current_record set back
// to -1 in between, since the index is all that ties a channel's rows to its length entry.
bool write_channel_data(SectionWriter& w, const PsdRecordSource& s) {
  const std::vector<ChannelPlan> plan = record_channels(w.c, s);
  if (w.fixups) {
    ++w.fixups->current_record;
    w.fixups->current_channel = -1;
  }
  if (s.kind == RecordKind::divider || s.kind == RecordKind::folder) {
    write_psd_group_channel_data(w.out);
    return true;
  }
  int32_t widest = 1;
  // The mask can be wider than the layer, so the buffers shared by the channels take the widest of
  // them. Starting at 1 keeps them from being empty.
  for (const ChannelPlan& ch : plan) widest = std::max(widest, ch.width);
  std::vector<uint32_t> pixels(static_cast<size_t>(widest));
  std::vector<uint8_t> bytes(static_cast<size_t>(widest));
  std::vector<uint8_t> packed(static_cast<size_t>(packbits_bound(widest)));
  reset_layer_pick_cache();
  const int16_t record = w.fixups ? w.fixups->current_record : 0;
  if (w.fixups) w.fixups->alloc_layer_channels(record, static_cast<int>(plan.size()), plan.front().rows);
  for (size_t c = 0; c < plan.size(); ++c) {
    const ChannelPlan& ch = plan[c];
    // Each channel of a layer carries its own compression code, 1 for PackBits and 0 for raw rows.
    put16(w.out, w.fixups ? 1 : 0);
    if (w.fixups) {
      w.fixups->reserve_row_table(record, static_cast<int>(c), ch.rows);
      // The row table is part of the channel's length at two bytes a row, in addition to the 2
      // that channel_info counted for the code.
      w.fixups->add_to_channel_length(record, static_cast<int>(c), static_cast<uint32_t>(2 * ch.rows));
    }
    for (int32_t y = 0; y < ch.rows; ++y) {
      channel_row_bytes(w, s, ch, y, pixels, bytes);
      if (!w.fixups) {
        w.out.write(reinterpret_cast<const char*>(bytes.data()), ch.width);
        continue;
      }
      int32_t n = 0;
      // A false here ends the walk and, by way of write_layer_section, the whole save.
      if (!packbits_encode(bytes.data(), packed.data(), ch.width, &n)) return false;
      w.fixups->add_row_length(record, static_cast<int>(c), y, static_cast<uint16_t>(n));
      w.out.write(reinterpret_cast<const char*>(packed.data()), n);
    }
  }
  return true;
}

// The visitor stops the walk at 32767, the largest count the signed 16-bit return value can hold.
int16_t count_records(canvas* c) {
  int32_t n = 0;
  walk_records(c, [&](const PsdRecordSource&) { return ++n < INT16_MAX; });
  return static_cast<int16_t>(n);
}

// The layer and mask section; false when a channel could not be written.
bool write_layer_section(std::ostream& out, canvas* c, PsdLengthFixups* fixups) {
  const int16_t count = count_records(c);
  // The count includes the background, so less than 2 means no item gave a record. The zero length
  // then says that the file holds just the merged picture.
  if (count < 2) {
    put32(out, 0);
    return true;
  }
  std::streamoff after_length = 0;
  if (fixups) {
    fixups->init(count, &out);
    fixups->add_to_section_length(0);
    // Taken after the section length and before the layer info length, so the distance measured at
    // the end includes the inner length field. That field and the closing zero are the 8 bytes by
    // which the two lengths differ.
    after_length = out.tellp();
    fixups->add_to_layer_info_length(0);
  } else {
    const int32_t length = psd_layer_info_size(c);
    put32(out, static_cast<uint32_t>(length));
    put32(out, static_cast<uint32_t>(length - 8));
  }
  put16(out, static_cast<uint16_t>(count));
  if (fixups) fixups->current_record = -1;
  int32_t id = 1;
  write_psd_background_record(out, c, id, fixups);
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
    write_psd_layer_record(out, c, cruiser::from_link(n), id, fixups, true);
  // The second pass begins again at the first record, so the row lengths land on the entries made
  // by the first.
  if (fixups) fixups->current_record = -1;
  if (!write_psd_background_channel_data(out, c, fixups)) return false;
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
    if (!write_psd_item_channel_data(out, c, cruiser::from_link(n), fixups, true)) return false;
  // The layer info is brought to an even length, and the four zero bytes after it are an empty
  // global mask section.
  pad_to_even(out);
  put32(out, 0);
  if (fixups) {
    const uint32_t s = static_cast<uint32_t>(out.tellp() - after_length);
    fixups->add_to_section_length(s);
    fixups->add_to_layer_info_length(s - 8);
  }
  return true;
}

// ---- Image resources ----

struct PathResourceCounter {
  // Ids 2000 to 2997 make 998 paths, the same as kMaxPathResources. Sizing steps counted and
  // writing steps id, so the two limits must be changed together or the section length no longer
  // fits its contents.
  int32_t id = 2000;
  bool alert_shown = false;
  int32_t counted = 0;
};

bool has_curve(const Frisket* f) { return f->control_point_count > 0 && !f->control_points.empty(); }
// A curve has one knot per control point. A polygon repeats its first point at the end, so a
// triangle has 4 knots and an empty polygon 1.
int32_t subpath_knots(const Frisket* f) {
  return has_curve(f) ? f->control_point_count : static_cast<int32_t>(f->points.size()) + 1;
}

// Takes 16.16 canvas coordinates and writes the vertical one first, each as an 8.24 fraction of
// the canvas size. A point 50 pixels down on a canvas 200 high is 0.25, written as 4194304. A
// canvas side of zero skips the division.
void write_point(std::ostream& out, int32_t x, int32_t y, const canvas* c) {
  const double h = c->height, w = c->width;
  const double fy = h != 0 ? y / 65536.0 / h : y / 65536.0;
  const double fx = w != 0 ? x / 65536.0 / w : x / 65536.0;
  put32(out, static_cast<uint32_t>(static_cast<int32_t>(fy * 16777216.0)));
  put32(out, static_cast<uint32_t>(static_cast<int32_t>(fx * 16777216.0)));
}

void write_subpath(std::ostream& out, const Frisket* f, const canvas* c) {
  const bool closed = f->flags & kFrisketBezierClosed;
  const int32_t knots = subpath_knots(f);
  put16(out, closed ? 0 : 3);
  put16(out, static_cast<uint16_t>(knots));
  // With the selector and the knot count these 22 zeros fill the 26 bytes of a path record.
  for (int i = 0; i < 22; ++i) out.put(0);
  if (has_curve(f)) {
    const size_t n = std::min<size_t>(static_cast<size_t>(f->control_point_count), f->control_points.size());
    for (size_t i = 0; i < n; ++i) {
      const FrisketControlPoint& k = f->control_points[i];
      // A knot is written as the handle coming in, the point, and the handle going out. The
      // incoming handle is kept as c2 of the control point before, and the modulus gives the first
      // knot that of the last.
      const FrisketControlPoint& before = f->control_points[(i + n - 1) % n];
      const bool unlinked = k.flags & (1 << 20);
      put16(out, closed ? (unlinked ? 2 : 1) : (unlinked ? 5 : 4));
      write_point(out, before.c2x, before.c2y, c);
      write_point(out, k.x, k.y, c);
      write_point(out, k.c1x, k.c1y, c);
    }
    return;
  }
  // The polygon's points, its first again at the end, as corner knots.
  for (size_t i = 0; i <= f->points.size(); ++i) {
    const FrisketPoint& p = f->points.empty() ? FrisketPoint{0, 0} : f->points[i % f->points.size()];
    put16(out, 2);
    // Both handles fall on the point itself, which makes the sides straight.
    for (int k = 0; k < 3; ++k) write_point(out, p.h, p.v, c);
  }
}

// The callback cannot end the loop, so a caller that may fail has to carry its own flag, as
// write_path_resource does with ok.
template <typename Each>
void for_each_member(const Frisket* f, Each each) {
  for (const ListNode* n = f->children.next; n && n != &f->children; n = n->next) each(Frisket::from_link(n));
}

// A group is not written itself: its members become separate resources. The children of a path
// that is no group go into that path's resource as further subpaths, which is how
// psd_path_data_size counts them.
bool write_path_resource(std::ostream& out, const Frisket* f, const canvas* c, PathResourceCounter& counter) {
  if (f->is_group) {
    bool ok = true;
    for_each_member(f, [&](const Frisket* m) { ok = ok && write_path_resource(out, m, c, counter); });
    return ok;
  }
  if (counter.id > 2997) {
    if (!counter.alert_shown) error_alert(kTooManyPathsAlert);
    counter.alert_shown = true;
    return false;
  }
  put32(out, kPsdResourceSignature);
  put16(out, static_cast<uint16_t>(counter.id++));
  const int name_length = std::min<int>(f->name[0], kFrisketNameLimit);
  out.put(static_cast<char>(name_length));
  out.write(reinterpret_cast<const char*>(f->name + 1), name_length);
  // The length byte counts towards the padding: a name of 3 characters takes 4 bytes as it is, and
  // one of 4 characters takes 5 and gets a zero.
  if ((name_length + 1) & 1) out.put(0);
  put32(out, static_cast<uint32_t>(psd_path_data_size(f)));
  write_subpath(out, f, c);
  for_each_member(f, [&](const Frisket* m) { write_subpath(out, m, c); });
  pad_to_even(out);
  return true;
}

// Must add up what write_path_resource will put out, because the section length is written before
// the paths are. The same counter has to run through all the paths of the canvas for the limit to
// hold.
int32_t path_resources_size(const Frisket* f, PathResourceCounter& counter) {
  if (f->is_group) {
    int32_t n = 0;
    for_each_member(f, [&](const Frisket* m) { n += path_resources_size(m, counter); });
    return n;
  }
  if (counter.counted >= kMaxPathResources) return 0;
  ++counter.counted;
  const int32_t data = psd_path_data_size(f);
  return psd_path_resource_size(f) + (data & 1);
}

// Casting the node to the channel relies on the list link standing at the very start of
// MaskChannel; guides_of relies on the same for Guide.
std::vector<const MaskChannel*> alpha_channels(const canvas* c, bool include) {
  std::vector<const MaskChannel*> out;
  if (!include) return out;
  for (const ListNode* n = c->mask_channels.next; n && n != &c->mask_channels; n = n->next)
    out.push_back(reinterpret_cast<const MaskChannel*>(n));
  return out;
}

std::vector<const Guide*> guides_of(const canvas* c, bool vertical) {
  std::vector<const Guide*> out;
  if (!c->guides) return out;
  const ListHead& ring = c->guides->ring(vertical);
  for (const ListNode* n = ring.next; n && n != &ring; n = n->next) out.push_back(reinterpret_cast<const Guide*>(n));
  return out;
}

// Writes 12 bytes, with the name left empty. The size given is that of the data without its
// padding, which the section length does count.
void write_resource_header(std::ostream& out, uint16_t id, uint32_t size) {
  PsdResourceHeader h;
  h.signature = kPsdResourceSignature;
  h.id = id;
  h.size = size;
  swap_psd_resource_header(&h);
  out.write(reinterpret_cast<const char*>(&h), sizeof h);
}

struct ResourcePlan {
  std::string names;                 // 1006
  std::vector<PsdDisplayInfo> display;  // 1007
  std::vector<const Guide*> vertical, horizontal;
};

// The resolution in 16.16 with a half added to round: 72 with unit 1 becomes 4718592. With another
// unit the value is first divided by 2.54, so 254 goes out as 100.
int32_t resolution_fixed(const canvas* c) {
  const double r = c->resolution_units[3] == 1 ? c->resolution * 65536.0 + 0.5 : 65536.0 * c->resolution / 2.54 + 0.5;
  return static_cast<int32_t>(r);
}

// The section's length precedes its contents, so names, guides and profile are gathered and the
// paths sized before the first byte is written. A new resource has to be added to both the sum and
// the writing.
void write_image_resources(std::ostream& out, canvas* c, const std::vector<const MaskChannel*>& alphas) {
  ResourcePlan plan;
  for (const MaskChannel* m : alphas) {
    const int n = std::min<int>(m->name[0], 63);
    plan.names += static_cast<char>(n);
    plan.names.append(reinterpret_cast<const char*>(m->name + 1), static_cast<size_t>(n));
    PsdDisplayInfo d;
    // Multiplying by 257 stretches a byte over 16 bits, so that 0xFF becomes 65535 and not 65280.
    d.colour[0] = static_cast<uint16_t>(((m->overlay_colour >> 16) & 0xFF) * 257);
    d.colour[1] = static_cast<uint16_t>(((m->overlay_colour >> 8) & 0xFF) * 257);
    d.colour[2] = static_cast<uint16_t>((m->overlay_colour & 0xFF) * 257);
    // A percentage, rounded, from a 16-bit opacity: 65535 gives 100.
    d.opacity = static_cast<uint16_t>((uint32_t(m->overlay_opacity) * 100 + 0x8000) >> 16);
    d.kind = m->flags == 0 ? 1 : 0;
    plan.display.push_back(d);
  }
  // This zero becomes part of the resource's stated size, unlike the guides and the profile, whose
  // padding follows the data uncounted.
  if (plan.names.size() & 1) plan.names += '\0';
  plan.vertical = guides_of(c, true);
  plan.horizontal = guides_of(c, false);
  const size_t guides = plan.vertical.size() + plan.horizontal.size();

  // The resolution resource is written for each document: a 12-byte header and 16 bytes of data.
  int32_t length = 28;
  if (!alphas.empty()) length += 12 + static_cast<int32_t>(plan.names.size()) + 12 + 14 * static_cast<int32_t>(alphas.size());
  // A 16-byte head and 5 bytes a guide. One guide makes 21, which the sum counts as 22 for the
  // padding while the resource header says 21.
  if (guides) length += 12 + ((16 + 5 * static_cast<int32_t>(guides) + 1) & ~1);
  // The embedded profile, when the document keeps one and embeds it.
  std::vector<uint8_t> profile;
  CMDocument* cm = c->colour_document;
  if (cm && cm->EmbedProfile() && cm->embedded_profile()) {
    // The first call asks for the size and the second fills the buffer. Should the second return
    // another size, the profile is dropped before it has been counted.
    profile.resize(cm->GetProfileData(nullptr, 0));
    if (profile.empty() || cm->GetProfileData(profile.data(), static_cast<uint32_t>(profile.size())) != profile.size())
      profile.clear();
  }
  if (!profile.empty()) length += 12 + static_cast<int32_t>((profile.size() + 1) & ~size_t{1});
  PathResourceCounter counter;
  for (const ListNode* n = c->frisket_list.next; n && n != &c->frisket_list; n = n->next)
    length += path_resources_size(Frisket::from_link(n), counter);

  // The header, the colour mode data, the section length and the resolution in one block.
  PsdFileHeader h;
  h.signature = kPsdSignature;
  h.version = 1;
  h.channels = static_cast<uint16_t>(3 + alphas.size());
  h.rows = static_cast<uint32_t>(c->height);
  h.columns = static_cast<uint32_t>(c->width);
  h.depth = 8;
  h.mode = 3;
  swap_psd_file_header(&h);
  out.write(reinterpret_cast<const char*>(&h), sizeof h);
  put32(out, 0);
  put32(out, static_cast<uint32_t>(length));
  write_resource_header(out, 1005, 16);
  PsdResolutionInfo res;
  res.h_res = res.v_res = resolution_fixed(c);
  res.h_res_unit = res.width_unit = res.v_res_unit = res.height_unit = static_cast<uint16_t>(c->resolution_units[3]);
  swap_psd_resolution_info(&res);
  out.write(reinterpret_cast<const char*>(&res), sizeof res);

  if (!alphas.empty()) {
    write_resource_header(out, 1006, static_cast<uint32_t>(plan.names.size()));
    out.write(plan.names.data(), static_cast<std::streamsize>(plan.names.size()));
    write_resource_header(out, 1007, static_cast<uint32_t>(14 * plan.display.size()));
    for (PsdDisplayInfo d : plan.display) {
      swap_psd_display_info(&d);
      out.write(reinterpret_cast<const char*>(&d), sizeof d);
    }
  }
  if (guides) {
    const GridSettings& grid = current_grid();
    write_resource_header(out, 1032, static_cast<uint32_t>(16 + 5 * guides));
    put32(out, 1);
    put32(out, static_cast<uint32_t>(static_cast<int32_t>(grid.spacing_x * 32)));
    put32(out, static_cast<uint32_t>(static_cast<int32_t>(grid.spacing_y * 32)));
    put32(out, static_cast<uint32_t>(guides));
    for (bool vertical : {true, false}) {
      for (const Guide* g : vertical ? plan.vertical : plan.horizontal) {
        // Guide positions go from 16.16 pixels to 32nds of a pixel: 10 pixels, stored as 655360,
        // become 320. The grid spacing above uses the same unit.
        put32(out, static_cast<uint32_t>(static_cast<int32_t>(g->position / 65536.0 * 32)));
        out.put(vertical ? 0 : 1);
      }
    }
    pad_to_even(out);
  }
  if (!profile.empty()) {
    write_resource_header(out, 1039, static_cast<uint32_t>(profile.size()));
    out.write(reinterpret_cast<const char*>(profile.data()), static_cast<std::streamsize>(profile.size()));
    pad_to_even(out);
  }
  // A fresh counter, so the ids start at 2000. When the limit stops the loop the section length
  // still holds, as the paths beyond it were not counted.
  PathResourceCounter writing;
  for (const ListNode* n = c->frisket_list.next; n && n != &c->frisket_list; n = n->next)
    if (!write_path_resource(out, Frisket::from_link(n), c, writing)) break;
}

}  // namespace

// A null item counts as 1. The walk treats the item as nested, so a group gives the number of its
// members' records without its own two.
int16_t count_psd_layers(cruiser* item) {
  if (!item) return 1;
  int32_t n = 0;
  WalkState w;
  w.c = nullptr;
  walk_item(w, item, false, [&](const PsdRecordSource&) {
    ++n;
    return true;
  });
  return static_cast<int16_t>(n);
}

// The size of an item in an uncompressed file. A group's divider and folder are left out here
// because psd_group_records_size adds them, and passing true for top_level would count them twice.
int32_t psd_item_layer_size(canvas* c, cruiser* item) {
  int32_t n = 0;
  WalkState w;
  w.c = c;
  walk_item(w, item, false, [&](const PsdRecordSource& s) {
    n += record_size(c, s) + raw_channel_size(c, s);
    return true;
  });
  return n;
}

// Covers the top-level groups alone, the only ones that get records. named stays null, which will
// do since the size functions do not read it.
int32_t psd_group_records_size(canvas* c) {
  int32_t n = 0;
  WalkState w;
  w.c = c;
  for (ListNode* node = c->children.next; node && node != &c->children; node = node->next) {
    cruiser* item = cruiser::from_link(node);
    if (item->kind != kind_group) continue;
    PsdRecordSource s;
    s.kind = RecordKind::divider;
    s.group = static_cast<cruiser_group*>(item);
    n += record_size(c, s) + raw_channel_size(c, s);
    s.kind = RecordKind::folder;
    s.name = item->name;
    n += record_size(c, s) + raw_channel_size(c, s);
  }
  return n;
}

// The 2 is the record count. The sum is made even and 8 added for the inner length field and the
// empty global mask section, so 101 bytes of records give 110.
int32_t psd_layer_info_size(canvas* c) {
  int32_t n = 2;
  const PsdRecordSource background = background_source(c);
  n += record_size(c, background) + raw_channel_size(c, background);
  n += psd_group_records_size(c);
  for (ListNode* node = c->children.next; node && node != &c->children; node = node->next)
    n += psd_item_layer_size(c, cruiser::from_link(node));
  return ((n + 1) & ~1) + 8;
}

// Each subpath takes a length record and its knots, 26 bytes apiece. A lone triangle has 4 knots
// and so 5 records, 130 bytes.
int32_t psd_path_data_size(const Frisket* f) {
  int32_t n = 26 * (subpath_knots(f) + 1);
  for_each_member(f, [&](const Frisket* m) { n += 26 * (subpath_knots(m) + 1); });
  return n;
}

// The fixed part comes to 10 bytes: signature, id and data size. The name field counts its length
// byte and is rounded up to even, so a name of 4 characters takes 6.
int32_t psd_path_resource_size(const Frisket* f) {
  if (f->is_group) {
    int32_t n = 0;
    for_each_member(f, [&](const Frisket* m) { n += psd_path_resource_size(m); });
    return n;
  }
  const int32_t name_field = (std::min<int>(f->name[0], kFrisketNameLimit) + 2) & ~1;
  return 11 + name_field - 1 + psd_path_data_size(f);
}

void write_psd_background_record(std::ostream& out, canvas* c, int32_t& running_id, PsdLengthFixups* fixups) {
  SectionWriter w{out, c, fixups};
  write_record(w, background_source(c));
  running_id = 2;
}

// running_id is carried from item to item so that ids stay unique in the file; the first call
// needs the 2 left by write_psd_background_record.
void write_psd_layer_record(std::ostream& out, canvas* c, cruiser* item, int32_t& running_id, PsdLengthFixups* fixups,
                            bool top_level) {
  SectionWriter w{out, c, fixups};
  WalkState walk;
  walk.c = c;
  walk.next_id = running_id;
  walk_item(walk, item, top_level, [&](const PsdRecordSource& s) { return write_record(w, s); });
  running_id = walk.next_id;
}

void write_psd_group_record(std::ostream& out, canvas* c, cruiser_group* group, bool divider, int32_t id,
                            PsdLengthFixups* fixups) {
  SectionWriter w{out, c, fixups};
  PsdRecordSource s;
  s.kind = divider ? RecordKind::divider : RecordKind::folder;
  s.group = group;
  s.named = group;
  s.id = id;
  if (!divider) s.name = group->name;
  write_record(w, s);
}

// With fixups the entry goes to the next channel of current_record, so the record must already
// have been stepped to. The canvas may be null because channel_info does not use it.
void write_psd_channel_info(std::ostream& out, PsdLengthFixups* fixups, int16_t channel_id, int32_t pixel_count) {
  SectionWriter w{out, nullptr, fixups};
  channel_info(w, channel_id, pixel_count, false);
}

bool write_psd_background_channel_data(std::ostream& out, canvas* c, PsdLengthFixups* fixups) {
  SectionWriter w{out, c, fixups};
  return write_channel_data(w, background_source(c));
}

bool write_psd_item_channel_data(std::ostream& out, canvas* c, cruiser* item, PsdLengthFixups* fixups, bool top_level) {
  SectionWriter w{out, c, fixups};
  WalkState walk;
  walk.c = c;
  return walk_item(walk, item, top_level, [&](const PsdRecordSource& s) { return write_channel_data(w, s); });
}

// Four raw compression codes, one for each channel listed in a group's record and no rows, 8 bytes
// in a compressed file too.
void write_psd_group_channel_data(std::ostream& out) {
  for (int i = 0; i < 4; ++i) put16(out, 0);
}

// With data given, length bytes are copied and first_word is ignored. Without it the word is
// repeated length / 4 times.
void write_psd_tagged_block(std::ostream& out, uint32_t key, int32_t length, uint32_t first_word, const void* data) {
  put32(out, kPsdResourceSignature);
  put32(out, key);
  put32(out, static_cast<uint32_t>(length));
  if (data) {
    out.write(static_cast<const char*>(data), length);
    return;
  }
  for (int32_t i = 0; i < length / 4; ++i) put32(out, first_word);
}

// Returns 0 when the file was saved, 1 on failure or without a canvas, and 3 when the question
// about the selection was answered with 2, which happens before an output file is created.
int16_t write_psd_document(canvas* c, int16_t include_alpha, uint8_t write_info, uint8_t) {
  if (!c) return 1;
  set_cursor_by_id(kBusyCursor, 0);
  if ((c->selection_active || c->draw_restricted) && !canvas_has_active_frisket(c) &&
      show_alert_style2(kSelectionQuestionAlert) == 2)
    return 3;
  // A rough size made without the layers, so nothing may depend on it being exact: 1000 by 1000
  // without alpha gives 3002048. It is worked out in 64 bits and held to what an int32_t can
  // carry.
  const int64_t estimate = int64_t(c->width) * c->height * (include_alpha ? 4 : 3) + 2048;
  std::ostream* stream = create_document_output_file(c, static_cast<int32_t>(std::min<int64_t>(estimate, INT32_MAX)),
                                                     kPsdSignature, fourcc("VOV1"));
  if (!stream) return 1;
  std::ostream& out = *stream;
  const std::vector<const MaskChannel*> alphas = alpha_channels(c, include_alpha != 0);
  const bool compress = c->native_option == 0;
  // Reports and releases the stream without commit_document_output having been called for it.
  const auto fail_with = [&](const char* key) {
    message_box_by_key(key, 1);
    release_document_output(stream);
    return int16_t{1};
  };

  write_image_resources(out, c, alphas);
  PsdLengthFixups fixups;
  if (!write_layer_section(out, c, compress ? &fixups : nullptr)) return fail_with("Str#|1_11");

  // The merged picture has one compression code for all its planes, where the layers have one per
  // channel.
  put16(out, compress ? 1 : 0);
  const int32_t w = c->width, h = c->height;
  const int32_t channels = 3 + static_cast<int32_t>(alphas.size());
  std::vector<uint32_t> pixels(static_cast<size_t>(w));
  std::vector<uint8_t> bytes(static_cast<size_t>(w));
  std::vector<uint8_t> packed(static_cast<size_t>(packbits_bound(w)));
  // One entry per row of each plane, at channel * h + y. The table stands ahead of the first plane
  // in the file, so its room is filled with zeros now and the real lengths are written once the
  // rows are done.
  std::vector<uint16_t> lengths(static_cast<size_t>(channels) * static_cast<size_t>(h), 0);
  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, kSaveProgressItem);
  begin_progress(title);
  if (list_is_empty(&c->children) || include_alpha) reset_layer_pick_cache();
  const std::streamoff table_at = out.tellp();
  if (compress) {
    const std::vector<char> zeros(lengths.size() * 2, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  bool packed_ok = true;
  const auto put_row = [&](int32_t channel, int32_t y) {
    if (!compress) {
      out.write(reinterpret_cast<const char*>(bytes.data()), w);
      return;
    }
    int32_t n = 0;
    // The flag stays false after the first failure, and the plane loops test it before they start
    // another plane.
    packed_ok = packed_ok && packbits_encode(bytes.data(), packed.data(), w, &n);
    lengths[static_cast<size_t>(channel) * h + y] = static_cast<uint16_t>(n);
    out.write(reinterpret_cast<const char*>(packed.data()), n);
  };
  // The file keeps the planes one after another, so each row is composited three times, once for
  // the byte each plane takes from it.
  for (int32_t ch = 0; ch < 3 && packed_ok; ++ch) {
    for (int32_t y = 0; y < h; ++y) {
      get_composited_row(c, static_cast<int16_t>(y), 0, static_cast<int16_t>(w), pixels.data(), 0, 0, 0);
      for (int32_t x = 0; x < w; ++x) bytes[static_cast<size_t>(x)] = static_cast<uint8_t>(pixels[static_cast<size_t>(x)] >> (16 - 8 * ch));
      put_row(ch, y);
      // Progress runs from 0 to 65535 over all the planes: the start of the second of three stands
      // at 21845. With no rows the loop does not run, so the division is not reached.
      set_progress(static_cast<uint16_t>(std::min<int64_t>((int64_t(ch) * h + y) * 65536 / (int64_t(h) * channels), 65535)), false);
    }
  }
  for (size_t k = 0; k < alphas.size() && packed_ok; ++k) {
    IPictureDatabase* db = alphas[k]->mask_plane.database();
    for (int32_t y = 0; y < h; ++y) {
      db->pb_get_mask_packed(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), bytes.data(), false);
      // The alpha planes follow the three colours in the order alpha_channels listed them, the
      // same order as their names and display records.
      put_row(3 + static_cast<int32_t>(k), y);
      set_progress(static_cast<uint16_t>(std::min<int64_t>(((3 + int64_t(k)) * h + y) * 65536 / (int64_t(h) * channels), 65535)), true);
    }
  }
  end_progress();
  if (!packed_ok) return fail_with("Str#|1_11");
  if (compress) {
    const std::streamoff end = out.tellp();
    out.seekp(table_at);
    for (uint16_t n : lengths) put16(out, n);
    // Back to the end after the table is filled in, before the layer lengths are patched. Both
    // must be done ahead of the commit, or the file would keep its placeholder lengths.
    out.seekp(end);
    fixups.write_deferred();
  }
  int16_t result = 0;
  // A stream that has already failed is not committed at all.
  if (out.fail() || !commit_document_output(stream)) {
    message_box_by_key("Str#|1_20", 1);
    flush_document_volume(c);
    result = 1;
  }
  release_document_output(stream);
  // Done after the stream is released, and only for a file that was saved.
  if (result == 0 && write_info) write_document_info_resources(c, nullptr, true);
  return result;
}
