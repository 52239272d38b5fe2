// How the vector artwork plug-in tells the user what went wrong: one alert whose message is
// chosen by the failure's code from a list of code and message pairs.
#pragma once

#include <cstdint>

namespace FileFormatAI {

constexpr int16_t kArtworkErrorList = 15370;
constexpr int16_t kArtworkErrorAlert = 15370;

// Moves the alert's template to where the plug-in's boxes stand (its templates are laid out at the
// origin); false when there is no template.
bool place_artwork_alert(int16_t alert_id);

// 0 and 'STOP' show nothing; '!IMP' only beeps.
void report_artwork_error(int32_t code);

// The code as the message shows it: small numbers in decimal, anything else as four characters.
void artwork_error_code_text(int32_t code, unsigned char* out);
// The message of the first pair whose code matches, else the last pair's, with every "^0"
// replaced by the code text (length-prefixed, at most 255 characters). False without a list.
bool artwork_error_message(int32_t code, unsigned char* out);

}  // namespace FileFormatAI
