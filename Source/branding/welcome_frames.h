// The welcome pages' inner frames: each page shows changing content from an online source (the
// maker's site, named by the page or by a channel value of the registry) or an offline one (a
// page of the welcome folder; on the left the next offline tip). Online sources are used when the
// network is alive; a fallback timer switches both frames offline when the online pages have not
// both finished within 5 seconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32_types.h"

class CWelcomeDialog;
class CWebControl;

constexpr UINT kFrameFallbackMs = 5000;

class CIFrameCallback {
 public:
  explicit CIFrameCallback(CWelcomeDialog* owner) : owner(owner) {}
  virtual ~CIFrameCallback();
  CIFrameCallback(const CIFrameCallback&) = delete;
  CIFrameCallback& operator=(const CIFrameCallback&) = delete;

  // Another online document finished; the second one stops the fallback timer.
  void OnFrameLoaded();
  // Counts from 0 again, two documents expected, a new 5-second timer on the owner's window.
  void Restart();
  void KillFallbackTimer();

  CWelcomeDialog* owner;
  int32_t load_count = 0;
  int32_t expected_count = 0;
  UINT_PTR timer_id = 0;
};

class CChannelTag {
 public:
  virtual ~CChannelTag() = default;
  // A new copy of the registry value (delete[]), or null.
  virtual void GetChannelURL(char** out);

 protected:
  static void ReadChannelValue(const char* value_name, char** out);
};

class CLeftChannelTag : public CChannelTag {
 public:
  void GetChannelURL(char** out) override;
};

class CRightChannelTag : public CChannelTag {
 public:
  void GetChannelURL(char** out) override;
};

// The handler of "brisal://left/" and "brisal://right/"; always true (the navigation is taken).
bool on_frames_command(const char* url);
// The value after key up to the next ";" (or the end), as a new text (delete[]), with the
// welcome folder's path in front when with_folder; false for a missing key or an empty value.
bool get_command_parameter(const char* url, const char* key, char** out, bool with_folder);
// Sets the page's script global to url ("http://" in front with prefix); the text set.
std::wstring set_frame_global(CWebControl* control, const char* name, const char* url, bool prefix);
void CALLBACK frame_timeout_proc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
// "http://", "https://" or "ftp://" at the start, case-sensitive.
bool has_url_scheme(const char* url);
// A copy of the text for the frame members (delete[]).
char* copy_frame_text(const char* text);

// The ".html" files of the welcome folder's "offlineTips"; their number.
int32_t scan_offline_tips();
// Once per start-up: the next tip, round to the first after the last.
void advance_offline_tip();
std::string current_offline_tip();
const std::vector<std::string>& offline_tips();
