// The welcome window: the greeting at start-up and the Help menu's welcome (mode 0) and about
// (mode 1) screens. A branded layered pop-up with two page frames over it (the left and right web
// controls) that show the welcome folder's own pages; the pages drive the program through
// "brisal://" addresses (welcome_commands.h) and show changing content in inner frames
// (welcome_frames.h). It runs modally: the main menus are out of use while it exists, and a
// command a page asks for runs only once the window has gone. At most one exists.
#pragma once

#include <cstdint>
#include <string>

#include "app/frame/web_control.h"
#include "branding/branded_window.h"
#include "QZStringUTF8.h"
#include "user_constants.h"

class CIFrameCallback;

constexpr int16_t kWelcomeMode = 0;
constexpr int16_t kAboutMode = 1;
// Posted to the window to close it.
constexpr UINT kWelcomeCloseMessage = WM_USER + 123;
constexpr int16_t kWelcomeFolderItem = 4;
constexpr int16_t kArtistsFolderItem = 8;
constexpr int16_t kRecentListFirstItem = 10;
constexpr int16_t kTemplateListFirstItem = 11;
constexpr size_t kDeferredArgumentSize = 1024;

enum DeferredKind : int32_t { kNoDeferredCommand = 0, kRunAndReopen = 1, kRunOnly = 2 };

struct DeferredWelcomeCommand {
  char argument[kDeferredArgumentSize] = {};  // the URL that asked for it
  int32_t kind = kNoDeferredCommand;
  int32_t mode = 0;  // low 16 bits: the mode to open again in
  bool (*action)(const char* argument) = nullptr;
};
DeferredWelcomeCommand& deferred_welcome_command();

class CWelcomeDialog : public CBrandedWindow {
 public:
  CWelcomeDialog();
  ~CWelcomeDialog() override;

  bool Run(bool modal) override;
  bool FindFolder(FileSpec* out) override;
  void DrawTexts(HDC dc, BrandedTextItem* items, int count) override;
  void GetFileName(int16_t kind, unsigned char* out) override;
  void ReadLayoutNode(XmlDocument& document, BrandedTextItem* items) override;
  void Initialize();
  void GetFolderPath(TQZStringUTF8& out);
  int16_t Mode() const { return mode; }

  // The frames' sources (welcome_frames.cpp).
  bool SetChannels(const char* left_online, const char* left_offline, bool left_prefix, const char* right_online,
                   const char* right_offline, bool right_prefix);
  void SetLeftFrame();
  void SetRightFrame();
  // Brings the window and its frames to the front.
  void ShowFrames();

  CWebControl* right_control = nullptr;
  CWebControl* left_control = nullptr;
  uint8_t online = 0;
  char* left_online_url = nullptr;
  char* left_offline_url = nullptr;
  char* right_online_url = nullptr;
  char* right_offline_url = nullptr;
  uint8_t left_prefix = 1;
  uint8_t right_prefix = 1;
  CIFrameCallback* frame_watcher = nullptr;
  ShortRect left_frame{};
  ShortRect right_frame{};
  int16_t mode = kWelcomeMode;
};

CWelcomeDialog* welcome_window();
// Nothing while a welcome window exists. Every caller passes modal true.
void show_welcome_window(int16_t mode, bool modal);
// Deletes the welcome window when there is one and gives the main menus back; true when one
// existed. With Alt held the show-at-start-up preference is cleared first.
bool close_welcome_window();
// The welcome folder's full path with a trailing separator; empty when it cannot be found.
std::string welcome_folder_path();
// At start-up, after the splash screen: the welcome pages, when the preference asks for them
// and the start-up opened no document.
void show_welcome_window_at_startup();
// Set while no document was opened by its path since the program started.
uint8_t& no_document_opened();

LRESULT CALLBACK welcome_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void on_left_page_complete(const char* url);
void on_right_page_complete(const char* url);
void fill_template_list(CWebControl* control);
void fill_recent_list(CWebControl* control);
void set_version_global(CWebControl* control);
int32_t count_artist_folders();
