// The five word lists of the Huespeak dialog, filled from the vocabulary table: channels and
// colours, operators and structure, functions and positions, numbers, variables.
#pragma once

#include <cstdint>

#include "color/huespeak/HuespeakWord.h"

constexpr int kHuespeakWordLists = 5;
constexpr int16_t kHuespeakNumberCode = 6;
constexpr int16_t kHuespeakVariableCode = 5;
constexpr int16_t kHuespeakGlossaryEntries = 103;

ListHead& huespeak_word_list(int list);
// Empties the five lists and fills them again; a word that cannot be allocated is left out.
// While the dialog is open the lists' scroll bars are set up too.
void build_huespeak_vocabulary();
void empty_huespeak_word_lists();
void add_vocabulary_word(int16_t list, int16_t code, int16_t item);
void add_number_word(int16_t item, int16_t value);
// The item of the word-text list that holds the word's text: its glossary entry; 0 for
// variables, numbers and the end word.
int16_t huespeak_glossary_entry(const HuespeakWord& w);
