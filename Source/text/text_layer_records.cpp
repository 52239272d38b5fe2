/*
 * Turns a text record into a big-endian block and back, and duplicates a layer by sending its
 * record through such a block. The writer and the reader share one header layout, so a change to
 * an offset or a length must be made on both sides and still leave blocks of older versions
 * readable. Reading drives the record through its setters, which disturb the document's current
 * layer and changed state; duplication therefore reads inside a guard that puts them back.
 */
#include "text/text_layer_records.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "document/layers/current_layer.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "effects/fill_record.h"
#include "QZFont.h"
#include "QZString.h"
#include "tbx_memory.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "windows/BrslWinDocWindow.h"

namespace {

constexpr uint16_t kWrittenVersion = 4;
constexpr size_t kHeaderBytes = 76;
constexpr size_t kFirstVersionHeaderBytes = 68;
// The curve origin's place in the header: vertical, then horizontal.
constexpr size_t kOriginAt = 44;
constexpr size_t kTextLimit = 1023;
constexpr size_t kFontNameLimit = 63;
// A plain colour's fill record: its kind, then the colour.
constexpr size_t kFillRecordBytes = 5;
constexpr size_t kTailBytes = 2 + 2 + 2 + 4 + 4;  // curve mode, two methods, float shadow offset

// The put functions advance p past what they wrote, while the get functions leave p alone and
// their callers step it. The high byte goes first whatever the machine's own order: 0x1234 is
// stored as 12 34.
void put16(uint8_t*& p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
  p += 2;
}
void put32(uint8_t*& p, uint32_t v) {
  put16(p, static_cast<uint16_t>(v >> 16));
  put16(p, static_cast<uint16_t>(v));
}
void put_float(uint8_t*& p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  put32(p, bits);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t get32(const uint8_t* p) { return (uint32_t{get16(p)} << 16) | get16(p + 2); }
// An infinity or a NaN in a damaged block is read as 0, so it cannot spread into the layout
// through the setters.
float get_float(const uint8_t* p) {
  const uint32_t bits = get32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return std::isfinite(f) ? f : 0.0f;
}

void put_fill_record(uint8_t*& p, uint32_t colour) {
  FillRecord fill;
  fill.color = colour;
  fill.Write(p);
}

// The colour of the fill record at p, whatever its kind; false when it cannot be read.
bool get_fill_colour(const uint8_t*& p, const uint8_t* end, uint32_t* colour) {
  // The read is bounded by end and fails instead of running past the block. The mask on the colour
  // then keeps its low 24 bits.
  FillRecord fill;
  if (!fill.Read(p, end)) return false;
  *colour = fill.color & 0x00FFFFFFu;
  return true;
}

// The name comes out in Pascal form, with its length in the first byte, so the string is built
// from that count and not from a terminator. No font gives an empty name, which find_font refuses.
std::string font_name(const TQZFont* font) {
  if (!font) return {};
  unsigned char pstring[256] = {};
  font->Name().ToPPtr(pstring);
  return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

// The name must be at most 255 bytes, as its length goes into one byte and its text into the 255
// that follow. The reader has already limited it to 63.
TQZFont* find_font(const std::string& name) {
  TFontList* list = TFontList::GetFontList();
  if (!list || name.empty()) return nullptr;
  unsigned char pstring[256] = {static_cast<unsigned char>(name.size())};
  std::memcpy(pstring + 1, name.data(), name.size());
  TQZString wanted;
  wanted.FromPPtr(pstring);
  TQZFont* found = nullptr;
  return list->FindFont(wanted, -1, 0, 0, &found, 0) && found ? found : nullptr;
}

}  // namespace

// Returns a new block that the caller must free, or null when it cannot be allocated. Text and
// font name are cut to the same limits the reader enforces, so a written block is never refused
// for its counts.
TbxHandle TextRecord::write_to_block() const {
  std::string text(laid_out_text, strnlen(laid_out_text, kTextLimit));
  std::string name = font_name(font);
  if (name.size() > kFontNameLimit) name.resize(kFontNameLimit);
  const size_t n = text.size(), m = name.size();
  // This must equal the bytes written below exactly, since p is not checked against the end. Three
  // characters of text in a font with a five-letter name need 76 + 3 + 5 + 10 + 14 = 108 bytes
  // plus the curve's record.
  const size_t size = kHeaderBytes + n + m + 2 * kFillRecordBytes + static_cast<size_t>(curve.RecordSize()) + kTailBytes;
  TbxHandle block = tbx_alloc_handle(static_cast<int32_t>(size));
  if (!block) return nullptr;
  auto* start = reinterpret_cast<uint8_t*>(*block);
  // Header bytes that are stepped over below, not written, are stored as zero because of this.
  std::memset(start, 0, size);
  uint8_t* p = start;
  put16(p, kWrittenVersion);
  put16(p, static_cast<uint16_t>(size));
  put16(p, static_cast<uint16_t>(n));
  put16(p, static_cast<uint16_t>(m));
  for (float f : {point_size, ratio, angle, slant, tracking, leading, opacity, blur, motion_direction}) put_float(p, f);
  // The placement's curve origin is preferred when there is one. The casts below drop the
  // fraction, so 10.75 is stored as 10; a caller that needs the exact place must carry it
  // separately.
  const FloatPoint origin = placement ? placement->GetCurveOrigin() : curve.GetOrigin();
  put16(p, static_cast<uint16_t>(static_cast<int16_t>(origin.y)));
  put16(p, static_cast<uint16_t>(static_cast<int16_t>(origin.x)));
  for (float f : {shadow_opacity, shadow_blur, shadow_motion_direction}) put_float(p, f);
  put16(p, static_cast<uint16_t>(shadow_offset.v));
  put16(p, static_cast<uint16_t>(shadow_offset.h));
  *p++ = 0;
  *p++ = static_cast<uint8_t>((reserved_text_code & 7) | ((reserved_shadow_code & 7) << 3) | ((justification & 3) << 6));
  p += 3;
  *p++ = reserved_flag_2;
  *p++ = static_cast<uint8_t>(shadow_method);
  *p++ = static_cast<uint8_t>(blur_method);
  *p++ = static_cast<uint8_t>(shadow_blur_method);
  *p++ = reserved_flag_1;
  *p++ = static_cast<uint8_t>(justification);
  *p++ = 0;
  std::memcpy(p, text.data(), n);
  p += n;
  std::memcpy(p, name.data(), m);
  p += m;
  put_fill_record(p, color);
  put_fill_record(p, shadow_color);
  put16(p, static_cast<uint16_t>(curve_mode));
  curve.WriteRecord(&p);
  put16(p, static_cast<uint16_t>(composite_method));
  put16(p, static_cast<uint16_t>(shadow_composite_method));
  const FloatPoint offset = get_shadow_offset();
  put_float(p, offset.x);
  put_float(p, offset.y);
  return block;
}

// True does not prove that anything was read: a missing block, or one whose text or name count is
// over its limit, returns true and leaves the record as it was. False can come after some setters
// have already run, so the record is then only partly filled and should be dropped, as
// duplicate_text_layer does.
bool TextRecord::read_from_block(TbxHandle block, uint8_t byte_order) {
  if (!block || !*block) return true;
  const auto* b = reinterpret_cast<const uint8_t*>(*block);
  const size_t size = static_cast<size_t>(tbx_get_handle_size(block));
  const uint8_t* end = b + size;
  if (size < kFirstVersionHeaderBytes) return false;
  uint16_t version = get16(b);
  const size_t n = get16(b + 4), m = get16(b + 6);
  if (n > kTextLimit || m > kFontNameLimit) return true;
  // Version numbers outside 2 to 10 are read with the first layout and its shorter header.
  // Versions 5 to 10 take the same path as 4.
  if (version < 2 || version > 10) version = 1;
  const size_t header = version == 1 ? kFirstVersionHeaderBytes : kHeaderBytes;
  // A block too short for what its header promises is damaged.
  if (size < header + n + m + 2 * kFillRecordBytes) return false;
  float f[9];
  for (int i = 0; i < 9; ++i) f[i] = get_float(b + 8 + 4 * i);
  const ShortPoint origin{static_cast<int16_t>(get16(b + kOriginAt)), static_cast<int16_t>(get16(b + kOriginAt + 2))};
  const float stored_shadow_opacity = get_float(b + 48), stored_shadow_blur = get_float(b + 52),
              stored_shadow_direction = get_float(b + 56);
  const ShortPoint stored_offset{static_cast<int16_t>(get16(b + 60)), static_cast<int16_t>(get16(b + 62))};
  // The first version packs its switches into single bits where later ones use a byte each. A byte
  // 64 of 0x88 sets the blur method and the shadow method to 1 and leaves the other three at 0.
  if (version == 1) {
    const uint8_t bits = b[64];
    reserved_flag_1 = (bits >> 5) & 1;
    reserved_flag_2 = (bits >> 4) & 1;
    set_blur_method((bits >> 7) & 1);
    set_shadow_method((bits >> 3) & 1);
    set_shadow_blur_method((bits >> 6) & 1);
    set_justification((b[65] >> 6) & 3);
  } else {
    reserved_flag_2 = b[69] != 0;
    set_shadow_method(b[70]);
    set_blur_method(b[71]);
    set_shadow_blur_method(b[72]);
    reserved_flag_1 = b[73] != 0;
    set_justification(b[74]);
  }
  // Byte 65 has the same low bits in both layouts. Text code 2, shadow code 1 and justification 2
  // are packed as 2 + 8 + 128 = 0x8A; the top two bits are used only for version 1.
  reserved_text_code = b[65] & 7;
  reserved_shadow_code = (b[65] >> 3) & 7;
  const uint8_t* p = b + header;
  const std::string text(reinterpret_cast<const char*>(p), n);
  p += n;
  const std::string name(reinterpret_cast<const char*>(p), m);
  p += m;
  uint32_t text_colour = 0, stored_shadow_colour = 0;
  if (!get_fill_colour(p, end, &text_colour)) return false;
  set_color(text_colour);
  if (!get_fill_colour(p, end, &stored_shadow_colour)) return false;
  set_shadow_color(stored_shadow_colour);
  if (placement) {
    placement->SetOrigin(FloatPoint{0, 0});
    placement->SetCurveOriginShort(origin);
    placement->UpdateBounds();
  }
  int32_t stored_mode = 0;
  if (version >= 2) {
    // The earlier size check covers the block up to the two colours, so each later part has to be
    // checked against end by itself.
    if (end - p < 2) return false;
    stored_mode = static_cast<int16_t>(get16(p));
    p += 2;
    if (!curve.ReadRecord(&p, end, byte_order)) return false;
    if (version >= 4) {
      if (end - p < 12) return false;
      set_composite_method(static_cast<int16_t>(get16(p)));
      set_shadow_composite_method(static_cast<int16_t>(get16(p + 2)));
      set_shadow_offset(FloatPoint{get_float(p + 4), get_float(p + 8)});
    }
  }
  TQZFont* found = find_font(name);
  // A font that is not installed here is replaced by the first one that is; reading fails only
  // when there is none or it cannot be set.
  if (!found) found = first_installed_font();
  if (!found || set_font(found) < 0) return false;
  if (version >= 3) {
    set_point_size(f[0]);
  } else {
    // Before version 3 the stored size is in pixels. It is divided by the pixels in one point, so
    // 24 at 2 pixels a point becomes 12 points.
    const float per_point = pixel_size_for(1.0f);
    set_point_size(per_point > 0 ? f[0] / per_point : f[0]);
  }
  set_ratio(f[1]);
  set_angle(f[2]);
  set_slant(f[3]);
  set_tracking(f[4]);
  set_leading(f[5]);
  set_opacity(f[6]);
  set_blur(f[7]);
  set_motion_direction(f[8]);
  set_shadow_opacity(stored_shadow_opacity);
  set_shadow_blur(stored_shadow_blur);
  set_shadow_motion_direction(stored_shadow_direction);
  shadow_offset = stored_offset;
  set_shadow_offset(FloatPoint{static_cast<float>(stored_offset.h), static_cast<float>(stored_offset.v)});
  // The curve's data may have changed even though its mode is the same, so in that case the glyphs
  // are unplaced and the layer refreshed explicitly.
  if (stored_mode != curve_mode) {
    set_curve_mode(stored_mode);
  } else if (placement) {
    placement->UpdateBounds();
    placement->UnplaceAll();
    refresh_layer();
  }
  if (text != requested_text) {
    std::memcpy(requested_text, text.c_str(), text.size() + 1);
    retype_text();
  }
  return true;
}

// Needs only the shortest header, which already contains the origin. On failure the caller's point
// is left untouched.
bool stored_text_origin(TbxHandle block, ShortPoint* origin) {
  if (!block || !*block || !origin || static_cast<size_t>(tbx_get_handle_size(block)) < kFirstVersionHeaderBytes) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(*block);
  *origin = ShortPoint{static_cast<int16_t>(get16(b + kOriginAt)), static_cast<int16_t>(get16(b + kOriginAt + 2))};
  return true;
}

// A null document is allowed and makes both ends do nothing. The saved layer is a bare pointer, so
// that layer must not be deleted while the guard lives.
KeptCurrentLayer::KeptCurrentLayer(canvas* document) : document_(document) {
  if (!document_) return;
  current_ = document_->current_layer;
  selected_ = document_->selected;
  changed_ = document_->document_changed.changed;
}

// The fields are put back directly, so the target picture is refreshed afterwards, and only when
// this document is the current one.
KeptCurrentLayer::~KeptCurrentLayer() {
  if (!document_) return;
  document_->current_layer = current_;
  document_->selected = selected_;
  document_->document_changed.changed = changed_;
  if (document_ == current_canvas) refresh_target_picture();
}

text_cruiser* duplicate_text_layer(const cruiser* source) {
  const auto* from = dynamic_cast<const text_cruiser*>(source);
  if (!from || from->kind != kind_text || !from->text_record) return nullptr;
  auto* copy = new (std::nothrow) text_cruiser;
  if (!copy) return nullptr;
  copy_item_fields(copy, from);
  // The copy starts outside every list, whatever the field copy left in its link.
  copy->link = ListNode{};
  auto* r = new (std::nothrow) TextRecord;
  if (!r) {
    release_cruiser(copy);
    return nullptr;
  }
  // Once the record is attached, every failure path below releases just the copy.
  copy->text_record = r;
  canvas* c = current_canvas;
  BrslWinDocWindow* window = c ? c->get_doc_window() : nullptr;
  r->construct(copy, c, window && c ? &c->view.viewTransform : nullptr);
  if (r->setup_failed) {
    release_cruiser(copy);
    return nullptr;
  }
  // Kept aside because the block holds whole pixels only; it is set again after the read so that
  // the copy does not shift by a fraction.
  const FloatPoint origin = from->text_record->placement ? from->text_record->placement->GetCurveOrigin()
                                                          : from->text_record->curve.GetOrigin();
  TbxHandle block = from->text_record->write_to_block();
  bool read = false;
  if (block) {
    // The copy is in no list yet: left current, the document would point at a layer that a
    // clipboard may release, and a mere copy would count as a change.
    const KeptCurrentLayer kept(c);
    read = r->read_from_block(block, 0);
  }
  // Freed before the result is tested, so success and failure both give the block back.
  if (block) tbx_free_handle(block);
  if (!read) {
    release_cruiser(copy);
    return nullptr;
  }
  if (r->placement) {
    r->placement->SetCurveOrigin(origin);
    r->placement->UpdateBounds();
    // The copy is not being edited: no caret.
    r->placement->caret_visible = 0;
  }
  r->update_layer_bounds();
  return copy;
}

void layout_text_layer(text_cruiser* layer) {
  if (layer) text_relayout(layer->text_record);
}
