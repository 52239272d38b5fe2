// The objects behind the opaque GDI+ handles, and the helpers the implementation files share.
// Not for callers: they see gdiplus.h only.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "gdiplus_flat.h"
#include "region.h"
#include "surface.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {
namespace gp {

// 2-D affine map in GDI+'s row-vector convention: x' = m11 x + m21 y + dx,
// y' = m12 x + m22 y + dy.
struct Affine {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  PointF apply(double x, double y) const {
    return PointF(static_cast<REAL>(m11 * x + m21 * y + dx),
                  static_cast<REAL>(m12 * x + m22 * y + dy));
  }
  // this, then `then`.
  Affine then(const Affine& t) const;
  bool invert(Affine* out) const;
  bool is_identity() const {
    return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0;
  }
  bool is_axis_aligned() const { return m12 == 0 && m21 == 0; }
  static Affine translation(double x, double y) { return Affine{1, 0, 0, 1, x, y}; }
  static Affine scaling(double x, double y) { return Affine{x, 0, 0, y, 0, 0}; }
  static Affine rotation(double degrees);
  // GDI+'s order argument: prepend applies `t` first, append applies it last.
  void combine(const Affine& t, MatrixOrder order) {
    *this = order == MatrixOrderAppend ? then(t) : t.then(*this);
  }
};

void set_cairo_matrix(cairo_t* cr, const Affine& a);

// Pixel helpers over 0xAARRGGBB words.
uint32_t premultiply(uint32_t argb);
uint32_t unpremultiply(uint32_t pargb);
// Converts `count` pixels from one of the three 32-bit formats to another.
void convert_pixels(const uint32_t* src, PixelFormat from, uint32_t* dst, PixelFormat to,
                    size_t count);
bool is_supported_format(PixelFormat format);

// Point types of a path, as GDI+ stores them.
constexpr BYTE kPathStart = 0;
constexpr BYTE kPathLine = 1;
constexpr BYTE kPathBezier = 3;
constexpr BYTE kPathTypeMask = 0x07;
constexpr BYTE kPathCloseSubpath = 0x80;

// Returns the status of a call body, turning an escaped allocation failure into OutOfMemory so
// that no call ever throws.
template <class F>
Status guarded(F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return GenericError;
  }
}

bool started();  // between the first GdiplusStartup and the last GdiplusShutdown

}  // namespace gp

class BitmapImpl final : public GpBitmap {
 public:
  int32_t width = 0;
  int32_t height = 0;
  PixelFormat format = PixelFormat32bppARGB;
  std::vector<uint32_t> storage;  // empty when the caller owns the pixels
  uint8_t* scan0 = nullptr;
  int32_t stride = 0;  // bytes, may be negative for caller memory
  GUID raw_format = ImageFormatMemoryBMP;  // the file format it was read from

  struct Lock {
    bool active = false;
    Rect rect;
    UINT flags = 0;
    PixelFormat format = 0;
    bool direct = false;           // the caller writes the bitmap's own memory
    std::vector<uint32_t> buffer;  // converted copy otherwise
  } lock;

  uint32_t* row(int32_t y) {
    return reinterpret_cast<uint32_t*>(scan0 + static_cast<ptrdiff_t>(y) * stride);
  }
  const uint32_t* row(int32_t y) const {
    return reinterpret_cast<const uint32_t*>(scan0 + static_cast<ptrdiff_t>(y) * stride);
  }
  // Owns fresh zeroed pixels (transparent black) of the given size and format.
  static std::unique_ptr<BitmapImpl> create(int32_t w, int32_t h, PixelFormat format);
  // A premultiplied copy of `area` (inside the bitmap), rows packed.
  std::vector<uint32_t> premultiplied_area(const Rect& area) const;
};

BitmapImpl* as_bitmap(GpImage* image);
const BitmapImpl* as_bitmap(const GpImage* image);

}  // namespace Gdiplus

class Gdiplus::GpMatrix {
 public:
  gp::Affine a;
};

class Gdiplus::GpPath {
 public:
  std::vector<PointF> points;
  std::vector<BYTE> types;
  FillMode fill_mode = FillModeAlternate;
  bool start_new_figure = true;

  // Appends points that continue the current figure (or start one).
  void add_points(const PointF* pts, size_t count, BYTE type, bool first_connects);
  void add_line(const PointF& a, const PointF& b);
  void add_beziers(const std::vector<PointF>& pts);  // start point + 3 per curve
  void add_closed_figure(const std::vector<PointF>& pts, bool beziers);
  void close_figure();
  void transform(const gp::Affine& a);
  bool empty() const { return points.empty(); }
  // Replays the path into cairo (in the current user space).
  void emit(cairo_t* cr) const;
  // The figures as polygons, Béziers flattened.
  std::vector<std::vector<PointF>> flatten() const;
  RectF bounds() const;
};

namespace Gdiplus {
namespace gp {
// Control points of an elliptical arc in (x, y, w, h) from `start` sweeping `sweep` degrees,
// clockwise on screen: the first point and three per Bézier segment.
std::vector<PointF> arc_beziers(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
}  // namespace gp
}  // namespace Gdiplus

class Gdiplus::GpRegion {
 public:
  struct Element {
    enum Kind { Empty, Infinite, Rectangle, Path, Region } kind = Infinite;
    CombineMode mode = CombineModeReplace;
    RectF rect;
    GpPath path;
    std::shared_ptr<const GpRegion> region;  // a whole region combined as one shape
  };
  std::vector<Element> elements{Element{}};  // starts infinite

