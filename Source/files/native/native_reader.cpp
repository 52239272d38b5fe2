#include "files/native/native_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "brushes/auto_painting_settings.h"
#include "CEmap.h"
#include "color/CMDocument.h"
#include "color/cm_settings.h"
#include "direzazida.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/new_shapes.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/canvas_grid_records.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "effects/annotations/annotations.h"
#include "effects/impasto_lighting_records.h"
#include "effects/impasto_surface.h"
#include "effects/liquid_ink_layer.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/paths_to_shapes.h"
#include "files/native/native_items.h"
#include "files/native/native_records.h"
#include "files/native/riff_plane_coding.h"
#include "files/native/riff_resources.h"
#include "files/native/riff_rows.h"
#include "files/native/riff_stream_state.h"
#include "paint/digital_wet_paint.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_list_image.h"
#include "selection/channel_list.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"
#include "text/TextRecord.h"
#include "text/text_layer_records.h"
#include "text/text_record.h"
#include "transform/transform_mapping.h"
#include "view/guides.h"
#include "view/overlay_records.h"
#include "color/Win_CMProfile.h"

uint8_t g_file_had_mask_bytes = 0;
int16_t remembered_frisket_answer = 0;

namespace {

std::string& read_name() {
  static std::string name;
  return name;
}

}  // namespace

NativeReadName::NativeReadName(std::string name) : before_(std::move(read_name())) { read_name() = std::move(name); }
NativeReadName::~NativeReadName() { read_name() = std::move(before_); }

