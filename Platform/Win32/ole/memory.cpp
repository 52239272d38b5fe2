// Task memory and the COM library's start and end per thread. Task blocks carry their size in
// front of them, so IMalloc can answer GetSize and DidAlloc.
#include <cstdlib>
#include <cstring>

#include "win32_ole.h"

namespace {

// Every task block is one malloc block with a Header in its first kHeader bytes, and callers get
// the address just past it. The CoTaskMem functions do the work; the one shared TaskAllocator,
// handed out by CoGetMalloc, forwards to them, so blocks from either route can be mixed. Starting
// and ending COM only moves a counter held per thread, and allocation does not look at it.
constexpr size_t kHeader = 16;  // keeps the block aligned for any type
constexpr uint64_t kMark = 0x4D5441534B4D454DULL;

struct Header {
  uint64_t mark;
  uint64_t size;
};

// Steps back from the caller's pointer to its Header, so the 16 bytes in front must be readable
// even for a pointer that is only being tested.
Header* header_of(void* block) { return reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader); }

thread_local int t_com_count = 0;

class TaskAllocator final : public IMalloc {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMalloc) {
      *out = static_cast<IMalloc*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The allocator is a static object, so the counts are fixed answers and no Release ever destroys
  // it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  void* Alloc(SIZE_T bytes) override { return CoTaskMemAlloc(bytes); }
  void* Realloc(void* block, SIZE_T bytes) override { return CoTaskMemRealloc(block, bytes); }
  void Free(void* block) override { CoTaskMemFree(block); }
  SIZE_T GetSize(void* block) override {
    if (!block || header_of(block)->mark != kMark) return static_cast<SIZE_T>(-1);
    return static_cast<SIZE_T>(header_of(block)->size);
  }
  int DidAlloc(void* block) override { return block ? (header_of(block)->mark == kMark ? 1 : 0) : -1; }
  void HeapMinimize() override {}
};

TaskAllocator g_allocator;

}  // namespace

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

LPVOID CoTaskMemAlloc(SIZE_T bytes) {
  auto* p = static_cast<char*>(std::malloc(kHeader + bytes));
  if (!p) return nullptr;
  *reinterpret_cast<Header*>(p) = Header{kMark, bytes};
  return p + kHeader;
}

LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes) {
  if (!block) return CoTaskMemAlloc(bytes);
  if (bytes == 0) {
    CoTaskMemFree(block);
    return nullptr;
  }
  Header* h = header_of(block);
  if (h->mark != kMark) return nullptr;
  auto* p = static_cast<char*>(std::realloc(h, kHeader + bytes));
  // When realloc fails the old block is still valid with its old header, and the caller still owns
  // it.
  if (!p) return nullptr;
  reinterpret_cast<Header*>(p)->size = bytes;
  return p + kHeader;
}

void CoTaskMemFree(LPVOID block) {
  if (!block) return;
  Header* h = header_of(block);
  if (h->mark != kMark) return;  // not a task block: left alone rather than corrupting the heap
  h->mark = 0;
  std::free(h);
}

HRESULT CoGetMalloc(DWORD, IMalloc** out) {
  if (!out) return E_POINTER;
  *out = &g_allocator;
  return S_OK;
}

// The first call on a thread gives S_OK and later ones S_FALSE, but each adds one, so each needs
// its own CoUninitialize.
HRESULT CoInitialize(LPVOID) { return t_com_count++ == 0 ? S_OK : S_FALSE; }
HRESULT CoInitializeEx(LPVOID reserved, DWORD) { return CoInitialize(reserved); }
void CoUninitialize() {
  if (t_com_count > 0) --t_com_count;
}
