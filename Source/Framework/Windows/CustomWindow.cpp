#include "Framework/Windows/CustomWindow.h"

#include <cmath>

#include "Framework/Controls/AttributeReading.h"
#include "Framework/LayoutLength.h"
#include "Framework/SharedNames.h"
#include "Framework/Windows/CustomType.h"
#include "Framework/Windows/CustomWindowProperties.h"
#include "Framework/Windows/DockedWindows.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework {

namespace {

// Registrations come from static initialisers of any file, so the registry is made on first use.
constinit CustomWindow::TypeRegistry* g_type_registry = nullptr;

DataSource<bool>* bound_visibility(AttributeBinding<bool, Object>& binding) {
  return dynamic_cast<DataSource<bool>*>(binding.GetSource());
}

}  // namespace

ObjectRect main_frame_client_rect() {
  RECT client{0, 0, 0, 0};
  if (TWIN_QZGlobals::ghMainFrame) ::GetClientRect(TWIN_QZGlobals::ghMainFrame, &client);
  return ObjectRect{client.left, client.top, client.right - client.left, client.bottom - client.top};
}

CustomWindow::TypeRegistry& CustomWindow::GetTypeRegistry() {
  if (!g_type_registry) g_type_registry = new TypeRegistry;
  return *g_type_registry;
}

ITypeCreator* CustomWindow::RegisterType(const std::string& name, ITypeCreator* creator) {
  GetTypeRegistry()[name] = creator;
  return creator;
}

ITypeCreator* CustomWindow::LookupType(const std::string& name) { return GetTypeRegistry()[name]; }

CustomWindow::CustomWindow(IFrameworkObject* parent) : Object(parent) { DockedWindows::Instance().Add(this); }

CustomWindow::~CustomWindow() {
  DockedWindows::Instance().Remove(this);
  // A poll must not reach a window that is half gone.
  if (tracked_) MouseOverTracker::Instance()->Remove(this);
  tracked_ = false;
  delete properties;
  properties = nullptr;
  delete type;
  type = nullptr;
}

void CustomWindow::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  const std::string alpha_text = attributes["alpha"];
  if (!alpha_text.empty()) {
    float value = alpha.load();
    if (read_float(alpha_text, value)) alpha = value;
  }
  const std::string aspect = attributes["aspect"];
  if (aspect == "square")
    aspectMode = kAspectSquare;
  else if (aspect == "fixed")
    aspectMode = kAspectFixed;
  else if (aspect == "fixed-auto")
    aspectMode = kAspectFixedAuto;
  else
    aspectMode = kAspectNone;
  const std::string ratio = attributes["default-aspect-ratio"];
  if (!ratio.empty()) read_float(ratio, defaultAspectRatio);

  const std::string type_name = attributes["type"];
  if (!type_name.empty()) {
    if (ITypeCreator* creator = LookupType(type_name)) {
      delete type;
      type = creator->Create(this);
    }
  }
  if (!type) return;
  type->ReadAttributes(attributes);
  if (auto* traits = dynamic_cast<IDrawingTraits*>(type)) drawingTraits = traits;

  ObjectSize size;
  type->GetDefaultSize(size);
  SetSize(size.width, size.height);
  ObjectSize maximum;
  type->GetMaximumSize(maximum);
  SetBounds(x, y, maximum.width, maximum.height);

  const std::string center = attributes["center"];
  if (!center.empty()) {
    // Each marker's conversion takes the whole rest of the value.
    const size_t at_x = center.find("x=");
    if (at_x != std::string::npos) x = parse_layout_length(center.substr(at_x + 2)) - width / 2;
    const size_t at_y = center.find("y=");
    if (at_y != std::string::npos) y = parse_layout_length(center.substr(at_y + 2)) - height / 2;
  }
  guid = attributes["guid"];
}

void CustomWindow::ApplyDefaultSize() {
  Object::ApplyDefaultSize();
  if (!guid.empty()) {
    delete properties;
    properties = new CustomWindowProperties(guid, &x, &y, &contentWidth, &contentHeight);
    SetSize(contentWidth, contentHeight);
    SetPosition(x, y);
  }
  if (type) type->RecomputeSizes();
}

void CustomWindow::ComputeAutoAspectRatio() {
  ObjectList& list = GetChildren();
  if (list.empty()) {
    defaultAspectRatio = IsDockedTopOrBottom() ? 10.0f : 0.1f;
    return;
  }
  int32_t sum_width = 0;
  int32_t sum_height = 0;
  int32_t largest_width = 0;
  int32_t largest_height = 0;
  for (IFrameworkObject* child : list) {
    ObjectRect bounds;
    child->GetBounds(bounds);
    sum_width += bounds.width;
    sum_height += bounds.height;
    if (bounds.width > largest_width) largest_width = bounds.width;
    if (bounds.height > largest_height) largest_height = bounds.height;
  }
  // A zero divisor keeps the ratio the layout gave.
  if (IsDockedTopOrBottom()) {
    if (largest_height != 0)
      defaultAspectRatio = static_cast<float>(0.8 * sum_width / static_cast<double>(largest_height));
  } else if (sum_height != 0) {
    defaultAspectRatio = static_cast<float>(largest_width) / static_cast<float>(sum_height);
  }
}

