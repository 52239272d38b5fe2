// Parsed resources of a module, for the window layer's LoadMenu, LoadAccelerators,
// CreateDialog, LoadBitmap and LoadIcon. A null module means the program. Each look-up gives
// nullopt and sets the last error (ERROR_RESOURCE_*_NOT_FOUND, or ERROR_INVALID_DATA for a
// damaged resource) when it fails.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accelerator_table.h"
#include "dialog_template.h"
#include "menu_template.h"
#include "resource_file.h"
#include "resource_image.h"
#include "win32_module.h"

namespace plat {

std::optional<MenuTemplate> find_menu_template(HMODULE module, LPCSTR name);
std::optional<MenuTemplate> find_menu_template(HMODULE module, LPCWSTR name);
std::optional<AcceleratorTable> find_accelerator_table(HMODULE module, LPCSTR name);
std::optional<AcceleratorTable> find_accelerator_table(HMODULE module, LPCWSTR name);
std::optional<DialogTemplate> find_dialog_template(HMODULE module, LPCSTR name);
std::optional<DialogTemplate> find_dialog_template(HMODULE module, LPCWSTR name);
std::optional<ResourceImage> find_bitmap_image(HMODULE module, LPCSTR name);
std::optional<ResourceImage> find_bitmap_image(HMODULE module, LPCWSTR name);
// The icon's image for the size asked (see best_icon_entry).
std::optional<ResourceImage> find_icon_image(HMODULE module, LPCSTR name, int size);
std::optional<ResourceImage> find_icon_image(HMODULE module, LPCWSTR name, int size);

// The module's whole resource file; null when it has none.
std::shared_ptr<const ResourceFile> module_resource_file(HMODULE module);

// The folder of the executable, with a trailing '/'.
std::string program_folder();
// The program's own resource bundle; by default "<executable>.rsr" in the program folder. Set
// before the first resource call of the program module.
void set_program_resource_path(const std::string& path);
// The path a module file's resources are read from: its base name + ".rsr" beside it.
std::string resource_path_for_module_file(const std::string& module_path);

}  // namespace plat
