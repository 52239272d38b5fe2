// The toolkit's own view of a drag: a source starts a drag of some data, a target accepts and
// receives it, and an area is the part of a window in which a target listens. Data crosses a
// drag only in flat form: the source writes it into a block, and the target reads the block into
// an empty data object of its own kind.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"

class NativePicture;

namespace Vantyr::Brisal::Framework::DragDrop {

class IData {
 public:
  virtual ~IData() = default;
  virtual uint32_t GetSize() = 0;
  virtual void WriteTo(void* buffer) = 0;
  virtual void ReadFrom(const void* buffer) = 0;
  virtual int32_t GetSourceId() = 0;
  virtual void SetDropped() = 0;
  virtual bool IsDropped() = 0;
};

// The point whose coordinates are both this value tells a target that the drag has left.
constexpr int32_t kNoPoint = INT32_MIN;

class ITarget {
 public:
  virtual ~ITarget() = default;
  virtual bool CanAccept(IData* data) = 0;
  // True when a drop is possible at the point (client coordinates of the area's window).
  virtual bool DragOver(LongPoint point) = 0;
  virtual void Drop(LongPoint point, IData* data) = 0;
  // A new empty data object of the kind the target takes; the caller's.
  virtual IData* CreateData() = 0;
};

class ISource {
 public:
  virtual ~ISource() = default;
  // True when the data was dropped.
  virtual bool StartDrag(IData* data, NativePicture* picture) = 0;
  // A drag that was cancelled or ended without effect.
  virtual void DragCancelled(IData* data) = 0;
};

class IArea {
 public:
  // Destroys the object the area belongs to.
  virtual ~IArea() = default;
  virtual void SetTarget(ITarget* target) = 0;
};

}  // namespace Vantyr::Brisal::Framework::DragDrop
