#pragma once
// A text listing of a page file: header, information block, file-level setup, user stream, page
// index, object table and every page's records, one record per line.
#include "output/QelFile.h"

#include <QString>
#include <QTextStream>

namespace qel {

// Lists a loaded file. Returns false when a page could not be walked to its end (the listing then
// holds an "ERROR:" line for it).
bool QelDumpFile(TQelQelFile& file, QTextStream& out);

// Loads the file from the stream and lists it; a file the reader refuses gives one line, the
// reader's message (for example "ERROR: not an QEL file"), and false.
bool QelDumpStream(TStream& in, QTextStream& out);

// The text of a string argument: in double quotes, with \" \\ \n \r \t and \uXXXX for other
// control characters.
QString QelDumpQuote(const QString& s);

} // namespace qel
