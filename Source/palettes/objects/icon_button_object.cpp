/*
 * Runs picture buttons that belong to a radio group and perhaps also to a slot, where only the
 * selected member shows. A button read from a record finds its groups by its object id, while one
 * made by the program is handed its group. A click follows the pointer until release, then selects
 * the value in the group and performs the group's command; a long press on a slot opens a flyout
 * instead. Groups keep a pointer to their current member, so a button clears the ones that point
 * to it when it is destroyed.
 */
#include "palettes/objects/icon_button_object.h"

#include <algorithm>
#include <cstdlib>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "commands/icon_group_procedures.h"
#include "palettes/PaletteRecord.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_pictures.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/records/palette_stream.h"
#include "palettes/small_pixmap.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_theme.h"
#include "TbxWindowRecord.h"
#include "tools/toolbox/toolbox_flyout.h"

namespace {

// How long the hold loop waits for the pointer before it looks at the clock again.
constexpr double kHoldPollSeconds = 1.0 / 60.0;
// The themed look lets neighbours of one group that overlap by this much come to abut.
constexpr int16_t kAlignSlop = 2;
constexpr PackedRgb kBlack = 0x000000;

bool within(int16_t a, int16_t b, int16_t slop) { return std::abs(a - b) <= slop; }

// The range excludes its end: base 100 with 4 members takes ids 100 to 103.
bool in_range(const PaletteRadioGroup* group, int16_t id) {
  return id >= group->base_id && id < group->base_id + group->member_count;
}

// out needs kPaletteLongName bytes; longer text is cut to leave room for the length byte.
void to_pstring(const std::string& text, unsigned char* out) {
  const size_t length = std::min<size_t>(text.size(), kPaletteLongName - 1);
  out[0] = static_cast<unsigned char>(length);
  std::copy_n(text.begin(), length, out + 1);
}

// The order decides which state wins: disabled, then pressed, then selected. The pointer being
// over the button only picks between two looks, 6 or 5 for a selected button.
int16_t icon_state(const rect_rb_icon_object& icon) {
  if (icon.icon_flags & kIconDisabled) return kTbxThemeDisabled;
  if (icon.pressed) return kTbxThemePressed;
  const bool hot = hot_palette_object() == &icon;
  if (icon.selected) return hot ? 6 : 5;
  return hot ? kTbxThemeHot : kTbxThemeNormal;
}

// The mark of a slot that offers alternatives: a small triangle at the bottom-right corner.
void draw_slot_mark(const ShortRect& r) {
  set_fore_color_packed(kIconSlotMarkColour);
  tbx_move_pen_to(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(r.bottom - 4));
  tbx_draw_line_to(static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.bottom - 4));
  tbx_draw_line_to(static_cast<int16_t>(r.right - 3), static_cast<int16_t>(r.bottom - 3));
  tbx_draw_line_to(static_cast<int16_t>(r.right - 4), static_cast<int16_t>(r.bottom - 4));
  // Black is put back so that later drawing does not inherit the mark's colour.
  set_fore_color_packed(kBlack);
}

TbxHandle blank_picture(const ShortRect& r, bool blank) {
  if (!blank) {
    // Palettes made by the program have no template to cut pictures from.
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  const auto rows = static_cast<int16_t>(r.bottom - r.top), columns = static_cast<int16_t>(r.right - r.left);
  TbxHandle picture = new_small_pixmap(rows, columns);
  if (picture) std::fill_n(small_pixmap_pixels(picture), static_cast<size_t>(rows) * columns, 0x00FFFFFFu);
  return picture;
}

}  // namespace

// All icon buttons share this record, so a click on another button in between keeps two clicks
// from pairing up.
IconLastClick& icon_last_click() {
  static IconLastClick last;
  return last;
}

