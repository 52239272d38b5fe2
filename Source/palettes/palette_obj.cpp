/*
 * Builds palette objects from arguments, from a record or as a copy, and gives the inert answers
 * that a class overrides where it has something to do. A hit test runs from FindAt through HitTest
 * to HasExtraHitRect, and a repaint from Refresh through InvalidateRect, so overriding a lower
 * step changes the ones above it. Moving and resizing change the stored rectangles in place and
 * request no repaint here.
 */
#include "palettes/palette_obj.h"

#include <algorithm>
#include <cstring>

#include "commands/CCommand.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_redraw.h"
#include "palettes/records/palette_stream.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

palette_obj::palette_obj(int16_t object_id_, int16_t kind_, uint32_t flags_,
                         PaletteRecord* palette_, const ShortRect* rect, const unsigned char* name)
    : object_id(object_id_), kind(kind_), flags(flags_), palette(palette_) {
  if (rect) bounds = draw_rect = *rect;
  if (name) {
    // The first byte is the length: a name of 40 is cut to 31, so the copy ends exactly at the
    // array's last byte.
    const uint8_t n = std::min<uint8_t>(name[0], kPaletteObjNameBytes - 1);
    control_name[0] = n;
    std::memcpy(control_name + 1, name + 1, n);
  }
}

palette_obj::palette_obj(const palette_obj& other)
    : TQueue(),
      object_id(other.object_id),
      kind(other.kind),
      flags(other.flags),
      palette(other.palette),
      page_record(other.page_record),
      container(other.container),
      page(other.page),
      tag(other.tag),
      bounds(other.bounds),
      draw_rect(other.draw_rect),
      extra_hit_rect(other.extra_hit_rect),
      aux_rect(other.aux_rect),
      picture_offset_h(other.picture_offset_h),
      picture_offset_v(other.picture_offset_v),
      picture_database(other.picture_database) {
  std::memcpy(control_name, other.control_name, sizeof control_name);
  std::memcpy(title, other.title, sizeof title);
  std::memcpy(short_title, other.short_title, sizeof short_title);
}

palette_obj::palette_obj(PaletteRecordReader& reader) {
  // The order of the reads is the record's layout and has to match WriteHeader: 12 bytes of
  // numbers, 32 of rectangles and 32 of name make the 76 of kPaletteObjHeaderBytes.
  object_id = reader.Short();
  kind = reader.Short();
  flags = static_cast<uint32_t>(reader.Long());
  page = reader.Short();
  tag = reader.Short();
  bounds = reader.Rect();
  draw_rect = reader.Rect();
  extra_hit_rect = reader.Rect();
  aux_rect = reader.Rect();
  reader.Name(control_name, kPaletteObjNameBytes);
  // With neither bit set, apply_anchoring would move the left edge alone: edges 10 and 50 in a
  // palette widened by 20 would become 30 and 50.
  if (!(flags & (kPaletteObjRightFollows | kPaletteObjLeftPinned))) flags |= kPaletteObjLeftPinned;
  if (!(flags & (kPaletteObjBottomFollows | kPaletteObjTopPinned))) flags |= kPaletteObjTopPinned;
  if (control_name[0] == 1 && control_name[1] == '\r') control_name[0] = 0;
}

void palette_obj::WriteHeader(PaletteRecordWriter& writer) const {
  writer.Short(object_id);
  writer.Short(kind);
  writer.Long(static_cast<int32_t>(flags));
  writer.Short(page);
  writer.Short(tag);
  writer.Rect(bounds);
  writer.Rect(draw_rect);
  writer.Rect(extra_hit_rect);
  writer.Rect(aux_rect);
  writer.Name(control_name, kPaletteObjNameBytes);
}

palette_obj::~palette_obj() {
  // CCommand is only declared in the class header, so its definition has to stay included here for
  // its destructor to run. Nothing here unlinks the object: it must leave its list before it is
  // deleted.
  delete command;
  command = nullptr;
}

bool palette_obj::Draw(TbxHandle, const ShortRect*, int16_t) { return false; }
bool palette_obj::Click(TbxEventRecord*) { return false; }
void palette_obj::WriteRecord(uint8_t*&, bool) {}
int16_t palette_obj::KeyDown(TbxEventRecord*) { return 0; }
int32_t palette_obj::RecordSize() { return 0; }
void palette_obj::Moved(int16_t, int16_t) {}
bool palette_obj::HasExtraHitRect() { return false; }

bool palette_obj::HitTest(ShortPoint point) {
  if (tbx_point_in_rect(point, &bounds)) return true;
  return HasExtraHitRect() && tbx_point_in_rect(point, &extra_hit_rect);
}

