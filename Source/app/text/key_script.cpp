/*
 * Switches the keyboard to the Roman script and back, with the caller keeping the script to return
 * to.
 */
#include "app/text/key_script.h"

#include "tbx_text.h"

bool force_roman_key_script(int16_t* saved_script) {
  const auto current = static_cast<int16_t>(tbx_get_script_variable(kTbxScriptVarKeyboardScript));
  // saved_script stays unwritten here, so restore only after a true result.
  if (current == kTbxScriptRoman) return false;
  *saved_script = current;
  tbx_set_keyboard_script(kTbxScriptRoman);
  return true;
}

void restore_key_script(int16_t saved_script) {
  const auto current = static_cast<int16_t>(tbx_get_script_variable(kTbxScriptVarKeyboardScript));
  // A script chosen in the meantime is kept.
  if (current == kTbxScriptRoman && saved_script != current) tbx_set_keyboard_script(saved_script);
}
