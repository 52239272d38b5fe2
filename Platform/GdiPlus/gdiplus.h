// The GDI+ subset as the program's code uses it: the flat calls (gdiplus_flat.h) and the
// wrapper classes Gdiplus::Bitmap, Graphics, Pen, brushes, GraphicsPath, Region, Matrix,
// ImageAttributes, fonts and StringFormat.
//
// Wrappers never throw. Each keeps the last failing status of a call made through it;
// GetLastStatus returns that status and resets it to Ok. A wrapper whose native object could
// not be made holds none, and every later call on it fails with that first status.
#pragma once

#include <vector>

#include "gdiplus_flat.h"

namespace Gdiplus {

// These names are declared early because inline bodies, parameters and friend lines mention
// classes defined further down. A method that must look inside a later class is only declared in
// its own class; its body follows once that class is complete.
class Graphics;
class Brush;
class Pen;
class GraphicsPath;
class Region;
class Matrix;
class ImageAttributes;
class FontFamily;
class Font;
class StringFormat;
class FontCollection;

// Every wrapper's status bookkeeping.
class GdiplusBase {
 public:
  // Reading clears the stored failure, so a second read gives Ok. After a failing call and then a
  // successful one, the first read still reports the failure, since success does not overwrite it.
  Status GetLastStatus() const {
    Status s = lastResult;
    lastResult = Ok;
    return s;
  }

 protected:
  // Passes through the status of the current call while remembering failures only. A caller may
  // therefore test the return value for this call, or make a run of calls and read GetLastStatus
  // once at the end.
  Status SetStatus(Status s) const {
    if (s != Ok) lastResult = s;
    return s;
  }
  // Mutable so that const getters, which return a value and not a status, can still record that
  // their call failed.
  mutable Status lastResult = Ok;
};

// A plain 32-bit value laid out as 0xAARRGGBB. It owns no GDI+ object and keeps no status, so
// unlike the wrappers it can be copied freely.
class Color {
 public:
  Color() = default;
  // Alpha is filled in as 255, so Color(255, 0, 0) holds 0xFFFF0000, the same value as Red.
  Color(BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(255, r, g, b)) {}
  // With four arguments alpha comes first: Color(128, 255, 0, 0) is half-transparent red.
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(a, r, g, b)) {}
  // The named constants below are ARGB numbers and not Color objects, so this conversion is what
  // lets them be passed to a const Color& parameter. A COLORREF has red and blue the other way
  // round and no alpha, so it has to go through SetFromCOLORREF instead.
  Color(ARGB argb) : Argb(argb) {}  // implicit: callers pass ARGB values where colours go

  // Each getter shifts its channel to the bottom and lets the cast to BYTE drop what lies above.
  // For 0x80FF4020 the red shift gives 0x80FF, which the cast cuts to 0xFF; alpha is 0x80, green
  // 0x40 and blue 0x20.
  BYTE GetA() const { return static_cast<BYTE>(Argb >> 24); }
  BYTE GetAlpha() const { return GetA(); }
  BYTE GetR() const { return static_cast<BYTE>(Argb >> 16); }
  BYTE GetRed() const { return GetR(); }
  BYTE GetG() const { return static_cast<BYTE>(Argb >> 8); }
  BYTE GetGreen() const { return GetG(); }
  BYTE GetB() const { return static_cast<BYTE>(Argb); }
  BYTE GetBlue() const { return GetB(); }
  ARGB GetValue() const { return Argb; }
  void SetValue(ARGB argb) { Argb = argb; }
  // From and to the GDI colour 0x00BBGGRR; the result is opaque.
  void SetFromCOLORREF(COLORREF c) { Argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
  // Alpha is lost here: 0x80FF4020 becomes 0x002040FF, and taking that back through
  // SetFromCOLORREF gives 0xFFFF4020.
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

  // The casts come before the shifts because a BYTE is promoted to signed int, where a value of
  // 128 or more shifted by 24 would run into the sign bit. MakeARGB(0x80, 0xFF, 0x40, 0x20) gives
  // 0x80FF4020.
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) |
           (static_cast<ARGB>(g) << 8) | b;
  }

  static constexpr ARGB Black = 0xFF000000;
  static constexpr ARGB White = 0xFFFFFFFF;
  // Zero alpha over white channels, so the value is not 0. Test GetA() to find out whether a
  // colour is transparent.
  static constexpr ARGB Transparent = 0x00FFFFFF;
  static constexpr ARGB Red = 0xFFFF0000;
  // Half-strength green, as in the web colour names; full green is 0xFF00FF00.
  static constexpr ARGB Green = 0xFF008000;
  static constexpr ARGB Blue = 0xFF0000FF;
  static constexpr ARGB Gray = 0xFF808080;
  static constexpr ARGB LightGray = 0xFFD3D3D3;
  // Lighter than Gray despite its name: 0xA9 per channel against 0x80.
  static constexpr ARGB DarkGray = 0xFFA9A9A9;

 protected:
  ARGB Argb = 0xFF000000;
};

// Owns one affine transform of six numbers. Points are row vectors, so x' = x*m11 + y*m21 + dx and
// y' = x*m12 + y*m22 + dy.
class Matrix : public GdiplusBase {
 public:
  // A constructor has no return value, so a failed creation shows only through GetLastStatus. The
  // member initialiser has already set nativeMatrix to null before this body runs.
  Matrix() { SetStatus(GdipCreateMatrix(&nativeMatrix)); }
  Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    SetStatus(GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &nativeMatrix));
  }
  // The null test covers a matrix whose creation failed and which has nothing to release.
  ~Matrix() {
    if (nativeMatrix) GdipDeleteMatrix(nativeMatrix);
  }
  // A copied wrapper would hold the same handle and both destructors would delete it. Clone makes
  // an independent object; the other owning wrappers follow the same rule.
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;

  // The caller owns the result and must delete it. On failure the result is null and the status is
  // kept on the source, since there is no new wrapper to hold it.
  Matrix* Clone() const {
    GpMatrix* m = nullptr;
    if (SetStatus(GdipCloneMatrix(nativeMatrix, &m)) != Ok) return nullptr;
    return new Matrix(m);
  }
  // The array must have room for six values, in the order m11, m12, m21, m22, dx, dy.
  Status GetElements(REAL* m) const { return SetStatus(GdipGetMatrixElements(nativeMatrix, m)); }
  Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    return SetStatus(GdipSetMatrixElements(nativeMatrix, m11, m12, m21, m22, dx, dy));
  }
  // Reads all six elements to pick out dx at index 4. The zeroed array makes a failed read return
  // 0, so only the status tells that apart from a real offset of 0.
  REAL OffsetX() const {
    REAL e[6] = {};
    GetElements(e);
    return e[4];
  }
  REAL OffsetY() const {
    REAL e[6] = {};
    GetElements(e);
    return e[5];
  }
  // Writes the identity matrix: ones for m11 and m22, zeros elsewhere.
  Status Reset() { return SetElements(1, 0, 0, 1, 0, 0); }
  // With the default prepend order, m acts on a point before the transform already held here; with
  // append it acts after it. A null m is handed on as null, so the flat call decides the status.
  Status Multiply(const Matrix* m, MatrixOrder order = MatrixOrderPrepend) {
    return SetStatus(GdipMultiplyMatrix(nativeMatrix, m ? m->nativeMatrix : nullptr, order));
  }
  // Order matters once the matrix is not the identity. On a matrix that scales by 2, prepending
  // Translate(10, 0) takes x = 1 to 11 and then 22; appending it takes 1 to 2 and then 12.
  Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend) {
    return SetStatus(GdipTranslateMatrix(nativeMatrix, dx, dy, order));
  }
  Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend) {
    return SetStatus(GdipScaleMatrix(nativeMatrix, sx, sy, order));
  }
  // The angle is in degrees, and positive values turn clockwise where y grows downwards.
  Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend) {
    return SetStatus(GdipRotateMatrix(nativeMatrix, angle, order));
  }
  // Replaces the matrix with its inverse. A matrix that flattens the plane, such as after Scale(0,
  // 1), has no inverse, so the returned status should be checked.
  Status Invert() { return SetStatus(GdipInvertMatrix(nativeMatrix)); }
  // Overwrites the points in place. The default count suits the address of a single PointF; for an
  // array the count must be given.
  Status TransformPoints(PointF* pts, INT count = 1) const {
    return SetStatus(GdipTransformMatrixPoints(nativeMatrix, pts, count));
  }
  // FALSE also comes back when the query fails, because r starts that way.
  BOOL IsIdentity() const {
    BOOL r = FALSE;
    SetStatus(GdipIsMatrixIdentity(nativeMatrix, &r));
    return r;
  }

 protected:
  // Takes over a handle that already exists, which this wrapper's destructor then deletes. Clone
  // uses it.
  explicit Matrix(GpMatrix* native) : nativeMatrix(native) {}
  GpMatrix* nativeMatrix = nullptr;
  friend class Graphics;
  friend class GraphicsPath;
  friend class Region;
  friend class PathGradientBrush;
};

// Holds the colour adjustments applied while an image is drawn. They reach the drawing through the
// DrawImage overloads that take a source rectangle, and leave the image's own pixels as they are.
class ImageAttributes : public GdiplusBase {
 public:
  ImageAttributes() { SetStatus(GdipCreateImageAttributes(&nativeImageAttr)); }
  ~ImageAttributes() {
    if (nativeImageAttr) GdipDisposeImageAttributes(nativeImageAttr);
  }
  ImageAttributes(const ImageAttributes&) = delete;
  ImageAttributes& operator=(const ImageAttributes&) = delete;

