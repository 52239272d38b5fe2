/*
 * Draws a hue ring around a saturation and lightness triangle and turns clicks, drags and arrow
 * keys on it into changes of the edited colour. DrawOffscreen sets the diameter, and Prepare then
 * derives the geometry and rebuilds the pixel cache if it was dropped; the overlay with the
 * markers is drawn next and blended over the cached pixels. Hit tests and colour lookups rely on
 * the geometry of the last Prepare. Click and KeyDown pass new colours through ApplyColor, which
 * stores them and notifies the engine and the controls. Buffers, marker position and last drawn
 * colour are shared state that ReleaseCaches and Prepare keep in step.
 */
#include "palettes/color_wheel/CColorWheelBuddy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "brush_variant_record.h"
#include "color/color_commands.h"
#include "color/colour_controls.h"
#include "color/colour_swatches.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/float_hls.h"
#include "color/packed_hls.h"
#include "color/working_colours.h"
#include "commands/control_binding.h"
#include "commands/control_names.h"
#include "dabworks.h"
#include "effects/gradients/gradient_editor.h"
#include "gdiplus.h"
#include "paint/brush_host.h"
#include "palettes/color_wheel_palette.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_text_entry.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "text/text_record.h"
#include "win32_user.h"
#include "TbxEventRecord.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// GDI+ takes arc angles in degrees, while the marker's angles are worked out in radians.
constexpr double kDegreesPerRadian = 57.29577951308232;
// Slightly below zero, so that a point exactly on an edge still counts as inside when float
// rounding makes its edge function a tiny negative number.
constexpr float kEpsilon = -0.000001f;
constexpr int16_t kSizeMin = 200, kSizeMax = 800;
// The four codes are consecutive, and KeyDown's range check depends on that.
constexpr uint8_t kLeftArrow = 28, kRightArrow = 29, kUpArrow = 30, kDownArrow = 31;

// The sign tells on which side of a the vector b lies, so swapping the two ends of an edge negates
// the result. InTriangle and ClampToTriangle use opposite orders for that reason.
float cross(WheelPoint a, WheelPoint b) { return a.x * b.y - a.y * b.x; }
WheelPoint minus(WheelPoint a, WheelPoint b) { return WheelPoint{a.x - b.x, a.y - b.y}; }
// The edge function of the edge from a to b at p: at least epsilon inside.
float edge(WheelPoint from, WheelPoint to, WheelPoint p) { return cross(minus(from, to), minus(p, to)); }

// A packed HLS value holds hue in bits 24 to 31, saturation in 16 to 23 and lightness in 8 to 15.
// make_hls leaves the low byte 0, so hue 64, saturation 255, lightness 128 is 0x40FF8000.
uint8_t hue_of(uint32_t hls) { return static_cast<uint8_t>(hls >> 24); }
uint8_t saturation_of(uint32_t hls) { return static_cast<uint8_t>(hls >> 16); }
uint8_t lightness_of(uint32_t hls) { return static_cast<uint8_t>(hls >> 8); }
uint32_t make_hls(uint8_t h, uint8_t s, uint8_t l) {
  return static_cast<uint32_t>(h) << 24 | static_cast<uint32_t>(s) << 16 | static_cast<uint32_t>(l) << 8;
}

// Starts editing the current colour when none is being edited, so callers can go on to use the hls
// and rgb pointers.
EditedColour& edited() {
  EditedColour& e = edited_colour();
  if (!e.IsSet()) edit_current_colour();
  return e;
}

bool clone_colour_on() { return current_brush_variant.clone_sample != 0; }

// The wheel's pixels take the floating-point conversion; the colour picked takes the integer
// one. Both put blue at hue 0, so every point shows the colour a click there gives.
uint32_t shown_rgb(uint32_t hls) { return hls_to_rgb_packed_float(hls) & 0x00FFFFFF; }

// The text is a Pascal string: byte 0 is the length and the characters follow without a
// terminator. Whatever would take it past 255 characters is cut off, so the buffer needs 256
// bytes.
void append(unsigned char* text, const char* more) {
  const size_t have = text[0], add = std::min<size_t>(std::strlen(more), 255 - have);
  std::memcpy(text + 1 + have, more, add);
  text[0] = static_cast<unsigned char>(have + add);
}

}  // namespace

