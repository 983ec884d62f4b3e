#pragma once
// Single-byte Windows-1252 text (old page files) and UTF-16 byte order helpers.
#include <QByteArray>
#include <QString>

namespace qel {

QString Cp1252ToUnicode(const QByteArray& bytes);
QString Cp1252ToUnicode(const char* bytes, qsizetype length);
// Characters outside the code page become '?'.
QByteArray UnicodeToCp1252(const QString& text);
char16_t Cp1252Char(unsigned char byte);

// UTF-16 code units from/to bytes; an odd trailing byte is dropped.
QString DecodeUtf16(const QByteArray& bytes, bool bigEndian);
QByteArray EncodeUtf16(const QString& text, bool bigEndian);

} // namespace qel