  ImageAttributes* Clone() const {
    GpImageAttributes* c = nullptr;
    if (SetStatus(GdipCloneImageAttributes(nativeImageAttr, &c)) != Ok) return nullptr;
    return new ImageAttributes(c);
  }
  // The matrix is 5 by 5 and multiplies the row r, g, b, a, 1. An identity matrix with 0.5 at row
  // 3, column 3 draws at half opacity. The null argument is the separate matrix for greys, which
  // is not used here.
  Status SetColorMatrix(const ColorMatrix* m, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault) {
    return SetStatus(GdipSetImageAttributesColorMatrix(nativeImageAttr, type, TRUE, m, nullptr, flags));
  }
  // Switches the matrix off for this adjust type alone. A matrix set for another type, and any
  // gamma, stay in force.
  Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault) {
    return SetStatus(GdipSetImageAttributesColorMatrix(nativeImageAttr, type, FALSE, nullptr,
                                                       nullptr, ColorMatrixFlagsDefault));
  }
  Status SetGamma(REAL gamma, ColorAdjustType type = ColorAdjustTypeDefault) {
    return SetStatus(GdipSetImageAttributesGamma(nativeImageAttr, type, TRUE, gamma));
  }
  // FALSE is what turns the correction off; the 0 merely fills the gamma argument.
  Status ClearGamma(ColorAdjustType type = ColorAdjustTypeDefault) {
    return SetStatus(GdipSetImageAttributesGamma(nativeImageAttr, type, FALSE, 0));
  }

 protected:
  explicit ImageAttributes(GpImageAttributes* native) : nativeImageAttr(native) {}
  GpImageAttributes* nativeImageAttr = nullptr;
  friend class Graphics;
};

// Base that owns the image handle. The destructor is virtual because factories such as FromFile
// hand out Image pointers to Bitmap objects, which are deleted through this type.
class Image : public GdiplusBase {
 public:
  virtual ~Image() {
    if (nativeImage) GdipDisposeImage(nativeImage);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Defined after Bitmap, because it creates one and needs the complete class.
  static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);

  // A width of 0 means that the query failed, for example on an image that did not load; the
  // status holds the reason.
  UINT GetWidth() const {
    UINT w = 0;
    SetStatus(GdipGetImageWidth(nativeImage, &w));
    return w;
  }
  UINT GetHeight() const {
    UINT h = 0;
    SetStatus(GdipGetImageHeight(nativeImage, &h));
    return h;
  }
  PixelFormat GetPixelFormat() const {
    PixelFormat f = PixelFormatDontCare;
    SetStatus(GdipGetImagePixelFormat(nativeImage, &f));
    return f;
  }
  virtual Image* Clone() const;
  // Lends the handle without giving it up. The destructor still disposes of it, so the caller must
  // neither dispose of it nor keep it longer than this object.
  GpImage* GetNativeImage() const { return nativeImage; }
  // The encoder is the CLSID of a codec, which can be found in the list from GetImageEncoders.
  // With no parameters the encoder uses its own defaults.
  Status Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters* params = nullptr) {
    return SetStatus(GdipSaveImageToFile(nativeImage, filename, encoder, params));
  }
  Status Save(IStream* stream, const CLSID* encoder, const EncoderParameters* params = nullptr) {
    return SetStatus(GdipSaveImageToStream(nativeImage, stream, encoder, params));
  }
  Status GetRawFormat(GUID* format) const { return SetStatus(GdipGetImageRawFormat(nativeImage, format)); }

 protected:
  Image() = default;
  Image(GpImage* native, Status status) : nativeImage(native) { SetStatus(status); }
  // Overwrites the pointer without disposing of an earlier image. Call it only while none is held,
  // as the Bitmap constructors do.
  void SetNativeImage(GpImage* native) { nativeImage = native; }
  GpImage* nativeImage = nullptr;
  friend class Graphics;
};

// Each constructor starts from an empty Image and then stores a GpBitmap handle in it. Methods
// special to bitmaps rely on this when they cast the handle back.
class Bitmap : public Image {
 public:
  // The colour-management flag is accepted for the signature's sake and has no effect here.
  explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE) {
    (void)useIcm;
    // The flat call needs the address of a GpBitmap pointer, and the address of the base's GpImage
    // pointer does not convert to that. A local takes the result, and b stays null if nothing is
    // written to it.
    GpBitmap* b = nullptr;
    SetStatus(GdipCreateBitmapFromFile(filename, &b));
    SetNativeImage(b);
  }
  explicit Bitmap(IStream* stream, BOOL useIcm = FALSE) {
    (void)useIcm;
    GpBitmap* b = nullptr;
    SetStatus(GdipCreateBitmapFromStream(stream, &b));
    SetNativeImage(b);
  }
  // Stride 0 with null pixel data makes GDI+ allocate the pixel memory itself and work out the row
  // length.
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB) {
    GpBitmap* b = nullptr;
    SetStatus(GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &b));
    SetNativeImage(b);
  }
  // GDI+ draws straight into scan0 when it is given, so the caller must keep that memory alive
  // until the bitmap is gone. The stride is the byte distance between rows, a multiple of four,
  // and is negative for rows stored bottom-up.
  Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
    GpBitmap* b = nullptr;
    SetStatus(GdipCreateBitmapFromScan0(width, height, stride, format, scan0, &b));
    SetNativeImage(b);
  }
  // The destructor disposes only of the GDI+ image, so hbm and hpal remain the caller's to delete.
  Bitmap(HBITMAP hbm, HPALETTE hpal) {
    GpBitmap* b = nullptr;
    SetStatus(GdipCreateBitmapFromHBITMAP(hbm, hpal, &b));
    SetNativeImage(b);
  }
  // Takes ownership of a bitmap made through the flat calls.
  explicit Bitmap(GpBitmap* native) { SetNativeImage(native); }

  // Returns a wrapper even when loading fails, so a null test proves nothing. Check GetLastStatus
  // on the result, and delete it in either case.
  static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE) {
    return new Bitmap(filename, useIcm);
  }
  static Bitmap* FromStream(IStream* stream, BOOL useIcm = FALSE) {
    return new Bitmap(stream, useIcm);
  }
  static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal) { return new Bitmap(hbm, hpal); }

  Bitmap* Clone(const Rect& r, PixelFormat format) const {
    return Clone(r.X, r.Y, r.Width, r.Height, format);
  }
  // Makes a new bitmap from the given area, converted to the given format. Null means failure,
  // with the status kept on this source; otherwise the caller deletes the result.
  Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const {
    GpBitmap* c = nullptr;
    if (SetStatus(GdipCloneBitmapAreaI(x, y, width, height, format, native(), &c)) != Ok)
      return nullptr;
    return new Bitmap(c);
  }
  // Copies the whole area; PixelFormatDontCare keeps the source's format. The result is declared
  // as Image* but points to a Bitmap. If the size queries fail they yield 0, which leaves no area
  // to clone.
  Image* Clone() const override {
    return Clone(0, 0, static_cast<INT>(GetWidth()), static_cast<INT>(GetHeight()),
                 PixelFormatDontCare);
  }
  // A null rect locks the whole bitmap. On success data describes the locked pixels, and its Scan0
  // may be used only until UnlockBits is called with the same data.
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
    return SetStatus(GdipBitmapLockBits(native(), rect, flags, format, data));
  }
  // Ends the lock. If the pixels were locked for writing in another format, this is the step that
  // converts them and writes them back, so skipping it loses the changes.
  Status UnlockBits(BitmapData* data) { return SetStatus(GdipBitmapUnlockBits(native(), data)); }
  // Color is written only on success, so a failed read leaves the caller's value as it was.
  Status GetPixel(INT x, INT y, Color* color) const {
    ARGB v = 0;
    Status s = SetStatus(GdipBitmapGetPixel(native(), x, y, &v));
    if (s == Ok && color) color->SetValue(v);
    return s;
  }
  Status SetPixel(INT x, INT y, const Color& color) {
    return SetStatus(GdipBitmapSetPixel(native(), x, y, color.GetValue()));
  }
  // Transparent pixels are blended with the background colour. The caller owns the resulting
  // HBITMAP and frees it with DeleteObject.
  Status GetHBITMAP(const Color& background, HBITMAP* hbm) {
    return SetStatus(GdipCreateHBITMAPFromBitmap(native(), hbm, background.GetValue()));
  }
  // The caller owns the icon and frees it with DestroyIcon.
  Status GetHICON(HICON* icon) { return SetStatus(GdipCreateHICONFromBitmap(native(), icon)); }

 private:
  // The downcast holds because every Bitmap constructor stores a GpBitmap or null.
  GpBitmap* native() const { return static_cast<GpBitmap*>(nativeImage); }
};

// Never returns null: a file that cannot be loaded gives a Bitmap with a failing status.
inline Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
  return new Bitmap(filename, useEmbeddedColorManagement);
}

// Bitmap overrides this with an area clone. Here the whole image is copied by GdipCloneImage, and
// the copy is owned by a new Bitmap wrapper.
inline Image* Image::Clone() const {
  GpImage* c = nullptr;
  if (SetStatus(GdipCloneImage(nativeImage, &c)) != Ok) return nullptr;
  return new Bitmap(static_cast<GpBitmap*>(c));
}

