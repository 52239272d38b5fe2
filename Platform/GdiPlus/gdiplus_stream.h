// The least COM stream that image loading needs: IStream with Read, Write and Seek, and
// CreateStreamOnHGlobal over a movable global memory block. The OLE layer, when it comes,
// shares these declarations instead of repeating them.
#pragma once

#include "win32_types.h"

#ifndef BRISAL_COM_UNKNOWN_DECLARED
#define BRISAL_COM_UNKNOWN_DECLARED
union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
#endif

#ifndef BRISAL_COM_ISTREAM_DECLARED
#define BRISAL_COM_ISTREAM_DECLARED
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070);

struct IStream : IUnknown {
  // Reads up to `count` bytes; S_FALSE with fewer bytes at the end of the stream.
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;

 protected:
  ~IStream() = default;
};

// A stream over the bytes of `global` (GlobalSize of them; a new block when null). With
// delete_on_release the block is freed when the last reference goes.
HRESULT CreateStreamOnHGlobal(HGLOBAL global, BOOL delete_on_release, IStream** stream);
#endif
