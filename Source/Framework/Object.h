// The base of every element of the interface layouts. The element factory makes one Object per
// layout element under the Object of the enclosing element and drives it through its loading
// steps: constructor, ReadAttributes, ApplyDefaultSize, Bind, the children, FinishLoad. An Object
// holds what every element has: its place in the tree, its geometry and flow settings, caption
// and tool-tip, shown and enabled states, and the names that tie it to a data source, a classic
// palette control and a preset group. Interface thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "Framework/AttributeBinding.h"
#include "Framework/DataSource.h"
#include "Framework/IDataSourceCollection.h"
#include "Framework/IDrawingTraits.h"
#include "Framework/IFrameworkObject.h"
#include "Framework/ObjectSize.h"
#include "Framework/RingSettings.h"
#include "Framework/SharedNames.h"
#include "Framework/TextAlignment.h"
#include "Framework/Win/TooltipControl.h"

namespace Vantyr::Brisal::Framework {

class PaletteObjectProxy;

// The flow modes of an element's children.
enum ObjectFlow : int32_t {
  kFlowNone = 0,
  kFlowLeftToRight = 1,
  kFlowTopToBottom = 2,
  kFlowCounterClockwise = 3,
  kFlowClockwise = 4,
  kFlowAuto = 5,
  kFlowEqualVertical = 6,
  kFlowEqualHorizontal = 7,
  kFlowFill = 8,
  kFlowRightToLeft = 9,
};

// Anchor flags.
constexpr uint32_t kAnchorTop = 0x1;
constexpr uint32_t kAnchorLeft = 0x2;
constexpr uint32_t kAnchorBottom = 0x4;
constexpr uint32_t kAnchorRight = 0x8;
constexpr uint32_t kAnchorHCenter = 0x10;
constexpr uint32_t kAnchorVCenter = 0x20;
// Dock flags (right and bottom lie the other way round from the anchor's).
constexpr uint16_t kDockTop = 0x1;
constexpr uint16_t kDockLeft = 0x2;
constexpr uint16_t kDockRight = 0x4;
constexpr uint16_t kDockBottom = 0x8;
constexpr uint16_t kDockFill = 0xF;

// The size styles.
enum ObjectStyle : int32_t {
  kStyleMini = 0,
  kStyleSmall = 1,
  kStyleNormal = 2,
  kStyleSizeToFit = 3,
  kStyleToolbox = 4,
};

class Object : public IFrameworkObject, public IDataListener {
 public:
  // Sets the defaults, joins the parent's children (when there is a parent) and only then clears
  // the paddings, whatever the parent's AddChild did to them.
  explicit Object(IFrameworkObject* parent);
  // The proxy, the children in list order, the preset group, the bindings, then the own source.
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // ---- The element interface ----
  IFrameworkObject* GetParent() override { return parent; }
  void SetParent(IFrameworkObject* new_parent) override { parent = new_parent; }
  ObjectList& GetChildren() override { return children; }
  void AddChild(IFrameworkObject* child) override { children.push_back(child); }
  void RemoveChild(IFrameworkObject* child) override;
  void ApplyDefaultSize() override;
  void Bind() override;
  void FinishLoad() override;
  void ReadAttributes(AttributeMap& attributes) override;
  int32_t GetDefaultWidth() override;
  int32_t GetDefaultHeight() override;
  int32_t DefaultX() override { return 0; }
  int32_t DefaultY() override { return 0; }
  void LayoutChildren() override;
  bool FitChildren() override;
  int16_t GetFlow() override { return static_cast<int16_t>(flow); }
  float GetWeight() override { return weight; }
  bool IsInLayout() override { return inLayout && IsShown(); }
  void SetInLayout(bool in_layout) override { inLayout = in_layout; }
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  void Enable() override { enabled = true; }
  void Disable() override { enabled = false; }
  bool IsEnabled() override { return enabled; }
  void SetPosition(int32_t new_x, int32_t new_y) override { SetBounds(new_x, new_y, unset, unset); }
  void SetBoundsRect(const ObjectRect& rect) override { SetBounds(rect.x, rect.y, rect.width, rect.height); }
  void SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) override;
  bool IsShown() override { return shown; }
  bool GetShowOnLoad() override { return showOnLoad; }
  bool WantsKeyboardFocus() override { return keyboardFocus; }
  bool FitBounds(ObjectRect& cell) override;
  void GetClientBounds(ObjectRect& rect) override { rect = ObjectRect{0, 0, width, height}; }
  void GetBounds(ObjectRect& rect) override { rect = ObjectRect{x, y, width, height}; }
  void GetChildOrigin(int32_t& origin_x, int32_t& origin_y) override;
  void GetToolTip(std::wstring& text) override { text = toolTip; }
  void Relayout() override;
  void MouseEntered() override { mouseOver = true; }
  void MouseLeft() override { mouseOver = false; }
  void HostCommand(int32_t) override {}

