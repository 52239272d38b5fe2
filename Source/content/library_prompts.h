// The questions the content libraries ask about a library or an item the user's work names but
// the libraries lack: go on without it, or stop.
#pragma once

#include <cstdint>

constexpr int16_t kLibraryMissingPrompt = 11;
constexpr int16_t kVariantMissingPrompt = 12;

// The prompt of the kind (its text, item 300 + kind of string list 400, takes the text for its
// "%s"), answered with OK (true) or Cancel.
bool confirm_library_action(int16_t kind, const unsigned char* text, int16_t reserved);
