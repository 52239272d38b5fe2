// The edit area's point mappings and view values that the tools use, through the canvas's view
// transform.
#include <cmath>

#include "document/tree/canvas.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr double kFixedOne = 65536.0;

}  // namespace

ShortPoint BrslEditArea::WindowPointToDoc(ShortPoint window_point) const {
  return canvas_ ? canvas_->window_point_to_doc(window_point) : ShortPoint{};
}

FixedPoint BrslEditArea::WindowFixedToDocFixed(FixedPoint window_point) const {
  return canvas_ ? canvas_->window_fixed_to_doc_fixed(window_point) : FixedPoint{};
}

FixedPoint BrslEditArea::WindowPointToDocFixed(ShortPoint window_point) const {
  return canvas_ ? canvas_->window_point_to_doc_fixed(window_point) : FixedPoint{};
}

FixedPoint BrslEditArea::DocFixedToWindowFixed(FixedPoint document_point) const {
  return canvas_ ? canvas_->doc_fixed_to_window_fixed(document_point) : FixedPoint{};
}

ShortPoint BrslEditArea::DocFixedToWindowPoint(FixedPoint document_point) const {
  return canvas_ ? canvas_->doc_fixed_to_window_point(document_point) : ShortPoint{};
}

int32_t BrslEditArea::Zoom() const { return canvas_ ? canvas_->view.zoom : 0x10000; }

int32_t BrslEditArea::RotationAngle() const {
  if (!canvas_) return 0;
  const int32_t* m = canvas_->view.rotation;
  if (m[1] == 0 && m[0] > 0) return 0;
  double angle = std::atan2(static_cast<double>(m[1]), static_cast<double>(m[0]));
  if (angle < 0) angle += 2 * M_PI;
  return static_cast<int32_t>(std::lround(angle * kFixedOne));
}

void BrslEditArea::SetRotationAngle(int32_t angle) {
  if (!canvas_) return;
  int32_t* m = canvas_->view.rotation;
  if (angle == 0) {
    m[0] = m[3] = 0x10000;
    m[1] = m[2] = 0;
    return;
  }
  const double a = angle / kFixedOne;
  m[0] = m[3] = static_cast<int32_t>(std::lround(std::cos(a) * kFixedOne));
  m[1] = static_cast<int32_t>(std::lround(std::sin(a) * kFixedOne));
  m[2] = -m[1];
}

FixedPoint BrslEditArea::ViewCentre() const { return canvas_ ? canvas_->view.document_centre : FixedPoint{}; }
