/*
 * Keeps the proof profile and intent in named data sources and the on/off flag in each document.
 * The readers first look for a living source and otherwise build a ProofingDialogData just long
 * enough to read one, so they work with or without the dialog open. The dialog writes the flag to
 * the current document only, then refreshes all open canvases.
 */
#include "color/cm_proofing.h"

#include <memory>

#include "color/CMDocument.h"
#include "color/CMSManager.h"
#include "color/cm_settings.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/Dialog.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"

using Vantyr::Brisal::Framework::DataSource;
using Vantyr::Brisal::Framework::Dialog;
using Vantyr::Brisal::Framework::find_data_source;

ProofingDialogData::ProofingDialogData()
    : profiles("Dialog-CMProofing-Profiles", {}, false),
      profileSelected("Dialog-CMProofing-Profiles-Selected", CMSManager::DefaultCmykProfileName(), true),
      renderingIntent("Dialog-CMProofing-RenderingIntent", kIntentIndexRelative, true),
      turnOn("Dialog-CMProofing-TurnOn", false, false),
      turnOnEnabled("Dialog-CMProofing-TurnOn-Enabled", current_canvas != nullptr, false) {
  fill_profile_list(CMSManager::Instance()->outputProfiles, profiles, profileSelected);
  // The check box starts from the document's own flag, not from a stored value. Listeners are told
  // only if that differs from the initial false.
  if (current_canvas && current_canvas->colour_document) {
    const bool on = current_canvas->colour_document->IsProofing();
    if (on != turnOn.GetValue()) {
      turnOn.MutableValue() = on;
      turnOn.NotifyListeners();
    }
  }
}

std::wstring read_proofing_text(const std::string& name) {
  // While the dialog is open this finds its live source, so the text returned is the current
  // selection even before OK.
  if (DataSource<std::wstring>* source = find_data_source<std::wstring>(name)) return source->GetValue();
  ProofingDialogData record;
  // The lookup is repeated while record is alive, since its constructor registers the sources and
  // they go away with it. A name it does not register gives empty text.
  DataSource<std::wstring>* source = find_data_source<std::wstring>(name);
  return source ? source->GetValue() : std::wstring();
}

std::wstring proofing_profile_path() {
  return profile_key_for_description(CMSManager::Instance()->outputProfiles,
                                     read_proofing_text("Dialog-CMProofing-Profiles-Selected"));
}

int32_t proofing_icm_intent() {
  // Index 0 remains only if the source cannot be found even with a record in place; a fresh record
  // itself starts from kIntentIndexRelative.
  int16_t index = 0;
  if (DataSource<short>* source = find_data_source<short>("Dialog-CMProofing-RenderingIntent")) {
    index = source->GetValue();
  } else {
    ProofingDialogData record;
    if (DataSource<short>* made = find_data_source<short>("Dialog-CMProofing-RenderingIntent"))
      index = made->GetValue();
  }
  return icm_intent_from_setting(index);
}

void run_color_proofing_dialog() {
  // Declared before the dialog so that it is destroyed after it, and the sources outlast the
  // layout that uses them.
  ProofingDialogData data;
  std::unique_ptr<Dialog> dialog(Dialog::Load(TQZStringUTF8("CM Color Proofing")));
  if (!dialog) return;
  Vantyr::Brisal::Framework::Button* closer = dialog->DoModal();
  if (!closer || closer != dialog->okButton) return;
  if (current_canvas && current_canvas->colour_document)
    current_canvas->colour_document->SetProofing(data.turnOn.GetValue());
  // The profile and intent are shared, so documents other than the current one may look different
  // too. data is still alive here, so proofing reads made during the redraw find its sources
  // directly.
  for (BrslEditArea* area : window_menu_documents())
    if (area && area->GetCanvas()) area->GetCanvas()->refresh_after_profile_change();
}
