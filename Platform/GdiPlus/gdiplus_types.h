// Value types, enumerations and constants of the GDI+ subset, shaped as the program's code
// writes them (Gdiplus::Status, Gdiplus::RectF, PixelFormat32bppPARGB, ...).
#pragma once

#include <cstdint>

#include "win32_types.h"

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;  // 0xAARRGGBB
using PixelFormat = INT;
using GraphicsState = UINT;

// Ok is zero, so a Status used as a plain condition is true on failure. The bitmap functions
// return WrongState for a second lock or an unlock without a lock, and Win32Error when reading a
// file or stream fails.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};
using GpStatus = Status;

// --- Pixel formats: index | bits per pixel << 8 | flags ---
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
// The flags start at bit 16, above the eight index bits and the eight bits of pixel size, so they
// can be tested with a mask without disturbing either.
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
// Zero is a request rather than a layout: GdipCloneBitmapAreaI replaces it with the source
// bitmap's own format.
constexpr PixelFormat PixelFormatDontCare = 0;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
// Reads as index 10 (0x0A), 32 bits per pixel (0x20) and the flags Canonical, Alpha and GDI
// (0x200000 + 0x40000 + 0x20000). The colour channels are not scaled by alpha.
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// Index 11, 32 bits, with GDI, Alpha and PAlpha giving 0xE0000. Colour channels are already
// multiplied by alpha, so half-transparent pure red is 0x80800000 here but 0x80FF0000 in
// PixelFormat32bppARGB.
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// Bit flags to be combined. GdipBitmapLockBits needs Read or Write among them, so UserInputBuf
// alone is refused.
enum ImageLockMode {
  ImageLockModeRead = 0x0001,
  ImageLockModeWrite = 0x0002,
  // Makes BitmapData an input as well: the caller sets Scan0 and Stride to its own buffer before
  // locking.
  ImageLockModeUserInputBuf = 0x0004,
};

enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};
using GpUnit = Unit;

// The values -1 to 2 carry the same meaning in SmoothingMode, InterpolationMode,
// CompositingQuality and PixelOffsetMode, so these numbers must stay aligned.
enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  // Shares the value 4 with SmoothingModeAntiAlias, so a switch cannot have a case for both.
  SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
  SmoothingModeAntiAlias8x8 = 5,
};

enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

// SourceOver blends by the source's alpha, while SourceCopy overwrites the destination, alpha
// included.
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality {
  CompositingQualityInvalid = -1,
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4,
};

enum PixelOffsetMode {
  PixelOffsetModeInvalid = -1,
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};

enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};

// Alternate is the even-odd rule and Winding the non-zero rule. Where two loops of the same
// direction overlap, the count is 2: Alternate leaves a hole, Winding fills it.
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

// Exclude and Complement are mirror images: Exclude keeps the existing region minus the new one,
// Complement the new region minus the existing one.
enum CombineMode {
  CombineModeReplace = 0,
  CombineModeIntersect = 1,
  CombineModeUnion = 2,
  CombineModeXor = 3,
  CombineModeExclude = 4,
  CombineModeComplement = 5,
};

// With row vectors, a prepended transform acts on the point first. Given a matrix that moves x by
// 10, scaling by 2 takes x = 1 to 12 when prepended (1 * 2 + 10) and to 22 when appended ((1 + 10)
// * 2).
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum LineCap {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,
};

enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

enum DashStyle {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
  DashStyleCustom = 5,
};

// There is no value 1: Round and Triangle keep their LineCap numbers, and 1 is the square cap
// there.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

enum BrushType {
  BrushTypeSolidColor = 0,
  BrushTypeHatchFill = 1,
  BrushTypeTextureFill = 2,
  BrushTypePathGradient = 3,
  BrushTypeLinearGradient = 4,
};

// The flips combine as bits: FlipXY (3) is FlipX (1) | FlipY (2). Clamp is a separate value, not a
// further bit.
enum WrapMode {
  WrapModeTile = 0,
  WrapModeTileFlipX = 1,
  WrapModeTileFlipY = 2,
  WrapModeTileFlipXY = 3,
  WrapModeClamp = 4,
};

enum LinearGradientMode {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3,
};

// Count equals the number of categories before it (0 to 4), so it can size an array indexed by
// them. Any lies outside that range.
enum ColorAdjustType {
  ColorAdjustTypeDefault = 0,
  ColorAdjustTypeBitmap = 1,
  ColorAdjustTypeBrush = 2,
  ColorAdjustTypePen = 3,
  ColorAdjustTypeText = 4,
  ColorAdjustTypeCount = 5,
  ColorAdjustTypeAny = 6,
};

enum ColorMatrixFlags {
  ColorMatrixFlagsDefault = 0,
  ColorMatrixFlagsSkipGrays = 1,
  ColorMatrixFlagsAltGray = 2,
};

// Bits to be combined: bold underlined is 1 | 4 = 5, which has no name of its own. The | of two
// values is an int in C++, so storing it in a FontStyle takes a cast.
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x00000001,
  StringFormatFlagsDirectionVertical = 0x00000002,
  StringFormatFlagsNoFitBlackBox = 0x00000004,
  StringFormatFlagsDisplayFormatControl = 0x00000020,
  StringFormatFlagsNoFontFallback = 0x00000400,
  StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
  StringFormatFlagsNoWrap = 0x00001000,
  StringFormatFlagsLineLimit = 0x00002000,
  StringFormatFlagsNoClip = 0x00004000,
};

enum StringTrimming {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};

enum HotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };

