#pragma once
// The windows the output engine and the report engine leave to this layer, and their installation:
// the abort question, a viewer for a saved page file, the message boxes and error messages of the
// application, the viewer of screen runs, the engine's destination prompt and status window, and
// the debug window.
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

// The application's Yes / No / Cancel question: discard the report, keep what was made, or go on.
// The button pressed (IDYES, IDNO, IDCANCEL).
Integer QelAskAbort();
// Shows a saved page file in a new maximised viewer, modally, and returns when it is closed. A file
// that cannot be loaded raises, and no viewer stays.
void QelFileView(const QString& FileName);
// A copies entry: a whole number, trailing blanks allowed, from 0 to 9999; anything else raises.
Integer QelCopiesValue(const QString& text);
// Installs this layer's windows; an application may replace any of them afterwards.
void QelInstallViewerWindows();

} // namespace qel
