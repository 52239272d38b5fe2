// Alerts: modal dialogs from 'ALRT' templates and their item lists, with four substitution
// texts ^0..^3 put into their texts, in three styles that differ in the icon they show.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

// Styles.
constexpr int16_t kTbxAlertPlain = 1;
constexpr int16_t kTbxAlertQuestion = 2;
constexpr int16_t kTbxAlertCaution = 3;

// The substitution texts of the alerts that follow; a null one stays as it was.
void tbx_set_alert_params(const unsigned char* p0, const unsigned char* p1, const unsigned char* p2,
                          const unsigned char* p3);
// The caption of the alerts that follow, shown in a title bar over them; null or empty: none,
// the alert is a bare box.
void tbx_set_alert_title(const unsigned char* title);
// The item that ended the alert; -1 when the template or its item list is missing. The filter
// (null: the standard one) sees every event first.
int16_t tbx_show_alert(int16_t alert_id, TbxModalFilterProc filter);
int16_t tbx_show_alert_style2(int16_t alert_id, TbxModalFilterProc filter);
int16_t tbx_show_alert_style3(int16_t alert_id, TbxModalFilterProc filter);
int16_t tbx_run_alert(int16_t alert_id, TbxModalFilterProc filter);
int16_t tbx_alert_with_filter(int16_t alert_id, TbxModalFilterProc filter);

namespace tbx {
// The text with ^0..^3 replaced by the substitution texts (a length-prefixed result, cut at 255).
void substitute_alert_params(const unsigned char* text, unsigned char* out);
// Puts the substitution texts into a dialog's items: alerts take them in every text-bearing
// item, other dialogs in their static texts.
void substitute_dialog_params(TbxDialogPtr dialog, bool static_text_only);
int16_t run_alert(int16_t alert_id, int16_t style, TbxModalFilterProc filter);
}  // namespace tbx
