/*
 * Turns free text into component names and tries them on a component. WmrAutoSetComponentName
 * cleans the text through WmrMakeValidIDent, then offers it to WmrSetComponentName, with a growing
 * number behind it, until one is accepted.
 */
#include "output/WmrUtil.h"

#include "output/QelUtil.h"
#include "platform/classes/Components.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlStrings.h"

namespace qel {

bool WmrEmpty(const QString& S) { return QelEmpty(S); }

QString WmrRightTrim(const QString& S) { return QelRightTrim(S); }

QString WmrStripFirst(const QString& S) {
  // The length test keeps the result from being empty: "TWMRLabel" gives "Label", but "TWMR" alone
  // falls to the next rule and gives "WMR".
  if (S.size() > 4 && S.left(4).compare(QLatin1String("TWMR"), Qt::CaseInsensitive) == 0) return S.mid(4);
  if (S.size() > 1 && (S.at(0) == u'T' || S.at(0) == u't')) return S.mid(1);
  return S;
}

namespace {
bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
} // namespace

QString WmrMakeValidIDent(const QString& S, Boolean Strip) {
  QString result = Strip ? WmrStripFirst(S) : S;
  for (qsizetype i = 0; i < result.size(); ++i) {
    const QChar c = result.at(i);
    // A digit passes only after the first position, so "1st Page" becomes "_st_Page".
    if (!(IsAsciiLetter(c) || (i > 0 && IsAsciiDigit(c)))) result[i] = u'_';
  }
  return result;
}

Boolean WmrSetComponentName(TComponent* Component, const QString& Ident) {
  if (WmrEmpty(Ident) || !IsValidIdent(Ident)) return false;
  try {
    Component->SetName(Ident);
  } catch (const EComponentError&) {
    // Only a refused name becomes false; other exceptions travel on to the caller.
    return false;
  }
  return true;
}

Boolean WmrAutoSetComponentName(TComponent* Component, const QString& S, Boolean Strip) {
  const QString name = WmrMakeValidIDent(S, Strip);
  // Unusable text fails here at once, before the numbered tries.
  if (WmrEmpty(name) || !IsValidIdent(name)) return false;
  if (WmrSetComponentName(Component, name)) return true;
  // A component that refuses every name must not keep the caller here for ever.
  for (Integer i = 1; i <= WmrAutoNameLimit; ++i)
    if (WmrSetComponentName(Component, name + QString::number(i))) return true;
  return false;
}

Boolean QelIsAncestor(const TComponent* Component) {
  return Component && Component->InState(csAncestor);
}

} // namespace qel