enum DebugEventLevel { DebugEventLevelFatal = 0, DebugEventLevelWarning = 1 };
using DebugEventProc = void (*)(DebugEventLevel level, CHAR* message);

struct GdiplusStartupInput {
  uint32_t GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;

  GdiplusStartupInput() = default;
  // The version is not a parameter and stays 1 through its member initialiser.
  GdiplusStartupInput(DebugEventProc callback, BOOL suppress_thread = FALSE,
                      BOOL suppress_codecs = FALSE)
      : DebugEventCallback(callback),
        SuppressBackgroundThread(suppress_thread),
        SuppressExternalCodecs(suppress_codecs) {}
};

using NotificationHookProc = Status (*)(ULONG_PTR* token);
using NotificationUnhookProc = void (*)(ULONG_PTR token);

// Both hooks start null, so test them before calling.
struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook = nullptr;
  NotificationUnhookProc NotificationUnhook = nullptr;
};

// --- Geometry ---
struct Point {
  INT X = 0;
  INT Y = 0;
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
};

struct PointF {
  REAL X = 0;
  REAL Y = 0;
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
};

struct Size {
  INT Width = 0;
  INT Height = 0;
  Size() = default;
  Size(INT w, INT h) : Width(w), Height(h) {}
};

struct SizeF {
  REAL Width = 0;
  REAL Height = 0;
  SizeF() = default;
  SizeF(REAL w, REAL h) : Width(w), Height(h) {}
};

// Holds an origin and a size, unlike a Win32 RECT, which holds four edges; converting from one
// takes right - left and bottom - top.
struct Rect {
  INT X = 0;
  INT Y = 0;
  INT Width = 0;
  INT Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  // The right edge is exclusive: X = 10 and Width = 5 give 15, and the last column inside is 14.
  // The sum is a plain INT, so it must not overflow.
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  // Half-open on both axes, so touching rectangles never both claim a pixel, and a zero or
  // negative size contains nothing.
  BOOL Contains(INT x, INT y) const {
    return x >= X && x < X + Width && y >= Y && y < Y + Height;
  }
};

struct RectF {
  REAL X = 0;
  REAL Y = 0;
  REAL Width = 0;
  REAL Height = 0;
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  BOOL Contains(REAL x, REAL y) const {
    return x >= X && x < X + Width && y >= Y && y < Y + Height;
  }
};

// The 5 x 5 matrix applied to (r, g, b, a, 1) as a row vector, channels in 0..1.
struct ColorMatrix {
  // m[i][j] is how much input channel i adds to output channel j, and row 4 adds constants:
  // m[3][3] = 0.5 halves alpha, m[4][0] = 0.2 raises red by 0.2. There is no default initialiser,
  // and {} gives all zeros, not the identity.
  REAL m[5][5];
};

// Image codecs: what GdipGetImageEncoders and GdipGetImageDecoders describe, and the parameters
// an encoder takes.
enum ImageCodecFlags {
  ImageCodecFlagsEncoder = 0x00000001,
  ImageCodecFlagsDecoder = 0x00000002,
  ImageCodecFlagsSupportBitmap = 0x00000004,
  ImageCodecFlagsSupportVector = 0x00000008,
  ImageCodecFlagsSeekableEncode = 0x00000010,
  ImageCodecFlagsBlockingDecode = 0x00000020,
  ImageCodecFlagsBuiltin = 0x00010000,
  ImageCodecFlagsSystem = 0x00020000,
  ImageCodecFlagsUser = 0x00040000
};

// Strings and signature bytes are only pointed to, so a copy of the struct shares them and is
// valid no longer than they are.
struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  // SigCount patterns of SigSize bytes lie one after another, and SigMask has the same layout: 2
  // signatures of 4 bytes take 8 bytes in each array.
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

enum EncoderParameterValueType {
  EncoderParameterValueTypeByte = 1,
  EncoderParameterValueTypeASCII = 2,
  EncoderParameterValueTypeShort = 3,
  EncoderParameterValueTypeLong = 4,
  EncoderParameterValueTypeRational = 5,
  EncoderParameterValueTypeLongRange = 6,
  EncoderParameterValueTypeUndefined = 7,
  EncoderParameterValueTypeRationalRange = 8
};

struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues;
  // Holds an EncoderParameterValueType, which tells how to read Value. NumberOfValues counts items
  // of that type, not bytes.
  ULONG Type;
  void* Value;
};

struct EncoderParameters {
  UINT Count;
  // Declared with one element but used as a variable-length tail: n parameters need
  // sizeof(EncoderParameters) + (n - 1) * sizeof(EncoderParameter) bytes.
  EncoderParameter Parameter[1];
};

struct BitmapData {
  UINT Width = 0;
  UINT Height = 0;
  INT Stride = 0;  // bytes from one row to the next
  ::Gdiplus::PixelFormat PixelFormat = 0;
  void* Scan0 = nullptr;
  // GdipBitmapLockBits stores the bitmap's address here and GdipBitmapUnlockBits sets it back to
  // zero.
  UINT_PTR Reserved = 0;
};

}  // namespace Gdiplus

// The image formats (GdipGetImageRawFormat, ImageCodecInfo::FormatID) and the encoder parameters.
inline constexpr GUID ImageFormatMemoryBMP = {0xb96b3caa, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
// The four format ids differ only in the last byte of the first field, so compare whole GUIDs.
inline constexpr GUID ImageFormatBMP = {0xb96b3cab, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatJPEG = {0xb96b3cae, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatPNG = {0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
// Goes into EncoderParameter::Guid to say which setting the value is for.
inline constexpr GUID EncoderQuality = {0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};