// The trigonometric members can read angle here because the class declares it before them. They
// are computed once, so a later change of angle would not reach them.
CColorWheelBuddy::CColorWheelBuddy(quickdraw_rect_object* owner_)
    : owner(owner_), cos_angle(std::cos(angle)), sin_angle(std::sin(angle)), tan_angle(std::tan(angle)) {}

// A negative marker position means "not known": the next overlay drawing or arrow key derives it
// from the colour. The call is virtual, so a subclass drops its own buffers of the same size along
// with the cache.
void CColorWheelBuddy::ReleaseCaches() {
  cache_.clear();
  overlay_dirty = 1;
  marker_x = marker_y = -1;
}

// Must run before anything that uses the geometry. The comparisons decide how much of the earlier
// drawing can be kept.
void CColorWheelBuddy::Prepare() {
  color = *edited().hls;
  if (diameter != cached_diameter) {
    cached_diameter = diameter;
    ReleaseCaches();
  }
  if (!clone_colour_on() && overlay_color != color) {
    // The hue colours the whole triangle, so a new hue needs a new cache. A change of saturation
    // or lightness alone only moves the marker, and redrawing the overlay is enough.
    if (hue_of(overlay_color) != hue_of(color)) {
      ReleaseCaches();
    } else {
      overlay_dirty = 1;
      marker_x = marker_y = -1;
    }
  }
  const uint8_t wanted_colored = clone_colour_on() ? 0 : 1;
  if (colored != wanted_colored) {
    colored = wanted_colored;
    ReleaseCaches();
  }
  // With diameter 200 and a ring width of 20, the ring runs from radius 78 to 98 and the
  // triangle's corners lie at radius 76, about (62, 166), (176, 100) and (62, 34).
  const double r = diameter / 2.0;
  const double ring = std::max(ring_width, 1.0);
  ring_outer = r - 2;
  ring_inner = ring_outer - ring;
  ring_outer_sq = ring_outer * ring_outer;
  ring_inner_sq = ring_inner * ring_inner;
  center_x = center_y = static_cast<int32_t>(r + 0.5);
  tri_radius = r - 4 - ring;
  half_side = tri_radius * cos_angle;
  left_offset = tri_radius * sin_angle;
  center = r;
  vertex_bottom = WheelPoint{static_cast<float>(r - left_offset), static_cast<float>(r + half_side)};
  vertex_tip = WheelPoint{static_cast<float>(r + tri_radius), static_cast<float>(r)};
  vertex_top = WheelPoint{static_cast<float>(r - left_offset), static_cast<float>(r - half_side)};
  // Comes last because BuildCache reads the radii, the corners and the hue set above.
  if (cache_.empty()) BuildCache();
}

bool CColorWheelBuddy::InRing(int32_t x, int32_t y) const {
  const double dx = center_x - x, dy = y - center_y, d2 = dx * dx + dy * dy;
  return ring_inner_sq < d2 && d2 < ring_outer_sq;
}

// Hue 0 lies straight below the centre and grows clockwise on screen: left gives 64, top 128,
// right 191. Only the direction counts, so a ring drag may leave the ring and still yield a hue.
uint8_t CColorWheelBuddy::HueAt(int32_t x, int32_t y) const {
  double t = std::atan2(static_cast<double>(center_x - x), static_cast<double>(y - center_y)) / (2 * kPi);
  if (t < 0) t += 1;
  return static_cast<uint8_t>(static_cast<int32_t>(t * 255 + 0.5));
}

bool CColorWheelBuddy::InTriangle(WheelPoint p) const {
  return edge(vertex_bottom, vertex_tip, p) >= kEpsilon && edge(vertex_top, vertex_bottom, p) >= kEpsilon &&
         edge(vertex_tip, vertex_top, p) >= kEpsilon;
}

// The triangle's width at height y: widest at the centre line, 0 at the top and bottom corners and
// negative beyond them.
double CColorWheelBuddy::RowWidth(double y) const { return (half_side - std::fabs(center - y)) / tan_angle; }

// Saturation is the share of the row's width left of the point, so it is relative to each row. At
// diameter 200 the point (100, 100) lies 38 into a row 114 wide, giving saturation 85 and a
// lightness of about 128. A row of width 0 takes saturation 0 instead of dividing by zero.
uint32_t CColorWheelBuddy::ColorAt(WheelPoint p) const {
  const double w = RowWidth(p.y);
  const double left = center - left_offset;
  const uint8_t s = w == 0 ? 0 : static_cast<uint8_t>(std::clamp(static_cast<int32_t>((p.x - left) / w * 255 + 0.5), 0, 255));
  const double l = 255.5 - (p.y - (center - half_side)) / (2 * half_side) * 255;
  return make_hls(hue_of(color), s, static_cast<uint8_t>(std::clamp(static_cast<int32_t>(l), 0, 255)));
}

