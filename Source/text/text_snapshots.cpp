#include "text/text_snapshots.h"

#include <cstring>
#include <new>
#include <utility>

#include "document/tree/text_cruiser.h"
#include "document/undo/undo_notes.h"
#include "tbx_memory.h"
#include "text/text_faults.h"
#include "text/text_record.h"
#include "text/TextAttributes.h"
#include "text/TextRecord.h"

namespace {

TextRecord* record_of(cruiser* item) {
  auto* t = dynamic_cast<text_cruiser*>(item);
  return t && t->text_record && t->text_record->placement ? t->text_record : nullptr;
}

// Every attribute in one walk, so that taking and giving are the same code.
template <typename Visit>
void each_attribute(TextRecord& r, TextAttributes& a, Visit&& v) {
  v(r.font, a.font);
  v(r.justification, a.justification);
  v(r.point_size, a.point_size);
  v(r.ratio, a.ratio);
  v(r.angle, a.angle);
  v(r.slant, a.slant);
  v(r.tracking, a.tracking);
  v(r.leading, a.leading);
  v(r.shadow_method, a.shadow_method);
  v(r.curve_mode, a.curve_mode);
  v(r.color, a.colour);
  v(r.opacity, a.opacity);
  v(r.composite_method, a.composite_method);
  v(r.blur, a.blur);
  v(r.blur_method, a.blur_method);
  v(r.motion_direction, a.motion_direction);
  v(r.shadow_color, a.shadow_colour);
  v(r.shadow_opacity, a.shadow_opacity);
  v(r.shadow_composite_method, a.shadow_composite_method);
  v(r.shadow_blur, a.shadow_blur);
  v(r.shadow_blur_method, a.shadow_blur_method);
  v(r.shadow_motion_direction, a.shadow_motion_direction);
}

// The characters typed again through the keyboard's path.
void retype(TextRecord& r, const char* text) {
  std::strncpy(r.requested_text, text, kTextBytes - 1);
  r.requested_text[kTextBytes - 1] = 0;
  r.retype_text();
}

void set_origin_of(TextRecord& r, const float origin[2]) { r.set_origin(FloatPoint{origin[0], origin[1]}); }

void get_origin_of(const TextRecord& r, float origin[2]) {
  FloatPoint o;
  r.get_origin(&o);
  origin[0] = o.x;
  origin[1] = o.y;
}

void* contents_block(const TextRecord& r) {
  const size_t n = strnlen(r.laid_out_text, kTextBytes);
  void* block = text_faults().alloc_block(static_cast<int32_t>(n + 1));
  if (block) std::memcpy(block, r.laid_out_text, n + 1);
  return block;
}

}  // namespace

void* capture_text_attributes(cruiser* item) {
  TextRecord* r = record_of(item);
  if (!r) return nullptr;
  void* block = tbx_alloc_block(sizeof(TextAttributes));
  if (!block) return nullptr;
  auto* a = new (block) TextAttributes();
  each_attribute(*r, *a, [](auto& live, auto& kept) { kept = live; });
  get_origin_of(*r, a->origin);
  a->shadow_offset[0] = r->shadow_offset.h;
  a->shadow_offset[1] = r->shadow_offset.v;
  return block;
}

void exchange_text_attributes(cruiser* item, void** block) {
  TextRecord* r = record_of(item);
  if (!r || !block || !*block) return;
  auto* a = static_cast<TextAttributes*>(*block);
  each_attribute(*r, *a, [](auto& live, auto& kept) { std::swap(live, kept); });
  float kept_origin[2];
  get_origin_of(*r, kept_origin);
  set_origin_of(*r, a->origin);
  a->origin[0] = kept_origin[0];
  a->origin[1] = kept_origin[1];
  const float h = a->shadow_offset[0], v = a->shadow_offset[1];
  a->shadow_offset[0] = r->shadow_offset.h;
  a->shadow_offset[1] = r->shadow_offset.v;
  r->shadow_offset = ShortPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)};
  r->reapply_attributes();
}

void* capture_text_contents(cruiser* item, float origin[2]) {
  TextRecord* r = record_of(item);
  if (!r) return nullptr;
  void* block = contents_block(*r);
  if (block && origin) get_origin_of(*r, origin);
  return block;
}

void exchange_text_contents(cruiser* item, void** block, float origin[2]) {
  TextRecord* r = record_of(item);
  if (!r || !block || !*block) return;
  void* fresh = contents_block(*r);
  if (!fresh) return;
  float kept[2];
  get_origin_of(*r, kept);
  retype(*r, static_cast<const char*>(*block));
  tbx_free_block(*block);
  *block = fresh;
  if (origin) {
    set_origin_of(*r, origin);
    origin[0] = kept[0];
    origin[1] = kept[1];
  }
}
