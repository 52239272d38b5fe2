/*
 * Converts key presses and key names into 32-bit key words, and key words into the texts shown for
 * them. The low 16 bits hold either a plain character or a key code above a character; the
 * modifier bits lie higher. menu_key_text names the bare key, and the list and HTML texts reach it
 * through key_name_of before adding their modifier marks. The name map is shared state that fills
 * itself at the first look-up.
 */
#include "commands/shortcut_keys.h"

#include <cctype>
#include <cstring>

#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "tbx_menu.h"
#include "TbxEventRecord.h"

namespace {

constexpr int16_t kFrameTextList = 400;

struct SpecialKeyText {
  // Same layout as the low half of a key word, key code above character, so it can be compared
  // directly. The rows of fill_virtual_key_names hold the two bytes the other way round.
  uint16_t low_bits;
  int16_t item;
};
// The special keys and their names among the frame texts.
constexpr SpecialKeyText kSpecialKeyTexts[] = {
    {0x7A10, 160}, {0x7810, 161}, {0x6310, 162}, {0x7610, 163}, {0x6010, 164}, {0x6110, 165}, {0x6210, 166},
    {0x6410, 167}, {0x6510, 168}, {0x6D10, 169}, {0x6710, 170}, {0x6F10, 171}, {0x6910, 172}, {0x3009, 173},
    {0x3308, 174}, {0x757F, 175}, {0x7205, 176}, {0x7301, 179}, {0x7704, 180}, {0x740B, 181}, {0x790C, 182},
    {0x7E1E, 183}, {0x7D1F, 184}, {0x7B1C, 185}, {0x7C1D, 186}, {0x471B, 187}, {0x3120, 188},
};

}  // namespace

namespace {

// Being local to the function, the map is built at the first call, so code running during static
// initialisation can use it too.
std::map<std::string, uint16_t>& key_names() {
  static std::map<std::string, uint16_t> names;
  return names;
}

}  // namespace

void fill_virtual_key_names() {
  struct Row {
    const char* name;
    uint16_t value;  // character code above, key code below
  };
  static constexpr Row kRows[] = {
      {"VK_F1", 0x107A},     {"VK_F2", 0x1078},       {"VK_F3", 0x1063},     {"VK_F4", 0x1076},
      {"VK_F5", 0x1060},     {"VK_F6", 0x1061},       {"VK_F7", 0x1062},     {"VK_F8", 0x1064},
      {"VK_F9", 0x1065},     {"VK_F10", 0x106D},      {"VK_F11", 0x1067},    {"VK_F12", 0x106F},
      {"VK_TAB", 0x0930},    {"VK_BACKSPACE", 0x0833}, {"VK_INSERT", 0x0572}, {"VK_DELETE", 0x7F75},
      {"VK_HOME", 0x0173},   {"VK_END", 0x0477},      {"VK_PAGEUP", 0x0B74}, {"VK_PAGEDOWN", 0x0C79},
      {"VK_UP", 0x1E7E},     {"VK_DOWN", 0x1F7D},     {"VK_LEFT", 0x1C7B},   {"VK_RIGHT", 0x1D7C},
      {"VK_NUMLOCK", 0x1B47}, {"VK_SPACE", 0x2031},
  };
  for (const Row& row : kRows) key_names()[row.name] = row.value;
}

const std::map<std::string, uint16_t>& virtual_key_names() {
  // A look-up before the command-bar manager exists still finds every key.
  if (key_names().empty()) fill_virtual_key_names();
  return key_names();
}

uint16_t virtual_key_code_by_name(const std::string& name) {
  auto found = virtual_key_names().find(name);
  if (found == virtual_key_names().end()) return 0;
  // The halves change places: VK_F1 is stored as 0x107A, so the character is 0x10 and the key code
  // 0x7A, and the result 0x7A10 is what a press of that key gives in shortcut_key_word.
  const uint16_t character = static_cast<uint16_t>(found->second >> 8), key_code = found->second & 0xFF;
  return static_cast<uint16_t>(key_code << 8 | character);
}

uint32_t shortcut_key_word(uint8_t character, uint8_t key_code, uint16_t modifiers) {
  uint32_t word = 0;
  // Visible characters drop their key code, so one character gives the same word whichever key
  // typed it: S with command and shift becomes 0x03000073. Space (0x20) is outside the range and
  // keeps its key code, giving 0x3120, as the name table does.
  if (character >= 0x21 && character <= 0x7E)
    word = static_cast<uint32_t>(std::tolower(character));
  else
    word = static_cast<uint32_t>(key_code) << 8 | character;
  const bool command = modifiers & kTbxCmdKey, control = modifiers & kTbxControlKey;
  if (command) word |= kKeyWordCommand;
  // Control gets its own bit only without command; a press carrying both must equal a table word
  // stored with command alone.
  if (control && !command) word |= kKeyWordControl;
  if (modifiers & kTbxShiftKey) word |= kKeyWordShift;
  if (modifiers & kTbxOptionKey) word |= kKeyWordOption;
  return word;
}

