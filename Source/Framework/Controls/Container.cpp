#include "Framework/Controls/Container.h"

#include "Framework/Controls/AttributeReading.h"
#include "Framework/LayoutLength.h"
#include "QZCharset.h"

namespace Vantyr::Brisal::Framework {

namespace {

int32_t work_area_share(float fraction) {
  const ShortRect area = primary_work_area();
  return static_cast<int32_t>(static_cast<float>(area.right - area.left) * fraction);
}

}  // namespace

void Container::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  const std::string& indent_text = attribute_value(attributes, "indent");
  const std::string& spacing_text = attribute_value(attributes, "spacing");
  hasIndent = !indent_text.empty();
  hasSpacing = !spacing_text.empty();
  if (indent_text == "true")
    indent = work_area_share(GetDefaultIndentFraction());
  else if (hasIndent)
    indent = screen_length_from_text(mb_to_w(indent_text));
  if (spacing_text == "default")
    spacing = work_area_share(GetDefaultSpacingFraction());
  else if (hasSpacing)
    spacing = screen_length_from_text(mb_to_w(spacing_text));
}

void Container::GetChildOrigin(int32_t& origin_x, int32_t& origin_y) {
  origin_x = origin_y = 0;
  if (IFrameworkObject* up = GetParent()) up->GetChildOrigin(origin_x, origin_y);
  origin_x += x == unset ? 0 : x;
  origin_y += y == unset ? 0 : y;
}

}  // namespace Vantyr::Brisal::Framework
