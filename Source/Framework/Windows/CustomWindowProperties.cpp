/*
 * Carries four borrowed integers between the caller and the stored preferences: the constructor
 * overwrites each with what was kept, the destructor writes the current values under the same
 * keys. The guid starts each key, so two objects with one guid share their entries. Pixels serve
 * only as the fallback text when reading; what is written is a percentage made by format_length.
 * The four pointers must stay valid until the destructor has run.
 */
#include "Framework/Windows/CustomWindowProperties.h"

#include <locale>
#include <sstream>

#include "app/graphics/screen_geometry.h"
#include "app/text/ForcedPunctuation.h"
#include "Framework/DataSource.h"
#include "Framework/LayoutLength.h"

namespace Vantyr::Brisal::Framework {

namespace {

struct Remembered {
  const char* key;
  int32_t unit;
};

}  // namespace

ObjectRect main_monitor_bounds() {
  const ShortRect area = primary_work_area();
  return ObjectRect{area.left, area.top, area.right - area.left, area.bottom - area.top};
}

std::wstring format_length(int32_t pixels, int32_t unit) {
  double v = pixels;
  const wchar_t* suffix = L"";
  const double ppi = screen_pixels_per_inch();
  const ObjectRect monitor = main_monitor_bounds();
  // Value and suffix change together, and only when the divisor is not 0, so a number without
  // suffix means pixels. With a work area 1040 high, 260 pixels in kLengthPercentHeight become 260
  // * 100 / 1040, written as 25%h.
  switch (unit) {
    case kLengthMillimetres:
      if (ppi != 0.0) {
        v = v / (ppi * 0.0393700787);
        suffix = L"mm";
      }
      break;
    case kLengthCentimetres:
      if (ppi != 0.0) {
        v = v / (ppi * 0.393700787);
        suffix = L"cm";
      }
      break;
    case kLengthInches:
      if (ppi != 0.0) {
        v = v / ppi;
        suffix = L"in";
      }
      break;
    case kLengthPercentWidth:
      if (monitor.width != 0) {
        v = v * 100.0 / monitor.width;
        suffix = L"%w";
      }
      break;
    case kLengthPercentHeight:
      if (monitor.height != 0) {
        v = v * 100.0 / monitor.height;
        suffix = L"%h";
      }
      break;
    case kLengthLabelUnits: {
      const double label = screen_label_height(get_screen_geometry());
      if (label != 0.0) {
        v = v / label;
        suffix = L"u";
      }
      break;
    }
    default:
      break;
  }
  std::wostringstream stream;
  // The classic locale as base keeps the user's regional settings out of text that a later run has
  // to parse.
  stream.imbue(std::locale(std::locale::classic(), new ForcedPunctuation(L'.')));
  stream << v << suffix;
  return stream.str();
}

CustomWindowProperties::CustomWindowProperties(const std::string& guid, int32_t* x, int32_t* y, int32_t* width,
                                               int32_t* height)
    : X(x), Y(y), Width(width), Height(height), Guid(guid) {
  int32_t* values[] = {X, Y, Width, Height};
  const char* keys[] = {kCoordXKey, kCoordYKey, kWidthKey, kHeightKey};
  for (int i = 0; i < 4; ++i) {
    DataSource<std::wstring> source(Guid + keys[i], format_length(*values[i], kLengthPixels), true);
    // Rounded to the nearest pixel: the six-digit text read back by truncation would lose a
    // pixel on about every other value, run after run.
    *values[i] = parse_layout_length_nearest(source.GetValue());
  }
}

CustomWindowProperties::~CustomWindowProperties() {
  const int32_t* values[] = {X, Y, Width, Height};
  // The width is measured against the monitor's height too, so both sizes scale by one factor and
  // the proportions survive a screen of another shape.
  const Remembered remembered[] = {{kCoordXKey, kLengthPercentWidth},
                                   {kCoordYKey, kLengthPercentHeight},
                                   {kWidthKey, kLengthPercentHeight},
                                   {kHeightKey, kLengthPercentHeight}};
  for (int i = 0; i < 4; ++i) {
    const std::wstring text = format_length(*values[i], remembered[i].unit);
    DataSource<std::wstring> source(Guid + remembered[i].key, text, true);
    // The text passed to the constructor is only a default; this call is what replaces an entry
    // stored earlier.
    source.SetValue(text);
  }
}

}  // namespace Vantyr::Brisal::Framework
