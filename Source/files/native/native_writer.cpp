#include "files/native/native_writer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/file_system_calls.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "canvas_io.h"
#include "document/undo/tile_loss_watch.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/LayerMask.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "direzazida.h"
#include "effects/annotations/annotations.h"
#include "effects/liquid_ink_layer.h"
#include "files/native/document_info.h"
#include "files/native/native_items.h"
#include "files/native/native_records.h"
#include "files/native/riff_plane_coding.h"
#include "files/native/riff_resources.h"
#include "files/native/riff_rows.h"
#include "files/native/riff_stream_state.h"
#include "files/output_file.h"
#include "PicDB/picture_database.h"
#include "selection/friskets/frisket_list_image.h"
#include "shapes/shape_records.h"
#include "text/TextRecord.h"
#include "text/text_layer_records.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kReplacedNativeMessage = 22;
constexpr int16_t kProgressList = 1;
constexpr int16_t kWritingTitle = 2;
constexpr int16_t kCodeTreeTitle = 16;
constexpr int16_t kBusyCursorId = 4;
constexpr uint32_t kDocumentDirectoryOffset = kRiffHeaderBytes + kRiffLevelTableBytes;  // 320
constexpr uint64_t kLowVolumeBytes = 2 * 1024 * 1024;
constexpr uint64_t kVolumeReserve = 65536;

// The state of one write.
struct Write {
  std::ostream* out = nullptr;
  canvas* doc = nullptr;
  std::vector<uint32_t> row;
  int64_t rows_done = 0;
  int64_t rows_total = 1;
  bool uncompressed = false;
  bool failed = false;  // an allocation failed after the file was made (message 11 shown)
};

