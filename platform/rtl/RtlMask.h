#pragma once
// The framework's edit masks applied to a text (FormatMaskText). Settings as in RtlFormat.h.
#include "platform/rtl/RtlFormat.h"

namespace qel {

// An edit mask has up to three sections, "mask;save-literals;blank": the sections are recognised
// only at the end of the mask (";X;Y" as its last four characters, or ";X" as its last two, the ';'
// not escaped). Save-literals '0' means the text does not hold the mask's literals; any other
// character (and the default) that it does. The blank character defaults to '_'.
struct TEditMaskParts {
  QString Mask;
  bool SaveLiterals = true;
  QChar Blank = u'_';
};
TEditMaskParts SplitEditMask(const QString& editMask);

// The mask characters:
//  !     optional characters are blanks at the front (the text is laid out from its end)
//  >     the following characters in upper case; <  in lower case; <>  no conversion
//  \     the next character is a literal
//  L l   a letter (required / optional)      A a   a letter or digit
//  C c   any character                       0 9   a digit        #  a digit or a sign (optional)
//  :  /  the TimeSeparator and DateSeparator of the settings (an escaped one stays as written)
// Any other character is a literal.
//
// Decisions (the framework's documentation does not settle them; FormatMaskText never raises):
//  - Text characters are placed as they are, without checking them against their mask character;
//    the case conversions apply (Unicode simple case mapping, the same on every machine).
//  - A position the text does not fill is written as a space, whatever the blank character (as the
//    framework's FormatMaskText does); the blank character only matters to edit controls.
//  - Text beyond the mask's positions is kept, after the last position (before the first with '!').
//  - Save-literals '0': the text fills the mask's positions in order and the literals are inserted
//    between them: ("(000) 000-0000;0;_", "5551234567") gives "(555) 123-4567".
//  - Save-literals '1': the text holds the literals. Each literal of the mask is looked for in the
//    rest of the text; the characters before it fill the positions before it (padded with spaces at
//    the end, or at the front with '!'). From the first literal the text does not hold, the rest of
//    the text is laid out as for '0', so text saved without its literals still prints right.
QString FormatMaskText(const QString& editMask, const QString& value);
QString FormatMaskText(const QString& editMask, const QString& value, const TFormatSettings& fs);

} // namespace qel
