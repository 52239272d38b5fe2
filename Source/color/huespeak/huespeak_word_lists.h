// The interactive part of the Huespeak dialog: the five word lists with their scroll bars,
// picking a list word, dragging words into and within the sentence, deleting them, the keys the
// dialog takes and the check that marks badly placed words.
#pragma once

#include <cstdint>

#include "TbxEventRecord.h"
#include "color/huespeak/HuespeakWord.h"
#include "tbx_control.h"
#include "tbx_dialog.h"

constexpr int16_t kHuespeakRowHeight = 12;

bool huespeak_dialog_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item);
void draw_word_list(int16_t list_item);
void draw_list_row(int16_t list_item, int32_t row, int32_t word_count);
void setup_list_scroll_bar(int16_t list);
void dispose_list_scroll_bars();
void draw_list_scroll_bar(int list);
void click_list_scroll_bar(const TbxEventRecord* event);
void scroll_list_action(TbxControlHandle control, int16_t part);
void drag_word_from_list(int16_t list_item, const TbxEventRecord* event);
HuespeakWord* list_word_at(int16_t list_item, int32_t row);
void click_sentence(const TbxEventRecord* event);
void delete_selected_words();
void check_huespeak_sentence();

// The rows a list item shows, and the first of them.
int32_t visible_list_rows(int16_t list_item);
int32_t& first_visible_row(int list);
HuespeakWord* selected_list_word();
void forget_selected_list_word();
// Where a word dropped at h goes in the sentence: before the returned word, or at the end (none);
// *caret the caret's x.
HuespeakWord* sentence_insertion_point(int16_t h, int16_t* caret);
