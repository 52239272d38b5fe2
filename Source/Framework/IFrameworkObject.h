// The interface of every element of the interface layouts: its place in the element tree, the
// loading steps the element factory drives, geometry and layout, and visibility. Object is its
// one implementation; the factory, the loader and the collections keep elements by this face.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/ObjectRect.h"

namespace Vantyr::Brisal::Framework {

class IFrameworkObject;

using ObjectList = std::vector<IFrameworkObject*>;
// The attributes of one layout element: attribute name to value, both as the file gives them.
using AttributeMap = std::map<std::string, std::string>;
// The parameters of a notification.
using NotificationData = std::map<std::string, std::string>;

class IFrameworkObject {
 public:
  virtual ~IFrameworkObject() = default;
  virtual IFrameworkObject* GetParent() = 0;
  virtual void SetParent(IFrameworkObject* parent) = 0;
  virtual ObjectList& GetChildren() = 0;
  virtual void AddChild(IFrameworkObject* child) = 0;
  virtual void RemoveChild(IFrameworkObject* child) = 0;
  virtual void ApplyDefaultSize() = 0;
  virtual void Bind() = 0;
  virtual void FinishLoad() = 0;
  virtual void ReadAttributes(AttributeMap& attributes) = 0;
  virtual int32_t GetDefaultWidth() = 0;
  virtual int32_t GetDefaultHeight() = 0;
  virtual int32_t DefaultX() = 0;
  virtual int32_t DefaultY() = 0;
  virtual void LayoutChildren() = 0;
  virtual bool FitChildren() = 0;
  virtual int16_t GetFlow() = 0;
  virtual float GetWeight() = 0;
  virtual bool IsInLayout() = 0;
  virtual void SetInLayout(bool in_layout) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual bool IsEnabled() = 0;
  virtual void SetPosition(int32_t x, int32_t y) = 0;
  virtual void SetBoundsRect(const ObjectRect& rect) { SetBounds(rect.x, rect.y, rect.width, rect.height); }
  virtual void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual bool IsShown() = 0;
  virtual bool GetShowOnLoad() = 0;
  virtual bool WantsKeyboardFocus() = 0;
  virtual bool FitBounds(ObjectRect& cell) = 0;
  virtual void GetClientBounds(ObjectRect& rect) = 0;
  virtual void GetBounds(ObjectRect& rect) = 0;
  virtual void GetChildOrigin(int32_t& x, int32_t& y) = 0;
  virtual void GetToolTip(std::wstring& text) = 0;
  virtual void Relayout() = 0;
  virtual void MouseEntered() = 0;
  virtual void MouseLeft() = 0;
  virtual void HostCommand(int32_t command) = 0;

  // The object model's older names of the same queries; every element answers them as the
  // operations above, which are the ones elements override.
  int32_t DefaultWidth() { return GetDefaultWidth(); }
  int32_t DefaultHeight() { return GetDefaultHeight(); }
  bool FitToContent(ObjectRect& cell) { return FitBounds(cell); }
  void GetClientRect(ObjectRect& rect) { GetClientBounds(rect); }
  void GetClientOrigin(int32_t& x, int32_t& y) { GetChildOrigin(x, y); }
};

}  // namespace Vantyr::Brisal::Framework
