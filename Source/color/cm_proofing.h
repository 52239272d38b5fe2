// Proofing: a document's display simulates an output device through a proof profile. The flag
// is each document's own; the proof profile (by description) and the proofing intent are two
// persistent data sources, registered only while a ProofingDialogData lives (the proofing
// dialog, or one read).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/DataSource.h"

struct ProofingDialogData {
  template <typename T>
  using Source = Vantyr::Brisal::Framework::DataSource<T>;

  ProofingDialogData();

  Source<std::vector<std::wstring>> profiles;
  Source<std::wstring> profileSelected;
  Source<short> renderingIntent;
  Source<bool> turnOn;
  Source<bool> turnOnEnabled;
};

// The file of the chosen proof profile among the output profiles; empty when none matches.
std::wstring proofing_profile_path();
// The proofing intent as the interface's constant.
int32_t proofing_icm_intent();
std::wstring read_proofing_text(const std::string& name);
// The "CM Color Proofing" dialog: on OK the current document's proofing follows the check box
// and every open document is redrawn with the confirmed profile and intent.
void run_color_proofing_dialog();
