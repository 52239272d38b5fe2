// Key words of the shortcut tables: a character (or the key code and character of a special
// key) in the low 16 bits and the modifiers above them, and the texts menus show for them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// The modifier bits of a key word.
constexpr uint32_t kKeyWordCommand = 0x01000000;
constexpr uint32_t kKeyWordShift = 0x02000000;
constexpr uint32_t kKeyWordOption = 0x08000000;
constexpr uint32_t kKeyWordControl = 0x10000000;

// The names the shortcut file gives special keys, each with the Toolbox character code in its
// high byte and the key code in its low byte.
const std::map<std::string, uint16_t>& virtual_key_names();
// Assigns the 26 named keys by name: running it again changes nothing.
void fill_virtual_key_names();
// The low 16 bits of the key word a key name gives (key code << 8 | character); 0 for a name
// the table lacks.
uint16_t virtual_key_code_by_name(const std::string& name);
// The key word of a key press: its character (lower case for letters) or, for a special key,
// its key code and character, and the event's modifiers. The Ctrl key reaches the program as
// command and control together; the shortcut tables know it as command alone.
uint32_t shortcut_key_word(uint8_t character, uint8_t key_code, uint16_t modifiers);
// The text a menu shows for a key word's key, without its modifiers: the upper-cased character,
// a special key's name from string list 400, empty for any other key, a one-character text
// holding character 0 for key word 0. Length-prefixed, 256 bytes.
void menu_key_text(uint32_t key_word, unsigned char* text);
// The combinations a shortcut cannot be given: every word with option and without command (the
// system's menu keys), and the window and menu keys of the frame.
bool is_reserved_key(uint32_t key_word);
// The key with the command, option and shift marks (control is not shown); 20 spaces for a word
// without a key.
std::wstring list_key_text(uint32_t key_word);
// The prefixes of command, shift, option and control (string list 400, 240 to 242; command and
// control share 240) and the key, length-prefixed in the system character set; empty for 0.
void html_key_text(uint32_t key_word, unsigned char* text);
