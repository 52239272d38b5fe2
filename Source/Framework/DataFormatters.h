// The formatters of the interface toolkit. The numeric ones work on a DataSource<long> holding a
// signed 16.16 fixed-point number (65536 is 1.0) and write a changed value straight into it,
// then notify; any other source formats as for 0 and takes nothing. Each kind has exactly one
// instance (FormatterSources.h), so its range, step and precision are the ones last set by any
// control that uses it.
#pragma once

#include <cstdint>
#include <string>

#include "Framework/IDataFormatter.h"

namespace Vantyr::Brisal::Framework {

// Truncation toward zero into 32 bits; NaN and values out of range give the smallest value, as
// the processor's truncation does.
int32_t trunc_to_int32(double value);

// The base of the numeric formatters: bounds, step and decimals, and stepping by one step.
class MaskedEditDataFormatter : public INumericalMaskDataFormatter {
 public:
  void SetMaximum(float value) override { maximum = value; }
  void SetMinimum(float value) override { minimum = value; }
  void SetStep(float value) override { step = value; }
  void SetPrecision(int16_t value) override { precision = value; }
  // One step up (clamped to the maximum) or down (to the minimum), from either side.
  virtual void StepUp(IDataSource* source);
  virtual void StepDown(IDataSource* source);

  float maximum = 0.0f;
  float minimum = 0.0f;
  float step = 1.0f;
  int16_t precision = 1;

 protected:
  // Stores the value's stored form when it differs from the source's, and notifies.
  static void StoreFixed(IDataSource* source, int32_t value);
};

// Wide-string and UTF-8 values, shown and stored unchanged.
class StringDataFormatter : public IDataFormatter {
 public:
  std::wstring Format(IDataSource* source, IFormatHost* host) override;
  void Parse(const std::wstring& text, IDataSource* source) override;
};

// The string formatter refusing the characters a preset name cannot hold.
class PresetDataFormatter : public StringDataFormatter, public IMaskedEditDataFilter {
 public:
  bool IsCharAllowed(wchar_t character) override;
};

// A file path: remembered at every format, shown whole or, in a host that clips and is too
// narrow, cut from the front with a leading "..."; a commit stores the remembered path.
class PathDataFormatter : public IMaskedEditDataFilter, public IDataFormatter {
 public:
  bool IsCharAllowed(wchar_t character) override;
  std::wstring Format(IDataSource* source, IFormatHost* host) override;
  void Parse(const std::wstring& text, IDataSource* source) override;
  const std::wstring& RememberedPath() const { return path_; }

 private:
  std::wstring path_;
};

// An angle kept in radians, shown in whole degrees with the localised unit.
class DegreeDataFormatter : public MaskedEditDataFormatter {
 public:
  bool IsCharAllowed(wchar_t character) override;
  std::wstring Format(IDataSource* source, IFormatHost* host) override;
  void Parse(const std::wstring& text, IDataSource* source) override;
};

// A fraction (1.0 is 100 percent), shown as a whole percentage with the localised unit.
class PercentDataFormatter : public MaskedEditDataFormatter {
 public:
  bool IsCharAllowed(wchar_t character) override;
  std::wstring Format(IDataSource* source, IFormatHost* host) override;
  void Parse(const std::wstring& text, IDataSource* source) override;
};

// The natural logarithm of the number shown: exp of the value at the formatter's precision in
// the user's number format; either separator may be the decimal one when reading.
class ExpDataFormatter : public MaskedEditDataFormatter {
 public:
  bool IsCharAllowed(wchar_t character) override;
  std::wstring Format(IDataSource* source, IFormatHost* host) override;
  void Parse(const std::wstring& text, IDataSource* source) override;
};

// A decimal number at the formatter's precision in the user's number format, the stored value
// being the shown one times the scale.
class FloatDataFormatter : public MaskedEditDataFormatter {
 public:
  bool IsCharAllowed(wchar_t character) override;
  std::wstring Format(IDataSource* source, IFormatHost* host) override;
  void Parse(const std::wstring& text, IDataSource* source) override;
  void StepUp(IDataSource* source) override;
  void StepDown(IDataSource* source) override;
  virtual void SetScale(float value) { scale = value; }
  virtual float GetScale() { return scale; }

  float scale = 1.0f;

 private:
  int32_t StoredForm(float shown) const;
};

}  // namespace Vantyr::Brisal::Framework
