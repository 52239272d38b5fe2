// An element of the interface toolkit posing as a classic palette widget: it can be bound to a
// control identifier and answer the value queries, keeps the value that the command layer pushes
// in a private data source the element listens to, and performs the element's command when that
// value changes (once a listener is attached) or when the element is clicked. Only values travel
// this way; enable states, colours and redraws stop here. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Framework/DataSource.h"
#include "Framework/Events.h"
#include "palettes/palette_obj.h"

namespace Vantyr::Brisal::Framework {

// The value kinds of a proxy's private source.
constexpr int32_t kProxyLongValue = 1;
constexpr int32_t kProxyShortValue = 2;
constexpr int32_t kProxyBoolValue = 3;
constexpr int32_t kProxyTextValue = 4;
constexpr int32_t kProxyNoValue = -1;

class PaletteObjectProxy : public palette_obj, public IDataListener, public EventResponder {
 public:
  // The command name is kept as a length-prefixed string of at most 255 bytes.
  PaletteObjectProxy(const std::string& command_name, int32_t value_kind);
  // Unbinds its control identifier, leaves its source and deletes it (its destruction lets every
  // listener still attached go).
  ~PaletteObjectProxy() override;

  bool QueryA() override;
  bool QueryB() override;
  bool QueryC() override;
  bool QueryD() override;
  // 0 or false when the source holds another type; GetText leaves the buffer alone then.
  int32_t GetFixedValue() override;
  int16_t GetShortValue() override;
  bool GetBoolValue() override;
  void GetText(unsigned char* text) override;
  // A value of the source's type is stored (listeners hear only a change); a value of another
  // type replaces the source by a new one holding it, whose listeners are not moved. The redraw
  // flag means nothing here.
  void SetBoolValue(bool value, bool now) override;
  void SetShortValue(int16_t value, bool now) override;
  void SetLongValue(int32_t value, bool now) override;
  void SetText(const unsigned char* text, bool now) override;
  // Binds the proxy to the identifier (after unbinding an earlier one); -1 binds nothing.
  virtual void SetControlId(int16_t control_id);
  // Makes a source of the value kind when there is none, attaches the listener with an
  // immediate notification and returns the source; null (nothing attached) without a kind.
  virtual IDataSource* AttachListener(IDataListener* listener);

  void SetCommandName(const std::string& command_name);
  void SetValueKind(int32_t value_kind) { value_kind_ = value_kind; }
  int32_t ValueKind() const { return value_kind_; }
  int16_t ControlId() const { return control_id_; }
  bool Attached() const { return attached_; }
  const unsigned char* CommandName() const { return command_name_; }

  IDataSource* GetSource() override { return value_source_; }
  // Performs the command once a listener is attached.
  void DataChanged(IDataSource* source) override;
  void OnClick(IEventSender* sender, int32_t data) override;
  // A short value: that toolbox index's tool shortcut; a text: the named tool's.
  void OnDoubleClick(IEventSender* sender, int32_t data) override;

  // Shift 0x0200, Control 0x0100 and Alt 0x0800, from the left or right key held now.
  static int16_t ModifierFlags();

 private:
  template <typename T>
  void SetValueOf(const T& value);
  void Perform();

  IDataSource* value_source_ = nullptr;
  unsigned char command_name_[256] = {};
  int16_t control_id_ = -1;
  bool attached_ = false;
  int32_t value_kind_ = kProxyNoValue;
};

}  // namespace Vantyr::Brisal::Framework
