// The auto-painting style files: one XML document per style in the style folder, read once into
// the style table, and the custom style's own file, written at quit while the custom style is
// the chosen one and read at start-up; and the smart-stroke style files, read once into their
// table. Both folders are listed in one order (by file name) so that the tables and the menus
// built from the same folders stay aligned.
#pragma once

#include <string>
#include <vector>

#include "brushes/auto_painting_style.h"

// Fills the style table from the style folder the first time; true when it holds a style.
bool load_auto_painting_styles();
// Fills the smart-stroke table the first time; true when it holds a style.
bool load_smart_stroke_styles();
// The custom style file into the custom style, which then becomes the chosen one.
void read_custom_style_file();
// Writes the custom style to its file (nothing when the file cannot be made).
void write_custom_style_file();
// Quit: the style pop-up's item stored as 'SAPS' 1 of the settings file (the custom style file
// deleted first; nothing while no pop-up is bound). Start-up: the palette marked ready, the
// custom style file read and, unless it made the custom style the chosen one, the stored item
// put back into the pop-up.
void store_auto_painting_state();
void restore_auto_painting_state();
// The quit's order: the item stored, then the custom style written only while it is chosen, so
// that the file exists after a quit exactly when the custom style was the chosen one.
void save_auto_painting_state_at_quit();
// "True" is true; anything else, "true" included, is false.
bool parse_style_bool(const std::string& text);

// The folders' style files in their listing order; the folder paths end with the separator.
std::string auto_painting_style_folder();
std::string smart_stroke_style_folder();
std::string custom_style_file_path();
std::vector<std::string> list_style_files(const std::string& folder);

// The text of a style file's custom style, exactly as the writer puts it in the file.
std::string custom_style_text(const AutoPaintingStyle& style);
// Reads one style document into the style: the three settings elements each only when present.
// False when the file does not parse.
bool read_style_file(const std::string& path, AutoPaintingStyle& style);
// Reads one smart-stroke document; false when it does not parse.
bool read_smart_stroke_file(const std::string& path, SmartStrokeStyle& style);
// The named attribute of the first element of that name directly below the root; empty when
// either is missing. False when the file does not parse.
bool read_style_name(const std::string& path, const char* element, std::string* name);
