#pragma once
// Helpers the report units share.
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"

#include <utility>
#include <vector>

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

class TWmrBand;

// Calls an application event whose failure is shown and does not stop the run.
template <class E, class... A> void WmrCallShown(TObject* sender, const E& event, A&&... args) {
  if (!event) return;
  try {
    event(std::forward<A>(args)...);
  } catch (...) {
    Application()->HandleException(sender);
  }
}

// The data head printed before a sub-data band's records and the data foot printed after them:
// the last of each kind in the band's list (a data foot band is a kind of data head band).
void WmrDataHeadAndFoot(const std::vector<TWmrBand*>& list, TWmrBand*& head, TWmrBand*& foot);

} // namespace qel
