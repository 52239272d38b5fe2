// The flat GDI+ calls (GdipCreateBitmapFromScan0, GdipDrawImageRectRect, ...). No call throws:
// every failure is a Status. Objects are opaque; each Gdip...Create... has its Delete/Dispose.
#pragma once

#include "gdi_types.h"
#include "gdiplus_stream.h"
#include "gdiplus_types.h"

namespace Gdiplus {

// Opaque objects. The hierarchy lets a bitmap pass where an image is asked for and any brush
// where a brush is.
class GpImage {
 public:
  // Virtual because GdipDisposeImage and GdipCloneImage handle images as GpImage*: destroying a
  // bitmap through the base pointer has to run the derived destructor as well.
  virtual ~GpImage() = default;

 protected:
  // Protected, so a bare GpImage can't be created; a derived class supplies the actual object.
  GpImage() = default;
};
// A GpBitmap* converts to GpImage* implicitly, but a GpBitmap** does not convert to GpImage**. A
// bitmap cloned through GdipCloneImage therefore comes back as GpImage* and needs a downcast
// before a bitmap-only call such as GdipBitmapLockBits.
class GpBitmap : public GpImage {
 protected:
  GpBitmap() = default;
};
class GpBrush {
 public:
  // Virtual for the same reason as in GpImage: GdipDeleteBrush takes the base type for solid, line
  // and path gradient brushes alike.
  virtual ~GpBrush() = default;

 protected:
  GpBrush() = default;
};
// The derived brush types let the compiler reject a mismatched setter, for example a
// GpLineGradient* passed to GdipSetSolidFillColor, while fills and pens still accept any of them
// as GpBrush*.
class GpSolidFill : public GpBrush {
 protected:
  GpSolidFill() = default;
};
class GpLineGradient : public GpBrush {
 protected:
  GpLineGradient() = default;
};
class GpPathGradient : public GpBrush {
 protected:
  GpPathGradient() = default;
};
// These types are declared but not defined here, so callers can hold pointers to them but can't
// take their size or create them directly. They share no base, so each has its own delete call.
class GpGraphics;
class GpPen;
class GpPath;
class GpRegion;
class GpMatrix;
class GpImageAttributes;
class GpFontFamily;
class GpFont;
class GpFontCollection;
class GpStringFormat;

// Has to succeed before other GDI+ calls are made. The token written here is what GdiplusShutdown
// later needs, so the caller keeps it for as long as GDI+ is in use.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output);
// Takes the token from the matching GdiplusStartup. Delete or dispose of the remaining GDI+
// objects first, since their delete calls are themselves GDI+ calls and must not run after
// shutdown.
void GdiplusShutdown(ULONG_PTR token);

namespace DllExports {

// --- Images and bitmaps ---
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                   BYTE* scan0, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
// The palette gives the colours of an indexed bitmap. The HBITMAP must not be selected into a
// device context during the call.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap);
// The result is a GDI object owned by the caller and freed with DeleteObject, not with
// GdipDisposeImage. The background colour is what shows through where the bitmap is transparent.
GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbm, ARGB background);
// The caller owns the icon and frees it with DestroyIcon.
GpStatus GdipCreateHICONFromBitmap(GpBitmap* bitmap, HICON* hicon);
// The area is in source pixels and has to lie inside the source. With a 100 pixel wide source, x =
// 90 and width = 10 is the last area of that width that fits.
GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format,
                              GpBitmap* src, GpBitmap** dst);
GpStatus GdipCloneImage(GpImage* image, GpImage** clone);
// Gives direct access to the pixels of rect through data. Hand the same BitmapData to
// GdipBitmapUnlockBits afterwards, because a write lock may work on a converted copy that is
// stored back at unlock. Step between rows by the returned stride, not by width times pixel size:
// rows are padded and the stride can be negative for a bottom-up layout.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const Rect* rect, UINT flags, PixelFormat format,
                            BitmapData* data);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data);
