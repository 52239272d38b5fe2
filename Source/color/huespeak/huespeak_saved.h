// Sentences kept under a name as 'KWCM' resources of the strokes content file, saved from and
// loaded into the Huespeak dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "color/huespeak/HuespeakWord.h"

constexpr uint32_t kHuespeakSentenceType = 0x4B57434D;  // 'KWCM'
constexpr int16_t kSaveSentenceDialog = 187;
constexpr int16_t kReplaceSentenceAlert = 188;
constexpr int16_t kLoadSentenceDialog = 189;
constexpr int32_t kSavedWordBytes = 46;

// The resource's bytes for a sentence, and the words of such bytes (none of a damaged record;
// a short or damaged resource gives the words that are whole).
std::vector<uint8_t> saved_sentence_bytes(ListHead& sentence);
bool words_of_saved_sentence(const uint8_t* bytes, int32_t size, ListHead& into);

// Asks for a name and writes the current sentence under it; true when a resource was written.
bool save_huespeak_sentence();
// The load dialog: the saved names, sorted; the chosen one loaded.
void choose_saved_sentence();
// The current sentence, filed in the history first, replaced by the saved one of that name;
// nothing when there is none.
void load_saved_sentence(const unsigned char* name);
// Writes the sentence under the name, replacing one of that name; false when it cannot.
bool write_saved_sentence(const unsigned char* name, ListHead& sentence);
// The sorted, shown names of the saved sentences.
std::vector<std::vector<unsigned char>> saved_sentence_names();
