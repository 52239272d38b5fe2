// The program's private clipboard, a layer only this program understands (any kind of layer,
// text, shapes and groups too), and its exchange with
// the system clipboard: other programs see it as a picture ('PICT', a device-independent bitmap
// behind a 10-byte header) once the program hands it over, and what they copy comes back in as a
// new clipboard layer. Also the enable state of the edit commands that follows it.
#pragma once

#include <cstdint>
#include <functional>

class cruiser;
class layer;

// Set while the private clipboard holds something the system clipboard has not been given yet.
extern uint8_t clipboard_export_pending;
// Set when the system clipboard's picture could not be taken in (too large, damaged or of a kind
// the program does not read); the next paste says so.
extern uint8_t clipboard_import_refused;
constexpr int16_t kAlertClipboardImport = 136;
// The system clipboard's change count as last seen.
extern int16_t system_clipboard_count;
// Set while an export asks whether a large picture is to be handed over: nothing else is put on
// the system clipboard meanwhile.
extern uint8_t clipboard_export_busy;

// Limits of the exchange.
constexpr int32_t kClipboardAskBytes = 0x80000;      // larger exports ask first
constexpr int32_t kClipboardMostPixels = 64000000;   // larger imports are refused
constexpr int16_t kAlertClipboardExport = 132;
constexpr int16_t kClipboardSizeQuestion = 452;  // items of string list 1
constexpr int16_t kClipboardLayerName = 357;

// What the clipboard holds, null when empty.
cruiser* private_clipboard_item();
// The clipboard's content when it is a layer with pixels; null when empty or when it holds a
// text layer, a shape or a group.
layer* private_clipboard_layer();
// The clipboard takes the item (null: empties it); it is to be handed over on the next switch.
void set_private_clipboard(cruiser* item);
// The layer combined row after row over the paper colour by its own combine settings (its
// selection restriction left out): take gets each row's index, the combined row and the layer's
// own row. False when the layer has no pixels or the rows cannot be had.
bool combine_layer_over_paper(layer* k, uint32_t paper,
                              const std::function<void(int16_t, const uint32_t*, const uint32_t*)>& take);
// Hands the clipboard layer to the system clipboard as a picture, asking first when it is large.
void export_clipboard_to_system();
// Replaces the private clipboard by the system clipboard's picture, or empties it.
void import_system_clipboard();

// Recomputes the enable state of Cut, Copy and Paste in their three data sources (listeners
// hear only a change).
void refresh_edit_command_sources();
// Takes in a change of the system clipboard first, then refreshes the sources.
void update_edit_command_sources();
