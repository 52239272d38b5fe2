#include "Framework/Controls/Label.h"

namespace Vantyr::Brisal::Framework {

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

}  // namespace Vantyr::Brisal::Framework