// The inverse of ColorAt, up to byte rounding. For lightness 0 or 255 the row has practically no
// width, so the marker lands in the left corner whatever the saturation is.
WheelPoint CColorWheelBuddy::MarkerFor(uint32_t hls) const {
  WheelPoint m;
  m.y = static_cast<float>((1 - lightness_of(hls) / 255.0) * 2 * half_side + vertex_top.y);
  m.x = static_cast<float>(saturation_of(hls) / 255.0 * RowWidth(m.y) + vertex_top.x);
  return m;
}

// Each pixel's top byte is transparency, not opacity: 0 is fully covered and 255 invisible.
void CColorWheelBuddy::BuildCache() {
  const size_t n = static_cast<size_t>(std::max(diameter, 0));
  cache_.assign(n * n, 0);
  const double ring = std::max(ring_width, 1.0), edge_band = std::max(edge_width, 1.0);
  const double middle = ring_inner + (ring_outer - ring_inner) / 2;
  for (int32_t y = 0; y < diameter; ++y)
    for (int32_t x = 0; x < diameter; ++x) {
      uint32_t rgb = 0;
      int32_t coverage = 0;
      if (InRing(x, y)) {
        const double dx = center_x - x, dy = y - center_y;
        rgb = shown_rgb(make_hls(HueAt(x, y), 255, 128));
        // Distance to the nearer rim of the ring. Within edge_band of a rim the coverage falls off
        // to smooth it: 1 pixel in, with a band of 2, gives 127.
        const double e = ring / 2 - std::fabs(std::sqrt(dx * dx + dy * dy) - middle);
        coverage = e < edge_band ? static_cast<int32_t>(e / edge_band * 255) : 255;
      } else if (const WheelPoint p{static_cast<float>(x), static_cast<float>(y)}; InTriangle(p)) {
        rgb = shown_rgb(ColorAt(p));
        // Vertical distance to the nearer slanted edge; the upright left edge gets no such fading.
        // It can come out slightly negative for points on the border, which the clamp below
        // absorbs.
        const double e = (vertex_tip.x - x) * tan_angle - std::fabs(y - center);
        coverage = e < edge_width ? static_cast<int32_t>(e / edge_width * 255 + 0.5) : 255;
      } else {
        continue;
      }
      coverage = std::clamp(coverage, 0, 255);
      uint32_t pixel;
      if (colored) {
        pixel = static_cast<uint32_t>(255 - coverage) << 24 | rgb;
      } else {
        const auto grey = static_cast<uint32_t>(std::clamp(
            static_cast<int32_t>(0.299 * (rgb >> 16 & 0xFF) + 0.587 * (rgb >> 8 & 0xFF) + 0.114 * (rgb & 0xFF)), 0, 255));
        // The grey look is at most about half opaque: full coverage gives transparency 127.
        pixel = static_cast<uint32_t>(255 - 128 * coverage / 255) << 24 | grey << 16 | grey << 8 | grey;
      }
      cache_[static_cast<size_t>(y) * n + static_cast<size_t>(x)] = pixel;
    }
}

WheelPoint CColorWheelBuddy::ClampToTriangle(WheelPoint p) const {
  if (InTriangle(p)) return p;
  // Limiting the point to the bounding box first settles the upright left edge and leaves only the
  // two slanted edges to test.
  p.x = std::clamp(p.x, vertex_bottom.x, vertex_tip.x);
  p.y = std::clamp(p.y, vertex_top.y, vertex_bottom.y);
  // Beyond an edge: the edge function the other way round is at least epsilon.
  const bool beyond_bottom = edge(vertex_tip, vertex_bottom, p) >= kEpsilon;
  const bool beyond_top = edge(vertex_top, vertex_tip, p) >= kEpsilon;
  // Half the triangle's height at this x. A point beyond a slanted edge moves vertically onto it
  // and keeps its x: at diameter 200, (150, 190) becomes about (150, 115).
  const auto slant = static_cast<float>((vertex_tip.x - p.x) * tan_angle);
  // Within the bounding box both tests can hold only at the tip, where the two edges meet.
  if (beyond_bottom && beyond_top) return vertex_tip;
  if (beyond_bottom) p.y = static_cast<float>(center) + slant;
  else if (beyond_top) p.y = static_cast<float>(center) - slant;
  return p;
}

