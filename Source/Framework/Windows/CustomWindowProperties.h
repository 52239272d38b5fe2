// A custom window's geometry memory: its position and content size read from the user
// preferences when the window loads and written back when it goes, in units of the primary
// monitor's work area so that the window keeps its place and proportions on another screen.
#pragma once

#include <cstdint>
#include <string>

#include "Framework/ObjectRect.h"
#include "Framework/Windows/CustomWindow.h"

namespace Vantyr::Brisal::Framework {

// Length units, numbered as the layout length parser knows them.
enum LengthUnitCode : int32_t {
  kLengthPixels = 1,
  kLengthMillimetres = 2,
  kLengthCentimetres = 3,
  kLengthInches = 4,
  kLengthPercentWidth = 5,
  kLengthPercentHeight = 6,
  kLengthLabelUnits = 999,
};

// The pixel count as text in the unit, with '.' as decimal point and at most six significant
// digits. Any other code, and a unit whose divisor is 0 on this screen, writes plain pixels.
std::wstring format_length(int32_t pixels, int32_t unit);

// Left, top, width and height of the primary monitor's work area.
ObjectRect main_monitor_bounds();

class CustomWindowProperties : public CustomWindow::ICustomWindowDataDisposable {
 public:
  static constexpr char kCoordXKey[] = "/Custom Window Metrics/CoordX";
  static constexpr char kCoordYKey[] = "/Custom Window Metrics/CoordY";
  static constexpr char kWidthKey[] = "/Custom Window Metrics/Width";
  static constexpr char kHeightKey[] = "/Custom Window Metrics/Height";

  // Replaces each of the four values by the remembered one, when the preferences hold one.
  CustomWindowProperties(const std::string& guid, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
  // Writes the four current values.
  ~CustomWindowProperties() override;

 private:
  int32_t* X;
  int32_t* Y;
  int32_t* Width;
  int32_t* Height;
  std::string Guid;
};

}  // namespace Vantyr::Brisal::Framework
