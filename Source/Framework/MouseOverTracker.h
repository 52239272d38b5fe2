// Which interface objects the pointer is over: in hover mode (1) an object gets its enter call
// when the pointer comes over it and its leave call when the pointer goes; in drag mode (0),
// while a tool drags on the canvas, objects that come under the pointer are only marked, and
// their leave calls wait until the drag ends. One instance, made on first use. Interface thread
// only.
#pragma once

#include <cstdint>
#include <set>

namespace Vantyr::Brisal::Framework {

// What the tracker tells an object under the pointer.
class IMouseOverTarget {
 public:
  virtual ~IMouseOverTarget() = default;
  virtual void MouseEnter() = 0;
  virtual void MouseLeave() = 0;
};

class MouseOverTracker {
 public:
  static constexpr int32_t kDragMode = 0;
  static constexpr int32_t kHoverMode = 1;

  static MouseOverTracker& Instance();

  int32_t Mode() const { return mode_; }
  void SetMode(int32_t mode) { mode_ = mode; }
  // The pointer came over the object: marked as hovered, and told so in hover mode.
  void PointerEntered(IMouseOverTarget* target);
  // The pointer left the object: told and unmarked in hover mode; kept marked while dragging.
  void PointerLeft(IMouseOverTarget* target);
  // Every marked object gets its leave call and loses the mark.
  void LeaveAll();
  // An object that goes away leaves the marks first.
  void Forget(IMouseOverTarget* target) { hovered_.erase(target); }
  bool IsHovered(IMouseOverTarget* target) const { return hovered_.count(target) != 0; }

 private:
  MouseOverTracker() = default;
  int32_t mode_ = kHoverMode;
  std::set<IMouseOverTarget*> hovered_;
};

}  // namespace Vantyr::Brisal::Framework
