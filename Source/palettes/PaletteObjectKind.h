// The kinds of palette object: the number a record's header holds to choose the class that
// reads it. Score cards (28) are made by the palettes themselves and never read from records;
// 10, 14, 15 and 16 name no class.
#pragma once

#include <cstdint>

enum PaletteObjectKind : int16_t {
  kMaskedPictureKind = 1,
  kIconButtonKind = 2,
  kShapedShadowKind = 3,
  kVerticalDividerKind = 4,
  kHorizontalDividerKind = 5,
  kTwoStateButtonKind = 6,
  kProgramAreaKind = 7,
  // A slider record with the variant bit builds a number field, which takes kind 27.
  kSliderKind = 8,
  kPopupKind = 9,
  kTextLabelKind = 11,
  kPushButtonKind = 12,
  kVerticalRailKind = 13,
  kMiniButtonKind = 17,
  kFlatColorKind = 18,
  kPictureButtonKind = 19,
  kQuickdrawRectKind = 20,
  kScrollBarKind = 21,
  kNarrowSliderKind = 22,
  kCheckBoxKind = 23,
  kRadioButtonKind = 24,
  kHorizontalRailKind = 25,
  kMenuBarKind = 26,
  kEditTextKind = 27,
  kScoreCardKind = 28,
  kPictureMenuKind = 29,
  kIconButtonXKind = 30,
  kBrowserKind = 31,
};
