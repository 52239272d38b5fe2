/*
 * Connects a slider, its labels and an optional companion edit, with values held as 16.16 fixed
 * point. The edit works on the private source editValue and not on the slider's bound source.
 * SetEditValue brings a number into editValue, and EditChangedHandler carries changes of editValue
 * on to the bound source. Both stop when the value is already equal, which keeps an update from
 * circling. ReadAttributes must come before CreateParts, which uses the captions and hasEdit.
 */
#include "Framework/Controls/Slider.h"

#include <cmath>
#include <limits>

#include "Framework/Controls/AttributeReading.h"
#include "Framework/ItemFactory.h"
#include "Framework/PaletteObjectProxy.h"
#include "Framework/StringTable.h"

namespace Vantyr::Brisal::Framework {

namespace {

// The styles of the words "flat", "top", "bottom", "left" and "right".
constexpr int32_t kThumbStyles[] = {Slider::kThumbFlat, Slider::kThumbTop, Slider::kThumbBottom, Slider::kThumbLeft,
                                    Slider::kThumbRight};

}  // namespace

int32_t fixed_from_value(double value) {
  // For example, 0.1 gives 6553.6, then 6554.1 with the half added, and is cut to 6554.
  const double n = std::trunc(value * 65536.0 + 0.5);
  // Written as a negated comparison so that NaN also lands here; converting it or an out-of-range
  // number to int32_t would be undefined.
  if (!(n >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(n);
}

Slider::EditChangedHandler::~EditChangedHandler() {
  if (IDataSource* source = GetSource()) source->RemoveListener(this);
}

void Slider::EditChangedHandler::DataChanged(IDataSource* source) {
  auto* changed = dynamic_cast<DataSource<long>*>(source);
  auto* bound = dynamic_cast<DataSource<long>*>(owner->GetSource());
  if (!changed || !bound || changed->GetValue() == bound->GetValue()) return;
  bound->MutableValue() = changed->GetValue();
  bound->NotifyListeners();
}

Slider::Slider(IFrameworkObject* parent) : Object(parent) {}

Slider::~Slider() {
  // The handler leaves the edit's source before either goes.
  if (IDataSource* source = editChangedHandler.GetSource()) source->RemoveListener(&editChangedHandler);
  // Members are destroyed before the Object base, so the edit is unhooked while editValue still
  // exists.
  if (edit) editValue.RemoveListener(edit);
}

void Slider::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  hasEdit = read_flag_attribute(attributes, "edit");
  liveUpdate = attribute_value(attributes, "update") == "live";
  discrete = attribute_value(attributes, "mode") == "discrete";
  showTicks = read_flag_attribute(attributes, "ticks");
  read_attribute(attributes, "min", minimum);
  read_attribute(attributes, "max", maximum);
  read_attribute(attributes, "step", step);
  if (const std::string& text = attribute_value(attributes, "start-tick-caption"); !text.empty())
    startTickCaption = StringTable::Instance()->LookupPath(text);
  if (const std::string& text = attribute_value(attributes, "end-tick-caption"); !text.empty())
    endTickCaption = StringTable::Instance()->LookupPath(text);
  // The result indexes kThumbStyles, so the words must stay in that table's order; a negative
  // result keeps the present style.
  if (const int32_t thumb = read_word_attribute(attributes, "thumb", {"flat", "top", "bottom", "left", "right"});
      thumb >= 0)
    thumbStyle = kThumbStyles[thumb];
  // The companion takes only its formatter settings from the slider's attributes. GetEdit depends
  // on hasEdit, which therefore has to be read first.
  if (hasEdit)
    if (MaskedEdit* companion = GetEdit()) companion->FormatterObject::ReadAttributes(attributes);
}

int32_t Slider::GetValueKind() { return kProxyLongValue; }

MaskedEdit* Slider::GetEdit() {
  // If creation or the cast fails, edit stays null and the next call tries again, so callers check
  // the result.
  if (hasEdit && !edit) edit = dynamic_cast<MaskedEdit*>(ItemFactory::Instance()->CreateObject("masked-edit", this));
  return edit;
}

Label* Slider::MakeLabel(const std::wstring& text, const ObjectRect& rect) {
  auto* label = dynamic_cast<Label*>(ItemFactory::Instance()->CreateObject("label", this));
  if (label) label->CreateAt(text, rect);
  return label;
}

void Slider::CreateParts() {
  ObjectRect rect;
  if (!caption.empty()) {
    GetCaptionRect(rect);
    captionLabel = MakeLabel(caption, rect);
  }
  if (!startTickCaption.empty()) {
    GetStartCaptionRect(rect);
    startTickLabel = MakeLabel(startTickCaption, rect);
  }
  if (!endTickCaption.empty()) {
    GetEndCaptionRect(rect);
    endTickLabel = MakeLabel(endTickCaption, rect);
  }
  if (hasEdit) {
    GetEditRect(rect);
    if (MaskedEdit* companion = GetEdit()) {
      companion->CreateAt(std::string(), rect);
      // The edit is added before the handler, and the handler is added even when no edit could be
      // made.
      editValue.AddListener(companion, true);
    }
    editValue.AddListener(&editChangedHandler, true);
  }
}

void Slider::SetEditValue(float value) {
  if (!hasEdit) return;
  const int32_t n = fixed_from_value(static_cast<double>(value));
  if (n == editValue.GetValue()) return;
  editValue.MutableValue() = n;
  editValue.NotifyListeners();
}

void Slider::OnEnabledSourceChanged(IDataSource* source) {
  Object::OnEnabledSourceChanged(source);
  auto* flag = dynamic_cast<DataSource<bool>*>(source);
  // A source that is not boolean decides nothing; the slider's own enabled state is used then.
  const bool on = flag ? flag->GetValue() : IsEnabled();
  // GetEdit may create the companion here if it was not asked for earlier; parts that do not exist
  // are null and skipped.
  Object* parts[] = {this, captionLabel, startTickLabel, endTickLabel, GetEdit()};
  for (Object* part : parts) {
    if (!part) continue;
    if (on)
      part->Enable();
    else
      part->Disable();
  }
}

}  // namespace Vantyr::Brisal::Framework