void CustomWindow::FinishLoad() {
  if (aspectMode == kAspectFixedAuto) ComputeAutoAspectRatio();
  if (GetDock() != 0) DockToMainFrame();
  if (!tracked_) {
    MouseOverTracker::Instance()->Add(this);
    tracked_ = true;
  }
  UpdateTrackedArea();
  Object::FinishLoad();
}

void CustomWindow::LayoutChildren() {
  if (IsRing()) PrepareRing();
  const ObjectList copy = GetChildren();
  for (IFrameworkObject* child : copy) child->Relayout();
  Object::LayoutChildren();
}

void CustomWindow::HandleNotification(const std::string& name, const NotificationData& data) {
  if (GetDock() != 0) {
    const bool resize = name == kMainFrameResizeComplete || name == kMainFrameResize;
    if (resize || name == kShowHideScrollbars) DockToMainFrame();
    if (resize) SetSize(contentWidth, contentHeight);
  }
  if (name == kShowModal) {
    OnMouseLeave();
    Disable();
  } else if (name == kCloseModal) {
    Enable();
  }
  if (name == kApplicationLoaded) {
    if (DataSource<bool>* source = bound_visibility(visibleBinding)) showOnLoad = source->GetValue();
    ready = true;
  }
  Object::HandleNotification(name, data);
}

void CustomWindow::Show() {
  if (!ready || !type) return;
  shown = true;
  ShowNativeWindows();
  type->Appear();
  type->SetStrokeMode(false);
  if (!type->IsPinned()) OnMouseEnter();
  DockedWindows::Instance().Changed(this);
}

void CustomWindow::Hide() {
  shown = false;
  if (type) type->Disappear();
  // The room it took is free from now on, while it still fades out.
  DockedWindows::Instance().Changed(this);
}

void CustomWindow::SetPosition(int32_t new_x, int32_t new_y) {
  SetBounds(new_x, new_y, unset, unset);
  UpdateTrackedArea();
}

void CustomWindow::GetClientBounds(ObjectRect& rect) {
  if (type)
    type->GetClientRect(rect);
  else
    rect = ObjectRect{};
}

void CustomWindow::SetMinimumAlpha(float value) {
  if (type) type->SetMinimumAlpha(value);
}

int32_t CustomWindow::GetHorizontalSpacing() { return truncate_to_int(0.018 * contentWidth); }

void CustomWindow::RefreshLayout() {
  LayoutChildren();
  UpdateTrackedArea();
}

void CustomWindow::SetAlpha(float value, bool apply) {
  alpha = value;
  if (apply) ApplyAlpha();
}

void CustomWindow::SetSize(int32_t new_width, int32_t new_height) {
  contentWidth = new_width;
  contentHeight = new_height;
  const ObjectRect client = main_frame_client_rect();
  // Without a main frame (or with an empty one) the ratio stays as it was.
  if (IsDockedTopOrBottom()) {
    if (client.width != 0) sizeRatio = static_cast<double>(contentWidth) / client.width;
  } else if (client.height != 0) {
    sizeRatio = static_cast<double>(contentHeight) / client.height;
  }
}

void CustomWindow::GetContentRect(ObjectRect& rect) {
  ObjectSize maximum;
  if (type) type->GetMaximumSize(maximum);
  switch (GetDock()) {
    case 0:
      contentOffsetX = (maximum.width - contentWidth) / 2;
      contentOffsetY = (maximum.height - contentHeight) / 2;
      break;
    case kDockTop:
      contentOffsetX = (maximum.width - contentWidth) / 2;
      contentOffsetY = 0;
      break;
    case kDockLeft:
      contentOffsetX = 0;
      contentOffsetY = (maximum.height - contentHeight) / 2;
      break;
    case kDockRight:
      contentOffsetX = maximum.width - contentWidth;
      contentOffsetY = (maximum.height - contentHeight) / 2;
      break;
    default:
      break;
  }
  rect = ObjectRect{contentOffsetX, contentOffsetY, contentWidth, contentHeight};
}

void CustomWindow::UpdateTrackedArea() {
  if (!tracked_) return;
  ObjectRect bounds;
  GetBounds(bounds);
  MouseOverTracker::Instance()->SetBounds(this, bounds.x + contentOffsetX, bounds.y + contentOffsetY, contentWidth,
                                          contentHeight);
}

void CustomWindow::RebuildShape() {
  if (type) type->UpdateShape(true);
  Redraw();
}

void CustomWindow::StopAnimations() {
  if (auto* animated = dynamic_cast<CustomTypeWithAnimation*>(type)) animated->StopAnimations();
}

void CustomWindow::CloseWindow() {
  if (bound_visibility(visibleBinding))
    ClearVisibleSource();
  else
    Hide();
}

