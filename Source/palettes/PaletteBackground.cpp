/*
 * Holds one packed colour for the whole process, which a layout element can replace and
 * palette_background_color() hands out. The element's creator is registered during static
 * initialisation, so layouts can name the element without a set-up call.
 */
#include "palettes/PaletteBackground.h"

#include <sstream>
#include <string>

#include "Framework/ItemFactory.h"
#include "palettes/palette_redraw.h"
#include "tbx_theme.h"

namespace {

uint32_t& background() {
  static uint32_t colour = kInitialPaletteBackground;
  return colour;
}

Vantyr::Brisal::Framework::ObjectCreator<PaletteBackground> palette_background_creator;

[[maybe_unused]] const bool registered = [] {
  Vantyr::Brisal::Framework::ItemFactory::Instance()->Register(PaletteBackground::kElementName, &palette_background_creator);
  return true;
}();

}  // namespace

void PaletteBackground::ReadAttributes(Vantyr::Brisal::Framework::AttributeMap& attributes) {
  const auto found = attributes.find("color");
  if (found == attributes.end() || found->second.empty()) return;
  std::istringstream in(found->second);
  uint32_t value = 0;
  // A text that holds no number keeps the colour it had, and the layer still gets it.
  if (in >> std::hex >> value) background() = value;
  const uint32_t c = background();
  // COLORREF keeps red in its low byte, so red and blue trade places and the top byte drops out:
  // 0xFF112233 becomes 0x00332211.
  TBX_SetBackgroundColor(static_cast<COLORREF>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)));
}

PackedRgb palette_background_color() { return background(); }