// ARGB holds alpha in the top byte, then red, green and blue: 0x80FF0000 is red at about half
// opacity. For more than a few pixels a single lock is much cheaper than one call per pixel.
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
// Serves bitmaps too, through the conversion to GpImage*; there is no separate delete call for
// GpBitmap.
GpStatus GdipDisposeImage(GpImage* image);

// --- Graphics ---
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics);
// Drawing on the resulting graphics changes the image's own pixels, so delete the graphics before
// disposing of the image. Indexed pixel formats can't be drawn on this way.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// A device context drawing into the graphics' pixels, for GDI calls between the two; a graphics
// made from a device context gives that one back.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc);
// Pass the same handle that GdipGetDC returned. Until it is released the graphics is busy and
// other drawing calls on it fail with a Status, so release on error paths too.
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc);
// The modes from here to the text rendering hint are state kept in the graphics: they affect later
// drawing, not pixels already drawn. GdipSaveGraphics and GdipRestoreGraphics bracket temporary
// changes.
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode);
// Source-over blends by alpha, source-copy overwrites. Half-opaque red drawn on opaque white gives
// an opaque pink with the first, but leaves a half-transparent red pixel with the second.
GpStatus GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode);
GpStatus GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality);
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, CompositingQuality* quality);
GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode);
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint);
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint);
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
// Replaces the whole transform, whereas the multiply, translate, scale and rotate calls below
// combine with the current one.
GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipResetWorldTransform(GpGraphics* graphics);
GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix,
                                    MatrixOrder order);
// The order decides the result. With a current scale of 2, translating by 10 with prepend moves
// first and scales after, so x = 0 lands on 20; with append the scale comes first and x = 0 lands
// on 10.
GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, MatrixOrder order);
GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, MatrixOrder order);
// The angle is in degrees, not radians. Positive angles turn clockwise, since y grows downwards by
// default.
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order);
// Stores the transform, clip and quality modes and returns a token for them. Saves nest: restoring
// an outer token also discards states saved after it, so restore in reverse order.
GpStatus GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state);
GpStatus GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state);
// The rectangle is in world coordinates, so the transform in force at this call affects where the
// clip lands. The mode says how it joins the existing clip: replace discards the old one,
// intersect can only shrink it.
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                         CombineMode mode);
GpStatus GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                          CombineMode mode);
GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode);
GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode);
GpStatus GdipResetClip(GpGraphics* graphics);
// Writes into a region the caller has already created, unlike the Gdip...Create... calls that
// return a new object through a double pointer.
GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region);

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
// Joins consecutive points without closing the shape: 4 points give 3 segments. GdipDrawPolygon
// also joins the last point to the first.
GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count);
// The outline is centred on the edges, so it reaches one pixel further than the fill. With x = 0,
// width = 10 and a 1 pixel pen, the outline touches columns 0 to 10, while GdipFillRectangle
// covers 0 to 9.
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                           REAL height);
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                            INT height);
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                           REAL height);
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                            INT height);
GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                         REAL height);
GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                         REAL height);
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                          INT height);
// The rectangle bounds the full ellipse of which the arc is a part. Angles are in degrees,
// clockwise from the positive x axis: start 0 and sweep 90 runs from the rightmost point to the
// bottom one.
GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                     REAL start_angle, REAL sweep_angle);
GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height,
                      REAL start_angle, REAL sweep_angle);
// The curve starts at point 1 and ends at point 4; points 2 and 3 steer it and normally do not lie
// on it.
GpStatus GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2,
                        REAL x3, REAL y3, REAL x4, REAL y4);
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count);
// The fill mode matters where the outline crosses itself: in a five-pointed star drawn in one
// stroke, alternate leaves the middle pentagon empty and winding fills it.
GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const PointF* points, INT count,
                         FillMode fill_mode);
GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                     REAL height, REAL start_angle, REAL sweep_angle);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region);
// Uses the image's physical size, so its resolution counts: a 100 pixel wide image at 96 dpi
// covers about 200 pixels on a 192 dpi target. Use GdipDrawImageRect to fix the drawn size.
GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                           REAL height);
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                            INT height);
// Maps the source rectangle, measured in src_unit, onto the destination rectangle, scaling when
// sizes differ: a 10 wide source on a 20 wide destination is doubled. The callback is an untyped
// pointer, so the compiler can't check its signature.
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dst_x, REAL dst_y,
                               REAL dst_width, REAL dst_height, REAL src_x, REAL src_y,
                               REAL src_width, REAL src_height, Unit src_unit,
                               const GpImageAttributes* attributes, void* callback,
                               void* callback_data);
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dst_x, INT dst_y,
                                INT dst_width, INT dst_height, INT src_x, INT src_y,
                                INT src_width, INT src_height, Unit src_unit,
                                const GpImageAttributes* attributes, void* callback,
                                void* callback_data);

// --- Pens ---
GpStatus GdipCreatePen1(ARGB color, REAL width, Unit unit, GpPen** pen);
// Strokes take their colours from the brush, for example a gradient along the line, where
// GdipCreatePen1 gives a single colour.
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, Unit unit, GpPen** pen);
GpStatus GdipClonePen(GpPen* pen, GpPen** clone);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipSetPenColor(GpPen* pen, ARGB color);
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
// Sets both end caps and the dash cap at once; the two calls below each change a single end.
GpStatus GdipSetPenLineCap197819(GpPen* pen, LineCap start, LineCap end, DashCap dash);
GpStatus GdipSetPenStartCap(GpPen* pen, LineCap cap);
GpStatus GdipSetPenEndCap(GpPen* pen, LineCap cap);
GpStatus GdipSetPenLineJoin(GpPen* pen, LineJoin join);
GpStatus GdipSetPenDashStyle(GpPen* pen, DashStyle style);
GpStatus GdipGetPenDashStyle(GpPen* pen, DashStyle* style);
// Dash and gap lengths alternate and are multiples of the pen width, not pixels. With {3, 1} and a
// width of 2, dashes are 6 long and gaps 2, so changing the width rescales the pattern.
GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count);
GpStatus GdipGetPenDashCount(GpPen* pen, INT* count);
// Also counted in pen widths: an offset of 1 on a pen of width 2 starts the pattern 2 units in.
GpStatus GdipSetPenDashOffset(GpPen* pen, REAL offset);
GpStatus GdipGetPenDashOffset(GpPen* pen, REAL* offset);
GpStatus GdipSetPenMode(GpPen* pen, PenAlignment alignment);

// --- Brushes ---
GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
// Colour runs from color1 at p1 to color2 at p2, with an even mix halfway. Beyond the two points
// the wrap mode decides how the gradient repeats.
GpStatus GdipCreateLineBrush(const PointF* p1, const PointF* p2, ARGB color1, ARGB color2,
                             WrapMode wrap, GpLineGradient** brush);
GpStatus GdipCreateLineBrushFromRect(const RectF* rect, ARGB color1, ARGB color2,
                                     LinearGradientMode mode, WrapMode wrap,
                                     GpLineGradient** brush);
GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2);
// Writes two values, the start and the end colour, so colors must point to an array of at least
// two ARGB; the type alone does not show this.
GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors);
GpStatus GdipSetLineWrapMode(GpLineGradient* brush, WrapMode wrap);
GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush);
GpStatus GdipCreatePathGradient(const PointF* points, INT count, WrapMode wrap,
                                GpPathGradient** brush);
GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color);
GpStatus GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* color);
GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const PointF* point);
GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* brush, PointF* point);
// count is read and written: it passes in the number of colours supplied and returns the number
// used. It therefore needs a variable, and must be set again before reuse.
GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors,
                                                    INT* count);