namespace {

constexpr int16_t kBadSection = 17;
constexpr int16_t kNoCanvas = 73;
constexpr int16_t kBadPlaneKind = 210;
constexpr int16_t kNoLayer = 249;
constexpr int16_t kNoShapeOrText = 548;
constexpr int16_t kBadShapeRecord = 549;
constexpr int16_t kNoPluginLayer = 564;
constexpr int16_t kPluginMissing = 565;
constexpr int16_t kProgressList = 1;
constexpr int16_t kReadingTitle = 1;
constexpr int16_t kLayerNameItem = 239;
constexpr int kAncestorLimit = 32;
constexpr int32_t kSectionLimit = 65536;
constexpr uint32_t kClearPixel = 0xFF000000;
constexpr int kShapeMemberDepth = 32;

// How a read ends: it went on to the end, stopped early keeping what was read, or was abandoned.
enum class Outcome { kGoOn, kFinish, kAbandon };

struct Read {
  std::istream* in = nullptr;
  canvas* c = nullptr;
  RiffStreamState* s = nullptr;
  std::vector<uint32_t> row;
  std::vector<uint8_t> bytes;
  double progress_scale = 0;
  bool progress_begun = false;
  bool depth_planes = false;  // the canvas's version allows depth planes
  bool image_parents = false;
  bool drop_mask_byte = false;
  bool had_mask_bytes = false;
  bool convert_after = false;
  int32_t layer_number = 0;
  // Depth placement.
  cruiser_group* parent = nullptr;
  std::vector<cruiser_group*> ancestors;
  // The items the next sections belong to.
  cruiser* latest = nullptr;  // the layer mask of a following layer-mask section goes here
  layer* pending_reference = nullptr;
  cruiser_plugin* pending_plugin = nullptr;
  bool own_picture_follows = false;
  bool source_follows = false;
  bool legacy_text = false;
  bool plugin_installed = false;
  bool later_section = false;  // reading the sections after the canvas's own
};

void fail(int16_t message) { error_alert(message); }

// A damaged part of the file, which the user is told of. The canvas's own section is the
// document and cannot open without it; damage in a later section ends the reading there, and
// what came before it opens.
Outcome damaged(Read& r) {
  fail(kBadSection);
  return r.later_section ? Outcome::kFinish : Outcome::kAbandon;
}

bool grow_row(Read& r, int32_t width) {
  const size_t n = static_cast<size_t>(std::max<int32_t>(width, 1)) + 16;
  if (r.row.size() >= n) return true;
  try {
    r.row.resize(n);
    r.bytes.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// False when the user asked to stop.
bool report_progress(Read& r) {
  const std::streamoff at = r.in->tellg();
  const double value = at < 0 ? 0 : static_cast<double>(at) * r.progress_scale;
  return !set_progress(static_cast<uint16_t>(std::min(65535.0, value)), true);
}

// Reads every row of the selected plane into the database at (row + top, left); kinds other
// than the mask kind go in as pixels.
Outcome read_plane_rows(Read& r, IPictureDatabase* db, int16_t top, int16_t left, bool mask_bytes,
                        bool canvas_pixels = false) {
  RiffStreamState* s = r.s;
  const int16_t width = s->plane_width;
  const int got = riff_read_plane(
      s,
      [&](int16_t y, void* out) {
        if (!db) return;
        const int16_t row = static_cast<int16_t>(y + top);
        if (mask_bytes) {
          db->pb_put_mask_packed(row, left, width, static_cast<const uint8_t*>(out));
          return;
        }
        auto* pixels = static_cast<uint32_t*>(out);
        if (canvas_pixels) {
          if (!r.had_mask_bytes)
            for (int16_t x = 0; x < width && !r.had_mask_bytes; ++x)
              if (pixels[x] >> 24) r.had_mask_bytes = true;
          if (r.drop_mask_byte)
            for (int16_t x = 0; x < width; ++x) pixels[x] &= 0x00FFFFFF;
        }
        db->pb_put(row, left, width, pixels);
      },
      [&] { return report_progress(r); });
  if (got == kRiffRowRead) return Outcome::kGoOn;
  if (got == kRiffPlaneStopped) return Outcome::kAbandon;
  if (got != kRiffPlaneNoMemory) return damaged(r);
  fail(kOutOfMemoryAlert);
  return Outcome::kAbandon;
}

TbxHandle find(Read& r, const char (&type)[5], int16_t id = 0, int64_t* position = nullptr) {
  return riff_find_resource(r.s, fourcc(type), id, nullptr, position);
}

// Calls use on the resource's block (when present) and frees it.
template <typename Use>
void with_resource(Read& r, const char (&type)[5], Use use, int16_t id = 0) {
  if (TbxHandle h = find(r, type, id)) {
    use(h);
    tbx_free_handle(h);
  }
}

// The channels of the picture from slot 3 on, each as large as the plane database given, its
// rows at (row + top, left); the slot after the last channel.
Outcome read_channels(Read& r, picture* owner, int16_t db_height, int16_t db_width, int16_t top, int16_t left,
                      int16_t* next_slot) {
  int16_t slot = kRiffSlotFirstChannel;
  for (;; ++slot) {
    if (!riff_select_plane(r.s, slot) || r.s->plane_kind != kRiffPlaneMask) break;
    if (top < 0 || left < 0 || top + r.s->plane_height > db_height || left + r.s->plane_width > db_width) break;
    MaskChannel* m = new_mask_channel(owner, db_height, db_width);
    if (!m) break;
    const Outcome o = read_plane_rows(r, m->mask_plane.database(), top, left, true);
    if (o != Outcome::kGoOn) return o;
  }
  *next_slot = slot;
  return Outcome::kGoOn;
}

// The 'MASK' attributes of the picture's channels in order; a channel stored inverted is
// inverted back.
void read_channel_attributes(Read& r, picture* owner) {
  int16_t id = 1;
  for (MaskChannel* m : mask_channels_of(*owner)) {
    TbxHandle h = find(r, "MASK", id++);
    if (!h) break;
    apply_mask_record(*m, parse_mask_record(h));
    tbx_free_handle(h);
    if ((m->flags & 1) == 0) {
      const ShortRect b = m->bounds;
      m->mask_plane.database()->invert_mask_database(b.bottom - b.top, b.right - b.left);
    }
  }
}

std::string running_name(Read& r) {
  std::wstring pattern;
  ++r.layer_number;
  if (!get_indexed_wstring(pattern, kProgressList, kLayerNameItem) || pattern.empty())
    return "Layer " + std::to_string(r.layer_number);
  std::string text(pattern.begin(), pattern.end());
  const size_t at = text.find("%d");
  if (at == std::string::npos) return text + " " + std::to_string(r.layer_number);
  return text.substr(0, at) + std::to_string(r.layer_number) + text.substr(at + 2);
}

// ---- Depth placement ----

void place(Read& r, cruiser* item) { list_append(r.parent->children, item->link); }

// Moves the item up to its depth's container; false when the depth would take more ancestors
// than the reader keeps.
void place_by_depth(Read& r, cruiser* item, int16_t depth) {
  if (depth < 1) depth = 1;
  bool moved = false;
  while (depth <= static_cast<int16_t>(r.ancestors.size())) {
    r.parent = r.ancestors.back();
    r.ancestors.pop_back();
    moved = true;
  }
  if (moved) {
    list_unlink(item->link);
    place(r, item);
  }
}

bool becomes_parent(Read& r, cruiser* item) {
  auto* group = dynamic_cast<cruiser_group*>(item);
  if (!group) return true;
  if (static_cast<int>(r.ancestors.size()) >= kAncestorLimit) return false;
  r.ancestors.push_back(r.parent);
  r.parent = group;
  return true;
}

// ---- Items ----

// The file ends inside a shape's record: the shapes after it are lost, which the user is told.
bool shape_cut_short() {
  fail(kBadSection);
  return false;
}

bool read_shape_data(Read& r, shape* s, int depth) {
  if (depth > kShapeMemberDepth) return false;
  uint8_t length_field[2];
  r.in->read(reinterpret_cast<char*>(length_field), 2);
  if (!*r.in) return shape_cut_short();
  const int32_t length = get_be16(length_field);
  if (length > kShapeRecordLimit || length < 2) {
    fail(kBadShapeRecord);
    return false;
  }
  uint8_t record[kShapeRecordLimit];
  std::memcpy(record, length_field, 2);
  r.in->read(reinterpret_cast<char*>(record + 2), length - 2);
  if (!*r.in) return shape_cut_short();
  int16_t header_size = 0;
  int32_t members = 0;
  // A record whose rectangle is upside down describes no shape the program could draw.
  if (length < kShapeHeaderBytes || !decode_shape_header(*s, record, header_size, &members) ||
      members < 0 || members > INT16_MAX || s->point_count < 0 || s->bounds.top > s->bounds.bottom ||
      s->bounds.left > s->bounds.right) {
    fail(kBadShapeRecord);
    return false;
  }
  if (s->point_count > 0) {
    const int32_t bytes = 40 * (s->point_count + 1);
    TbxHandle points = tbx_alloc_handle(bytes);
    if (!points) {
      fail(kNoShapeOrText);
      return false;
    }
    const uint32_t saved = shape_begin_change(*s);
    r.in->read(*points, bytes);
    auto* b = reinterpret_cast<uint8_t*>(*points);
    for (int32_t i = 0; i + 4 <= bytes; i += 4) put_le32(b + i, get_be32(b + i));
    if (s->points) tbx_free_handle(s->points);
    s->points = points;
    shape_end_change(*s, saved);
    if (!*r.in) return shape_cut_short();
  } else {
    s->point_count = 0;
  }
  uint8_t note_field[2];
  r.in->read(reinterpret_cast<char*>(note_field), 2);
  if (!*r.in) return shape_cut_short();
  const uint16_t note = get_be16(note_field);
  if (note > 0) {
    unsigned char text[258] = {};
    if (note > 256) return false;
    r.in->read(reinterpret_cast<char*>(text), note + (note & 1));
    if (!*r.in) return shape_cut_short();
    text[0] = static_cast<unsigned char>(std::min<int>(text[0], note - 1));
    TQZStringUTF8 t;
    t.FromPPtr(text);
    s->note = t;
  } else {
    s->note.clear();
  }
  for (int32_t i = 0; i < members; ++i) {
    shape* member = create_shape_object();
    if (!member) {
      fail(kNoShapeOrText);
      return false;
    }
    if (!read_shape_data(r, member, depth + 1)) {
      release_cruiser(member);
      return false;
    }
    s->append_member(member);
  }
  return true;
}

// The planes of an image-kind layer (or picture) and its channel attributes.
Outcome read_layer_planes(Read& r, picture* p, int16_t kind) {
  RiffStreamState* s = r.s;
  const int16_t row0 = static_cast<int16_t>(p->bounds.top - p->origin_v);
  const int16_t col0 = static_cast<int16_t>(p->bounds.left - p->origin_h);
  const int16_t h = s->header.height, w = s->header.width;
  // The planes must hold what the section brings.
  if (row0 < 0 || col0 < 0 || row0 + h > p->height || col0 + w > p->width) {
    return damaged(r);
  }
  if (!riff_select_plane(s, kRiffSlotColour)) {
    return damaged(r);
  }
  Outcome o = read_plane_rows(r, p->plane_database(plane_colour), row0, col0, false);
  if (o != Outcome::kGoOn) return o;
  if (riff_select_plane(s, kRiffSlotSecond)) {
    if (kind != kind_watercolour_layer && kind != kind_liquid_ink_layer) {
      IPictureDatabase* db = IRIP::CreatePictureDatabase(p->width, p->height, 0xFFFFFFFF, tdt_pixel32, 0.0, 0.0);
      if (db && db->IsValid()) {
        p->planes[plane_extra].release();
        p->planes[plane_extra].adopt(db, p);
      } else if (db) {
        delete db;
      }
    }
    o = read_plane_rows(r, p->plane_database(plane_extra), row0, col0, false);
    if (o != Outcome::kGoOn) return o;
  }
  if (riff_select_plane(s, kRiffSlotWet)) {
    if (kind != kind_watercolour_layer) {
      IPictureDatabase* db = IRIP::CreatePictureDatabase(p->width, p->height, 0, tdt_pixel32, 0.0, 0.0);
      if (db && db->IsValid()) {
        p->planes[plane_wet_1].release();
        p->planes[plane_wet_1].adopt(db, p);
        delete p->wet_layer;
        p->wet_layer = new (std::nothrow) DirezazIda(p, kWetPaintSetting, false);
      } else if (db) {
        delete db;
      }
    }
    o = read_plane_rows(r, p->plane_database(plane_wet_1), row0, col0, false);
    if (o != Outcome::kGoOn) return o;
    if (p->wet_layer) p->wet_layer->SetWetRect(p);
  }
  int16_t next = kRiffSlotFirstChannel;
  o = read_channels(r, p, p->height, p->width, row0, col0, &next);
  if (o != Outcome::kGoOn) return o;
  if (r.depth_planes && riff_select_plane(s, static_cast<int16_t>(next + 1)) && s->plane_kind == kRiffPlaneDepth &&
      (kind == kind_liquid_ink_layer || kind == kind_watercolour_layer || ensure_depth_database(p))) {
    o = read_plane_rows(r, p->plane_database(plane_depth), row0, col0, false);
    if (o != Outcome::kGoOn) return o;
  }
  // The file keeps a watercolour layer's water but not its wet state.
  if (water_color_layer* watercolour = as_water_color_layer(p)) watercolour->find_wet_area();
  read_channel_attributes(r, p);
  update_picture_mask_flags(p);
  return Outcome::kGoOn;
}

// The address the item's image-map area leads to; a file without one leaves the item without.
void read_item_link(Read& r, cruiser* item, int16_t id = 0) {
  with_resource(r, "INET", [&](TbxHandle h) { item->link_text = parse_link_record(h); }, id);
}

// The layer parameters of a group, a text layer or an image-kind layer, then its other resources.
void read_item_parameters(Read& r, cruiser* item, int16_t kind) {
  TbxHandle ipar = find(r, "IPAR");
  const bool image = is_image_kind(kind);
  if (ipar) {
    const IparFields f = parse_ipar_record(ipar);
    tbx_free_handle(ipar);
    item->tree_level = static_cast<int16_t>(std::max<uint16_t>(f.depth, 1));
    item->selected = f.selected;
    item->open = 0;
    item->flags = f.flags;
    TQZStringUTF8 name;
    name.FromPPtr(f.name);
    item->name = name;
    if (image) {
      item->attributes.feather = static_cast<int32_t>(f.feather);
      if (auto* l = dynamic_cast<layer*>(item)) {
        l->composite_method = static_cast<int16_t>(f.composite_method <= 25 ? f.composite_method : 0);
        l->depth_composite_method = static_cast<int16_t>(f.composite_depth <= 3 ? f.composite_depth : 0);
        if (f.reference) {
          LayerTransformValues& t = l->transform_values;
          t.shorts[0] = f.reference_option;
          t.shorts[1] = f.reference_count;
          set_transform_value(t, kSourceX, f.source_x);
          set_transform_value(t, kSourceY, f.source_y);
          for (int i = 0; i < 8; ++i) set_transform_value(t, kForwardXX + i, static_cast<int32_t>(f.placement[i]));
          set_transform_value(t, kDestX, static_cast<int32_t>(f.values[0]));
          set_transform_value(t, kDestY, static_cast<int32_t>(f.values[1]));
          r.pending_reference = l;
        }
      }
      item->attributes.opacity = f.opacity;
    }
  }
  if (kind == kind_liquid_ink_layer)
    with_resource(r, "LIPR", [&](TbxHandle h) { apply_liquid_ink_record(as_liquid_ink_layer(dynamic_cast<picture*>(item)), h); });
  if (auto* p = dynamic_cast<picture*>(item)) {
    with_resource(r, "ANNO", [&](TbxHandle h) { read_annotation_resource(p, h); });
    // The outline is kept whether or not the layer's transparency is in use (a reference
    // layer's, for one, usually is not): reading it only with that flag lost it on reopening.
    if (kind != kind_group)
      with_resource(r, "KWKT", [&](TbxHandle h) {
        if (tbx_get_handle_size(h) >= 4 && reinterpret_cast<const uint32_t*>(*h)[0] == kFrisketImageMagic)
          read_frisket_list_image(p->frisket_list, h, false, nullptr);
      });
  }
  with_resource(r, "NOTE", [&](TbxHandle h) { item->note = parse_note_record(h); });
  read_item_link(r, item);
}

Outcome read_text_layer(Read& r, text_cruiser* t) {
  TbxHandle text = find(r, "TEXT");
  if (!text) return Outcome::kFinish;
  const bool loaded = t->text_record && t->text_record->read_from_block(text, 0);
  ShortPoint typed_at{};
  const bool placed = loaded && stored_text_origin(text, &typed_at);
  tbx_free_handle(text);
  if (!placed) return Outcome::kFinish;
  // Its flags, note and address are kept as a group's; files saved without them open as before.
  read_item_parameters(r, t, kind_text);
  with_resource(r, "TXGL", [&](TbxHandle h) {
    if (tbx_get_handle_size(h) >= 2) t->tree_level = static_cast<int16_t>(get_be16(reinterpret_cast<uint8_t*>(*h)));
  });
  name_text_layer_from_text(t);
  layout_text_layer(t);
  // The stored rectangle takes in the caret and frame as the view the text was typed in drew
  // them, so lining this one up with it would move the text by the difference between the two
  // views: the text goes back to the point it was typed at.
  FloatPoint now{};
  t->text_record->get_origin(&now);
  move_text_layer(t, static_cast<int32_t>(std::lround((typed_at.h - now.x) * 65536.0)),
                  static_cast<int32_t>(std::lround((typed_at.v - now.y) * 65536.0)));
  // Text placed so near the edge of the coordinate range that its rectangle wraps round cannot be
  // shown or edited.
  if (t->bounds.top > t->bounds.bottom || t->bounds.left > t->bounds.right) {
    fail(kNoShapeOrText);
    return Outcome::kFinish;
  }
  return Outcome::kGoOn;
}

// An older plug-in text layer becomes a text layer in its place.
void convert_legacy_text(Read& r, cruiser_plugin* plugin) {
  text_cruiser* t = create_text_layer(plugin->bounds.left * 65536, plugin->bounds.top * 65536, r.c, r.c ? &r.c->view.viewTransform : nullptr);
  if (!t) return;
  bool read = false;
  if (plugin->plugin_data && t->text_record) {
    const KeptCurrentLayer kept(r.c);
    read = t->text_record->read_from_block(plugin->plugin_data, 0);
  }
  if (!read) {
    release_cruiser(t);
    return;
  }
  name_text_layer_from_text(t);
  layout_text_layer(t);
  // The plug-in's rectangle is the picture it drew of the text: the drawn text, not the layer's
  // rectangle (which takes in the caret and frame as this view draws them), goes to its corner.
  FloatPoint offset{};
  text_layer_offset(t->text_record, &offset);
  move_text_layer(t, static_cast<int32_t>(std::lround((plugin->bounds.left - offset.x) * 65536.0)),
                  static_cast<int32_t>(std::lround((plugin->bounds.top - offset.y) * 65536.0)));
  t->tree_level = plugin->tree_level;
  t->selected = plugin->selected;
  // What the person set on the plug-in layer stays on the text that takes its place.
  t->flags = plugin->flags;
  t->note = plugin->note;
  t->link_text = plugin->link_text;
  // The text layer takes the plug-in layer's place.
  ListNode* before = plugin->link.prev;
  list_unlink(plugin->link);
  t->link.prev = before;
  t->link.next = before->next;
  before->next->prev = &t->link;
  before->next = &t->link;
  if (r.c->current_layer == plugin) r.c->current_layer = t;
  if (r.latest == plugin) r.latest = t;
  release_cruiser(plugin);
}

// A pixel section: the picture it stands for, made for the section's rectangle.
picture* make_pixel_item(Read& r, const ShortRect& bounds, int16_t* kind) {
  const uint16_t flags = r.s->header.flags;
  const int16_t h = static_cast<int16_t>(bounds.bottom - bounds.top), w = static_cast<int16_t>(bounds.right - bounds.left);
  if (r.pending_plugin && r.own_picture_follows) {
    *kind = kind_image_layer;
    if (!init_layer(r.pending_plugin, h, w, kClearPixel)) return nullptr;
    r.pending_plugin->origin_h = bounds.left;
    r.pending_plugin->origin_v = bounds.top;
    r.pending_plugin->bounds = bounds;
    return r.pending_plugin;
  }
  if ((r.pending_plugin && r.source_follows) || r.pending_reference) {
    *kind = kind_image_layer;
    layer* l = create_layer(h, w, kClearPixel);
    if (!l) return nullptr;
    l->origin_h = bounds.left;
    l->origin_v = bounds.top;
    l->bounds = bounds;
    return l;
  }
  layer* l = nullptr;
  if (flags & kRiffLiquidInk) {
    *kind = kind_liquid_ink_layer;
    l = create_liquid_ink_layer_for_rect(r.c, bounds);
  } else if (flags & kRiffWatercolour) {
    *kind = kind_watercolour_layer;
    l = create_water_color_layer_for_rect(r.c, bounds);
  } else {
    *kind = kind_image_layer;
    l = create_layer_for_rect(r.c, bounds, kClearPixel);
    if (l) {
      l->origin_h = static_cast<int16_t>(bounds.left - l->frame_h);
      l->origin_v = static_cast<int16_t>(bounds.top - l->frame_v);
    }
  }
  if (l) l->bounds = bounds;
  return l;
}

// One further section, by its flags.
Outcome read_section(Read& r) {
  RiffStreamState* s = r.s;
  const RiffImageHeader& h = s->header;
  if (h.flags & kRiffLayerMask) {
    // The mask of a reference layer follows its source picture: it is the reference layer's.
    if (!r.latest || !read_layer_mask_section(r.latest, s, r.c->bounds)) {
      return damaged(r);
    }
    update_picture_mask_flags(r.latest);
    return Outcome::kGoOn;
  }
  const bool pixels = h.height != 0 || h.width != 0;
  const ShortRect bounds{h.top, h.left, static_cast<int16_t>(h.top + h.height), static_cast<int16_t>(h.left + h.width)};
  if (pixels && (int32_t(h.top) + h.height > INT16_MAX || int32_t(h.left) + h.width > INT16_MAX)) {
    return damaged(r);
  }
  cruiser* item = nullptr;
  int16_t kind = kind_image_layer;
  bool placed_normally = true;
  const bool plugin_picture = r.pending_plugin && r.own_picture_follows && pixels;
  const bool plugin_source = r.pending_plugin && r.source_follows && !r.own_picture_follows && pixels;
  layer* reference = pixels && !r.pending_plugin ? r.pending_reference : nullptr;
  if (pixels) {
    if ((r.own_picture_follows || r.source_follows) && !r.pending_plugin) return Outcome::kFinish;
    picture* p = make_pixel_item(r, bounds, &kind);
    if (!p) {
      fail(kNoLayer);
      return Outcome::kAbandon;
    }
    item = p;
    p->attributes.mask_enabled = (h.flags & kRiffTransparencyInUse) ? 1 : 0;
    p->attributes.mask_inverted = (h.flags & kRiffTransparencyInverted) ? 1 : 0;
    p->draw_restricted = (h.flags & kRiffRestricted) ? 1 : 0;
    p->draw_inside = (h.flags & kRiffOutside) ? 1 : 0;
    p->attributes.opacity = h.resolution_high;
    p->attributes.feather = static_cast<int32_t>(h.feather);
    placed_normally = !plugin_picture && !plugin_source && !reference;
  } else if (h.flags & kRiffShape) {
    item = create_shape_object();
    kind = kind_shape;
    if (!item) {
      fail(kNoShapeOrText);
      return Outcome::kAbandon;
    }
  } else if (h.flags & kRiffText) {
    item = create_text_layer(h.left * 65536, h.top * 65536, r.c, r.c ? &r.c->view.viewTransform : nullptr);
    kind = kind_text;
    if (!item) {
      fail(kNoShapeOrText);
      return Outcome::kAbandon;
    }
  } else if (h.flags & kRiffPlugin) {
    cruiser_plugin* plugin = new_dynamic_layer();
    if (!plugin) {
      fail(kNoPluginLayer);
      return Outcome::kAbandon;
    }
    plugin->kind = kind_dynamic_layer;
    plugin->owner_canvas = r.c;
    item = plugin;
    kind = kind_dynamic_layer;
  } else {
    cruiser_group* group = create_layer_group();
    if (!group) {
      fail(kNoLayer);
      return Outcome::kAbandon;
    }
    group->bounds = ShortRect{h.top, h.left, h.top, h.left};
    item = group;
    kind = kind_group;
  }
  if (kind == kind_group || kind == kind_dynamic_layer || (pixels && placed_normally)) item->name = running_name(r);
  if (reference) {
    r.pending_reference = nullptr;
    reference->transform_source = static_cast<picture*>(item);
    reference->transform_state = transform_in_progress;
    LayerTransformValues& t = reference->transform_values;
    set_transform_value(t, kSourceX, transform_value(t, kSourceX) + h.left * 65536);
    set_transform_value(t, kSourceY, transform_value(t, kSourceY) + h.top * 65536);
  } else if (!plugin_picture && !plugin_source) {
    place(r, item);
  }
  if (!plugin_picture && !plugin_source) r.latest = reference ? reference : item;

  // The item's contents.
  Outcome o = Outcome::kGoOn;
  if (kind == kind_shape) {
    auto* sh = static_cast<shape*>(item);
    if (!read_shape_data(r, sh, 0)) {
      list_unlink(sh->link);
      if (r.latest == sh) r.latest = nullptr;
      release_cruiser(sh);
      return Outcome::kFinish;
    }
    read_item_link(r, sh);
    const std::vector<shape*> members = member_shapes_in_record_order(*sh);
    for (size_t i = 0; i < members.size() && i < static_cast<size_t>(INT16_MAX); ++i)
      read_item_link(r, members[i], static_cast<int16_t>(i + 1));
    if (h.flags & kRiffSelected) r.c->current_layer = sh;
    orient_shape_contours(sh, 1);
    place_by_depth(r, sh, sh->tree_level);
    return Outcome::kGoOn;
  }
  if (kind == kind_text) {
    {
      // The file says which layer is current and which are selected, not the layout.
      const KeptCurrentLayer kept(r.c);
      o = read_text_layer(r, static_cast<text_cruiser*>(item));
    }
    if (o != Outcome::kGoOn) {
      list_unlink(item->link);
      if (r.latest == item) r.latest = nullptr;
      release_cruiser(item);
      return o;
    }
    item->selected = (h.flags & kRiffSelected) ? 1 : 0;
    if (h.flags & kRiffSelected) r.c->current_layer = item;
    place_by_depth(r, item, item->tree_level);
    return Outcome::kGoOn;
  }
  if (kind == kind_dynamic_layer) {
    auto* plugin = static_cast<cruiser_plugin*>(item);
    TbxHandle record = find(r, "PGFL");
    if (!record) {
      fail(kNoPluginLayer);
      return Outcome::kAbandon;
    }
    uint8_t own = 0, source = 0, legacy = 0;
    const bool installed = read_dynamic_layer_record(record, plugin, &own, &source, &legacy);
    const bool readable = tbx_get_handle_size(record) >= 50;
    tbx_free_handle(record);
    if (!readable) {
      fail(kNoPluginLayer);
      return Outcome::kAbandon;
    }
    r.pending_plugin = plugin;
    r.own_picture_follows = own != 0;
    r.source_follows = source != 0;
    r.legacy_text = legacy != 0;
    r.plugin_installed = installed && plugin->plugin;
    if (r.plugin_installed) plugin->owner_canvas = r.c;
    else if (!r.legacy_text) alert_message_number(kPluginMissing);
    if (!r.own_picture_follows) r.pending_plugin = nullptr;
    return Outcome::kGoOn;
  }
  // Groups and image kinds.
  if (pixels) {
    o = read_layer_planes(r, static_cast<picture*>(item), kind);
    if (o != Outcome::kGoOn) {
      // A plug-in's source layer is in no layer list yet: nothing else would free it.
      if (plugin_source) release_cruiser(item);
      return o;
    }
  }
  read_item_parameters(r, item, kind);
  // A selected group becomes current as a selected layer does.
  if ((pixels || kind == kind_group) && (h.flags & kRiffSelected) && !plugin_picture && !plugin_source)
    r.c->current_layer = item;
  if (plugin_picture) {
    cruiser_plugin* plugin = r.pending_plugin;
    r.own_picture_follows = false;
    // Its header section placed it already; linking it twice would make the list a loop.
    list_unlink(plugin->link);
    place(r, plugin);
    r.latest = plugin;
    place_by_depth(r, plugin, plugin->tree_level);
    if ((h.flags & kRiffSelected)) r.c->current_layer = plugin;
    if (r.legacy_text) {
      convert_legacy_text(r, plugin);
      r.pending_plugin = nullptr;
      r.source_follows = false;
    } else if (!r.plugin_installed) {
      // Without its plug-in the layer shows the picture it kept.
      plugin->kind = kind_image_layer;
    }
    if (!r.source_follows) r.pending_plugin = nullptr;
    return Outcome::kGoOn;
  }
  if (plugin_source) {
    auto* source = static_cast<layer*>(item);
    cruiser_plugin* plugin = r.pending_plugin;
    r.pending_plugin = nullptr;
    r.source_follows = false;
    r.latest = source;
    if (r.plugin_installed && plugin->kind == kind_dynamic_layer) {
      // A work plane read back is the plug-in's data: nothing of it is wet paint to dry.
      delete source->wet_layer;
      source->wet_layer = nullptr;
      plugin->source_layer = source;
    } else {
      r.latest = plugin;
      release_cruiser(source);
    }
    return Outcome::kGoOn;
  }
  if (reference) return Outcome::kGoOn;
  place_by_depth(r, item, item->tree_level);
  const bool container = kind == kind_group || (r.image_parents && kind == kind_image_layer);
  if (container && !becomes_parent(r, item)) {
    fail(kBadSection);
    return Outcome::kFinish;
  }
  if (is_image_kind(kind) && mask_channels_of(*static_cast<picture*>(item)).empty())
    fit_layer_planes(static_cast<layer*>(item), r.c->height, r.c->width);
  return Outcome::kGoOn;
}

// A group written with a layer mask (as earlier versions kept a committed shape's or text's)
// shows nothing of its own: the mask goes to the items it draws by, so that it still hides.
void hand_group_masks_to_parts(cruiser_group* list, const ShortRect& limit) {
  for (ListNode* n = list->children.next; n && n != &list->children; n = n->next) {
    auto* inner = dynamic_cast<cruiser_group*>(cruiser::from_link(n));
    if (!inner) continue;
    if (inner->kind == kind_group && inner->layer_mask) {
      LayerMask* mask = inner->layer_mask;
      inner->layer_mask = nullptr;
      if (!give_layer_mask_to_parts(inner, mask, limit)) {
        inner->layer_mask = mask;
        free_layer_mask(inner);
      }
    }
    hand_group_masks_to_parts(inner, limit);
  }
}

void recompute_top_groups(canvas* c) {
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) recompute_group_bounds(item);
  }
}

// The canvas's own planes: the colour plane, an old wet area, wet paint, channels and depth.
Outcome read_canvas_planes(Read& r) {
  RiffStreamState* s = r.s;
  canvas* c = r.c;
  if (!riff_select_plane(s, kRiffSlotColour)) {
    return damaged(r);
  }
  Outcome o = read_plane_rows(r, c->plane_database(plane_colour), 0, 0, false, true);
  if (o != Outcome::kGoOn) return o;
  const RiffImageHeader& h = s->header;
  if ((h.flags & kRiffWatercolour) && riff_select_plane(s, kRiffSlotSecond)) {
    const int16_t wh = static_cast<int16_t>(h.wet_bottom - h.wet_top), ww = static_cast<int16_t>(h.wet_right - h.wet_left);
    const bool inside = wh > 0 && ww > 0 && h.wet_top >= 0 && h.wet_left >= 0 && h.wet_top + wh <= c->height &&
                        h.wet_left + ww <= c->width;
    if (inside && riff_set_plane_geometry(s, wh, ww, 4 * ww + 4)) {
      if (!c->plane_database(plane_wet_1)) {
        IPictureDatabase* db = IRIP::CreatePictureDatabase(c->width, c->height, 0, tdt_pixel32, 0.0, 0.0);
        if (db && db->IsValid()) c->planes[plane_wet_1].adopt(db, c);
        else if (db) delete db;
      }
      delete c->wet_layer;
      c->wet_layer = new (std::nothrow) DirezazIda(c, kWetPaintSetting, false);
      o = read_plane_rows(r, c->plane_database(plane_wet_1), h.wet_top, h.wet_left, false);
      if (o != Outcome::kGoOn) return o;
      if (c->wet_layer) c->wet_layer->SetWetRect(c);
      riff_set_plane_geometry(s, h.height, h.width, riff_largest_record_for(4 * h.width));
    }
  }
  if (riff_select_plane(s, kRiffSlotWet)) {
    IPictureDatabase* db = IRIP::CreatePictureDatabase(c->width, c->height, 0, tdt_pixel32, 0.0, 0.0);
    if (db && db->IsValid()) {
      c->planes[plane_wet_1].release();
      c->planes[plane_wet_1].adopt(db, c);
      delete c->wet_layer;
      c->wet_layer = new (std::nothrow) DirezazIda(c, kWetPaintSetting, false);
    } else if (db) {
      delete db;
    }
    o = read_plane_rows(r, c->plane_database(plane_wet_1), 0, 0, false);
    if (o != Outcome::kGoOn) return o;
  }
  int16_t next = kRiffSlotFirstChannel;
  o = read_channels(r, c, c->height, c->width, 0, 0, &next);
  if (o != Outcome::kGoOn) return o;
  if (r.depth_planes && riff_select_plane(s, static_cast<int16_t>(next + 1)) && s->plane_kind == kRiffPlaneDepth &&
      ensure_impasto_map(c) && h.height > 0) {
    o = read_plane_rows(r, c->plane_database(plane_depth), 0, 0, false);
    if (o != Outcome::kGoOn) return o;
  }
  read_channel_attributes(r, c);
  return Outcome::kGoOn;
}

canvas* abandon(Read& r, bool release) {
  if (r.progress_begun) end_progress();
  riff_close_section(r.s);
  r.s = nullptr;
  document_being_read = nullptr;
  if (release) release_cruiser(r.c);
  return nullptr;
}

}  // namespace

