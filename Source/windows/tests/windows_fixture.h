// The headless desktop with the program's own resource file open (its window-title template),
// and canvases that note when they go.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/contents_manager.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxInitRecord.h"
#include "tbx_globals.h"
#include "app/frame/main_window.h"
#include "win32_user.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace windowstest {

inline int released_canvases = 0;

// A document of a size, counting its own end.
class NotedCanvas : public canvas {
 public:
  NotedCanvas(int16_t w, int16_t h, const std::string& name) {
    width = w;
    height = h;
    bounds = ShortRect{0, 0, h, w};
    is_canvas = 1;
    set_file_name(name);
  }
  ~NotedCanvas() override { ++released_canvases; }
};

// The document windows as children of a main window's MDI client, as in the program, for as long
// as it lives.
class MdiDocuments {
 public:
  MdiDocuments() {
    WNDCLASSA frame_class{};
    frame_class.lpfnWndProc = DefWindowProcA;
    frame_class.lpszClassName = "BrisalDocumentOrderFrame";
    RegisterClassA(&frame_class);
    frame_ = CreateWindowExA(0, frame_class.lpszClassName, "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1000,
                             800, nullptr, nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT client_create{nullptr, 0};
    client_ = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                              0, 0, 1000, 800, frame_, nullptr, nullptr, &client_create);
    ShowWindow(frame_, SW_SHOW);
    TbxInitRecord* init = tbx_init_record();
    saved_ = *init;
    init->mainWindow = frame_;
    init->clientWindow = client_;
    init->optionFlags |= kTbxInitOptionMdi;
  }
  HWND client() const { return client_; }
  ~MdiDocuments() {
    close_all_documents(false);
    *tbx_init_record() = saved_;
    DestroyWindow(frame_);
  }

 private:
  HWND frame_ = nullptr;
  HWND client_ = nullptr;
  TbxInitRecord saved_{};
};

inline constexpr const char* kDocumentTestClass = "BrisalDocumentTest";

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    // Document windows of the program's own class, with the window bytes its document window
    // and edit area keep their objects in.
    WNDCLASSA sub{};
    if (!GetClassInfoA(nullptr, kDocumentTestClass, &sub)) {
      sub.style = CS_OWNDC;
      sub.lpfnWndProc = sub_window_proc;
      sub.cbWndExtra = kSubWindowExtraBytes;
      sub.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      sub.lpszClassName = kDocumentTestClass;
      ASSERT_NE(RegisterClassA(&sub), 0);
    }
    record.subWindowClass = kDocumentTestClass;
    tbxtest::install_hand_over(&record);
    resources_ = tbxtest::open_resource_file_copy("windows-", "main.rsr", BRISAL_MAIN_RESOURCES_FIXTURE, 1);
    ASSERT_GE(resources_, 0);
    released_canvases = 0;
  }
  void TearDown() override {
    close_all_documents(false);
    set_current_document(nullptr);
    while (TbxWindowRecord* w = tbx::first_window()) tbx_dispose_window(w);
    tbx_close_resource_file(resources_);
  }
  // A settings file of the test's own, opened as the program's preferences; its reference, or
  // not above 0 when it could not be made.
  int16_t open_test_settings(const char* folder_prefix) {
    const std::string dir = tbxtest::test_folder(folder_prefix);
    int16_t volume = 0;
    uint32_t folder = 0;
    EXPECT_TRUE(tbxtest::folder_location(dir, &volume, &folder));
    tbx_create_resource_file(volume, folder, tbxtest::PStr("Settings.rsr"), 0, 0, -1);
    const int16_t settings = tbx_open_resource_file(volume, folder, tbxtest::PStr("Settings.rsr"), 4);
    if (settings > 0) ContentsManager::Instance()->Preferences().Opened(settings, volume, folder);
    return settings;
  }
  // A document opened in its own window, current afterwards.
  canvas* open(int16_t w, int16_t h, const std::string& name) {
    auto* c = new NotedCanvas(w, h, name);
    EXPECT_TRUE(open_document_window(c, false, ""));
    return c;
  }
  std::wstring title_of(canvas* c) {
    wchar_t text[128] = {};
    GetWindowTextW(tbx_get_native_window(c->port), text, 128);
    return text;
  }

  plat::test::Desktop desktop;
  int16_t resources_ = -1;
};

}  // namespace windowstest
