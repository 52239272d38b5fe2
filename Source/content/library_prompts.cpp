/*
 * Puts a two-button question about a library or item to the user, and tells whether a resource
 * file is still in use. The question is built from string-list items: the action picks a format
 * and two button titles, the type picks a noun, and the format is filled with the noun and the
 * item's name. The finished texts go into the dialog before it is shown, and a loop then waits for
 * one of the two buttons. The open-file test is independent of the dialog and compares reference
 * numbers.
 */
#include "content/library_prompts.h"

#include <cstring>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "commands/menu_state.h"
#include "app/text/string_lists.h"
#include "brushes/looks/look_library.h"
#include "content/contents_manager.h"
#include "content/papers/paper_library.h"
#include "content/gradients/gradient_library.h"
#include "content/weaves/weave_library.h"
#include "effects/lighting/light_library.h"
#include "Framework/CStringSubstitution.h"
#include "scripts/script_library.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "tbx_text.h"

namespace {

constexpr int16_t kFrameTexts = 400;
constexpr int16_t kMessages = 1;
constexpr int16_t kFirstButtonItem = 1, kSecondButtonItem = 2, kMessageItem = 3;

// Where each library type's name for the prompt lies (list 0: no name).
struct TypeName {
  int16_t list;
  int16_t item;
};
// Indexed directly by type number, so the unused entry 0 must stay. The range check in
// confirm_library_action has to match the last index, 12.
constexpr TypeName kTypeNames[] = {
    {0, 0},
    {kFrameTexts, 36},   // 1 paper
    {kMessages, 289},    // 2 selections and paths
    {kFrameTexts, 25},   // 3 brush looks
    {kFrameTexts, 28},   // 4 scripts
    {kMessages, 233},    // 5 image portfolio
    {kFrameTexts, 27},   // 6 gradients
    {kFrameTexts, 26},   // 7 weaves
    {0, 0},              // 8 lighting
    {kFrameTexts, 37},   // 9 patterns
    {kFrameTexts, 29},   // 10 nozzles
    {kFrameTexts, 135},  // 11 brush library
    {kFrameTexts, 136},  // 12 brush variant
};

// The format, the first and the second button's title of each action.
struct ActionTexts {
  int16_t format, first, second;
};
constexpr ActionTexts kActions[] = {{30, 32, 33}, {31, 34, 35}};

// The first byte of the fetched text is its length, at most 255, so 256 bytes hold any item. List
// 0 gives an empty string without a lookup.
std::string list_text(int16_t list, int16_t item) {
  if (list == 0) return {};
  unsigned char text[256] = {};
  get_indexed_pstring(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The format filled C-style: each "%s" in turn takes the next argument, "%%" stays one "%".
std::string fill_format(const std::string& format, const std::string* args, size_t count) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // A "%" that ends the format, or stands before any other character, is copied as it is.
    // Inserted arguments are not scanned again, so a name containing "%s" stays intact.
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's') {
        // A "%s" beyond the last argument is dropped.
        if (next < count) out += args[next++];
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

void set_item_text(TbxDialogPtr d, int16_t item, const std::string& text) {
  void* handle = dialog_item_handle(d, item);
  if (!handle) return;
  unsigned char p[256];
  // Cut to 255 bytes, the most a length byte can count; with it the text just fills p.
  tbx_cstr_to_pstr(text.substr(0, 255).c_str(), p);
  // The message is a text item and the other two are buttons, so only their handles may be cast to
  // a control.
  if (item == kMessageItem) tbx_set_item_text(handle, p);
  else tbx_set_control_title(static_cast<TbxControlHandle>(handle), p);
}

}  // namespace

int16_t confirm_library_action(int16_t type, const unsigned char* name, int16_t action) {
  TbxDialogPtr d = new_dialog_centered(kLibraryPromptDialog, nullptr, kTbxInFront);
  if (!d) return 0;
  OwnedDialog owner(d);
  std::string format, first, second;
  if (action == 0 || action == 1) {
    const ActionTexts& texts = kActions[action];
    format = list_text(kFrameTexts, texts.format);
    first = list_text(kFrameTexts, texts.first);
    second = list_text(kFrameTexts, texts.second);
  }
  const TypeName none{0, 0};
  // A type outside 1 to 12 reads as list 0, so the question appears with an empty type name.
  const TypeName& where = type >= 1 && type <= 12 ? kTypeNames[type] : none;
  const std::string type_name = list_text(where.list, where.item);
  std::string shown_name = name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
  std::string substituted;
  if (CStringSubstitution::Instance()->SubstituteString(shown_name, substituted)) shown_name = substituted;
  // The type name comes twice so that a format can use it again after the item's name.
  const std::string args[] = {type_name, shown_name, type_name};
  set_item_text(d, kMessageItem, fill_format(format, args, 3));
  set_item_text(d, kFirstButtonItem, first);
  set_item_text(d, kSecondButtonItem, second);
  tbx_show_window(d);
  draw_default_button_ring(d);
  ModalMenusScope modal;
  // Any other item just continues the loop; only the two buttons end it.
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kFirstButtonItem) return 1;
    if (item == kSecondButtonItem) return 0;
  }
}

bool library_file_is_open(int16_t resource_file) {
  // -1 means no file; without this test it would match any library whose number is also -1.
  if (resource_file == -1) return false;
  ContentsManager* contents = ContentsManager::Instance();
  // The numbers are read afresh on each call, so an answer holds only until a library is switched.
  const int16_t open[] = {
      paper_library_item().GetRefNum(),
      weave_library_item().GetRefNum(),
      gradient_library_item().GetRefNum(),
      contents->SelectionLibrary().GetRefNum(),
      get_look_library_refnum(),
      light_library_refnum(),
      script_library_res_file(),
      contents->Preferences().GetRefNum(),
  };
  for (int16_t number : open)
    if (number == resource_file) return true;
  return false;
}