// Stores the colour in both forms before any of the notifications, so whatever reads the edited
// colour during them finds the new value.
void CColorWheelBuddy::ApplyColor(uint32_t hls) {
  EditedColour& e = edited();
  const bool main = editing_current_colour();
  // Everything below works from the wheel's HLS value, not from one derived from the RGB value:
  // a grey's RGB value tells no hue, and the sliders, readouts and hue bar would go back to hue 0
  // while the ring shows the hue the user chose.
  *e.hls = hls;
  *e.rgb = hls_to_rgb(hls) & 0x00FFFFFF;
  give_edited_colour_to_engine_and_shapes(main);
  sync_color_info_sliders();
  brush_color_change();
  text_layer_color_changed(true);
  push_color_readouts(true);
  redraw_color_controls(main, true);
  gradient_stop_color_changed();
  if (owner) owner->Refresh(true);
}

// Tracks the mouse until release, treating every new position as a change of colour. A press
// outside ring and triangle chooses nothing by itself, but the drag takes hold once it enters one
// of them.
bool CColorWheelBuddy::Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t,
                             uint16_t) {
  set_cursor_by_id(-1, 0);
  enum class Mode { kNone, kRing, kTriangle } mode = Mode::kNone;
  ShortPoint at = point ? *point : ShortPoint{};
  bool computed = false;
  for (bool first = true;; first = false) {
    const int32_t x = at.h - area.left, y = at.v - area.top;
    const WheelPoint p{static_cast<float>(x), static_cast<float>(y)};
    uint32_t wanted = 0;
    bool have = false;
    // Once set, the mode stays for the rest of the drag, so a drag begun on the ring goes on
    // changing the hue while it crosses the triangle, and the other way round.
    if (mode == Mode::kNone) {
      if (InRing(x, y)) mode = Mode::kRing;
      else if (InTriangle(p)) mode = Mode::kTriangle;
    }
    if (mode == Mode::kRing) {
      wanted = make_hls(HueAt(x, y), saturation_of(*edited().hls), lightness_of(*edited().hls));
      have = true;
    } else if (mode == Mode::kTriangle) {
      const WheelPoint inside = first ? p : ClampToTriangle(p);
      marker_x = inside.x;
      marker_y = inside.y;
      // ColorAt takes its hue from this member, so it has to match the edited colour first.
      color = *edited().hls;
      wanted = ColorAt(inside);
      have = true;
    }
    if (have) {
      computed = true;
      if (owner) active_palette_text_field() = owner;
      // Movement that ends on the same packed colour notifies nobody.
      if (wanted != *edited().hls) {
        // A redraw inside ApplyColor can run Prepare, which forgets the marker when the colour has
        // changed. Putting it back keeps the marker under the pointer instead of at the position
        // rounded through the colour's bytes.
        const float kept_x = marker_x, kept_y = marker_y;
        ApplyColor(wanted);
        if (mode == Mode::kTriangle) marker_x = kept_x, marker_y = kept_y;
      }
    }
    int16_t result = 0;
    wait_for_mouse_change(port, &at, &result);
    if (result == kMouseReleased) break;
  }
  // The engine and the controls followed every motion; a script takes the colour the drag ended
  // on, once, or it would replay with the colour chosen before.
  if (computed) {
    end_text_layer_color_drag();
    record_active_color();
  } else {
    end_palette_text_entry();
  }
  return true;
}

