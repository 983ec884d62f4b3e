/*
 * Builds at compile time one table that pairs each page-data record code with a name and an
 * ordered list of payload fields, and looks codes up in it. A layout holds a span over one of the
 * constant field arrays, so several codes can share an array and nothing is allocated. The lookup
 * is a binary search, so the rows must stand in rising code order, which a compile-time check
 * enforces. Callers receive pointers and spans into static storage, valid for the whole run.
 */
#include "output/QelRecords.h"

#include <algorithm>
#include <array>

namespace qel {

namespace {

using F = TQelField;

// N must match the number of entries written. Too small fails to compile, but too large compiles
// and pads the array with zeroed specs, which read as extra Small fields.
template <std::size_t N> using Fields = std::array<TQelFieldSpec, N>;

// A record with no payload still has a layout with an empty field list, which differs from the nil
// returned for an unknown code.
constexpr Fields<0> kNone{};
constexpr Fields<1> kSmall{{{F::Small, nullptr}}};
constexpr Fields<1> kWord{{{F::Word, nullptr}}};
constexpr Fields<1> kLong{{{F::Long, nullptr}}};
constexpr Fields<1> kRect{{{F::Rect, nullptr}}};
constexpr Fields<2> kPoint{{{F::Small, nullptr}, {F::Small, nullptr}}};
constexpr Fields<3> kTextout{{{F::Small, nullptr}, {F::Small, nullptr}, {F::String, nullptr}}};
constexpr Fields<3> kPTextout{{{F::Small, nullptr}, {F::Small, nullptr}, {F::PChar, nullptr}}};
constexpr Fields<5> kExtTextout{
    {{F::Small, nullptr}, {F::Small, nullptr}, {F::Word, nullptr}, {F::Rect, nullptr}, {F::PChar, nullptr}}};
// The rectangle comes before the point here, while kExtTextout starts with the point.
constexpr Fields<4> kTextRect{{{F::Rect, nullptr}, {F::Small, nullptr}, {F::Small, nullptr}, {F::String, nullptr}}};
constexpr Fields<4> kFourSmall{{{F::Small, nullptr}, {F::Small, nullptr}, {F::Small, nullptr}, {F::Small, nullptr}}};
constexpr Fields<6> kSixSmall{{{F::Small, nullptr},
                               {F::Small, nullptr},
                               {F::Small, nullptr},
                               {F::Small, nullptr},
                               {F::Small, nullptr},
                               {F::Small, nullptr}}};
// The labelled Word stands between the point and the stream, so 2 + 2 + 2 + 4 = 10 bytes precede
// the picture's own bytes; kDrawBitmap has no such Word and needs 8.
constexpr Fields<4> kDraw{{{F::Small, nullptr}, {F::Small, nullptr}, {F::Word, "kind"}, {F::Stream, nullptr}}};
constexpr Fields<3> kStretchDraw{{{F::Rect, nullptr}, {F::Word, "kind"}, {F::Stream, nullptr}}};
constexpr Fields<2> kShadeRect{{{F::Rect, nullptr}, {F::Small, nullptr}}};
// The optional rectangle is last, so its absence in an old file does not shift the fields before
// it.
constexpr Fields<6> kTextJustify{{{F::Rect, nullptr},
                                  {F::Small, nullptr},
                                  {F::Small, nullptr},
                                  {F::String, nullptr},
                                  {F::Bool, nullptr},
                                  {F::RectAfterV1, nullptr}}};
constexpr Fields<3> kDrawBitmap{{{F::Small, nullptr}, {F::Small, nullptr}, {F::Stream, nullptr}}};
constexpr Fields<2> kStretchDrawBitmap{{{F::Rect, nullptr}, {F::Stream, nullptr}}};
// The first LongInt is the record's size after its code, the picture included.
constexpr Fields<6> kRtfDraw{{{F::Long, nullptr},
                              {F::Rect, nullptr},
                              {F::Bool, nullptr},
                              {F::Long, nullptr},
                              {F::Long, nullptr},
                              {F::Stream, nullptr}}};
constexpr Fields<4> kDrawCheckBox{{{F::Rect, nullptr}, {F::Small, nullptr}, {F::Long, nullptr}, {F::Small, nullptr}}};
// All four x values come first, then all four y values, not pairs: 2 + 16 + 16 = 34 bytes.
constexpr Fields<3> kDrawShapeType{{{F::Small, nullptr}, {F::Longs4, "x"}, {F::Longs4, "y"}}};
// Three points take 2 + 2 + 3 * 8 = 28 bytes.
constexpr Fields<2> kPolyDrawType{{{F::Small, nullptr}, {F::Points, nullptr}}};
constexpr Fields<9> kBarcode{{{F::Small, nullptr},
                              {F::Small, nullptr},
                              {F::Small, nullptr},
                              {F::Small, nullptr},
                              {F::Small, nullptr},
                              {F::Small, nullptr},
                              {F::Bool, "inches"},
                              {F::Bool, "vertical"},
                              {F::String, nullptr}}};
constexpr Fields<1> kPrinterInfo{{{F::PrinterInfo, nullptr}}};
constexpr Fields<1> kSetupBlock{{{F::SetupBlock, nullptr}}};

// A new record needs a row at its place in code order and a larger array size. A size left too
// large adds a row with code 0 at the end, which the order check rejects.
constexpr std::array<TQelRecordLayout, 29> kRecords{{
    {QelRec::SelectObject, "SelectObject", kSmall},
    {QelRec::PageStart, "PageStart", kNone},
    {QelRec::PageEnd, "PageEnd", kNone},
    {QelRec::SetTextAlign, "SetTextAlign", kWord},
    {QelRec::Textout, "Textout", kTextout},
    {QelRec::MoveTo, "MoveTo", kPoint},
    {QelRec::LineTo, "LineTo", kPoint},
    {QelRec::PTextout, "PTextout", kPTextout},
    {QelRec::ExtTextout, "ExtTextout", kExtTextout},
    {QelRec::TextRect, "TextRect", kTextRect},
    {QelRec::FillRect, "FillRect", kRect},
    {QelRec::Rectangle, "Rectangle", kFourSmall},
    {QelRec::RoundRect, "RoundRect", kSixSmall},
    {QelRec::Ellipse, "Ellipse", kFourSmall},
    {QelRec::Draw, "Draw", kDraw},
    {QelRec::StretchDraw, "StretchDraw", kStretchDraw},
    {QelRec::ShadeRect, "ShadeRect", kShadeRect},
    {QelRec::SetBkColor, "SetBkColor", kLong},
    {QelRec::TextJustify, "TextJustify", kTextJustify},
    {QelRec::DrawBitmap, "DrawBitmap", kDrawBitmap},
    {QelRec::StretchDrawBitmap, "StretchDrawBitmap", kStretchDrawBitmap},
    {QelRec::RtfDraw, "RtfDraw", kRtfDraw},
    {QelRec::DrawCheckBox, "DrawCheckBox", kDrawCheckBox},
    {QelRec::DrawShapeType, "DrawShapeType", kDrawShapeType},
    {QelRec::PolyDrawType, "PolyDrawType", kPolyDrawType},
    {QelRec::Print3of9Barcode, "Print3of9Barcode", kBarcode},
    {QelRec::Print2of5Barcode, "Print2of5Barcode", kBarcode},
    {QelRec::PrinterInfo, "PrinterInfo", kPrinterInfo},
    {QelRec::PrinterSetup, "PrinterSetup", kSetupBlock},
}};

constexpr bool InCodeOrder() {
  // The comparison with >= refuses equal codes as well as falling ones, so a code has one row.
  for (std::size_t i = 1; i < kRecords.size(); ++i)
    if (kRecords[i - 1].Code >= kRecords[i].Code) return false;
  return true;
}
static_assert(InCodeOrder(), "the lookup searches the table by code");

}  // namespace

std::span<const TQelRecordLayout> QelRecordLayouts() { return kRecords; }

const TQelRecordLayout* QelFindRecordLayout(Word code) {
  // Finds the first row whose code is not below the one asked for. Code 22 lands on MoveTo (23)
  // and fails the equality test; code 200 lands on the end, which must be tested before the row is
  // read.
  const auto it = std::lower_bound(kRecords.begin(), kRecords.end(), code,
                                   [](const TQelRecordLayout& r, Word c) { return r.Code < c; });
  return it != kRecords.end() && it->Code == code ? &*it : nullptr;
}

}  // namespace qel
