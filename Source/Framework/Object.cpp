/*
 * Takes an element from construction to display, then keeps it in step with its sources. Bind
 * connects the names read earlier to a command proxy or data source and to the attribute bindings,
 * so it has to run before FinishLoad, which applies a preset to the source Bind set. New bounds
 * and resize notifications both end in ApplyAnchor followed by ApplyDock. Source changes arrive
 * through the On... methods, which call the virtual Show, Hide, Enable and Disable so that
 * subclasses can react. Preset groups hold plain pointers, which the destructor takes out.
 */
#include "Framework/Object.h"

#include <map>

#include "app/files/file_references.h"
#include "commands/control_names.h"
#include "content/contents_manager.h"
#include "files/file_paths.h"
#include "Framework/ConversionPolicy.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/PaletteObjectProxy.h"
#include "Framework/Controls/PresetControl.h"
#include "Framework/PresetsSerializer.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr wchar_t kImagesFolder[] = L"Images";

bool names_resize_or_load(const std::string& name) {
  return name == kMainFrameResizeComplete || name == kMainFrameResize || name == kApplicationLoaded ||
         name == kDrawerResize;
}

}  // namespace

Object::Object(IFrameworkObject* parent_object) : parent(parent_object) {
  if (parent) parent->AddChild(this);
  padLeft = padRight = padTop = padBottom = 0;
}

Object::~Object() {
  if (proxy) {
    delete proxy;
    proxy = nullptr;
  }
  // A child's destructor must not alter this list while the loop walks it; ~Object itself never
  // calls RemoveChild on its parent.
  for (IFrameworkObject* child : children) delete child;
  children.clear();
  if (!presetID.empty()) PresetGroups::Leave(PresetGroups::Get(presetID), this);
  // The bindings, the strings and the tooltip go with the members; the listener part then leaves
  // the source it holds.
}

// Unlinks the first match without deleting it or clearing its parent pointer, so this object's
// destructor no longer frees that child.
void Object::RemoveChild(IFrameworkObject* child) {
  if (!child) return;
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (*it == child) {
      children.erase(it);
      return;
    }
  }
}

void Object::ApplyDefaultSize() {
  // Only fields still unset take a default, so values from the attributes win. A default may
  // itself be unset, and the field then stays so.
  if (width == unset) width = GetDefaultWidth();
  if (height == unset) height = GetDefaultHeight();
  if (x == unset) x = DefaultX();
  if (y == unset) y = DefaultY();
  ApplyAnchor();
  ApplyDock();
}

// In a subclass that overrides only GetNormalWidth to return 80, the mini, small and toolbox
// styles give 80 too, because their getters fall back to it. Size-to-fit takes the default branch
// and gives unset.
int32_t Object::GetDefaultWidth() {
  switch (style) {
    case kStyleNormal:
      return GetNormalWidth();
    case kStyleMini:
    case kStyleSmall:
      return GetSmallWidth();
    case kStyleToolbox:
      return GetToolboxWidth();
    default:
      return unset;
  }
}

int32_t Object::GetDefaultHeight() {
  switch (style) {
    case kStyleNormal:
      return GetNormalHeight();
    case kStyleMini:
    case kStyleSmall:
      return GetSmallHeight();
    case kStyleToolbox:
      return GetToolboxHeight();
    default:
      return unset;
  }
}

