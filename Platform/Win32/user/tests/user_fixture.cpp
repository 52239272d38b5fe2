/*
 * Gives each test a headless 800 x 600 desktop and a window class whose procedure logs its
 * messages, and keeps the broker sockets of the test program in a folder of its own. SetUp
 * installs a new backend and empties the process-wide recorder. Tests then schedule input on that
 * backend, and pump() fetches and dispatches what is due, which brings it to the recording
 * procedure. advance() moves the clock before it pumps, so that later input and timers become due.
 */
#include "user_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "broker.h"
#include "win32_kernel.h"
#include "scratch_root.h"

namespace user_test {

using namespace plat;

namespace {

// The broker's sockets of this test program live in a runtime folder of its own, removed at the
// end, so runs leave nothing in the user's shared broker folder. A helper process that a test
// starts inherits the folder through the environment and leaves its removal to its parent.
constexpr const char* kOwnRuntime = "BRISAL_USER_TESTS_RUNTIME";

class PrivateRuntime : public ::testing::Environment {
 public:
  void SetUp() override {
    if (const char* inherited = getenv(kOwnRuntime)) {
      setenv("XDG_RUNTIME_DIR", inherited, 1);
      return;
    }
    folder_ = testkit::make_unique_folder("brisal-user-tests-");
    const char* old = getenv("XDG_RUNTIME_DIR");
    // Copied before the setenv calls below, which may invalidate the pointer that getenv returned.
    if (old) old_runtime_ = old;
    // Tells an unset variable from an empty one, so that TearDown can restore either state.
    had_runtime_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    setenv(kOwnRuntime, folder_.c_str(), 1);
  }
  void TearDown() override {
    broker::shutdown();
    // An empty folder_ marks a process that inherited its folder and must leave it to the parent.
    if (folder_.empty()) return;
    if (had_runtime_) setenv("XDG_RUNTIME_DIR", old_runtime_.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    unsetenv(kOwnRuntime);
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the teardown.
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::string folder_, old_runtime_;
  bool had_runtime_ = false;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership and
// deletes the object.
const auto* const g_private_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

}  // namespace

Recorder& recorder() {
  static Recorder r;
  return r;
}

LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Logged before the handler runs, so messages that the handler itself sends come later in the
  // list.
  recorder().calls.push_back({hwnd, msg, wparam, lparam});
  auto it = recorder().handlers.find(msg);
  if (it != recorder().handlers.end()) return it->second(hwnd, msg, wparam, lparam);
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

void UserTest::SetUp() {
  // Windows of other test processes must not be found.
  broker::set_session("user-tests-" + std::to_string(GetCurrentProcessId()));
  headless::Config c;
  c.screen = {800, 600};
  Monitor m;
  m.rect = {0, 0, 800, 600};
  m.work = {0, 0, 800, 560};
  m.primary = true;
  c.monitors = {m};
  auto b = std::make_unique<headless::HeadlessBackend>(c);
  // A borrowed pointer: set_backend takes ownership on the next line.
  hb = b.get();
  set_backend(std::move(b));
  recorder().calls.clear();
  recorder().handlers.clear();
}

void UserTest::TearDown() {
  // Handlers go first, since they may capture locals of the finished test and the reset may still
  // send messages. The calls are cleared last for the same reason.
  recorder().handlers.clear();
  reset_window_layer();
  recorder().calls.clear();
}

const char* UserTest::recording_class(UINT style, HBRUSH background, int extra) {
  static std::map<std::tuple<UINT, HBRUSH, int>, std::string> names;
  auto key = std::make_tuple(style, background, extra);
  auto it = names.find(key);
  if (it != names.end()) return it->second.c_str();
  std::string name = "Recording" + std::to_string(names.size());
  // Map nodes do not move on insertion, so the c_str() pointers handed out earlier stay valid.
  names[key] = name;
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = recording_proc;
  wc.hbrBackground = background;
  wc.cbWndExtra = extra;
  wc.lpszClassName = names[key].c_str();
  RegisterClassA(&wc);
  return names[key].c_str();
}

HWND UserTest::top(int x, int y, int w, int h, DWORD style, DWORD ex, UINT cls_style) {
  return CreateWindowExA(ex, recording_class(cls_style), "top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

HWND UserTest::child(HWND parent, int x, int y, int w, int h, DWORD style, UINT cls_style) {
  return CreateWindowExA(0, recording_class(cls_style), "child", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

void UserTest::pointer(PointerEvent::Type type, POINT screen, PointerButton b, uint64_t delay) {
  PointerEvent e;
  e.type = type;
  e.screen = screen;
  e.button = b;
  hb->schedule(Clock::instance().now_ms() + delay, e);
}

void UserTest::click(POINT screen, uint64_t delay) {
  // Both events carry the same due time, so their order rests on schedule() being called for Down
  // first.
  pointer(PointerEventType::Down, screen, PointerButton::Left, delay);
  pointer(PointerEventType::Up, screen, PointerButton::Left, delay);
}

void UserTest::key(UINT vk, bool down, wchar_t ch, uint64_t delay) {
  KeyEvent e;
  e.vk = vk;
  e.down = down;
  e.ch = ch;
  hb->schedule(Clock::instance().now_ms() + delay, e);
}

void UserTest::pump() {
  MSG m;
  // The cap ends the loop when messages keep regenerating, such as WM_PAINT for a window that
  // never validates its area.
  for (int guard = 0; guard < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

void UserTest::advance(uint64_t ms) {
  // The clock jumps in one step, so what falls due in between is handled at the new time.
  Clock::instance().advance(ms);
  pump();
}

}  // namespace user_test
