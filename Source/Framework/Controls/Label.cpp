/*
 * Turns a bound source's value into the caption through the formatter on each notification that
 * carries a source. A composite's label gets its caption and rectangle from CreateAt instead,
 * which sets both before it binds.
 */
#include "Framework/Controls/Label.h"

namespace Vantyr::Brisal::Framework {

Label::Label(IFrameworkObject* parent) : Object(parent) {
  // Only the vertical bits of the inherited alignment are kept.
  const uint32_t vertical = static_cast<uint32_t>(textAlignment) & kAlignVerticalMask;
  textAlignment = static_cast<TextAlignment>(vertical | kAlignLeft | kAlignFit);
}

void Label::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  FormatterObject::ReadAttributes(attributes);
}

void Label::Bind() {
  AttachFormatter(this);
  Object::Bind();
}

void Label::DataChanged(IDataSource* source) {
  if (source) SetCaption(FormatterObject::Format(source, nullptr));
}

void Label::CreateAt(const std::wstring& text, const ObjectRect& rect) {
  caption = text;
  x = rect.x;
  y = rect.y;
  width = rect.width;
  height = rect.height;
  Bind();
}

}  // namespace Vantyr::Brisal::Framework