bool grow_rows(Write& w, int32_t width) {
  const size_t n = static_cast<size_t>(std::max<int32_t>(width, 1));
  if (w.row.size() >= n) return true;
  try {
    w.row.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void count_rows(Write& w, int32_t rows) {
  w.rows_done += rows;
  const int64_t value = std::min<int64_t>(w.rows_done * 65536 / std::max<int64_t>(w.rows_total, 1), 65535);
  // The user may ask to stop, but a half-written file is no use: the writer goes on.
  set_progress(static_cast<uint16_t>(value), true);
}

// The header's room at the start of the stream; its sizes are written over it once known.
void reserve_header(RiffStreamState* s) {
  s->out->write(reinterpret_cast<const char*>(&s->header), kRiffHeaderBytes);
}

void write_zeros(std::ostream* out, int32_t count) {
  static const char zeros[64] = {};
  while (count > 0) {
    const int32_t n = std::min<int32_t>(count, sizeof zeros);
    out->write(zeros, n);
    count -= n;
  }
}

// Where the planes of a picture's rows come from: the canvas reads from column 0 of its own
// planes; a layer reads its bounds, offset by where its planes start.
struct RowSource {
  picture* p;
  int16_t top;
  int16_t left;
  int16_t width;
  bool canvas_rows;
  void colour_row(int16_t member, int16_t y, uint32_t* out) const {
    IPictureDatabase* db = p->plane_database(member);
    if (canvas_rows) db->pb_get(y, 0, width, out);
    else db->pb_get_extended(static_cast<int16_t>(y + top - p->origin_v), static_cast<int16_t>(left - p->origin_h),
                             width, out);
  }
  void mask_row(MaskChannel* m, int16_t y, uint8_t* out, bool invert) const {
    IPictureDatabase* db = m->mask_plane.database();
    if (canvas_rows) db->pb_get_mask_packed(y, 0, width, out, invert);
    else db->pb_get_mask_packed(static_cast<int16_t>(y + top - p->origin_v), static_cast<int16_t>(left - p->origin_h),
                                width, out, invert);
  }
};

bool write_member_plane(Write& w, RiffStreamState* s, const RowSource& src, int16_t member, uint16_t kind,
                        int16_t slot) {
  riff_begin_plane(s, kind, slot);
  return riff_write_plane(
      s, [&](int16_t y, void* row) { src.colour_row(member, y, static_cast<uint32_t*>(row)); },
      [&](int32_t rows) { count_rows(w, rows); });
}

// The planes of the canvas or an image-kind layer in slot order, then one 'MASK' per channel;
// false when memory is short.
// work_plane: a dynamic layer's source, whose work plane is the plug-in's data and no wet paint.
bool write_picture_planes(Write& w, RiffStreamState* s, const RowSource& src, bool layer_planes,
                          bool work_plane = false) {
  picture& p = *src.p;
  if (!write_member_plane(w, s, src, plane_colour, kRiffPlanePixels, kRiffSlotColour)) return false;
  if (layer_planes && member_present(p, plane_extra) &&
      !write_member_plane(w, s, src, plane_extra, kRiffPlanePixels, kRiffSlotSecond))
    return false;
  const bool wet = wet_plane_written(p) || (work_plane && member_present(p, plane_wet_1));
  if (wet && !write_member_plane(w, s, src, plane_wet_1, kRiffPlanePixels, kRiffSlotWet)) return false;
  const std::vector<MaskChannel*> channels = mask_channels_of(p);
  int16_t slot = kRiffSlotFirstChannel;
  for (MaskChannel* m : channels) {
    riff_begin_plane(s, kRiffPlaneMask, slot++);
    // The stored masks always have the same sense.
    const bool invert = (m->flags & 1) == 0;
    if (!riff_write_plane(
            s, [&](int16_t y, void* row) { src.mask_row(m, y, static_cast<uint8_t*>(row), invert); },
            [&](int32_t rows) { count_rows(w, rows); }))
      return false;
  }
  if (member_present(p, plane_depth) &&
      !write_member_plane(w, s, src, plane_depth, kRiffPlaneDepth,
                          riff_depth_slot(static_cast<int16_t>(channels.size()))))
    return false;
  int16_t id = 1;
  for (MaskChannel* m : channels) {
    TbxHandle record = build_mask_record(mask_record_of(*m));
    // A channel whose record cannot be had ends the list: the reader stops at the first
    // missing id anyway.
    if (!record) break;
    riff_write_handle_resource(s, record, fourcc("MASK"), id++, nullptr);
    tbx_free_handle(record);
  }
  return true;
}

int16_t slots_of(const picture& p) {
  return riff_slot_count(static_cast<int16_t>(mask_channels_of(p).size()), member_present(p, plane_depth));
}

// The code tree from the counts, written at the stream's position, with the header's offsets
// moved past it.
int16_t write_tree_from_counts(RiffStreamState* s, const uint32_t counts[256], int16_t slots) {
  const int16_t root = riff_build_code_tree(counts);
  riff_assign_codes(root);
  const int16_t n = riff_build_decode_table(root);
  riff_write_code_tree(s->out, riff_code_tables()->decode, n);
  const uint32_t table = (s->header.flags & kRiffNoLevelTable) ? 0 : kRiffLevelTableBytes;
  s->header.plane_offset[0] = static_cast<uint32_t>(8 * slots + 4 * n + kRiffHeaderBytes) + table;
  s->header.directory_offset = static_cast<uint32_t>(4 * n + kRiffHeaderBytes) + table;
  s->header.code_nodes = n;
  return n;
}

void add_handle_resource(RiffStreamState* s, TbxHandle h, uint32_t type, int16_t id, const unsigned char* name) {
  if (!h) return;
  riff_write_handle_resource(s, h, type, id, name);
  tbx_free_handle(h);
}

const unsigned char kNoteName[] = "\x09Note Text";
const unsigned char kFrisketsName[] = "\x08" "Friskets";

// The address the item's image-map area leads to, when it has one.
void write_link(RiffStreamState* s, const cruiser& item, int16_t id = 0) {
  add_handle_resource(s, build_link_record(item.link_text), fourcc("INET"), id, nullptr);
}

// What the person wrote on an item beside its contents: its note and its address.
void write_note_and_link(RiffStreamState* s, const cruiser& item) {
  add_handle_resource(s, build_note_record(item.note), fourcc("NOTE"), 0, kNoteName);
  write_link(s, item);
}

// ---- Layer records ----

struct Record {
  cruiser* item = nullptr;
  int16_t kind = 0;               // as written: a plug-in's own picture and sources are kind 0
  cruiser* position = nullptr;    // whose top and left go into the header
  cruiser* mask_of = nullptr;     // whose layer mask follows the record
  bool plugin_picture = false;    // the plug-in layer's own picture after its record
  bool reference_source = false;  // a reference layer's source picture
  bool plugin_source = false;     // a dynamic layer's source picture
};

uint16_t kind_flag(int16_t kind) {
  switch (kind) {
    case kind_shape: return kRiffShape;
    case kind_dynamic_layer: return kRiffPlugin;
    case kind_watercolour_layer: return kRiffWatercolour;
    case kind_liquid_ink_layer: return kRiffLiquidInk;
    case kind_text: return kRiffText;
    default: return 0;
  }
}

bool write_shape_data(Write& w, shape* s) {
  uint8_t header[kShapeHeaderBytes];
  int16_t header_size = 0;
  encode_shape_header(header, *s, header_size);
  w.out->write(reinterpret_cast<const char*>(header), header_size);
  if (s->points && *s->points && s->point_count > 0) {
    const uint32_t saved = shape_begin_change(*s);
    const int32_t bytes = 40 * (s->point_count + 1);
    const int32_t held = tbx_get_handle_size(s->points);
    std::vector<uint8_t> words(reinterpret_cast<uint8_t*>(*s->points),
                               reinterpret_cast<uint8_t*>(*s->points) + std::min(bytes, held));
    words.resize(static_cast<size_t>(bytes), 0);
    for (size_t i = 0; i + 4 <= words.size(); i += 4) {
      const uint32_t v = get_le32(&words[i]);
      put_be32(&words[i], v);
    }
    w.out->write(reinterpret_cast<const char*>(words.data()), bytes);
    shape_end_change(*s, saved);
  }
  unsigned char note[256] = {};
  if (!s->note.empty()) TQZStringUTF8(s->note).ToPPtr(note);
  const uint16_t length = s->note.empty() ? 0 : static_cast<uint16_t>(note[0] + 1);
  uint8_t field[2];
  put_be16(field, length);
  w.out->write(reinterpret_cast<const char*>(field), 2);
  if (length > 0) {
    w.out->write(reinterpret_cast<const char*>(note), length);
    if (length & 1) w.out->put('\0');
  }
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (!write_shape_data(w, static_cast<shape*>(cruiser::from_link(n)))) return false;
  return true;
}

// Writes a record's section up to its resources; the open section, or null after a failure.
RiffStreamState* write_record(Write& w, const Record& r) {
  cruiser* item = r.item;
  const bool image = is_image_kind(r.kind);
  auto* p = image ? dynamic_cast<picture*>(item) : nullptr;
  if (image && !p) return nullptr;
  const int16_t height = p ? static_cast<int16_t>(p->bounds.bottom - p->bounds.top) : 0;
  const int16_t width = p ? static_cast<int16_t>(p->bounds.right - p->bounds.left) : 0;
  const int16_t slots = image ? slots_of(*p) : 0;
  // Rows too wide for a 16-bit record length go uncompressed, section by section.
  const bool uncompressed = image && (w.uncompressed || riff_width_needs_uncompressed(width));
  if (image && !grow_rows(w, width)) return nullptr;
  RiffStreamState* s = riff_begin_section(w.out, height, width, kRiffPlanePixels, slots, uncompressed, -1);
  if (!s) return nullptr;
  RiffImageHeader& h = s->header;
  h.version = slots > 0 ? kRiffVersionPlanes : kRiffVersionNoPlanes;
  h.flags = static_cast<uint16_t>(kRiffLayerSectionFlags | kind_flag(r.kind) | (item->selected ? kRiffSelected : 0));
  if (image) {
    if (uncompressed) h.flags |= kRiffUncompressed;
    if (item->attributes.mask_enabled) h.flags |= kRiffTransparencyInUse;
    if (item->attributes.mask_inverted) h.flags |= kRiffTransparencyInverted;
  }
  if (r.kind == kind_image_layer && p) {
    if (p->draw_restricted) h.flags |= kRiffRestricted;
    if (p->draw_inside) h.flags |= kRiffOutside;
  }
  h.plane_kind = kRiffPlanePixels;
  h.levels = kRiffLevels;
  h.directory_offset = kRiffHeaderBytes;
  h.plane_offset[0] = static_cast<uint32_t>(8 * slots + kRiffHeaderBytes);
  h.top = r.position->bounds.top;
  h.left = r.position->bounds.left;
  if (image) h.resolution_high = item->attributes.opacity;
  if (r.kind == kind_image_layer && p) {
    if (feather_switch_on(*item)) h.feather = static_cast<uint32_t>(item->attributes.feather);
    if (p->wet_layer) {
      const Rect wet = p->wet_layer->GetWetRect();
      h.wet_top = static_cast<int16_t>(wet.top);
      h.wet_left = static_cast<int16_t>(wet.left);
      h.wet_bottom = static_cast<int16_t>(wet.bottom);
      h.wet_right = static_cast<int16_t>(wet.right);
    }
  }
  if (r.kind == kind_dynamic_layer) {
    auto* plugin = static_cast<cruiser_plugin*>(item);
    if (plugin_source_follows(*plugin)) {
      // The source is written as an image layer at the plug-in's depth, and stays so.
      plugin->source_layer->kind = kind_image_layer;
      plugin->source_layer->tree_level = plugin->tree_level;
    }
  }
  reserve_header(s);
  if (image) {
    if (!uncompressed && build_section_code_tree(s, p, w.row.data(), false) == 0) {
      riff_finish_section(s, false);
      return nullptr;
    }
    write_zeros(w.out, 8 * slots);
    RowSource src{p, p->bounds.top, p->bounds.left, width, false};
    if (!write_picture_planes(w, s, src, true, r.plugin_source)) {
      riff_finish_section(s, false);
      return nullptr;
    }
    IparFields f = image_ipar_of(*p);
    f.depth = static_cast<uint16_t>(r.position->tree_level);
    if (r.reference_source) f.reference = 0;
    add_handle_resource(s, build_ipar_record(f, false), fourcc("IPAR"), 0, nullptr);
    if (r.kind == kind_liquid_ink_layer)
      add_handle_resource(s, build_liquid_ink_record(as_liquid_ink_layer(p)), fourcc("LIPR"), 0, nullptr);
    if (!p->annotations.empty()) add_handle_resource(s, build_annotation_resource(*p), fourcc("ANNO"), 0, nullptr);
    if (!list_head_empty(p->frisket_list))
      add_handle_resource(s, make_frisket_list_image(p->frisket_list, 0, true), fourcc("KWKT"), 0, kFrisketsName);
    write_note_and_link(s, *item);
  } else if (r.kind == kind_group) {
    add_handle_resource(s, build_ipar_record(group_ipar_of(*item), true), fourcc("IPAR"), 0, nullptr);
    write_note_and_link(s, *item);
  } else if (r.kind == kind_shape) {
    if (!write_shape_data(w, static_cast<shape*>(item))) {
      riff_finish_section(s, false);
      return nullptr;
    }
    // The notes are in the shape data; the addresses follow as the section's only resources,
    // which a reader that knows shape sections without resources never looks for. A member's
    // carries its number, which a reader that looks only for the shape's own (id 0) passes over.
    write_link(s, *item);
    const std::vector<shape*> members = member_shapes_in_record_order(*static_cast<shape*>(item));
    for (size_t i = 0; i < members.size() && i < static_cast<size_t>(INT16_MAX); ++i)
      write_link(s, *members[i], static_cast<int16_t>(i + 1));
  } else if (r.kind == kind_dynamic_layer) {
    auto* plugin = static_cast<cruiser_plugin*>(item);
    TbxHandle record = dynamic_layer_record_size(plugin);
    if (record) {
      write_dynamic_layer_record(plugin, record, 1, plugin_source_follows(*plugin) ? 1 : 0);
      add_handle_resource(s, record, fourcc("PGFL"), 0, nullptr);
    }
  } else if (r.kind == kind_text) {
    TextRecord* record = static_cast<text_cruiser*>(item)->text_record;
    TbxHandle text = record ? record->write_to_block() : nullptr;
    TbxHandle depth = tbx_alloc_handle(2);
    if (!text || !depth) {
      if (text) tbx_free_handle(text);
      if (depth) tbx_free_handle(depth);
      riff_finish_section(s, false);
      return nullptr;
    }
    put_be16(reinterpret_cast<uint8_t*>(*depth), static_cast<uint16_t>(item->tree_level));
    add_handle_resource(s, text, fourcc("TEXT"), 0, nullptr);
    add_handle_resource(s, depth, fourcc("TXGL"), 0, nullptr);
    // The text record holds neither the layer's flags (hidden, locked, its image-map area) nor
    // its note: they go as a group's are kept. Its name is made from its text again on reading,
    // so none is stored.
    IparFields f = group_ipar_of(*item);
    f.name[0] = 0;
    add_handle_resource(s, build_ipar_record(f, true), fourcc("IPAR"), 0, nullptr);
    write_note_and_link(s, *item);
  }
  return s;
}

// The walk's next item, passing over plug-in layers with an empty picture.
cruiser* next_walk_item(LayerWalker& walk) {
  for (;;) {
    cruiser* item = walk.Next();
    if (!item) return nullptr;
    if (item->kind == kind_dynamic_layer) {
      auto* plugin = static_cast<cruiser_plugin*>(item);
      if (plugin->width == 0 && plugin->height == 0) continue;
    }
    return item;
  }
}

Record record_for(cruiser* item) { return Record{item, item->kind, item, item}; }

// What follows the record just written: a reference source, a plug-in's own picture or its
// source layer, or nothing (then the record's layer mask, and the walk's next item).
bool follow_up(const Record& done, Record* next, std::vector<cruiser*>& sources_written) {
  if (done.kind == kind_image_layer && !done.plugin_picture && !done.reference_source) {
    if (picture* source = reference_source_of(done.item)) {
      *next = Record{source, kind_image_layer, done.item, done.item, false, true};
      return true;
    }
  }
  if (done.kind == kind_dynamic_layer) {
    *next = Record{done.item, kind_image_layer, done.item, done.item, true, false};
    return true;
  }
  if (done.plugin_picture) {
    auto* plugin = static_cast<cruiser_plugin*>(done.item);
    layer* source = plugin_source_follows(*plugin) ? plugin->source_layer : nullptr;
    if (source && std::find(sources_written.begin(), sources_written.end(), source) == sources_written.end()) {
      sources_written.push_back(source);
      *next = Record{source, kind_image_layer, source, source, false, false, true};
      return true;
    }
  }
  return false;
}

}  // namespace

int16_t build_section_code_tree(RiffStreamState* s, cruiser* item, [[maybe_unused]] uint32_t* row,
                                bool show_progress) {
  auto* p = dynamic_cast<picture*>(item);
  if (!s || !p) return 0;
  if (show_progress) {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kProgressList, kCodeTreeTitle);
    begin_progress(title);
  }
  uint32_t counts[256] = {};
  s->rows_done = 0;
  s->plane_kind = kRiffPlanePixels;
  s->plane_height = s->header.height;
  s->plane_width = s->header.width;
  const RowSource src{p, p->bounds.top, p->bounds.left, s->header.width, false};
  const bool counted = riff_count_plane(
      s, [&](int16_t y, void* out) { src.colour_row(plane_colour, y, static_cast<uint32_t*>(out)); }, counts);
  const int16_t n = counted ? write_tree_from_counts(s, counts, s->slot_count) : 0;
  if (show_progress) end_progress();
  return n;
}

