/*
 * Walks the custom palette cards that are on page 0 and not closed, and sets each push button
 * enabled or disabled by looking its command name up in the command table.
 */
#include "commands/custom_palette_buttons.h"

#include <string>

#include "commands/command_table.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/score_card_object.h"
#include "commands/control_names.h"

uint8_t custom_palette_pass_suppressed = 0;

void update_custom_palette_buttons() {
  if (custom_palette_pass_suppressed) return;
  // The list is read again after each card: a button's redraw may add or remove cards.
  for (size_t c = kFirstCustomPaletteCard; c < score_card_list().size(); ++c) {
    score_card_object* card = score_card_list()[c];
    if (!card || card->page != 0 || card->closed) continue;
    // The members form a ring through the card's own node, so meeting that node again ends the
    // walk, at once for a card without members.
    for (TQueue* n = card->members.next; n != &card->members; n = n->next) {
      auto* member = static_cast<palette_obj*>(n);
      if (member->kind != kPushButtonKind) continue;
      auto* button = static_cast<push_btn_object*>(member);
      char name[256];
      widget_name_to_cstr(button->command_name, name);
      button->SetEnabled(is_named_command_enabled(name), false);
    }
  }
}
