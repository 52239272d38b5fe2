/*
 * Reads XML resource files through expat and fills the command-bar manager with items, bars and
 * shortcuts. The file is fed to the parser in blocks, and the callbacks share one
 * CommandBarParseState: start tags allocate records and collect attributes, end tags register what
 * was collected. An end tag therefore works with whatever name, flags and key text the state holds
 * at that moment. Once all three files have parsed, the shortcut resources are synchronised.
 */
#include "commands/command_bar_files.h"

#include <expat.h>

#include <cstdio>
#include <cstring>

#include "app/files/resource_files.h"
#include "app/text/text_conversions.h"
#include "commands/CommandBarManager.h"
#include "commands/shortcut_keys.h"
#include "QZStringUTF8.h"

namespace {

constexpr size_t kRefNameBytes = 37;
constexpr size_t kKeyTextBytes = 22;
constexpr int kReadBlockBytes = 8192;

// What the handlers share while one file is read; a fresh, cleared record per file.
struct CommandBarParseState {
  // The key handlers need the parser itself, to switch the character data handler on and off in
  // the middle of a parse.
  XML_Parser parser = nullptr;
  // Shared by two elements: an item's guidRef and a key sequence's itemRef are both kept here
  // until the end tag uses them.
  char ref_name[kRefNameBytes] = {};
  bool control = false, shift = false, option = false, command = false;
  bool os_matches = true, enabled = true, customizable = true, read_only = false, indented = false;
  char key_text[kKeyTextBytes] = {};
  int32_t key_text_length = 0;
  CommandBarData* bar = nullptr;
  ItemData* item = nullptr;
};

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Longer names than the record holds are cut.
void copy_cut(char* out, size_t size, const char* text) {
  // strncpy writes no terminator when the text fills the space, so the last byte is set
  // separately. With the 37 bytes of ref_name, a name of 40 characters keeps its first 36.
  std::strncpy(out, text, size - 1);
  out[size - 1] = 0;
}

// The character data of a key element, joined when the parser hands it over in pieces.
void XMLCALL command_bar_key_text(void* data, const XML_Char* text, int length) {
  auto& s = *static_cast<CommandBarParseState*>(data);
  // One byte is held back for the terminator. With 20 of the 22 bytes used, room is 1, so a piece
  // of five characters adds only its first; after that room is 0 and further text is dropped.
  const int room = static_cast<int>(kKeyTextBytes) - 1 - s.key_text_length;
  const int taken = length < room ? length : (room > 0 ? room : 0);
  std::memcpy(s.key_text + s.key_text_length, text, static_cast<size_t>(taken));
  s.key_text_length += taken;
  s.key_text[s.key_text_length] = 0;
}

void XMLCALL command_bar_start_element(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& s = *static_cast<CommandBarParseState*>(data);
  CommandBarManager& manager = command_bar_manager();
  // The table is added at its start tag, ahead of the key sequences inside it, whose AddShortcut
  // call passes no table name.
  if (is(name, "table")) {
    for (const XML_Char** a = attributes; a[0]; a += 2)
      if (is(a[0], "tableID")) manager.AddShortcutTable(a[1]);
  } else if (is(name, "itemData")) {
    s.ref_name[0] = 0;
    s.item = new ItemData;
    for (const XML_Char** a = attributes; a[0]; a += 2) {
      if (is(a[0], "guid")) s.item->guid = a[1];
      if (is(a[0], "flyoutBarRef")) s.item->flyout_bar_ref = a[1];
    }
  } else if (is(name, "commandBarData")) {
    s.ref_name[0] = 0;
    s.bar = new CommandBarData;
    for (const XML_Char** a = attributes; a[0]; a += 2)
      if (is(a[0], "guid")) s.bar->guid = a[1];
  } else if (is(name, "item")) {
    // The state outlives the element, so each item starts from the defaults again; otherwise a
    // readonly or os attribute would carry over to the items after it.
    s.os_matches = s.enabled = s.customizable = true;
    s.read_only = s.indented = false;
    for (const XML_Char** a = attributes; a[0]; a += 2) {
      if (is(a[0], "guidRef")) copy_cut(s.ref_name, sizeof s.ref_name, a[1]);
      else if (is(a[0], "os")) s.os_matches = os_name_is_win(a[1]);
      else if (is(a[0], "enable-key")) s.enabled = registry_switch_on(a[1]);
      else if (is(a[0], "customizable")) s.customizable = is(a[1], "true");
      else if (is(a[0], "readonly")) s.read_only = is(a[1], "true");
      else if (is(a[0], "indent")) s.indented = is(a[1], "true");
    }
  } else if (is(name, "keySequence")) {
    for (const XML_Char** a = attributes; a[0]; a += 2)
      if (is(a[0], "itemRef")) copy_cut(s.ref_name, sizeof s.ref_name, a[1]);
  } else if (is(name, "key")) {
    s.control = s.shift = s.option = s.command = false;
    for (const XML_Char** a = attributes; a[0]; a += 2) {
      if (is(a[0], "cmd")) s.command = is(a[1], "true");
      else if (is(a[0], "shift")) s.shift = is(a[1], "true");
      else if (is(a[0], "alt")) s.option = is(a[1], "true");
      else if (is(a[0], "ctrl")) s.control = is(a[1], "true");
    }
    s.key_text[0] = 0;
    s.key_text_length = 0;
    // Character data is listened to only inside a key element, which keeps the white space between
    // other elements out of key_text.
    XML_SetCharacterDataHandler(s.parser, command_bar_key_text);
  }
}

// Puts the key in the low bits and the modifiers over it as flags. Longer text is looked up as a
// key name, a single character stands for its own byte, and no text leaves the modifiers alone:
// "S" with cmd="true" gives 0x53 | kKeyWordCommand. The cast to uint8_t keeps a character above
// 127 from sign-extending into the flag bits.
uint32_t key_word_of(const CommandBarParseState& s) {
  uint32_t word = 0;
  if (s.key_text_length > 1)
    word = virtual_key_code_by_name(s.key_text);
  else if (s.key_text_length == 1)
    word = static_cast<uint8_t>(s.key_text[0]);
  if (s.shift) word |= kKeyWordShift;
  if (s.option) word |= kKeyWordOption;
  if (s.command) word |= kKeyWordCommand;
  if (s.control) word |= kKeyWordControl;
  return word;
}

void XMLCALL command_bar_end_element(void* data, const XML_Char* name) {
  auto& s = *static_cast<CommandBarParseState*>(data);
  if (is(name, "itemData")) {
    register_item_data(s.item);
  } else if (is(name, "commandBarData")) {
    register_command_bar(s.bar);
  } else if (is(name, "item")) {
    // An item for another system, or one switched off, enters neither the list nor the sets. An
    // item met before any bar was opened is passed over too.
    if (!s.bar || !s.os_matches || !s.enabled) return;
    s.bar->items.push_back(s.ref_name);
    if (!s.customizable) s.bar->non_customizable_items.insert(s.ref_name);
    if (s.read_only) s.bar->readonly_items.insert(s.ref_name);
    if (s.indented) s.bar->indented_items.insert(s.ref_name);
  } else if (is(name, "keySequence")) {
    // The key element nested in the sequence has ended by now, so its text and modifiers are
    // complete.
    command_bar_manager().AddShortcut(key_word_of(s), s.ref_name);
  } else if (is(name, "key")) {
    XML_SetCharacterDataHandler(s.parser, nullptr);
  }
}

}  // namespace