int64_t count_progress_rows(cruiser_group* group) {
  if (!group) return 0;
  int64_t total = 0;
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      total += count_progress_rows(static_cast<cruiser_group*>(item));
    } else if (is_image_kind(item->kind)) {
      auto* l = dynamic_cast<layer*>(item);
      if (!l) continue;
      total += count_progress_rows(l);
      update_layer_bounds(l, true);
      const int64_t h = l->bounds.bottom - l->bounds.top;
      total += h;
      if (member_present(*l, plane_extra)) total += h;
      if (wet_plane_written(*l)) total += h;
      if (member_present(*l, plane_depth)) total += h;
      total += h * static_cast<int64_t>(mask_channels_of(*l).size());
    } else if (item->kind == kind_dynamic_layer) {
      auto* plugin = static_cast<cruiser_plugin*>(item);
      total += plugin->height;
      if (plugin->source_layer) total += count_progress_rows(plugin->source_layer);
    }
  }
  return total;
}

int16_t write_native_document(std::ostream* given, canvas* doc, bool include_document_info, bool include_previews) {
  replacing_native_document = 0;
  if (!doc) return 1;
  set_cursor_by_id(kBusyCursorId, 0);
  // A row whose tiles the engine could not hold (its pool and temp file full) is skipped by the
  // readers without a word; a file written from it would hold holes where the picture has paint.
  const TileLossWatch watch;
  const RiffKeptCodingBuffers kept_buffers;
  Write w;
  w.doc = doc;
  w.uncompressed = doc->native_option != 0;
  if (!grow_rows(w, doc->width)) {
    error_alert(kOutOfMemoryAlert);
    return 1;
  }
  std::ostream* created = nullptr;
  bool finished_ok = false;
  RiffStreamState* s = nullptr;
  bool progress_begun = false;
  auto finish = [&]() -> int16_t {
    if (s) riff_finish_section(s, false);
    if (progress_begun) end_progress();
    if (created) release_document_output(created);
    if (!finished_ok && replacing_native_document) error_alert(kReplacedNativeMessage);
    return finished_ok ? 0 : 1;
  };
  w.out = given;
  if (!w.out) {
    int64_t estimate = (4 * int64_t(doc->width) + 3) * doc->height + 320;
    if (!w.uncompressed) estimate /= 3;
    FileRef folder;
    if (document_folder_ref(doc, &folder) != 0) {
      // A folder gone since the document was opened: a save that fails without a word would
      // leave the user guessing why Save As came up instead.
      report_document_file_not_created(*doc);
      return finish();
    }
    uint64_t free = 0;
    struct statvfs st;
    if (file_system_calls().statvfs(doc->folder_path().empty() ? "." : doc->folder_path().c_str(), &st) == 0)
      free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    else
      free = UINT64_MAX;
    // On a nearly full volume the estimate shrinks to what is left; the room check decides.
    if (free < kLowVolumeBytes && static_cast<uint64_t>(estimate) + kVolumeReserve > free)
      estimate = free > kVolumeReserve ? static_cast<int64_t>(free - kVolumeReserve) : 0;
    created = create_document_output_file(doc, static_cast<int32_t>(std::min<int64_t>(estimate, INT32_MAX)),
                                          kNativeFileType, kProgramCreator);
    if (!created) return finish();
    w.out = created;
  }
  const std::vector<MaskChannel*> channels = mask_channels_of(*doc);
  const int16_t planes = slots_of(*doc);
  s = riff_begin_section(w.out, doc->height, doc->width, kRiffPlanePixels, planes, w.uncompressed, 0);
  if (!s) {
    error_alert(kOutOfMemoryAlert);
    return finish();
  }
  RiffImageHeader& h = s->header;
  h.version = kRiffVersionPlanes;
  h.flags = static_cast<uint16_t>(kRiffCanvasSection | (w.uncompressed ? kRiffUncompressed : 0));
  h.plane_kind = kRiffPlanePixels;
  h.levels = kRiffLevels;
  h.directory_offset = kDocumentDirectoryOffset;
  h.plane_offset[0] = kDocumentDirectoryOffset + 8 * static_cast<uint32_t>(planes);
  const uint32_t resolution = static_cast<uint32_t>(doc->resolution * 65536.0 + 0.5);
  h.resolution_high = static_cast<uint16_t>(resolution >> 16);
  h.resolution_low = static_cast<uint16_t>(resolution);
  h.value = kRiffCanvasValue;
  riffByteSwapHeader(&h);
  reserve_header(s);
  riffByteSwapHeader(&h);
  for (int i = 0; i < kRiffLevelTableBytes; ++i) w.out->put(static_cast<char>(i));
  w.rows_total = doc->height;
  if (wet_plane_written(*doc)) w.rows_total += doc->height;
  w.rows_total += int64_t(doc->height) * static_cast<int64_t>(channels.size());
  if (member_present(*doc, plane_depth)) w.rows_total += doc->height;
  w.rows_total = std::max<int64_t>(1, w.rows_total + count_progress_rows(doc));
  if (!member_present(*doc, plane_colour)) return finish();
  if (!w.uncompressed && build_section_code_tree(s, doc, w.row.data(), true) == 0) {
    error_alert(kOutOfMemoryAlert);
    return finish();
  }
  write_zeros(w.out, 8 * planes);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kProgressList, kWritingTitle);
  begin_progress(title);
  progress_begun = true;
  if (!write_picture_planes(w, s, RowSource{doc, 0, 0, doc->width, true}, false)) {
    error_alert(kOutOfMemoryAlert);
    return finish();
  }
  if (include_document_info) write_document_info_resources(doc, s, include_previews);

  LayerWalker walk;
  walk.Init(&doc->children, true, true);
  cruiser* first = next_walk_item(walk);
  riff_end_resources(s);
  riff_finish_section(s, first != nullptr);
  s = nullptr;
  w.out->flush();
  std::vector<cruiser*> sources_written;
  Record current;
  bool have = first != nullptr;
  if (have) current = record_for(first);
  while (have) {
    prep_desired_memory();
    s = write_record(w, current);
    if (!s) {
      error_alert(kOutOfMemoryAlert);
      return finish();
    }
    Record next;
    bool follows = follow_up(current, &next, sources_written);
    LayerMask* pending_mask = nullptr;
    if (!follows) {
      pending_mask = current.mask_of ? current.mask_of->layer_mask : nullptr;
      cruiser* item = next_walk_item(walk);
      if (item) {
        next = record_for(item);
        follows = true;
      }
    }
    riff_end_resources(s);
    riff_finish_section(s, follows || pending_mask);
    s = nullptr;
    if (pending_mask && !write_layer_mask_section(w.out, pending_mask, w.uncompressed, follows)) {
      error_alert(kOutOfMemoryAlert);
      return finish();
    }
    have = follows;
    current = next;
  }
  w.out->flush();
  end_progress();
  progress_begun = false;
  // Checked before the file is committed, so that a short file never takes a good one's place.
  if (watch.tiles_lost()) {
    error_alert(kOutOfMemoryAlert);
    return finish();
  }
  if (created && !commit_document_output(created)) w.out->setstate(std::ios::badbit);
  if (w.out->fail()) {
    error_alert(kWriteFailedMessage);
    flush_document_volume(doc);
    return finish();
  }
  finished_ok = true;
  return finish();
}

