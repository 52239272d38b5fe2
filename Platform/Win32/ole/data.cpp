// Data transfer: releasing storage media, the standard format enumerator, and the data object
// that carries a drag of files from another program (CF_HDROP in global memory).
#include <cstring>
#include <vector>

#include "ole_internal.h"
#include "user_dragdrop.h"
#include "win32_kernel.h"

// Covers both ends of handing over data: freeing what a storage medium holds, listing formats, and
// a read-only data object that offers a list of file paths as CF_HDROP. FileDropData builds a new
// global block for each successful GetData and leaves pUnkForRelease null, so the receiver owns
// the block and can free it through ReleaseStgMedium. Its EnumFormatEtc goes through
// SHCreateStdEnumFmtEtc, which wraps a copy of the formats in a FormatEnumerator.
void ReleaseStgMedium(LPSTGMEDIUM medium) {
  if (!medium) return;
  if (medium->pUnkForRelease) {
    // The giver frees what the medium holds when its object goes.
    medium->pUnkForRelease->Release();
  } else {
    switch (medium->tymed) {
      case TYMED_HGLOBAL:
        if (medium->hGlobal) GlobalFree(medium->hGlobal);
        break;
      case TYMED_ISTREAM:
        if (medium->pstm) medium->pstm->Release();
        break;
      case TYMED_FILE:
        if (medium->lpszFileName) CoTaskMemFree(medium->lpszFileName);
        break;
      case TYMED_GDI:
        if (medium->hBitmap) DeleteObject(medium->hBitmap);
        break;
      default:
        break;
    }
  }
  // An emptied medium makes a second call do nothing, so nothing is released twice.
  medium->tymed = TYMED_NULL;
  medium->hGlobal = nullptr;
  medium->pUnkForRelease = nullptr;
}

namespace plat::ole {

namespace {

// Keeps its own copy of the formats and a position that stays between 0 and their number, which
// the subtraction in Skip relies on.
class FormatEnumerator final : public ComObject<IEnumFORMATETC, IID_IEnumFORMATETC> {
 public:
  FormatEnumerator(std::vector<FORMATETC> formats, size_t at) : formats_(std::move(formats)), at_(at) {}

  HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
    // A caller asking for several must take the count, or it could not tell how many entries were
    // filled.
    if (!out || (count > 1 && !fetched)) return E_INVALIDARG;
    ULONG n = 0;
    while (n < count && at_ < formats_.size()) out[n++] = formats_[at_++];
    if (fetched) *fetched = n;
    // With one format left, Next(2) fills one entry, reports 1 and returns S_FALSE.
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    size_t left = formats_.size() - at_;
    at_ += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    at_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumFORMATETC** out) override {
    if (!out) return E_POINTER;
    *out = new FormatEnumerator(formats_, at_);
    return S_OK;
  }

 private:
  ~FormatEnumerator() override = default;
  std::vector<FORMATETC> formats_;
  size_t at_ = 0;
};

class FileDropData final : public ComObject<IDataObject, IID_IDataObject> {
 public:
  explicit FileDropData(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}

  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_INVALIDARG;
    if (HRESULT hr = QueryGetData(format); hr != S_OK) return hr;
    HGLOBAL block = make_file_drop_block(paths_, POINT{0, 0}, false);
    if (!block) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (format->cfFormat != CF_HDROP) return DV_E_FORMATETC;
    // tymed is a set of acceptable media, so other bits may be set beside TYMED_HGLOBAL.
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (format->lindex != -1) return DV_E_LINDEX;
    return S_OK;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (!out) return E_INVALIDARG;
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Only formats to read are listed, in keeping with SetData, which accepts nothing.
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC f{static_cast<CLIPFORMAT>(CF_HDROP), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &f, out);
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  ~FileDropData() override = default;
  std::vector<std::wstring> paths_;
};

}  // namespace

// The caller owns the returned object's reference and must release it, as ExternalState::end does.
IDataObject* make_file_drop_data(const std::vector<std::wstring>& paths) { return new FileDropData(paths); }

}  // namespace plat::ole

HRESULT SHCreateStdEnumFmtEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Null formats are accepted with a count of 0 and give an enumerator that is already at its end.
  if (count > 0 && !formats) return E_INVALIDARG;
  *out = new plat::ole::FormatEnumerator(std::vector<FORMATETC>(formats, formats + count), 0);
  return S_OK;
}