// Common owner of the brush handle, so that Graphics and Pen can take any kind of brush. The
// constructor is protected; each derived class creates its own native kind and stores it in
// nativeBrush, and this destructor releases it.
class Brush : public GdiplusBase {
 public:
  virtual ~Brush() {
    if (nativeBrush) GdipDeleteBrush(nativeBrush);
  }
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;

  // BrushTypeSolidColor is also the answer when the query fails, so check the status before
  // relying on it.
  BrushType GetType() const {
    BrushType t = BrushTypeSolidColor;
    SetStatus(GdipGetBrushType(nativeBrush, &t));
    return t;
  }

 protected:
  Brush() = default;
  GpBrush* nativeBrush = nullptr;
  friend class Graphics;
  friend class Pen;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) {
    GpSolidFill* b = nullptr;
    SetStatus(GdipCreateSolidFill(color.GetValue(), &b));
    nativeBrush = b;
  }
  Status GetColor(Color* color) const {
    ARGB v = 0;
    Status s = SetStatus(GdipGetSolidFillColor(native(), &v));
    if (s == Ok && color) color->SetValue(v);
    return s;
  }
  Status SetColor(const Color& color) {
    return SetStatus(GdipSetSolidFillColor(native(), color.GetValue()));
  }

 private:
  // Safe to cast down because the constructor is where nativeBrush is set, and it stores a
  // GpSolidFill.
  GpSolidFill* native() const { return static_cast<GpSolidFill*>(nativeBrush); }
};

class LinearGradientBrush : public Brush {
 public:
  // The colours run from c1 at p1 to c2 at p2. WrapModeTile repeats the gradient beyond those
  // ends, so a shape larger than the line shows the pattern starting again.
  LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2) {
    GpLineGradient* b = nullptr;
    SetStatus(GdipCreateLineBrush(&p1, &p2, c1.GetValue(), c2.GetValue(), WrapModeTile, &b));
    nativeBrush = b;
  }
  // Converts to floating point and delegates, so both forms build the brush by the same flat call.
  LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
      : LinearGradientBrush(PointF(static_cast<REAL>(p1.X), static_cast<REAL>(p1.Y)),
                            PointF(static_cast<REAL>(p2.X), static_cast<REAL>(p2.Y)), c1, c2) {}
  // The line is fitted to the rectangle in the direction given by mode, for example left to right
  // for the horizontal mode.
  LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                      LinearGradientMode mode) {
    GpLineGradient* b = nullptr;
    SetStatus(GdipCreateLineBrushFromRect(&rect, c1.GetValue(), c2.GetValue(), mode, WrapModeTile, &b));
    nativeBrush = b;
  }
  LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, LinearGradientMode mode)
      : LinearGradientBrush(RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y),
                                  static_cast<REAL>(rect.Width), static_cast<REAL>(rect.Height)),
                            c1, c2, mode) {}
  Status SetLinearColors(const Color& c1, const Color& c2) {
    return SetStatus(GdipSetLineColors(native(), c1.GetValue(), c2.GetValue()));
  }
  // The array must have room for two colours, start and end; it is left untouched if the query
  // fails.
  Status GetLinearColors(Color* colors) const {
    ARGB v[2] = {};
    Status s = SetStatus(GdipGetLineColors(native(), v));
    if (s == Ok && colors) {
      colors[0].SetValue(v[0]);
      colors[1].SetValue(v[1]);
    }
    return s;
  }
  // GDI+ does not accept WrapModeClamp for a line gradient.
  Status SetWrapMode(WrapMode wrap) { return SetStatus(GdipSetLineWrapMode(native(), wrap)); }

 private:
  GpLineGradient* native() const { return static_cast<GpLineGradient*>(nativeBrush); }
};

// Blends from a centre point out to a boundary outline, with one centre colour and one or more
// colours along the boundary.
class PathGradientBrush : public Brush {
 public:
  // The body comes after GraphicsPath, whose handle it reads.
  explicit PathGradientBrush(const GraphicsPath* path);
  // The points form the boundary. The default clamp mode paints nothing outside it, so a larger
  // shape filled with this brush is coloured only where the two overlap.
  PathGradientBrush(const PointF* points, INT count, WrapMode wrap = WrapModeClamp) {
    GpPathGradient* b = nullptr;
    SetStatus(GdipCreatePathGradient(points, count, wrap, &b));
    nativeBrush = b;
  }
  Status SetCenterColor(const Color& c) {
    return SetStatus(GdipSetPathGradientCenterColor(native(), c.GetValue()));
  }
  Status GetCenterColor(Color* c) const {
    ARGB v = 0;
    Status s = SetStatus(GdipGetPathGradientCenterColor(native(), &v));
    if (s == Ok && c) c->SetValue(v);
    return s;
  }
  Status SetCenterPoint(const PointF& p) {
    return SetStatus(GdipSetPathGradientCenterPoint(native(), &p));
  }
  // Converts to floating point first; the local is needed because the other overload passes the
  // address of its argument on.
  Status SetCenterPoint(const Point& p) {
    PointF f(static_cast<REAL>(p.X), static_cast<REAL>(p.Y));
    return SetCenterPoint(f);
  }
  Status GetCenterPoint(PointF* p) const {
    return SetStatus(GdipGetPathGradientCenterPoint(native(), p));
  }
  // Count is both input and output: it gives the number of colours supplied, and GDI+ writes back
  // how many it used. It must therefore be a variable that the caller can afford to have changed.
  Status SetSurroundColors(const Color* colors, INT* count) {
    // The pointers are tested before count is read. The upper bound is the size of the stack array
    // below: 4096 colours pass, while 4097 return InvalidParameter without reaching GDI+.
    if (!colors || !count || *count <= 0 || *count > 4096) return SetStatus(InvalidParameter);
    ARGB values[4096];
    // Color objects are turned into bare ARGB numbers, the form that the flat call takes.
    for (INT i = 0; i < *count; ++i) values[i] = colors[i].GetValue();
    return SetStatus(GdipSetPathGradientSurroundColorsWithCount(native(), values, count));
  }
  // The number of boundary points, which is the most colours that SetSurroundColors can make use
  // of.
  INT GetPointCount() const {
    INT n = 0;
    SetStatus(GdipGetPathGradientPointCount(native(), &n));
    return n;
  }
  // Sets how far the solid centre colour reaches, as a fraction of the boundary's size. With 0.5
  // and 0.5 it fills a half-size copy of the outline before the blend begins.
  Status SetFocusScales(REAL x, REAL y) {
    return SetStatus(GdipSetPathGradientFocusScales(native(), x, y));
  }
  // Replaces the two-ended blend by a list of colours. Positions must hold count values rising
  // from 0 at the boundary to 1 at the centre; for three colours, 0, 0.5 and 1 space them evenly.
  Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count) {
    if (!colors || count <= 0 || count > 4096) return SetStatus(InvalidParameter);
    ARGB values[4096];
    for (INT i = 0; i < count; ++i) values[i] = colors[i].GetValue();
    return SetStatus(GdipSetPathGradientPresetBlend(native(), values, positions, count));
  }
  // Transforms the gradient itself and not the shape filled with it.
  Status SetTransform(const Matrix* m) {
    return SetStatus(GdipSetPathGradientTransform(native(), m ? m->nativeMatrix : nullptr));
  }
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend) {
    return SetStatus(GdipTranslatePathGradientTransform(native(), dx, dy, order));
  }
  Status ResetTransform() { return SetStatus(GdipResetPathGradientTransform(native())); }

 private:
  GpPathGradient* native() const { return static_cast<GpPathGradient*>(nativeBrush); }
};

