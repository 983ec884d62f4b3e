/*
 * Assembles page files in memory for tests through a chainable, append-only byte buffer. Wider
 * values are split by shifts and masks down to single bytes, lowest first, so the output does not
 * depend on the host's byte order. The page builder writes page records and header into separate
 * buffers, joins them, and then patches the header's length into the space it left for it.
 */
#include "tests/output/QelTestEncoder.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace qel::test {

Bytes& Bytes::F32(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  return I32(static_cast<std::int32_t>(u));
}

Bytes& Bytes::F64(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  // The low half goes first: 1.0 is 0x3FF0000000000000 and becomes 00 00 00 00 00 00 F0 3F.
  I32(static_cast<std::int32_t>(u & 0xFFFFFFFFu));
  return I32(static_cast<std::int32_t>(u >> 32));
}

Bytes& Bytes::Utf16(const QString& s, int field) {
  for (const QChar c : s) U16(c.unicode());
  // Pads but never cuts: "Arial" in a field of 32 gets 54 zero bytes, while a longer string would
  // push every later field along.
  if (field > s.size()) Zeros(2 * (field - static_cast<int>(s.size())));
  return *this;
}

Bytes& Bytes::Ansi(const QByteArray& s, int field) {
  Raw(s);
  if (field > s.size()) Zeros(field - static_cast<int>(s.size()));
  return *this;
}

Bytes& StringOf(Bytes& b, double version, const QString& s) {
  const QByteArray latin = s.toLatin1();
  if (version < 4) return b.I16(static_cast<int>(latin.size())).Raw(latin);
  if (version < 5) return b.I32(static_cast<std::int32_t>(latin.size())).Raw(latin);
  // From version 5 the prefix counts bytes, not characters: "one" is stored with length 6.
  return b.I32(static_cast<std::int32_t>(2 * s.size())).Utf16(s);
}

QByteArray FreshSetupBlock() {
  Bytes b;
  // The 16 equals the size of the eight 16-bit values after it, so keep both in step.
  b.U16(101).I32(16).U16(0).U16(1).U16(1).U16(1).U16(6).U16(1).U16(9).U16(1);
  return b.Data();
}

namespace {

void FontAttrs(Bytes& b) {
  b.I32(0x000000FF).U16(10).U8(0).U8(1).U8(0).U16(0).U16(700).U8(1).U8(0).U8(0).U8(0).U8(0);
}

// An old-style printer information record: landscape A4, 2 copies, not collated.
void OldPrinterInfo(Bytes& b, bool withCollate) {
  b.U16(2).U16(9).F64(11.69).F64(8.27).U16(100).U16(2).U16(1).I16(-3).U16(2).U16(1).U16(0).U16(2);
  if (withCollate) b.U8(0);
}

} // namespace

QByteArray BuildOneTextPage(double version, const QString& description, const QString& text) {
  const bool v5 = version >= 5;
  Bytes page;
  if (version < 4) {
    page.U16(100);
    OldPrinterInfo(page, true);
  } else {
    page.Raw(FreshSetupBlock());
  }
  page.U16(5);
  page.U16(4).I16(0);
  page.U16(21).I16(10).I16(20);
  StringOf(page, version, text);
  page.U16(37).Rect(1, 2, 3, 4).I16(5).I16(6);
  StringOf(page, version, text);
  page.U8(1);
  if (version > 1) page.Rect(7, 8, 9, 10);
  page.U16(6);

  Bytes f;
  // 3 + 4 + 4 bytes precede the zero, which holds the place of the header length.
  f.Raw("QEL").I32(101071).F32(static_cast<float>(version)).I32(0);
  if (v5)
    f.Utf16(description, 101);
  else
    f.Ansi(description.toLatin1(), 101);
  f.I32(1).U16(1).U16(96).U16(96);
  if (version < 3) {
    OldPrinterInfo(f, false);
  } else if (version < 4) {
    OldPrinterInfo(f, true);
  } else {
    f.Raw(FreshSetupBlock());
  }
  f.I32(0);       // user stream
  f.I32(0);       // page 1 at offset 0
  f.U16(1);       // a font
  FontAttrs(f);
  if (v5)
    f.Utf16(QStringLiteral("Arial"), 32);
  else
    f.Ansi("Arial", 32);
  // Take this only after the last header field is written.
  const int headerLen = f.Size();
  QByteArray data = f.Data() + page.Data();
  // HeaderLen at offset 11.
  for (int i = 0; i < 4; ++i) data[11 + i] = static_cast<char>((headerLen >> (8 * i)) & 0xFF);
  return data;
}

QByteArray PngBytes(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

} // namespace qel::test
