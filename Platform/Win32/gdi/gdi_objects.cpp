/*
 * Keeps GDI objects alive under handles and does the pixel work that ends in their surfaces.
 * Objects are shared between the handle table and the Selections in DC states; a deleted object
 * leaves the table when its selection count falls to zero. Drawing finds the DC, opens a DrawScope
 * that loads a converted DIB section, cuts its area to device_clip, mixes pixels through the
 * raster operations and writes the section back when the scope ends. The table, the stock objects
 * and the selection counts are shared state, so callers hold gdi_mutex around them.
 */
#include "gdi_objects.h"

#include <algorithm>
#include <array>

#include "sys_colors.h"
#include "win32_strings.h"

namespace plat {

// Recursive because a GDI call that already holds it can reach stock_object, default_bitmap or
// sys_color_brush, which lock it again.
std::recursive_mutex& gdi_mutex() {
  static std::recursive_mutex m;
  return m;
}

HandleTable<GdiObject>& gdi_table() {
  // Allocated and never freed, so handles can still be looked up while other static objects are
  // being destroyed at exit.
  static HandleTable<GdiObject>* table = new HandleTable<GdiObject>(kKindGdi);
  return *table;
}

uintptr_t insert_object(std::shared_ptr<GdiObject> o) {
  // Taken before the move, which leaves o empty. The table's reference keeps the object alive for
  // the next two lines.
  GdiObject* raw = o.get();
  raw->handle = gdi_table().insert(std::move(o));
  return raw->handle;
}

// The caller gets a share of the object, so it stays valid even if its handle is removed while in
// use.
std::shared_ptr<GdiObject> find_object(const void* handle) {
  auto h = reinterpret_cast<uintptr_t>(handle);
  if (!HandleTable<GdiObject>::has_kind(h, kKindGdi)) return nullptr;
  return gdi_table().get(h);
}

std::shared_ptr<DcObject> find_dc(HDC hdc) { return find_as<DcObject>(hdc, GdiKind::Dc); }

void remove_object(GdiObject* o) {
  if (o && !o->stock) gdi_table().remove(o->handle);
}

// --- Selection ---

Selection::Selection(std::shared_ptr<GdiObject> o) : object_(std::move(o)) {
  // The copy constructor comes through here too, so copying a DcState counts every object it
  // holds.
  if (object_) ++object_->selections;
}

Selection& Selection::operator=(const Selection& o) {
  if (this == &o) return *this;
  // Releasing the old object may destroy whatever contains o, so the new object is held first.
  std::shared_ptr<GdiObject> keep = o.object_;
  release();
  object_ = std::move(keep);
  if (object_) ++object_->selections;
  return *this;
}

Selection::~Selection() { release(); }

void Selection::release() {
  if (!object_) return;
  // The count and the mark are both needed: an unmarked object stays in the table for later use.
  // object_ is reset last because remove_object still reads the object's handle.
  if (--object_->selections == 0 && object_->delete_pending) remove_object(object_.get());
  object_.reset();
}

// --- Objects ---

COLORREF BrushObject::current_color() const {
  // Looked up at each use, so a system-colour brush shows a changed colour without being
  // recreated.
  return sys_index >= 0 ? sys_color(sys_index) : color;
}

std::shared_ptr<Font> FontObject::font() const {
  // Opened once and kept, so changing logfont afterwards has no effect on this object. A null
  // result is not remembered and the next call tries again.
  if (!font_) {
    FontRequest req;
    // The search stops at LF_FACESIZE, as a face name may fill the whole array without a
    // terminator.
    req.face = to_utf8(std::wstring_view(logfont.lfFaceName,
                                         std::find(logfont.lfFaceName,
                                                   logfont.lfFaceName + LF_FACESIZE, L'\0') -
                                             logfont.lfFaceName));
    req.height = logfont.lfHeight;
    req.weight = logfont.lfWeight;
    req.italic = logfont.lfItalic != 0;
    font_ = open_font(req);
  }
  return font_;
}

namespace {

// Rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, which gives (72 +
// 31) / 32 = 3 words, or 12 bytes.
int dib_stride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// Picks the entry with the least squared distance in red, green and blue. The first one wins a
// tie, and an empty table gives 0.
uint8_t nearest_index(const std::vector<RGBQUAD>& colors, uint32_t p, int count) {
  int best = 0;
  int best_d = 1 << 30;
  int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  for (int i = 0; i < count && i < static_cast<int>(colors.size()); ++i) {
    int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
    int d = dr * dr + dg * dg + db * db;
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

void BitmapObject::pull() {
  if (!shadowed) return;
  int w = dib_header.biWidth;
  int h = std::abs(dib_header.biHeight);
  int bpp = dib_header.biBitCount;
  int stride = dib_stride(w, bpp);
  bool top_down = dib_header.biHeight < 0;
  for (int y = 0; y < h; ++y) {
    // Surface rows run from the top, while a positive biHeight stores the bottom row first: with h
    // = 4, surface row 0 comes from stored row 3.
    const uint8_t* src = dib_storage.data() + static_cast<ptrdiff_t>(top_down ? y : h - 1 - y) * stride;
    uint32_t* dst = surface->row(y);
    for (int x = 0; x < w; ++x) {
      uint32_t v = 0;
      if (bpp == 24) {
        v = 0xFF000000u | (src[x * 3 + 2] << 16) | (src[x * 3 + 1] << 8) | src[x * 3];
      } else {
        int index = 0;
        // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is byte 1, bit 5; at 4
        // bits, an even x is the high half of its byte.
        if (bpp == 1) index = (src[x >> 3] >> (7 - (x & 7))) & 1;
        else if (bpp == 4) index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
        else if (bpp == 8) index = src[x];
        // An index beyond the colour table reads as black.
        RGBQUAD q = index < static_cast<int>(dib_colors.size()) ? dib_colors[index] : RGBQUAD{0, 0, 0, 0};
        v = 0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
      }
      dst[x] = v;
    }
  }
}

void BitmapObject::push() {
  if (!shadowed) return;
  int w = dib_header.biWidth;
  int h = std::abs(dib_header.biHeight);
  int bpp = dib_header.biBitCount;
  int stride = dib_stride(w, bpp);
  bool top_down = dib_header.biHeight < 0;
  // Limits the search to indices that fit the format: 2 at 1 bit, 16 at 4 bits, 256 at 8 bits.
  int palette = 1 << std::min(bpp, 8);
  for (int y = 0; y < h; ++y) {
    uint8_t* dst = dib_storage.data() + static_cast<ptrdiff_t>(top_down ? y : h - 1 - y) * stride;
    const uint32_t* src = surface->row(y);
    for (int x = 0; x < w; ++x) {
      uint32_t p = src[x];
      if (bpp == 24) {
        dst[x * 3] = p & 0xFF;
        dst[x * 3 + 1] = (p >> 8) & 0xFF;
        dst[x * 3 + 2] = (p >> 16) & 0xFF;
      } else {
        // The whole bitmap is matched again, not just what was drawn. If entries 0 and 5 hold the
        // same colour, a pixel stored as 5 comes back as 0.
        uint8_t index = nearest_index(dib_colors, p, palette);
        if (bpp == 1) {
          uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
          // Eight pixels share the byte, so only this pixel's bit may change.
          dst[x >> 3] = index ? (dst[x >> 3] | bit) : (dst[x >> 3] & ~bit);
        } else if (bpp == 4) {
          uint8_t shift = (x & 1) ? 0 : 4;
          dst[x >> 1] = static_cast<uint8_t>((dst[x >> 1] & ~(0xF << shift)) | (index << shift));
        } else {
          dst[x] = index;
        }
      }
    }
  }
}

// --- Stock objects ---

namespace {

std::shared_ptr<GdiObject> make_stock_brush(COLORREF c, bool null) {
  auto b = std::make_shared<BrushObject>();
  b->color = c;
  b->null = null;
  b->stock = true;
  return b;
}

std::shared_ptr<GdiObject> make_stock_pen(COLORREF c, int style) {
  auto p = std::make_shared<PenObject>();
  p->color = c;
  p->style = style;
  p->stock = true;
  return p;
}

std::shared_ptr<GdiObject> make_stock_font(const wchar_t* face, LONG height, LONG weight) {
  auto f = std::make_shared<FontObject>();
  f->logfont.lfHeight = height;
  f->logfont.lfWeight = weight;
  f->logfont.lfCharSet = DEFAULT_CHARSET;
  f->logfont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // Stops one short of the array; logfont starts zeroed, so the name stays terminated.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f->logfont.lfFaceName[i] = face[i];
  f->stock = true;
  return f;
}

struct StockTable {
  // Indexed directly by the stock constants, the highest being DEFAULT_GUI_FONT, 17. Slots not
  // filled below stay null.
  std::array<std::shared_ptr<GdiObject>, 18> objects;
  std::shared_ptr<BitmapObject> bitmap;
  std::array<std::shared_ptr<BrushObject>, kSysColorCount> sys_brushes;

  // Runs inside the first call of stock(), so nothing here may call stock_object or
  // default_bitmap, which would enter that initialisation again.
  StockTable() {
    objects[WHITE_BRUSH] = make_stock_brush(RGB(255, 255, 255), false);
    objects[LTGRAY_BRUSH] = make_stock_brush(RGB(192, 192, 192), false);
    objects[GRAY_BRUSH] = make_stock_brush(RGB(128, 128, 128), false);
    objects[DKGRAY_BRUSH] = make_stock_brush(RGB(64, 64, 64), false);
    objects[BLACK_BRUSH] = make_stock_brush(RGB(0, 0, 0), false);
    objects[NULL_BRUSH] = make_stock_brush(0, true);
    objects[WHITE_PEN] = make_stock_pen(RGB(255, 255, 255), PS_SOLID);
    objects[BLACK_PEN] = make_stock_pen(RGB(0, 0, 0), PS_SOLID);
    objects[NULL_PEN] = make_stock_pen(0, PS_NULL);
    // The interface font: 8 points at 96 dpi.
    objects[DEFAULT_GUI_FONT] = make_stock_font(L"MS Shell Dlg", -11, FW_NORMAL);
    objects[SYSTEM_FONT] = make_stock_font(L"System", 16, FW_BOLD);
    objects[ANSI_VAR_FONT] = make_stock_font(L"MS Sans Serif", 13, FW_NORMAL);
    for (auto& o : objects)
      if (o) insert_object(o);
    bitmap = std::make_shared<BitmapObject>();
    bitmap->surface = Surface::create(1, 1);
    bitmap->surface->fill(0xFF000000u);
    bitmap->bits_per_pixel = 1;
    bitmap->stock = true;
    insert_object(bitmap);
    for (int i = 0; i < kSysColorCount; ++i) {
      auto b = std::make_shared<BrushObject>();
      // Only the index is stored; current_color turns it into a colour when the brush is used.
      b->sys_index = i;
      b->stock = true;
      insert_object(b);
      sys_brushes[static_cast<size_t>(i)] = b;
    }
  }
};

StockTable& stock() {
  static StockTable* table = new StockTable;
  return *table;
}

}  // namespace

std::shared_ptr<GdiObject> stock_object(int index) {
  std::lock_guard lock(gdi_mutex());
  // Null comes back both for an index out of range and for an unassigned slot within it.
  if (index < 0 || index >= static_cast<int>(stock().objects.size())) return nullptr;
  return stock().objects[static_cast<size_t>(index)];
}

std::shared_ptr<BitmapObject> default_bitmap() {
  std::lock_guard lock(gdi_mutex());
  return stock().bitmap;
}

HBRUSH sys_color_brush(int index) {
  std::lock_guard lock(gdi_mutex());
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return to_handle<HBRUSH>(stock().sys_brushes[static_cast<size_t>(index)]->handle);
}

std::shared_ptr<DcObject> make_dc(bool memory) {
  auto dc = std::make_shared<DcObject>();
  dc->memory = memory;
  dc->state.brush = Selection(stock_object(WHITE_BRUSH));
  dc->state.pen = Selection(stock_object(BLACK_PEN));
  dc->state.font = Selection(stock_object(SYSTEM_FONT));
  // A memory DC can be drawn on at once, though only on one pixel until a bitmap is selected.
  // Other DCs have no target until their surface is set.
  if (memory) dc->state.bitmap = Selection(default_bitmap());
  insert_object(dc);
  return dc;
}

// --- Device contexts ---

std::shared_ptr<Surface> DcObject::target() const {
  // A memory DC draws on whichever bitmap is selected at the moment; its own surface field is not
  // used.
  if (memory) {
    BitmapObject* b = bitmap();
    return b ? b->surface : nullptr;
  }
  return surface;
}

Region DcObject::device_clip() const {
  auto s = target();
  if (!s) return Region();
  // Starting from the surface bounds is what keeps the fill loops below inside the pixel rows,
  // whatever area they are given.
  Region r(RECT{0, 0, s->width(), s->height()});
  if (visible) {
    Region v = *visible;
    // Offsets a copy, since the stored region must stay in DC coordinates. With origin (20, 30), a
    // visible (0, 0, 100, 50) becomes (20, 30, 120, 80).
    v.offset(origin.x, origin.y);
    r = r.intersect(v);
  }
  if (state.clip) {
    Region c = *state.clip;
    c.offset(origin.x, origin.y);
    r = r.intersect(c);
  }
  return r;
}

int region_kind(const Region& r) {
  if (r.empty()) return NULLREGION;
  return r.is_rect() ? SIMPLEREGION : COMPLEXREGION;
}

// --- Raster operations ---

uint32_t apply_rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  // Shortcuts for common codes, with the same results as the loop below. Some return their
  // operands unmasked, so callers must pass colour bits without alpha.
  switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x33: return ~s & 0xFFFFFF;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  // Each bit of the code is the result for one combination of pattern, source and
  // destination bits (pattern the most significant).
  uint32_t r = 0;
  // Code 0x5A has bits 1, 3, 4 and 6 set: destination without pattern, or pattern without
  // destination, whatever the source. That is p ^ d.
  for (int i = 0; i < 8; ++i) {
    if (!(code & (1 << i))) continue;
    uint32_t m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= m;
  }
  return r & 0xFFFFFF;
}

uint32_t apply_rop2(int rop2, uint32_t pen, uint32_t d) {
  if (rop2 == R2_COPYPEN) return pen;
  // An unknown mode acts as a plain copy.
  if (rop2 < 1 || rop2 > 16) return pen;
  int table = rop2 - 1;  // bit (pen << 1 | dest) of the table is the result
  uint32_t r = 0;
  // R2_XORPEN is 7, so the table is 6 with bits 1 and 2 set: destination without pen or pen
  // without destination, an exclusive or.
  for (int i = 0; i < 4; ++i) {
    if (!(table & (1 << i))) continue;
    r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? d : ~d);
  }
  return r & 0xFFFFFF;
}

void fill_device_region(DcObject& dc, const Region& area, uint32_t pixel, int rop2) {
  auto s = dc.target();
  if (!s) return;
  bool mono = dc.monochrome_target();
  Region clipped = area.intersect(dc.device_clip());
  if (rop2 == R2_NOP) return;
  uint32_t pen = pixel & 0xFFFFFF;
  for (const RECT& r : clipped.rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = s->row(y);
      if (rop2 == R2_COPYPEN) {
        // A copy does not depend on the old pixel, so one value serves the whole row and is
        // written opaque.
        uint32_t v = mono ? to_monochrome(pixel) : (0xFF000000u | pen);
        std::fill(row + r.left, row + r.right, v);
        continue;
      }
      for (int x = r.left; x < r.right; ++x) {
        // Other mixes read each old pixel. The reduction to black or white comes after mixing, so
        // a monochrome surface still holds only those two.
        uint32_t v = 0xFF000000u | apply_rop2(rop2, pen, row[x] & 0xFFFFFF);
        row[x] = mono ? to_monochrome(v) : v;
      }
    }
  }
}

void pattern_device_region(DcObject& dc, const Region& area, uint32_t pattern, uint8_t rop3) {
  auto s = dc.target();
  if (!s) return;
  bool mono = dc.monochrome_target();
  Region clipped = area.intersect(dc.device_clip());
  uint32_t p = pattern & 0xFFFFFF;
  for (const RECT& r : clipped.rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = s->row(y);
      for (int x = r.left; x < r.right; ++x) {
        uint32_t v = (row[x] & 0xFF000000u) | apply_rop3(rop3, p, 0, row[x] & 0xFFFFFF);
        // These three codes ignore the destination, so the result is opaque; others, such as the
        // inverting 0x55, keep the alpha already there.
        if (rop3 == 0xF0 || rop3 == 0x00 || rop3 == 0xFF) v |= 0xFF000000u;
        row[x] = mono ? to_monochrome(v) : v;
      }
    }
  }
}

// Sets untracked_draw because the bounds in drawn do not cover this drawing, so the window layer
// cannot rely on them alone.
DrawScope::DrawScope(DcObject& dc) : DrawScope(dc, Noted::kByBlit) { dc.untracked_draw = true; }

DrawScope::DrawScope(DcObject& dc, Noted) {
  if (dc.memory && dc.bitmap() && dc.bitmap()->shadowed) {
    bmp_ = dc.bitmap();
    // The caller may have changed the bits since the last drawing, and push writes every pixel
    // back, so a stale surface would overwrite those changes.
    bmp_->pull();
  }
}

// Done in the destructor so that each return path writes back. bmp_ is a plain pointer, so the
// bitmap must stay alive until the scope ends.
DrawScope::~DrawScope() {
  if (bmp_) bmp_->push();
}

}  // namespace plat
