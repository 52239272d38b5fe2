#include "palettes/palette_help_tags.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Framework/CStringSubstitution.h"
#include "QZStringUTF8.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "commands/control_binding.h"
#include "commands/custom/CCustomPalCommand.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layers_palette.h"
#include "palettes/CPalettedBuddy.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/palette_obj.h"
#include "palettes/popup_object.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/score_card_object.h"
#include "palettes/tooltip_preference.h"
#include "tbx_event.h"
#include "tbx_rect.h"
#include "palettes/CSelectorWindow.h"
#include "tbx_window.h"

namespace {

TbxWindowRecord*& registered() {
  static TbxWindowRecord* window = nullptr;
  return window;
}

// What the palette tag on screen says and of which point, so that it can be checked against
// the palette as it is now.
struct ShownPaletteTag {
  TbxWindowRecord* window = nullptr;
  PaletteRecord* palette = nullptr;
  ShortPoint point{};
  std::wstring text;
};
ShownPaletteTag& shown_tag() {
  static ShownPaletteTag tag;
  return tag;
}

struct HelpTagDelay {
  bool pending = false;
  uint32_t rest_tick = 0;
  ShortPoint last{};
  // After a press no tag comes back until the pointer moves on: the user is working the object
  // and knows what it is, and a tag coming up where a drag ended would cover its neighbours.
  bool pressed = false;
  bool released_at_known_point = false;
};
HelpTagDelay& delay() {
  static HelpTagDelay d;
  return d;
}

void copy_pstring(unsigned char* to, const unsigned char* from) { std::memcpy(to, from, static_cast<size_t>(from[0]) + 1); }

bool is_none(const unsigned char* text) { return text[0] == 6 && std::memcmp(text + 1, "(none)", 6) == 0; }

// The help-text field of the object's class, or null for a class without one.
const unsigned char* help_field(palette_obj* object) {
  switch (object->kind) {
    case kPushButtonKind:
      return static_cast<push_btn_object*>(object)->note;
    case kRadioButtonKind:
      return static_cast<radio_btn_object*>(object)->note;
    case kProgramAreaKind:
      return static_cast<rect_program_object*>(object)->note;
    case kPictureButtonKind:
      return static_cast<rect_picture_object*>(object)->note;
    case kQuickdrawRectKind:
      return static_cast<quickdraw_rect_object*>(object)->note;
    default:
      return nullptr;
  }
}

// A help-text field, else the name; "(none)" silences the object.
void field_or_name(palette_obj* object, const unsigned char* field, unsigned char* text) {
  if (field && is_none(field)) return;
  copy_pstring(text, field && field[0] ? field : object->control_name);
}

palette_obj* as_object(TQueue* node) { return static_cast<palette_obj*>(node); }

}  // namespace

TbxWindowRecord* help_tag_window() { return registered(); }

void set_help_tag_window(TbxWindowRecord* window) {
  if (!registered()) registered() = window;
}

TbxWindowRecord* dismiss_palette_tooltip() {
  TbxWindowRecord* window = registered();
  if (!window) return nullptr;
  tbx_dispose_window(window);
  registered() = nullptr;
  if (shown_tag().window == window) shown_tag() = ShownPaletteTag{};
  return window;
}

bool help_tags_enabled() { return show_tooltips_preference(); }

void set_help_tags(uint8_t on) { set_tooltips_preference(on != 0); }

void toggle_help_tags() { set_help_tags(help_tags_enabled() ? 0 : 1); }

void palette_object_help_text(palette_obj* object, unsigned char* text, ShortPoint point) {
  text[0] = 0;
  if (!object) return;
  switch (object->kind) {
    case 6: case 7: case 8: case 9: case 12: case 17: case 22: case 24: case 27:
      field_or_name(object, help_field(object), text);
      return;
    case kPictureButtonKind: {
      using Vantyr::Brisal::Commands::CCustomPalCommand;
      if (auto* command = dynamic_cast<CCustomPalCommand*>(object->command); command && command->tip[0]) {
        if (!is_none(command->tip)) copy_pstring(text, command->tip);
        return;
      }
      field_or_name(object, help_field(object), text);
      return;
    }
    case kQuickdrawRectKind: {
      auto* area = static_cast<quickdraw_rect_object*>(object);
      // The Layers list names the row under the pointer.
      if (object == find_bound_quickdraw_rect(kControlLayerList)) {
        if (!CFloThumbList::Instance().GetHelpText(area->content_rect, point, text)) text[0] = 0;
        return;
      }
      if (!area->buddy) {
        field_or_name(object, help_field(object), text);
        return;
      }
      if (area->buddy->GetTooltip(object->bounds, &point, text) && text[0] == 0) copy_pstring(text, object->control_name);
      return;
    }
    case kCheckBoxKind:
      return;  // check boxes keep no help text of their own and say nothing
    case kIconButtonKind:
    case kIconButtonXKind:
      // The tools of a slot share its rectangle: only the one the slot shows speaks for it.
      if (auto* icon = dynamic_cast<rect_rb_icon_object*>(object); icon && !icon->ShownInSlot()) return;
      copy_pstring(text, object->control_name);
      return;
    case 29:
      copy_pstring(text, object->control_name);
      return;
    default:
      return;
  }
}