class Pen : public GdiplusBase {
 public:
  // UnitWorld makes the width follow the transform of the Graphics: a pen of width 2 drawn under
  // ScaleTransform(3, 3) is 6 units wide.
  explicit Pen(const Color& color, REAL width = 1.0f) {
    SetStatus(GdipCreatePen1(color.GetValue(), width, UnitWorld, &nativePen));
  }
  // Strokes with the brush's pattern in place of one colour. A null brush is passed on as null,
  // and the outcome is left in the status.
  explicit Pen(const Brush* brush, REAL width = 1.0f) {
    SetStatus(GdipCreatePen2(brush ? brush->nativeBrush : nullptr, width, UnitWorld, &nativePen));
  }
  ~Pen() {
    if (nativePen) GdipDeletePen(nativePen);
  }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  Pen* Clone() const {
    GpPen* c = nullptr;
    if (SetStatus(GdipClonePen(nativePen, &c)) != Ok) return nullptr;
    return new Pen(c);
  }
  Status SetColor(const Color& c) { return SetStatus(GdipSetPenColor(nativePen, c.GetValue())); }
  Status GetColor(Color* c) const {
    ARGB v = 0;
    Status s = SetStatus(GdipGetPenColor(nativePen, &v));
    if (s == Ok && c) c->SetValue(v);
    return s;
  }
  Status SetWidth(REAL width) { return SetStatus(GdipSetPenWidth(nativePen, width)); }
  REAL GetWidth() const {
    REAL w = 0;
    SetStatus(GdipGetPenWidth(nativePen, &w));
    return w;
  }
  Status SetBrush(const Brush* brush) {
    return SetStatus(GdipSetPenBrushFill(nativePen, brush ? brush->nativeBrush : nullptr));
  }
  Status SetStartCap(LineCap cap) { return SetStatus(GdipSetPenStartCap(nativePen, cap)); }
  Status SetEndCap(LineCap cap) { return SetStatus(GdipSetPenEndCap(nativePen, cap)); }
  // Sets both end caps and the cap of the dashes in one call; the digits are part of the flat
  // function's exported name.
  Status SetLineCap(LineCap start, LineCap end, DashCap dash) {
    return SetStatus(GdipSetPenLineCap197819(nativePen, start, end, dash));
  }
  Status SetLineJoin(LineJoin join) { return SetStatus(GdipSetPenLineJoin(nativePen, join)); }
  Status SetDashStyle(DashStyle style) { return SetStatus(GdipSetPenDashStyle(nativePen, style)); }
  DashStyle GetDashStyle() const {
    DashStyle s = DashStyleSolid;
    SetStatus(GdipGetPenDashStyle(nativePen, &s));
    return s;
  }
  // Lengths alternate dash and gap and are multiples of the pen width. The array {3, 1} on a pen
  // of width 2 draws 6 units and skips 2. Setting a pattern also makes the dash style custom.
  Status SetDashPattern(const REAL* dashes, INT count) {
    return SetStatus(GdipSetPenDashArray(nativePen, dashes, count));
  }
  // Measured in pen widths like the pattern, so an offset of 1 on a pen of width 2 starts 2 units
  // into it.
  Status SetDashOffset(REAL offset) { return SetStatus(GdipSetPenDashOffset(nativePen, offset)); }
  REAL GetDashOffset() const {
    REAL o = 0;
    SetStatus(GdipGetPenDashOffset(nativePen, &o));
    return o;
  }
  // Chooses whether the stroke is centred on the outline or kept inside it; inset matters for
  // closed shapes whose stroke must not spill over the edge.
  Status SetAlignment(PenAlignment alignment) {
    return SetStatus(GdipSetPenMode(nativePen, alignment));
  }

 protected:
  explicit Pen(GpPen* native) : nativePen(native) {}
  GpPen* nativePen = nullptr;
  friend class Graphics;
  friend class GraphicsPath;
};

// Collects lines, curves and shapes as a list of points grouped into figures, to be drawn, filled,
// used as a clip or turned into a Region.
class GraphicsPath : public GdiplusBase {
 public:
  // The fill mode decides overlaps. With alternate, an area enclosed twice counts as outside and
  // leaves a hole; with winding, two outlines running in the same direction fill it.
  explicit GraphicsPath(FillMode mode = FillModeAlternate) {
    SetStatus(GdipCreatePath(mode, &nativePath));
  }
  ~GraphicsPath() {
    if (nativePath) GdipDeletePath(nativePath);
  }
  GraphicsPath(const GraphicsPath&) = delete;
  GraphicsPath& operator=(const GraphicsPath&) = delete;

  GraphicsPath* Clone() const {
    GpPath* c = nullptr;
    if (SetStatus(GdipClonePath(nativePath, &c)) != Ok) return nullptr;
    return new GraphicsPath(c);
  }
  // Empties the path and sets its fill mode back to alternate, so a path that used winding needs
  // SetFillMode again.
  Status Reset() { return SetStatus(GdipResetPath(nativePath)); }
  FillMode GetFillMode() const {
    FillMode m = FillModeAlternate;
    SetStatus(GdipGetPathFillMode(nativePath, &m));
    return m;
  }
  Status SetFillMode(FillMode mode) { return SetStatus(GdipSetPathFillMode(nativePath, mode)); }
  INT GetPointCount() const {
    INT n = 0;
    SetStatus(GdipGetPointCount(nativePath, &n));
    return n;
  }
  // Begins a new figure without closing the current one. Without it, the next line or arc is
  // joined to the last point by a straight line.
  Status StartFigure() { return SetStatus(GdipStartPathFigure(nativePath)); }
  // Joins the last point to the figure's first and ends it. A rounded rectangle can be made from
  // four AddArc calls and this: the joining lines form the straight sides.
  Status CloseFigure() { return SetStatus(GdipClosePathFigure(nativePath)); }

