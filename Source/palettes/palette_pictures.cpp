#include "palettes/palette_pictures.h"

#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {
constexpr int8_t kHandleIsResource = 0x20;
}

TbxHandle find_palette_picture(int16_t number) { return find_palette_resource(kPalettePictureType, number); }

TbxHandle find_palette_resource(uint32_t type, int16_t number) {
  if (number == kNoPalettePicture) return nullptr;
  const int16_t was_loading = tbx_resource_loading() ? 1 : 0;
  tbx_set_resource_loading(0);
  TbxHandle picture = tbx_find_resource_in_current_file(type, number);
  tbx_set_resource_loading(was_loading);
  if (!picture) {
    char message[64];
    std::snprintf(message, sizeof message, "J3PC loaded failed, id = %d", number);
    alert_message_text(message);
  }
  return picture;
}

bool load_palette_picture(TbxHandle picture, int16_t resource_file) {
  if (!picture) return false;
  // A resource found without loading has a block of no bytes until its data are read.
  if (!(tbx_get_handle_state(picture) & kHandleIsResource)) return *picture != nullptr;
  const int16_t previous = tbx_selected_resource_file();
  if (resource_file != -1) tbx_select_resource_file(resource_file);
  tbx_load_resource_data(picture);
  if (resource_file != -1) tbx_select_resource_file(previous);
  return *picture != nullptr && tbx_get_handle_size(picture) > 0;
}

void free_palette_picture(TbxHandle picture) {
  if (!picture) return;
  if (tbx_get_handle_state(picture) & kHandleIsResource) tbx_release_resource_memory(picture);
  else tbx_free_handle(picture);
}

int16_t store_palette_picture_resource(TbxHandle picture, int16_t number, const unsigned char* name) {
  if (!picture) return kNoPalettePicture;
  static int16_t next_number = 0;
  if (number == kNoPalettePicture) {
    number = next_number++;
  } else {
    const int16_t was_loading = tbx_resource_loading() ? 1 : 0;
    tbx_set_resource_loading(0);
    TbxHandle stored = tbx_find_resource_in_current_file(kPalettePictureType, number);
    tbx_set_resource_loading(was_loading);
    // A picture read from this very file under this number is stored already; freeing it would
    // take the caller's picture away.
    if (stored == picture) return number;
    if (stored) detach_and_free_resource(stored);
  }
  // A picture that belongs to another file is stored as a copy; the caller's stays where it is.
  const bool copied = (tbx_get_handle_state(picture) & kHandleIsResource) != 0;
  if (copied && tbx_duplicate_handle(&picture) != 0) return number;
  tbx_add_resource_to_file(picture, kPalettePictureType, number, name);
  if (tbx_last_resource_result() != 0) {
    // A name the file cannot take should not lose the picture.
    static const unsigned char kNoName[1] = {0};
    tbx_add_resource_to_file(picture, kPalettePictureType, number, kNoName);
    if (const TbxResult error = tbx_last_resource_result(); error != 0) {
      char message[96];
      std::snprintf(message, sizeof message, "AddResource error %d\n type '%c%c%c%c', id %d", static_cast<int>(error),
                    static_cast<char>(kPalettePictureType >> 24), static_cast<char>(kPalettePictureType >> 16),
                    static_cast<char>(kPalettePictureType >> 8), static_cast<char>(kPalettePictureType), number);
      alert_message_text(message);
    }
  }
  tbx_set_resource_attrs(picture, static_cast<int16_t>(tbx_get_resource_attrs(picture) | kTbxResPurgeable));
  tbx_save_resource(picture);
  tbx_take_over_resource(picture);
  if (copied) tbx_free_handle(picture);
  return number;
}
