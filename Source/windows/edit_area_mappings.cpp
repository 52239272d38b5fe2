// The edit area's mappings in the form that returns the result, and its view values, over the
// view transform and the view state.
#include "windows/BrslEditArea.h"
#include "windows/view_rotation.h"

// Calls the overload that fills a reference, as the four mappings below do; the result starts
// zeroed, so it has a defined value even where that overload writes nothing.
ShortPoint BrslEditArea::WindowPointToDoc(ShortPoint window_point) const {
  ShortPoint out{};
  WindowPointToDoc(window_point, out);
  return out;
}

FixedPoint BrslEditArea::WindowFixedToDocFixed(FixedPoint window_point) const {
  FixedPoint out{};
  WindowFixedToDocFixed(window_point, out);
  return out;
}

FixedPoint BrslEditArea::WindowPointToDocFixed(ShortPoint window_point) const {
  FixedPoint out{};
  WindowPointToDocFixed(window_point, out);
  return out;
}

FixedPoint BrslEditArea::DocFixedToWindowFixed(FixedPoint document_point) const {
  FixedPoint out{};
  DocFixedToWindowFixed(document_point, out);
  return out;
}

ShortPoint BrslEditArea::DocFixedToWindowPoint(FixedPoint document_point) const {
  ShortPoint out{};
  DocFixedToWindowPoint(document_point, out);
  return out;
}

// The raw 16.16 value, where 65536 means a zoom of 1.0.
int32_t BrslEditArea::Zoom() const { return viewState.zoom; }

int32_t BrslEditArea::RotationAngle() const { return viewState.rotationAngle; }

// Stores the 16.16 angle and rebuilds the matrix from it, so the two agree; writing the angle
// alone would leave a stale matrix. An angle of 5898240 reaches rotation_matrix as 90.0.
void BrslEditArea::SetRotationAngle(int32_t angle) {
  viewState.rotationAngle = angle;
  rotation_matrix(angle / 65536.0, viewState.rotation);
}

FixedPoint BrslEditArea::ViewCentre() const { return viewState.docCentre; }
