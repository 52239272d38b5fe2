/*
 * Connects a text element to a formatter found by name in the data source registry. ReadAttributes
 * settles the source name and keeps the numeric limits as text; AttachFormatter, which must come
 * after it, finds the source, listens to it and applies those limits. Format and Parse ask the
 * source for its formatter on each call, so a formatter exchanged in the source takes effect
 * without attaching again.
 */
#include "Framework/FormatterObject.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "Framework/DataSourceRegistry.h"
#include "Framework/FormatterSources.h"

namespace Vantyr::Brisal::Framework {

namespace {

struct FormatKeyword {
  const char* keyword;
  const char* source;
};

// Compared whole and case-sensitively, in this order; anything else is the string formatter.
constexpr FormatKeyword kFormatKeywords[] = {
    {"percent", kPercentFormatterSource}, {"log", kExpFormatterSource},       {"float", kFloatFormatterSource},
    {"degrees", kDegreeFormatterSource},  {"path", kPathFormatterSource},     {"preset", kPresetFormatterSource},
};

// The leading number of the text as a classic narrow stream reads a float; false for a text that
// does not begin with one (the setter is then skipped, so shared state is not clobbered).
bool leading_float(const std::string& text, float& value) {
  std::istringstream stream(text);
  // Read into a local because a failed extraction may write zero, and the caller's value must stay
  // untouched. "2.5 mm" gives 2.5.
  float read = 0.0f;
  if (!(stream >> read)) return false;
  value = read;
  return true;
}

}  // namespace

void FormatterObject::FormatterChangeListener::DataChanged(IDataSource*) {
  // The host is given its own data source, not the formatter source that changed, because it is
  // the bound value that needs showing again.
  if (owner) owner->DataChanged(owner->GetSource());
}

FormatterObject::~FormatterObject() {
  // The listener leaves the source before it is deleted; otherwise the source would keep a
  // dangling pointer.
  if (formatterSource) formatterSource->RemoveListener(listener);
  formatterSource = nullptr;
  delete listener;
}

void FormatterObject::ReadAttributes(AttributeMap& attributes) {
  sourceName = attributes["format-source"];
  if (sourceName.empty()) {
    const std::string format = attributes["format"];
    // The string formatter is set first, so a missing or unknown "format" keeps it.
    sourceName = kStringFormatterSource;
    for (const FormatKeyword& k : kFormatKeywords) {
      if (format == k.keyword) {
        sourceName = k.source;
        break;
      }
    }
  }
  minText = attributes["min"];
  maxText = attributes["max"];
  stepText = attributes["step"];
  precisionText = attributes["precision"];
}

IDataFormatter* FormatterObject::CurrentFormatter() const {
  auto* source = dynamic_cast<DataSource<IDataFormatter*>*>(formatterSource);
  return source ? source->GetValue() : nullptr;
}

void FormatterObject::AttachFormatter(IDataListener* host) {
  delete listener;
  listener = new FormatterChangeListener(host);
  SetFormatterSource(sourceName);
  // The cast fails for formatters without a numeric range, and the four texts are then ignored.
  auto* numeric = dynamic_cast<INumericalMaskDataFormatter*>(CurrentFormatter());
  if (!numeric) return;
  float value = 0.0f;
  if (!minText.empty() && leading_float(minText, value)) numeric->SetMinimum(value);
  if (!maxText.empty() && leading_float(maxText, value)) numeric->SetMaximum(value);
  if (!stepText.empty() && leading_float(stepText, value)) numeric->SetStep(value);
  if (!precisionText.empty() && leading_float(precisionText, value)) {
    // Truncated toward zero, then its low 16 bits; a float beyond any integer gives 0 bits.
    const double truncated = std::trunc(static_cast<double>(value));
    // The range is tested first because casting a float too large for the integer type is
    // undefined. "2.7" gives 2, "-1.5" gives -1, and "70000" keeps its low 16 bits, 4464.
    const int64_t whole = truncated > -9.2e18 && truncated < 9.2e18 ? static_cast<int64_t>(truncated) : 0;
    numeric->SetPrecision(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(whole) & 0xFFFF)));
  }
}

void FormatterObject::SetFormatterSource(const std::string& name) {
  // The listener leaves the old source before the pointer is overwritten. An unregistered name
  // leaves no source, and Format then returns an empty text.
  if (formatterSource) formatterSource->RemoveListener(listener);
  formatterSource = DataSourceRegistry::Instance()->Find(name);
  if (formatterSource && listener) formatterSource->AddListener(listener, true);
}

std::wstring FormatterObject::Format(IDataSource* source, IFormatHost* host) {
  IDataFormatter* formatter = CurrentFormatter();
  return formatter ? formatter->Format(source, host) : std::wstring();
}

void FormatterObject::Parse(const std::wstring& text, IDataSource* source) {
  if (IDataFormatter* formatter = CurrentFormatter()) formatter->Parse(text, source);
}

}  // namespace Vantyr::Brisal::Framework
