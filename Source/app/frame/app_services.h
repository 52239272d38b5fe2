// The application services beside the start-up sequence: the tablet, the application switch,
// the document named on the command line, palette placement and immediate redraws.
#pragma once

#include <cstdint>

#include "win32_types.h"

struct TbxWindowRecord;
class TWIN_QZTablet;

// The tablet, made at start-up (the process ends through the layer when it cannot be made) and
// deleted when the program quits.
bool create_tablet();
void delete_tablet();
bool tablet_present();
// The tablet object, null before create_tablet and after delete_tablet.
TWIN_QZTablet* tablet_object();

// The program goes to the background / comes back to the front (the clipboard bridge's
// operations 3 and 4).
void app_suspend();
void app_resume(bool clipboard_changed);

// Opens (or prints), through the document-file area's open_document_file, the first document of the command line, once: later calls return the first
// call's result. A count of 0 or less is returned as it is.
int32_t open_command_line_document();
// Forgets that the command line was taken, for a new run in the same process.
void reset_command_line_document();

// Moves each palette window whose normal position lies off the visible monitors onto them;
// reposition_palette_windows re-measures the monitors first (on a display change).
void place_palette_windows_on_monitors();
void reposition_palette_windows(intptr_t, intptr_t, intptr_t);

// Redraws a layer window at once through its handler record's update procedure.
void redraw_window_now(TbxWindowRecord* window);
// Every layer window waiting for an update is redrawn at once, for a caller whose loop takes no
// events meanwhile (a modal question, a script played synchronously).
void redraw_windows_waiting_for_updates();

// The script command "change_file" (opcode 59): registers itself (mode 0), parses the quoted
// file name of a text line into a record (1), prints a record as a line (2), makes the open
// document of that name current on playback (3) and passes over a record (4). False when the
// name cannot be read.
struct ScriptSession;
struct ScriptRecordHeader;
constexpr int16_t kChangeFileOpcode = 59;
constexpr uint16_t kChangeFileOpcodeFlags = 0;
bool change_file_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Listeners of the palette mode: each follows one data source and hands its changes to the
// listener object it owns. The visibility handler follows the docked palettes' width.
#include "Framework/DataSource.h"
#include "Framework/SharedNames.h"

constexpr const char* kDockedPalettesWidthSource = Vantyr::Brisal::Framework::kDockedPalettesWidthSource;

class PaletteModeHandler : public Vantyr::Brisal::Framework::IDataListener {
 public:
  // Takes the listener object over; follows the source when there is one.
  PaletteModeHandler(Vantyr::Brisal::Framework::IDataSource* source,
                     Vantyr::Brisal::Framework::IDataListener* owned);
  ~PaletteModeHandler() override;
  PaletteModeHandler(const PaletteModeHandler&) = delete;
  PaletteModeHandler& operator=(const PaletteModeHandler&) = delete;
  void DataChanged(Vantyr::Brisal::Framework::IDataSource* source) override;
  Vantyr::Brisal::Framework::IDataListener* Owned() const { return owned_; }

 private:
  Vantyr::Brisal::Framework::IDataListener* owned_;
};

class PaletteModeVisibilityHandler : public PaletteModeHandler {
 public:
  // The source is the registry's "docked-palettes-width"; without it the handler follows none.
  explicit PaletteModeVisibilityHandler(Vantyr::Brisal::Framework::IDataListener* owned);
};

class PaletteModeTabHandler : public PaletteModeHandler {
 public:
  using PaletteModeHandler::PaletteModeHandler;
};
