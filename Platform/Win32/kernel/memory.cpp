/*
 * Carries the Win32 virtual memory, memory status and global/local heap calls over to Linux.
 * Reservations are PROT_NONE mappings, and committing opens their pages with mprotect; a table of
 * regions under one mutex records each page's protection and backs the queries and the byte
 * totals. The status calls combine /proc, control group limits and those totals. Global blocks
 * live in a separate table with its own mutex, either as plain pointers (fixed) or as handles to a
 * block whose data may move or be discarded. The Local calls forward to the Global ones, so both
 * families share that table.
 */
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "handles.h"
#include "kernel_memory.h"
#include "win32_error.h"

namespace {

// Reservation bases are multiples of this, while commit, decommit and protect work in system
// pages. GetSystemInfo reports the same number, so callers that align to it agree with
// VirtualAlloc.
constexpr uint64_t kAllocationGranularity = 64 * 1024;
// Reservations from this size on (the tile pool's) are backed by the system's transparent huge
// pages: their pages are read in long strides (a zoomed-out view steps a page or more between
// rows), and with small pages nearly every row then misses the address translation cache.
constexpr uint64_t kHugeBackedFrom = 64ull << 20;
// Reservations backed by huge pages are aligned to this size, so block boundaries fall on whole
// multiples counted from the region's base.
constexpr uint64_t kHugeBlock = 2ull << 20;
// The user part of the address space of a 64-bit process, as the original platform reports it.
constexpr uint64_t kMinApplicationAddress = 0x10000;
// The last usable address, inclusive: size computations add 1 to it.
constexpr uint64_t kMaxApplicationAddress = 0x7FFFFFFEFFFFull;

// Asked once and kept, since the page size is fixed for the life of the process. Every index into
// page_protect depends on it.
uint64_t page_size() {
  static const uint64_t size = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Both work for any nonzero a, not only powers of two. With a = 4096, 4097 rounds down to 4096 and
// up to 8192; a multiple stays as it is.
uint64_t round_down(uint64_t v, uint64_t a) { return v / a * a; }
uint64_t round_up(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }

// Translates the low byte of a Win32 protection into mmap bits and returns false for an unknown
// value, leaving *prot untouched. Modifier bits above the low byte have no effect on the mapping,
// but callers still store the full value in page_protect.
bool prot_from_protect(DWORD protect, int* prot) {
  switch (protect & 0xFF) {
    case PAGE_NOACCESS:
      *prot = PROT_NONE;
      return true;
    case PAGE_READONLY:
      *prot = PROT_READ;
      return true;
    // Write-copy needs no treatment of its own: the mappings here are private and anonymous, so
    // there is no shared original to protect.
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
      *prot = PROT_READ | PROT_WRITE;
      return true;
    case PAGE_EXECUTE:
      *prot = PROT_EXEC;
      return true;
    case PAGE_EXECUTE_READ:
      *prot = PROT_READ | PROT_EXEC;
      return true;
    case PAGE_EXECUTE_READWRITE:
      *prot = PROT_READ | PROT_WRITE | PROT_EXEC;
      return true;
    default:
      return false;
  }
}

// One reservation: its pages are reserved (protect 0) or committed (their protection).
struct Region {
  uint64_t size = 0;
  // The protection given when the region was reserved. VirtualQuery reports it as
  // AllocationProtect, and later commits or VirtualProtect calls do not change it.
  DWORD allocation_protect = 0;
  // One entry per system page, indexed from the region's base. 0 means reserved only, which works
  // as a marker because prot_from_protect refuses 0 as a protection.
  std::vector<DWORD> page_protect;
  // Committed read-write pages open the whole huge block around them to the system, so that the
  // first touch gets one huge page: pages of an open block never committed read as zero instead
  // of faulting. Decommitted pages are closed again, and so is a block with nothing committed.
  bool huge_blocks = false;
};

// The mutex guards every other field. committed must equal the page size times the number of
// nonzero page_protect entries over all regions, and reserved the sum of the region sizes, so each
// change to a region adjusts them under the same lock.
struct VirtualState {
  std::mutex mutex;
  std::map<uint64_t, Region> regions;  // by base address
  uint64_t committed = 0;
  uint64_t reserved = 0;
  // Upper bound for committed, in bytes; 0 means no bound.
  uint64_t commit_limit = 0;
};

// Created on first use and not destroyed, so calls made while static objects are torn down at exit
// still find a valid mutex and map.
VirtualState& vstate() {
  static auto* s = new VirtualState;
  return *s;
}

// The region holding [start, end), or null. Caller holds the mutex.
std::pair<const uint64_t, Region>* region_of(VirtualState& s, uint64_t start, uint64_t end) {
  // upper_bound gives the first region starting after start, so the one before it is the only
  // candidate. With regions at 0x10000 and 0x40000, start 0x20000 finds the second and steps back
  // to the first, whose size then decides. A range that runs across two adjacent regions gives
  // null.
  auto it = s.regions.upper_bound(start);
  if (it == s.regions.begin()) return nullptr;
  --it;
  if (start < it->first || end > it->first + it->second.size) return nullptr;
  return &*it;
}

// mmap only promises page alignment, so this maps alignment bytes too many and trims both ends.
// For size and alignment 0x10000 and a mapping at 0x70003000, the base becomes 0x70010000; 0xD000
// bytes go in front and 0x3000 behind. Returns null when the mapping fails and leaves the last
// error to the caller.
void* reserve_aligned(uint64_t size, uint64_t alignment = kAllocationGranularity) {
  uint64_t span = size + alignment;
  void* p = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  uint64_t raw = reinterpret_cast<uint64_t>(p);
  uint64_t base = round_up(raw, alignment);
  if (base > raw) munmap(p, base - raw);
  uint64_t tail = raw + span - (base + size);
  if (tail) munmap(reinterpret_cast<void*>(base + size), tail);
  return reinterpret_cast<void*>(base);
}

// The huge block holding page i of region r, as page indices clamped to the region.
std::pair<uint64_t, uint64_t> block_pages(const std::pair<const uint64_t, Region>& r, uint64_t i) {
  // With 4 KiB pages a block is 512 pages, so page 700 of a block-aligned region gives {512,
  // 1024}. The clamp matters at the end: a region of 64 MiB plus one page has a last block of just
  // {16384, 16385}.
  const uint64_t at = r.first + i * page_size();
  const uint64_t from = std::max<uint64_t>(round_down(at, kHugeBlock), r.first);
  const uint64_t to = std::min<uint64_t>(round_down(at, kHugeBlock) + kHugeBlock, r.first + r.second.size);
  return {(from - r.first) / page_size(), (to - r.first) / page_size()};
}

// The range [start, end) of region r widened to whole huge blocks where each block holds only
// read-write or uncommitted pages; otherwise the range as it is.
std::pair<uint64_t, uint64_t> open_range(const std::pair<const uint64_t, Region>& r, uint64_t start, uint64_t end) {
  const uint64_t first = (start - r.first) / page_size(), last = (end - r.first) / page_size();
  const uint64_t from = block_pages(r, first).first, to = block_pages(r, last - 1).second;
  // Pages inside the requested range may have any protection, because the commit is about to
  // replace it. A page outside it that is, say, read-only would become writable by the widening,
  // so a single one keeps the whole range unwidened.
  for (uint64_t i = from; i < to; ++i) {
    const DWORD p = r.second.page_protect[i];
    if (p != 0 && p != PAGE_READWRITE && (i < first || i >= last)) return {start, end};
  }
  return {r.first + from * page_size(), r.first + to * page_size()};
}

// Commits [start, end) inside region r. Caller holds the mutex.
bool commit_pages(VirtualState& s, std::pair<const uint64_t, Region>& r, uint64_t start,
                  uint64_t end, DWORD protect, int prot) {
  // Pages that are already committed are allowed: they take the new protection and are not counted
  // again. Committing 4 pages of which 1 was committed adds 3 pages to the total.
  uint64_t first = (start - r.first) / page_size();
  uint64_t count = (end - start) / page_size();
  uint64_t newly = 0;
  for (uint64_t i = first; i < first + count; ++i)
    if (r.second.page_protect[i] == 0) newly += page_size();
  // Tested before anything changes, so a refused commit leaves both the mapping and the
  // bookkeeping as they were.
  if (s.commit_limit && s.committed + newly > s.commit_limit) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  // Only read-write commits in a huge-backed region are widened. The extra pages are open to the
  // system but stay 0 in page_protect, so they are neither counted as committed nor reported as
  // such by VirtualQuery.
  const auto [open_from, open_to] =
      r.second.huge_blocks && (protect & 0xFF) == PAGE_READWRITE ? open_range(r, start, end) : std::pair{start, end};
  if (mprotect(reinterpret_cast<void*>(open_from), open_to - open_from, prot) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  // Recorded only after mprotect succeeded, and only for the requested pages, not for the widened
  // range.
  for (uint64_t i = first; i < first + count; ++i) r.second.page_protect[i] = protect;
  s.committed += newly;
  return true;
}

}  // namespace

// Two paths: reserving a new region, optionally committing all of it, or committing pages of an
// existing one. The returned address is rounded down to the allocation granularity when reserving
// and to the page when committing, so it can lie below the one passed in.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocation_type, DWORD protect) {
  int prot = 0;
  DWORD kind = allocation_type & (MEM_COMMIT | MEM_RESERVE);
  if (size == 0 || kind == 0 || !prot_from_protect(protect, &prot) ||
      (allocation_type & ~(MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  VirtualState& s = vstate();
  uint64_t addr = reinterpret_cast<uint64_t>(address);

  // A commit without an address has no reservation to refer to, so it makes one of its own.
  if ((kind & MEM_RESERVE) || !address) {
    // The base moves down to the granularity while the end still covers the last requested byte.
    // Address 0x12345 with size 0x1000 and 4 KiB pages gives base 0x10000 and span 0x4000.
    uint64_t base = round_down(addr, kAllocationGranularity);
    uint64_t span = round_up(addr + size, page_size()) - base;
    if (!address) span = round_up(size, page_size());
    void* p;
    if (address) {
      // MAP_FIXED_NOREPLACE fails where something is already mapped instead of replacing it.
      // Kernels that do not know the flag treat the address as a mere hint, so the result is
      // compared with base and a mapping placed elsewhere is given back.
      p = mmap(reinterpret_cast<void*>(base), span, PROT_NONE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
      if (p == MAP_FAILED || reinterpret_cast<uint64_t>(p) != base) {
        if (p != MAP_FAILED) munmap(p, span);
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
      }
    } else {
      p = reserve_aligned(span, span >= kHugeBackedFrom ? kHugeBlock : kAllocationGranularity);
      if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      base = reinterpret_cast<uint64_t>(p);
    }
    // The mapping is made before the lock is taken. An address that another thread is just
    // releasing is no conflict in the map, because VirtualFree unmaps and erases its region within
    // one hold of this mutex.
    std::lock_guard lock(s.mutex);
    Region r;
    r.size = span;
    // Requires the block alignment that only the address-free path provides. If the system refuses
    // the advice, the region simply works with ordinary pages.
    r.huge_blocks = !address && span >= kHugeBackedFrom && madvise(p, span, MADV_HUGEPAGE) == 0;
    r.allocation_protect = protect;
    r.page_protect.assign(span / page_size(), 0);
    auto [it, inserted] = s.regions.emplace(base, std::move(r));
    s.reserved += span;
    if (kind & MEM_COMMIT) {
      // If the commit fails, the reservation made above is undone as well, so the caller is not
      // left with a region it never got the address of. The error code is kept across the undo.
      if (!commit_pages(s, *it, base, base + span, protect, prot)) {
        DWORD err = GetLastError();
        munmap(p, span);
        s.reserved -= span;
        s.regions.erase(it);
        SetLastError(err);
        return nullptr;
      }
    }
    return p;
  }

  // Commit inside an existing reservation.
  uint64_t start = round_down(addr, page_size());
  // Every page touched by the range is committed. With 4 KiB pages, 2 bytes at 0x10FFF cover
  // 0x10000 up to 0x12000, two pages.
  uint64_t end = round_up(addr + size, page_size());
  std::lock_guard lock(s.mutex);
  auto* r = region_of(s, start, end);
  if (!r) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  if (!commit_pages(s, *r, start, end, protect, prot)) return nullptr;
  return reinterpret_cast<LPVOID>(start);
}

// Releases a whole region or decommits some of its pages; free_type must be exactly one of the two
// values, not a combination.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD free_type) {
  VirtualState& s = vstate();
  uint64_t addr = reinterpret_cast<uint64_t>(address);
  std::lock_guard lock(s.mutex);
  if (free_type == MEM_RELEASE) {
    // Release needs the exact base address and size 0. An unknown base gives ERROR_INVALID_ADDRESS
    // even when the size is wrong too.
    auto it = s.regions.find(addr);
    if (size != 0 || it == s.regions.end()) {
      SetLastError(it == s.regions.end() ? ERROR_INVALID_ADDRESS : ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    for (DWORD p : it->second.page_protect)
      if (p) s.committed -= page_size();
    // Unmapped and erased under the lock, after the committed pages have been taken off the total,
    // because page_protect goes away with the region.
    munmap(address, it->second.size);
    s.reserved -= it->second.size;
    s.regions.erase(it);
    return TRUE;
  }
  if (free_type != MEM_DECOMMIT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t start = round_down(addr, page_size());
  // Looks up only the first page; the end is checked separately, since size 0 takes it from the
  // region that is found.
  auto* r = region_of(s, start, start + 1);
  if (!r) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // Size 0 means from the given page to the end of the region.
  uint64_t end = size == 0 ? r->first + r->second.size : round_up(addr + size, page_size());
  if (end > r->first + r->second.size) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // The pages go back to the system now and read as zero when committed again.
  madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
  const uint64_t first = (start - r->first) / page_size(), last = (end - r->first) / page_size();
  // Pages that were never committed are accepted and do not change the total.
  for (uint64_t i = first; i < last; ++i) {
    if (r->second.page_protect[i]) s.committed -= page_size();
    r->second.page_protect[i] = 0;
  }
  // They fault until committed again, and so does the rest of every block around them that has
  // nothing committed left.
  mprotect(reinterpret_cast<void*>(start), end - start, PROT_NONE);
  if (!r->second.huge_blocks) return TRUE;
  // Visits each huge block touched by the range once: i jumps to the end of the current block. A
  // block that still holds a committed page stays open, apart from the pages just closed above.
  for (uint64_t i = first; i < last;) {
    const auto [from, to] = block_pages(*r, i);
    const auto& pages = r->second.page_protect;
    if (std::all_of(pages.begin() + static_cast<ptrdiff_t>(from), pages.begin() + static_cast<ptrdiff_t>(to),
                    [](DWORD p) { return p == 0; }))
      mprotect(reinterpret_cast<void*>(r->first + from * page_size()), (to - from) * page_size(), PROT_NONE);
    i = to;
  }
  return TRUE;
}

// The range must lie within one region and be committed throughout. All checks come before the
// first change, so a failure leaves protections and records alone; *old_protect receives the
// earlier value of the first page only, even if the others differed.
BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD new_protect, DWORD* old_protect) {
  int prot = 0;
  if (!old_protect || size == 0 || !prot_from_protect(new_protect, &prot)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  VirtualState& s = vstate();
  uint64_t addr = reinterpret_cast<uint64_t>(address);
  uint64_t start = round_down(addr, page_size());
  uint64_t end = round_up(addr + size, page_size());
  std::lock_guard lock(s.mutex);
  auto* r = region_of(s, start, end);
  if (!r) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  uint64_t first = (start - r->first) / page_size(), last = (end - r->first) / page_size();
  for (uint64_t i = first; i < last; ++i)
    if (r->second.page_protect[i] == 0) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
  if (mprotect(reinterpret_cast<void*>(start), end - start, prot) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *old_protect = r->second.page_protect[first];
  // Stores the full value, modifier bits included, so VirtualQuery and the next VirtualProtect
  // hand back what was passed in.
  for (uint64_t i = first; i < last; ++i) r->second.page_protect[i] = new_protect;
  return TRUE;
}

// Describes the run of pages from the queried one onwards that share its protection; equal pages
// before it are not included. If pages 4 to 7 are read-write and page 5 is queried, RegionSize is
// 3 pages. Returns the number of bytes filled in, or 0 on bad arguments.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length) {
  if (!buffer || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  VirtualState& s = vstate();
  uint64_t start = round_down(reinterpret_cast<uint64_t>(address), page_size());
  std::lock_guard lock(s.mutex);
  std::memset(buffer, 0, sizeof(*buffer));
  buffer->BaseAddress = reinterpret_cast<PVOID>(start);
  auto* r = region_of(s, start, start + 1);
  if (!r) {
    // Address space the layer did not reserve counts as free up to the next reservation.
    auto next = s.regions.upper_bound(start);
    // With no reservation above the address there is no natural end, so a single page is reported.
    uint64_t end = next == s.regions.end() ? start + page_size() : next->first;
    buffer->RegionSize = end - start;
    buffer->State = MEM_FREE;
    buffer->Protect = PAGE_NOACCESS;
    return sizeof(*buffer);
  }
  const Region& reg = r->second;
  uint64_t i = (start - r->first) / page_size();
  DWORD p = reg.page_protect[i];
  uint64_t j = i;
  while (j < reg.page_protect.size() && reg.page_protect[j] == p) ++j;
  buffer->AllocationBase = reinterpret_cast<PVOID>(r->first);
  buffer->AllocationProtect = reg.allocation_protect;
  buffer->RegionSize = (j - i) * page_size();
  // Reserved pages carry 0 in page_protect, which becomes both the state and a Protect of 0.
  buffer->State = p ? MEM_COMMIT : MEM_RESERVE;
  buffer->Protect = p;
  buffer->Type = MEM_PRIVATE;
  return sizeof(*buffer);
}

namespace plat {

uint64_t committed_virtual_bytes() {
  std::lock_guard lock(vstate().mutex);
  return vstate().committed;
}

uint64_t reserved_virtual_bytes() {
  std::lock_guard lock(vstate().mutex);
  return vstate().reserved;
}

// Takes effect at the next commit; pages already committed stay, even if they exceed the new
// limit. 0 removes the limit.
void set_virtual_commit_limit(uint64_t bytes) {
  std::lock_guard lock(vstate().mutex);
  vstate().commit_limit = bytes;
}

namespace {

// Forced physical memory size in bytes; 0 means the real figures are read. Atomic because it is
// set and read without a lock.
std::atomic<uint64_t> g_physical_override{0};

// False only if the file cannot be opened. An empty file gives true and an empty line, which is
// why read_limit tests for that as well.
bool read_first_line(const std::string& path, std::string* out) {
  std::ifstream in(path);
  if (!in) return false;
  std::getline(in, *out);
  return true;
}

// A limit file holds a byte count or "max"; 0 means no limit.
uint64_t read_limit(const std::string& path) {
  std::string line;
  if (!read_first_line(path, &line) || line.empty() || line == "max") return 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(line.c_str(), &end, 10);
  if (end == line.c_str()) return 0;
  // Version 1 reports "no limit" as a huge page-rounded number.
  if (v >= (1ull << 62)) return 0;
  return v;
}

// Gives 0 when the file is missing or does not start with a number, so an unknown usage counts as
// none.
uint64_t read_count(const std::string& path) {
  std::string line;
  if (!read_first_line(path, &line)) return 0;
  return std::strtoull(line.c_str(), nullptr, 10);
}

}  // namespace

// Starts from the machine's figures in meminfo and narrows them to the control group's limit. Both
// roots are parameters, so the function can be run on any directory tree with the same layout.
MemoryFigures read_memory_figures(const std::string& proc_root, const std::string& cgroup_root) {
  MemoryFigures f;
  uint64_t mem_free = 0, cached = 0;
  bool have_available = false;
  {
    std::ifstream in(proc_root + "/meminfo");
    std::string key;
    uint64_t value;
    std::string unit;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      if (!(ls >> key >> value)) continue;
      // meminfo counts in units of 1024 bytes; everything from here on is in bytes.
      value *= 1024;
      if (key == "MemTotal:")
        f.total_phys = value;
      else if (key == "MemAvailable:") {
        f.avail_phys = value;
        have_available = true;
      } else if (key == "MemFree:")
        mem_free = value;
      else if (key == "Cached:")
        cached = value;
      else if (key == "SwapTotal:")
        f.total_swap = value;
      else if (key == "SwapFree:")
        f.avail_swap = value;
    }
  }
  // Kernels without MemAvailable get an estimate: free memory plus the page cache, most of which
  // can be reclaimed.
  if (!have_available) f.avail_phys = mem_free + cached;
  // Without a usable meminfo the totals come from sysconf, which counts in pages.
  if (f.total_phys == 0) {
    f.total_phys = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * page_size();
    f.avail_phys = static_cast<uint64_t>(sysconf(_SC_AVPHYS_PAGES)) * page_size();
  }

  // The control group: "0::/path" for version 2, "N:memory:/path" (or with other
  // controllers) for version 1.
  uint64_t limit = 0, usage = 0;
  std::ifstream cg(proc_root + "/self/cgroup");
  std::string line;
  while (std::getline(cg, line)) {
    // Splits at the first two colons only, so a path may contain more. "5:cpu,memory:/app" gives
    // controllers "cpu,memory" and path "/app"; lines with fewer than two colons are skipped.
    size_t a = line.find(':');
    size_t b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    std::string controllers = line.substr(a + 1, b - a - 1);
    std::string path = line.substr(b + 1);
    if (path.empty() || path[0] != '/') path = "/" + path;
    if (line.compare(0, a, "0") == 0 && controllers.empty()) {
      // Every level of the hierarchy may set its own limit; the smallest one holds.
      std::string p = path;
      // Climbs from the process's own group to the root: "/a/b", then "/a", then "/". Usage is
      // read at the level whose limit is taken, because the room left is only meaningful for a
      // limit and a usage of the same group.
      for (;;) {
        std::string dir = cgroup_root + (p == "/" ? "" : p);
        uint64_t l = read_limit(dir + "/memory.max");
        if (l && (!limit || l < limit)) {
          limit = l;
          usage = read_count(dir + "/memory.current");
        }
        if (p == "/" || p.empty()) break;
        size_t slash = p.find_last_of('/');
        p = slash == 0 ? "/" : p.substr(0, slash);
      }
    } else {
      std::stringstream cs(controllers);
      std::string c;
      bool memory = false;
      while (std::getline(cs, c, ','))
        if (c == "memory") memory = true;
      // Version 1 has one hierarchy per set of controllers, and only the memory one matters. Here
      // just the process's own group is read, not its parents.
      if (!memory) continue;
      std::string dir = cgroup_root + "/memory" + (path == "/" ? "" : path);
      uint64_t l = read_limit(dir + "/memory.limit_in_bytes");
      if (l && (!limit || l < limit)) {
        limit = l;
        usage = read_count(dir + "/memory.usage_in_bytes");
      }
    }
  }
  // A limit at or above the machine's memory restricts nothing and is ignored. Otherwise it
  // becomes the total: with a limit of 512 MiB and 300 MiB in use, at most 212 MiB are available,
  // or less if the machine itself has less. Swap figures stay the machine's.
  if (limit && limit < f.total_phys) {
    f.cgroup_limit = limit;
    f.total_phys = limit;
    uint64_t room = usage < limit ? limit - usage : 0;
    f.avail_phys = std::min(f.avail_phys, room);
  }
  return f;
}

void set_physical_memory_override(uint64_t bytes) { g_physical_override.store(bytes); }

AddressSpace read_address_space(const std::string& proc_root) {
  AddressSpace a;
  rlimit limit{};
  // An unlimited process leaves limit unset, and fill_status then keeps the full user address
  // range.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) a.limit = limit.rlim_cur;
  // The first figure of statm is the size of every mapping, in pages.
  std::string line;
  if (read_first_line(proc_root + "/self/statm", &line))
    a.used = std::strtoull(line.c_str(), nullptr, 10) * page_size();
  return a;
}

}  // namespace plat

namespace {

// Fills every figure except dwLength, which belongs to the caller. It takes the virtual memory
// mutex through reserved_virtual_bytes, so it must not be called with that mutex held.
void fill_status(MEMORYSTATUSEX* s) {
  plat::MemoryFigures f;
  uint64_t forced = plat::g_physical_override.load();
  if (forced) {
    // A forced size counts as entirely free, which makes the load 0.
    f.total_phys = f.avail_phys = forced;
  } else {
    f = plat::read_memory_figures();
  }
  // Percentage in use: with 8 GiB in total and 2 GiB available, 100 - 25 gives 75. The test avoids
  // a division by zero.
  s->dwMemoryLoad = f.total_phys ? static_cast<DWORD>(100 - f.avail_phys * 100 / f.total_phys) : 0;
  s->ullTotalPhys = f.total_phys;
  s->ullAvailPhys = f.avail_phys;
  s->ullTotalPageFile = f.total_phys + f.total_swap;
  s->ullAvailPageFile = f.avail_phys + f.avail_swap;
  s->ullTotalVirtual = kMaxApplicationAddress + 1 - kMinApplicationAddress;
  uint64_t reserved = plat::reserved_virtual_bytes();
  s->ullAvailVirtual = s->ullTotalVirtual > reserved ? s->ullTotalVirtual - reserved : 0;
  // An address-space limit (ulimit -v) counts every mapping of the process, not only ours.
  const plat::AddressSpace space = plat::read_address_space();
  if (space.limit && space.limit < s->ullTotalVirtual) {
    s->ullTotalVirtual = space.limit;
    // With such a limit the reserved total is not used, since used already includes our
    // reservations; subtracting both would count them twice.
    s->ullAvailVirtual = space.used < space.limit ? space.limit - space.used : 0;
  }
  s->ullAvailExtendedVirtual = 0;
}

}  // namespace

// Unlike the Ex form, it does not check dwLength but sets it, and a null pointer is quietly
// ignored.
void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  MEMORYSTATUSEX ex{};
  fill_status(&ex);
  status->dwLength = sizeof(MEMORYSTATUS);
  status->dwMemoryLoad = ex.dwMemoryLoad;
  status->dwTotalPhys = ex.ullTotalPhys;
  status->dwAvailPhys = ex.ullAvailPhys;
  status->dwTotalPageFile = ex.ullTotalPageFile;
  status->dwAvailPageFile = ex.ullAvailPageFile;
  status->dwTotalVirtual = ex.ullTotalVirtual;
  status->dwAvailVirtual = ex.ullAvailVirtual;
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
  if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  fill_status(status);
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  std::memset(info, 0, sizeof(*info));
  // hardware_concurrency may return 0 when the count is unknown; at least one processor is
  // reported.
  unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info->dwPageSize = static_cast<DWORD>(page_size());
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(kMinApplicationAddress);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(kMaxApplicationAddress);
  info->dwNumberOfProcessors = cpus;
  // One bit per processor: 8 give 0xFF. From 64 on the mask is all ones, because shifting a 64-bit
  // value by 64 is undefined.
  info->dwActiveProcessorMask = cpus >= 64 ? ~DWORD_PTR{0} : ((DWORD_PTR{1} << cpus) - 1);
  info->dwProcessorType = PROCESSOR_AMD_X8664;
  info->dwAllocationGranularity = static_cast<DWORD>(kAllocationGranularity);
  info->wProcessorLevel = 6;
}

void GetNativeSystemInfo(LPSYSTEM_INFO info) { GetSystemInfo(info); }

// ---- Global and local memory blocks ---------------------------------------------------------

namespace {

// What a movable handle stands for. The handle stays the same while data changes on growth or
// discard, so callers reach the memory through GlobalLock. data is null exactly when size was set
// to 0 by an empty allocation or a discard.
struct MovableBlock {
  unsigned char* data = nullptr;  // null while discarded (0 bytes)
  size_t size = 0;
  UINT flags = 0;
  unsigned lock_count = 0;
};

// The mutex guards all three tables and the contents of the blocks. Each movable block with data
// has one entry in movable_by_address under its current address, so every change of data must
// update that map too.
struct GlobalHeap {
  std::mutex mutex;
  plat::HandleTable<MovableBlock> movable{plat::kKindGlobal};
  std::unordered_map<void*, size_t> fixed;  // address → size
  std::unordered_map<void*, uintptr_t> movable_by_address;
};

GlobalHeap& heap() {
  static auto* h = new GlobalHeap;
  return *h;
}

// Tests only the kind of the handle value, not whether it is still in the table. Callers must
// still check the result of get or remove for null, as with a handle already freed.
bool is_movable_handle(HGLOBAL mem) {
  return plat::HandleTable<MovableBlock>::has_kind(plat::from_handle(mem), plat::kKindGlobal);
}

// Keeps the count within the bits that GlobalFlags returns through GMEM_LOCKCOUNT.
constexpr unsigned kMaxLockCount = 255;

}  // namespace

// Returns a handle for a movable block and the memory's own address for a fixed one. The memory is
// obtained before the lock is taken, and a failure leaves the tables untouched.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  GlobalHeap& h = heap();
  bool zero = flags & GMEM_ZEROINIT;
  if (flags & GMEM_MOVEABLE) {
    auto block = std::make_shared<MovableBlock>();
    block->flags = flags;
    // A movable block of 0 bytes starts out discarded: its handle is valid, but GlobalLock fails
    // until GlobalReAlloc gives it memory.
    if (bytes) {
      block->data = static_cast<unsigned char*>(zero ? std::calloc(1, bytes) : std::malloc(bytes));
      if (!block->data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      block->size = bytes;
    }
    std::lock_guard lock(h.mutex);
    uintptr_t handle = h.movable.insert(block);
    if (block->data) h.movable_by_address[block->data] = handle;
    return plat::to_handle<HGLOBAL>(handle);
  }
  // A fixed block of 0 bytes still gets 1 byte, so that its address is unique and not null; its
  // recorded size remains 0.
  void* p = zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(h.mutex);
  h.fixed[p] = bytes;
  return p;
}

// Returns null on success and the unchanged argument on failure. A null argument succeeds without
// touching the last error, and a movable block is freed even while locked.
HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  GlobalHeap& h = heap();
  std::lock_guard lock(h.mutex);
  if (is_movable_handle(mem)) {
    auto block = h.movable.remove(plat::from_handle(mem));
    if (block) {
      if (block->data) h.movable_by_address.erase(block->data);
      std::free(block->data);
      return nullptr;
    }
  } else {
    auto it = h.fixed.find(mem);
    if (it != h.fixed.end()) {
      std::free(mem);
      h.fixed.erase(it);
      return nullptr;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return mem;
}

LPVOID GlobalLock(HGLOBAL mem) {
  GlobalHeap& h = heap();
  std::lock_guard lock(h.mutex);
  if (is_movable_handle(mem)) {
    auto block = h.movable.get(plat::from_handle(mem));
    if (block) {
      if (!block->data) {
        SetLastError(ERROR_DISCARDED);
        return nullptr;
      }
      // The count stops at its maximum instead of wrapping to 0, which would make a locked block
      // look unlocked and open to discarding.
      if (block->lock_count < kMaxLockCount) ++block->lock_count;
      return block->data;
    }
  } else if (mem && h.fixed.count(mem)) {
    return mem;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// FALSE can mean success: after two locks the first unlock returns TRUE, the second FALSE with
// NO_ERROR, and a third FALSE with ERROR_NOT_LOCKED. Callers tell them apart by the last error.
BOOL GlobalUnlock(HGLOBAL mem) {
  GlobalHeap& h = heap();
  std::lock_guard lock(h.mutex);
  if (is_movable_handle(mem)) {
    auto block = h.movable.get(plat::from_handle(mem));
    if (block) {
      if (block->lock_count == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
      }
      if (--block->lock_count > 0) return TRUE;
      SetLastError(NO_ERROR);
      return FALSE;
    }
  } else if (mem && h.fixed.count(mem)) {
    // A fixed block has no lock count: it is never left locked.
    SetLastError(NO_ERROR);
    return FALSE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// Gives the size last requested, not the capacity behind it. A discarded block also returns 0, but
// without setting an error.
SIZE_T GlobalSize(HGLOBAL mem) {
  GlobalHeap& h = heap();
  std::lock_guard lock(h.mutex);
  if (is_movable_handle(mem)) {
    if (auto block = h.movable.get(plat::from_handle(mem))) return block->size;
  } else if (mem) {
    auto it = h.fixed.find(mem);
    if (it != h.fixed.end()) return it->second;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

HGLOBAL GlobalHandle(LPCVOID address) {
  GlobalHeap& h = heap();
  std::lock_guard lock(h.mutex);
  void* p = const_cast<void*>(address);
  // Only the start of a block is recognised, not an address inside it. A fixed block is its own
  // handle; null is in neither table and ends as an invalid handle.
  if (p && h.fixed.count(p)) return p;
  auto it = h.movable_by_address.find(p);
  if (it != h.movable_by_address.end()) return plat::to_handle<HGLOBAL>(it->second);
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

UINT GlobalFlags(HGLOBAL mem) {
  GlobalHeap& h = heap();
  std::lock_guard lock(h.mutex);
  if (is_movable_handle(mem)) {
    if (auto block = h.movable.get(plat::from_handle(mem)))
      return (block->lock_count & GMEM_LOCKCOUNT) | (block->flags & GMEM_DISCARDABLE) |
             (block->data ? 0 : GMEM_DISCARDED);
  } else if (mem && h.fixed.count(mem)) {
    return 0;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return GMEM_INVALID_HANDLE;
}

// Handled in this order for movable blocks: change flags, discard, shrink, grow. With GMEM_MODIFY
// the size is ignored. On failure the old block remains valid and unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  GlobalHeap& h = heap();
  std::lock_guard lock(h.mutex);
  const bool zero = flags & GMEM_ZEROINIT;
  if (is_movable_handle(mem)) {
    auto block = h.movable.get(plat::from_handle(mem));
    if (!block) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (flags & GMEM_MODIFY) {
      block->flags = (block->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
      return mem;
    }
    if (bytes == 0) {
      // An unlocked block is discarded: its memory goes, its handle stays.
      if (block->lock_count > 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      if (block->data) h.movable_by_address.erase(block->data);
      std::free(block->data);
      block->data = nullptr;
      block->size = 0;
      return mem;
    }
    if (block->data && bytes <= block->size) {
      block->size = bytes;  // shrinks in place; the address stays valid for lockers
      return mem;
    }
    if (block->lock_count > 0 && !(flags & GMEM_MOVEABLE)) {
      // A locked block may not move unless the caller allows it.
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // A discarded block arrives here with null data, for which realloc acts as malloc. If realloc
    // fails, the old memory is still in place.
    auto* grown = static_cast<unsigned char*>(std::realloc(block->data, bytes));
    if (!grown) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // The old address leaves the map before the new one enters it; realloc may return the same
    // address, and the reverse order would then delete the fresh entry.
    if (block->data) h.movable_by_address.erase(block->data);
    // Clears only what lies beyond the recorded size. A block shrunk from 100 to 40 bytes and then
    // grown to 80 has bytes 40 to 79 cleared, old contents included.
    if (zero) std::memset(grown + block->size, 0, bytes - block->size);
    block->data = grown;
    block->size = bytes;
    h.movable_by_address[grown] = plat::from_handle(mem);
    return mem;
  }
  auto it = mem ? h.fixed.find(mem) : h.fixed.end();
  if (it == h.fixed.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flags & GMEM_MODIFY) return mem;
  // Shrinking changes just the recorded size; even 0 bytes neither frees nor discards a fixed
  // block.
  if (bytes <= it->second) {
    it->second = bytes;
    return mem;
  }
  if (!(flags & GMEM_MOVEABLE)) {
    // A fixed block grows in place or not at all.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Copied because erasing the entry below invalidates it, while the clearing still needs the old
  // size.
  size_t old_size = it->second;
  void* grown = std::realloc(mem, bytes);
  if (!grown) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  h.fixed.erase(it);
  if (zero) std::memset(static_cast<unsigned char*>(grown) + old_size, 0, bytes - old_size);
  h.fixed[grown] = bytes;
  // A fixed block's handle is its address, so the caller must use this result from now on; the old
  // value may no longer be valid.
  return grown;
}

// Local and global blocks are the same thing here, so a block from one family can be passed to the
// other, with the same flags and error codes.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) {
  return GlobalReAlloc(mem, bytes, flags);
}
HLOCAL LocalFree(HLOCAL mem) { return GlobalFree(mem); }
LPVOID LocalLock(HLOCAL mem) { return GlobalLock(mem); }
BOOL LocalUnlock(HLOCAL mem) { return GlobalUnlock(mem); }
SIZE_T LocalSize(HLOCAL mem) { return GlobalSize(mem); }