namespace {

// A row of a layer mask as the opaque grey pixels its section stores; on any coding thread.
void layer_mask_pixels(IPictureDatabase* db, int16_t y, int16_t width, uint32_t* out) {
  static thread_local std::vector<uint8_t> bytes;
  if (bytes.size() < static_cast<size_t>(width)) bytes.resize(static_cast<size_t>(width));
  db->pb_get_mask_packed(y, 0, width, bytes.data(), false);
  for (int16_t x = 0; x < width; ++x) out[x] = 0xFF000000u + bytes[static_cast<size_t>(x)] * 0x010101u;
}

}  // namespace

bool write_layer_mask_section(std::ostream* out, LayerMask* mask, bool uncompressed, bool has_next) {
  if (!out || !mask || !mask->mask_plane.database()) return false;
  const ShortRect rect = mask_bounds_in_canvas(*mask);
  const int16_t h = static_cast<int16_t>(rect.bottom - rect.top);
  const int16_t w = static_cast<int16_t>(rect.right - rect.left);
  prep_desired_memory();
  const bool stored = uncompressed || riff_width_needs_uncompressed(w);
  RiffStreamState* s = riff_begin_section(out, h, w, kRiffPlanePixels, 0, true, -1);
  if (!s) return false;
  RiffImageHeader& hd = s->header;
  hd.version = kRiffVersionNoPlanes;
  hd.flags = static_cast<uint16_t>(kRiffLayerMask | kRiffLayerSectionFlags | (stored ? kRiffUncompressed : 0));
  hd.plane_kind = kRiffPlanePixels;
  hd.levels = kRiffLevels;
  hd.directory_offset = kRiffHeaderBytes;
  hd.plane_offset[0] = kRiffHeaderBytes;
  hd.top = rect.top;
  hd.left = rect.left;
  hd.value = static_cast<float>(layer_mask_value(*mask));
  reserve_header(s);
  if (!stored) {
    s->uncompressed = 0;
    if (build_mask_code_tree(s, mask, nullptr, nullptr) == 0) {
      riff_finish_section(s, false);
      return false;
    }
  }
  riff_begin_plane(s, kRiffPlanePixels, kRiffSlotColour);
  IPictureDatabase* db = mask->mask_plane.database();
  const bool written = riff_write_plane(
      s, [&](int16_t y, void* row) { layer_mask_pixels(db, y, w, static_cast<uint32_t*>(row)); }, [](int32_t) {});
  riff_end_resources(s);
  riff_finish_section(s, has_next);
  return written;
}

int16_t build_mask_code_tree(RiffStreamState* s, MaskChannel* mask, [[maybe_unused]] uint8_t* row_bytes,
                             [[maybe_unused]] uint32_t* row_pixels) {
  if (!s || !mask || !mask->mask_plane.database()) return 0;
  // The mask may lose its last other holder while the tree is built: one more use keeps it.
  picture_database held = mask->mask_plane;
  unsigned char title[256] = {};
  get_indexed_pstring(title, kProgressList, kCodeTreeTitle);
  begin_progress(title);
  uint32_t counts[256] = {};
  s->rows_done = 0;
  s->plane_kind = kRiffPlanePixels;
  s->plane_height = s->header.height;
  s->plane_width = s->header.width;
  const int16_t w = s->header.width;
  IPictureDatabase* db = held.database();
  const bool counted = riff_count_plane(
      s, [&](int16_t y, void* row) { layer_mask_pixels(db, y, w, static_cast<uint32_t*>(row)); }, counts);
  const int16_t n = counted ? write_tree_from_counts(s, counts, 0) : 0;
  end_progress();
  held.release();
  return n;
}
