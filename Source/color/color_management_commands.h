// The proofing switch of a document, as the Canvas menu's toggle flips it and shows its check.
#pragma once

class canvas;

// Inverts the document's proofing; while on, the document shows its colours as the proof does.
void toggle_color_proofing(canvas* document);
bool color_proofing_on(canvas* document);