void Object::Bind() {
  // Parents are bound before their children load, so a collection passes down the tree one level
  // at a time.
  if (auto* parent_object = dynamic_cast<Object*>(GetParent()))
    if (parent_object->sourceCollection) sourceCollection = parent_object->sourceCollection;
  // A complete category and function pair wins: the data source name is then not looked up here.
  if (!updateCategory.empty() && !function.empty()) {
    const int32_t control_id = control_id_from_name(updateCategory.c_str());
    int32_t value_kind = GetValueKind();
    BindFunction(function, control_id, &value_kind);
  } else if (!dataSourceName.empty()) {
    IDataSource* source = DataSourceRegistry::Instance()->Find(dataSourceName);
    // An unknown name still reaches SetSource, as null, and no listener is added.
    SetSource(source);
    if (source) source->AddListener(this, true);
  }
  if (!toolTip.empty()) tooltipControl.Attach(this);
  int32_t* pads[4] = {&padLeft, &padRight, &padTop, &padBottom};
  for (int i = 0; i < 4; ++i)
    if (!padBindings[i].sourceName.empty())
      padBindings[i].Bind(padBindings[i].sourceName, pads[i], this, &Object::OnPaddingChanged);
  if (!visibleBinding.sourceName.empty())
    visibleBinding.Bind(visibleBinding.sourceName, &shown, this, &Object::OnVisibleSourceChanged);
  if (!enabledBinding.sourceName.empty())
    enabledBinding.Bind(enabledBinding.sourceName, &enabled, this, &Object::OnEnabledSourceChanged);
}

void Object::InheritDrawingTraits() {
  if (auto* parent_object = dynamic_cast<Object*>(GetParent()))
    if (parent_object->drawingTraits) drawingTraits = parent_object->drawingTraits;
}

void Object::BindFunction(const std::string& function_name, int32_t control_id, int32_t* value_kind) {
  const int32_t kind = value_kind ? *value_kind : kProxyNoValue;
  // A repeated call keeps the same proxy object, so pointers obtained through Proxy() stay valid.
  if (proxy) {
    proxy->SetCommandName(function_name);
    proxy->SetValueKind(kind);
  } else {
    proxy = new PaletteObjectProxy(function_name, kind);
  }
  // Both -1 and 65535 narrow to -1 and end here, with the proxy's name and kind set but the source
  // untouched.
  if (static_cast<int16_t>(control_id) == -1) return;
  proxy->SetControlId(static_cast<int16_t>(control_id));
  SetSource(proxy->AttachListener(this));
}

void Object::FinishLoad() {
  LayoutChildren();
  if (!presetID.empty()) {
    PresetGroups::Join(PresetGroups::Get(presetID), this);
    // Only a bad conversion is absorbed; another exception would leave the object enrolled and
    // skip the show step below.
    try {
      get_presets_serializer(presetID)->ApplyCurrentPresetTo(GetSource(), dataSourceName);
    } catch (const VyrPref::Detail::BadConversion&) {
      // A stored value of the wrong type leaves the source as it was.
    }
  }
  if (GetShowOnLoad()) Show();
}

// The position is always stored, while an unset size means keep the present one: SetPosition(10,
// 20) on a 100 by 30 element still has 100 by 30 when the anchor step starts.
void Object::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  x = new_x;
  y = new_y;
  if (new_width != unset) width = new_width;
  if (new_height != unset) height = new_height;
  ApplyAnchor();
  ApplyDock();
}

// The base client rectangle starts at 0, 0, so a plain Object adds nothing to its children's
// positions, wherever it lies itself.
void Object::GetChildOrigin(int32_t& origin_x, int32_t& origin_y) {
  ObjectRect client;
  GetClientBounds(client);
  origin_x = client.x;
  origin_y = client.y;
}

void Object::Relayout() {
  ApplyAnchor();
  ApplyDock();
}

// The element's own shown flag is not touched here; the change travels through the source's
// listeners. A missing source, one of another type or one already false causes no notification.
void Object::ClearVisibleSource() {
  auto* source = dynamic_cast<DataSource<bool>*>(visibleBinding.GetSource());
  if (!source || !source->GetValue()) return;
  source->MutableValue() = false;
  source->NotifyListeners();
}

