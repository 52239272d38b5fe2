// The message of a command whose feature this build of the program does not have: the generic
// message alert says so, naming the feature, and nothing else changes.
#pragma once

#include <string>

constexpr int16_t kFeatureMessageList = 9001;
constexpr int16_t kFeatureUnavailableItem = 1;

// "<feature> is not available in this document."; the alert log receives it while alerts are
// logged.
void report_feature_unavailable(const char* feature);
// The text the alert shows for the feature (the list's item with ^0 replaced by the name).
std::wstring feature_unavailable_text(const char* feature);