GpStatus GdipGetPathGradientPointCount(GpPathGradient* brush, INT* count);
GpStatus GdipSetPathGradientFocusScales(GpPathGradient* brush, REAL x, REAL y);
// colors and positions are parallel arrays of count entries. Positions rise from 0 at the boundary
// to 1 at the centre, the reverse of counting outwards from the middle.
GpStatus GdipSetPathGradientPresetBlend(GpPathGradient* brush, const ARGB* colors,
                                        const REAL* positions, INT count);
GpStatus GdipSetPathGradientTransform(GpPathGradient* brush, GpMatrix* matrix);
GpStatus GdipTranslatePathGradientTransform(GpPathGradient* brush, REAL dx, REAL dy,
                                            MatrixOrder order);
GpStatus GdipResetPathGradientTransform(GpPathGradient* brush);
GpStatus GdipGetBrushType(GpBrush* brush, BrushType* type);
// Returns the base type whatever the brush's kind; GdipGetBrushType tells which derived type it is
// before a downcast.
GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone);
GpStatus GdipDeleteBrush(GpBrush* brush);

// --- Matrices ---
GpStatus GdipCreateMatrix(GpMatrix** matrix);
// A point maps to x' = x*m11 + y*m21 + dx and y' = x*m12 + y*m22 + dy. With (2, 0, 0, 3, 10, 20),
// the point (1, 1) becomes (12, 23).
GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                           GpMatrix** matrix);
GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** clone);
GpStatus GdipDeleteMatrix(GpMatrix* matrix);
GpStatus GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22,
                               REAL dx, REAL dy);
// The caller provides the room, in the same order as GdipCreateMatrix2 takes them: m11, m12, m21,
// m22, dx, dy.
GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements);  // six values
// The result replaces matrix and other is left as it is. Prepend applies other before the existing
// transform, append after it.
GpStatus GdipMultiplyMatrix(GpMatrix* matrix, const GpMatrix* other, MatrixOrder order);
GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL dx, REAL dy, MatrixOrder order);
GpStatus GdipScaleMatrix(GpMatrix* matrix, REAL sx, REAL sy, MatrixOrder order);
GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, MatrixOrder order);
// Inverts in place and fails when m11*m22 - m12*m21 is zero. For (2, 4, 1, 2) that is 2*2 - 4*1 =
// 0, so check the Status before using the matrix.
GpStatus GdipInvertMatrix(GpMatrix* matrix);
// Overwrites the points with their transformed values, so copy them first if the originals are
// still needed.
GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, PointF* points, INT count);
// The answer comes through result, while the return value says whether the call worked; testing
// the Status as if it were the answer reads it wrongly.
GpStatus GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result);

// --- Paths ---
GpStatus GdipCreatePath(FillMode fill_mode, GpPath** path);
GpStatus GdipClonePath(GpPath* path, GpPath** clone);
GpStatus GdipDeletePath(GpPath* path);
GpStatus GdipResetPath(GpPath* path);
GpStatus GdipGetPointCount(GpPath* path, INT* count);
GpStatus GdipGetPathFillMode(GpPath* path, FillMode* fill_mode);
GpStatus GdipSetPathFillMode(GpPath* path, FillMode fill_mode);
// Begins a new figure and leaves the previous one open. Without it, the next line or arc is
// connected to the end of the current figure.
GpStatus GdipStartPathFigure(GpPath* path);
// Adds the line back to the figure's first point and joins the corner properly, which drawing a
// line to the same coordinates does not.
GpStatus GdipClosePathFigure(GpPath* path);
GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2);
GpStatus GdipAddPathLine2(GpPath* path, const PointF* points, INT count);
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                        REAL start_angle, REAL sweep_angle);
GpStatus GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height, REAL start_angle,
                         REAL sweep_angle);
GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3,
                           REAL x4, REAL y4);
GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT width, INT height);
GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT width, INT height);
GpStatus GdipAddPathPolygon(GpPath* path, const PointF* points, INT count);
GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                        REAL start_angle, REAL sweep_angle);
// connect asks for the first figure of other to be joined to the last figure of path; it has no
// effect where either of those is closed.
GpStatus GdipAddPathPath(GpPath* path, const GpPath* other, BOOL connect);
GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix);
// The matrix transforms the path for the measurement and the pen widens the bounds by its stroke;
// both may be null. The result can be larger than the tight outline.
GpStatus GdipGetPathWorldBounds(GpPath* path, RectF* bounds, const GpMatrix* matrix,
                                const GpPen* pen);
GpStatus GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics,
                                BOOL* result);

// --- Regions ---
GpStatus GdipCreateRegion(GpRegion** region);
GpStatus GdipCreateRegionRect(const RectF* rect, GpRegion** region);
GpStatus GdipCreateRegionRectI(const Rect* rect, GpRegion** region);
GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region);
GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone);
GpStatus GdipDeleteRegion(GpRegion* region);
// An infinite region covers the whole plane, an empty one covers nothing. Intersecting a rectangle
// with the first gives the rectangle and with the second gives nothing, so the starting state
// matters before combining.
GpStatus GdipSetInfinite(GpRegion* region);
GpStatus GdipSetEmpty(GpRegion* region);
// Combines in place. For a region spanning 0 to 10 and a rectangle spanning 5 to 15 along x at
// equal height, intersect leaves 5 to 10, union 0 to 15, exclude 0 to 5 and complement 10 to 15.
GpStatus GdipCombineRegionRect(GpRegion* region, const RectF* rect, CombineMode mode);
GpStatus GdipCombineRegionRectI(GpRegion* region, const Rect* rect, CombineMode mode);
GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode mode);
GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* other, CombineMode mode);
GpStatus GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy);
GpStatus GdipTransformRegion(GpRegion* region, GpMatrix* matrix);
GpStatus GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* graphics,
                                  BOOL* result);
GpStatus GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y, GpGraphics* graphics,
                                   BOOL* result);
GpStatus GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, RectF* bounds);
// The graphics supplies the transform to device pixels. The HRGN belongs to the caller, who frees
// it with DeleteObject.
GpStatus GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hrgn);

// --- Image attributes ---
GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes);
GpStatus GdipCloneImageAttributes(const GpImageAttributes* attributes,
                                  GpImageAttributes** clone);
GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes);
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type,
                                           BOOL enable, const ColorMatrix* color_matrix,
                                           const ColorMatrix* gray_matrix,
                                           ColorMatrixFlags flags);
GpStatus GdipSetImageAttributesGamma(GpImageAttributes* attributes, ColorAdjustType type,
                                     BOOL enable, REAL gamma);

// --- Fonts and text ---
GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                      GpFontFamily** family);
GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** family);
GpStatus GdipGetGenericFontFamilySerif(GpFontFamily** family);
GpStatus GdipGetGenericFontFamilyMonospace(GpFontFamily** family);
GpStatus GdipCloneFontFamily(GpFontFamily* family, GpFontFamily** clone);
GpStatus GdipDeleteFontFamily(GpFontFamily* family);
// The array parameter is really a pointer, so the compiler does not check its length. The buffer
// needs LF_FACESIZE characters, 32 including the terminating zero.
GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR name[LF_FACESIZE], WORD language);
// em_size is measured in unit, so the same number gives different sizes: 12 points is 16 pixels at
// 96 dpi. The style is a combination of bits such as bold and italic.
GpStatus GdipCreateFont(const GpFontFamily* family, REAL em_size, INT style, Unit unit,
                        GpFont** font);
GpStatus GdipCreateFontFromDC(HDC hdc, GpFont** font);
GpStatus GdipCreateFontFromLogfontA(HDC hdc, const LOGFONTA* logfont, GpFont** font);
GpStatus GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont, GpFont** font);
GpStatus GdipCloneFont(GpFont* font, GpFont** clone);
GpStatus GdipDeleteFont(GpFont* font);
GpStatus GdipGetFontSize(GpFont* font, REAL* size);
GpStatus GdipGetFontStyle(GpFont* font, INT* style);
GpStatus GdipGetFontUnit(GpFont* font, Unit* unit);
GpStatus GdipGetFamily(GpFont* font, GpFontFamily** family);
GpStatus GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, REAL* height);