void Object::HandleNotification(const std::string& name, const NotificationData& data) {
  // The element updates its own bounds before its children hear the name, so they work from the
  // new geometry.
  if (names_resize_or_load(name)) Relayout();
  if (name == kApplicationLoaded && GetShowOnLoad()) Show();
  // By index over a copy: a child may rebuild its own children while it hears the notification.
  const ObjectList copy = children;
  for (IFrameworkObject* child : copy)
    if (auto* object = dynamic_cast<Object*>(child)) object->HandleNotification(name, data);
}

// The data is deleted as soon as the subtree has handled the name, so a handler must not keep the
// reference.
void Object::Notify(const std::string& name) {
  auto* data = new NotificationData;
  HandleNotification(name, *data);
  delete data;
}

void Object::SetTextAlignment(TextAlignment alignment) {
  textAlignment = merge_text_alignment(textAlignment, alignment);
}

void Object::GetPositionIn(int32_t& out_x, int32_t& out_y, IFrameworkObject* other) {
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  if (other) other->GetChildOrigin(origin_x, origin_y);
  out_x = x + origin_x;
  out_y = y + origin_y;
}

void Object::SetToolTip(const std::wstring& text) {
  toolTip = text;
  if (!toolTip.empty()) tooltipControl.Attach(this);
}

void Object::OnVisibleSourceChanged(IDataSource* source) {
  if (auto* typed = dynamic_cast<DataSource<bool>*>(source)) shown = typed->GetValue();
  if (shown)
    Show();
  else
    Hide();
  // IsInLayout depends on IsShown, so showing or hiding this element changes which siblings share
  // the space and the parent has to lay out again.
  if (auto* parent_object = dynamic_cast<Object*>(GetParent())) parent_object->LayoutChildren();
}

void Object::OnEnabledSourceChanged(IDataSource* source) { EnabledSourceChanged(source); }

void Object::EnabledSourceChanged(IDataSource* source) {
  auto* typed = dynamic_cast<DataSource<bool>*>(source);
  if (typed ? typed->GetValue() : enabled)
    Enable();
  else
    Disable();
}

// The base SetCaption merely assigns the string to itself, which is allowed; the call gives
// overriding subclasses their chance to act.
void Object::OnCaptionChanged(IDataSource*) { SetCaption(caption); }

// No separator is put before "Images", so the folder path must end with one: "C:/ui/" and "a.png"
// give "C:/ui/Images/a.png". The picture itself is not checked for existence.
std::wstring ui_image_path(const std::wstring& name) {
  TbxFileRef folder;
  ContentsManager::Instance()->GetFolderRef(&folder, kInterfaceContentFolder);
  if (!file_ref_exists(&folder)) return std::wstring();
  TQZStringUTF8 path;
  if (!path_from_file_ref(path, folder)) return std::wstring();
  return utf8_to_w(path.Bytes()) + kImagesFolder + L'/' + name;
}

std::wstring ui_image_path_narrow(const std::string& name) { return ui_image_path(mb_to_w(name)); }

}  // namespace Vantyr::Brisal::Framework

PresetGroups::Group& PresetGroups::Get(const std::string& preset_id) {
  // Never destroyed: elements leave their groups from destructors that may run at exit.
  static auto* groups = new std::map<std::string, Group>;
  // Map nodes stay in place, so a returned group reference remains valid while other IDs are
  // added.
  return (*groups)[preset_id];
}

void PresetGroups::Join(Group& group, Vantyr::Brisal::Framework::Object* object) {
  using Vantyr::Brisal::Framework::PresetControl;
  // Insertion comes before the rebuild so that the control can find the new member. Joining twice
  // adds nothing, yet still triggers the rebuild.
  group.insert(object);
  PresetControl* current = PresetControl::Current();
  if (current && current->GetSource()) current->RebuildObjectListeners();
}

void PresetGroups::Leave(Group& group, Vantyr::Brisal::Framework::Object* object) {
  // Erasing compares the pointer without reading the object, so this works during destruction and
  // does nothing for an object that never joined.
  group.erase(object);
}
