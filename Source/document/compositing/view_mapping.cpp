/*
 * Each conversion between window and document space is handed to a ViewTransform method, whose
 * out-parameter is returned by value. No state is kept here, so a result depends only on the
 * transform passed in, which has to be built first. Only the last function decides something
 * itself: it cuts a window rectangle down before it is mapped when the view is zoomed out.
 */
#include "document/compositing/view_mapping.h"

#include "tbx_rect.h"

void build_view_transform(ViewTransform& t, FixedPoint a, FixedPoint b, int32_t s, const int32_t m[4]) {
  t.Build(a, b, s, m);
}

FixedPoint view_point_to_doc(const ViewTransform& t, ShortPoint p) {
  FixedPoint out;
  t.WindowPointToDocFixed(p, out);
  return out;
}

ShortPoint view_point_to_doc_point(const ViewTransform& t, ShortPoint p) {
  ShortPoint out;
  t.WindowPointToDoc(p, out);
  return out;
}

FixedPoint view_vector_to_doc(const ViewTransform& t, FixedPoint v) {
  FixedPoint out;
  t.WindowVectorToDoc(v, out);
  return out;
}

FixedPoint view_fixed_to_doc(const ViewTransform& t, FixedPoint p) {
  FixedPoint out;
  t.WindowFixedToDocFixed(p, out);
  return out;
}

std::array<FixedPoint, 4> doc_rect_to_view_quad(const ViewTransform& t, const ShortRect& r) {
  std::array<FixedPoint, 4> q;
  t.DocRectToWindowCorners(r, q.data());
  return q;
}

FixedPoint doc_point_to_view_fixed(const ViewTransform& t, ShortPoint p) {
  FixedPoint out;
  t.DocPointToWindowFixed(p, out);
  return out;
}

ShortPoint doc_point_to_view(const ViewTransform& t, ShortPoint p) {
  ShortPoint out;
  t.DocPointToWindow(p, out);
  return out;
}

ShortPoint doc_fixed_to_view(const ViewTransform& t, FixedPoint p) {
  ShortPoint out;
  t.DocFixedToWindowPoint(p, out);
  return out;
}

FixedPoint doc_vector_to_view(const ViewTransform& t, FixedPoint v) {
  FixedPoint out;
  t.DocVectorToWindow(v, out);
  return out;
}

FixedPoint doc_fixed_to_view_fixed(const ViewTransform& t, FixedPoint p) {
  FixedPoint out;
  t.DocFixedToWindowFixed(p, out);
  return out;
}

ShortRect quad_bounds_to_rect(const std::array<FixedPoint, 4>& q) { return corners_to_bounds(q.data()); }

ShortRect doc_rect_to_window_rect(const ViewTransform& t, const ShortRect& r) {
  ShortRect out;
  t.DocRectToWindowBounds(r, out);
  return out;
}

ShortRect window_rect_to_doc_rect(const ViewTransform& t, const ShortRect& r) {
  ShortRect out;
  t.WindowRectToDocBounds(r, out);
  return out;
}

ShortRect window_part_showing(const ViewTransform& t, const ShortRect& window, const ShortRect& area) {
  int32_t dx = 0, dy = 0, row_dx = 0, row_dy = 0;
  // Only dx and dy, the document step of one window pixel along a row, are used; the row step is
  // fetched because Get fills all four.
  t.toDocument.Get(&dx, &dy, &row_dx, &row_dy);
  // Zoomed out, one window pixel steps more than one document pixel along a row.
  const int64_t along = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy;
  // Compares the squared step length with 1.0 squared, so rotation does not affect the choice. At
  // 100 % dx is 0x10000 and along is exactly 2^32, so the window is kept whole; at 50 % dx is
  // 0x20000 and along is 2^34, so it is cut.
  if (along <= int64_t{1} << 32) return window;
  return tbx_sect_rect(window, doc_rect_to_window_rect(t, area));
}