  // The REAL and INT forms are separate overloads, so all the coordinates should be of one type.
  // AddLine(0, 0, 1.5f, 2) mixes them and is ambiguous to the compiler.
  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    return SetStatus(GdipAddPathLine(nativePath, x1, y1, x2, y2));
  }
  Status AddLine(INT x1, INT y1, INT x2, INT y2) {
    return SetStatus(GdipAddPathLineI(nativePath, x1, y1, x2, y2));
  }
  Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  // Joins the points in sequence: count points give count - 1 segments, and the figure stays open.
  Status AddLines(const PointF* points, INT count) {
    return SetStatus(GdipAddPathLine2(nativePath, points, count));
  }
  // The rectangle bounds the whole ellipse from which the arc is cut. Angles are in degrees,
  // clockwise from the positive x axis: start 180 with sweep 90 is the top left quarter.
  Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    return SetStatus(GdipAddPathArc(nativePath, x, y, w, h, start, sweep));
  }
  Status AddArc(INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
    return SetStatus(GdipAddPathArcI(nativePath, x, y, w, h, start, sweep));
  }
  Status AddArc(const RectF& r, REAL start, REAL sweep) {
    return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  // The first and last points are the ends of the curve; the middle two are controls that pull it
  // and generally do not lie on it.
  Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
    return SetStatus(GdipAddPathBezier(nativePath, x1, y1, x2, y2, x3, y3, x4, y4));
  }
  Status AddBezier(const PointF& a, const PointF& b, const PointF& c, const PointF& d) {
    return AddBezier(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
  }
  Status AddEllipse(REAL x, REAL y, REAL w, REAL h) {
    return SetStatus(GdipAddPathEllipse(nativePath, x, y, w, h));
  }
  Status AddEllipse(INT x, INT y, INT w, INT h) {
    return SetStatus(GdipAddPathEllipseI(nativePath, x, y, w, h));
  }
  Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  Status AddEllipse(const Rect& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  Status AddRectangle(const RectF& r) {
    return SetStatus(GdipAddPathRectangle(nativePath, r.X, r.Y, r.Width, r.Height));
  }
  Status AddRectangle(const Rect& r) {
    return SetStatus(GdipAddPathRectangleI(nativePath, r.X, r.Y, r.Width, r.Height));
  }
  // Closes the shape by itself, so the first point need not be repeated at the end.
  Status AddPolygon(const PointF* points, INT count) {
    return SetStatus(GdipAddPathPolygon(nativePath, points, count));
  }
  Status AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    return SetStatus(GdipAddPathPie(nativePath, x, y, w, h, start, sweep));
  }
  Status AddPie(const RectF& r, REAL start, REAL sweep) {
    return AddPie(r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  // With connect set, the first figure of the other path continues this path's last open figure;
  // otherwise it starts separately.
  Status AddPath(const GraphicsPath* other, BOOL connect) {
    return SetStatus(GdipAddPathPath(nativePath, other ? other->nativePath : nullptr, connect));
  }
  // Changes the stored points for good, unlike a transform set on Graphics, which acts only while
  // drawing.
  Status Transform(const Matrix* m) {
    return SetStatus(GdipTransformPath(nativePath, m ? m->nativeMatrix : nullptr));
  }
  // The matrix and pen affect only the reported rectangle. Passing the pen enlarges it to cover
  // the stroke, which matters when the result is used as an area to repaint.
  Status GetBounds(RectF* bounds, const Matrix* m = nullptr, const Pen* pen = nullptr) const {
    return SetStatus(GdipGetPathWorldBounds(nativePath, bounds, m ? m->nativeMatrix : nullptr,
                                            pen ? pen->nativePen : nullptr));
  }
  BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
  BOOL IsVisible(const PointF& p, const Graphics* g = nullptr) const { return IsVisible(p.X, p.Y, g); }

 protected:
  explicit GraphicsPath(GpPath* native) : nativePath(native) {}
  GpPath* nativePath = nullptr;
  friend class Graphics;
  friend class Region;
  friend class PathGradientBrush;
};

// Marked inline because it is defined outside the class in a header, where several source files
// including it would otherwise each define it.
inline PathGradientBrush::PathGradientBrush(const GraphicsPath* path) {
  GpPathGradient* b = nullptr;
  SetStatus(GdipCreatePathGradientFromPath(path ? path->nativePath : nullptr, &b));
  nativeBrush = b;
}

// An area that can be combined with rectangles, paths and other regions. The combining methods
// change this object in place and leave the operand alone.
class Region : public GdiplusBase {
 public:
  // A new region is infinite, not empty. Call MakeEmpty before building up an area by unions, or
  // each union will still cover everything.
  Region() { SetStatus(GdipCreateRegion(&nativeRegion)); }
  explicit Region(const RectF& r) { SetStatus(GdipCreateRegionRect(&r, &nativeRegion)); }
  explicit Region(const Rect& r) { SetStatus(GdipCreateRegionRectI(&r, &nativeRegion)); }
  explicit Region(const GraphicsPath* path) {
    SetStatus(GdipCreateRegionPath(path ? path->nativePath : nullptr, &nativeRegion));
  }
  ~Region() {
    if (nativeRegion) GdipDeleteRegion(nativeRegion);
  }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  Region* Clone() const {
    GpRegion* c = nullptr;
    if (SetStatus(GdipCloneRegion(nativeRegion, &c)) != Ok) return nullptr;
    return new Region(c);
  }
  Status MakeInfinite() { return SetStatus(GdipSetInfinite(nativeRegion)); }
  Status MakeEmpty() { return SetStatus(GdipSetEmpty(nativeRegion)); }

  // The combining methods differ only in mode and go through four protected helpers, one per
  // operand type. For a region spanning x from 0 to 10 and an operand from 5 to 15, Intersect
  // leaves 5 to 10, Union 0 to 15, and Xor 0 to 5 with 10 to 15.
  Status Intersect(const RectF& r) { return CombineRect(r, CombineModeIntersect); }
  Status Intersect(const Rect& r) { return CombineRectI(r, CombineModeIntersect); }
  Status Intersect(const GraphicsPath* p) { return CombinePath(p, CombineModeIntersect); }
  Status Intersect(const Region* r) { return CombineRegion(r, CombineModeIntersect); }
  Status Union(const RectF& r) { return CombineRect(r, CombineModeUnion); }
  Status Union(const Rect& r) { return CombineRectI(r, CombineModeUnion); }
  Status Union(const GraphicsPath* p) { return CombinePath(p, CombineModeUnion); }
  Status Union(const Region* r) { return CombineRegion(r, CombineModeUnion); }
  Status Xor(const RectF& r) { return CombineRect(r, CombineModeXor); }
  Status Xor(const Rect& r) { return CombineRectI(r, CombineModeXor); }
  Status Xor(const GraphicsPath* p) { return CombinePath(p, CombineModeXor); }
  Status Xor(const Region* r) { return CombineRegion(r, CombineModeXor); }
  // Keeps this region minus the operand: 0 to 10 excluding 5 to 15 leaves 0 to 5.
  Status Exclude(const RectF& r) { return CombineRect(r, CombineModeExclude); }
  Status Exclude(const Rect& r) { return CombineRectI(r, CombineModeExclude); }
  Status Exclude(const GraphicsPath* p) { return CombinePath(p, CombineModeExclude); }
  Status Exclude(const Region* r) { return CombineRegion(r, CombineModeExclude); }
  // The reverse of Exclude, keeping the operand minus this region: 0 to 10 with 5 to 15 leaves 10
  // to 15.
  Status Complement(const RectF& r) { return CombineRect(r, CombineModeComplement); }
  Status Complement(const Rect& r) { return CombineRectI(r, CombineModeComplement); }
  Status Complement(const GraphicsPath* p) { return CombinePath(p, CombineModeComplement); }
  Status Complement(const Region* r) { return CombineRegion(r, CombineModeComplement); }

  Status Translate(REAL dx, REAL dy) { return SetStatus(GdipTranslateRegion(nativeRegion, dx, dy)); }
  // Goes through the REAL form, which is exact for offsets up to about 16.7 million.
  Status Translate(INT dx, INT dy) {
    return Translate(static_cast<REAL>(dx), static_cast<REAL>(dy));
  }
  Status Transform(const Matrix* m) {
    return SetStatus(GdipTransformRegion(nativeRegion, m ? m->nativeMatrix : nullptr));
  }

  BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
  BOOL IsVisible(INT x, INT y, const Graphics* g = nullptr) const {
    return IsVisible(static_cast<REAL>(x), static_cast<REAL>(y), g);
  }
  BOOL IsVisible(const PointF& p, const Graphics* g = nullptr) const { return IsVisible(p.X, p.Y, g); }
  BOOL IsVisible(const Point& p, const Graphics* g = nullptr) const { return IsVisible(p.X, p.Y, g); }
  // The graphics matters because emptiness is judged under its transform and resolution.
  BOOL IsEmpty(const Graphics* g) const;
  BOOL IsInfinite(const Graphics* g) const;
  Status GetBounds(RectF* bounds, const Graphics* g) const;
  // An HRGN of the region in the graphics' device space (null for the infinite region); the
  // caller deletes it.
  HRGN GetHRGN(const Graphics* g) const;

 protected:
  explicit Region(GpRegion* native) : nativeRegion(native) {}
  Status CombineRect(const RectF& r, CombineMode m) {
    return SetStatus(GdipCombineRegionRect(nativeRegion, &r, m));
  }
  Status CombineRectI(const Rect& r, CombineMode m) {
    return SetStatus(GdipCombineRegionRectI(nativeRegion, &r, m));
  }
  Status CombinePath(const GraphicsPath* p, CombineMode m) {
    return SetStatus(GdipCombineRegionPath(nativeRegion, p ? p->nativePath : nullptr, m));
  }
  Status CombineRegion(const Region* r, CombineMode m) {
    return SetStatus(GdipCombineRegionRegion(nativeRegion, r ? r->nativeRegion : nullptr, m));
  }
  GpRegion* nativeRegion = nullptr;
  friend class Graphics;
};

// Owns a typeface family, or none at all. The shared generic families are reached through the
// static methods and must not be deleted by callers.
class FontFamily : public GdiplusBase {
 public:
  // An empty family serves as a slot to be filled later, by Font::GetFamily, GetFamilies or the
  // Generic helper.
  FontFamily() = default;
  // The collection is ignored: the lookup passes null, which means the installed fonts.
  explicit FontFamily(const WCHAR* name, const FontCollection* collection = nullptr) {
    (void)collection;
    SetStatus(GdipCreateFontFamilyFromName(name, nullptr, &nativeFamily));
  }
  ~FontFamily() {
    if (nativeFamily) GdipDeleteFontFamily(nativeFamily);
  }
  FontFamily(const FontFamily&) = delete;
  FontFamily& operator=(const FontFamily&) = delete;

  // The number picks this family's slot in Generic's array, so each generic family must keep an
  // index of its own from 0 to 2.
  static const FontFamily* GenericSansSerif() { return Generic(GdipGetGenericFontFamilySansSerif, 0); }
  static const FontFamily* GenericSerif() { return Generic(GdipGetGenericFontFamilySerif, 1); }
  static const FontFamily* GenericMonospace() { return Generic(GdipGetGenericFontFamilyMonospace, 2); }

  // Uses the constructor that also takes a status, with Ok because the clone has already succeeded
  // here.
  FontFamily* Clone() const {
    GpFontFamily* c = nullptr;
    if (SetStatus(GdipCloneFontFamily(nativeFamily, &c)) != Ok) return nullptr;
    return new FontFamily(c, Ok);
  }
  // Name must have room for LF_FACESIZE characters. The bound in the parameter is not checked by
  // the compiler, since an array parameter is really a pointer.
  Status GetFamilyName(WCHAR name[LF_FACESIZE], WORD language = 0) const {
    return SetStatus(GdipGetFamilyName(nativeFamily, name, language));
  }
  BOOL IsAvailable() const { return nativeFamily != nullptr; }
  // Answers FALSE both for a missing style and for a failed query.
  BOOL IsStyleAvailable(INT style) const {
    BOOL yes = FALSE;
    return SetStatus(GdipIsStyleAvailable(nativeFamily, style, &yes)) == Ok ? yes : FALSE;
  }
  // Design units.
  UINT16 GetEmHeight(INT style) const { return Metric(GdipGetEmHeight, style); }
  // Multiply by the font size and divide by GetEmHeight to leave design units. With an ascent of
  // 1854, an em height of 2048 and a size of 16, the ascent is about 14.5.
  UINT16 GetCellAscent(INT style) const { return Metric(GdipGetCellAscent, style); }
  UINT16 GetCellDescent(INT style) const { return Metric(GdipGetCellDescent, style); }
  UINT16 GetLineSpacing(INT style) const { return Metric(GdipGetLineSpacing, style); }

 protected:
  FontFamily(GpFontFamily* native, Status status) : nativeFamily(native) { SetStatus(status); }
  // Shared body of the metric getters, which differ only in the flat function passed in. It
  // returns 0 on failure, so check GetEmHeight before dividing by it.
  UINT16 Metric(GpStatus (*get)(const GpFontFamily*, INT, UINT16*), INT style) const {
    UINT16 v = 0;
    SetStatus(get(nativeFamily, style, &v));
    return v;
  }
  // The generic families are made once, when first asked for after start-up.
  static const FontFamily* Generic(GpStatus (*make)(GpFontFamily**), int index) {
    // The array lives until the program ends, which is why callers may hold the returned pointers
    // without owning them.
    static FontFamily families[3];
    FontFamily& f = families[index];
    // An empty slot is tried again on each request, so a call made before GDI+ was started does
    // not spoil later ones. The failure stays in that family's status.
    if (!f.nativeFamily) f.SetStatus(make(&f.nativeFamily));
    return &f;
  }
  GpFontFamily* nativeFamily = nullptr;
  friend class Font;
  friend class FontCollection;
};

// Base for sets of families. The destructor does not release nativeFontCollection.
class FontCollection : public GdiplusBase {
 public:
  virtual ~FontCollection() = default;
  // Ask for this first to size the array passed to GetFamilies.
  INT GetFamilyCount() const {
    INT n = 0;
    SetStatus(GdipGetFontCollectionFamilyCount(nativeFontCollection, &n));
    return n;
  }
  // Copies of up to `wanted` families into `families` (which must hold that many).
  Status GetFamilies(INT wanted, FontFamily* families, INT* found) const {
    if (wanted <= 0 || !families || !found) return SetStatus(InvalidParameter);
    // Holds the handles listed by GDI+ for the length of this call. Wanted is known to be positive
    // here, so the cast cannot wrap.
    std::vector<GpFontFamily*> list(static_cast<size_t>(wanted), nullptr);
    Status s = SetStatus(GdipGetFontCollectionFamilyList(nativeFontCollection, wanted, list.data(), found));
    if (s != Ok) return s;
    // Only the first *found slots are touched; any after them keep their old contents.
    for (INT i = 0; i < *found; ++i) {
      // Releasing the old handle first lets the caller reuse an array. The pointer is then set to
      // null so that a failed clone leaves an empty slot and not a deleted handle.
      if (families[i].nativeFamily) GdipDeleteFontFamily(families[i].nativeFamily);
      families[i].nativeFamily = nullptr;
      // Each slot gets a clone because its destructor deletes what it holds. A clone that fails is
      // recorded in that slot's status, and the method still returns Ok.
      families[i].SetStatus(GdipCloneFontFamily(list[static_cast<size_t>(i)], &families[i].nativeFamily));
    }
    return Ok;
  }

 protected:
  FontCollection() = default;
  GpFontCollection* nativeFontCollection = nullptr;
};

class InstalledFontCollection : public FontCollection {
 public:
  InstalledFontCollection() { SetStatus(GdipNewInstalledFontCollection(&nativeFontCollection)); }
};

// Owns a font: a family at a given size, style and unit.
class Font : public GdiplusBase {
 public:
  // Makes the font from the one currently selected into hdc.
  explicit Font(HDC hdc) { SetStatus(GdipCreateFontFromDC(hdc, &nativeFont)); }
  Font(HDC hdc, const LOGFONTA* lf) { SetStatus(GdipCreateFontFromLogfontA(hdc, lf, &nativeFont)); }
  Font(HDC hdc, const LOGFONTW* lf) { SetStatus(GdipCreateFontFromLogfontW(hdc, lf, &nativeFont)); }
  // The size is in points by default; pass UnitPixel for pixels. At 96 dots per inch, 12 points
  // are 16 pixels.
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint) {
    SetStatus(GdipCreateFont(family ? family->nativeFamily : nullptr, emSize, style, unit, &nativeFont));
  }
  // A family the system lacks falls back to the generic sans-serif family.
  Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
       const FontCollection* collection = nullptr) {
    (void)collection;
    // The failed lookup is recorded in this local and not in the font, so falling back leaves the
    // font's own status at Ok if creation then succeeds.
    FontFamily family(familyName);
    // Use may point to the local family, which is destroyed when the constructor returns, so it
    // must not be stored.
    const FontFamily* use = family.IsAvailable() ? &family : FontFamily::GenericSansSerif();
    SetStatus(GdipCreateFont(use->nativeFamily, emSize, style, unit, &nativeFont));
  }
  ~Font() {
    if (nativeFont) GdipDeleteFont(nativeFont);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  Font* Clone() const {
    GpFont* c = nullptr;
    if (SetStatus(GdipCloneFont(nativeFont, &c)) != Ok) return nullptr;
    return new Font(c);
  }
  // The number is in the unit reported by GetUnit, so it must not be read as pixels without
  // checking.
  REAL GetSize() const {
    REAL s = 0;
    SetStatus(GdipGetFontSize(nativeFont, &s));
    return s;
  }
  INT GetStyle() const {
    INT s = 0;
    SetStatus(GdipGetFontStyle(nativeFont, &s));
    return s;
  }
  Unit GetUnit() const {
    Unit u = UnitPoint;
    SetStatus(GdipGetFontUnit(nativeFont, &u));
    return u;
  }
  REAL GetHeight(const Graphics* g) const;
  // The family's old handle is released before the query, so after a failure the family is empty.
  // That failure is recorded on the font, not on the family.
  Status GetFamily(FontFamily* family) const {
    if (!family) return SetStatus(InvalidParameter);
    if (family->nativeFamily) GdipDeleteFontFamily(family->nativeFamily);
    family->nativeFamily = nullptr;
    return SetStatus(GdipGetFamily(nativeFont, &family->nativeFamily));
  }
  BOOL IsAvailable() const { return nativeFont != nullptr; }
  // The graphics supplies the resolution needed to turn the font size into the pixel height of a
  // LOGFONT.
  Status GetLogFontA(const Graphics* g, LOGFONTA* lf) const;
  Status GetLogFontW(const Graphics* g, LOGFONTW* lf) const;

 protected:
  explicit Font(GpFont* native) : nativeFont(native) {}
  GpFont* nativeFont = nullptr;
  friend class Graphics;
};

// Layout settings for text: flags, alignment along and across the lines, trimming and the
// treatment of & characters.
class StringFormat : public GdiplusBase {
 public:
  explicit StringFormat(INT flags = 0, WORD language = 0) {
    SetStatus(GdipCreateStringFormat(flags, language, &nativeFormat));
  }
  // Copies the settings of another format; this is what Clone uses.
  explicit StringFormat(const StringFormat* other) {
    SetStatus(GdipCloneStringFormat(other ? other->nativeFormat : nullptr, &nativeFormat));
  }
  ~StringFormat() {
    if (nativeFormat) GdipDeleteStringFormat(nativeFormat);
  }
  StringFormat(const StringFormat&) = delete;
  StringFormat& operator=(const StringFormat&) = delete;

  // One shared object, made on first use and kept until the program ends. Do not delete it; to
  // change a setting, work on a Clone.
  static const StringFormat* GenericDefault() {
    static StringFormat format(0);
    return &format;
  }
  static const StringFormat* GenericTypographic() {
    static StringFormat format(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                               StringFormatFlagsNoClip);
    // A static initialiser runs once, so trimming is set on the first call only. The comma
    // expression makes the call and then yields true; it must come after format, which it uses.
    static bool trimmed = (format.SetTrimming(StringTrimmingNone), true);
    (void)trimmed;
    return &format;
  }

  // Unlike Clone on the other wrappers, this does not return null on failure: the status has to be
  // read from the new object.
  StringFormat* Clone() const { return new StringFormat(this); }
  // Replaces the whole set of flags. To add one, combine it with the result of GetFormatFlags.
  Status SetFormatFlags(INT flags) { return SetStatus(GdipSetStringFormatFlags(nativeFormat, flags)); }
  INT GetFormatFlags() const {
    INT f = 0;
    SetStatus(GdipGetStringFormatFlags(nativeFormat, &f));
    return f;
  }
  // Near means left for left-to-right text and right for right-to-left text.
  Status SetAlignment(StringAlignment a) { return SetStatus(GdipSetStringFormatAlign(nativeFormat, a)); }
  StringAlignment GetAlignment() const {
    StringAlignment a = StringAlignmentNear;
    SetStatus(GdipGetStringFormatAlign(nativeFormat, &a));
    return a;
  }
  // Places the text vertically in its layout rectangle; Near is the top for horizontal text.
  Status SetLineAlignment(StringAlignment a) {
    return SetStatus(GdipSetStringFormatLineAlign(nativeFormat, a));
  }
  StringAlignment GetLineAlignment() const {
    StringAlignment a = StringAlignmentNear;
    SetStatus(GdipGetStringFormatLineAlign(nativeFormat, &a));
    return a;
  }
  Status SetTrimming(StringTrimming t) { return SetStatus(GdipSetStringFormatTrimming(nativeFormat, t)); }
  StringTrimming GetTrimming() const {
    StringTrimming t = StringTrimmingNone;
    SetStatus(GdipGetStringFormatTrimming(nativeFormat, &t));
    return t;
  }
  // Decides whether & is drawn as it is, underlines the following character, or is dropped without
  // an underline.
  Status SetHotkeyPrefix(HotkeyPrefix p) {
    return SetStatus(GdipSetStringFormatHotkeyPrefix(nativeFormat, p));
  }

 protected:
  GpStringFormat* nativeFormat = nullptr;
  friend class Graphics;
};

// Draws onto a device context, window or image, and keeps the transform, clip and quality settings
// that later calls use. The drawing methods pass null on for a null pen, brush, path or image and
// return the status that the flat call gives.
class Graphics : public GdiplusBase {
 public:
  // The device context stays the caller's, and must remain valid for as long as this object
  // exists.
  explicit Graphics(HDC hdc) { SetStatus(GdipCreateFromHDC(hdc, &nativeGraphics)); }
  explicit Graphics(HWND hwnd, BOOL icm = FALSE) {
    (void)icm;
    SetStatus(GdipCreateFromHWND(hwnd, &nativeGraphics));
  }
  // Drawing goes into the image's own pixels, so the image must outlive this object.
  explicit Graphics(Image* image) {
    SetStatus(GdipGetImageGraphicsContext(image ? image->nativeImage : nullptr, &nativeGraphics));
  }
  // Should run before the device context is released or the target image is deleted.
  ~Graphics() {
    if (nativeGraphics) GdipDeleteGraphics(nativeGraphics);
  }
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // These factories return an object even on failure, so check GetLastStatus. The caller deletes
  // it.
  static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
  static Graphics* FromHWND(HWND hwnd, BOOL icm = FALSE) { return new Graphics(hwnd, icm); }
  static Graphics* FromImage(Image* image) { return new Graphics(image); }

  Status SetSmoothingMode(SmoothingMode m) { return SetStatus(GdipSetSmoothingMode(nativeGraphics, m)); }
  // The Invalid value comes back if the query fails.
  SmoothingMode GetSmoothingMode() const {
    SmoothingMode m = SmoothingModeInvalid;
    SetStatus(GdipGetSmoothingMode(nativeGraphics, &m));
    return m;
  }
  Status SetInterpolationMode(InterpolationMode m) {
    return SetStatus(GdipSetInterpolationMode(nativeGraphics, m));
  }
  InterpolationMode GetInterpolationMode() const {
    InterpolationMode m = InterpolationModeInvalid;
    SetStatus(GdipGetInterpolationMode(nativeGraphics, &m));
    return m;
  }
  // Source-over blends by alpha with what is already there; source-copy overwrites it, alpha
  // included.
  Status SetCompositingMode(CompositingMode m) {
    return SetStatus(GdipSetCompositingMode(nativeGraphics, m));
  }
  Status SetCompositingQuality(CompositingQuality q) {
    return SetStatus(GdipSetCompositingQuality(nativeGraphics, q));
  }
  Status SetPixelOffsetMode(PixelOffsetMode m) {
    return SetStatus(GdipSetPixelOffsetMode(nativeGraphics, m));
  }
  Status SetTextRenderingHint(TextRenderingHint h) {
    return SetStatus(GdipSetTextRenderingHint(nativeGraphics, h));
  }
  // Replaces the pixels within the clip without blending, so clearing to Transparent makes an
  // alpha bitmap see-through.
  Status Clear(const Color& c) { return SetStatus(GdipGraphicsClear(nativeGraphics, c.GetValue())); }
  // Until the matching ReleaseHDC, GDI+ treats this object as busy and refuses drawing calls on
  // it, so keep the GDI work between the two short. A null result means failure.
  HDC GetHDC() {
    HDC hdc = nullptr;
    SetStatus(GdipGetDC(nativeGraphics, &hdc));
    return hdc;
  }
  // Returns nothing, so a failure is seen only through GetLastStatus.
  void ReleaseHDC(HDC hdc) { SetStatus(GdipReleaseDC(nativeGraphics, hdc)); }

  Status SetTransform(const Matrix* m) {
    return SetStatus(GdipSetWorldTransform(nativeGraphics, m ? m->nativeMatrix : nullptr));
  }
  // Copies the current transform into m, which must already be a valid Matrix.
  Status GetTransform(Matrix* m) const {
    return SetStatus(GdipGetWorldTransform(nativeGraphics, m ? m->nativeMatrix : nullptr));
  }
  Status ResetTransform() { return SetStatus(GdipResetWorldTransform(nativeGraphics)); }
  Status MultiplyTransform(const Matrix* m, MatrixOrder order = MatrixOrderPrepend) {
    return SetStatus(GdipMultiplyWorldTransform(nativeGraphics, m ? m->nativeMatrix : nullptr, order));
  }
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend) {
    return SetStatus(GdipTranslateWorldTransform(nativeGraphics, dx, dy, order));
  }
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend) {
    return SetStatus(GdipScaleWorldTransform(nativeGraphics, sx, sy, order));
  }
  // By default each new step is applied to points before the earlier ones. TranslateTransform(100,
  // 50) followed by RotateTransform(30) turns a shape about its own origin and then moves it to
  // (100, 50).
  Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend) {
    return SetStatus(GdipRotateWorldTransform(nativeGraphics, angle, order));
  }
  // Remembers the transform, clip and quality settings, and returns a token for Restore. The token
  // is 0 if saving failed.
  GraphicsState Save() const {
    GraphicsState s = 0;
    SetStatus(GdipSaveGraphics(nativeGraphics, &s));
    return s;
  }
  // Also discards any states saved after s, so nested pairs must be restored from the inside out.
  Status Restore(GraphicsState s) { return SetStatus(GdipRestoreGraphics(nativeGraphics, s)); }

  // The default mode discards the previous clip; use IntersectClip to narrow it. The rectangle is
  // read under the transform in force at the time of the call.
  Status SetClip(const Rect& r, CombineMode m = CombineModeReplace) {
    return SetStatus(GdipSetClipRectI(nativeGraphics, r.X, r.Y, r.Width, r.Height, m));
  }
  Status SetClip(const RectF& r, CombineMode m = CombineModeReplace) {
    return SetStatus(GdipSetClipRect(nativeGraphics, r.X, r.Y, r.Width, r.Height, m));
  }
  Status SetClip(const GraphicsPath* p, CombineMode m = CombineModeReplace) {
    return SetStatus(GdipSetClipPath(nativeGraphics, p ? p->nativePath : nullptr, m));
  }
  Status SetClip(const Region* r, CombineMode m = CombineModeReplace) {
    return SetStatus(GdipSetClipRegion(nativeGraphics, r ? r->nativeRegion : nullptr, m));
  }
  Status IntersectClip(const Rect& r) { return SetClip(r, CombineModeIntersect); }
  Status IntersectClip(const RectF& r) { return SetClip(r, CombineModeIntersect); }
  Status IntersectClip(const Region* r) { return SetClip(r, CombineModeIntersect); }
  Status ExcludeClip(const Rect& r) { return SetClip(r, CombineModeExclude); }
  Status ExcludeClip(const RectF& r) { return SetClip(r, CombineModeExclude); }
  Status ExcludeClip(const Region* r) { return SetClip(r, CombineModeExclude); }
  Status ResetClip() { return SetStatus(GdipResetClip(nativeGraphics)); }
  // Fills an existing region; the caller creates r first.
  Status GetClip(Region* r) const {
    return SetStatus(GdipGetClip(nativeGraphics, r ? r->nativeRegion : nullptr));
  }

  // The pen may be null, in which case null is passed on and the wrapper does not read through it;
  // the other drawing calls do likewise.
  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    return SetStatus(GdipDrawLine(nativeGraphics, pen ? pen->nativePen : nullptr, x1, y1, x2, y2));
  }
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
    return SetStatus(GdipDrawLineI(nativeGraphics, pen ? pen->nativePen : nullptr, x1, y1, x2, y2));
  }
  Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
    return DrawLine(pen, a.X, a.Y, b.X, b.Y);
  }
  Status DrawLine(const Pen* pen, const Point& a, const Point& b) {
    return DrawLine(pen, a.X, a.Y, b.X, b.Y);
  }
  Status DrawLines(const Pen* pen, const PointF* points, INT count) {
    return SetStatus(GdipDrawLines(nativeGraphics, pen ? pen->nativePen : nullptr, points, count));
  }
  // The outline lies on the edges, so with a one-pixel pen a rectangle of width 10 at x = 0 covers
  // columns 0 to 10. To stay inside a 10-pixel area, pass a width of 9.
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    return SetStatus(GdipDrawRectangle(nativeGraphics, pen ? pen->nativePen : nullptr, x, y, w, h));
  }
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
    return SetStatus(GdipDrawRectangleI(nativeGraphics, pen ? pen->nativePen : nullptr, x, y, w, h));
  }
  Status DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
  // Covers the interior only: width 10 at x = 0 fills columns 0 to 9, one fewer than DrawRectangle
  // touches with the same numbers.
  Status FillRectangle(const Brush* b, REAL x, REAL y, REAL w, REAL h) {
    return SetStatus(GdipFillRectangle(nativeGraphics, b ? b->nativeBrush : nullptr, x, y, w, h));
  }
  Status FillRectangle(const Brush* b, INT x, INT y, INT w, INT h) {
    return SetStatus(GdipFillRectangleI(nativeGraphics, b ? b->nativeBrush : nullptr, x, y, w, h));
  }
  Status FillRectangle(const Brush* b, const RectF& r) { return FillRectangle(b, r.X, r.Y, r.Width, r.Height); }
  Status FillRectangle(const Brush* b, const Rect& r) { return FillRectangle(b, r.X, r.Y, r.Width, r.Height); }
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    return SetStatus(GdipDrawEllipse(nativeGraphics, pen ? pen->nativePen : nullptr, x, y, w, h));
  }
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h) {
    return SetStatus(GdipDrawEllipseI(nativeGraphics, pen ? pen->nativePen : nullptr, x, y, w, h));
  }
  Status DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawEllipse(const Pen* pen, const Rect& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
  Status FillEllipse(const Brush* b, REAL x, REAL y, REAL w, REAL h) {
    return SetStatus(GdipFillEllipse(nativeGraphics, b ? b->nativeBrush : nullptr, x, y, w, h));
  }
  Status FillEllipse(const Brush* b, INT x, INT y, INT w, INT h) {
    return SetStatus(GdipFillEllipseI(nativeGraphics, b ? b->nativeBrush : nullptr, x, y, w, h));
  }
  Status FillEllipse(const Brush* b, const RectF& r) { return FillEllipse(b, r.X, r.Y, r.Width, r.Height); }
  Status FillEllipse(const Brush* b, const Rect& r) { return FillEllipse(b, r.X, r.Y, r.Width, r.Height); }
  // Angles follow the same rule as GraphicsPath::AddArc, and the rectangle again bounds the full
  // ellipse.
  Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    return SetStatus(GdipDrawArc(nativeGraphics, pen ? pen->nativePen : nullptr, x, y, w, h, start, sweep));
  }
  Status DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
    return DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  Status DrawBezier(const Pen* pen, const PointF& a, const PointF& b, const PointF& c, const PointF& d) {
    return SetStatus(GdipDrawBezier(nativeGraphics, pen ? pen->nativePen : nullptr, a.X, a.Y, b.X,
                                    b.Y, c.X, c.Y, d.X, d.Y));
  }
  Status DrawPolygon(const Pen* pen, const PointF* points, INT count) {
    return SetStatus(GdipDrawPolygon(nativeGraphics, pen ? pen->nativePen : nullptr, points, count));
  }
  // Mode settles areas where the outline crosses itself, as the fill mode of a path does.
  Status FillPolygon(const Brush* b, const PointF* points, INT count, FillMode mode = FillModeAlternate) {
    return SetStatus(GdipFillPolygon(nativeGraphics, b ? b->nativeBrush : nullptr, points, count, mode));
  }
  Status FillPie(const Brush* b, const RectF& r, REAL start, REAL sweep) {
    return SetStatus(GdipFillPie(nativeGraphics, b ? b->nativeBrush : nullptr, r.X, r.Y, r.Width,
                                 r.Height, start, sweep));
  }
  Status DrawPath(const Pen* pen, const GraphicsPath* path) {
    return SetStatus(GdipDrawPath(nativeGraphics, pen ? pen->nativePen : nullptr,
                                  path ? path->nativePath : nullptr));
  }
  // Figures left open are filled as if closed by a straight line.
  Status FillPath(const Brush* b, const GraphicsPath* path) {
    return SetStatus(GdipFillPath(nativeGraphics, b ? b->nativeBrush : nullptr,
                                  path ? path->nativePath : nullptr));
  }
  Status FillRegion(const Brush* b, const Region* r) {
    return SetStatus(GdipFillRegion(nativeGraphics, b ? b->nativeBrush : nullptr,
                                    r ? r->nativeRegion : nullptr));
  }

  // Without a size, GDI+ uses the image's physical size: an image stored at 192 dots per inch
  // appears at half its pixel size on a 96 dpi surface. Give a width and height to fix the result.
  Status DrawImage(Image* image, INT x, INT y) {
    return SetStatus(GdipDrawImageI(nativeGraphics, native(image), x, y));
  }
  Status DrawImage(Image* image, REAL x, REAL y) {
    return SetStatus(GdipDrawImage(nativeGraphics, native(image), x, y));
  }
  Status DrawImage(Image* image, const Point& p) { return DrawImage(image, p.X, p.Y); }
  Status DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }
  // Stretches or shrinks the whole image to fit, using the current interpolation mode.
  Status DrawImage(Image* image, INT x, INT y, INT w, INT h) {
    return SetStatus(GdipDrawImageRectI(nativeGraphics, native(image), x, y, w, h));
  }
  Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
    return SetStatus(GdipDrawImageRect(nativeGraphics, native(image), x, y, w, h));
  }
  Status DrawImage(Image* image, const Rect& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
  Status DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
  // Draws the part of the image given by sx, sy, sw and sh into dst, scaling if the sizes differ.
  // Unit applies to the source part, normally UnitPixel. Attrs is where colour matrices and gamma
  // come in.
  Status DrawImage(Image* image, const RectF& dst, REAL sx, REAL sy, REAL sw, REAL sh, Unit unit,
                   const ImageAttributes* attrs = nullptr, void* callback = nullptr,
                   void* callback_data = nullptr) {
    return SetStatus(GdipDrawImageRectRect(nativeGraphics, native(image), dst.X, dst.Y, dst.Width,
                                           dst.Height, sx, sy, sw, sh, unit,
                                           attrs ? attrs->nativeImageAttr : nullptr, callback,
                                           callback_data));
  }
  Status DrawImage(Image* image, const Rect& dst, INT sx, INT sy, INT sw, INT sh, Unit unit,
                   const ImageAttributes* attrs = nullptr, void* callback = nullptr,
                   void* callback_data = nullptr) {
    return SetStatus(GdipDrawImageRectRectI(nativeGraphics, native(image), dst.X, dst.Y, dst.Width,
                                            dst.Height, sx, sy, sw, sh, unit,
                                            attrs ? attrs->nativeImageAttr : nullptr, callback,
                                            callback_data));
  }

  // A length of -1 means that the text ends at its null character. A layout width of 0 turns
  // wrapping off.
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                    const StringFormat* format, const Brush* brush) {
    return SetStatus(GdipDrawString(nativeGraphics, text, length, font ? font->nativeFont : nullptr,
                                    &layout, format ? format->nativeFormat : nullptr,
                                    brush ? brush->nativeBrush : nullptr));
  }
  // The zero-sized rectangle gives a starting point with no limit on width or height. The format's
  // alignment is then taken relative to that point.
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                    const StringFormat* format, const Brush* brush) {
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
  }
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                    const Brush* brush) {
    return DrawString(text, length, font, origin, nullptr, brush);
  }
  // Reports in bounds the space that the text needs within layout. Fitted and lines are optional
  // and receive the characters that fit and the lines used. Measure with the same format as the
  // drawing, or the sizes will not match.
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                       const StringFormat* format, RectF* bounds, INT* fitted = nullptr,
                       INT* lines = nullptr) const {
    return SetStatus(GdipMeasureString(nativeGraphics, text, length,
                                       font ? font->nativeFont : nullptr, &layout,
                                       format ? format->nativeFormat : nullptr, bounds, fitted, lines));
  }
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                       const StringFormat* format, RectF* bounds) const {
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, bounds);
  }
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                       RectF* bounds) const {
    return MeasureString(text, length, font, layout, nullptr, bounds);
  }

  // Lends the handle; this object still deletes it.
  GpGraphics* GetNativeGraphics() const { return nativeGraphics; }

 private:
  // Reads the handle inside an image, passing null through, so the DrawImage overloads need no
  // test of their own.
  static GpImage* native(Image* image) { return image ? image->nativeImage : nullptr; }
  GpGraphics* nativeGraphics = nullptr;
  // These classes take a Graphics as context and read its handle in the bodies below.
  friend class Region;
  friend class GraphicsPath;
  friend class Font;
};

