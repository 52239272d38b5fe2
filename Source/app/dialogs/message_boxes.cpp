#include "app/dialogs/message_boxes.h"

#include "app/dialogs/alerts.h"
#include "app/frame/host_globals.h"
#include "commands/menu_state.h"
#include "Framework/StringTable.h"
#include "user_constants.h"
#include "win32_user.h"

namespace {

constexpr const char* kMessageBoxCategory = "Message Boxes|";
constexpr const char* kCaptionPath = "Branding|AppName";
// What the tables give while they lack the name.
constexpr const wchar_t* kCaptionMiss = L"~AppName~";

struct MessageKind {
  UINT buttons;
  int answer_for_1;  // the native answer that gives result 1
  int answer_for_2;  // and result 2; 0: none
};

// Index: kind 1 to 5; every other kind shows OK and answers 3.
constexpr MessageKind kMessageKinds[] = {
    {MB_OK, 0, 0},
    {MB_OK, IDOK, 0},
    {MB_OKCANCEL, IDOK, IDCANCEL},
    {MB_YESNO | MB_DEFBUTTON2, IDNO, IDYES},
    {MB_YESNO, IDYES, IDNO},
    {MB_YESNOCANCEL, IDYES, IDNO},
};

// The program-wide string table's text under "category|key"; a miss reads as the key between
// '~' signs.
std::wstring look_up_path(const std::string& path) { return StringTable::Instance()->LookupPath(path); }

}  // namespace

const std::wstring& message_box_caption() {
  // Kept for the run once found: a box shown before the string tables are in (a start-up
  // failure) shows the miss text, and the boxes after it still get the product's name.
  static std::wstring caption;
  static bool found = false;
  if (!found) {
    caption = look_up_path(kCaptionPath);
    found = caption != kCaptionMiss;
  }
  return caption;
}

int message_box(const std::wstring& text, int kind) {
  disable_main_menus(true);
  const std::wstring& caption = message_box_caption();
  int result = 1;
  if (alerts_are_logged()) {
    log_wide_alert(text);
  } else {
    bool known = kind >= 1 && kind <= 5;
    const MessageKind& row = kMessageKinds[known ? kind : 0];
    int answer = MessageBoxW(host_globals().mainWindow, text.c_str(), caption.c_str(),
                             row.buttons | MB_ICONWARNING | MB_SETFOREGROUND);
    if (known && answer == row.answer_for_1) result = 1;
    else if (known && row.answer_for_2 && answer == row.answer_for_2) result = 2;
    else result = 3;
  }
  disable_main_menus(false);
  return result;
}

int message_box_by_key(const std::string& key, int kind) {
  std::string path = key.find('|') == std::string::npos ? kMessageBoxCategory + key : key;
  return message_box(look_up_path(path), kind);
}

void show_message_with_text(const std::wstring& message_template, const TQZStringUTF8& text) {
  TQZStringUTF8 message(message_template);
  message.Replace(TQZStringUTF8("%s"), text, 0);
  message_box(message.GetWide(), 1);
}

void show_message_qz(const TQZStringUTF8& text) { message_box(text.GetWide(), 1); }