// Moves the marker by 1 pixel, or 10 with Shift, and takes the colour found there. Arrow keys
// count as handled even when the border stops the marker; other characters return false.
bool CColorWheelBuddy::KeyDown(uint8_t character, uint16_t modifiers) {
  if (character < kLeftArrow || character > kDownArrow) return false;
  const float step = (modifiers & kTbxShiftKey) ? 10.0f : 1.0f;
  color = *edited().hls;
  if (marker_x < 0 || marker_y < 0) {
    const WheelPoint m = MarkerFor(color);
    marker_x = m.x;
    marker_y = m.y;
  }
  WheelPoint p{marker_x, marker_y};
  if (character == kLeftArrow) p.x -= step;
  else if (character == kRightArrow) p.x += step;
  else if (character == kUpArrow) p.y -= step;
  else p.y += step;
  p = ClampToTriangle(p);
  if (p.x == marker_x && p.y == marker_y) return true;
  marker_x = p.x;
  marker_y = p.y;
  const uint32_t wanted = ColorAt(p);
  // On a large wheel one pixel can be less than one colour step: at diameter 800 the triangle is
  // about 651 pixels high for 255 lightness steps. The marker position is kept, so repeated
  // presses still add up to a new colour.
  if (wanted == color) {
    if (owner) owner->Refresh(true);
    return true;
  }
  ApplyColor(wanted);
  end_text_layer_color_drag();
  record_active_color();
  // Set again because a redraw during ApplyColor may have reset it.
  marker_x = p.x;
  marker_y = p.y;
  return true;
}

// Appends to the text already in the buffer and returns false even then. Holding Alt gives the RGB
// bytes in hexadecimal.
bool CColorWheelBuddy::GetTooltip(const ShortRect&, const ShortPoint*, unsigned char* text) {
  if (!text || !color_wheel_palette_state().tooltip_shown) return false;
  const uint32_t rgb = *edited().rgb;
  const unsigned r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  char line[64];
  if (GetAsyncKeyState(VK_MENU) & 0x8000) std::snprintf(line, sizeof line, "%X %X %X", r, g, b);
  // As the palette's sliders show the colour, whatever the readout square beside it shows.
  else if (!color_info_shows_hsv()) std::snprintf(line, sizeof line, "R:%u G:%u B:%u", r, g, b);
  else std::snprintf(line, sizeof line, "H:%u S:%u V:%u", hue_of(color), saturation_of(color), lightness_of(color));
  append(text, line);
  return false;
}

void CColorWheelBuddy::AreaResized(int16_t, int16_t) {
  redraw_bound_controls(control_id_from_name("Color Ring"), false);
}

void CColorWheelBuddy::GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height, int16_t* max_height) {
  if (min_width) *min_width = kSizeMin;
  if (max_width) *max_width = kSizeMax;
  if (min_height) *min_height = kSizeMin;
  if (max_height) *max_height = kSizeMax;
}

// Keeps the area square by making the height follow the width.
void CColorWheelBuddy::ConstrainSize(int16_t* width, int16_t* height) {
  if (width && height) *height = *width;
}

// --- the overlay and the offscreen drawing ------------------------------------------------

CWinColorWheelBuddy::CWinColorWheelBuddy(quickdraw_rect_object* owner_) : CColorWheelBuddy(owner_) {}
// Defined here because the header only forward-declares Gdiplus::Bitmap, and destroying the
// unique_ptr needs the complete type.
CWinColorWheelBuddy::~CWinColorWheelBuddy() = default;

void CWinColorWheelBuddy::ReleaseCaches() {
  overlay_.reset();
  CColorWheelBuddy::ReleaseCaches();
}

