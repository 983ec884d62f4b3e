#pragma once
// Builds page files byte by byte from the format's layout, independently of the writer, so that the
// reader is tested against files of every version and against corrupt ones.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace qel::test {

class Bytes {
public:
  Bytes& U8(std::uint8_t v) { FData.append(static_cast<char>(v)); return *this; }
  Bytes& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  Bytes& I16(int v) { return U16(static_cast<std::uint16_t>(v)); }
  Bytes& I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return U16(u & 0xFFFF).U16(u >> 16);
  }
  Bytes& F32(float v);
  Bytes& F64(double v);
  Bytes& Raw(const QByteArray& b) { FData.append(b); return *this; }
  Bytes& Zeros(int n) { FData.append(QByteArray(n, '\0')); return *this; }
  // UTF-16LE code units, then zeros up to a field of `field` units (none when field is 0).
  Bytes& Utf16(const QString& s, int field = 0);
  // Single-byte Latin-1 text (the fixtures use only characters that Windows-1252 shares with it).
  Bytes& Ansi(const QByteArray& s, int field = 0);
  Bytes& Rect(int l, int t, int r, int b) { return I16(l).I16(t).I16(r).I16(b); }
  const QByteArray& Data() const { return FData; }
  int Size() const { return static_cast<int>(FData.size()); }

private:
  QByteArray FData;
};

// A String primitive as a file of the given version stores it.
Bytes& StringOf(Bytes& b, double version, const QString& s);

// The setup block of a fresh setup (code 101 included): the four always-written items.
QByteArray FreshSetupBlock();

// A one-page file of the given version whose page holds, after its setup and record 5: a select of
// font 0, Textout(10, 20, text), TextJustify with line rectangle (1,2,3,4) at (5,6), the text, end of
// paragraph true and full rectangle (7,8,9,10), then record 6. The font is "Arial" 10 pt, weight 700.
QByteArray BuildOneTextPage(double version, const QString& description, const QString& text);

// A PNG file of a red picture of the given size.
QByteArray PngBytes(int width, int height);

} // namespace qel::test
