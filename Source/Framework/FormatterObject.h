// The mix-in through which a label or masked edit chooses its formatter: the element's "format"
// or "format-source" attribute names a formatter data source, whose formatter turns the bound
// value into text and typed text back; "min", "max", "step" and "precision" go to a numeric
// formatter when the mix-in attaches. The host re-displays its value whenever the formatter
// source changes.
#pragma once

#include <string>

#include "Framework/DataSource.h"
#include "Framework/IDataFormatter.h"
#include "Framework/IFrameworkObject.h"

namespace Vantyr::Brisal::Framework {

class FormatterObject : public IDataFormatter {
 public:
  // Listens to the formatter source for its host.
  class FormatterChangeListener : public IDataListener {
   public:
    explicit FormatterChangeListener(IDataListener* owner) : owner(owner) {}
    ~FormatterChangeListener() override = default;
    // Asks the host to show its own source's value again.
    void DataChanged(IDataSource* source) override;

    IDataListener* owner;
  };

  FormatterObject() = default;
  ~FormatterObject() override;
  FormatterObject(const FormatterObject&) = delete;
  FormatterObject& operator=(const FormatterObject&) = delete;

  std::wstring Format(IDataSource* source, IFormatHost* host) override;
  void Parse(const std::wstring& text, IDataSource* source) override;
  // "format-source", else the source "format" picks; then the four numeric texts as written.
  virtual void ReadAttributes(AttributeMap& attributes);

  // Makes the change listener for the host's listener face, attaches it to the named source and
  // gives a numeric formatter the texts that are not empty (min, max, step, precision).
  void AttachFormatter(IDataListener* host);
  // Moves the listener to the source registered under the name now (or to none).
  void SetFormatterSource(const std::string& name);

  // The formatter the source holds now, or null.
  IDataFormatter* CurrentFormatter() const;

  FormatterChangeListener* listener = nullptr;
  IDataSource* formatterSource = nullptr;
  std::string sourceName;
  std::string minText;
  std::string maxText;
  std::string stepText;
  std::string precisionText;
};

}  // namespace Vantyr::Brisal::Framework
