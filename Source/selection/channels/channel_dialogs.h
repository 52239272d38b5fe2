// The dialogs of the Select menu's Load Selection and Save Selection and of the Channels
// palette's Duplicate: a pop-up of the channel list and the four combine operations.
#pragma once

#include <cstdint>

class canvas;
struct ChannelEntry;

constexpr int16_t kLoadSelectionDialog = 157;
constexpr int16_t kSaveSelectionDialog = 525;
constexpr int16_t kDuplicateMaskDialog = 171;
constexpr int16_t kSaveChannelMenu = 183;
constexpr int16_t kLoadChannelMenu = 188;
// String list 1: a channel's name has at most 31 characters.
constexpr int16_t kChannelNameTooLongAlert = 335;
constexpr int16_t kLongestChannelName = 31;

void load_selection_dialog(canvas* c);
void save_selection_dialog(canvas* c);
void duplicate_mask_dialog();
