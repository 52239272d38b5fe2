#include "Framework/Win/OleDataObjects.h"

#include <cstring>

#include "kernel_memory.h"

namespace Vantyr::Brisal::Framework::Win {

HRESULT IDropSourceImplement::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
    *out = static_cast<IDropSource*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG IDropSourceImplement::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

IDropSourceImplement::~IDropSourceImplement() {
  if (icon_) DestroyIcon(icon_);
}

HRESULT IDropSourceImplement::QueryContinueDrag(BOOL escape, DWORD key_state) {
  if (escape == 1) return DRAGDROP_S_CANCEL;
  if (key_state & MK_LBUTTON) return S_OK;
  return DRAGDROP_S_DROP;
}

HRESULT IDropSourceImplement::GiveFeedback(DWORD) {
  if (!icon_) return DRAGDROP_S_USEDEFAULTCURSORS;
  SetCursor(icon_);
  return S_OK;
}

IDataObjectImplement::IDataObjectImplement(const FORMATETC* formats, const STGMEDIUM* media, int count) {
  for (int i = 0; i < count; ++i) {
    formats_.push_back(formats[i]);
    media_.push_back(media[i]);
  }
}

HRESULT IDataObjectImplement::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG IDataObjectImplement::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

int IDataObjectImplement::Lookup(const FORMATETC* request) const {
  if (!request) return -1;
  for (size_t i = 0; i < formats_.size(); ++i) {
    const FORMATETC& f = formats_[i];
    if ((f.tymed & request->tymed) && f.cfFormat == request->cfFormat && f.dwAspect == request->dwAspect)
      return static_cast<int>(i);
  }
  return -1;
}

HRESULT IDataObjectImplement::GetData(FORMATETC* format, STGMEDIUM* medium) {
  const int i = Lookup(format);
  if (i < 0 || !medium) return DV_E_FORMATETC;
  medium->tymed = formats_[i].tymed;
  medium->pUnkForRelease = nullptr;
  if (formats_[i].tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  HGLOBAL stored = media_[i].hGlobal;
  const SIZE_T size = GlobalSize(stored);
  HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
  if (!copy) return E_OUTOFMEMORY;
  const void* from = GlobalLock(stored);
  void* to = GlobalLock(copy);
  if (from && to && size) std::memcpy(to, from, size);
  GlobalUnlock(copy);
  GlobalUnlock(stored);
  medium->hGlobal = copy;
  return S_OK;
}

HRESULT IDataObjectImplement::GetDataHere(FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }

HRESULT IDataObjectImplement::QueryGetData(FORMATETC* format) { return Lookup(format) >= 0 ? S_OK : DV_E_FORMATETC; }

HRESULT IDataObjectImplement::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out) out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT IDataObjectImplement::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT IDataObjectImplement::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (direction != DATADIR_GET) return E_NOTIMPL;
  return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats_.size()), formats_.data(), out);
}

HRESULT IDataObjectImplement::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT IDataObjectImplement::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT IDataObjectImplement::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

}  // namespace Vantyr::Brisal::Framework::Win
