// What storing a document in a pattern or nozzle library asks and makes: the item's name, from a
// dialog whose OK stays dimmed while the name is empty and which refuses names of 32 characters
// or more (alert 335); and the layer of the document's pixels that the library stores.
#pragma once

#include <cstdint>
#include <string>

class layer;
class picture;
struct ItemLibraryFile;

// Offers name (a file name, UTF-8) in the system's letters and gives back the name typed, in the
// system's letters as the library keeps names. False when the dialog was cancelled or is missing.
// note, when given, is shown in item 4.
bool ask_library_item_name(int16_t dialog_id, std::string& name, const std::string* note);
// A new layer of the picture's pixels, name and tiling; null when memory is lacking.
layer* library_layer_of(picture* document);
// True to store under the name: no item of that name yet, or the person agreed to replace it
// (the alert's answer 2 keeps the old one).
bool may_store_library_item(ItemLibraryFile* library, const unsigned char* name, int16_t replace_alert);
