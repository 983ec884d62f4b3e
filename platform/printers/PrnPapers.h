#pragma once
// The standard paper forms with their codes, names and sizes, and the mapping of a print server's
// media-source keywords to bin codes.
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <vector>

namespace qel {

// A paper form; sizes in tenths of a millimetre, portrait (width <= length for sheet forms).
struct TPaperForm {
  Word Code = 0;
  QString Name;
  Integer Width = 0;
  Integer Length = 0;
};

// Every standard form, in code order.
const std::vector<TPaperForm>& PaperForms();
// The form of a code; nullptr when the code has none (user sizes, reserved codes).
const TPaperForm* FindPaperForm(Integer code);
// The lowest-coded form whose size lies within tolerance of the given portrait size; nullptr when none.
const TPaperForm* FindPaperFormBySize(Integer width, Integer length, Integer tolerance = 10);

// The bin code of a media-source keyword: auto 7, manual and by-pass-tray 4, envelope 5, main,
// top and tray-1 1, bottom and tray-2 2, middle 3, large-capacity 11; 0 for any other keyword.
Integer BinCodeForSource(const QString& keyword);
// A readable name of a media-source keyword ("tray-1" -> "Tray 1", "large-capacity" -> "Large Capacity").
QString BinNameForSource(const QString& keyword);

} // namespace qel