rect_rb_icon_object::rect_rb_icon_object(PaletteRecordReader& reader, PaletteRecord* palette_) : palette_obj(reader) {
  picture_id = reader.Short();
  reader.Skip(1);
  selected = reader.Byte();
  icon_flags = reader.Byte();
  pressed = reader.Byte();
  value = reader.Short();
  spare_short = reader.Short();
  reader.Skip(2);
  reader.Name(note, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);
  picture = find_palette_picture(picture_id);
  // Comes last because joining uses the id, page, selected state and bind name read before it.
  JoinGroups(palette_);
}

// The caller names the group, so JoinGroups is not run, and the button adds itself to the group's
// count. An id of -1 takes the group's first id. value is the place in the group: id 203 with base
// 200 gives 3.
rect_rb_icon_object::rect_rb_icon_object(int16_t id, int16_t kind_, PaletteRecord* palette_, const ShortRect& rect,
                                         PaletteRadioGroup* group_, bool blank)
    : palette_obj(id, kind_, 0, palette_, &rect, nullptr), group(group_) {
  picture = blank_picture(rect, blank);
  if (!group) return;
  if (object_id == -1) object_id = group->base_id;
  group->member_count = static_cast<int16_t>(group->member_count + 1);
  value = static_cast<int16_t>(object_id - group->base_id);
}

rect_rb_icon_object::~rect_rb_icon_object() {
  if (group) {
    bind_control_by_name(false, bind_name, this);
    // Groups and pointer tracking hold plain pointers to the button, which would dangle if they
    // were left in place.
    if (group->current_member == this) group->current_member = nullptr;
  }
  if (slot_group && slot_group->current_member == this) slot_group->current_member = nullptr;
  if (hot_palette_object() == this) hot_palette_object() = nullptr;
  free_palette_picture(picture);
}

// A button can belong to a normal group and a slot group at once, so the loop goes on after a
// match. A group with page 0 accepts buttons of any page.
void rect_rb_icon_object::JoinGroups(PaletteRecord* palette_) {
  if (!palette_) return;
  bool joined = false;
  for (PaletteRadioGroup* candidate : palette_->radio_groups) {
    if (!candidate || !in_range(candidate, object_id)) continue;
    if (candidate->page != 0 && candidate->page != page) continue;
    joined = true;
    if (candidate->flags & kRadioGroupInCards) {
      slot_group = candidate;
      // The first member is the one the slot shows until the user picks another.
      if (object_id == candidate->base_id) {
        candidate->current_member = this;
        candidate->selected_value = object_id;
      }
      continue;
    }
    group = candidate;
    // group must be set by now, since the alignment finds neighbours through its id range.
    if (tbx_theme_active()) AlignWithNeighbours();
    if (selected) {
      candidate->current_member = this;
      candidate->selected_value = object_id;
    }
    // Only the member with the first id binds its name here, so the group is reached through one
    // control.
    if (object_id == candidate->base_id) bind_control_by_name(true, bind_name, this);
  }
  if (!joined) return;
  flags |= kPaletteObjTracksPointer;
  // Taken after any alignment, so home is the place where the button settled.
  home_top = draw_rect.top;
  home_left = draw_rect.left;
}

// Removes overlaps with group members in the same row or column. With a neighbour from 10 to 30
// and this button from 28 to 48, dh is 30 - 28 = 2 and the button starts at 30; a neighbour
// overlapping its right side pushes it left. The slop applies to the edges that must line up, not
// to the size of the overlap.
void rect_rb_icon_object::AlignWithNeighbours() {
  PalettePageRecord* page_list = nullptr;
  for (PalettePageRecord* p : palette ? palette->pages : std::vector<PalettePageRecord*>{})
    if (p->id == page) page_list = p;
  if (!page_list) return;
  // The list is a ring with objects as its head, so the walk ends on coming back to it.
  for (TQueue* n = page_list->objects.next; n != &page_list->objects; n = n->next) {
    const auto* other = static_cast<palette_obj*>(n);
    if (!in_range(group, other->object_id)) continue;
    const ShortRect& o = other->draw_rect;
    const ShortRect& me = draw_rect;
    int16_t dh = 0, dv = 0;
    if (within(o.top, me.top, kAlignSlop) && within(o.bottom, me.bottom, kAlignSlop)) {
      if (o.left < me.left && me.left < o.right) dh = static_cast<int16_t>(o.right - me.left);
      else if (o.left < me.right && me.right < o.right) dh = static_cast<int16_t>(o.left - me.right);
    }
    if (within(o.left, me.left, kAlignSlop) && within(o.right, me.right, kAlignSlop)) {
      if (o.top < me.top && me.top < o.bottom) dv = static_cast<int16_t>(o.bottom - me.top);
      else if (o.top < me.bottom && me.bottom < o.bottom) dv = static_cast<int16_t>(o.top - me.bottom);
    }
    if (dh || dv) MoveBy(dh, dv);
  }
}

