// What the welcome pages ask of the program through "brisal://" addresses. Most commands cannot
// run inside the welcome window's modal loop: they are kept as the deferred command, the window
// closes, and they run once it has gone (some then bring the welcome pages back). Close, check
// and the two frame commands act at once. An address that matches no prefix of the table is not
// a command and runs nothing.
#pragma once

#include "app/frame/web_control.h"

constexpr int kWelcomeAppUrlCount = 16;
extern const AppUrlHandler welcome_app_url_table[kWelcomeAppUrlCount];

bool on_deferred_command(const char* url);
bool on_close_command(const char* url);
bool on_check_command(const char* url);

bool run_new_command(const char* url);
bool run_open_command(const char* url);
bool run_template_command(const char* url);
bool run_color_command(const char* url);
bool run_tracking_command(const char* url);
bool run_color_tutor_command(const char* url);
bool run_whatsnew_command(const char* url);
bool run_devtools_command(const char* url);
bool run_recent_command(const char* url);

// Opens the document whose percent-encoded path follows prefix in url (upper-case hex digits),
// or shows the Open dialog when at most one character follows. 1 when a document was opened.
int16_t open_encoded_file_path(const char* url, const char* prefix, int16_t flag);
// The decoded bytes of the encoded text; false when they would not fit in 1024 bytes.
bool decode_welcome_path(const std::string& encoded, std::string& out);
// The number at the start of the text after the prefix, 0 without digits.
int32_t welcome_command_number(const char* url, const char* prefix);
