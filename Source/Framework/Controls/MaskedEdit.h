// The one-line text field: it shows its bound source's value through its formatter and hands the
// edited text back through the same formatter when the user commits it; a numeric formatter steps
// the value and a path formatter may shorten a long path to the field's width. The text itself
// lives in the platform binding's native control.
#pragma once

#include <string>

#include "Framework/Events.h"
#include "Framework/FormatterObject.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class MaskedEditDataFormatter;

class MaskedEdit : public Object, public FormatterObject, public IPathDataFormatterHost, public IEventSender {
 public:
  // Centred text.
  explicit MaskedEdit(IFrameworkObject* parent);

  void Bind() override;
  void ReadAttributes(AttributeMap& attributes) override;
  int32_t GetValueKind() override;
  bool HasContent() override { return true; }
  // Exactly this rectangle, then Bind (the text is not used).
  virtual void CreateAt(const std::string& text, const ObjectRect& rect);
  virtual void SetRange(float minimum, float maximum);
  virtual void SetPrecision(int16_t precision);
  virtual void SetStep(float step);
  virtual void SetText(const std::wstring& text) = 0;
  virtual void SelectFormatSource(const std::string& name) { SetFormatterSource(name); }
  virtual std::wstring GetText() = 0;
  // A numeric formatter steps the bound value (clamped to its range); false without one.
  virtual bool StepUp();
  virtual bool StepDown();
  // Responders first, then the text into the bound source when it converts to another value.
  void Commit();
  void DataChanged(IDataSource* source) override;
  bool ShouldClipPath() override { return clipPath; }

  // The current formatter when it is numeric (it steps values).
  MaskedEditDataFormatter* NumericFormatter() const;

  Event commitEvent;
  bool readOnly = false;
  bool clipPath = false;
};

}  // namespace Vantyr::Brisal::Framework