// Redraws the markers only when marked dirty. If the bitmap cannot be created, the flag stays set
// and the next draw tries again.
void CWinColorWheelBuddy::DrawOverlay() {
  if (!overlay_dirty) return;
  if (!overlay_) {
    overlay_ = std::make_unique<Gdiplus::Bitmap>(diameter, diameter, Gdiplus::PixelFormat32bppARGB);
    if (overlay_->GetLastStatus() != Gdiplus::Ok) {
      overlay_.reset();
      return;
    }
  }
  std::unique_ptr<Gdiplus::Graphics> g(Gdiplus::Graphics::FromImage(overlay_.get()));
  g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  g->Clear(Gdiplus::Color(clear_color));
  const Gdiplus::Pen pen(Gdiplus::Color(0xFF000000u | static_cast<uint32_t>(pen_red) << 16 |
                                        static_cast<uint32_t>(pen_green) << 8 | static_cast<uint32_t>(pen_blue)),
                         static_cast<Gdiplus::REAL>(pen_width));
  // The hue marker: two radial lines across the ring and the two arcs between them.
  const double inner = ring_inner + 1, outer = ring_outer - 1;
  // Matches HueAt: hue 0 maps to a quarter turn, which points down because y grows downwards.
  const double theta = hue_of(color) * 2 * kPi / 255 + kPi / 2;
  const double sum = inner + outer;
  // Law of cosines for a chord at radius inner + outer, twice the ring's middle radius, so the
  // marker is half of hue_marker_chord wide at mid-ring. At diameter 200 the sum is 176 and the
  // angle about 4.9 degrees, or 7.5 pixels.
  const double delta = std::acos(1 - hue_marker_chord * hue_marker_chord / (2 * sum * sum));
  for (double a : {theta - delta / 2, theta + delta / 2})
    g->DrawLine(&pen, static_cast<float>(center_x + inner * std::cos(a)), static_cast<float>(center_y + inner * std::sin(a)),
                static_cast<float>(center_x + outer * std::cos(a)), static_cast<float>(center_y + outer * std::sin(a)));
  for (double radius : {inner, outer})
    g->DrawArc(&pen, static_cast<float>(center_x - radius), static_cast<float>(center_y - radius),
               static_cast<float>(2 * radius), static_cast<float>(2 * radius),
               static_cast<float>((theta - delta / 2) * kDegreesPerRadian), static_cast<float>(delta * kDegreesPerRadian));
  // The saturation and lightness marker: a square with four ticks.
  if (marker_x < 0 || marker_y < 0) {
    const WheelPoint m = MarkerFor(color);
    marker_x = m.x;
    marker_y = m.y;
  }
  // With a half size of 2 the square is 4 pixels wide and each tick runs from 2 to 6 pixels from
  // the middle.
  const auto u = static_cast<float>(marker_half_size);
  const float x = marker_x, y = marker_y;
  g->DrawRectangle(&pen, x - u, y - u, 2 * u, 2 * u);
  g->DrawLine(&pen, x - 3 * u, y, x - u, y);
  g->DrawLine(&pen, x + u, y, x + 3 * u, y);
  g->DrawLine(&pen, x, y - 3 * u, x, y - u);
  g->DrawLine(&pen, x, y + u, x, y + 3 * u);
  overlay_dirty = 0;
  // Prepare compares the edited colour with this one to see whether the overlay is out of date.
  overlay_color = color;
}

// The wheel fills the largest square at the area's top left. part uses the area's coordinates,
// while the pixmap's first pixel is part's corner, hence the subtraction when indexing out.
void CWinColorWheelBuddy::DrawOffscreen(TbxHandle pixmap, const ShortRect* part, const ShortRect& area) {
  if (!pixmap || !part) return;
  diameter = std::min(area.right - area.left, area.bottom - area.top);
  Prepare();
  DrawOverlay();
  if (!overlay_) return;
  Gdiplus::BitmapData bits;
  const Gdiplus::Rect whole(0, 0, diameter, diameter);
  if (overlay_->LockBits(&whole, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &bits) != Gdiplus::Ok) return;
  const int16_t columns = small_pixmap_columns(pixmap);
  uint32_t* out = small_pixmap_pixels(pixmap);
  // The grey look shows no markers.
  const bool blend = !clone_colour_on();
  for (int32_t y = std::max<int32_t>(part->top, 0); y < std::min<int32_t>(part->bottom, diameter); ++y)
    for (int32_t x = std::max<int32_t>(part->left, 0); x < std::min<int32_t>(part->right, diameter); ++x) {
      const uint32_t cached = cache_[static_cast<size_t>(y) * static_cast<size_t>(diameter) + static_cast<size_t>(x)];
      if (!cached) continue;
      uint32_t& pixel = out[static_cast<size_t>(y - part->top) * static_cast<size_t>(columns) + static_cast<size_t>(x - part->left)];
      pixel = cached;
      if (!blend) continue;
      // Stride counts bytes and is divided by 4 to step in 32-bit pixels.
      const uint32_t over = static_cast<const uint32_t*>(bits.Scan0)[static_cast<size_t>(y) * (bits.Stride / 4) + static_cast<size_t>(x)];
      const uint32_t a = over >> 24;
      if (a == 0) continue;
      uint32_t mixed = 0;
      for (int shift : {16, 8, 0}) {
        // Ordinary alpha blending: a black marker pixel with alpha 128 over a channel of 200
        // leaves 99.
        const double channel = (1 - a / 255.0) * (pixel >> shift & 0xFF) + a / 255.0 * (over >> shift & 0xFF);
        mixed |= static_cast<uint32_t>(channel) << shift;
      }
      pixel = mixed;  // opaque
    }
  overlay_->UnlockBits(&bits);
}
