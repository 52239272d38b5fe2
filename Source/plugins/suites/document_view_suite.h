// "AI Document View Suite" as the host provides it: the centre of the front document's view in
// artwork coordinates. Plug-ins that need the view's mapping use the picture suite; the other
// entries are there so that plug-ins written against the full interface find a table.
#pragma once

#include <cstdint>

#include "plugins/suites/art_suites.h"

void fill_document_view_suite(DocumentViewSuite& suite);

int32_t kmwGetDocumentViewCenter(KmwFixedPoint* centre);
