/*
 * Expands a message template in one pass from left to right: plain text is copied, and a '%'
 * directive takes the next argument, converts it through QVariant and pads it to the width.
 * Mismatches between template and arguments are tolerated: a missing argument acts as a null
 * QVariant, giving an empty string for %s and 0 for %d, and surplus arguments are ignored.
 */
#include "platform/rtl/RtlExceptions.h"

#include "platform/rtl/RtlFormat.h"

#include <vector>

namespace qel {

QString Format(const QString& fmt, std::initializer_list<QVariant> args) {
  std::vector<QVariant> values(args);
  std::size_t next = 0;
  QString out;
  out.reserve(fmt.size() + 16);
  const qsizetype n = fmt.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = fmt[i];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (i + 1 < n && fmt[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    qsizetype j = i + 1;
    bool left = false;
    if (j < n && fmt[j] == u'-') { left = true; ++j; }
    int width = 0;
    while (j < n && fmt[j].isDigit()) width = width * 10 + fmt[j++].digitValue();
    int prec = -1;
    if (j < n && fmt[j] == u'.') {
      ++j;
      prec = 0;
      while (j < n && fmt[j].isDigit()) prec = prec * 10 + fmt[j++].digitValue();
    }
    // The text ended inside a directive, so the remainder is copied as written: "50%" stays "50%".
    if (j >= n) { out += fmt.mid(i); break; }
    const QChar conv = fmt[j].toLower();
    const QVariant v = next < values.size() ? values[next] : QVariant();
    ++next;
    QString piece;
    switch (conv.unicode()) {
      case u's': piece = v.toString(); if (prec >= 0) piece.truncate(prec); break;
      case u'd': {
        piece = QString::number(v.toLongLong());
        // The sign is set aside while zeros are added, so "%.3d" with -5 gives "-005".
        if (prec > 0) {
          const bool neg = piece.startsWith(u'-');
          QString digits = neg ? piece.mid(1) : piece;
          digits = digits.rightJustified(prec, u'0');
          piece = neg ? u'-' + digits : digits;
        }
        break;
      }
      case u'u': piece = QString::number(v.toULongLong()); break;
      case u'x': piece = QString::number(v.toULongLong(), 16).toUpper(); if (prec > 0) piece = piece.rightJustified(prec, u'0'); break;
      // Floats go through the number formatting routines so that messages round as the rest of
      // the system's text does.
      case u'f': piece = FloatToStrF(v.toDouble(), ffFixed, 15, prec < 0 ? 2 : prec); break;
      case u'g': piece = FloatToStrF(v.toDouble(), ffGeneral, prec < 0 ? 15 : prec, 3); break;
      case u'e': piece = FloatToStrF(v.toDouble(), ffExponent, prec < 0 ? 15 : prec, 3); break;
      // An unknown directive is copied and gives its argument back: "%q %d" with 7 gives "%q 7".
      default: piece = fmt.mid(i, j - i + 1); --next; break;
    }
    // Width only pads; a longer piece is kept whole.
    if (piece.size() < width) piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
    out += piece;
    i = j;
  }
  return out;
}

} // namespace qel
