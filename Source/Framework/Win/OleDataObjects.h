// The least OLE drop source and data object of the toolkit's drags (the drawer's drag builds on
// them too): a drop source that ends on Escape or the released button and can show its own
// cursor, and a data object of a fixed set of formats, each a global memory block.
#pragma once

#include <vector>

#include "win32_ole.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

class IDropSourceImplement : public IDropSource {
 public:
  // One reference, no cursor.
  IDropSourceImplement() = default;
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;
  HRESULT QueryContinueDrag(BOOL escape, DWORD key_state) override;
  HRESULT GiveFeedback(DWORD effect) override;
  // Destroys the cursor icon.
  virtual ~IDropSourceImplement();

  // The icon shown as the cursor while dragging; the source owns it from then on.
  void SetCursorIcon(HICON icon) { icon_ = icon; }
  HICON CursorIcon() const { return icon_; }

 private:
  ULONG references_ = 1;
  HICON icon_ = nullptr;
};

class IDataObjectImplement : public IDataObject {
 public:
  // Copies the format and medium records (the media's blocks are shared, not duplicated: their
  // maker releases them).
  IDataObjectImplement(const FORMATETC* formats, const STGMEDIUM* media, int count);
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;
  // A copy of the stored global block in a new fixed block of the caller's.
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
  HRESULT DUnadvise(DWORD connection) override;
  HRESULT EnumDAdvise(IEnumSTATDATA** out) override;
  virtual ~IDataObjectImplement() = default;

 private:
  // The first stored format sharing a storage bit, the clipboard format and the aspect; -1.
  int Lookup(const FORMATETC* request) const;

  ULONG references_ = 1;
  std::vector<FORMATETC> formats_;
  std::vector<STGMEDIUM> media_;
};

}  // namespace Vantyr::Brisal::Framework::Win
