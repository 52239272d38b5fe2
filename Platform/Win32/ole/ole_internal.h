// What the OLE layer's parts share.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "win32_ole.h"

namespace plat::ole {

// A heap COM object of one interface: one reference at its making, gone with the last.
template <class Interface, const IID& Own>
class ComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == Own) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// A data object offering the files as CF_HDROP in global memory (one reference, the caller's).
IDataObject* make_file_drop_data(const std::vector<std::wstring>& paths);

// Whether OleInitialize is in force on the calling thread.
bool ole_initialized();

}  // namespace plat::ole