bool rect_rb_icon_object::ShownInSlot() const { return !slot_group || slot_group->selected_value == object_id; }

// A member that its slot does not show takes no hit, even when the point lies in its rectangle.
palette_obj* rect_rb_icon_object::FindAt(ShortPoint point) {
  if (!ShownInSlot()) return nullptr;
  return HitTest(point) ? this : nullptr;
}

bool rect_rb_icon_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || (icon_flags & kIconHidden) || !meets(draw_rect, clip) || !ShownInSlot())
    return false;
  // A picture that fails to load stops the drawing before anything is painted; a button with no
  // picture still gets its frame.
  if (picture && !load_palette_picture(picture, palette ? palette->resource_file : -1)) return false;
  make_palette_current(this);
  tbx_draw_theme_frame(&bounds, kTbxThemePushButton, icon_state(*this), clip, 1);
  if (picture) alpha_blit_dimmable(tbx_current_port(), picture, &bounds, clip, 0);
  if (slot_group) draw_slot_mark(bounds);
  return true;
}

bool rect_rb_icon_object::Click(TbxEventRecord* event) {
  // Text entry ends even when the click is refused on the next line.
  end_palette_text_entry();
  if (icon_flags || menu_choice_captured() || !ShownInSlot() || !group || group->click_mode != -1) return false;
  const uint32_t down = tbx_ticks_since_start();
  IconLastClick& last = icon_last_click();
  const ShortPoint where = event ? event->where : ShortPoint{};
  // Worked out before last is overwritten below. The time runs from the previous release to this
  // press, because last.ticks is stored on release.
  const bool double_click = last.any && last.button == this && down - last.ticks < kIconDoubleClickTicks &&
                            within(where.h, last.where.h, kIconDoubleClickSlop) &&
                            within(where.v, last.where.v, kIconDoubleClickSlop);
  make_palette_current(this);
  TbxCGrafPort* port = palette && palette->window ? &palette->window->port : nullptr;
  pressed = 1;
  redraw_now(this);
  uint32_t entered = down;
  bool inside = true;
  ShortPoint at = where;
  for (;;) {
    int16_t result = 0;
    // The wait is timed so that the hold check below runs even while the pointer stays still.
    wait_for_mouse_change_timed(port, 0, kHoldPollSeconds, &at, nullptr, &result);
    if (result == kMouseReleased) break;
    const bool now_inside = tbx_point_in_rect(at, &bounds);
    if (now_inside != inside) {
      inside = now_inside;
      pressed = inside ? 1 : 0;
      // Coming back inside restarts the hold time, so only an unbroken stay opens the flyout.
      if (inside) entered = tbx_ticks_since_start();
      redraw_now(this);
    }
    // A hold leaves here without selecting a value, performing the command or updating last, so it
    // cannot count as the first half of a double click.
    if (slot_group && inside && tbx_ticks_since_start() - entered > tbx_double_click_ticks()) {
      show_tool_flyout(this, slot_group);
      pressed = 0;
      redraw_now(this);
      return true;
    }
  }
  last.any = true;
  last.ticks = tbx_ticks_since_start();
  last.where = at;
  last.button = this;
  inside = tbx_point_in_rect(at, &bounds);
  if (inside) {
    // On a double click the group's procedure takes the place of the selection and the command.
    if (double_click) {
      if (IconGroupDoubleClickProc proc = icon_group_double_click_proc(group->double_click_name)) proc(value);
    } else {
      // The value is selected before the command is performed, so the command finds the new choice
      // in the group.
      select_radio_group_value(group, value, true);
      unsigned char command[kPaletteLongName];
      to_pstring(group->command_name, command);
      perform(command, this, event);
    }
  }
  // Reset only now, so the button stays pressed while the command runs.
  pressed = 0;
  redraw_now(this);
  return true;
}

