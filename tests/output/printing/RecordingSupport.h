#pragma once
// Listing what a page file recorded, one record a line, the page records only.
#include "output/QelDump.h"
#include "output/QelFile.h"
#include "platform/rtl/RtlStreams.h"

#include <QStringList>
#include <QTextStream>

namespace qel::test {

// The records of every page, as the listing shows them ("21 Textout 10 20 \"Hi\"").
inline QStringList PageRecords(TQelQelFile& file) {
  TMemoryStream saved;
  file.SaveToStream(saved);
  saved.SetPosition(0);
  QString text;
  QTextStream out(&text);
  QelDumpStream(saved, out);
  out.flush();
  QStringList records;
  bool inPage = false;
  for (const QString& line : text.split(u'\n')) {
    if (line.startsWith(QLatin1String("page "))) inPage = true;
    else if (inPage && !line.isEmpty() && line.at(0).isDigit()) records << line;
  }
  return records;
}

// Only the records of these codes' names ("Textout", "SelectObject").
inline QStringList Named(const QStringList& records, const QStringList& names) {
  QStringList kept;
  for (const QString& r : records) {
    const QString name = r.section(u' ', 1, 1);
    if (names.contains(name)) kept << r;
  }
  return kept;
}

} // namespace qel::test
