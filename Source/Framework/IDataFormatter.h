// The formatters between a data source and a text control: a formatter makes the text shown for
// a source's value, stores a committed text back into the source, and may restrict which
// characters can be typed and step a numeric value. Each kind has one shared instance, held by
// its formatter data source; no control owns one. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Vantyr::Brisal::Framework {

class IDataSource;
class IFormatHost;

class IDataFormatter {
 public:
  virtual ~IDataFormatter() = default;
  // The text for the source's current value; the host is the control asking (null for labels).
  virtual std::wstring Format(IDataSource* source, IFormatHost* host) = 0;
  // Makes the text the source's value; listeners hear only a real change.
  virtual void Parse(const std::wstring& text, IDataSource* source) = 0;
};

// Which characters may be typed. No virtual destructor: a filter is never deleted through it.
class IMaskedEditDataFilter {
 public:
  virtual bool IsCharAllowed(wchar_t character) = 0;

 protected:
  ~IMaskedEditDataFilter() = default;
};

// A numeric formatter's range, step and decimals (stored as given, never checked).
class INumericalMaskDataFormatter : public IMaskedEditDataFilter, public IDataFormatter {
 public:
  virtual void SetMaximum(float maximum) = 0;
  virtual void SetMinimum(float minimum) = 0;
  virtual void SetStep(float step) = 0;
  virtual void SetPrecision(int16_t precision) = 0;
};

// The control on whose behalf a text is made.
class IFormatHost {
 public:
  virtual ~IFormatHost() = default;
};

// A host that can say whether a text fits its width, and whether it wants long paths clipped.
class IPathDataFormatterHost : public IFormatHost {
 public:
  virtual bool TextFits(const std::wstring& text) = 0;
  virtual bool ShouldClipPath() = 0;
};

}  // namespace Vantyr::Brisal::Framework