// Mirrors the reading constructor field by field; the 0 and the -1 fill the bytes it skips. The
// picture is stored first because the id that call returns goes into the record.
void rect_rb_icon_object::WriteIconTail(PaletteRecordWriter& writer) {
  writer.Short(store_palette_picture_resource(picture, picture_id, control_name));
  writer.Byte(0);
  writer.Byte(selected);
  writer.Byte(icon_flags);
  writer.Byte(pressed);
  writer.Short(value);
  writer.Short(spare_short);
  writer.Short(-1);
  writer.Name(note, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
}

void rect_rb_icon_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  WriteIconTail(writer);
  cursor += RecordSize();
}

// Home is a second copy of the position, so it has to follow each move.
void rect_rb_icon_object::Moved(int16_t dh, int16_t dv) {
  home_left = static_cast<int16_t>(home_left + dh);
  home_top = static_cast<int16_t>(home_top + dv);
}

void rect_rb_icon_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

// wanted stands for the whole flag byte, not for one bit of it. A grouped button hands the change
// to its group instead of setting its own flags.
void rect_rb_icon_object::SetEnabled(bool enabled, bool now) {
  const uint8_t wanted = enabled ? 0 : kIconDisabled;
  if (icon_flags == wanted) return;
  if (group) {
    set_radio_group_enabled(enabled, group, now);
  } else {
    icon_flags = wanted;
    Refresh(now);
  }
}

// wanted counts from the group's base id, while the slot group has a base of its own, so the
// number goes through an id: with base 100, 5 is id 105, which a slot based at 104 knows as 1. An
// id outside the slot's range leaves the slot unchanged.
void rect_rb_icon_object::SetShortValue(int16_t wanted, bool now) {
  select_radio_group_value(group, wanted, now);
  // The slot shows the icon of the selected member (its id, one past the toolbox index).
  if (slot_group && group) {
    const int16_t id = static_cast<int16_t>(group->base_id + wanted);
    if (in_range(slot_group, id)) select_radio_group_value(slot_group, static_cast<int16_t>(id - slot_group->base_id), now);
  }
}

// --- icon button with a second picture ------------------------------------------------------

rect_rb_icon_X_object::rect_rb_icon_X_object(PaletteRecordReader& reader, PaletteRecord* palette_)
    : rect_rb_icon_object(reader, palette_) {
  // This id follows the shared tail, which the base constructor has already read.
  second_picture_id = reader.Short();
  second_picture = find_palette_picture(second_picture_id);
}

rect_rb_icon_X_object::rect_rb_icon_X_object(int16_t id, PaletteRecord* palette_, const ShortRect& rect,
                                             PaletteRadioGroup* group_, bool blank)
    : rect_rb_icon_object(id, kIconButtonXKind, palette_, rect, group_, blank) {
  second_picture = blank_picture(rect, blank);
}

// Frees only the second picture; the base destructor then frees the first.
rect_rb_icon_X_object::~rect_rb_icon_X_object() { free_palette_picture(second_picture); }

// Calls the palette_obj version directly, so the frame, picture and slot mark of
// rect_rb_icon_object::Draw are not painted from here.
bool rect_rb_icon_X_object::Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  return palette_obj::Draw(offscreen, clip, pass);
}

void rect_rb_icon_X_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  WriteIconTail(writer);
  // Written after the shared tail, where the constructor reads it.
  writer.Short(store_palette_picture_resource(second_picture, second_picture_id, control_name));
  cursor += RecordSize();
}
