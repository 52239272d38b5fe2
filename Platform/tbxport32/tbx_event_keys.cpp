/*
 * Translates Win32 virtual keys to Toolbox key codes through one constant table scanned from the
 * start. The row finder returns a pointer into that table, and the key-code function reduces its
 * row to a code or the 0xFF marker. Nothing here changes after start-up, so the returned rows stay
 * valid for the life of the program.
 */
#include "tbx_event_keys.h"

#include "tbx_event.h"
#include "user_constants.h"

namespace tbx {

// Letters, digits and punctuation by their position on the keyboard; the non-character keys
// carry the character codes the menu shortcut texts also use.
const KeyTableEntry kKeyTable[] = {
    {'A', 0x00, 0}, {'S', 0x01, 0}, {'D', 0x02, 0}, {'F', 0x03, 0}, {'H', 0x04, 0}, {'G', 0x05, 0},
    {'Z', 0x06, 0}, {'X', 0x07, 0}, {'C', 0x08, 0}, {'V', 0x09, 0}, {'B', 0x0B, 0}, {'Q', 0x0C, 0},
    {'W', 0x0D, 0}, {'E', 0x0E, 0}, {'R', 0x0F, 0}, {'Y', 0x10, 0}, {'T', 0x11, 0}, {'1', 0x12, 0},
    {'2', 0x13, 0}, {'3', 0x14, 0}, {'4', 0x15, 0}, {'6', 0x16, 0}, {'5', 0x17, 0},
    {VK_OEM_PLUS, 0x18, 0}, {'9', 0x19, 0}, {'7', 0x1A, 0}, {VK_OEM_MINUS, 0x1B, 0}, {'8', 0x1C, 0},
    {'0', 0x1D, 0}, {VK_OEM_6, 0x1E, 0}, {'O', 0x1F, 0}, {'U', 0x20, 0}, {VK_OEM_4, 0x21, 0},
    {'I', 0x22, 0}, {'P', 0x23, 0}, {VK_RETURN, 0x24, 0}, {'L', 0x25, 0}, {'J', 0x26, 0},
    {VK_OEM_7, 0x27, 0}, {'K', 0x28, 0}, {VK_OEM_1, 0x29, 0}, {VK_OEM_5, 0x2A, 0},
    {VK_OEM_COMMA, 0x2B, 0}, {VK_OEM_2, 0x2C, 0}, {'N', 0x2D, 0}, {'M', 0x2E, 0},
    {VK_OEM_PERIOD, 0x2F, 0}, {VK_TAB, 0x30, 0}, {VK_SPACE, 0x31, 0}, {VK_OEM_3, 0x32, 0},
    {VK_BACK, 0x33, 0}, {VK_ESCAPE, 0x35, 0}, {VK_SHIFT, 0x38, 0}, {VK_CAPITAL, 0x39, 0},
    {VK_MENU, 0x3A, 0}, {VK_CONTROL, 0x3B, 0}, {VK_DECIMAL, 0x41, 0}, {VK_MULTIPLY, 0x43, 0},
    {VK_ADD, 0x45, 0}, {VK_NUMLOCK, 0x47, 0x1B}, {VK_CLEAR, 0x47, 0x1B}, {VK_DIVIDE, 0x4B, 0},
    {VK_SUBTRACT, 0x4E, 0}, {VK_NUMPAD0, 0x52, 0}, {VK_NUMPAD0 + 1, 0x53, 0}, {VK_NUMPAD0 + 2, 0x54, 0},
    {VK_NUMPAD0 + 3, 0x55, 0}, {VK_NUMPAD0 + 4, 0x56, 0}, {VK_NUMPAD0 + 5, 0x57, 0},
    {VK_NUMPAD0 + 6, 0x58, 0}, {VK_NUMPAD0 + 7, 0x59, 0}, {VK_NUMPAD0 + 8, 0x5B, 0},
    {VK_NUMPAD0 + 9, 0x5C, 0}, {VK_F5, 0x60, 0x10}, {VK_F6, 0x61, 0x10}, {VK_F7, 0x62, 0x10},
    {VK_F3, 0x63, 0x10}, {VK_F8, 0x64, 0x10}, {VK_F9, 0x65, 0x10}, {VK_F11, 0x67, 0x10},
    {VK_F12 + 1, 0x69, 0x10}, {VK_F10, 0x6D, 0x10}, {VK_F12, 0x6F, 0x10}, {VK_INSERT, 0x72, 0x05},
    {VK_HELP, 0x72, 0x05}, {VK_HOME, 0x73, 0x01}, {VK_PRIOR, 0x74, 0x0B}, {VK_DELETE, 0x75, 0x7F},
    {VK_F4, 0x76, 0x10}, {VK_END, 0x77, 0x04}, {VK_F2, 0x78, 0x10}, {VK_NEXT, 0x79, 0x0C},
    {VK_F1, 0x7A, 0x10}, {VK_LEFT, 0x7B, 0x1C}, {VK_RIGHT, 0x7C, 0x1D}, {VK_DOWN, 0x7D, 0x1F},
    {VK_UP, 0x7E, 0x1E},
};
// Counts the rows for code that sees just the extern declaration, where the array's size is
// unknown.
const int kKeyTableSize = static_cast<int>(sizeof kKeyTable / sizeof kKeyTable[0]);

// Two virtual keys may share a key code (VK_INSERT and VK_HELP both give 0x72), so a search the
// other way, by code, would meet the first of them. The argument is wider than the stored byte: a
// value above 0xFF matches no row.
const KeyTableEntry* key_entry_of_virtual_key(unsigned vk) {
  for (const KeyTableEntry& e : kKeyTable)
    if (e.vk == vk) return &e;
  return nullptr;
}

// 'A' gives 0x00, a real code, so a missing key is told by 0xFF and not by zero; VK_F5 gives 0x60.
uint8_t key_code_of_virtual_key(UINT vk) {
  const KeyTableEntry* e = key_entry_of_virtual_key(vk);
  return e ? e->key_code : 0xFF;
}

}  // namespace tbx
