/*
 * Holds the state behind drawing: the current port, each port's pen, colours, clip and pixel map,
 * and the screen devices. Most calls find the port through current_slot and do nothing when there
 * is none. Opening a port makes its regions and pixel-map record, and closing gives them back.
 * Side tables keyed by the port's address hold what the port record has no field for, so a port
 * must be closed before its block is freed or moved. port_surface_dc joins pixel map and drawable
 * region into a device context that later calls bring up to date.
 */
#include "tbx_port.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "QZCharset.h"
#include "region.h"
#include "surface.h"
#include "surface_dc.h"
#include "win32_strings.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_paint.h"
#include "tbx_picture_internal.h"
#include "tbx_rect.h"
#include "tbx_text_font.h"

// The outline gathered between tbx_begin_region and tbx_end_region. Edges arrive through
// record_edge; target is used when the end call names no region.
struct TbxRegionRecorder {
  TbxRgnHandle target = nullptr;
  std::vector<TbxRegion::Edge> edges;
};

namespace {

// The ports whose text has extra spacing; kept beside the port record, whose layout the
// program's port blocks share.
std::map<const TbxCGrafPort*, int16_t>& char_extras() {
  // A port without an entry has no extra spacing, so entries exist just for non-zero values.
  static std::map<const TbxCGrafPort*, int16_t> extras;
  return extras;
}


// One device context per port over its pixel map, kept until the port closes: callers release
// it the way they release a window's DC, which leaves a port's own DC alive.
struct PortDc {
  // Beside the context stand the pixel address and layout it was last given; port_surface_dc
  // compares them with the map to notice that the pixels have changed.
  HDC dc = nullptr;
  void* base = nullptr;
  int32_t width = 0, height = 0, stride = 0;
};
std::map<const TbxCGrafPort*, PortDc>& port_dcs() {
  static std::map<const TbxCGrafPort*, PortDc> m;
  return m;
}

// Does nothing for a port without a context. The entry goes with the context, so the next
// port_surface_dc makes a new one instead of finding a released handle.
void release_port_dc(const TbxCGrafPort* port) {
  auto it = port_dcs().find(port);
  if (it == port_dcs().end()) return;
  plat::release_surface_dc(it->second.dc);
  port_dcs().erase(it);
}

}  // namespace

namespace tbx {

// Returns the port's context, or null when its map cannot back one. Call it again before drawing
// rather than keeping the result: pixels, origin and visible region are brought up to date here.
HDC port_surface_dc(TbxCGrafPort* port) {
  MapView v = view_of_port(port);
  // The surface takes 32-bit pixels and a row length counted in pixels, so other depths and
  // strides that don't divide by 4 are refused. A context made for an earlier map is dropped, as
  // it would still point at the old pixels.
  if (!v.valid() || v.depth != 32 || v.stride % 4) {
    release_port_dc(port);
    return nullptr;
  }
  int32_t width = v.bounds.right - v.bounds.left, height = v.bounds.bottom - v.bounds.top;
  // This inserts an empty entry for a new port. If the context can't be made the entry is erased
  // again, after which d must not be touched.
  PortDc& d = port_dcs()[port];
  auto surface = [&] {
    return plat::Surface::wrap(reinterpret_cast<uint32_t*>(v.base), width, height, v.stride / 4);
  };
  // Local (0, 0) of the port is pixel (-left, -top) of its map.
  POINT origin{-v.bounds.left, -v.bounds.top};
  if (!d.dc) {
    d.dc = plat::create_surface_dc(surface(), origin, nullptr);
    if (!d.dc) {
      port_dcs().erase(port);
      return nullptr;
    }
  } else if (d.base != v.base || d.width != width || d.height != height || d.stride != v.stride) {
    plat::set_dc_surface(d.dc, surface());  // the map was reallocated (a window resized)
  }
  d.base = v.base;
  d.width = width;
  d.height = height;
  d.stride = v.stride;
  // Origin and visible region are set on every call because a moved map or a new clip leaves the
  // pixel address and size unchanged and would not show in the comparison above.
  plat::set_dc_origin(d.dc, origin);
  std::vector<RECT> rects;
  // A band stores its x positions as left and right pairs: xs of 10, 20, 30, 40 with top 0 and
  // bottom 5 gives two rectangles, 10 to 20 and 30 to 40. Testing i + 1 also copes with an empty
  // list, where size() - 1 would wrap around.
  for (const TbxRegion::Band& b : drawable_region(port).bands)
    for (size_t i = 0; i + 1 < b.xs.size(); i += 2) rects.push_back(RECT{b.xs[i], b.top, b.xs[i + 1], b.bottom});
  plat::Region visible = plat::Region::from_rects(rects);
  plat::set_dc_visible_region(d.dc, &visible);
  return d.dc;
}

}  // namespace tbx