GpStatus GdipCreateStringFormat(INT flags, WORD language, GpStringFormat** format);
GpStatus GdipStringFormatGetGenericDefault(GpStringFormat** format);
GpStatus GdipStringFormatGetGenericTypographic(GpStringFormat** format);
GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone);
GpStatus GdipDeleteStringFormat(GpStringFormat* format);
// Replaces the whole set of flags. To add one, read the current value with
// GdipGetStringFormatFlags, OR the new bit in and write the result back.
GpStatus GdipSetStringFormatFlags(GpStringFormat* format, INT flags);
GpStatus GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags);
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
GpStatus GdipGetStringFormatAlign(const GpStringFormat* format, StringAlignment* align);
// Places the block of lines across the reading direction, which is vertical for horizontal text,
// while GdipSetStringFormatAlign places text along the line. Centring in a box needs both.
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align);
GpStatus GdipGetStringFormatLineAlign(const GpStringFormat* format, StringAlignment* align);
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, StringTrimming trimming);
GpStatus GdipGetStringFormatTrimming(const GpStringFormat* format, StringTrimming* trimming);
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, INT prefix);

// `length` -1 means up to the terminating zero. `fitted` and `lines` may be null.
GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                        const RectF* layout, const GpStringFormat* format,
                        const GpBrush* brush);
GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length,
                           const GpFont* font, const RectF* layout,
                           const GpStringFormat* format, RectF* bounds, INT* fitted,
                           INT* lines);

// --- Image codecs ---
// The size protocol: the count of codecs and the bytes their descriptions take (the records
// followed by their texts), then the descriptions into a buffer of exactly that size.
GpStatus GdipGetImageEncodersSize(UINT* count, UINT* size);
// Pass on both numbers from GdipGetImageEncodersSize and allocate size bytes, not count times the
// record size, since the texts need room too. The records point into that same buffer, so it must
// outlive their use and is freed as one block.
GpStatus GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);
GpStatus GdipGetImageDecodersSize(UINT* count, UINT* size);
GpStatus GdipGetImageDecoders(UINT count, UINT size, ImageCodecInfo* decoders);
// PNG, JPEG (EncoderQuality 0..100, 75 by default) and BMP.
GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* encoder,
                             const EncoderParameters* params);
// Encodes to the stream instead of a file; the encoder CLSID chooses the format here as well,
// since there is no file name to suggest one.
GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder,
                               const EncoderParameters* params);
// The format the image was read from; ImageFormatMemoryBMP for images made in memory.
GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format);

// --- Font families' design metrics and the installed families ---
GpStatus GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* height);
GpStatus GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* ascent);
GpStatus GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* descent);
// Metrics are in design units, to be scaled by the em height from GdipGetEmHeight. With spacing
// 2355, em height 2048 and a font size of 16, lines are 16 * 2355 / 2048, about 18.4, apart.
GpStatus GdipGetLineSpacing(const GpFontFamily* family, INT style, UINT16* spacing);
GpStatus GdipIsStyleAvailable(const GpFontFamily* family, INT style, BOOL* available);
GpStatus GdipGetLogFontA(GpFont* font, GpGraphics* graphics, LOGFONTA* logfont);
GpStatus GdipGetLogFontW(GpFont* font, GpGraphics* graphics, LOGFONTW* logfont);
GpStatus GdipNewInstalledFontCollection(GpFontCollection** collection);
GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* collection, INT* count);
// wanted is the number of slots in families, usually taken from GdipGetFontCollectionFamilyCount,
// and found receives how many were filled. Loop up to found, because slots past it hold no family.
GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* collection, INT wanted, GpFontFamily* families[],
                                         INT* found);

}  // namespace DllExports

using namespace DllExports;

}  // namespace Gdiplus
