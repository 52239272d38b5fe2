/*
 * Checks that the command, control and tool group names stored in the palette resources can be
 * resolved by the program's name tables. Each resource is read into a temporary palette, walked by
 * NameWalk and disposed of again, while the faults and totals gather in one report. A palette that
 * cannot be read becomes a fault itself and does not stop the check.
 */
#include "palettes/palette_name_check.h"

#include "commands/control_names.h"
#include "commands/menu_command_names.h"
#include "palettes/PaletteRecord.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_windows.h"
#include "palettes/popup_object.h"
#include "palettes/quickdraw_rect_object.h"
#include "tbx_resource.h"

namespace {

constexpr uint32_t kPaletteType = fourcc("J3PA");

// Converts a length-prefixed string: the first byte holds the count, so a 3 there takes the three
// bytes after it. The result is a copy that no longer depends on the palette's memory.
std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Walks one palette at a time and adds to a report it holds by reference, so the report must
// outlive the walker. The id set by Palette labels every fault found until the next call.
class NameWalk {
 public:
  explicit NameWalk(PaletteNameReport& report) : report_(report) {}

  void Palette(int16_t id, PaletteRecord& palette) {
    id_ = id;
    // Radio groups are checked first; their faults carry an empty object name because the name
    // belongs to the group and not to an object.
    for (PaletteRadioGroup* group : palette.radio_groups) {
      if (!group->command_name.empty() && menu_command_from_name(group->command_name.c_str()) < 0) Fault("", group->command_name);
      if (!group->double_click_name.empty() && tool_group_from_name(group->double_click_name.c_str()) < 0)
        Fault("", group->double_click_name);
    }
    Objects(palette.objects);
    for (PalettePageRecord* page : palette.pages) Objects(page->objects);
  }

 private:
  void Fault(const std::string& object, const std::string& name) { report_.faults.push_back({id_, object, name}); }

  void Control(const std::string& object, const unsigned char* name) {
    // An empty name means that nothing is bound and is no fault; a negative id from the lookup
    // marks a name the table does not know.
    if (name[0] != 0 && control_id_from_name(text(name).c_str()) < 0) Fault(object, text(name));
  }

  void Command(const std::string& object, const unsigned char* name) {
    if (name[0] != 0 && menu_command_from_name(text(name).c_str()) < 0) Fault(object, text(name));
  }

  void Objects(TQueue& list) {
    // The list is a ring closed by its own head, which is no object, so the walk ends there and an
    // empty list runs no step. The cast relies on every other node being a palette_obj.
    for (TQueue* n = list.next; n != &list; n = n->next) {
      auto* object = static_cast<palette_obj*>(n);
      const std::string who = text(object->control_name);
      // Counted before the kind is looked at, so objects without names to check are in the total
      // too.
      ++report_.objects;
      // The kind is the only guide to the object's real type, so each case must cast to the class
      // that belongs to its kind.
      switch (object->kind) {
        case kIconButtonKind:
          Control(who, static_cast<rect_rb_icon_object*>(object)->bind_name);
          break;
        case kQuickdrawRectKind: {
          auto* area = static_cast<quickdraw_rect_object*>(object);
          Control(who, area->click_name);
          Control(who, area->bind_name);
          Control(who, area->draw_name);
          break;
        }
        case kMaskedPictureKind: {
          auto* picture = static_cast<masked_24_bit_object*>(object);
          Control(who, picture->action_name);
          Control(who, picture->bind_name);
          Control(who, picture->update_name);
          break;
        }
        case kProgramAreaKind: {
          auto* area = static_cast<rect_program_object*>(object);
          // Here the click name is looked up as a menu command, whereas the click name of a
          // quickdraw rectangle above is looked up as a control.
          Command(who, area->click_name);
          Control(who, area->bind_name);
          Control(who, area->draw_name);
          break;
        }
        case kSliderKind: {
          auto* slider = static_cast<slider_object*>(object);
          Command(who, slider->command_name);
          Control(who, slider->bind_name);
          break;
        }
        case kTextLabelKind:
          Control(who, static_cast<text_object*>(object)->bind_name);
          break;
        case kPopupKind: {
          auto* popup = static_cast<popup_object*>(object);
          Command(who, popup->command_name);
          Control(who, popup->bind_name);
          break;
        }
        case kCheckBoxKind: {
          auto* box = static_cast<check_box_object*>(object);
          Command(who, box->command_name);
          Control(who, box->bind_name);
          break;
        }
        default:
          break;  // kinds that carry no name of the tables
      }
    }
  }

  PaletteNameReport& report_;
  int16_t id_ = 0;
};

}  // namespace

PaletteNameReport check_palette_names() {
  PaletteNameReport report;
  NameWalk walk(report);
  const int16_t count = tbx_count_resources_of_type(kPaletteType);
  // Resource indexes run from 1 up to and including the count.
  for (int16_t i = 1; i <= count; ++i) {
    TbxHandle resource = tbx_find_resource_by_index(kPaletteType, i);
    if (!resource) continue;
    int16_t id = 0;
    // The index only enumerates; the resource's id is what the palette is read by and what its
    // faults are reported under.
    tbx_read_resource_info(resource, &id, nullptr, nullptr);
    PaletteRecord* palette = read_palette_resource(id);
    if (!palette) {
      // The fault stands in the list with a message in place of a name, and the palette is left
      // out of the palettes total.
      report.faults.push_back({id, "", "(the palette resource cannot be read)"});
      continue;
    }
    ++report.palettes;
    walk.Palette(id, *palette);
    // The palette was read only for this check and is released before the next one; the report
    // keeps its own copies of the names.
    dispose_palette(palette);
  }
  return report;
}