namespace {

// The text the palette's objects give for the point now; false when none has one (or the card
// under it is closed).
bool palette_help_text_at(PaletteRecord* palette, ShortPoint point, std::wstring& out) {
  unsigned char text[256] = {};
  auto first_text = [&](TQueue* list, bool by_hit) {
    for (TQueue* n = list->prev; n != list; n = n->prev) {
      palette_obj* object = as_object(n);
      if (by_hit ? !object->HitTest(point) : !tbx_point_in_rect(point, &object->bounds)) continue;
      // A card draws only its members on page 0; one put aside (the Info palette's corner and
      // colour pictures trade places so) must not speak for the one shown in its place.
      if (by_hit && object->page != 0) continue;
      palette_object_help_text(object, text, point);
      if (text[0]) return true;
    }
    return false;
  };
  bool found = false;
  if (palette->flags & kPaletteFramed) {
    for (TQueue* n = palette->objects.prev; n != &palette->objects && !found; n = n->prev) {
      auto* card = dynamic_cast<score_card_object*>(n);
      if (!card || card->kind != kScoreCardKind || !card->HitTest(point)) continue;
      if (card->closed) return false;
      found = first_text(&card->members, true);
      break;
    }
  } else {
    found = first_text(palette->page_record ? &palette->page_record->objects : &palette->objects, false);
  }
  if (!found) return false;
  unsigned char substituted[256] = {};
  if (CStringSubstitution* strings = CStringSubstitution::Instance()) strings->Substitute(text, substituted);
  else copy_pstring(substituted, text);
  out = std::wstring(TQZStringUTF8(substituted));
  return true;
}

}  // namespace

TbxWindowRecord* show_palette_help_tag(PaletteRecord* palette, ShortPoint point) {
  if (!palette || !palette->window) return nullptr;
  std::wstring text;
  if (!palette_help_text_at(palette, point, text)) return nullptr;
  TbxWindowRecord* tag = show_help_tag(text, point, palette->window);
  if (tag) shown_tag() = ShownPaletteTag{tag, palette, point, text};
  return tag;
}

std::wstring palette_help_tag_text() {
  const ShownPaletteTag& tag = shown_tag();
  return tag.window && tag.window == help_tag_window() ? tag.text : std::wstring();
}

void dismiss_stale_palette_tooltip() {
  const ShownPaletteTag& tag = shown_tag();
  TbxWindowRecord* window = help_tag_window();
  if (!window || window != tag.window) return;
  std::wstring now;
  const bool still = tag.palette && tag.palette->window && tag.palette->window->visible &&
                     palette_help_text_at(tag.palette, tag.point, now) && now == tag.text;
  if (!still) dismiss_palette_tooltip();
}

void forget_palette_help_tags() {
  dismiss_palette_tooltip();
  delay() = HelpTagDelay{};
  shown_tag() = ShownPaletteTag{};
}

void run_help_tag_delay(PaletteRecord* palette, const TbxEventRecord* event) {
  if (!palette || !event || !help_tags_enabled()) return;
  // A tag would come in front of an open selector pop-up and so close it.
  if (TbxWindowRecord* popup = selector_popup_window(); popup && popup->visible) return;
  HelpTagDelay& d = delay();
  const bool moved = std::abs(event->where.h - d.last.h) > kHelpTagMoveSlop || std::abs(event->where.v - d.last.v) > kHelpTagMoveSlop;
  const bool press = event->what == kTbxMouseDown;
  if (d.pressed && !press) {
    // The first pass after the press learns where the button was let go (a drag ends away from
    // where it began); only a move from there ends the quiet.
    if (!d.released_at_known_point) {
      d.released_at_known_point = true;
      d.last = event->where;
      return;
    }
    if (!moved) return;
    d.pressed = false;
  }
  if (!moved && !press && !d.pending) {
    d.pending = true;
    d.rest_tick = tbx_ticks_since_start();
    d.last = event->where;
  } else if (!moved && !press) {
    if (event->when > d.rest_tick + kHelpTagRestTicks && d.rest_tick != 0 && !help_tag_window()) {
      set_help_tag_window(show_palette_help_tag(palette, event->where));
      d.pending = false;
      d.rest_tick = 0;
    }
  } else {
    dismiss_palette_tooltip();
    d.pending = false;
    d.rest_tick = 0;
    d.last = event->where;
    if (press) {
      d.pressed = true;
      d.released_at_known_point = false;
    }
  }
}
