/*
 * Evaluates raster operations as truth tables: each table bit that is set adds one combination of
 * the inputs, and whole pixels are worked on at once. The two Apply functions run this over rows
 * of 32-bit pixels and change dest in place.
 */
#include "platform/graphics/GdiRop_p.h"

#include <cstdint>

namespace qel {

namespace {

// The sum of the minterms the table selects, on all 24 colour bits at once.
std::uint32_t Ternary(unsigned table, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  // The inversions also reach the alpha byte, so it is set back to opaque.
  return (r & 0x00FFFFFFu) | 0xFF000000u;
}

// Mode R2_XORPEN (7) has table 6, bits 1 and 2: (~p & d) | (p & ~d), an exclusive or.
std::uint32_t Binary(unsigned table, std::uint32_t p, std::uint32_t d) {
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 4; ++i) {
    if (!(table & (1u << i))) continue;
    r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  }
  return (r & 0x00FFFFFFu) | 0xFF000000u;
}

} // namespace

// An input matters if flipping its bit changes the result. For SRCCOPY (table 0xCC) both sides are
// 0x44 here, so the destination is not needed.
bool Rop3UsesDest(DWORD rop) {
  const unsigned t = Rop3Table(rop);
  return ((t >> 1) & 0x55) != (t & 0x55);
}
bool Rop3UsesSource(DWORD rop) {
  const unsigned t = Rop3Table(rop);
  return ((t >> 2) & 0x33) != (t & 0x33);
}
bool Rop3UsesPattern(DWORD rop) {
  const unsigned t = Rop3Table(rop);
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}

void ApplyRop3(QImage& dest, const QImage* source, const QImage* pattern, DWORD rop) {
  const unsigned table = Rop3Table(rop);
  for (int y = 0; y < dest.height(); ++y) {
    auto* d = reinterpret_cast<std::uint32_t*>(dest.scanLine(y));
    const auto* s = source ? reinterpret_cast<const std::uint32_t*>(source->constScanLine(y)) : nullptr;
    const auto* p = pattern ? reinterpret_cast<const std::uint32_t*>(pattern->constScanLine(y)) : nullptr;
    // A missing image reads as 0, which cannot matter if the table ignores that input.
    for (int x = 0; x < dest.width(); ++x) d[x] = Ternary(table, p ? p[x] : 0, s ? s[x] : 0, d[x]);
  }
}

void ApplyRop2(QImage& dest, const QImage& layer, int mode) {
  const unsigned table = Rop2Table(mode);
  for (int y = 0; y < dest.height(); ++y) {
    auto* d = reinterpret_cast<std::uint32_t*>(dest.scanLine(y));
    const auto* l = reinterpret_cast<const std::uint32_t*>(layer.constScanLine(y));
    for (int x = 0; x < dest.width(); ++x)
      if ((l[x] >> 24) >= 0x80) d[x] = Binary(table, l[x], d[x]);
  }
}

} // namespace qel