  void set(Element::Kind kind);
  void combine(Element e, CombineMode mode);
  void combine(const GpRegion& other, CombineMode mode);
  void transform(const gp::Affine& a);
  bool is_infinite() const;
  bool contains(REAL x, REAL y) const;
  // The pixels whose centres lie inside, clipped to `limit`.
  plat::Region rasterize(const RECT& limit) const;
  RectF bounds() const;  // of everything that can be inside; huge when infinite
};

namespace Gdiplus {
namespace gp {
// Whole pixels covering `bounds`, kept within the coordinate range of GDI regions.
RECT pixel_limit(const RectF& bounds);
}  // namespace gp
}  // namespace Gdiplus

class Gdiplus::GpPen {
 public:
  REAL width = 1;
  Unit unit = UnitWorld;
  ARGB color = 0xFF000000;
  std::unique_ptr<GpBrush> brush;  // fill other than the solid colour
  LineCap start_cap = LineCapFlat;
  LineCap end_cap = LineCapFlat;
  DashCap dash_cap = DashCapFlat;
  LineJoin join = LineJoinMiter;
  DashStyle dash_style = DashStyleSolid;
  std::vector<REAL> dashes;  // custom pattern, in pen widths
  REAL dash_offset = 0;      // in pen widths
  PenAlignment alignment = PenAlignmentCenter;
};

namespace Gdiplus {

class SolidFillImpl final : public GpSolidFill {
 public:
  ARGB color = 0xFF000000;
};

class LineGradientImpl final : public GpLineGradient {
 public:
  // The gradient runs from `from` to `to` in brush space, which `to_user` maps into user space.
  PointF from, to;
  gp::Affine to_user;
  ARGB colors[2] = {0xFF000000, 0xFFFFFFFF};
  WrapMode wrap = WrapModeTile;
  RectF rect;
};

class PathGradientImpl final : public GpPathGradient {
 public:
  std::vector<PointF> boundary;        // one closed polygon, curves flattened
  std::vector<size_t> boundary_source;  // the path point each vertex comes from
  INT point_count = 0;                  // points of the path the brush was made from
  ARGB center_color = 0xFF000000;
  PointF center;
  std::vector<ARGB> surround{0xFFFFFFFF};
  REAL focus_x = 0, focus_y = 0;
  std::vector<ARGB> preset_colors;  // position 0 is the boundary, 1 the centre
  std::vector<REAL> preset_positions;
  gp::Affine transform;
  WrapMode wrap = WrapModeClamp;
};

namespace gp {
// Sets `brush` as the source of `cr` for the user space currently in effect.
bool set_brush_source(cairo_t* cr, const GpBrush* brush);
// Sets source, width, caps, joins and dashes of `pen` for a stroke in the current user space.
bool apply_pen(cairo_t* cr, const GpPen* pen);
BrushType brush_type(const GpBrush* brush);
}  // namespace gp

}  // namespace Gdiplus

class Gdiplus::GpImageAttributes {
 public:
  bool matrix_enabled = false;
  ColorMatrix matrix{};
  bool gamma_enabled = false;
  REAL gamma = 1;
  // Applies the adjustments to premultiplied pixels in place.
  void apply(uint32_t* pixels, size_t count) const;
};

class Gdiplus::GpFontFamily {
 public:
  std::string name;  // the family as installed (UTF-8)
};

class Gdiplus::GpFontCollection {
 public:
  std::vector<std::unique_ptr<GpFontFamily>> families;
};

class Gdiplus::GpFont {
 public:
  GpFontFamily family;
  REAL size = 0;
  INT style = FontStyleRegular;
  Unit unit = UnitPoint;
  REAL pixel_size() const;  // em height in device pixels at 96 dpi
};

class Gdiplus::GpStringFormat {
 public:
  INT flags = 0;
  StringAlignment align = StringAlignmentNear;
  StringAlignment line_align = StringAlignmentNear;
  StringTrimming trimming = StringTrimmingCharacter;
  INT hotkey_prefix = HotkeyPrefixNone;
};

class Gdiplus::GpGraphics {
 public:
  enum class Target { Bitmap, Surface, None } target = Target::None;
  BitmapImpl* bitmap = nullptr;
  std::shared_ptr<plat::Surface> surface;
  POINT origin{};           // device (0, 0) on the surface
  HDC source_dc = nullptr;  // the device context a graphics was made from
  HDC lent_dc = nullptr;    // the device context GetDC handed out, until released
  std::shared_ptr<plat::Surface> lent_surface;
  bool has_dc_clip = false;
  plat::Region dc_clip;     // in surface pixels

  struct State {
    gp::Affine world;
    GpRegion clip;  // device space
    SmoothingMode smoothing = SmoothingModeNone;
    InterpolationMode interpolation = InterpolationModeBilinear;
    CompositingMode compositing = CompositingModeSourceOver;
    CompositingQuality compositing_quality = CompositingQualityDefault;
    PixelOffsetMode pixel_offset = PixelOffsetModeDefault;
    TextRenderingHint text_hint = TextRenderingHintSystemDefault;
  } state;
  std::vector<State> saved;

  // Runs `draw` on a cairo context over the target with the device clip applied and the world
  // transform set; vector selects GDI+'s pixel-centre convention for lines and fills.
  template <class F>
  Status render(bool vector, F&& draw);

 private:
  Status render_impl(bool vector, void (*draw)(cairo_t*, void*), void* ctx);
};

template <class F>
Gdiplus::Status Gdiplus::GpGraphics::render(bool vector, F&& draw) {
  auto thunk = [](cairo_t* cr, void* ctx) { (*static_cast<F*>(ctx))(cr); };
  return render_impl(vector, thunk, &draw);
}
