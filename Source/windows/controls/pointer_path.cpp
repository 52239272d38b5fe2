#include "windows/controls/pointer_path.h"

#include <algorithm>

#include "tools/DocMousePoint.h"
#include "win32_user.h"

PointerPathPoint message_path_point(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  return PointerPathPoint{point.global_h, point.global_v, static_cast<uint32_t>(GetMessageTime())};
}

std::vector<PointerPathPoint> pointer_path_between(const PointerPathPoint& since,
                                                   const PointerPathPoint& here) {
  const MOUSEMOVEPOINT from{here.h, here.v, here.time, 0};
  // Ordinarily `since` is the entry just before `here`: a short read finds it, and a long wait
  // widens the read until it does.
  std::vector<MOUSEMOVEPOINT> read;
  for (int want = 16;; want = std::min(want * 4, kMouseMovePointHistory)) {
    read.resize(static_cast<size_t>(want));
    const int n = GetMouseMovePoints(sizeof(MOUSEMOVEPOINT), &from, read.data(), want,
                                     GMMP_USE_DISPLAY_POINTS);
    if (n < 1) return {};
    for (int i = 1; i < n; ++i) {
      const MOUSEMOVEPOINT& p = read[static_cast<size_t>(i)];
      if (p.x != since.h || p.y != since.v || p.time != since.time) continue;
      std::vector<PointerPathPoint> between;
      between.reserve(static_cast<size_t>(i - 1));
      // A press or release is on the path where the pointer already was: one point for both.
      auto same = [](const MOUSEMOVEPOINT& a, const MOUSEMOVEPOINT& b) { return a.x == b.x && a.y == b.y; };
      int newest = 1;
      while (newest < i && same(read[static_cast<size_t>(newest)], from)) ++newest;
      for (int k = i - 1; k >= newest; --k) {
        const MOUSEMOVEPOINT& q = read[static_cast<size_t>(k)];
        if (same(q, read[static_cast<size_t>(k + 1)])) continue;
        between.push_back(PointerPathPoint{q.x, q.y, q.time});
      }
      return between;
    }
    if (n < want || want == kMouseMovePointHistory) return {};
  }
}