void menu_key_text(uint32_t key_word, unsigned char* text) {
  text[0] = 0;
  const uint32_t low = key_word & 0xFFFF;
  // A word without a key code is a plain character: 0x01000073 gives the one-character text S. Key
  // word 0 comes this way too, which is why its text has length 1.
  if (low <= 0xFF) {
    text[0] = 1;
    text[1] = static_cast<unsigned char>(std::toupper(static_cast<int>(low)));
    return;
  }
  // Only the low bits are compared, so modifiers don't affect the name. A key not listed leaves
  // the length 0 set at the top.
  for (const SpecialKeyText& key : kSpecialKeyTexts)
    if (key.low_bits == low) {
      get_indexed_pstring(text, kFrameTextList, key.item);
      return;
    }
}

namespace {

// The key's name as the editor shows it: empty where menu_key_text gives character 0.
std::string key_name_of(uint32_t key_word) {
  unsigned char text[256] = {};
  menu_key_text(key_word, text);
  if (text[0] == 1 && text[1] == 0) return {};
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The length byte can't count past 255, so the part is cut to the room left: 250 characters plus a
// part of 10 take 5 of it and end at 255.
void append_pstring(unsigned char* text, const unsigned char* part) {
  const size_t room = 255 - text[0];
  const size_t taken = part[0] < room ? part[0] : room;
  std::memcpy(text + 1 + text[0], part + 1, taken);
  text[0] = static_cast<unsigned char>(text[0] + taken);
}

constexpr int16_t kCommandPrefixItem = 240;
constexpr int16_t kOptionPrefixItem = 241;
constexpr int16_t kShiftPrefixItem = 242;

}  // namespace

bool is_reserved_key(uint32_t key_word) {
  static constexpr uint32_t kReserved[] = {
      0x00006D10, 0x01003009, 0x01006110, 0x01007610, 0x02006D10, 0x03003009, 0x03006110,
      0x0800002D, 0x08003009, 0x08003120, 0x08006110, 0x08007610, 0x08007D1F,
  };
  if ((key_word & kKeyWordOption) && !(key_word & kKeyWordCommand)) return true;
  // The whole word must match, modifiers included: 0x00006D10 is reserved, but the same key with
  // command, 0x01006D10, is not.
  for (uint32_t reserved : kReserved)
    if (reserved == key_word) return true;
  return false;
}

std::wstring list_key_text(uint32_t key_word) {
  if ((key_word & 0xFF) == 0) return std::wstring(20, L' ');
  char composed[256] = {};
  tbx_compose_shortcut_text(composed, key_name_of(key_word).c_str(), (key_word & kKeyWordCommand) != 0,
                            (key_word & kKeyWordOption) != 0, (key_word & kKeyWordShift) != 0);
  // The composed C string gets a length byte in front because the conversion to wide text takes a
  // length-prefixed one.
  unsigned char shown[256] = {static_cast<unsigned char>(std::strlen(composed))};
  std::memcpy(shown + 1, composed, shown[0]);
  std::wstring wide;
  return wstring_from_pstring(wide, shown);
}

void html_key_text(uint32_t key_word, unsigned char* text) {
  text[0] = 0;
  if (key_word == 0) return;
  unsigned char prefix[256] = {};
  auto add_prefix = [&](int16_t item) {
    // The buffer serves every prefix, so it is emptied first; a look-up that writes nothing then
    // can't repeat the previous prefix.
    prefix[0] = 0;
    get_indexed_pstring(prefix, kFrameTextList, item);
    append_pstring(text, prefix);
  };
  if (key_word & kKeyWordCommand) add_prefix(kCommandPrefixItem);
  if (key_word & kKeyWordShift) add_prefix(kShiftPrefixItem);
  if (key_word & kKeyWordOption) add_prefix(kOptionPrefixItem);
  // shortcut_key_word never sets command and control together, so a word made there gets this
  // shared prefix at most once.
  if (key_word & kKeyWordControl) add_prefix(kCommandPrefixItem);
  const std::string name = key_name_of(key_word);
  unsigned char key[256] = {static_cast<unsigned char>(name.size() < 255 ? name.size() : 255)};
  std::memcpy(key + 1, name.data(), key[0]);
  append_pstring(text, key);
}
