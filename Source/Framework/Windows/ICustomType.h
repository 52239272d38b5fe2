// What a custom window asks of its appearance type, and the registry that makes a type by the
// name a layout's "type" attribute gives. The window owns its type; the type's creator is a static
// object of the type's own file, registered before the program's entry point runs.
#pragma once

#include <cstdint>

#include "Framework/IFrameworkObject.h"
#include "Framework/ObjectRect.h"
#include "Framework/ObjectSize.h"

namespace Vantyr::Brisal::Framework {

class CustomWindow;

// Where a point lies on a custom window, as its type's hit test answers.
using HitZone = int32_t;
constexpr HitZone kHitOutside = -1;
constexpr HitZone kHitMove = 0;
constexpr HitZone kHitLeft = 1;
constexpr HitZone kHitBottom = 2;
constexpr HitZone kHitTop = 3;
constexpr HitZone kHitRight = 4;
constexpr HitZone kHitTopLeft = 5;
constexpr HitZone kHitBottomLeft = 6;
constexpr HitZone kHitTopRight = 7;
constexpr HitZone kHitBottomRight = 8;
constexpr HitZone kHitClose = 9;
constexpr HitZone kHitShadow = 10;
constexpr HitZone kHitBody = 11;
constexpr HitZone kHitPin = 12;

inline bool is_sizing_zone(HitZone zone) { return zone >= kHitLeft && zone <= kHitBottomRight; }

class ICustomType {
 public:
  virtual ~ICustomType() = default;
  virtual CustomWindow* GetWindow() = 0;
  virtual void RecomputeSizes() = 0;
  virtual void OnMouseDown(int32_t x, int32_t y) = 0;
  virtual void OnMouseUp(int32_t x, int32_t y) = 0;
  virtual void OnMouseMove(int32_t x, int32_t y) = 0;
  virtual void OnMouseDrag(int32_t x, int32_t y) = 0;
  virtual void Appear() = 0;
  virtual void Disappear() = 0;
  virtual void SetStrokeMode(bool on) = 0;
  virtual bool Activate() = 0;
  virtual bool Deactivate() = 0;
  virtual void SetMinimumAlpha(float alpha) = 0;
  virtual bool IsActive() = 0;
  virtual bool IsPinned() = 0;
  // Whether the window's shape changed since the last call (always when forced).
  virtual bool UpdateShape(bool force) = 0;
  virtual HitZone HitTest(int32_t x, int32_t y) = 0;
  virtual void GetShapeRect(ObjectRect& rect) = 0;
  virtual void GetClientRect(ObjectRect& rect) = 0;
  virtual HitZone HitTestShape(int32_t x, int32_t y) = 0;
  virtual void CalculateSizes() = 0;
  virtual void GetDefaultSize(ObjectSize& size) = 0;
  virtual void GetMaximumSize(ObjectSize& size) = 0;
  virtual void GetMinimumSize(ObjectSize& size) = 0;
  virtual void ReadAttributes(AttributeMap& attributes) = 0;
};

class ITypeCreator {
 public:
  virtual ~ITypeCreator() = default;
  virtual ICustomType* Create(CustomWindow* window) = 0;
};

template <typename T>
class TypeCreator : public ITypeCreator {
 public:
  ICustomType* Create(CustomWindow* window) override { return new T(window); }
};

}  // namespace Vantyr::Brisal::Framework
