// The "label" element: text that shows its bound data source's value through the formatter
// that its "format" or "format-source" attribute chooses, or its caption when it is not bound.
#pragma once

#include "Framework/FormatterObject.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Label : public Object, public FormatterObject {
 public:
  explicit Label(IFrameworkObject* parent) : Object(parent) {}
  ~Label() override = default;

  // The element's attributes, then the formatter's.
  void ReadAttributes(AttributeMap& attributes) override;
  // Attaches the formatter first, so that the first display is already formatted.
  void Bind() override;
  // Shows the value of a (non-null) source as its formatter writes it.
  void DataChanged(IDataSource* source) override;
};

}  // namespace Vantyr::Brisal::Framework
