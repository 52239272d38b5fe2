// Hands the document redraw what it reads of the clone brushes: the tracing-paper switch, the
// current brush's clone offset and the clone-source marker. The document library sits below the
// painting code, so it reaches these through its redraw and compositor service tables.
#pragma once

void install_document_view_hooks();
