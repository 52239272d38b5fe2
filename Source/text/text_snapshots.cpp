/*
 * Takes a text layer's state into plain memory blocks and trades it back. Attributes and
 * characters travel separately: an attribute block is swapped value by value in place, while a
 * contents block is replaced by a new one, as texts differ in length. A capture comes first, and
 * each later exchange leaves the layer's previous state in the caller's block, so the same call
 * serves undo and redo. Items without a text record and placement are passed over, and a capture
 * then yields null.
 */
#include "text/text_snapshots.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_notes.h"
#include "tbx_memory.h"
#include "text/text_faults.h"
#include "text/text_record.h"
#include "text/TextAttributes.h"
#include "text/TextRecord.h"
#include "text/text_palette.h"

namespace {

TextRecord* record_of(const cruiser* item) {
  // The cast gives null for a null item or another kind of layer, so callers need only test the
  // result.
  auto* t = dynamic_cast<const text_cruiser*>(item);
  return t && t->text_record && t->text_record->placement ? t->text_record : nullptr;
}

// Every attribute in one walk, in the record's order, so that taking and giving are the same
// code: get reads the layer's value, set applies one through the layer's setter.
template <typename Visit>
void each_attribute(TextRecord& r, TextAttributes& a, Visit&& v) {
  // Each line hands the visitor the kept field, a reader and a setter; capture ignores the setter.
  // An attribute without a line here is neither kept nor restored.
  v(a.origin, [&] { FloatPoint o; r.get_origin(&o); return o; }, [&](FloatPoint o) { r.set_origin(o); });
  v(a.font, [&] { return r.font; }, [&](TQZFont* f) { r.set_font(f); });
  v(a.justification, [&] { return r.justification; }, [&](int32_t x) { r.set_justification(x); });
  v(a.point_size, [&] { return r.point_size; }, [&](float x) { r.set_point_size(x); });
  v(a.ratio, [&] { return r.ratio; }, [&](float x) { r.set_ratio(x); });
  v(a.angle, [&] { return r.angle; }, [&](float x) { r.set_angle(x); });
  v(a.slant, [&] { return r.slant; }, [&](float x) { r.set_slant(x); });
  v(a.tracking, [&] { return r.tracking; }, [&](float x) { r.set_tracking(x); });
  v(a.leading, [&] { return r.leading; }, [&](float x) { r.set_leading(x); });
  v(a.shadow_method, [&] { return r.shadow_method; }, [&](int32_t x) { r.set_shadow_method(x); });
  v(a.curve_mode, [&] { return r.curve_mode; }, [&](int32_t x) { r.set_curve_mode(x); });
  v(a.centering, [&] { return r.get_centering(); }, [&](float x) { r.set_centering(x); });
  v(a.colour, [&] { return r.color; }, [&](uint32_t x) { r.set_color(x); });
  v(a.opacity, [&] { return r.opacity; }, [&](float x) { r.set_opacity(x); });
  v(a.composite_method, [&] { return r.composite_method; }, [&](int16_t x) { r.set_composite_method(x); });
  v(a.blur, [&] { return r.blur; }, [&](float x) { r.set_blur(x); });
  v(a.blur_method, [&] { return r.blur_method; }, [&](int32_t x) { r.set_blur_method(x); });
  v(a.motion_direction, [&] { return r.motion_direction; }, [&](float x) { r.set_motion_direction(x); });
  v(a.shadow_colour, [&] { return r.shadow_color; }, [&](uint32_t x) { r.set_shadow_color(x); });
  v(a.shadow_opacity, [&] { return r.shadow_opacity; }, [&](float x) { r.set_shadow_opacity(x); });
  v(a.shadow_composite_method, [&] { return r.shadow_composite_method; },
    [&](int16_t x) { r.set_shadow_composite_method(x); });
  v(a.shadow_blur, [&] { return r.shadow_blur; }, [&](float x) { r.set_shadow_blur(x); });
  v(a.shadow_blur_method, [&] { return r.shadow_blur_method; }, [&](int32_t x) { r.set_shadow_blur_method(x); });
  v(a.shadow_motion_direction, [&] { return r.shadow_motion_direction; },
    [&](float x) { r.set_shadow_motion_direction(x); });
  v(a.shadow_offset, [&] { return r.get_shadow_offset(); }, [&](FloatPoint o) {
    r.set_shadow_offset(o);
    // The setter takes fractions; this field holds whole numbers, vertical first. An offset of x
    // 2.5, y -1.25 is stored as {-1, 3}, since lround takes halves away from zero.
    r.shadow_offset = ShortPoint{static_cast<int16_t>(std::lround(o.y)), static_cast<int16_t>(std::lround(o.x))};
  });
}

// The characters typed again through the keyboard's path.
void retype(TextRecord& r, const char* text) {
  // Copies at most kTextBytes - 1 characters, leaving the last byte for the zero that strncpy
  // omits when the text fills the space.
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
  // The extra byte carries the terminating zero: "abc" takes four bytes, and an empty text still
  // gets a block of one, so null means only that the allocation failed.
  const size_t n = strnlen(r.laid_out_text, kTextBytes);
  void* block = text_faults().alloc_block(static_cast<int32_t>(n + 1));
  if (block) std::memcpy(block, r.laid_out_text, n + 1);
  return block;
}

}  // namespace