bool read_layer_mask_section(cruiser* l, RiffStreamState* s, const ShortRect& canvas_bounds) {
  if (!l || !s || !riff_select_plane(s, kRiffSlotColour)) return false;
  const RiffImageHeader& h = s->header;
  if (h.height <= 0 || h.width <= 0) return false;
  const float value = std::isfinite(h.value) ? h.value : 0.0f;
  const int32_t packed = static_cast<int32_t>(std::clamp(value, 0.0f, 1023.0f));
  const ShortRect rect{h.top, h.left, static_cast<int16_t>(h.top + h.height), static_cast<int16_t>(h.left + h.width)};
  if (int32_t(h.top) + h.height > INT16_MAX || int32_t(h.left) + h.width > INT16_MAX) return false;
  if (!create_layer_mask(l, rect, canvas_bounds, static_cast<uint8_t>(packed & 0xFF))) return false;
  LayerMask* m = l->layer_mask;
  m->placement = (packed & 0x100) ? 1 : 0;
  m->enabled = (packed & 0x200) ? 1 : 0;
  const ShortRect covered = mask_bounds_in_canvas(*m);
  IPictureDatabase* db = m->mask_plane.database();
  std::vector<uint32_t> row(static_cast<size_t>(h.width) + 16);
  std::vector<uint8_t> bytes(static_cast<size_t>(h.width));
  for (int16_t y = 0; y < h.height; ++y) {
    if (riff_read_row(s, row.data()) != kRiffRowRead) return false;
    for (int16_t x = 0; x < h.width; ++x) bytes[static_cast<size_t>(x)] = static_cast<uint8_t>(row[static_cast<size_t>(x)]);
    db->pb_put_mask_packed(static_cast<int16_t>(rect.top + y - covered.top), static_cast<int16_t>(rect.left - covered.left),
                           h.width, bytes.data());
  }
  return true;
}