bool parse_command_bar_file(const std::string& name) {
  TQZStringUTF8 path;
  if (!locate_resource_file(TQZStringUTF8(name.c_str()), path)) return false;
  std::FILE* file = std::fopen(path.StrGet(), "rb");
  if (!file) return false;
  std::fseek(file, 0, SEEK_END);
  long left = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  // No encoding named: the document's declaration decides, UTF-8 without one.
  XML_Parser parser = XML_ParserCreate(nullptr);
  CommandBarParseState state;
  state.parser = parser;
  // The callbacks receive a pointer to this local, which is valid because the parser is freed
  // before the function returns.
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, command_bar_start_element, command_bar_end_element);
  bool ok = true;
  // A file of 20000 bytes goes through as blocks of 8192, 8192 and 3616. An empty file still makes
  // one pass, in which expat gets a final block of no bytes and reports an error, so the result is
  // false.
  do {
    const int block = left < kReadBlockBytes ? static_cast<int>(left) : kReadBlockBytes;
    void* buffer = XML_GetBuffer(parser, kReadBlockBytes);
    const int got = buffer ? static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(block), file)) : -1;
    // A short read or a missing buffer ends the loop by break, not return, so that the parser and
    // the file are still released below.
    if (got != block) {
      ok = false;
      break;
    }
    left -= got;
    // The last block is marked final, which makes expat report elements that are still open as an
    // error.
    if (XML_ParseBuffer(parser, got, left == 0 ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) ok = false;
  } while (ok && left > 0);
  XML_ParserFree(parser);
  std::fclose(file);
  return ok;
}

bool load_command_bar_files() {
  const bool items = parse_command_bar_file(kItemDataFile);
  const bool bars = parse_command_bar_file(kCommandBarsFile);
  const bool keys = parse_command_bar_file(kShortcutKeyTableFile);
  // The results were stored first because && between the calls themselves would skip the files
  // after a failure.
  if (!(items && bars && keys)) return false;
  synchronise_shortcut_resources();
  return true;
}

bool reload_command_bars() {
  // Clearing comes before any file is tried, so after a false result the manager holds only what
  // this load registered, not the earlier bars.
  command_bar_manager().Clear();
  return load_command_bar_files();
}
