// A COM stream over a movable global memory block.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "gdiplus_stream.h"
#include "kernel_memory.h"

namespace {

const IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidSequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID kIidStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The stream keeps no length of its own: its end is what GlobalSize reports. Only the reference
// count is atomic, so calls that use position_ or block_ must not overlap.
class GlobalStream final : public IStream {
 public:
  GlobalStream(HGLOBAL block, bool owns) : block_(block), owns_(owns) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == kIidUnknown || iid == kIidSequentialStream || iid == kIidStream) {
      AddRef();
      *out = static_cast<IStream*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  // The count is held in a local because the object is gone after the delete.
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      if (owns_) GlobalFree(block_);
      delete this;
    }
    return left;
  }

  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    if (!buffer && count) return STG_E_INVALIDFUNCTION;
    SIZE_T size = GlobalSize(block_);
    ULONG n = 0;
    // Comparing first keeps the unsigned subtraction from wrapping when the position is past the
    // end. With size 10, position 8 and count 5, n is 2 and the result is S_FALSE.
    if (position_ < size) n = static_cast<ULONG>(std::min<ULONGLONG>(count, size - position_));
    if (n) {
      auto* p = static_cast<const uint8_t*>(GlobalLock(block_));
      if (!p) return E_FAIL;
      std::memcpy(buffer, p + position_, n);
      GlobalUnlock(block_);
      position_ += n;
    }
    if (read) *read = n;
    return n < count ? S_FALSE : S_OK;
  }

  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
    if (!buffer && count) return STG_E_INVALIDFUNCTION;
    if (written) *written = 0;
    ULONGLONG end = position_ + count;
    // The block grows to exactly the end of this write: size 10, position 6 and count 8 give 14.
    // If that fails, block_ still holds the old handle and position_ has not moved.
    if (end > GlobalSize(block_)) {
      HGLOBAL grown = GlobalReAlloc(block_, static_cast<SIZE_T>(end), GMEM_MOVEABLE);
      if (!grown) return STG_E_MEDIUMFULL;
      block_ = grown;
    }
    if (count) {
      auto* p = static_cast<uint8_t*>(GlobalLock(block_));
      if (!p) return STG_E_MEDIUMFULL;
      std::memcpy(p + position_, buffer, count);
      GlobalUnlock(block_);
    }
    position_ = end;
    if (written) *written = count;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    LONGLONG base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
      case STREAM_SEEK_END: base = static_cast<LONGLONG>(GlobalSize(block_)); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // A target past the end is allowed; Read then returns no bytes and the next Write grows the
    // block. A negative one is refused without moving.
    LONGLONG target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(target);
    if (position) position->QuadPart = position_;
    return S_OK;
  }

 private:
  // Private, so the stream lives on the heap and ends through Release.
  ~GlobalStream() = default;
  HGLOBAL block_;
  bool owns_;
  // Starts at one, the reference that CreateStreamOnHGlobal hands to its caller.
  std::atomic<ULONG> refs_{1};
  ULONGLONG position_ = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL global, BOOL delete_on_release, IStream** stream) {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  if (!global) {
    global = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!global) return E_OUTOFMEMORY;
    // The caller has no handle to this block, so the stream must free it whatever the flag said.
    delete_on_release = TRUE;
  }
  auto* s = new (std::nothrow) GlobalStream(global, delete_on_release != FALSE);
  if (!s) return E_OUTOFMEMORY;
  *stream = s;
  return S_OK;
}
