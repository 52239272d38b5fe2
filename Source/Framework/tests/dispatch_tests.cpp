#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "desktop.h"
#include "Framework/DataSource.h"
#include "win32_user.h"

using namespace Vantyr::Brisal::Framework;

namespace {

// The call-dispatch message: a worker hands a work item to the interface thread's hidden window
// and waits while that thread runs it.
constexpr UINT kCallDispatchMessage = 0x0416;
constexpr UINT kWorkerDone = WM_USER + 1;

LRESULT CALLBACK dispatch_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kCallDispatchMessage) {
    (*reinterpret_cast<std::function<void()>*>(wparam))();
    return 1;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class ThreadOfChanges : public IDataListener {
 public:
  void DataChanged(IDataSource*) override { threads.push_back(std::this_thread::get_id()); }
  std::vector<std::thread::id> threads;
};

}  // namespace

TEST(DataSourceThreads, ChangesFromAWorkerReachListenersOnTheInterfaceThreadOncePerChange) {
  plat::test::Desktop desktop;
  WNDCLASSA cls{};
  cls.lpfnWndProc = dispatch_proc;
  cls.lpszClassName = "DataSourceDispatchTest";
  ASSERT_TRUE(RegisterClassA(&cls));
  HWND hidden = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(hidden, nullptr);

  DataSource<long> ticks("worker-ticks", 0, false);
  ThreadOfChanges listener;
  ticks.AddListener(&listener, false);
  std::thread worker([&] {
    for (long value : {1L, 1L, 2L, 2L, 3L}) {
      std::function<void()> step = [&ticks, value] { ticks.SetValue(value); };
      SendMessageA(hidden, kCallDispatchMessage, reinterpret_cast<WPARAM>(&step), 0);
    }
    PostMessageA(hidden, kWorkerDone, 0, 0);
  });
  // The interface thread runs each sent work item while it waits for messages.
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) && m.message != kWorkerDone) DispatchMessageA(&m);
  worker.join();
  EXPECT_EQ(ticks.GetValue(), 3);
  ASSERT_EQ(listener.threads.size(), 3u);  // three real changes of five values
  for (std::thread::id id : listener.threads) EXPECT_EQ(id, std::this_thread::get_id());
  ticks.RemoveListener(&listener);
  DestroyWindow(hidden);
  UnregisterClassA(cls.lpszClassName, nullptr);
}