void capture_text_attributes(text_cruiser* layer, TextAttributes* a) {
  TextRecord* r = record_of(layer);
  if (!r || !a) return;
  each_attribute(*r, *a, [](auto& kept, auto get, auto) { kept = get(); });
}

void swap_text_attributes(text_cruiser* layer, TextAttributes* a) {
  TextRecord* r = record_of(layer);
  if (!r || !a) return;
  each_attribute(*r, *a, [](auto& kept, auto get, auto set) {
    // Copied before the setter overwrites it. With 12 points in the layer and 18 in the record,
    // the layer gets 18 and the record 12; a second swap reverses that.
    const auto current = get();
    set(kept);
    kept = current;
  });
}

void swap_text_attributes_undo(text_cruiser* layer, TextAttributes* a) { swap_text_attributes(layer, a); }

void* capture_text_attributes(cruiser* item) {
  auto* layer = dynamic_cast<text_cruiser*>(item);
  if (!record_of(layer)) return nullptr;
  void* block = tbx_alloc_block(sizeof(TextAttributes));
  if (!block) return nullptr;
  // Built in raw memory that is later freed without a destructor, so TextAttributes must not own
  // anything; the font is kept as a bare pointer.
  auto* a = new (block) TextAttributes();
  capture_text_attributes(layer, a);
  return block;
}

void exchange_text_attributes(cruiser* item, void** block) {
  auto* layer = dynamic_cast<text_cruiser*>(item);
  if (!record_of(layer) || !block || !*block) return;
  // The block stays the same and only its values change, so no allocation is needed here.
  swap_text_attributes(layer, static_cast<TextAttributes*>(*block));
  // The text tool's controls show the current text layer's settings: after an undo or redo they
  // must not go on showing the ones it no longer has, lest the next entry apply them again.
  if (current_canvas && current_canvas->current_layer == item) load_text_palette_from_layer(item);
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
  // Taken before anything changes: if it fails, layer, block and origin all stay as they were.
  void* fresh = contents_block(*r);
  if (!fresh) return;
  float kept[2];
  // Read before the retyping and set after it, so the origin kept is the one the old text had.
  get_origin_of(*r, kept);
  retype(*r, static_cast<const char*>(*block));
  // Freed only now, because the retyping reads its characters from this block.
  tbx_free_block(*block);
  *block = fresh;
  if (origin) {
    set_origin_of(*r, origin);
    origin[0] = kept[0];
    origin[1] = kept[1];
  }
}