  // ---- Object's own operations ----
  virtual void ApplyAnchor();
  virtual void ApplyDock();
  virtual void PrepareRing();
  virtual void ResetDefaults() {}
  // The value kind of the element's palette object proxy; -1 for an element without one.
  virtual int32_t GetValueKind() { return -1; }
  // Ties the element to a classic palette control: the proxy takes the command name and value
  // kind, and unless the identifier's low 16 bits are -1 it binds to the control and the element
  // listens to the proxy's value source.
  virtual void BindFunction(const std::string& function_name, int32_t control_id, int32_t* value_kind);
  // Clears a bound visible source that holds true, telling its listeners.
  virtual void ClearVisibleSource();
  virtual void Invalidate() {}
  // The least opacity of the window that holds the element; only windows that fade have one.
  virtual void SetMinimumAlpha(float) {}
  // Takes the parent's drawing traits when the parent has some.
  void InheritDrawingTraits();
  // Relayouts on the resize and loaded notifications, shows a load-visible element on
  // "application-loaded", then passes the notification to every child Object.
  virtual void HandleNotification(const std::string& name, const NotificationData& data);
  virtual void Notify(const std::string& name);
  virtual void SetStyle(int32_t new_style) { style = new_style; }
  virtual void SetWeight(float new_weight) { weight = new_weight; }
  virtual void SetFlow(int32_t new_flow) { flow = new_flow; }
  virtual void ReapplyBounds() { SetBounds(x, y, width, height); }
  virtual bool GetAutoSizeChildren() { return autoSizeChildren; }
  virtual bool IsRing() { return flow == kFlowCounterClockwise || flow == kFlowClockwise; }
  virtual double GetCellSize() { return cellSize; }
  virtual int32_t GetHorizontalInset();
  virtual int32_t GetVerticalInset();
  virtual int32_t GetHorizontalSpacing();
  virtual int32_t GetVerticalSpacing();
  virtual int32_t GetNormalWidth() { return unset; }
  virtual int32_t GetSmallWidth() { return GetNormalWidth(); }
  virtual int32_t GetToolboxWidth() { return GetNormalWidth(); }
  virtual int32_t GetNormalHeight() { return unset; }
  virtual int32_t GetSmallHeight() { return GetNormalHeight(); }
  virtual int32_t GetToolboxHeight() { return GetNormalHeight(); }
  virtual bool HasContent() { return !caption.empty(); }
  virtual void GetPreferredSize(ObjectSize& size) { size = ObjectSize{0, 0}; }
  virtual void GetTextAlignment(TextAlignment& alignment) { alignment = textAlignment; }
  // Replaces each group (horizontal, vertical, overflow) that is not zero in the argument.
  virtual void SetTextAlignment(TextAlignment alignment);
  virtual void GetPositionIn(int32_t& out_x, int32_t& out_y, IFrameworkObject* other);
  virtual void GetDataSourceName(std::string& name) { name = dataSourceName; }
  virtual void SetCaption(const std::wstring& text) { caption = text; }
  virtual void GetCaption(std::wstring& text) { text = caption; }
  virtual void SetToolTip(const std::wstring& text);
  virtual TooltipControl* GetTooltipControl() { return &tooltipControl; }
  virtual uint32_t GetAnchor() { return anchor; }
  virtual void SetAnchor(uint32_t flags) { anchor = flags; }
  virtual uint16_t GetDock() { return dock; }
  virtual bool IsDockedTopOrBottom() { return GetDock() == kDockTop || GetDock() == kDockBottom; }
  // The setters of the attribute bindings.
  virtual void OnPaddingChanged(IDataSource*) {}
  virtual void OnVisibleSourceChanged(IDataSource* source);
  virtual void OnEnabledSourceChanged(IDataSource* source);
  virtual void OnCaptionChanged(IDataSource* source);

  // Follows a boolean source: enabled while it holds true. A source of another type leaves the
  // enabled flag as it is, and the element is enabled or disabled as that flag says.
  virtual void EnabledSourceChanged(IDataSource* source);
  // Where the element's windows go in the window that hosts them: its own position plus the
  // child origin of its parent, which windowless containers offset by their own positions.
  virtual void GetPositionInHost(int32_t& out_x, int32_t& out_y) { GetPositionIn(out_x, out_y, GetParent()); }
  void GetWindowPosition(int32_t& out_x, int32_t& out_y) { GetPositionInHost(out_x, out_y); }

