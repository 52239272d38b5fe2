// OLE: task memory, the data-transfer interfaces (IDataObject with FORMATETC and STGMEDIUM, the
// format enumerator) and drag and drop (RegisterDragDrop, RevokeDragDrop, DoDragDrop with
// IDropSource and IDropTarget). Drags move inside the program on both backends; drags from
// other programs arrive through the backend (XDND on X11, the input script headless) as
// IDataObjects offering CF_HDROP.
#pragma once

#include "win32_com.h"
#include "win32_user.h"

// --- Task memory ---
LPVOID CoTaskMemAlloc(SIZE_T bytes);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes);
void CoTaskMemFree(LPVOID block);

struct IMalloc : IUnknown {
  virtual void* Alloc(SIZE_T bytes) = 0;
  virtual void* Realloc(void* block, SIZE_T bytes) = 0;
  virtual void Free(void* block) = 0;
  virtual SIZE_T GetSize(void* block) = 0;
  virtual int DidAlloc(void* block) = 0;
  virtual void HeapMinimize() = 0;

 protected:
  ~IMalloc() = default;
};
// The process's task allocator (one object; AddRef and Release count nothing away).
HRESULT CoGetMalloc(DWORD context, IMalloc** out);

HRESULT CoInitialize(LPVOID reserved);
// COM and OLE (drag and drop, the clipboard's data objects) for the calling thread; counted.
// Per thread: the first call answers S_OK, each further one S_FALSE; every call wants its
// OleUninitialize.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();
namespace plat {
// OleInitialize calls not yet balanced on the calling thread.
int ole_initialize_count();
}  // namespace plat
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();

// --- Classes ---
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
// A new object of a registered class, asked for by one of its interfaces; REGDB_E_CLASSNOTREG
// for a class nobody registered.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

namespace plat {
// Makes an object of a class and answers the interface asked for (E_NOINTERFACE when it has none).
using ComClassMaker = HRESULT (*)(REFIID iid, void** out);
// False when the class is registered already.
bool register_com_class(REFCLSID clsid, ComClassMaker make);
}  // namespace plat

// --- Interface identifiers ---
extern const IID IID_IUnknown;
extern const IID IID_IDataObject;
extern const IID IID_IEnumFORMATETC;
extern const IID IID_IDropSource;
extern const IID IID_IDropTarget;
extern const IID IID_IStream;
extern const IID IID_IMalloc;
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }

// --- Data transfer ---
using CLIPFORMAT = WORD;
struct DVTARGETDEVICE;

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;

constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD TYMED_ENHMF = 64;

struct FORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};
using LPFORMATETC = FORMATETC*;

struct STGMEDIUM {
  DWORD tymed;
  union {
    HBITMAP hBitmap;
    HGLOBAL hGlobal;
    LPWSTR lpszFileName;
    IStream* pstm;
  };
  IUnknown* pUnkForRelease;
};
using LPSTGMEDIUM = STGMEDIUM*;
// Frees what the medium holds (the global block, the stream's reference, the file name), or
// leaves it to pUnkForRelease when that is set.
void ReleaseStgMedium(LPSTGMEDIUM medium);

struct IEnumFORMATETC : IUnknown {
  virtual HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** out) = 0;

 protected:
  ~IEnumFORMATETC() = default;
};
// An enumerator over a copy of the formats.
HRESULT SHCreateStdEnumFmtEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** out);

struct IAdviseSink;
struct IEnumSTATDATA;

struct IDataObject : IUnknown {
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** out) = 0;

 protected:
  ~IDataObject() = default;
};
constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;

constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069);
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006B);
constexpr HRESULT DV_E_LINDEX = static_cast<HRESULT>(0x80040068);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003);
constexpr HRESULT DATA_S_SAMEFORMATETC = static_cast<HRESULT>(0x00040130);

// --- Drag and drop ---
using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

constexpr HRESULT DRAGDROP_S_DROP = static_cast<HRESULT>(0x00040100);
constexpr HRESULT DRAGDROP_S_CANCEL = static_cast<HRESULT>(0x00040101);
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = static_cast<HRESULT>(0x00040102);
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);

// The ALT key in the key state drag and drop reports (beside MK_LBUTTON, MK_SHIFT, ...).
constexpr DWORD MK_ALT = 0x0020;

struct IDropSource : IUnknown {
  // escape: whether Escape was pressed since the last call; key_state: MK_ flags now.
  virtual HRESULT QueryContinueDrag(BOOL escape, DWORD key_state) = 0;
  virtual HRESULT GiveFeedback(DWORD effect) = 0;

 protected:
  ~IDropSource() = default;
};

struct POINTL {
  LONG x;
  LONG y;
};

struct IDropTarget : IUnknown {
  virtual HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL pt, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD key_state, POINTL pt, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD key_state, POINTL pt, DWORD* effect) = 0;

 protected:
  ~IDropTarget() = default;
};

// One target per window; needs OleInitialize on the calling thread.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);
// The modal drag loop: runs until the source ends it, dispatching window messages and timers
// meanwhile; *effect is what the target did.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);
