#include "text/text_layer_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "document/tree/text_cruiser.h"
#include "QZFont.h"
#include "QZString.h"
#include "tbx_memory.h"
#include "text/TextRecord.h"
#include "text/text_record.h"

namespace {

constexpr uint16_t kTextRecordVersion = 1;

struct Out {
  std::vector<uint8_t> b;
  void u8(uint8_t v) { b.push_back(v); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  }
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
};

struct In {
  const uint8_t* p;
  const uint8_t* end;
  bool ok = true;
  bool need(size_t n) {
    if (static_cast<size_t>(end - p) < n) ok = false;
    return ok;
  }
  uint8_t u8() { return need(1) ? *p++ : 0; }
  uint16_t u16() {
    const uint16_t hi = u8();
    return static_cast<uint16_t>((hi << 8) | u8());
  }
  uint32_t u32() {
    const uint32_t hi = u16();
    return (hi << 16) | u16();
  }
  float f32() {
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return std::isfinite(v) ? v : 0.0f;
  }
};

float* float_fields(TextRecord& r, int i) {
  float* fields[] = {&r.point_size, &r.pixel_size,       &r.ratio,          &r.angle,       &r.slant,
                     &r.tracking,   &r.leading,          &r.opacity,        &r.blur,        &r.motion_direction,
                     &r.shadow_opacity, &r.shadow_blur, &r.shadow_motion_direction};
  return fields[i];
}
constexpr int kFloatFields = 13;

int32_t* int_fields(TextRecord& r, int i) {
  int32_t* fields[] = {&r.justification, &r.blur_method,        &r.reserved_text_code, &r.curve_mode,
                       &r.shadow_method, &r.shadow_blur_method, &r.reserved_shadow_code};
  return fields[i];
}
constexpr int kIntFields = 7;

}  // namespace

TbxHandle build_text_record(const text_cruiser& layer) {
  TextRecord* r = layer.text_record;
  if (!r) return nullptr;
  Out o;
  o.u16(kTextRecordVersion);
  for (int i = 0; i < kFloatFields; ++i) o.f32(*float_fields(*r, i));
  for (int i = 0; i < kIntFields; ++i) o.u32(static_cast<uint32_t>(*int_fields(*r, i)));
  o.u16(static_cast<uint16_t>(r->composite_method));
  o.u16(static_cast<uint16_t>(r->shadow_composite_method));
  o.u16(static_cast<uint16_t>(r->shadow_offset.v));
  o.u16(static_cast<uint16_t>(r->shadow_offset.h));
  o.u32(r->color);
  o.u32(r->shadow_color);
  FloatPoint origin;
  r->get_origin(&origin);
  o.f32(origin.x);
  o.f32(origin.y);
  o.u8(r->reserved_flag_1);
  o.u8(r->reserved_flag_2);
  unsigned char font[256] = {};
  if (r->font) r->font->Name().ToPPtr(font);
  for (int i = 0; i <= font[0]; ++i) o.u8(font[i]);
  const std::string text = r->placement ? r->placement->GetText() : std::string(r->requested_text);
  const size_t n = std::min<size_t>(text.size(), kTextBytes - 1);
  o.u16(static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) o.u8(static_cast<uint8_t>(text[i]));
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(o.b.size()));
  if (!h) return nullptr;
  std::memcpy(*h, o.b.data(), o.b.size());
  return h;
}

bool load_text_record(text_cruiser* layer, TbxHandle record, int16_t) {
  if (!layer || !layer->text_record || !record || !*record) return false;
  TextRecord& r = *layer->text_record;
  const auto* b = reinterpret_cast<const uint8_t*>(*record);
  In in{b, b + tbx_get_handle_size(record)};
  if (in.u16() != kTextRecordVersion) return false;
  TextRecord read;
  for (int i = 0; i < kFloatFields; ++i) *float_fields(read, i) = in.f32();
  for (int i = 0; i < kIntFields; ++i) *int_fields(read, i) = static_cast<int32_t>(in.u32());
  read.composite_method = static_cast<int16_t>(in.u16());
  read.shadow_composite_method = static_cast<int16_t>(in.u16());
  read.shadow_offset.v = static_cast<int16_t>(in.u16());
  read.shadow_offset.h = static_cast<int16_t>(in.u16());
  read.color = in.u32();
  read.shadow_color = in.u32();
  const float origin_h = in.f32();
  const float origin_v = in.f32();
  read.reserved_flag_1 = in.u8();
  read.reserved_flag_2 = in.u8();
  unsigned char font[256] = {};
  font[0] = in.u8();
  for (int i = 1; i <= font[0]; ++i) font[i] = in.u8();
  const uint16_t n = in.u16();
  if (!in.ok || n >= kTextBytes || !in.need(n)) return false;
  for (int i = 0; i < kFloatFields; ++i) *float_fields(r, i) = *float_fields(read, i);
  for (int i = 0; i < kIntFields; ++i) *int_fields(r, i) = *int_fields(read, i);
  r.composite_method = read.composite_method;
  r.shadow_composite_method = read.shadow_composite_method;
  r.shadow_offset = read.shadow_offset;
  r.color = read.color;
  r.shadow_color = read.shadow_color;
  r.reserved_flag_1 = read.reserved_flag_1;
  r.reserved_flag_2 = read.reserved_flag_2;
  if (font[0] > 0) {
    TQZString name;
    name.FromPPtr(font);
    TQZFont* found = nullptr;
    if (TFontList* list = TFontList::GetFontList(); list && list->FindFont(name, -1, 0, 0, &found, 0) && found)
      r.font = found;
  }
  std::memcpy(r.requested_text, in.p, n);
  r.requested_text[n] = 0;
  r.laid_out_text[0] = 0;
  r.reapply_attributes();
  r.set_origin(FloatPoint{origin_h, origin_v});
  r.retype_text();
  return true;
}

void layout_text_layer(text_cruiser* layer) {
  if (!layer || !layer->text_record) return;
  layer->text_record->rebuild_outlines();
  layer->text_record->update_layer_bounds();
}

