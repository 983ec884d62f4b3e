/*
 * Moves the form name of a settings record between its fixed buffer and QString, compares two
 * records and writes one out as text. Setting a name clears the whole buffer first, and the
 * comparison depends on that because it looks at the raw buffer. The text form reads the name back
 * through DevModeFormName.
 */
#include "platform/printers/PrnDevMode.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace qel {

QString DevModeFormName(const DEVMODEW& dm) {
  // The bound comes before the read, so a full buffer without a zero gives all 32 characters and
  // nothing beyond it is touched.
  int n = 0;
  while (n < CCHFORMNAME && dm.dmFormName[n] != 0) ++n;
  return QString(reinterpret_cast<const QChar*>(dm.dmFormName), n);
}

void SetDevModeFormName(DEVMODEW& dm, const QString& name) {
  // Characters left over from a longer name would make operator== report a difference between
  // records whose names read the same.
  std::memset(dm.dmFormName, 0, sizeof dm.dmFormName);
  const qsizetype n = std::min<qsizetype>(name.size(), CCHFORMNAME - 1);
  for (qsizetype i = 0; i < n; ++i) dm.dmFormName[i] = name.at(i).unicode();
}

bool operator==(const DEVMODEW& a, const DEVMODEW& b) {
  // Values count even when their flag in dmFields is off, so two records that print the same text
  // can still be unequal.
  return a.dmFields == b.dmFields && a.dmOrientation == b.dmOrientation && a.dmPaperSize == b.dmPaperSize &&
         a.dmPaperLength == b.dmPaperLength && a.dmPaperWidth == b.dmPaperWidth && a.dmScale == b.dmScale &&
         a.dmCopies == b.dmCopies && a.dmDefaultSource == b.dmDefaultSource &&
         a.dmPrintQuality == b.dmPrintQuality && a.dmColor == b.dmColor && a.dmDuplex == b.dmDuplex &&
         a.dmYResolution == b.dmYResolution && a.dmTTOption == b.dmTTOption && a.dmCollate == b.dmCollate &&
         std::memcmp(a.dmFormName, b.dmFormName, sizeof a.dmFormName) == 0;
}

QString DevModeToString(const DEVMODEW& dm) {
  struct Field {
    DWORD flag;
    const char* name;
    SHORT DEVMODEW::*member;
  };
  // Pairs each flag with a member pointer so that one loop prints every SHORT field; the order
  // here is the order in the text.
  static const Field fields[] = {
      {DM_ORIENTATION, "orientation", &DEVMODEW::dmOrientation},
      {DM_PAPERSIZE, "paper", &DEVMODEW::dmPaperSize},
      {DM_PAPERLENGTH, "length", &DEVMODEW::dmPaperLength},
      {DM_PAPERWIDTH, "width", &DEVMODEW::dmPaperWidth},
      {DM_SCALE, "scale", &DEVMODEW::dmScale},
      {DM_COPIES, "copies", &DEVMODEW::dmCopies},
      {DM_DEFAULTSOURCE, "source", &DEVMODEW::dmDefaultSource},
      {DM_PRINTQUALITY, "quality", &DEVMODEW::dmPrintQuality},
      {DM_COLOR, "color", &DEVMODEW::dmColor},
      {DM_DUPLEX, "duplex", &DEVMODEW::dmDuplex},
      {DM_YRESOLUTION, "yres", &DEVMODEW::dmYResolution},
      {DM_TTOPTION, "tt", &DEVMODEW::dmTTOption},
      {DM_COLLATE, "collate", &DEVMODEW::dmCollate},
  };
  QStringList parts;
  for (const Field& f : fields)
    if (dm.dmFields & f.flag) parts << QStringLiteral("%1=%2").arg(QLatin1String(f.name)).arg(dm.*(f.member));
  // The name is a character array, not a SHORT, so it cannot go in the table. With only
  // orientation 1 and paper 9 marked, the result is "orientation=1 paper=9"; with no flag set it
  // is empty.
  if (dm.dmFields & DM_FORMNAME) parts << QStringLiteral("form=\"%1\"").arg(DevModeFormName(dm));
  return parts.join(QLatin1Char(' '));
}

} // namespace qel