  // The object model's older names of the layout queries, answered as the operations above,
  // which are the ones elements override.
  int32_t GetProxyValueKind() { return GetValueKind(); }
  int32_t GetMarginX() { return GetHorizontalInset(); }
  int32_t GetMarginY() { return GetVerticalInset(); }
  int32_t GetSpacingX() { return GetHorizontalSpacing(); }
  int32_t GetSpacingY() { return GetVerticalSpacing(); }
  int32_t NaturalWidth() { return GetNormalWidth(); }
  int32_t SmallWidth() { return GetSmallWidth(); }
  int32_t ToolboxWidth() { return GetToolboxWidth(); }
  int32_t NaturalHeight() { return GetNormalHeight(); }
  int32_t SmallHeight() { return GetSmallHeight(); }
  int32_t ToolboxHeight() { return GetToolboxHeight(); }
  void MeasureContent(ObjectSize& size) { GetPreferredSize(size); }

  // The listener part: the base shows nothing of its bound source.
  void DataChanged(IDataSource*) override {}

  // ---- Read access for the toolkit ----
  const std::string& DataSourceName() const { return dataSourceName; }
  const std::string& PresetID() const { return presetID; }
  const std::string& UpdateCategory() const { return updateCategory; }
  const std::string& Function() const { return function; }
  const std::string& ContentSource() const { return contentSource; }
  PaletteObjectProxy* Proxy() const { return proxy; }
  IDataSourceCollection* SourceCollection() const { return sourceCollection; }
  void SetSourceCollection(IDataSourceCollection* collection) { sourceCollection = collection; }
  const RingSettings& Ring() const { return ring; }

 protected:
  // The parent's client size (or the main frame's client size without a parent).
  void ParentClientSize(int32_t& w, int32_t& h);
  // The flowing children of a row, column or ring: Objects without anchor flags that are in the
  // layout.
  bool IsFlowingChild(IFrameworkObject* child);
  void LayoutRow(bool right_to_left);
  void LayoutColumn();
  void LayoutRing();
  void LayoutAuto();

 public:
  // The fields, as layout code of the subclasses reads and writes them.
  ObjectList children;
  IFrameworkObject* parent;
  PaletteObjectProxy* proxy = nullptr;
  IDataSourceCollection* sourceCollection = nullptr;
  TextAlignment textAlignment = static_cast<TextAlignment>(kAlignLeft | kAlignEllipsis);
  int32_t x = unset;
  int32_t y = unset;
  int32_t width = unset;
  int32_t height = unset;
  int32_t padLeft = 0;
  int32_t padRight = 0;
  int32_t padTop = 0;
  int32_t padBottom = 0;
  int32_t offsetX = unset;
  int32_t offsetY = unset;
  uint32_t anchor = 0;
  uint16_t dock = 0;
  int32_t flow = kFlowNone;
  float weight = 1.0f;
  RingSettings ring;
  int32_t style = kStyleNormal;
  bool autoSizeChildren = false;
  double cellSize = 0.0;
  int32_t flowRetry = 20;
  std::wstring caption;
  std::wstring toolTip;
  TooltipControl tooltipControl;
  bool shown = true;
  bool showOnLoad = false;
  bool enabled = true;
  bool inLayout = true;
  bool mouseOver = false;
  bool keyboardFocus = false;
  std::string updateCategory;
  std::string function;
  std::string dataSourceName;
  std::string contentSource;
  std::string presetID;
  IDrawingTraits* drawingTraits = nullptr;
  AttributeBinding<long, Object, int32_t> padBindings[4];  // left, right, top, bottom
  AttributeBinding<bool, Object> visibleBinding;
  AttributeBinding<bool, Object> enabledBinding;
  AttributeBinding<std::wstring, Object> captionBinding;
};

// The path of an interface picture: the interface folder's "Images" folder and the name; empty
// when the folder is missing.
std::wstring ui_image_path(const std::wstring& name);
std::wstring ui_image_path_narrow(const std::string& name);

}  // namespace Vantyr::Brisal::Framework

// The program-wide preset groups: for each preset ID the objects enrolled under it, ordered by
// object identity. Looking up an ID that has no group makes an empty one.
class PresetGroups {
 public:
  using Group = std::set<Vantyr::Brisal::Framework::Object*>;
  static Group& Get(const std::string& preset_id);
  // Enrols the object (once), then lets the current preset control watch the new member.
  static void Join(Group& group, Vantyr::Brisal::Framework::Object* object);
  static void Leave(Group& group, Vantyr::Brisal::Framework::Object* object);
};
