// The brush library's current names and where its folders and files lie. A library is a folder
// of category folders; every library, category folder and variant file can exist twice, in the
// application copy (base 0, what the program ships) and in the user copy (any other base,
// callers pass 3), where everything the program writes goes. Names are held in the system
// character set and converted to the file names' character set (UTF-8) when a path is built.
#pragma once

#include <cstdint>
#include <string>

#include "app/text/pstring_helpers.h"
#include "QZStringUTF8.h"
#include "tbx_basics.h"

constexpr int16_t kApplicationBase = 0;
constexpr int16_t kUserBase = 3;
// Content names of the contents manager: the brush libraries' folder and the default library.
constexpr int16_t kBrushesFolderContentName = 15;
constexpr int16_t kDefaultLibraryContentName = 16;
constexpr int16_t kLibraryNameLimit = 63;

// The current names, each length-prefixed. The library name holds at most 63 characters.
extern unsigned char current_brush_library_name[64];
extern PStr255 current_variant_label;
extern PStr255 current_category_label;
extern PStr255 current_category_name;
extern PStr255 current_variant_name;
// The category last chosen in the category selector, also while categories are browsed.
extern PStr255 shown_category_name;
// The variant whose settings the current brush record holds, and its category. They hold whole
// names (not only 31 characters), so that a long name's settings are saved to its own files.
extern PStr255 loaded_variant_name;
extern PStr255 loaded_category_name;
// The library the loaded variant came from: after a switch of library, and until a variant of
// the new one is chosen, the variant in use still belongs to the old library, and its settings
// are saved there.
extern unsigned char loaded_library_name[64];
// The 1-based cell of the current variant in the variant selector; 0 none; -1 right after the
// current variant was deleted.
extern int16_t current_variant_number;
// Set while the tabbed brush selector browses categories: choosing one then changes the
// selectors but not the current category.
extern uint8_t category_browsing;
// No library, category or variant chosen or loaded, as at a process's start: for starting over
// within one process.
void forget_brush_library_choice();

// The buffers themselves.
unsigned char* get_current_category_name();
unsigned char* get_current_variant_name();
unsigned char* get_current_variant_label();
unsigned char* get_current_category_label();
unsigned char* get_current_library_name();
void set_current_category_names(const unsigned char* name, const unsigned char* label);
void set_current_variant_names(const unsigned char* name, const unsigned char* label);
// The label is the substitution's text for (list, index, name), else the name.
void set_current_variant_names_localised(const unsigned char* name, int16_t list, int16_t index);

// The library folder's name for a name as a script, a command or a setting gives it: the text
// after the last "." becomes " Brushes"; at most 63 characters. name and out may be the same.
void normalize_brush_library_name(const unsigned char* name, unsigned char* out);
// Converts in place between the system character set and the file names' character set
// (to_system non-zero: from the files' set). Returns text.
unsigned char* convert_pstring_text(unsigned char* text, int16_t to_system);
// A copy of the category name in the file names' character set.
void category_name_to_portable(const unsigned char* category, unsigned char* out);
// The file names' bytes of a length-prefixed system-set name.
std::string portable_name_bytes(const unsigned char* name);
// The length-prefixed system-set name of file-name bytes.
void system_name_from_bytes(const std::string& bytes, unsigned char* out);

// Folders, each ending with the separator. The library name is used as it is.
// The user base is the user's content folder, or, in a run whose settings are not kept, a
// private folder of the run that remove_private_user_copy takes away at the end.
std::string private_user_copy_folder();
void remove_private_user_copy();
void brush_library_root_path(TQZStringUTF8& out, int16_t base);
void brush_library_folder_path(const unsigned char* library, TQZStringUTF8& out, int16_t base);
void brush_category_folder_path(const unsigned char* library, const unsigned char* category, TQZStringUTF8& out,
                                int16_t base);
// The files of a variant.
void variant_definition_path(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                             TQZStringUTF8& out, int16_t base);
// The same in the current library.
void variant_definition_path(const unsigned char* category, const unsigned char* variant, TQZStringUTF8& out,
                             int16_t base);
// "c_" + variant + ".xml" in the user copy of the current library's category.
void variant_current_settings_path(const unsigned char* category, const unsigned char* variant, TQZStringUTF8& out);
void variant_current_settings_path(const unsigned char* library, const unsigned char* category,
                                   const unsigned char* variant, TQZStringUTF8& out);
// variant + ".jpg": the captured dab.
void variant_picture_path(const unsigned char* category, const unsigned char* variant, TQZStringUTF8& out,
                          int16_t base);
void variant_picture_path(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                          TQZStringUTF8& out, int16_t base);
// variant + ".nib" (the 30 x 30 icon) and variant + ".stk" (the 151 x 24 stroke preview).
void variant_icon_path(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                       TQZStringUTF8& out, int16_t base);
void variant_stroke_preview_path(const unsigned char* library, const unsigned char* category,
                                 const unsigned char* variant, TQZStringUTF8& out, int16_t base);
// "CategoryData.xml" in the user copy of the current library's category.
void category_data_path(const unsigned char* category, TQZStringUTF8& out);
void category_data_path(const unsigned char* library, const unsigned char* category, TQZStringUTF8& out);

// 3 when the user copy of the category folder holds the variant's definition, else 0.
int16_t variant_definition_base(const unsigned char* library, const unsigned char* category,
                                const unsigned char* variant);
// Whether either copy holds the variant's definition.
bool variant_definition_exists(const unsigned char* library, const unsigned char* category,
                               const unsigned char* variant);
// A file counts as a variant definition when it is not a folder, its name does not begin with
// "." or "c_", it is not "CategoryData.xml" and its extension is "xml".
bool is_variant_definition_name(const std::string& file_name);
bool path_is_folder(const TQZStringUTF8& path);
bool path_is_file(const TQZStringUTF8& path);
