// The layout element "palette-background": its "color" attribute (hexadecimal 0xAARRGGBB) sets
// the background of the classic palette windows and the colour with which the Toolbox layer
// erases control and window backgrounds. It shows nothing itself.
#pragma once

#include <cstdint>

#include "Framework/Object.h"

// The palette background before any element sets it: grey 185, its top byte set (a pixmap filled
// with it is transparent there; drawn as a colour only its low 24 bits count).
constexpr uint32_t kInitialPaletteBackground = 0xFFB9B9B9;

class PaletteBackground : public Vantyr::Brisal::Framework::Object {
 public:
  static constexpr char kElementName[] = "palette-background";
  explicit PaletteBackground(Vantyr::Brisal::Framework::IFrameworkObject* parent) : Object(parent) {}
  // Takes the colour of "color" when it has one; the generic attributes are not this element's.
  void ReadAttributes(Vantyr::Brisal::Framework::AttributeMap& attributes) override;
};
