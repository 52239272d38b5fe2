// The slicer dialog's resources and item numbers.
#pragma once

#include <cstdint>

namespace ImageSlicer {

constexpr int16_t kSlicerDialog = 15401;
constexpr int16_t kSliceMenu = 15400;
constexpr int16_t kFormatMenu = 15401;
constexpr int16_t kRolloverMenu = 15402;
constexpr int16_t kSlicerMessages = 15406;  // 1-3 state names, 4-5 rollover suffixes, 6 non-ASCII warning

enum : int16_t {
  kResetItem = 3,
  kExportItem = 4,
  kFirstToolItem = 5,
  kPointerXItem = 9,
  kPointerYItem = 10,
  kLoupeItem = 11,
  kSliceMenuItem = 12,
  kTopItem = 13,
  kBottomItem = 14,
  kLeftItem = 15,
  kRightItem = 16,
  kWidthItem = 17,
  kHeightItem = 18,
  kNameItem = 19,
  kDefaultNameItem = 20,
  kFormatItem = 21,
  kFormatOptionsItem = 22,
  kUrlItem = 23,
  kAltItem = 24,
  kRolloverItem = 25,
  kToolsFrame = 26,
  kToolsTitle = 27,
  kSliceFrame = 28,
  kSliceTitle = 29,
  kLinkFrame = 30,
  kLinkTitle = 31,
};
constexpr int16_t kSlicerDialogItems = 44;  // with the labels after the numbered roles

}  // namespace ImageSlicer
