/*
 * In hover mode, whether a pointer can be added to or removed from one shared set decides whether
 * its enter or leave call goes out.
 */
#include "Framework/MouseOverTracker.h"

#include <vector>

namespace Vantyr::Brisal::Framework {

MouseOverTracker& MouseOverTracker::Instance() {
  static MouseOverTracker* tracker = new MouseOverTracker();
  return *tracker;
}

void MouseOverTracker::PointerEntered(IMouseOverTarget* target) {
  // An object that kept its mark through a drag stops here when entered again, so it gets no
  // second enter call.
  if (!target || !hovered_.insert(target).second) return;
  if (mode_ == kHoverMode) target->MouseEnter();
}

void MouseOverTracker::PointerLeft(IMouseOverTarget* target) {
  if (!target || mode_ != kHoverMode) return;
  if (hovered_.erase(target)) target->MouseLeave();
}

void MouseOverTracker::LeaveAll() {
  // A leave call may mark or forget objects; the marks are taken first.
  std::vector<IMouseOverTarget*> leaving(hovered_.begin(), hovered_.end());
  hovered_.clear();
  for (IMouseOverTarget* target : leaving) target->MouseLeave();
}

}  // namespace Vantyr::Brisal::Framework
