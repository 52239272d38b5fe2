/*
 * Reads the row metrics and the marker picture from the layout, and runs the bounds through Object
 * a second time on each relayout.
 */
#include "Framework/Controls/BrushList.h"

#include "Framework/Controls/AttributeReading.h"
#include "palettes/NativePicture.h"

namespace Vantyr::Brisal::Framework {

BrushList::~BrushList() { delete markerPicture; }

void BrushList::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  read_attribute(attributes, "cell-height", cellHeight);
  read_attribute(attributes, "text-offset-x", textOffsetX);
  read_attribute(attributes, "text-offset-y", textOffsetY);
  parentHeightAtCreation = 0;
  heightAtCreation = 0;
  // Frees the marker of an earlier read before the pointer is replaced; on the first read it is
  // null and the delete does nothing.
  delete markerPicture;
  markerPicture = NativePicture::CreateFromPath(TQZStringUTF8(ui_image_path(L"selected-brush.png")), 0, true);
}

void BrushList::Relayout() {
  Object::Relayout();
  // Anchor and dock once more, from the geometry the first pass produced.
  Object::SetBounds(x, y, width, height);
}

}  // namespace Vantyr::Brisal::Framework
