#pragma once
// Names for the components that the engine and the design tools create, and the string twins of
// the output engine's helpers.
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

class TComponent;

// S holds nothing but spaces (the empty string included).
bool WmrEmpty(const QString& S);
// S without its trailing spaces.
QString WmrRightTrim(const QString& S);

// A class name without its prefix: "TWMR" (any letter case) when S is longer than 4 characters,
// otherwise a leading "T" or "t" when S is longer than one character.
QString WmrStripFirst(const QString& S);
// S (stripped first when Strip is set) with every character outside A-Z, a-z, 0-9 and "_", and a
// leading digit, replaced by "_".
QString WmrMakeValidIDent(const QString& S, Boolean Strip);
// Names the component Ident; false when Ident is blank or no identifier, or when the component
// refuses the name (a name already used among its owner's components).
Boolean WmrSetComponentName(TComponent* Component, const QString& Ident);
// Names the component after S: the name itself, else the name followed by 1, 2, 3 and so on.
// False when S gives no identifier, or when no name is taken within WmrAutoNameLimit tries.
Boolean WmrAutoSetComponentName(TComponent* Component, const QString& S, Boolean Strip);
constexpr Integer WmrAutoNameLimit = 100000;

// A component inherited from an ancestor form (the design tools leave it alone).
Boolean QelIsAncestor(const TComponent* Component);

} // namespace qel
