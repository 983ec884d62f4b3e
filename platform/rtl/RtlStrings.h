#pragma once
// String helpers with the framework's conventions: 1-based positions, ASCII-only case rules.
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

// Copy(s, index, count) with a 1-based index; out-of-range parts are clipped.
QString Copy(const QString& s, Integer index, Integer count);
// 1-based position of sub in s, 0 when absent.
Integer Pos(const QString& sub, const QString& s);
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// Case-insensitive comparison over ASCII letters only.
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
// A letter or '_' followed by letters, digits or '_' (ASCII).
bool IsValidIdent(const QString& ident);
QString StringOfChar(QChar c, Integer count);
QString QuotedStr(const QString& s);
// The value of an ASCII hexadecimal digit, or -1.
int HexDigitValue(QChar c);

} // namespace qel
