/*
 * Exercises the Win32 file calls on real files in a scratch folder: overlapped and unbuffered
 * transfers, the ways of opening, and file pointers and sizes. Tests open files through one
 * fixture helper and check the last error straight after the call that sets it. Overlapped tests
 * issue a request, wait on its event and then read the outcome. Where the state in between
 * matters, a hold switch keeps requests from finishing, and it has to be released before the wait
 * or the test would hang.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "test_support.h"

namespace {

using kernel_test::ScratchFolder;

// Memory from aligned_alloc has to go back through free; the default deleter of unique_ptr would
// use delete.
struct AlignedFree {
  void operator()(void* p) const { std::free(p); }
};
using AlignedBuffer = std::unique_ptr<unsigned char, AlignedFree>;
// The size should be a multiple of the 4096 alignment, as aligned_alloc expects; callers pass
// whole blocks. The contents start out uninitialised.
AlignedBuffer aligned(size_t bytes) {
  return AlignedBuffer(static_cast<unsigned char*>(std::aligned_alloc(4096, bytes)));
}

class Files : public ScratchFolder {
 protected:
  // Opens a file of the scratch folder with no sharing. The flags are added to the normal
  // attribute, and the caller must check the handle and close it.
  HANDLE open(const std::string& leaf, DWORD access, DWORD creation, DWORD flags = 0) {
    return CreateFileA(path(leaf).c_str(), access, 0, nullptr, creation,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  }
};

// ---- Overlapped I/O ------------------------------------------------------------------------

constexpr DWORD kBlock = 4096;
constexpr int kBlocks = 8;

TEST_F(Files, OverlappedReadsSignalTheirOwnEventsWithTheirByteCounts) {
  // Eight full blocks, each filled with its number, and a short tail.
  std::string data;
  // The blocks hold 'a' to 'h', so a read that lands at the wrong offset shows up as the wrong
  // letter.
  for (int i = 0; i < kBlocks; ++i) data.append(kBlock, static_cast<char>('a' + i));
  data.append(1000, 'z');
  write_text("tiles", data);

  HANDLE f = open("tiles", GENERIC_READ, OPEN_EXISTING,
                  FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  constexpr int kSlots = kBlocks + 2;  // every block, the tail, one past the end
  // The records, events and buffers must outlive their requests, so they are arrays for the whole
  // test and not locals of the issuing loop.
  OVERLAPPED ov[kSlots] = {};
  HANDLE events[kSlots];
  AlignedBuffer buffers[kSlots];
  for (int i = 0; i < kSlots; ++i) {
    // Manual reset and initially unsignalled, so only a finished request can satisfy the wait, and
    // the wait does not use the signal up.
    events[i] = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    buffers[i] = aligned(kBlock);
    // Cleared so that the letters checked later can only come from the read.
    std::memset(buffers[i].get(), 0, kBlock);
    // The file is 8 * 4096 + 1000 = 33768 bytes long. Slot 8 starts at 32768 and gets the 1000
    // byte tail; slot 9 starts at 36864, past the end.
    ov[i].Offset = i * kBlock;
    ov[i].hEvent = events[i];
    DWORD n = 123;
    // Even the read past the end has to start as pending. Its end-of-file error appears only when
    // the result is collected.
    EXPECT_FALSE(ReadFile(f, buffers[i].get(), kBlock, &n, &ov[i]));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  }
  // Waited for in the reverse order of issue: each event stands for its own request.
  for (int i = kSlots - 1; i >= 0; --i) {
    ASSERT_EQ(WaitForSingleObject(events[i], INFINITE), WAIT_OBJECT_0);
    DWORD n = 0;
    // No waiting is asked for here, as the event has already shown that the request is done.
    BOOL ok = GetOverlappedResult(f, &ov[i], &n, FALSE);
    if (i < kBlocks) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(n, kBlock);
      EXPECT_EQ(buffers[i].get()[0], 'a' + i);
      EXPECT_EQ(buffers[i].get()[kBlock - 1], 'a' + i);
    } else if (i == kBlocks) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(n, 1000u);
      EXPECT_EQ(buffers[i].get()[999], 'z');
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
    }
  }
  EXPECT_EQ(WaitForSingleObject(f, 0), WAIT_OBJECT_0);  // no request left running
  for (HANDLE e : events) CloseHandle(e);
  CloseHandle(f);
}

TEST_F(Files, HeldRequestsStayPendingAndCancelIoAbortsThem) {
  write_text("data", std::string(kBlock, 'x'));
  HANDLE f = open("data", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // Created signalled on purpose: the timeout below then proves that ReadFile itself reset the
  // event.
  HANDLE ev = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  std::vector<char> buf(kBlock);
  OVERLAPPED ov = {};
  ov.hEvent = ev;
  // The hold must come before the read, or the request could finish before the pending state is
  // checked.
  plat::hold_overlapped_io(true);
  EXPECT_FALSE(ReadFile(f, buf.data(), kBlock, nullptr, &ov));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);  // reset when the request started
  EXPECT_FALSE(HasOverlappedIoCompleted(&ov));
  DWORD n = 0;
  // Asked not to wait, the call fails at once with ERROR_IO_INCOMPLETE while the request is
  // outstanding.
  EXPECT_FALSE(GetOverlappedResult(f, &ov, &n, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
  // The file handle is a waitable object too, and stays unsignalled while a request is running.
  EXPECT_EQ(WaitForSingleObject(f, 0), WAIT_TIMEOUT);

  // Cancelled while still held, then released. In the other order the read could complete with
  // data before the cancel reached it.
  EXPECT_TRUE(CancelIo(f));
  plat::hold_overlapped_io(false);
  EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
  // An aborted request still signals its event, so the wait above ends; the failure shows only in
  // the result.
  EXPECT_FALSE(GetOverlappedResult(f, &ov, &n, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
  CloseHandle(ev);
  CloseHandle(f);
}

TEST_F(Files, ARequestOutlivesItsClosedHandle) {
  HANDLE f = open("out", GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_OVERLAPPED);
  HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED ov = {};
  ov.hEvent = ev;
  // The write starts at byte 10 of an empty file, which leaves a gap of ten bytes that the substr
  // below skips.
  ov.Offset = 10;
  plat::hold_overlapped_io(true);
  EXPECT_FALSE(WriteFile(f, "late", 4, nullptr, &ov));
  // Closed while the write is still held, so the request has to finish without the caller's
  // handle.
  EXPECT_TRUE(CloseHandle(f));
  plat::hold_overlapped_io(false);
  EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
  // With the handle gone GetOverlappedResult cannot be asked, so the outcome is read from the
  // record: Internal is the status, 0 for success, and InternalHigh the byte count.
  EXPECT_EQ(ov.Internal, 0u);
  EXPECT_EQ(ov.InternalHigh, 4u);
  EXPECT_EQ(read_text("out").substr(10), "late");
  CloseHandle(ev);
}

TEST_F(Files, AnOverlappedRecordOnAPlainHandleCompletesAtOnce) {
  write_text("plain", "0123456789");
  HANDLE f = open("plain", GENERIC_READ, OPEN_EXISTING);
  HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED ov = {};
  ov.Offset = 4;
  ov.hEvent = ev;
  char buf[4] = {};
  DWORD n = 0;
  // Without FILE_FLAG_OVERLAPPED the call finishes before returning, yet it still takes its
  // position from the record and signals the event.
  EXPECT_TRUE(ReadFile(f, buf, 4, &n, &ov));
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::string(buf, 4), "4567");
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(ov.InternalHigh, 4u);
  // The handle's own file pointer follows the transfer.
  EXPECT_TRUE(ReadFile(f, buf, 2, &n, nullptr));
  // Offset 4 plus 4 bytes read left the pointer at 8, so the next two bytes are "89".
  EXPECT_EQ(std::string(buf, 2), "89");
  CloseHandle(ev);
  CloseHandle(f);
}

// ---- Opening -----------------------------------------------------------------------------

TEST_F(Files, DeleteOnCloseRemovesTheFileButKeepsTheData) {
  HANDLE f =
      open("scratch", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(f, "kept", 4, &n, nullptr));
  // The write left the pointer at 4, so the read needs it moved back to the start.
  EXPECT_EQ(SetFilePointer(f, 0, nullptr, FILE_BEGIN), 0u);
  char buf[4];
  EXPECT_TRUE(ReadFile(f, buf, 4, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "kept");
  CloseHandle(f);
  EXPECT_FALSE(exists("scratch"));
}

TEST_F(Files, NoBufferingTransfersAlignedBlocks) {
  HANDLE f = open("direct", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_NO_BUFFERING);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  AlignedBuffer out = aligned(2 * kBlock), in = aligned(2 * kBlock);
  // Only the low byte is kept, so i = 37 gives 259 - 256 = 3. Varied bytes make a shifted or
  // partial transfer likely to fail the comparison.
  for (DWORD i = 0; i < 2 * kBlock; ++i) out.get()[i] = static_cast<unsigned char>(i * 7);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(f, out.get(), 2 * kBlock, &n, nullptr));
  EXPECT_EQ(n, 2 * kBlock);
  EXPECT_EQ(SetFilePointer(f, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_TRUE(ReadFile(f, in.get(), 2 * kBlock, &n, nullptr));
  EXPECT_EQ(n, 2 * kBlock);
  EXPECT_EQ(std::memcmp(in.get(), out.get(), 2 * kBlock), 0);
  CloseHandle(f);
}

// Each row breaks one of the three alignment rules and keeps the other two, so a refusal can be
// put down to that rule.
struct MisalignedCase {
  const char* name;
  size_t buffer_offset;
  DWORD length;
  DWORD file_offset;
};

class NoBufferingAlignment : public Files, public ::testing::WithParamInterface<MisalignedCase> {};

TEST_P(NoBufferingAlignment, MisalignedRequestsAreRefused) {
  const MisalignedCase& c = GetParam();
  HANDLE f = open("direct", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_NO_BUFFERING);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // Three blocks leave room for the furthest reach, 4196 bytes, so the request is wrong in its
  // alignment but not in its bounds.
  AlignedBuffer buf = aligned(3 * kBlock);
  // The record serves only to carry the file offset; the handle is not an overlapped one.
  OVERLAPPED ov = {};
  ov.Offset = c.file_offset;
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(f, buf.get() + c.buffer_offset, c.length, &n, &ov));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(f);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoBufferingAlignment,
                         ::testing::Values(MisalignedCase{"Buffer", 8, kBlock, 0},
                                           MisalignedCase{"Length", 0, kBlock + 100, 0},
                                           MisalignedCase{"Offset", 0, kBlock, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// One way of opening a present or missing file, with the outcome expected. size_after is 0 as well
// where no file results.
struct DispositionCase {
  const char* name;
  bool exists_before;
  DWORD creation;
  bool opens;
  DWORD last_error;
  uint64_t size_after;  // of the file on disk afterwards ("old" is 3 bytes)
};

class Dispositions : public Files, public ::testing::WithParamInterface<DispositionCase> {};

TEST_P(Dispositions, BehaveAsTheOriginal) {
  const DispositionCase& c = GetParam();
  if (c.exists_before) write_text("f", "old");
  HANDLE f = open("f", GENERIC_READ | GENERIC_WRITE, c.creation);
  EXPECT_EQ(f != INVALID_HANDLE_VALUE, c.opens);
  // Checked on success too: CREATE_ALWAYS and OPEN_ALWAYS report ERROR_ALREADY_EXISTS along with a
  // valid handle, and the other successes leave ERROR_SUCCESS. It must be read before another call
  // can change it.
  EXPECT_EQ(GetLastError(), c.last_error);
  if (f != INVALID_HANDLE_VALUE) {
    EXPECT_EQ(GetFileSize(f, nullptr), c.size_after);
    CloseHandle(f);
  }
  // Looks at the disk once the handle is closed. A refused CREATE_NEW has to leave the 3 old bytes
  // alone.
  EXPECT_EQ(read_text("f").size(), c.size_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Dispositions,
    ::testing::Values(
        DispositionCase{"CreateNewMissing", false, CREATE_NEW, true, ERROR_SUCCESS, 0},
        DispositionCase{"CreateNewExisting", true, CREATE_NEW, false, ERROR_FILE_EXISTS, 3},
        DispositionCase{"CreateAlwaysExisting", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, 0},
        DispositionCase{"CreateAlwaysMissing", false, CREATE_ALWAYS, true, ERROR_SUCCESS, 0},
        DispositionCase{"OpenExistingMissing", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND,
                        0},
        DispositionCase{"OpenExistingExisting", true, OPEN_EXISTING, true, ERROR_SUCCESS, 3},
        DispositionCase{"OpenAlwaysExisting", true, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, 3},
        DispositionCase{"OpenAlwaysMissing", false, OPEN_ALWAYS, true, ERROR_SUCCESS, 0},
        DispositionCase{"TruncateExisting", true, TRUNCATE_EXISTING, true, ERROR_SUCCESS, 0},
        DispositionCase{"TruncateMissing", false, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND,
                        0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, OpenErrorsNameTheMissingPart) {
  // A missing folder on the way gives a different error from a missing last name, which is
  // ERROR_FILE_NOT_FOUND in the table above.
  EXPECT_EQ(open("no/such/file", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  mkdir(path("folder").c_str(), 0755);
  EXPECT_EQ(open("folder", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  write_text("ro", "x");
  // The file itself can be read; the refusal below comes from the handle, which was opened for
  // writing only.
  HANDLE f = open("ro", GENERIC_WRITE, OPEN_EXISTING);
  char c;
  DWORD n;
  EXPECT_FALSE(ReadFile(f, &c, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(f);
}

// ---- Positions and sizes -------------------------------------------------------------------

TEST_F(Files, FilePointerAndEndOfFileGrowAndShrink) {
  HANDLE f = open("grow", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  // Growth as the tile engine does it: position, then set the end.
  EXPECT_EQ(SetFilePointer(f, 101 * 230400, nullptr, FILE_BEGIN), 101u * 230400);
  EXPECT_TRUE(SetEndOfFile(f));
  EXPECT_EQ(GetFileSize(f, nullptr), 101u * 230400);
  // The high half goes in and comes back through this variable, while the return value is only the
  // low half of the position.
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(f, 16, &high, FILE_BEGIN), 16u);  // 4 GiB + 16
  EXPECT_EQ(high, 1);
  LARGE_INTEGER pos;
  LARGE_INTEGER back;
  // Minus 4 GiB from 4 GiB + 16 leaves 16, which needs the 64-bit call.
  back.QuadPart = -(int64_t{1} << 32);
  EXPECT_TRUE(SetFilePointerEx(f, back, &pos, FILE_CURRENT));
  EXPECT_EQ(pos.QuadPart, 16);
  // 16 - 17 is below zero. The refused move must leave the pointer at 16, which the next
  // SetEndOfFile shows by cutting the file to 16 bytes.
  EXPECT_EQ(SetFilePointer(f, -17, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_TRUE(SetEndOfFile(f));
  EXPECT_EQ(GetFileSize(f, nullptr), 16u);
  char buf[8];
  // Starts at 99 so that the 0 below has to be written by the call.
  DWORD n = 99;
  EXPECT_TRUE(ReadFile(f, buf, 8, &n, nullptr));  // at the end: success with nothing
  EXPECT_EQ(n, 0u);
  CloseHandle(f);
}

}  // namespace
