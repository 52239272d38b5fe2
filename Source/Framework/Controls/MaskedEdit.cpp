/*
 * Passes values between a bound source and a text field whose SetText and GetText a subclass
 * supplies. DataChanged formats the source's value into the field, and Commit parses the field's
 * text back into the source. Range, precision and step calls are forwarded to the current
 * formatter and change nothing when it is not numeric. Bind attaches the formatter before the base
 * class binds.
 */
#include "Framework/Controls/MaskedEdit.h"

#include "Framework/Controls/AttributeReading.h"
#include "Framework/DataFormatters.h"
#include "Framework/PaletteObjectProxy.h"

namespace Vantyr::Brisal::Framework {

MaskedEdit::MaskedEdit(IFrameworkObject* parent) : Object(parent) {
  // Only the horizontal bits are replaced; the other bits of the inherited alignment stay as they
  // were.
  const uint32_t kept = static_cast<uint32_t>(textAlignment) & ~kAlignHorizontalMask;
  textAlignment = static_cast<TextAlignment>(kept | kAlignHCenter);
}

void MaskedEdit::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  readOnly = read_flag_attribute(attributes, "read-only");
  clipPath = read_flag_attribute(attributes, "clip-path");
  FormatterObject::ReadAttributes(attributes);
}

void MaskedEdit::Bind() {
  AttachFormatter(this);
  Object::Bind();
}

MaskedEditDataFormatter* MaskedEdit::NumericFormatter() const {
  return dynamic_cast<MaskedEditDataFormatter*>(CurrentFormatter());
}

int32_t MaskedEdit::GetValueKind() {
  return dynamic_cast<INumericalMaskDataFormatter*>(CurrentFormatter()) ? kProxyLongValue : kProxyNoValue;
}

void MaskedEdit::CreateAt(const std::string&, const ObjectRect& rect) {
  x = rect.x;
  y = rect.y;
  width = rect.width;
  height = rect.height;
  Bind();
}

void MaskedEdit::SetRange(float minimum, float maximum) {
  if (auto* numeric = dynamic_cast<INumericalMaskDataFormatter*>(CurrentFormatter())) {
    numeric->SetMaximum(maximum);
    numeric->SetMinimum(minimum);
  }
}

void MaskedEdit::SetPrecision(int16_t precision) {
  if (auto* numeric = dynamic_cast<INumericalMaskDataFormatter*>(CurrentFormatter())) numeric->SetPrecision(precision);
}

void MaskedEdit::SetStep(float step) {
  if (auto* numeric = dynamic_cast<INumericalMaskDataFormatter*>(CurrentFormatter())) numeric->SetStep(step);
}

bool MaskedEdit::StepUp() {
  MaskedEditDataFormatter* numeric = NumericFormatter();
  if (!numeric) return false;
  // The result tells whether a numeric formatter exists, so it is true even when no source is
  // bound and nothing was stepped.
  if (IDataSource* source = GetSource()) numeric->StepUp(source);
  return true;
}

bool MaskedEdit::StepDown() {
  MaskedEditDataFormatter* numeric = NumericFormatter();
  if (!numeric) return false;
  if (IDataSource* source = GetSource()) numeric->StepDown(source);
  return true;
}

void MaskedEdit::Commit() {
  // Responders run before the text is read, so a change they make to the field is what gets
  // parsed.
  commitEvent.Fire(this);
  const std::wstring text = GetText();
  if (IDataSource* source = GetSource(); source && CurrentFormatter()) Parse(text, source);
}

void MaskedEdit::DataChanged(IDataSource* source) {
  if (source) SetText(Format(source, this));
}

}  // namespace Vantyr::Brisal::Framework