// Placed after Graphics because the body reads its handle. With a graphics given, the test takes
// its transform into account; FALSE also covers a failed test.
inline BOOL GraphicsPath::IsVisible(REAL x, REAL y, const Graphics* g) const {
  BOOL r = FALSE;
  SetStatus(GdipIsVisiblePathPoint(nativePath, x, y, g ? g->nativeGraphics : nullptr, &r));
  return r;
}

inline BOOL Region::IsVisible(REAL x, REAL y, const Graphics* g) const {
  BOOL r = FALSE;
  SetStatus(GdipIsVisibleRegionPoint(nativeRegion, x, y, g ? g->nativeGraphics : nullptr, &r));
  return r;
}

inline BOOL Region::IsEmpty(const Graphics* g) const {
  BOOL r = FALSE;
  SetStatus(GdipIsEmptyRegion(nativeRegion, g ? g->nativeGraphics : nullptr, &r));
  return r;
}

inline BOOL Region::IsInfinite(const Graphics* g) const {
  BOOL r = FALSE;
  SetStatus(GdipIsInfiniteRegion(nativeRegion, g ? g->nativeGraphics : nullptr, &r));
  return r;
}

inline Status Region::GetBounds(RectF* bounds, const Graphics* g) const {
  return SetStatus(GdipGetRegionBounds(nativeRegion, g ? g->nativeGraphics : nullptr, bounds));
}