bool read_document_resources(canvas* c, RiffStreamState* s, bool frisket_prompt, bool reuse_frisket_answer) {
  Read r;
  r.s = s;
  r.in = s->in;
  r.c = c;
  c->paper_colour = 0xFFFFFFFF;
  with_resource(r, "PCOL", [&](TbxHandle h) {
    if (tbx_get_handle_size(h) >= 4) std::memcpy(&c->paper_colour, *h, 4);
  });
  TbxHandle paper = find(r, "KWPG");
  set_canvas_paper_texture(c, paper);
  if (paper) tbx_free_handle(paper);
  TbxHandle friskets = find(r, "KWKT");
  if (friskets) {
    load_document_friskets(c, friskets);
    tbx_free_handle(friskets);
  }
  if (!list_head_empty(c->frisket_list) && frisket_prompt) {
    if (!reuse_frisket_answer) remembered_frisket_answer = ask_convert_paths_to_shapes();
    if (remembered_frisket_answer == 1 && !convert_path_list_to_shapes(c->frisket_list, c))
      error_alert(kOutOfMemoryAlert);
    free_frisket_list(c->frisket_list);
    if (remembered_frisket_answer == 2) return false;
  } else if (!friskets && list_head_empty(c->frisket_list)) {
    c->selection_state.mask_selection = 0;
    c->selection_state.marquee = ShortRect{0, 0, c->height, c->width};
    c->selection_state.marquee_shown = 0;
  }
  c->annotations.clear();
  with_resource(r, "ANNO", [&](TbxHandle h) { read_annotation_resource(c, h); });
  with_resource(r, "NOTE", [&](TbxHandle h) { c->note = parse_note_record(h); });
  with_resource(r, "INET", [&](TbxHandle h) { c->link_text = parse_link_record(h); });
  WrapFields wrap;
  with_resource(r, "WRAP", [&](TbxHandle h) { wrap = parse_wrap_record(h); });
  c->wrap_around = static_cast<uint8_t>(wrap.on);
  c->wrap_values[0] = wrap.mode;
  c->wrap_values[1] = wrap.offset;
  c->wrap_values[2] = wrap.values[0];
  c->wrap_values[3] = wrap.values[1];
  clear_guides(c->guides);
  with_resource(r, "GUID", [&](TbxHandle h) { read_guides_resource(c, h); });
  with_resource(r, "RULR", [&](TbxHandle h) { read_rulers_resource(c, h); });
  with_resource(r, "EIMP", [&](TbxHandle h) {
    if (tbx_get_handle_size(h) < kImpastoLightingBytes) return;
    auto* b = reinterpret_cast<uint8_t*>(*h);
    convert_impasto_lighting_fields(b, kImpastoLightingBytes);
    if (!ensure_impasto_map(c)) return;
    unpack_impasto_lighting(c->impasto_map, b);
    // A document that keeps lighting shows its impasto again.
    c->impasto_lit = 1;
  });
  with_resource(r, "GGIO", [&](TbxHandle h) {
    if (tbx_get_handle_size(h) != kGoldenGridRecordBytes) return;
    auto* b = reinterpret_cast<uint8_t*>(*h);
    convert_golden_grid_fields(b, kGoldenGridRecordBytes);
    set_golden_grid_settings(c, b);
  });
  with_resource(r, "APST", [&](TbxHandle h) {
    if (tbx_get_handle_size(h) != static_cast<int32_t>(kAutoPaintingBlockSize)) return;
    auto* b = reinterpret_cast<uint8_t*>(*h);
    convert_auto_painting_fields(b, static_cast<int32_t>(kAutoPaintingBlockSize));
    c->auto_painting_copy.assign(b, b + kAutoPaintingBlockSize);
  });
  with_resource(r, "LGIO", [&](TbxHandle h) {
    if (tbx_get_handle_size(h) != kLayoutGridRecordBytes) return;
    auto* b = reinterpret_cast<uint8_t*>(*h);
    convert_layout_grid_fields(b, kLayoutGridRecordBytes);
    set_layout_grid_settings(c, b);
  });
  int64_t position = 0;
  if (TbxHandle h = find(r, "MOSA", 0, &position)) {
    canvas* saved = current_canvas;
    current_canvas = c;
    free_mosaic_lists(&c->mosaic_tiles, &c->mosaic_grout);
    read_mosaic_resource(c, h, position);
    current_canvas = saved;
    tbx_free_handle(h);
  }
  return true;
}

