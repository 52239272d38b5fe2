/*
 * Translates between the document's items and the plain field records of the native format, and
 * answers which parts of an item go into a file. Masks are translated both ways, images and groups
 * from item to record only. The functions keep no state, and the pointers they return refer to
 * objects still owned by the document.
 */
#include "files/native/native_items.h"

#include <algorithm>
#include <cstring>

#include "direzazida.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/tree/picture.h"
#include "document/tree/shape.h"
#include "QZStringUTF8.h"
#include "transform/ReferenceRecord.h"
#include "transform/transform_mapping.h"

// The range is tested before the array is indexed, so a negative or too large member number simply
// counts as absent.
bool member_present(const picture& p, int16_t member) {
  return member >= 0 && member < kPicturePlanes && p.planes[member].in_use();
}

// A watercolour layer's wet plane counts even when dry; for other pictures it does so only while
// the wet layer has something not yet dry.
bool wet_plane_written(const picture& p) {
  if (!member_present(p, plane_wet_1)) return false;
  if (p.kind == kind_watercolour_layer) return true;
  return p.wet_layer && !p.wet_layer->AllDry();
}

std::vector<MaskChannel*> mask_channels_of(const picture& p) {
  std::vector<MaskChannel*> out;
  const ListHead& head = p.mask_channels;
  // The list is circular with the head as its end mark; the null test also covers a head that was
  // never linked. The cast relies on the link being at the very start of MaskChannel.
  for (ListNode* n = head.next; n && n != &head; n = n->next) {
    auto* m = reinterpret_cast<MaskChannel*>(n);
    if (m->mask_plane.database()) out.push_back(m);
  }
  return out;
}

MaskRecordFields mask_record_of(const MaskChannel& m) {
  MaskRecordFields f;
  f.view_masked = m.flags & 1;
  f.visible = m.shown;
  f.opacity = static_cast<int16_t>(m.overlay_opacity);
  f.colour = m.overlay_colour;
  // The name's first byte is its length, hence the + 1. An overlong name brings its old length
  // byte along, which the next line cuts to the limit.
  std::memcpy(f.name, m.name, std::min<size_t>(m.name[0], kMaskNameLimit) + 1);
  f.name[0] = std::min<unsigned char>(m.name[0], kMaskNameLimit);
  return f;
}

void apply_mask_record(MaskChannel& m, const MaskRecordFields& f) {
  // Replaces the lowest bit alone; the channel's other flags survive.
  m.flags = static_cast<uint8_t>((m.flags & ~1u) | (f.view_masked ? 1 : 0));
  m.shown = f.visible;
  m.overlay_opacity = static_cast<uint16_t>(f.opacity);
  m.overlay_colour = f.colour;
  std::memcpy(m.name, f.name, sizeof m.name);
  // The length comes from the record, so it is limited before the name is used.
  m.name[0] = std::min<unsigned char>(m.name[0], kMaskNameLimit);
}

bool feather_switch_on(const cruiser& item) { return item.attributes.feather >= 1; }

bool plugin_source_follows(const cruiser_plugin& p) { return (p.plugin_flags & 3u) != 0 && p.source_layer; }

namespace {
// Depth first, a group ahead of its own members: a group holding A (with B inside) and C gives A,
// B, C. The starting group itself is not in the list. The cast requires that members of a shape
// are shapes.
void collect_members(const shape& s, std::vector<shape*>& out) {
  for (const ListNode* n = s.members.next; n && n != &s.members; n = n->next) {
    auto* member = static_cast<shape*>(const_cast<cruiser*>(cruiser::from_link(n)));
    out.push_back(member);
    collect_members(*member, out);
  }
}
}  // namespace

std::vector<shape*> member_shapes_in_record_order(const shape& group) {
  std::vector<shape*> members;
  collect_members(group, members);
  return members;
}

// During a transform the source is the one being transformed; for a reference layer it is the
// first level of its record. Other layers, and items that are not layers, give null.
picture* reference_source_of(cruiser* item) {
  auto* l = dynamic_cast<layer*>(item);
  if (!l) return nullptr;
  if (l->transform_state == transform_in_progress) return l->transform_source;
  if (l->transform_state == transform_reference && l->reference_record && l->reference_record->level_count > 0)
    return l->reference_record->levels[0];
  return nullptr;
}

IparFields image_ipar_of(const picture& p) {
  IparFields f;
  f.feather = static_cast<uint32_t>(p.attributes.feather);
  f.selected = p.selected;
  f.depth = static_cast<uint16_t>(p.tree_level);
  f.opacity = p.attributes.opacity;
  f.flags = p.flags;
  TQZStringUTF8(p.name).ToPPtr(f.name);
  const auto* l = dynamic_cast<const layer*>(&p);
  if (!l) return f;
  f.composite_method = static_cast<uint16_t>(l->composite_method);
  f.composite_depth = static_cast<uint16_t>(l->depth_composite_method);
  picture* source = reference_source_of(const_cast<layer*>(l));
  if (source) {
    f.reference = 1;
    const LayerTransformValues& t = l->transform_values;
    f.reference_option = static_cast<uint8_t>(t.shorts[0]);
    f.reference_count = t.shorts[1];
    // Made relative to the source's left edge in 16.16 fixed point: 655360 (10.0) with left at 3
    // gives 458752 (7.0).
    f.source_x = transform_value(t, kSourceX) - source->bounds.left * 65536;
    f.source_y = transform_value(t, kSourceY) - source->bounds.top * 65536;
    // Relies on the eight transform values from kForwardXX on being numbered consecutively.
    for (int i = 0; i < 8; ++i) f.placement[i] = static_cast<uint32_t>(transform_value(t, kForwardXX + i));
    f.values[0] = static_cast<uint32_t>(transform_value(t, kDestX));
    f.values[1] = static_cast<uint32_t>(transform_value(t, kDestY));
  }
  return f;
}

// Opacity, feather, compositing and reference fields keep the record's defaults for a group.
IparFields group_ipar_of(const cruiser& item) {
  IparFields f;
  f.selected = item.selected;
  f.depth = static_cast<uint16_t>(item.tree_level);
  f.flags = item.flags;
  TQZStringUTF8(item.name).ToPPtr(f.name);
  return f;
}

// Packs three values into one number: a fill of 255 with both switches on gives 255 + 256 + 512 =
// 1023. The parts stay distinct as long as the fill lies within 0 to 255.
int32_t layer_mask_value(const LayerMask& m) {
  return m.fill + (m.placement ? 0x100 : 0) + (m.enabled ? 0x200 : 0);
}