// Null is also the result on failure, so read GetLastStatus to tell that from an infinite region.
inline HRGN Region::GetHRGN(const Graphics* g) const {
  HRGN h = nullptr;
  SetStatus(GdipGetRegionHRgn(nativeRegion, g ? g->nativeGraphics : nullptr, &h));
  return h;
}

// The line spacing of the font, measured for the graphics given, so it can differ between a screen
// and a printer.
inline REAL Font::GetHeight(const Graphics* g) const {
  REAL h = 0;
  SetStatus(GdipGetFontHeight(nativeFont, g ? g->nativeGraphics : nullptr, &h));
  return h;
}
inline Status Font::GetLogFontA(const Graphics* g, LOGFONTA* lf) const {
  return SetStatus(GdipGetLogFontA(nativeFont, g ? g->nativeGraphics : nullptr, lf));
}
inline Status Font::GetLogFontW(const Graphics* g, LOGFONTW* lf) const {
  return SetStatus(GdipGetLogFontW(nativeFont, g ? g->nativeGraphics : nullptr, lf));
}

// The codecs, as the system lists them.
inline Status GetImageEncodersSize(UINT* count, UINT* size) { return GdipGetImageEncodersSize(count, size); }
// Both numbers come from GetImageEncodersSize, called just before. Size is in bytes and exceeds
// count structures, because the strings they point to follow in the same block. Allocate size
// bytes, and keep the block while the entries are in use.
inline Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
  return GdipGetImageEncoders(count, size, encoders);
}
inline Status GetImageDecodersSize(UINT* count, UINT* size) { return GdipGetImageDecodersSize(count, size); }
// Works like GetImageEncoders, with its numbers taken from GetImageDecodersSize. These free
// functions have no wrapper to keep a status, so the return value is the only report of failure.
inline Status GetImageDecoders(UINT count, UINT size, ImageCodecInfo* decoders) {
  return GdipGetImageDecoders(count, size, decoders);
}

}  // namespace Gdiplus