canvas* read_native_document(std::istream& in, const TQZStringUTF8& path, bool into_current, bool read_resources,
                             bool frisket_prompt, bool reuse_frisket_answer, bool drop_mask_byte, bool placing,
                             bool report, bool* cancelled) {
  if (cancelled) *cancelled = false;
  Read r;
  r.in = &in;
  r.drop_mask_byte = drop_mask_byte;
  in.clear();
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  r.progress_scale = size > 0 ? 65535.0 / static_cast<double>(size) : 0;
  r.s = riff_open_section(&in, kRiffLevels, 0);
  if (!r.s) {
    // A file too short or too damaged for a section is not a memory shortage.
    fail(riff_last_open_failed_for_memory() ? kOutOfMemoryAlert : kBadSection);
    return nullptr;
  }
  const RiffImageHeader& h = r.s->header;
  if (h.plane_kind != kRiffPlaneGrey && h.plane_kind != kRiffPlanePixels) {
    fail(kBadPlaneKind);
    return abandon(r, false);
  }
  // A document always has pixels: a picture without rows or columns is a damaged file, whatever
  // memory is free.
  if (h.height <= 0 || h.width <= 0) {
    fail(kBadSection);
    return abandon(r, false);
  }
  if (!grow_row(r, 4 * h.width + 64)) {
    fail(kOutOfMemoryAlert);
    return abandon(r, false);
  }
  r.depth_planes = h.version >= kRiffVersionDepth;
  r.image_parents = h.version >= kRiffVersionPlanes;
  canvas* c = into_current ? reset_canvas_picture(h.height, h.width, true)
                           : create_canvas(h.height, h.width, path, 0xFFFFFFFF, true);
  if (!c) {
    fail(kNoCanvas);
    return abandon(r, false);
  }
  r.c = c;
  // Reading into the current document: the canvas is the caller's and stays.
  const bool release = !into_current;
  {
    TbxHandle profile = find(r, "PRFL");
    const std::string whole = path;
    const size_t slash = whole.rfind('/');
    const std::wstring name = TQZStringUTF8(!read_name().empty()                ? read_name()
                                            : slash == std::string::npos ? whole
                                                                         : whole.substr(slash + 1));
    canvas* target = placing ? current_canvas : nullptr;
    uint8_t convert_placed = 0;
    const bool adopted = !c->colour_document ||
                         c->colour_document->ResolveOpenProfile(target, profile ? *profile : nullptr,
                                                                profile ? tbx_get_handle_size(profile) : 0, name,
                                                                &convert_placed, placing, report);
    r.convert_after = convert_placed != 0;
    if (profile) tbx_free_handle(profile);
    set_cursor_by_id(-1, 0);
    if (!adopted) {
      if (cancelled) *cancelled = true;
      return abandon(r, release);
    }
  }
  document_being_read = c;
  c->native_option = (h.flags & kRiffUncompressed) ? 1 : 0;
  c->resolution = r.s->resolution;
  c->header_word_a = h.levels;
  c->header_word_b = static_cast<int16_t>(h.plane_kind);
  c->file_mode = (h.flags & kRiffFileMode2) ? 2 : 1;
  if (c->file_info) c->file_info->SetType(1);
  with_resource(r, "CFLG", [&](TbxHandle f) {
    if (tbx_get_handle_size(f) < 1) return;
    const uint8_t bits = static_cast<uint8_t>(**f);
    if (bits & kCflgHidden) c->flags |= kItemHidden;
    if (bits & kCflgDefaultAddress) c->flags |= kItemCanvasAttribute;
    if (c->colour_document) c->colour_document->SetNoProfile((bits & kCflgFollowsWorkingProfile) != 0);
  });
  unsigned char title[256] = {};
  get_indexed_pstring(title, kProgressList, kReadingTitle);
  begin_progress(title);
  r.progress_begun = true;
  // The canvas's section cut short in its resources: its pixels open (rows cut short are refused
  // while they are read), the user is told, and nothing after it is looked for.
  const bool canvas_cut_short = riff_section_cut_short(r.s);
  if (read_canvas_planes(r) != Outcome::kGoOn) return abandon(r, release);
  if (canvas_cut_short) fail(kBadSection);
  if (read_resources && !read_document_resources(c, r.s, frisket_prompt, reuse_frisket_answer))
    return abandon(r, release);
  c->selection_state.mask_selection = 0;
  c->selection_state.marquee = ShortRect{0, 0, c->height, c->width};
  r.parent = c;
  uint32_t base = 0;
  r.later_section = true;
  for (int32_t sections = 1; !canvas_cut_short && r.s->header.next_offset != 0; ++sections) {
    const uint64_t next = uint64_t(base) + r.s->header.next_offset;
    // Sections only move forward, stay inside the file and are not endless.
    if (sections >= kSectionLimit || (size >= 0 && next + kRiffHeaderBytes > static_cast<uint64_t>(size)) ||
        next > UINT32_MAX) {
      fail(kBadSection);
      break;
    }
    prep_desired_memory();
    riff_close_section(r.s);
    base = static_cast<uint32_t>(next);
    r.s = riff_open_section(&in, kRiffLevels, base);
    if (!r.s) {
      if (riff_last_open_failed_for_memory()) {
        fail(kOutOfMemoryAlert);
        return abandon(r, release);
      }
      // A later section too damaged to open (its header or code tree cut short): what came
      // before it opens, and the user is told.
      fail(kBadSection);
      break;
    }
    // A later section cut short: what came before it opens, and the user is told the file is
    // damaged rather than shown it as whole.
    if (riff_section_cut_short(r.s)) {
      fail(kBadSection);
      break;
    }
    if (!grow_row(r, 4 * r.s->header.width + 64)) {
      fail(kOutOfMemoryAlert);
      return abandon(r, release);
    }
    const Outcome o = read_section(r);
    if (o == Outcome::kAbandon) return abandon(r, release);
    if (o == Outcome::kFinish) break;
  }
  riff_close_section(r.s);
  r.s = nullptr;
  end_progress();
  r.progress_begun = false;
  // A plug-in layer whose picture never came is no layer.
  if (r.pending_plugin && r.own_picture_follows) release_cruiser(r.pending_plugin);
  hand_group_masks_to_parts(c, c->bounds);
  recompute_top_groups(c);
  continue_shape_numbers(c);
  if (r.had_mask_bytes) g_file_had_mask_bytes = 1;
  if (r.convert_after && current_canvas && current_canvas->colour_document)
    c->convert_to_profile(current_canvas->colour_document->GetProfile(), selected_cm_engine(), cm_icm_intent(), 0);
  document_being_read = nullptr;
  return c;
}