namespace {

TbxCGrafPort* g_own_current = nullptr;
// The pixel-map records ports made for themselves, so that a record the program frees is
// never freed again when its port closes (its handle may belong to someone else by then).
std::map<TbxPixMapHandle, TbxCGrafPort*> g_port_pixmaps;
TbxCGrafPort** g_current_variable = nullptr;  // the program's, once handed over
TbxGDHandle g_current_device = nullptr;
TbxGDHandle g_main_device = nullptr;
// Incremented before use, so the first colour table seed handed out is 1025.
int32_t g_seed = 1024;

// Finds where the current port is stored: the variable given to tbx_init_graphics, else the one in
// the globals table, else the layer's own. It returns a reference so that assigning to it changes
// the program's variable too. A switch from one place to another doesn't carry the value over.
TbxCGrafPort*& current_slot() {
  if (g_current_variable) return *g_current_variable;
  TbxGlobalsTable* g = tbx_program_globals();
  if (g && g->currentPort) return *g->currentPort;
  return g_own_current;
}

const RgbColor16 kBlack{0, 0, 0};
const RgbColor16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

void set_vis_to_port_rect(TbxCGrafPort* port) {
  if (!port->visRgn) port->visRgn = tbx_new_region();
  tbx_rect_region(port->visRgn, &port->portRect);
}

// The origin is the negated top-left of the map: bounds.left of -100 gives globalOriginH 100, so
// local 0 is global 100. Without a map the previous origin stays.
void take_origin_from_pixmap(TbxCGrafPort* port) {
  if (port->portPixMap && *port->portPixMap) {
    port->globalOriginH = -(*port->portPixMap)->bounds.left;
    port->globalOriginV = -(*port->portPixMap)->bounds.top;
  }
}

}  // namespace

