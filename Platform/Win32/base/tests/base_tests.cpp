/*
 * Exercises the base layer through its public calls: handle tables, last error, text conversion,
 * rectangles, the clock in both modes, and writes that fail. The clock, the Japanese switch and
 * the file size limit belong to the whole process, so the tests that change them put them back for
 * those that follow. The clock tests run a real worker thread and use wait_quiescent to learn that
 * it is blocked, instead of guessing with a real delay.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "clock.h"
#include "handles.h"
#include "scratch_root.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace {

struct Obj {
  int v;
};

// With kind 1, slot 0 and generation 1 the first handle is 0x100000021. Removing it raises the
// generation, so the reused slot gives 0x200000021 and the old value no longer matches.
TEST(HandleTable, StaleHandlesAreDetectedAfterReuse) {
  plat::HandleTable<Obj> table(plat::kKindWindow);
  uintptr_t a = table.insert(std::make_shared<Obj>(Obj{1}));
  EXPECT_GT(a, 31u);
  ASSERT_TRUE(table.remove(a));
  uintptr_t b = table.insert(std::make_shared<Obj>(Obj{2}));
  EXPECT_NE(a, b);                 // same slot, new generation
  EXPECT_EQ(table.get(a), nullptr);
  ASSERT_NE(table.get(b), nullptr);
  EXPECT_EQ(table.get(b)->v, 2);
  plat::HandleTable<Obj> other(plat::kKindGdi);
  EXPECT_EQ(other.get(b), nullptr);  // a window handle is not a GDI handle
  EXPECT_EQ(table.get(0), nullptr);
  // 31 has 15 in its low four bits and 0 has 0, so both are turned away by the kind tag before a
  // slot is looked up.
  EXPECT_EQ(table.get(31), nullptr);
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // The new thread must start at 0 and not inherit the caller's code. Joining it first ensures its
  // own SetLastError has run before the outer value is checked again.
  std::thread([] {
    EXPECT_EQ(GetLastError(), 0u);
    SetLastError(ERROR_FILE_NOT_FOUND);
  }).join();
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

struct CodePageCase {
  UINT cp;
  unsigned char byte;
  char32_t unicode;
};

class SingleByte : public ::testing::TestWithParam<CodePageCase> {};

// Checks each row in both directions, so a table entry that is right one way only still fails.
TEST_P(SingleByte, RoundTrips) {
  const auto& c = GetParam();
  EXPECT_EQ(plat::single_byte_to_unicode(c.cp, c.byte), c.unicode);
  unsigned char back = 0;
  ASSERT_TRUE(plat::unicode_to_single_byte(c.cp, c.unicode, &back));
  EXPECT_EQ(back, c.byte);
}

INSTANTIATE_TEST_SUITE_P(Tables, SingleByte,
                         ::testing::Values(CodePageCase{CP_ACP, 0x80, 0x20AC},    // euro
                                           CodePageCase{CP_ACP, 0xE9, 0x00E9},
                                           CodePageCase{CP_ACP, 0x81, 0x0081},    // unassigned
                                           CodePageCase{CP_MACCP, 0x8E, 0x00E9},  // é
                                           CodePageCase{CP_MACCP, 0xA5, 0x2022},  // bullet
                                           CodePageCase{CP_MACCP, 0xF0, 0xF8FF}),
                         [](const ::testing::TestParamInfo<CodePageCase>& info) {
                           // Test names allow no spaces or punctuation and must be unique, hence a
                           // prefix for the code page and the byte in decimal: 0x80 under CP_ACP
                           // becomes Ansi_128.
                           return std::string(info.param.cp == CP_MACCP ? "MacRoman_" : "Ansi_") +
                                  std::to_string(info.param.byte);
                         });

// If two bytes shared a character, the way back could return only one of them, so 256 clean round
// trips show that no character is used twice. Unassigned bytes must therefore map to something
// distinct too.
TEST(CodePages, BothSingleByteTablesAreBijective) {
  for (UINT cp : {CP_ACP, CP_MACCP}) {
    for (int b = 0; b < 256; ++b) {
      unsigned char back = 0;
      ASSERT_TRUE(plat::unicode_to_single_byte(cp, plat::single_byte_to_unicode(cp, b), &back));
      EXPECT_EQ(back, b) << "code page " << cp;
    }
  }
}

TEST(CodePages, MultiByteToWideCharSizesAndBufferErrors) {
  const char* s = "caf\xE9";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0), 5);  // includes terminator
  wchar_t buf[8];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, s, -1, buf, 8), 5);
  EXPECT_EQ(std::wstring(buf), L"caf\u00e9");
  // Clearing the code first shows that the error read below was set by the failing call. Three
  // places are too few for the four characters and terminator.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, s, -1, buf, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char out[8];
  BOOL used = FALSE;
  // U+4E00 has no place in the code page, so it becomes the default '?' and the flag reports the
  // substitution. The length of 2 is explicit, so no terminator is counted.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a\u4e00", 2, out, 8, nullptr, &used), 2);
  EXPECT_TRUE(used);
  EXPECT_EQ(out[1], '?');
  // 0xC3 opens a two-byte UTF-8 sequence that never finishes; with this flag the call fails
  // instead of substituting.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3", 1, buf, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePages, JapaneseSwitchChangesLeadBytesAndCharNext) {
  const char sjis[] = "\x82\xA0x";  // hiragana a, then 'x'
  // Before the switch 0x82 is an ordinary single byte, so the step is one; under code page 932 it
  // leads a pair and the step is two.
  EXPECT_EQ(CharNextA(sjis), sjis + 1);
  plat::set_japanese_system(true);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(CharNextA(sjis), sjis + 2);
  EXPECT_EQ(plat::widen(sjis), L"\u3042x");
  EXPECT_EQ(plat::narrow(L"\u3042x"), std::string(sjis));
  // The switch is global, and the CP_ACP expectations in the other tests need 1252 back.
  plat::set_japanese_system(false);
  EXPECT_EQ(GetACP(), 1252u);
}

TEST(Utf16, CountsAndRoundTripsBeyondTheBmp) {
  std::wstring s = L"a\U0001F600b";
  // The wide string holds three characters, but U+1F600 lies above 0xFFFF and takes a surrogate
  // pair, 0xD83D then 0xDE00, making four units.
  EXPECT_EQ(plat::utf16_units(s), 4u);
  std::u16string u = plat::to_utf16(s);
  ASSERT_EQ(u.size(), 4u);
  EXPECT_EQ(u[1], 0xD83D);
  EXPECT_EQ(plat::from_utf16(u), s);
  EXPECT_EQ(plat::from_utf8(plat::to_utf8(s)), s);
}

TEST(Rects, ArithmeticMatchesTheUsualRules) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_TRUE(EqualRect(&r, std::data({RECT{5, 5, 10, 10}})));
  RECT c{20, 20, 30, 30};
  EXPECT_FALSE(IntersectRect(&r, &a, &c));
  // A failed intersection must also empty the result, not leave the rectangle from the earlier
  // call in r.
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_TRUE(PtInRect(&a, {0, 0}));
  EXPECT_FALSE(PtInRect(&a, {10, 5}));  // right edge is outside
  RECT left{0, 0, 4, 10};
  // Subtraction yields a rectangle only because the strip spans the full height of a; what remains
  // is x from 4 to 10.
  EXPECT_TRUE(SubtractRect(&r, &a, &left));
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(MulDiv(7, 3, 2), 11);  // 10.5 rounds away from zero
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

// Starts each test at virtual time 1000. TearDown also runs after a failed assertion, so the
// shared clock does not stay frozen for later tests.
class VirtualClock : public ::testing::Test {
 protected:
  void SetUp() override { plat::Clock::instance().set_virtual(true, 1000); }
  void TearDown() override { plat::Clock::instance().set_virtual(false); }
};

TEST_F(VirtualClock, StandsStillUntilAdvancedAndWakesDueWaiters) {
  auto& clock = plat::Clock::instance();
  EXPECT_EQ(clock.now_ms(), 1000u);
  EXPECT_EQ(clock.now_us(), 1000000u);
  std::atomic<bool> timed_out{false};
  // Counted before the thread exists; otherwise wait_quiescent could succeed with no worker
  // registered and the deadline check would run too early.
  clock.managed_thread_created();
  std::thread worker([&] {
    clock.managed_thread_attach();
    std::mutex m;
    std::condition_variable cv;
    std::unique_lock lock(m);
    timed_out = !clock.wait_until(lock, cv, 1500, [] { return false; });
    clock.managed_thread_ended();
  });
  ASSERT_TRUE(clock.wait_quiescent());
  EXPECT_EQ(clock.next_deadline(), 1500u);
  EXPECT_FALSE(timed_out);
  // Time reaches 1499, one short of the deadline, so the worker must still be blocked; the next
  // single millisecond makes it due.
  clock.advance(499);
  ASSERT_TRUE(clock.wait_quiescent());
  EXPECT_FALSE(timed_out);
  clock.advance(1);
  worker.join();
  EXPECT_TRUE(timed_out);
  EXPECT_EQ(clock.next_deadline(), plat::kNoDeadline);
}

// A test program turns the clock virtual while the layer's service threads are blocked in waits
// they began in real time: the clock must find them waiting, or it waits for them in vain.
TEST(ClockModes, AWaitBegunInRealTimeCountsAsWaitingOnceTheClockTurnsVirtual) {
  auto& clock = plat::Clock::instance();
  clock.set_virtual(false);
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::atomic<bool> started{false};
  clock.managed_thread_created();
  std::thread worker([&] {
    clock.managed_thread_attach();
    std::unique_lock lock(m);
    started = true;
    clock.wait_until(lock, cv, plat::kNoDeadline, [&] { return done; });
    clock.managed_thread_ended();
  });
  while (!started) std::this_thread::yield();
  // The worker lets go of the mutex only inside its wait.
  { std::lock_guard blocked(m); }
  // The worker's real-time wait is not in the clock's list, so this change does not wake it. It
  // notices the mode at the end of its current slice, at most about 100 ms later and well within
  // the default five-second limit.
  clock.set_virtual(true, 1000);
  EXPECT_TRUE(clock.wait_quiescent());
  {
    // The worker reads done under m, so it is changed under m as well.
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_all();
  clock.poke();
  worker.join();
  clock.set_virtual(false);
}

TEST_F(VirtualClock, SleepOnTheInterfaceThreadMovesTime) {
  auto& clock = plat::Clock::instance();
  // The test thread is not managed, so the sleep advances the clock itself and returns without
  // blocking; 1000 plus 250 gives 1250.
  clock.sleep_ms(250);
  EXPECT_EQ(clock.now_ms(), 1250u);
  EXPECT_EQ(clock.now_us(), 1250000u);
}

}  // namespace

namespace {

// A write into a pipe nobody reads any more fails, as on Windows, instead of ending the process.
TEST(BrokenPipe, AWriteWithTheReaderGoneFailsAndTheProcessGoesOn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const char byte = 1;
  errno = 0;
  // Under the default action SIGPIPE would end the process at this write, so getting -1 back
  // depends on that signal not being left at its default.
  EXPECT_EQ(write(fds[1], &byte, 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);
}

// A file written past the size limit is a full disk, as on Windows: the write fails and says so,
// and the process (with its open documents) goes on instead of being ended by the signal.
TEST(FullDisk, AWritePastTheFileSizeLimitFailsAsAFullDiskAndTheProcessGoesOn) {
  const std::string path = testkit::scratch_path("limited.bin");
  const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit tiny = saved;
  // Only the soft limit is lowered, so the process may raise it again without privileges.
  tiny.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The first write is cut short at the limit, 4 of 8 bytes, which is not an error. Only the
  // second, starting at the limit, fails.
  const ssize_t first = write(fd, bytes, sizeof bytes);
  errno = 0;
  const ssize_t second = write(fd, bytes, sizeof bytes);
  // Kept at once, because the setrlimit and close calls below may overwrite errno.
  const int err = errno;
  // Restored before the expectations, so a failed one cannot leave the limit in force for the rest
  // of the run.
  setrlimit(RLIMIT_FSIZE, &saved);
  close(fd);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, -1);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(plat::win32_error_from_errno(err), ERROR_DISK_FULL);
}

}  // namespace