void CustomWindow::OnMouseDown(int32_t px, int32_t py) {
  if (!type) return;
  const HitZone hit = type->HitTest(px, py);
  if (hit == kHitMove) {
    ++moveCount;
  } else if (is_sizing_zone(hit)) {
    ++resizeCount;
    SetSizingCursor(hit);
  }
  if (hit != kHitOutside && hit != kHitClose) type->Activate();
  type->OnMouseDown(px, py);
}

void CustomWindow::OnMouseHover(int32_t px, int32_t py) {
  if (!type) return;
  const HitZone hit = type->HitTest(px, py);
  if (hit != lastHitZone) {
    lastHitZone = hit;
    SetSizingCursor(hit);
  }
  type->OnMouseMove(px, py);
}

void CustomWindow::OnMouseMoveBy(int32_t px, int32_t py, int32_t dx, int32_t dy) {
  if (moveCount > 0) SetPosition(x + dx, y + dy);
  OnMouseDrag(px, py);
}

void CustomWindow::OnMouseDrag(int32_t px, int32_t py) {
  if (!type) return;
  if (resizeCount > 0 && moveCount == 0) {
    int32_t w = GetWidth();
    int32_t h = GetHeight();
    ObjectRect r;
    switch (aspectMode) {
      case kAspectSquare: {
        type->GetShapeRect(r);
        const float cx = static_cast<float>(r.x + r.width / 2);
        const float cy = static_cast<float>(r.y + r.width / 2);
        const float ddx = static_cast<float>(px) - cx;
        const float ddy = static_cast<float>(py) - cy;
        const int32_t diameter = truncate_to_int(2.0f * std::sqrt(ddx * ddx + ddy * ddy));
        const int32_t delta = diameter - r.height;
        w += delta;
        h += delta;
        break;
      }
      case kAspectFixed:
      case kAspectFixedAuto: {
        type->GetShapeRect(r);
        ObjectSize preferred;
        type->GetDefaultSize(preferred);
        // A zero default height gives no ratio: the sizes stay.
        if (preferred.height == 0) break;
        const float ratio = static_cast<float>(preferred.width) / static_cast<float>(preferred.height);
        const uint16_t dock_value = GetDock();
        if (dock_value == kDockTop || dock_value == kDockBottom) {
          if (std::abs(r.x - px) < std::abs(r.x + r.width - px))
            w = w + (r.x - px);
          else
            w = w - (r.x + r.width - px);
          if (ratio != 0.0f) h = truncate_to_int(static_cast<float>(w) / ratio);
        } else if (dock_value == kDockLeft || dock_value == kDockRight) {
          if (std::abs(r.y - py) < std::abs(r.y + r.height - py))
            h = h + (r.y - py);
          else
            h = h - (r.y + r.height - py);
          w = truncate_to_int(static_cast<float>(h) * ratio);
        }
        break;
      }
      default:
        break;
    }
    ObjectSize maximum;
    ObjectSize minimum;
    type->GetMaximumSize(maximum);
    type->GetMinimumSize(minimum);
    if (w > maximum.width) w = maximum.width;
    if (w < minimum.width) w = minimum.width;
    if (h > maximum.height) h = maximum.height;
    if (h < minimum.height) h = minimum.height;
    SetSize(w, h);
    if (GetDock() == 0)
      SetPosition(x, y);
    else
      DockToMainFrame();
    Redraw();
  }
  type->OnMouseDrag(px, py);
}

void CustomWindow::OnMouseUp(int32_t px, int32_t py) {
  if (!type) return;
  if (resizeCount > 0) {
    RefreshLayout();
    type->UpdateShape(true);
    Redraw();
  }
  if (moveCount > 0) --moveCount;
  if (resizeCount > 0) --resizeCount;
  if (type->HitTest(px, py) == kHitClose) {
    // Without a bound source the close box still closes the window.
    DataSource<bool>* source = bound_visibility(visibleBinding);
    if (!source)
      Hide();
    else if (source->GetValue())
      ClearVisibleSource();
  }
  type->OnMouseUp(px, py);
}

bool CustomWindow::IsMouseInside() { return type && type->IsActive(); }

void CustomWindow::OnPressedOver() {
  if (!type) return;
  type->SetStrokeMode(true);
  DataSource<bool>* source = bound_visibility(visibleBinding);
  if (source && source->GetValue()) ClearVisibleSource();
}

void CustomWindow::OnPressReleased() {
  if (!type || !type->IsPinned()) return;
  DataSource<bool>* source = bound_visibility(visibleBinding);
  if (source && !source->GetValue()) {
    source->MutableValue() = true;
    source->NotifyListeners();
  }
}

void CustomWindow::OnMouseEnter() {
  if (!IsEnabled() || !type) return;
  for (IFrameworkObject* child : GetChildren()) child->MouseEntered();
  type->Activate();
}

void CustomWindow::OnMouseLeave() {
  for (IFrameworkObject* child : GetChildren()) child->MouseLeft();
  if (type) type->Deactivate();
}

}  // namespace Vantyr::Brisal::Framework
