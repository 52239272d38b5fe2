/*
 * Keeps one value in a heap-allocated DataSource whose template type doubles as the type tag:
 * queries and getters find out by dynamic_cast what is held. The setters end in SetValueOf, which
 * stores into a source of the same type or swaps in a new one. The proxy listens to its own
 * source, so a stored change returns through DataChanged to Perform, which sends the command by
 * name; until AttachListener has run, that path stays silent.
 */
#include "Framework/PaletteObjectProxy.h"

#include "commands/control_binding.h"
#include "commands/menu_commands.h"
#include "TbxEventRecord.h"
#include "tbx_text.h"
#include "tools/tool_double_click.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework {

PaletteObjectProxy::PaletteObjectProxy(const std::string& command_name, int32_t value_kind)
    : value_kind_(value_kind) {
  SetCommandName(command_name);
}

PaletteObjectProxy::~PaletteObjectProxy() {
  if (control_id_ != kNoControlId) bind_control_by_id(false, control_id_, this);
  // The qualified call skips this class's override, which would return value_source_, and asks the
  // base listener for the source it has joined. Leaving it must come before the delete below.
  if (IDataSource* attached = IDataListener::GetSource()) attached->RemoveListener(this);
  delete value_source_;
  value_source_ = nullptr;
}

void PaletteObjectProxy::SetCommandName(const std::string& command_name) {
  // One length byte plus 255 text bytes fill the 256-byte buffer, so a 300-byte name keeps its
  // first 255.
  tbx_cstr_to_pstr(command_name.substr(0, 255).c_str(), command_name_);
}

bool PaletteObjectProxy::QueryA() {
  return dynamic_cast<DataSource<long>*>(value_source_) != nullptr;
}
bool PaletteObjectProxy::QueryB() {
  return dynamic_cast<DataSource<short>*>(value_source_) != nullptr;
}
bool PaletteObjectProxy::QueryC() {
  return dynamic_cast<DataSource<bool>*>(value_source_) != nullptr;
}
bool PaletteObjectProxy::QueryD() {
  return dynamic_cast<DataSource<TQZStringUTF8>*>(value_source_) != nullptr;
}

int32_t PaletteObjectProxy::GetFixedValue() {
  auto* s = dynamic_cast<DataSource<long>*>(value_source_);
  return s ? static_cast<int32_t>(s->GetValue()) : 0;
}

int16_t PaletteObjectProxy::GetShortValue() {
  auto* s = dynamic_cast<DataSource<short>*>(value_source_);
  return s ? s->GetValue() : 0;
}

bool PaletteObjectProxy::GetBoolValue() {
  auto* s = dynamic_cast<DataSource<bool>*>(value_source_);
  return s && s->GetValue();
}

void PaletteObjectProxy::GetText(unsigned char* text) {
  if (auto* s = dynamic_cast<DataSource<TQZStringUTF8>*>(value_source_)) s->GetValue().ToPPtr(text);
}

// A switch of type, say short 3 followed by SetBoolValue(true), deletes the short source, so
// QueryB turns false and QueryC true. A pointer to the old source kept elsewhere is dead from then
// on.
template <typename T>
void PaletteObjectProxy::SetValueOf(const T& value) {
  if (auto* same = dynamic_cast<DataSource<T>*>(value_source_)) {
    same->SetValue(value);
    return;
  }
  delete value_source_;
  // Cleared before the allocation, so that a throwing new leaves null here and not a deleted
  // pointer for the destructor.
  value_source_ = nullptr;
  auto* fresh = new DataSource<T>(value);
  value_source_ = fresh;
  fresh->AddListener(static_cast<IDataListener*>(this), true);
}

void PaletteObjectProxy::SetBoolValue(bool value, bool) { SetValueOf<bool>(value); }
void PaletteObjectProxy::SetShortValue(int16_t value, bool) { SetValueOf<short>(value); }
void PaletteObjectProxy::SetLongValue(int32_t value, bool) { SetValueOf<long>(value); }

void PaletteObjectProxy::SetText(const unsigned char* text, bool) {
  TQZStringUTF8 value;
  value.FromPPtr(text);
  SetValueOf<TQZStringUTF8>(value);
}

void PaletteObjectProxy::SetControlId(int16_t control_id) {
  if (control_id_ != kNoControlId) bind_control_by_id(false, control_id_, this);
  control_id_ = control_id;
  if (control_id_ != kNoControlId) bind_control_by_id(true, control_id_, this);
}

IDataSource* PaletteObjectProxy::AttachListener(IDataListener* listener) {
  if (!value_source_) {
    const unsigned char empty[1] = {0};
    switch (value_kind_) {
      case kProxyLongValue:
        SetLongValue(0, false);
        break;
      case kProxyShortValue:
        SetShortValue(0, false);
        break;
      case kProxyBoolValue:
        SetBoolValue(false, false);
        break;
      case kProxyTextValue:
        SetText(empty, false);
        break;
      default:
        return nullptr;
    }
  }
  value_source_->AddListener(listener, true);
  // Set only after the default value is stored: that store notifies the proxy itself, and with the
  // flag still false it performs no command.
  attached_ = true;
  return value_source_;
}

void PaletteObjectProxy::DataChanged(IDataSource*) {
  if (attached_) Perform();
}

void PaletteObjectProxy::OnClick(IEventSender*, int32_t) { Perform(); }

void PaletteObjectProxy::OnDoubleClick(IEventSender*, int32_t) {
  if (QueryB()) {
    run_tool_double_click(GetShortValue());
  } else if (QueryD()) {
    unsigned char name[256] = {};
    GetText(name);
    run_tool_double_click_by_name(name);
  }
}

int16_t PaletteObjectProxy::ModifierFlags() {
  BYTE state[256] = {};
  GetKeyboardState(state);
  auto held = [&](int left, int right) {
    // The high bit marks a key that is down and the low bit a toggle: 0x81 counts as held, 0x01
    // does not.
    return (state[left] & 0xF0) != 0 || (state[right] & 0xF0) != 0;
  };
  int16_t flags = 0;
  if (held(VK_LSHIFT, VK_RSHIFT)) flags |= kTbxShiftKey;
  if (held(VK_LCONTROL, VK_RCONTROL)) flags |= kTbxCmdKey;
  if (held(VK_LMENU, VK_RMENU)) flags |= kTbxOptionKey;
  return flags;
}

void PaletteObjectProxy::Perform() {
  perform_menu_command_by_text(command_name_, this, 0, ModifierFlags());
}

}  // namespace Vantyr::Brisal::Framework
