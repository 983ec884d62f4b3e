/*
 * Converts text between QString and two byte forms, single-byte Windows-1252 and UTF-16 in either
 * byte order. The Windows-1252 functions share one 32-entry table, indexed when decoding and
 * searched when encoding; outside its range a byte and its character have the same value. Each
 * conversion allocates its result uninitialized at the final size, so its loop has to write every
 * element.
 */
#include "platform/rtl/RtlCodePage.h"

#include <array>

namespace qel {

namespace {

// 0x80..0x9F of Windows-1252. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control characters of the same value, as the Windows converter does,
// so every byte survives a round trip.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t Cp1252Char(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) ? kHigh[byte - 0x80] : static_cast<char16_t>(byte);
}

QString Cp1252ToUnicode(const char* bytes, qsizetype length) {
  QString s(length, Qt::Uninitialized);
  QChar* out = s.data();
  for (qsizetype i = 0; i < length; ++i) out[i] = QChar(Cp1252Char(static_cast<unsigned char>(bytes[i])));
  return s;
}

QString Cp1252ToUnicode(const QByteArray& bytes) { return Cp1252ToUnicode(bytes.constData(), bytes.size()); }

// Works on UTF-16 code units, so a character held as a surrogate pair becomes two '?' and the
// result has one byte per unit.
QByteArray UnicodeToCp1252(const QString& text) {
  QByteArray out(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    char b = '?';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      b = static_cast<char>(c);
    } else {
      // The index found gives the byte: 0x20AC sits at k = 0 and becomes 0x80, 0x0178 at k = 31
      // becomes 0x9F.
      for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c) { b = static_cast<char>(0x80 + k); break; }
    }
    out[i] = b;
  }
  return out;
}

QString DecodeUtf16(const QByteArray& bytes, bool bigEndian) {
  const qsizetype n = bytes.size() / 2;
  QString s(n, Qt::Uninitialized);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned lo = p[2 * i], hi = p[2 * i + 1];
    // Here lo is the byte at the lower address, which is the high half in big-endian text: bytes
    // 20 AC give 0x20AC big-endian and 0xAC20 little-endian.
    s[i] = QChar(static_cast<char16_t>(bigEndian ? (lo << 8) | hi : (hi << 8) | lo));
  }
  return s;
}

QByteArray EncodeUtf16(const QString& text, bool bigEndian) {
  QByteArray out(text.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out[2 * i] = bigEndian ? hi : lo;
    out[2 * i + 1] = bigEndian ? lo : hi;
  }
  return out;
}

} // namespace qel
