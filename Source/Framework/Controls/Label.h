// The "label" element: static text that shows its bound data source's value through the formatter
// that its "format" or "format-source" attribute chooses, or its caption when it is not bound.
// Composite controls make labels of their own and place them with CreateAt.
#pragma once

#include "Framework/FormatterObject.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Label : public Object, public FormatterObject {
 public:
  static constexpr int32_t kNormalWidth = 150;
  static constexpr int32_t kSmallWidth = 60;
  static constexpr int32_t kHeight = 14;

  // Left-aligned text that fits.
  explicit Label(IFrameworkObject* parent);
  ~Label() override = default;

  // The element's attributes, then the formatter's.
  void ReadAttributes(AttributeMap& attributes) override;
  // Attaches the formatter first, so that the first display is already formatted.
  void Bind() override;
  // Shows the value of a (non-null) source as its formatter writes it, on every notification.
  void DataChanged(IDataSource* source) override;
  int32_t GetNormalWidth() override { return kNormalWidth; }
  int32_t GetSmallWidth() override { return kSmallWidth; }
  int32_t GetNormalHeight() override { return kHeight; }

  // A label a composite made itself: the caption and exactly this rectangle, then Bind.
  void CreateAt(const std::wstring& text, const ObjectRect& rect);
  // A font of that many pixels (a negative height keeps the font), and alignment flags added to
  // the control's (0 left, 2 right).
  virtual void SetFontHeightAndStyle(int32_t font_height, uint32_t alignment) = 0;
  void SetFontHeightAndAlignment(int32_t font_height, uint32_t alignment) { SetFontHeightAndStyle(font_height, alignment); }
  // The opacity of a disabled label's text, 0 to 1.
  virtual void SetDisabledOpacity(float opacity) = 0;

  float disabledOpacity = 1.0f;
};

}  // namespace Vantyr::Brisal::Framework
