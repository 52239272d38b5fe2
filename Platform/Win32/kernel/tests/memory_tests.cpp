/*
 * Checks the Win32 memory calls as a program sees them on a POSIX system: reserving, committing
 * and freeing virtual pages, the reported memory figures, and global memory handles. The virtual
 * memory tests that check the commit count take it first and compare against that base, because it
 * covers the whole process. Page access is also probed with real system calls, so the bookkeeping
 * and the actual protection are both tested. The commit limit, the physical memory override and
 * RLIMIT_AS are process-wide, so the tests that change them put them back, or later tests would
 * run under them.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "test_support.h"

namespace {

const SIZE_T kPage = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));

// Follows one 16-page reservation. Pages 2 to 5 are committed, then 4 to 7, then 2 and 3 are
// decommitted and page 2 comes back, with the count checked along the way.
TEST(VirtualMemory, CommitAndDecommitAreCountedPageByPage) {
  const uint64_t base_committed = plat::committed_virtual_bytes();
  auto* base =
      static_cast<unsigned char*>(VirtualAlloc(nullptr, 16 * kPage, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  // Reservations start on a 64 KiB border, not merely on a page border.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 65536, 0u);
  EXPECT_EQ(plat::committed_virtual_bytes(), base_committed);

  ASSERT_EQ(VirtualAlloc(base + 2 * kPage, 4 * kPage, MEM_COMMIT, PAGE_READWRITE),
            base + 2 * kPage);
  EXPECT_EQ(plat::committed_virtual_bytes(), base_committed + 4 * kPage);
  // Committing pages again counts only the new ones.
  ASSERT_NE(VirtualAlloc(base + 4 * kPage, 4 * kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
  // The second request covers pages 4 to 7, of which 4 and 5 were already committed, so the count
  // rises by two pages, from 4 to 6.
  EXPECT_EQ(plat::committed_virtual_bytes(), base_committed + 6 * kPage);

  // Non-zero bytes in all six pages let the later checks tell a fresh page from one that kept its
  // contents.
  std::memset(base + 2 * kPage, 0xAB, 6 * kPage);
  MEMORY_BASIC_INFORMATION mbi;
  ASSERT_EQ(VirtualQuery(base + 3 * kPage, &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.State, MEM_COMMIT);
  EXPECT_EQ(mbi.BaseAddress, base + 3 * kPage);
  // A region is measured from the queried page to the end of the run in the same state: pages 3 to
  // 7, so five pages, although the run began at page 2. AllocationBase still names the start of
  // the reservation.
  EXPECT_EQ(mbi.RegionSize, 5 * kPage);
  EXPECT_EQ(mbi.AllocationBase, base);

  ASSERT_TRUE(VirtualFree(base + 2 * kPage, 2 * kPage, MEM_DECOMMIT));
  EXPECT_EQ(plat::committed_virtual_bytes(), base_committed + 4 * kPage);
  ASSERT_EQ(VirtualQuery(base + 2 * kPage, &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.State, MEM_RESERVE);
  // Recommitted pages come back as zeros.
  ASSERT_NE(VirtualAlloc(base + 2 * kPage, kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(base[2 * kPage], 0);
  // Page 4 lay outside the decommitted range, so its bytes must survive.
  EXPECT_EQ(base[4 * kPage], 0xAB);

  // MEM_RELEASE works on a whole reservation and wants size 0. The refused call must leave
  // everything in place for the proper release after it.
  EXPECT_FALSE(VirtualFree(base, kPage, MEM_RELEASE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ASSERT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
  // Five pages were still committed here, page 2 and pages 4 to 7. Releasing the reservation has
  // to take them off the count too.
  EXPECT_EQ(plat::committed_virtual_bytes(), base_committed);
  ASSERT_EQ(VirtualQuery(base, &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.State, MEM_FREE);
}

TEST(VirtualMemory, CommitOutsideAReservationFails) {
  auto* base =
      static_cast<unsigned char*>(VirtualAlloc(nullptr, 4 * kPage, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  // The range covers pages 3 and 4, but the reservation ends after page 3.
  EXPECT_EQ(VirtualAlloc(base + 3 * kPage, 2 * kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
  // A zero size is a parameter error, told apart from the bad address above.
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(base, 0, MEM_RELEASE));
}

TEST(VirtualMemory, CommitLimitMakesCommitsFail) {
  auto* base =
      static_cast<unsigned char*>(VirtualAlloc(nullptr, 8 * kPage, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  // The limit is a total for the process, so it is set relative to the present count. That leaves
  // room for exactly two pages: reaching the limit is allowed, and the third page goes over it.
  plat::set_virtual_commit_limit(plat::committed_virtual_bytes() + 2 * kPage);
  EXPECT_NE(VirtualAlloc(base, 2 * kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(base + 2 * kPage, kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // Zero removes the limit, and the commit that has just failed then succeeds.
  plat::set_virtual_commit_limit(0);
  EXPECT_NE(VirtualAlloc(base + 2 * kPage, kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
}

// What the system lets the process do with a byte, asked through a pipe (a fault becomes EFAULT).
bool can_read(const unsigned char* p) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // The kernel reads the byte at p, so a closed page makes write return -1 instead of ending the
  // test with a signal.
  const bool ok = write(fds[1], p, 1) == 1;
  close(fds[0]);
  close(fds[1]);
  return ok;
}
bool can_write(unsigned char* p) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const unsigned char byte = 0;
  // The pipe first gets a zero byte, which read then stores at p. A successful probe therefore
  // overwrites the byte with 0, so use it only where the contents no longer matter.
  const bool ok = write(fds[1], &byte, 1) == 1 && read(fds[0], p, 1) == 1;
  close(fds[0]);
  close(fds[1]);
  return ok;
}

// A reservation as big as the tile pool's is opened to the system a huge block at a time; what
// the program sees of committed and decommitted pages stays as for any reservation.
TEST(VirtualMemory, LargeReservationsKeepPageByPageCommits) {
  constexpr SIZE_T kSize = 96u << 20, kBlock = 2u << 20;
  // With 4096-byte pages a tile is 233472 bytes, which does not divide a 2 MiB block. Six tiles
  // end at 1400832, still inside the first block.
  const SIZE_T tile = 57 * kPage;
  const uint64_t base_committed = plat::committed_virtual_bytes();
  auto* base = static_cast<unsigned char*>(VirtualAlloc(nullptr, kSize, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  // A large reservation starts on a 2 MiB border. The offsets below count on it, since base +
  // kBlock must be the first byte of the second block.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % kBlock, 0u);
  EXPECT_FALSE(can_read(base));

  ASSERT_EQ(VirtualAlloc(base, tile, MEM_COMMIT, PAGE_READWRITE), base);
  ASSERT_EQ(VirtualAlloc(base + tile, tile, MEM_COMMIT, PAGE_READWRITE), base + tile);
  EXPECT_EQ(plat::committed_virtual_bytes(), base_committed + 2 * tile);
  std::memset(base, 0xCD, 2 * tile);
  MEMORY_BASIC_INFORMATION mbi;
  ASSERT_EQ(VirtualQuery(base, &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.State, MEM_COMMIT);
  // Two adjoining commits with the same protection are reported as one region.
  EXPECT_EQ(mbi.RegionSize, 2 * tile);
  ASSERT_EQ(VirtualQuery(base + 2 * tile, &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.State, MEM_RESERVE);
  // Other blocks stay closed.
  EXPECT_FALSE(can_read(base + kBlock));

  // A read-only commit in an open block keeps its protection, and later read-write commits
  // beside it do not widen it.
  unsigned char* const fixed = base + 4 * tile;
  // By now tiles 0 and 1 are read-write and tiles 2 and 3 are only reserved. The read-only page
  // opens tile 4, and tile 5 becomes read-write after it.
  ASSERT_NE(VirtualAlloc(fixed, kPage, MEM_COMMIT, PAGE_READONLY), nullptr);
  ASSERT_NE(VirtualAlloc(base + 5 * tile, tile, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_TRUE(can_read(fixed));
  EXPECT_FALSE(can_write(fixed));
  EXPECT_TRUE(can_write(base + 5 * tile));

  // Decommitted pages fault again and come back as zeros; the rest keep their bytes.
  ASSERT_TRUE(VirtualFree(base, tile, MEM_DECOMMIT));
  // Tile 1 and the pages further on keep the block in use, so access has to be withdrawn from tile
  // 0 alone.
  EXPECT_FALSE(can_read(base));
  EXPECT_EQ(base[tile], 0xCD);
  ASSERT_NE(VirtualAlloc(base, tile, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(base[0], 0);
  // The first and last bytes of the tile are both checked, so the zeroing must reach both ends of
  // the range.
  EXPECT_EQ(base[tile - 1], 0);

  // A block left with nothing committed is closed whole.
  ASSERT_TRUE(VirtualFree(base, 2 * tile, MEM_DECOMMIT));
  ASSERT_TRUE(VirtualFree(fixed, kPage, MEM_DECOMMIT));
  ASSERT_TRUE(VirtualFree(base + 5 * tile, tile, MEM_DECOMMIT));
  EXPECT_EQ(plat::committed_virtual_bytes(), base_committed);
  // Neither probed byte, at base + 3 * tile and at the end of the block, was ever committed. They
  // test that the block as a whole is closed, not just the ranges decommitted above.
  EXPECT_FALSE(can_read(base + 3 * tile));
  EXPECT_FALSE(can_read(base + kBlock - 1));

  // A commit across two blocks opens both.
  ASSERT_NE(VirtualAlloc(base + kBlock - kPage, 2 * kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
  // The commit took the last page of the first block and the first page of the second, so there is
  // one probe on each side of the border.
  EXPECT_TRUE(can_write(base + kBlock - kPage));
  EXPECT_TRUE(can_write(base + kBlock));
  ASSERT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
  EXPECT_EQ(plat::committed_virtual_bytes(), base_committed);
}

TEST(SystemInfo, ReportsPageSizeAndGranularity) {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  EXPECT_EQ(si.dwPageSize, kPage);
  EXPECT_EQ(si.dwAllocationGranularity, 65536u);
  EXPECT_GE(si.dwNumberOfProcessors, 1u);
}

// ---- Memory figures and control groups ------------------------------------------------------

struct CgroupCase {
  // Shown on failure and used to build the test's name, so it must stay unique once other
  // characters have become underscores.
  const char* name;
  const char* self_cgroup;
  std::vector<std::pair<const char*, const char*>> files;  // path under the cgroup root, text
  // Expected figures in bytes, after the host's values have been lowered to the group's.
  uint64_t total;
  uint64_t avail;
};

// ScratchFolder already brings the googletest base class, so only the parameter interface is added
// to it.
class MemoryFigures : public kernel_test::ScratchFolder,
                      public ::testing::WithParamInterface<CgroupCase> {};

// Builds small proc and cgroup trees in the scratch folder and points the reader at them, so the
// result does not depend on the machine or on its real control groups.
TEST_P(MemoryFigures, AreLoweredToTheControlGroupLimit) {
  const CgroupCase& c = GetParam();
  mkdir(path("proc").c_str(), 0755);
  mkdir(path("proc/self").c_str(), 0755);
  // The kB here are 1024 bytes, so the host has 8192 MiB in all and 4096 MiB available. MemFree is
  // only 1000 kB, so taking it in place of MemAvailable would miss the expected figures.
  write_text("proc/meminfo",
             "MemTotal:        8388608 kB\nMemFree:  1000 kB\nMemAvailable:    4194304 kB\n"
             "SwapTotal: 0 kB\nSwapFree: 0 kB\n");
  write_text("proc/self/cgroup", c.self_cgroup);
  for (auto [file, text] : c.files) {
    // The names begin with a slash, so the strings are joined first. The path operator / would
    // drop the scratch root before an absolute path.
    std::filesystem::path p = path("cg") + file;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the figures are read.
    std::ofstream(p) << text;
  }
  plat::MemoryFigures f = plat::read_memory_figures(path("proc"), path("cg"));
  EXPECT_EQ(f.total_phys, c.total) << c.name;
  EXPECT_EQ(f.avail_phys, c.avail) << c.name;
}

constexpr uint64_t kMiB = 1024 * 1024;
// Available memory is the limit less the usage: 536870912 - 134217728 bytes gives 384 MiB. A limit
// on a parent group counts even when the group itself says max. In "v1 limit" the usage of
// 300000000 exceeds the limit of 268435456, so the result stops at 0 and does not wrap round. A v1
// limit far above the host's memory leaves the host's figures as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryFigures,
    ::testing::Values(
        CgroupCase{"no group", "", {}, 8192 * kMiB, 4096 * kMiB},
        CgroupCase{
            "v2 unlimited", "0::/app\n", {{"/app/memory.max", "max\n"}}, 8192 * kMiB, 4096 * kMiB},
        CgroupCase{"v2 limit",
                   "0::/app\n",
                   {{"/app/memory.max", "536870912\n"}, {"/app/memory.current", "134217728\n"}},
                   512 * kMiB,
                   384 * kMiB},
        CgroupCase{"v2 parent limit",
                   "0::/a/b\n",
                   {{"/a/b/memory.max", "max\n"},
                    {"/a/memory.max", "1073741824\n"},
                    {"/a/memory.current", "0\n"}},
                   1024 * kMiB,
                   1024 * kMiB},
        CgroupCase{"v1 limit",
                   "4:memory:/job\n2:cpu,cpuacct:/job\n",
                   {{"/memory/job/memory.limit_in_bytes", "268435456\n"},
                    {"/memory/job/memory.usage_in_bytes", "300000000\n"}},
                   256 * kMiB,
                   0},
        CgroupCase{"v1 unlimited",
                   "4:memory:/\n",
                   {{"/memory/memory.limit_in_bytes", "9223372036854771712\n"}},
                   8192 * kMiB,
                   4096 * kMiB}),
    [](const auto& info) {
      // Googletest takes only letters, digits and underscores in a parameter's name, so "v2 limit"
      // becomes "v2_limit".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(MemoryStatus, OverrideAndRecordSize) {
  plat::set_physical_memory_override(512 * kMiB);
  MEMORYSTATUSEX ms{};
  // The caller states the record's size before the call, and the call checks it.
  ms.dwLength = sizeof ms;
  ASSERT_TRUE(GlobalMemoryStatusEx(&ms));
  EXPECT_EQ(ms.ullTotalPhys, 512 * kMiB);
  MEMORYSTATUS old{};
  GlobalMemoryStatus(&old);
  EXPECT_EQ(old.dwTotalPhys, 512 * kMiB);
  // Zero switches the override off again for the tests that follow.
  plat::set_physical_memory_override(0);
  // Four bytes short of the real record, so the call must refuse it.
  ms.dwLength = sizeof ms - 4;
  EXPECT_FALSE(GlobalMemoryStatusEx(&ms));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// ---- Global memory --------------------------------------------------------------------------

// ulimit -v: the address space the process may still map is the limit less all its mappings.
TEST(MemoryStatus, TheAddressSpaceLimitBoundsTheVirtualFigures) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  const plat::AddressSpace now = plat::read_address_space();
  ASSERT_GT(now.used, 0u);
  rlimit lowered = saved;
  // Leaves 512 MiB above what is mapped now. The total should then equal this limit and the
  // available part should be near 512 MiB.
  lowered.rlim_cur = now.used + (512ull << 20);
  // A soft limit cannot go above the hard one, so the test is skipped where the hard limit is too
  // low.
  if (saved.rlim_max != RLIM_INFINITY && lowered.rlim_cur > saved.rlim_max) GTEST_SKIP();
  ASSERT_EQ(setrlimit(RLIMIT_AS, &lowered), 0);
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  const BOOL read = GlobalMemoryStatusEx(&status);
  // Restored before anything is asserted, because a failing ASSERT returns at once and would leave
  // the process limited.
  setrlimit(RLIMIT_AS, &saved);
  ASSERT_TRUE(read);
  EXPECT_EQ(status.ullTotalVirtual, lowered.rlim_cur);
  EXPECT_LE(status.ullAvailVirtual, 512ull << 20);
  // Not compared exactly, since the process may map more memory between the two readings.
  EXPECT_GT(status.ullAvailVirtual, 256ull << 20);
}

TEST(GlobalMemory, MovableBlocksCountLocks) {
  HGLOBAL h = GlobalAlloc(GHND, 100);
  ASSERT_NE(h, nullptr);
  EXPECT_GT(reinterpret_cast<uintptr_t>(h), 31u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[99], 0);  // zero-initialised
  EXPECT_EQ(GlobalLock(h), p);
  // Two GlobalLock calls give the same address, and each adds one to the lock count.
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalSize(h), 100u);

  EXPECT_TRUE(GlobalUnlock(h));  // still locked once
  // FALSE from GlobalUnlock means either "now unlocked" or "failed", and only the last error tells
  // them apart. The value set here shows that the call itself writes NO_ERROR.
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

  EXPECT_EQ(GlobalFree(h), nullptr);
  // The freed handle stays invalid.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // GlobalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(h), h);
}

TEST(GlobalMemory, ReAllocKeepsContentsAndRespectsLocks) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, "0123456789abcdef", 16);

  // Locked: it may not move unless the caller allows it.
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), nullptr);
  // The refused call must leave the contents alone. The lock taken inside this comparison is
  // undone on the next line, so the block is still locked once, by the first GlobalLock, for the
  // next attempt.
  EXPECT_EQ(std::memcmp(GlobalLock(h), "0123456789abcdef", 16), 0);
  GlobalUnlock(h);
  // The data may move but the handle stays the same. The old pointer p must not be used after
  // this, so the block is locked again below.
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  GlobalUnlock(h);

  EXPECT_EQ(GlobalSize(h), 1u << 20);
  auto* q = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(q, "0123456789abcdef", 16), 0);
  // GMEM_ZEROINIT clears the part that was added, here up to the last byte of 1 MiB.
  EXPECT_EQ(q[(1 << 20) - 1], 0);
  GlobalUnlock(h);

  // Size 0 discards the block; the handle stays.
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
  // A discarded block has no memory to lock, yet its handle still has to be freed.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, FixedBlockHandleIsItsAddress) {
  HGLOBAL h = GlobalAlloc(GPTR, 32);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalHandle(h), h);
  EXPECT_EQ(GlobalSize(h), 32u);
  std::memcpy(h, "fixed", 6);
  EXPECT_EQ(GlobalReAlloc(h, 4096, 0), nullptr);  // a fixed block does not move by itself
  // Moving a fixed block changes its handle, since the handle is the address. From here only the
  // returned value is valid.
  HGLOBAL moved = GlobalReAlloc(h, 4096, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_STREQ(static_cast<char*>(moved), "fixed");
  EXPECT_EQ(GlobalSize(moved), 4096u);
  // LocalFree accepts a block made by GlobalAlloc, and null again means success.
  EXPECT_EQ(LocalFree(moved), nullptr);
  int not_a_block = 0;
  EXPECT_EQ(GlobalFree(&not_a_block), &not_a_block);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