// With null the lookup in current_slot falls through to the globals table or the layer's own
// variable. Pattern variables the table leaves null are skipped.
void tbx_init_graphics(TbxCGrafPort** current_port_variable) {
  g_current_variable = current_port_variable;
  // The program's pattern variables get their standard values.
  if (TbxGlobalsTable* g = tbx_program_globals()) {
    const TbxPattern grey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    const TbxPattern light{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
    const TbxPattern dark{{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};
    if (g->white) *g->white = tbx::kWhitePattern;
    if (g->black) *g->black = tbx::kBlackPattern;
    if (g->gray) *g->gray = grey;
    if (g->lightGray) *g->lightGray = light;
    if (g->darkGray) *g->darkGray = dark;
  }
}

void tbx_init_fonts() { plat::font_families(); }

void tbx_get_current_port(TbxCGrafPort** out) {
  if (out) *out = current_slot();
}

// Null is allowed and means no current port.
void tbx_set_current_port(TbxCGrafPort* port) { current_slot() = port; }
TbxCGrafPort* tbx_current_port() { return current_slot(); }

// The block is overwritten without freeing what it held, so a port that is still open must be
// closed first or its regions and pixel-map record are lost.
void tbx_open_port(TbxCGrafPort* port) {
  if (!port) return;
  // The block may lie where an earlier port was, whose spacing must not pass to the new one.
  char_extras().erase(port);
  *port = TbxCGrafPort{};
  port->portVersion = kTbxColorPortVersion;
  port->ownPixMap = tbx_new_pixmap();
  port->portPixMap = port->ownPixMap;
  // Lets tbx_free_pixmap find the port and clear its pointers if the program frees this record
  // itself.
  if (port->ownPixMap) g_port_pixmaps[port->ownPixMap] = port;
  port->visRgn = tbx_new_region();
  port->clipRgn = tbx_new_region();
  tbx_rect_region(port->clipRgn, &kTbxWideOpenRect);
  port->bkPat = tbx::kWhitePattern;
  port->fillPat = tbx::kBlackPattern;
  port->pnPat = tbx::kBlackPattern;
  port->pnSize = ShortPoint{1, 1};
  port->pnMode = kTbxPatCopy;
  port->txMode = kTbxSrcOr;
  port->rgbFgColor = kBlack;
  port->rgbBkColor = kWhite;
  tbx_set_current_port(port);
}

// A null map still leaves an open, current port with its own record and an empty rectangle.
void tbx_open_offscreen_port(TbxCGrafPort* port, TbxPixMapHandle pixmap) {
  if (!port) return;
  tbx_open_port(port);
  if (!pixmap || !*pixmap) return;
  // Just portPixMap changes. ownPixMap keeps the port's own record, so closing frees that one and
  // leaves the caller's map alone.
  port->portPixMap = pixmap;
  port->portRect = (*pixmap)->bounds;
  set_vis_to_port_rect(port);
  take_origin_from_pixmap(port);
}

// The side-table entries, the recording and the context are ended first, while the port's fields
// are still intact; the record is cleared last, since the pointers to free are read from it.
void tbx_close_port(TbxCGrafPort* port) {
  if (!port) return;
  char_extras().erase(port);
  tbx::forget_recording_port(port);
  release_port_dc(port);
  // No earlier port is restored; the caller has to choose the next current port.
  if (current_slot() == port) current_slot() = nullptr;
  tbx_free_region(port->visRgn);
  tbx_free_region(port->clipRgn);
  // The program may have freed the port's own record already (to install its own map); then
  // ownPixMap was cleared.
  if (port->ownPixMap) tbx_free_pixmap(port->ownPixMap);
  // A region still being recorded is dropped without reaching its target.
  delete port->regionRecorder;
  *port = TbxCGrafPort{};
}

// Negative sizes count as 0. With left 10 and width 200, right becomes 210. The visible region is
// reset to the whole new rectangle, replacing any narrower one.
void tbx_set_port_size(int16_t width, int16_t height) {
  TbxCGrafPort* port = current_slot();
  if (!port) return;
  port->portRect.right = static_cast<int16_t>(port->portRect.left + std::max<int16_t>(width, 0));
  port->portRect.bottom = static_cast<int16_t>(port->portRect.top + std::max<int16_t>(height, 0));
  set_vis_to_port_rect(port);
}

// Port rectangle and visible region stay as they were; a map of another size needs
// tbx_set_port_size too. Null leaves the port without a map and keeps its origin.
void tbx_set_port_pixmap(TbxPixMapHandle pixmap) {
  TbxCGrafPort* port = current_slot();
  if (!port) return;
  port->portPixMap = pixmap;
  take_origin_from_pixmap(port);
}

void tbx_port_to_screen_point(ShortPoint* p) {
  TbxCGrafPort* port = current_slot();
  if (!p || !port) return;
  // The sum is formed in 32 bits and then limited: h 32000 with origin 1000 gives 33000, stored as
  // 32767. A point limited this way doesn't convert back to where it started.
  p->h = static_cast<int16_t>(std::clamp<int32_t>(p->h + port->globalOriginH, -32768, 32767));
  p->v = static_cast<int16_t>(std::clamp<int32_t>(p->v + port->globalOriginV, -32768, 32767));
}

void tbx_screen_to_port_point(ShortPoint* p) {
  TbxCGrafPort* port = current_slot();
  if (!p || !port) return;
  p->h = static_cast<int16_t>(std::clamp<int32_t>(p->h - port->globalOriginH, -32768, 32767));
  p->v = static_cast<int16_t>(std::clamp<int32_t>(p->v - port->globalOriginV, -32768, 32767));
}

// Covers pen, colours and text settings. Clip, pixel map, fill and background patterns are not
// saved, nor is the extra character spacing, which lives outside the port record.
void tbx_save_port_state(TbxPortState* s) {
  TbxCGrafPort* port = current_slot();
  if (!s || !port) return;
  s->pnLoc = port->pnLoc;
  s->pnSize = port->pnSize;
  s->pnMode = port->pnMode;
  s->pnPat = port->pnPat;
  s->pnVis = port->pnVis;
  s->rgbFgColor = port->rgbFgColor;
  s->rgbBkColor = port->rgbBkColor;
  s->txFont = port->txFont;
  s->txFace = port->txFace;
  s->txMode = port->txMode;
  s->txSize = port->txSize;
}

// Writes to whichever port is current now, so the port that was saved must be made current again
// first.
void tbx_restore_port_state(const TbxPortState* s, int16_t) {
  TbxCGrafPort* port = current_slot();
  if (!s || !port) return;
  port->pnLoc = s->pnLoc;
  port->pnSize = s->pnSize;
  port->pnMode = s->pnMode;
  port->pnPat = s->pnPat;
  port->pnVis = s->pnVis;
  port->rgbFgColor = s->rgbFgColor;
  port->rgbBkColor = s->rgbBkColor;
  port->txFont = s->txFont;
  port->txFace = s->txFace;
  port->txMode = s->txMode;
  port->txSize = s->txSize;
}

// The record is returned even if its colour table could not be allocated; pmTable is then null.
TbxPixMapHandle tbx_new_pixmap() {
  auto pm = reinterpret_cast<TbxPixMapHandle>(tbx_alloc_handle_clear(sizeof(TbxPixMap)));
  if (!pm) return nullptr;
  **pm = TbxPixMap{};
  (*pm)->rowBytes = kTbxPixMapFlag;
  (*pm)->pmTable = tbx_new_color_table(0);
  return pm;
}

void tbx_free_pixmap(TbxPixMapHandle pixmap) {
  if (!pixmap || !tbx_is_handle(reinterpret_cast<TbxHandle>(pixmap))) return;
  // For a record a port made for itself, the port's pointers are cleared before the memory goes,
  // so closing the port later won't free it a second time or draw through it.
  if (auto it = g_port_pixmaps.find(pixmap); it != g_port_pixmaps.end()) {
    if (it->second->ownPixMap == pixmap) it->second->ownPixMap = nullptr;
    if (it->second->portPixMap == pixmap) it->second->portPixMap = nullptr;
    g_port_pixmaps.erase(it);
  }
  // The table handle is read from the record, so it has to go first.
  if (*pixmap) tbx_free_color_table((*pixmap)->pmTable);
  tbx_free_handle(reinterpret_cast<TbxHandle>(pixmap));
}

int32_t tbx_new_color_table_seed() { return ++g_seed; }

// Takes 8 bytes of head and 8 per entry, with room for at least one. ctSize holds the last index,
// not the count: 256 entries take 2056 bytes and give 255, while 0 entries take 16 bytes and give
// -1.
TbxCTabHandle tbx_new_color_table(int16_t entries) {
  int32_t n = std::max<int16_t>(entries, 0);
  int32_t bytes = 8 + 8 * std::max(n, 1);
  auto t = reinterpret_cast<TbxCTabHandle>(tbx_alloc_handle_clear(bytes));
  if (!t) return nullptr;
  (*t)->ctSeed = tbx_new_color_table_seed();
  (*t)->ctSize = static_cast<int16_t>(n - 1);
  return t;
}

void tbx_free_color_table(TbxCTabHandle table) {
  if (table && tbx_is_handle(reinterpret_cast<TbxHandle>(table))) tbx_free_handle(reinterpret_cast<TbxHandle>(table));
}

// With no device chosen this falls back to the main screen's, making it if needed.
TbxGDHandle tbx_get_current_device() { return g_current_device ? g_current_device : tbx_main_screen_device(); }
void tbx_set_current_device(TbxGDHandle device) { g_current_device = device; }

TbxGDHandle tbx_new_device(int16_t refnum, int32_t mode) {
  auto d = reinterpret_cast<TbxGDHandle>(tbx_alloc_handle_clear(sizeof(TbxGDevice)));
  if (!d) return nullptr;
  **d = TbxGDevice{};
  (*d)->gdRefNum = refnum;
  (*d)->gdMode = mode;
  (*d)->gdPMap = tbx_new_pixmap();
  // A device is never handed out without a pixel map, so callers may use gdPMap of a new one
  // directly.
  if (!(*d)->gdPMap) {
    tbx_free_handle(reinterpret_cast<TbxHandle>(d));
    return nullptr;
  }
  return d;
}

// The main screen's device is refused here; tbx_release_main_screen_device gives it back.
// Disposing of the current device makes the main screen current again.
void tbx_dispose_device(TbxGDHandle device) {
  if (!device || !tbx_is_handle(reinterpret_cast<TbxHandle>(device)) || device == g_main_device) return;
  if (g_current_device == device) g_current_device = nullptr;
  tbx_free_pixmap((*device)->gdPMap);
  tbx_free_handle(reinterpret_cast<TbxHandle>(device));
}

void tbx_finish_device_setup(int16_t, int32_t, TbxGDHandle device) {
  if (!device) device = tbx_get_current_device();
  if (!device || !*device) return;
  TbxPixMapHandle pm = (*device)->gdPMap;
  // Empty bounds mean the map hasn't been set up, and the device keeps its rectangle.
  if (pm && *pm && !tbx_rect_is_empty(&(*pm)->bounds)) (*device)->gdRect = (*pm)->bounds;
}

// Made on first use and kept. If that fails the variable stays null and the next call tries again.
// The map gets the screen's bounds but no pixels here.
TbxGDHandle tbx_main_screen_device() {
  if (g_main_device) return g_main_device;
  g_main_device = tbx_new_device(0, 0);
  if (g_main_device) {
    ShortRect screen{0, 0, 0, 0};
    tbx::screen_size(&screen.right, &screen.bottom);
    (*g_main_device)->gdRect = screen;
    (*g_main_device)->gdFlags = 0x0001;  // the main screen
    (*(*g_main_device)->gdPMap)->bounds = screen;
  }
  return g_main_device;
}

// Frees the parts directly because tbx_dispose_device turns the main device away. Both globals are
// cleared first, so neither is left pointing at freed memory.
void tbx_release_main_screen_device() {
  if (!g_main_device) return;
  TbxGDHandle device = g_main_device;
  g_main_device = nullptr;
  if (g_current_device == device) g_current_device = nullptr;
  tbx_free_pixmap((*device)->gdPMap);
  tbx_free_handle(reinterpret_cast<TbxHandle>(device));
}

void tbx_set_fore_color(const RgbColor16* c) {
  if (TbxCGrafPort* port = current_slot(); port && c) port->rgbFgColor = *c;
}
void tbx_set_back_color(const RgbColor16* c) {
  if (TbxCGrafPort* port = current_slot(); port && c) port->rgbBkColor = *c;
}
void tbx_get_fore_color(RgbColor16* c) {
  if (TbxCGrafPort* port = current_slot(); port && c) *c = port->rgbFgColor;
}
void tbx_get_back_color(RgbColor16* c) {
  if (TbxCGrafPort* port = current_slot(); port && c) *c = port->rgbBkColor;
}

// Pen position, visibility and colours are left alone.
void tbx_reset_pen() {
  TbxCGrafPort* port = current_slot();
  if (!port) return;
  port->pnSize = ShortPoint{1, 1};
  port->pnMode = kTbxPatCopy;
  port->pnPat = tbx::kBlackPattern;
}

void tbx_set_pen_mode(int16_t mode) {
  if (TbxCGrafPort* port = current_slot()) port->pnMode = mode;
}
void tbx_set_pen_pattern(const TbxPattern* pattern) {
  if (TbxCGrafPort* port = current_slot(); port && pattern) port->pnPat = *pattern;
}
void tbx_set_pen_size(int16_t width, int16_t height) {
  // ShortPoint takes the vertical value first, hence height before width. Negative sizes become 0.
  if (TbxCGrafPort* port = current_slot()) port->pnSize = ShortPoint{std::max<int16_t>(height, 0), std::max<int16_t>(width, 0)};
}
void tbx_move_pen_to(int16_t h, int16_t v) {
  if (TbxCGrafPort* port = current_slot()) port->pnLoc = ShortPoint{v, h};
}
void tbx_move_by(int16_t dh, int16_t dv) {
  if (TbxCGrafPort* port = current_slot())
    port->pnLoc = ShortPoint{static_cast<int16_t>(port->pnLoc.v + dv), static_cast<int16_t>(port->pnLoc.h + dh)};
}

void tbx_set_text_font(int16_t font) {
  if (TbxCGrafPort* port = current_slot()) port->txFont = font;
}
void tbx_set_text_size(int16_t size) {
  if (TbxCGrafPort* port = current_slot()) port->txSize = size;
}
void tbx_set_text_style(uint8_t style) {
  if (TbxCGrafPort* port = current_slot()) port->txFace = style;
}
void tbx_set_char_extra(int16_t pixels) {
  TbxCGrafPort* port = current_slot();
  if (!port) return;
  // Zero removes the entry, which char_extra_of reads back as 0.
  if (pixels == 0)
    char_extras().erase(port);
  else
    char_extras()[port] = pixels;
}

namespace tbx {
int16_t char_extra_of(const TbxCGrafPort* port) {
  const auto it = char_extras().find(port);
  return it == char_extras().end() ? 0 : it->second;
}
}  // namespace tbx

// The result is cleared first, so without a usable font the caller gets zeros rather than old
// values.
void tbx_get_font_info(TbxFontInfo* info) {
  if (!info) return;
  *info = TbxFontInfo{};
  std::shared_ptr<plat::Font> font = tbx::font_of_port(current_slot());
  if (!font) return;
  const plat::FontMetrics& m = font->metrics();
  info->ascent = static_cast<int16_t>(m.ascent);
  info->descent = static_cast<int16_t>(m.descent);
  info->widMax = static_cast<int16_t>(m.max_width);
  info->leading = static_cast<int16_t>(m.external_leading);
}

// The name starts with a length byte and isn't zero-terminated. It is converted to UTF-8 to
// compare with the family names; a match at index 3 gives 1027.
int16_t tbx_font_number_from_name(const unsigned char* name) {
  if (!name || name[0] == 0) return 0;
  std::string wanted = plat::to_utf8(mb_to_w(std::string(reinterpret_cast<const char*>(name + 1), name[0])));
  std::vector<plat::FontFamily> families = plat::font_families();
  // The limit of 31743 families keeps the number within 16 bits.
  for (size_t i = 0; i < families.size() && i < static_cast<size_t>(32767 - kTbxFirstListedFont); ++i) {
    if (plat::iequals(families[i].name, wanted)) return static_cast<int16_t>(kTbxFirstListedFont + i);
  }
  return 0;
}

void tbx_clip_rect(const ShortRect* rect) {
  TbxCGrafPort* port = current_slot();
  if (!port || !rect) return;
  if (!port->clipRgn) port->clipRgn = tbx_new_region();
  tbx_rect_region(port->clipRgn, rect);
}

// The caller gets a copy, or the wide-open rectangle when the port has no clip region.
void tbx_get_clip_region(TbxRgnHandle out) {
  TbxCGrafPort* port = current_slot();
  if (!port || !out) return;
  if (port->clipRgn) tbx_copy_region(port->clipRgn, out);
  else tbx_rect_region(out, &kTbxWideOpenRect);
}

// The contents are copied into the port's own region, so the caller keeps its handle and may
// change or free it afterwards.
void tbx_set_clip_region(TbxRgnHandle region) {
  TbxCGrafPort* port = current_slot();
  if (!port || !region) return;
  if (!port->clipRgn) port->clipRgn = tbx_new_region();
  tbx_copy_region(region, port->clipRgn);
}

// Starting again before the end drops the edges gathered so far. The region may be null if
// tbx_end_region will name one.
void tbx_begin_region(TbxRgnHandle region) {
  TbxCGrafPort* port = current_slot();
  if (!port) return;
  delete port->regionRecorder;
  port->regionRecorder = new TbxRegionRecorder{region, {}};
}

void tbx_end_region(TbxRgnHandle region) {
  TbxCGrafPort* port = current_slot();
  if (!port || !port->regionRecorder) return;
  // The region given here wins over the one named at the start. With neither, the outline is
  // discarded, but recording still ends.
  TbxRgnHandle target = region ? region : port->regionRecorder->target;
  if (target) *target = TbxRegion::from_edges(port->regionRecorder->edges);
  delete port->regionRecorder;
  port->regionRecorder = nullptr;
}

namespace tbx {

// Does nothing while no region is being recorded, so callers needn't check first.
void record_edge(TbxCGrafPort* port, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (port && port->regionRecorder) port->regionRecorder->edges.push_back({x0, y0, x1, y1});
}

}  // namespace tbx
