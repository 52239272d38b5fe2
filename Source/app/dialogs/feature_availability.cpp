/*
 * Builds the unavailable-feature sentence as wide text, puts the name in and hands it as bytes to
 * the message alert.
 */
#include "app/dialogs/feature_availability.h"

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "QZCharset.h"

std::wstring feature_unavailable_text(const char* feature) {
  const std::wstring name = mb_to_w(feature ? feature : "");
  std::wstring text;
  // Without the list the sentence is still shown, in English.
  if (!get_indexed_wstring(text, kFeatureMessageList, kFeatureUnavailableItem)) text = L"^0 is not available in this document.";
  const size_t at = text.find(L"^0");
  // Only the first ^0 is replaced; a list text without one is shown as it stands.
  if (at != std::wstring::npos) text.replace(at, 2, name);
  return text;
}

void report_feature_unavailable(const char* feature) {
  alert_message_text(w_to_mb(feature_unavailable_text(feature)).c_str());
}
