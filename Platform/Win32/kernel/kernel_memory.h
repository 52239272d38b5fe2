// Virtual memory, movable global blocks, system information and memory status.
//
// Virtual memory sits on mmap: a reservation is PROT_NONE address space, committing makes pages
// accessible, decommitting gives the pages back to the system (they read as zero when committed
// again). Committed bytes are counted so callers and tests can see what a pool really holds.
#pragma once

#include <cstdint>
#include <string>

#include "win32_types.h"

// ---- Virtual memory ------------------------------------------------------------------------

constexpr DWORD MEM_COMMIT = 0x00001000;
constexpr DWORD MEM_RESERVE = 0x00002000;
constexpr DWORD MEM_DECOMMIT = 0x00004000;
constexpr DWORD MEM_RELEASE = 0x00008000;
constexpr DWORD MEM_FREE = 0x00010000;
constexpr DWORD MEM_PRIVATE = 0x00020000;
constexpr DWORD MEM_RESET = 0x00080000;
constexpr DWORD MEM_TOP_DOWN = 0x00100000;

constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;
constexpr DWORD PAGE_EXECUTE = 0x10;
constexpr DWORD PAGE_EXECUTE_READ = 0x20;
constexpr DWORD PAGE_EXECUTE_READWRITE = 0x40;
constexpr DWORD PAGE_GUARD = 0x100;
constexpr DWORD PAGE_NOCACHE = 0x200;

struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};
using PMEMORY_BASIC_INFORMATION = MEMORY_BASIC_INFORMATION*;

// MEM_RESERVE, MEM_COMMIT or both. Reservations start on the allocation granularity (64 KiB);
// committing needs a reserved range (or no address: then it reserves as well).
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocation_type, DWORD protect);
// MEM_DECOMMIT (size 0: to the end of the reservation) or MEM_RELEASE (size 0, reservation base).
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD free_type);
BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD new_protect, DWORD* old_protect);
// Describes the run of pages from address on that share one state; returns the record's size,
// 0 on failure.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length);

// ---- System information and memory status --------------------------------------------------

constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr DWORD PROCESSOR_AMD_X8664 = 8664;

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;

void GetSystemInfo(LPSYSTEM_INFO info);
void GetNativeSystemInfo(LPSYSTEM_INFO info);

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

struct MEMORYSTATUSEX {
  DWORD dwLength;  // the caller sets sizeof(MEMORYSTATUSEX)
  DWORD dwMemoryLoad;
  DWORD64 ullTotalPhys;
  DWORD64 ullAvailPhys;
  DWORD64 ullTotalPageFile;
  DWORD64 ullAvailPageFile;
  DWORD64 ullTotalVirtual;
  DWORD64 ullAvailVirtual;
  DWORD64 ullAvailExtendedVirtual;
};
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;

// Physical memory is the machine's, lowered to the memory limit of the process's control group
// (v2 memory.max or v1 memory.limit_in_bytes) when one is set; available memory likewise.
void GlobalMemoryStatus(LPMEMORYSTATUS status);
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);

// ---- Global and local memory blocks ---------------------------------------------------------

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// GlobalFlags result bits.
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// A GMEM_FIXED block's handle is its address. A movable block's handle comes from a handle
// table; GlobalLock gives its address and counts locks. A movable block of 0 bytes is
// "discarded": GlobalLock gives NULL.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Shrinking keeps the address. Growing moves an unlocked movable block (same handle); a locked
// one, or a fixed one (which then gets a new handle, its new address), moves only with
// GMEM_MOVEABLE in flags. Size 0 discards an unlocked movable block. On failure the block is
// left as it was.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
HGLOBAL GlobalFree(HGLOBAL mem);  // NULL on success, mem on failure
LPVOID GlobalLock(HGLOBAL mem);
// TRUE while the block stays locked; FALSE when the count reached 0 (last error NO_ERROR) or
// the block was not locked (ERROR_NOT_LOCKED). A fixed block has no count: FALSE, NO_ERROR.
BOOL GlobalUnlock(HGLOBAL mem);
SIZE_T GlobalSize(HGLOBAL mem);
HGLOBAL GlobalHandle(LPCVOID address);
UINT GlobalFlags(HGLOBAL mem);  // lock count in GMEM_LOCKCOUNT, GMEM_DISCARDED, ...

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
HLOCAL LocalFree(HLOCAL mem);
LPVOID LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
SIZE_T LocalSize(HLOCAL mem);

namespace plat {

// Bytes currently committed through VirtualAlloc, and reserved address space.
uint64_t committed_virtual_bytes();
uint64_t reserved_virtual_bytes();

// Memory figures as the system and the control group report them.
struct MemoryFigures {
  uint64_t total_phys = 0;  // after the control-group limit
  uint64_t avail_phys = 0;  // after the control-group limit and usage
  uint64_t total_swap = 0;
  uint64_t avail_swap = 0;
  uint64_t cgroup_limit = 0;  // 0: no limit set
};
// Reads /proc/meminfo under proc_root and the process's control group under cgroup_root
// (normally "/proc" and "/sys/fs/cgroup"; tests pass folders of their own).
MemoryFigures read_memory_figures(const std::string& proc_root = "/proc",
                                  const std::string& cgroup_root = "/sys/fs/cgroup");
// The process's address space: the limit on it (0: none) and what its mappings take now.
struct AddressSpace {
  uint64_t limit = 0;
  uint64_t used = 0;
};
AddressSpace read_address_space(const std::string& proc_root = "/proc");
// Tests: commits that would take the committed bytes past limit fail with
// ERROR_NOT_ENOUGH_MEMORY, as on a machine whose commit charge is exhausted; 0 lifts the limit.
void set_virtual_commit_limit(uint64_t bytes);
// Tests: makes GlobalMemoryStatus(Ex) report this much physical memory (all of it available);
// 0 returns to the real figures.
void set_physical_memory_override(uint64_t bytes);

}  // namespace plat