palette_obj* palette_obj::FindAt(ShortPoint point) { return HitTest(point) ? this : nullptr; }
void palette_obj::PageShown(bool) {}
void palette_obj::FitToContent() {}

// For edges 10 and 50 and a dh of 20, 0x400 alone shifts them to 30 and 70, 0x400 with 0x800
// stretches them to 10 and 70, and 0x800 alone leaves them.
void apply_anchoring(ShortRect& r, uint32_t flags, int16_t dh, int16_t dv) {
  if (flags & kPaletteObjRightFollows) r.right = static_cast<int16_t>(r.right + dh);
  if (!(flags & kPaletteObjLeftPinned)) r.left = static_cast<int16_t>(r.left + dh);
  if (flags & kPaletteObjBottomFollows) r.bottom = static_cast<int16_t>(r.bottom + dv);
  if (!(flags & kPaletteObjTopPinned)) r.top = static_cast<int16_t>(r.top + dv);
}

// Unlike MoveBy, this leaves extra_hit_rect and aux_rect in place and does not call Moved.
void palette_obj::PaletteResized(int16_t dh, int16_t dv) {
  apply_anchoring(bounds, flags, dh, dv);
  apply_anchoring(draw_rect, flags, dh, dv);
}

bool palette_obj::QueryA() { return false; }
bool palette_obj::QueryB() { return false; }
bool palette_obj::QueryC() { return false; }
bool palette_obj::QueryD() { return false; }
int32_t palette_obj::GetFixedValue() { return kPaletteObjNoFixedValue; }
int16_t palette_obj::GetShortValue() { return -1; }
bool palette_obj::GetBoolValue() { return false; }

void palette_obj::GetText(unsigned char* text) {
  if (text) text[0] = 0;
}

void palette_obj::Bind(bool) {}

bool palette_obj::InvalidateRect(bool now, const ShortRect& rect) {
  if (!palette || page != palette->current_page) return false;
  // The immediate path answers true even for a hidden window, where redraw_palette_rect returns
  // without drawing; the deferred path answers false there.
  if (now) {
    redraw_palette_rect(palette, &rect, 0);
    return true;
  }
  if (!palette->window || !palette->window->visible) return false;
  // The redraw request names no window, so the palette's port is made current for the call and the
  // caller's is put back.
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&palette->window->port);
  tbx_request_redraw_rect(&rect);
  tbx_set_current_port(saved);
  return true;
}

void palette_obj::Refresh(bool now) { InvalidateRect(now, draw_rect); }
void palette_obj::SetEnabled(bool, bool) {}
void palette_obj::SetBoolValue(bool, bool) {}
void palette_obj::SetShortValue(int16_t, bool) {}
void palette_obj::SetLongValue(int32_t, bool) {}
void palette_obj::SetColorValue(uint32_t, bool) {}
void palette_obj::SetText(const unsigned char*, bool) {}
void palette_obj::SetPictureId(int16_t, bool) {}
int16_t palette_obj::GetCursorId(TbxEventRecord*) { return -1; }
void queue_unlink(TQueue* element) {
  // An element in no list is its own neighbour, so unlinking it again changes nothing.
  element->prev->next = element->next;
  element->next->prev = element->prev;
  element->prev = element->next = element;
}

void queue_link_after(TQueue* place, TQueue* element) {
  element->prev = place;
  element->next = place->next;
  // The old successor is reached through place->next, so it has to be relinked before the next
  // line overwrites that pointer. In an empty list it is the sentinel itself.
  place->next->prev = element;
  place->next = element;
}

void palette_obj::SetPalette(PaletteRecord* palette_) { palette = palette_; }
bool palette_obj::OptionClick(TbxEventRecord*) { return false; }
void palette_obj::PaletteShown(bool) {}
void palette_obj::GetSizeLimits(int16_t*, int16_t*, int16_t*, int16_t*) {}
void palette_obj::GetSizeLimits2(int16_t*, int16_t*) {}

void palette_obj::MoveBy(int16_t dh, int16_t dv) {
  for (ShortRect* r : {&bounds, &draw_rect, &extra_hit_rect, &aux_rect}) {
    r->left = static_cast<int16_t>(r->left + dh);
    r->right = static_cast<int16_t>(r->right + dh);
    r->top = static_cast<int16_t>(r->top + dv);
    r->bottom = static_cast<int16_t>(r->bottom + dv);
  }
  // Called last, so an override sees the rectangles already moved.
  Moved(dh, dv);
}
