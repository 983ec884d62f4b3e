/*
 * Searches, slices, compares and quotes strings, translating between 1-based positions and
 * QString's 0-based ones. Case folding goes through two ASCII helpers, so results do not depend on
 * locale and letters such as é pass unchanged.
 */
#include "platform/rtl/RtlStrings.h"

namespace qel {

QString Copy(const QString& s, Integer index, Integer count) {
  if (count <= 0) return QString();
  // An index below 1 moves to 1 without shortening count: Copy("abcd", -1, 2) gives "ab".
  if (index < 1) index = 1;
  if (index > s.size()) return QString();
  return s.mid(index - 1, count);
}

Integer Pos(const QString& sub, const QString& s) {
  if (sub.isEmpty()) return 0;
  // indexOf returns -1 when nothing is found, so adding 1 gives both the 1-based position and the
  // 0 for absent.
  return static_cast<Integer>(s.indexOf(sub) + 1);
}

namespace {
QChar AsciiUpper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }
QChar AsciiLower(QChar c) { return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c; }
} // namespace

QString UpperCase(const QString& s) {
  QString r = s;
  for (QChar& c : r) c = AsciiUpper(c);
  return r;
}

QString LowerCase(const QString& s) {
  QString r = s;
  for (QChar& c : r) c = AsciiLower(c);
  return r;
}

// The sign carries the order: "abc" against "ABD" gives 67 - 68 = -1. When one string is a prefix
// of the other, the shorter sorts first.
int CompareText(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = AsciiUpper(a[i]).unicode() - AsciiUpper(b[i]).unicode();
    if (d != 0) return d;
  }
  return static_cast<int>(a.size() - b.size());
}

bool SameText(const QString& a, const QString& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

QString Trim(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= u' ') ++b;
  while (e > b && s[e - 1].unicode() <= u' ') --e;
  return s.mid(b, e - b);
}

QString TrimLeft(const QString& s) {
  qsizetype b = 0;
  while (b < s.size() && s[b].unicode() <= u' ') ++b;
  return s.mid(b);
}

QString TrimRight(const QString& s) {
  qsizetype e = s.size();
  while (e > 0 && s[e - 1].unicode() <= u' ') --e;
  return s.left(e);
}

bool IsValidIdent(const QString& ident) {
  if (ident.isEmpty()) return false;
  auto alpha = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
  if (!alpha(ident[0])) return false;
  for (QChar c : ident)
    if (!alpha(c) && !(c >= u'0' && c <= u'9')) return false;
  return true;
}

QString StringOfChar(QChar c, Integer count) { return count > 0 ? QString(count, c) : QString(); }

QString QuotedStr(const QString& s) {
  QString r = s;
  // Inner quotes are doubled before the outer ones are added, so it's becomes 'it''s'.
  r.replace(u'\'', QStringLiteral("''"));
  return u'\'' + r + u'\'';
}

int HexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

} // namespace qel
