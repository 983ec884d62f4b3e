#pragma once
// Helpers the report units share.
#include "platform/graphics/Graphics.h"

namespace qel {

// A control loaded at run time keeps its font's pixel height in the report's resolution: true
// when the font was changed (the caller then tells the control).
inline bool KeepFontHeightAt(TFont* font, bool parentFont, Integer ppi) {
  if (!font || parentFont || font->PixelsPerInch() == ppi) return false;
  const Integer height = font->Height();
  font->SetPixelsPerInch(ppi);
  font->SetHeight(height);
  return true;
}

} // namespace qel
