#include "Framework/Controls/GroupBox.h"

namespace Vantyr::Brisal::Framework {

void GroupBox::SetBoundsAndCaption(const ElementRect& bounds, const std::wstring* text, bool new_flag) {
  x = bounds.x;
  y = bounds.y;
  if (bounds.width > 0) width = bounds.width;
  if (bounds.height > 0) height = bounds.height;
  if (text) caption = *text;
  flag = new_flag;
  Bind();
}

}  // namespace Vantyr::Brisal::Framework
