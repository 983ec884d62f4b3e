#pragma once
// What the engine's design-time sources share.
#include "engine/WmrRep.h"

#include <optional>

namespace qel {

// The strip's check boxes follow its band's flags.
void WmrSyncBandHead(TWmrBandHead* head);
// A band's flag changed: at design time its strip's check box follows.
void WmrBandFlagsChanged(TWmrBand* band);

// Clipboard text in the stored text form: every object line of a text label called name
// ("object name: TWmrTextLabel", also inherited or inline) turned into a variable label of the
// same name, indentation kept. nullopt when no line changed. The name must match whole.
std::optional<QString> WmrTextLabelAsVarLabel(const QString& text, const QString& name);
// The clipboard text holds a report (a report button does not count).
bool WmrTextHoldsReport(const QString& text);

} // namespace qel
