// GDI's object model, shared by the layer's own sources (not part of the public interface).
//
// Every GDI object lives in one handle table. An object selected into a device context (as the
// current object or in a saved state) is held by a Selection; DeleteObject on it only marks it,
// and the last Selection to let go removes it from the table, so a caller may delete an object
// before selecting the previous one back.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "font.h"
#include "gdi_types.h"
#include "handles.h"
#include "region.h"
#include "surface.h"

namespace plat {

enum class GdiKind { Dc, Brush, Pen, Font, Bitmap, Region };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiKind kind;
  uintptr_t handle = 0;
  bool stock = false;
  int selections = 0;
  bool delete_pending = false;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(GdiKind::Brush) {}
  bool null = false;
  COLORREF color = 0;
  int sys_index = -1;  // a system-colour brush follows the table
  COLORREF current_color() const;
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(GdiKind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(GdiKind::Font) {}
  LOGFONTW logfont{};
  std::shared_ptr<Font> font() const;  // opened on first use
 private:
  mutable std::shared_ptr<Font> font_;
};

// Bitmaps keep their pixels in a 32-bit surface. Monochrome bitmaps hold only black and white.
// A DIB section whose format is not 32-bit top-down-compatible keeps a shadow surface that is
// filled from the caller's bits before GDI reads it and written back after GDI draws.
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(GdiKind::Bitmap) {}
  std::shared_ptr<Surface> surface;
  int bits_per_pixel = 32;  // 1 for monochrome, else 32 (or the DIB section's format)
  bool dib = false;
  bool shadowed = false;     // DIB section with a converted shadow surface
  BITMAPINFOHEADER dib_header{};
  std::vector<RGBQUAD> dib_colors;
  std::vector<uint8_t> dib_storage;  // the section's bits (stable address)
  SIZE dimension{0, 0};
  bool monochrome() const { return bits_per_pixel == 1 && !dib; }
  void pull();  // caller's bits → shadow surface
  void push();  // shadow surface → caller's bits
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(GdiKind::Region) {}
  Region region;
};

// Keeps one object alive and counted as selected.
class Selection {
 public:
  Selection() = default;
  explicit Selection(std::shared_ptr<GdiObject> o);
  Selection(const Selection& o) : Selection(o.object_) {}
  Selection& operator=(const Selection& o);
  ~Selection();
  GdiObject* get() const { return object_.get(); }
  const std::shared_ptr<GdiObject>& shared() const { return object_; }
  uintptr_t handle() const { return object_ ? object_->handle : 0; }

 private:
  void release();
  std::shared_ptr<GdiObject> object_;
};

struct DcState {
  Selection brush, pen, font, bitmap;
  COLORREF bk_color = RGB(255, 255, 255);
  COLORREF text_color = RGB(0, 0, 0);
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int stretch_mode = BLACKONWHITE;
  POINT brush_org{0, 0};
  POINT position{0, 0};
  std::optional<Region> clip;  // the application's clip, in DC coordinates
};

struct DcObject : GdiObject {
  DcObject() : GdiObject(GdiKind::Dc) {}
  bool memory = false;
  std::shared_ptr<Surface> surface;  // surface DCs only
  POINT origin{0, 0};                // DC (0,0) on the surface
  POINT viewport{0, 0};              // SetViewportOrgEx: how far origin has been moved
  std::optional<Region> visible;     // DC coordinates; none: the whole surface
  DcState state;
  std::vector<DcState> saved;
  // What has been drawn since the window layer last asked, so that it can present only that:
  // the bounds of the blits (surface pixels), and whether anything else drew, whose area is
  // not known.
  RECT drawn{0, 0, 0, 0};
  int tracked_draws = 0;
  bool untracked_draw = false;

  BrushObject* brush() const { return static_cast<BrushObject*>(state.brush.get()); }
  PenObject* pen() const { return static_cast<PenObject*>(state.pen.get()); }
  FontObject* font() const { return static_cast<FontObject*>(state.font.get()); }
  BitmapObject* bitmap() const { return static_cast<BitmapObject*>(state.bitmap.get()); }
  // Where drawing lands and which pixels of it may change, in surface coordinates.
  std::shared_ptr<Surface> target() const;
  Region device_clip() const;
  bool monochrome_target() const { return memory && bitmap() && bitmap()->monochrome(); }
};

// The layer's lock: GDI calls may come from any thread; one lock keeps objects consistent.
std::recursive_mutex& gdi_mutex();
HandleTable<GdiObject>& gdi_table();

uintptr_t insert_object(std::shared_ptr<GdiObject> o);
std::shared_ptr<GdiObject> find_object(const void* handle);
std::shared_ptr<DcObject> find_dc(HDC hdc);
template <typename T>
std::shared_ptr<T> find_as(const void* handle, GdiKind kind) {
  auto o = find_object(handle);
  if (!o || o->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(o);
}
void remove_object(GdiObject* o);

std::shared_ptr<GdiObject> stock_object(int index);
std::shared_ptr<BitmapObject> default_bitmap();  // 1x1 monochrome, in every new memory DC
std::shared_ptr<DcObject> make_dc(bool memory);

// Colour conversions between COLORREF (0x00BBGGRR) and pixels (0xAARRGGBB).
inline uint32_t pixel_from_color(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF color_from_pixel(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
// Monochrome surfaces hold black or white: the nearer one by brightness.
inline uint32_t to_monochrome(uint32_t p) {
  unsigned sum = ((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11;
  return sum >= 128 * 100 ? 0xFFFFFFFFu : 0xFF000000u;
}

// Region result kinds.
int region_kind(const Region& r);

// Ternary and binary raster operations on the colour bits (0x00RRGGBB).
uint32_t apply_rop3(uint8_t code, uint32_t pattern, uint32_t source, uint32_t dest);
uint32_t apply_rop2(int rop2, uint32_t pen, uint32_t dest);

// Fills every pixel of a device-space region with a pixel value through a ROP2 mix (and the
// target's monochrome rule); the common end of brushes, pens and PatBlt.
void fill_device_region(DcObject& dc, const Region& device_area, uint32_t pixel, int rop2);
// Same for a ternary ROP without a source (PatBlt).
void pattern_device_region(DcObject& dc, const Region& device_area, uint32_t pattern,
                           uint8_t rop3);

// Brackets every drawing on a DC whose bitmap is a shadowed DIB section.
class DrawScope {
 public:
  // Drawing whose area the operation does not note itself.
  explicit DrawScope(DcObject& dc);
  // A blit, which notes the area it draws.
  enum class Noted { kByBlit };
  DrawScope(DcObject& dc, Noted);
  ~DrawScope();

 private:
  BitmapObject* bmp_ = nullptr;
};

}  // namespace plat
