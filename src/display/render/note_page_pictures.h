#pragma once

// Pictures in pages that Qt's readers do not decode (Photoshop and Paint Shop Pro
// composites, CMYK JPEG) go to the note pictures' decoders: one decoder for every page the
// reader shows or draws.

#include "richtext/render/page_picture.h"

namespace sv {

const PagePictureDecoder& notePagePictureDecoder();

} // namespace sv
