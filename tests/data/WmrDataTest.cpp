// The typed values: every cell of the read and write conversion tables (the value, or the error a
// kind raises for a conversion it does not offer), the figures by TotalType, SetValue, SetData,
// Reset and the stream forms with their bytes. Text conversions run under the US settings.
#include "data/WmrCurr.h"
#include "data/WmrData.h"
#include "data/WmrFloat.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFormat.h"
#include "tests/data/WmrTestValues.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace qel::test {
namespace {

// Table rows print as their names in test output.
template <class C> requires requires(const C& c) { c.Name; }
// GoogleTest picks this up by argument-dependent lookup when it prints a parameter. Without it a
// row would be shown as a dump of its bytes.
void PrintTo(const C& c, std::ostream* os) { *os << c.Name; }

// A value of the base class alone: what TWmrData itself offers.
class TBareData : public TWmrData {
public:
  // No conversion is overridden here, so each call on this class runs TWmrData's own
  // implementation. The Bare rows pin those defaults: reads give 0 as float and as currency and
  // false as boolean, while text, integer and date reads raise an abstract error.
  TBareData() : TWmrData(dtypeUnknown) {}

protected:
  const char* KindName() const override { return "TWmrData"; }
};

// to_chars without a precision gives the shortest text that reads back as the same double,
// whatever the locale: 45292.75 stays "45292.75" and 2.0 becomes "2". It writes no terminator, so
// the string is cut at r.ptr.
std::string Num(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Bytes come out as upper case pairs with blanks between them, such as "41 00". No bytes give an
// empty text, which is why a cleared blob is expected as "bytes " with a trailing blank.
std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toUpper().toStdString(); }

// Hands back a factory and not a value, the form the table rows need to build a new object for
// each test.
Maker Bare() { return [] { return std::make_unique<TBareData>(); }; }

// Runs an operation and names what it raised.
std::string Outcome(const std::function<std::string()>& op) {
  // Handlers are tried in order, so the general Exception one has to stay last or it would swallow
  // the two kinds the tables tell apart. An exception outside these three escapes and fails the
  // test.
  try {
    return op();
  } catch (const EAbstractError&) {
    return "abstract error";
  } catch (const EConvertError&) {
    return "convert error";
  } catch (const Exception& e) {
    // The message is kept here, so a row can demand an exact text; the two handlers above reduce
    // the exception to its kind.
    return std::string("error: ") + e.what();
  }
}

// ---- reading -----------------------------------------------------------------------------------

enum class Conv { AsString, AsInteger, AsFloat, AsCurrency, AsDateTime, AsBoolean };

// The result carries a tag for the conversion used, so an integer 1, a float 1 and a true cannot
// be mistaken for each other. The lambda spells out its return type because its branches return
// both std::string and plain literals, which deduction would reject.
std::string Read(TWmrData& v, Conv c) {
  return Outcome([&]() -> std::string {
    switch (c) {
      case Conv::AsString: return "'" + v.AsString().toStdString() + "'";
      case Conv::AsInteger: return "int " + std::to_string(v.AsInteger());
      case Conv::AsFloat: return "float " + Num(v.AsFloat());
      // Raw units are compared, not formatted text, so no rounding can hide a difference: 1.5
      // reads as "curr 15000".
      case Conv::AsCurrency: return "curr " + std::to_string(v.AsCurrency().Raw());
      case Conv::AsDateTime: return "dt " + Num(v.AsDateTime());
      case Conv::AsBoolean: return v.AsBoolean() ? "true" : "false";
    }
    // Reached just for a value outside the enumeration. With no default label in the switch, a
    // compiler can still warn when a new Conv entry is left out.
    return "?";
  });
}

// One cell of the read table. Make is called inside the test, so no row sees a value another row
// has touched, and Expected is the tagged text that Read produces, errors included.
struct ReadCase {
  const char* Name;
  Maker Make;
  Conv Conversion;
  const char* Expected;
};

class WmrDataRead : public ::testing::TestWithParam<ReadCase> {};

// A conversion that raises is not a special case here: Read turns the exception into text, so
// values and errors are compared in the same way.
TEST_P(WmrDataRead, GivesTheTableValueOrError) {
  const ReadCase& c = GetParam();
  auto v = c.Make();
  EXPECT_EQ(Read(*v, c.Conversion), c.Expected);
}

// The "error: " prefix is added by Outcome, and the quotes in the next constant by Read. Both have
// to stay in step with those functions for the rows to match.
const char* const BlobError = "error: I am not allowing blob or graphic value AsString.";
const char* const UnknownText = "'Unknown type, check to see if field exists.'";

// Some cells differ where one might expect symmetry. Text that is no number raises when read as an
// integer but gives 0 as a float, and AsCurrency gives 0 for the kinds other than currency, even
// for "42". Reading as an integer cuts toward zero, so -2.7 gives -2, and it raises beyond 64
// bits. Text is true for "yes", "Y", "True" and "t", but not for "1" or with a leading blank.
// Dates count days from 12/30/1899: 45292 is 1/1/2024, and .75 is 18:00.
const ReadCase ReadCases[] = {
    {"Bare_AsString", Bare(), Conv::AsString, "abstract error"},
    {"Bare_AsInteger", Bare(), Conv::AsInteger, "abstract error"},
    {"Bare_AsFloat", Bare(), Conv::AsFloat, "float 0"},
    {"Bare_AsCurrency", Bare(), Conv::AsCurrency, "curr 0"},
    {"Bare_AsDateTime", Bare(), Conv::AsDateTime, "abstract error"},
    {"Bare_AsBoolean", Bare(), Conv::AsBoolean, "false"},

    {"String_AsString", Str("42"), Conv::AsString, "'42'"},
    {"String_AsInteger", Str("42"), Conv::AsInteger, "int 42"},
    {"String_AsIntegerBadText", Str("abc"), Conv::AsInteger, "convert error"},
    {"String_AsIntegerBeyond32Bits", Str("3000000000"), Conv::AsInteger, "int 3000000000"},
    {"String_AsIntegerLargest64Bit", Str("9223372036854775807"), Conv::AsInteger, "int 9223372036854775807"},
    {"String_AsIntegerBeyond64Bits", Str("9223372036854775808"), Conv::AsInteger, "convert error"},
    {"String_AsFloat", Str("2.5"), Conv::AsFloat, "float 2.5"},
    {"String_AsFloatBadTextIsZero", Str("abc"), Conv::AsFloat, "float 0"},
    {"String_AsFloatOverflowIsZero", Str("1e999"), Conv::AsFloat, "float 0"},
    {"String_AsFloatEmptyIsZero", Str(""), Conv::AsFloat, "float 0"},
    {"String_AsCurrency", Str("42"), Conv::AsCurrency, "curr 0"},
    {"String_AsDateTime", Str("1/1/2024 12:00"), Conv::AsDateTime, "dt 45292.5"},
    {"String_AsDateTimeBadText", Str("x"), Conv::AsDateTime, "convert error"},
    {"String_AsBooleanYes", Str("yes"), Conv::AsBoolean, "true"},
    {"String_AsBooleanUpperY", Str("Y"), Conv::AsBoolean, "true"},
    {"String_AsBooleanTrue", Str("True"), Conv::AsBoolean, "true"},
    {"String_AsBooleanLowerT", Str("t"), Conv::AsBoolean, "true"},
    {"String_AsBooleanNo", Str("no"), Conv::AsBoolean, "false"},
    {"String_AsBooleanOne", Str("1"), Conv::AsBoolean, "false"},
    {"String_AsBooleanEmpty", Str(""), Conv::AsBoolean, "false"},
    {"String_AsBooleanLeadingBlank", Str(" yes"), Conv::AsBoolean, "false"},

    {"Integer_AsString", Int(-7), Conv::AsString, "'-7'"},
    {"Integer_AsStringBeyond32Bits", Int(3000000000LL), Conv::AsString, "'3000000000'"},
    {"Integer_AsInteger", Int(-7), Conv::AsInteger, "int -7"},
    {"Integer_AsFloat", Int(-7), Conv::AsFloat, "float -7"},
    {"Integer_AsCurrency", Int(-7), Conv::AsCurrency, "curr 0"},
    {"Integer_AsDateTime", Int(-7), Conv::AsDateTime, "abstract error"},
    {"Integer_AsBoolean", Int(-7), Conv::AsBoolean, "true"},
    {"Integer_AsBooleanZero", Int(0), Conv::AsBoolean, "false"},

    {"Float_AsString", Flt(2.5), Conv::AsString, "'2.5'"},
    {"Float_AsInteger", Flt(2.7), Conv::AsInteger, "int 2"},
    {"Float_AsIntegerNegativeTowardZero", Flt(-2.7), Conv::AsInteger, "int -2"},
    {"Float_AsIntegerBeyond32Bits", Flt(3e9), Conv::AsInteger, "int 3000000000"},
    {"Float_AsIntegerBeyond64Bits", Flt(1e20), Conv::AsInteger, "convert error"},
    {"Float_AsIntegerNotANumber", Flt(std::nan("")), Conv::AsInteger, "convert error"},
    {"Float_AsFloat", Flt(2.5), Conv::AsFloat, "float 2.5"},
    {"Float_AsCurrency", Flt(2.5), Conv::AsCurrency, "curr 0"},
    {"Float_AsDateTime", Flt(2.5), Conv::AsDateTime, "abstract error"},
    {"Float_AsBoolean", Flt(-0.5), Conv::AsBoolean, "true"},
    {"Float_AsBooleanZero", Flt(0), Conv::AsBoolean, "false"},

    {"Currency_AsString", Cur(1.5), Conv::AsString, "'1.5'"},
    {"Currency_AsInteger", Cur(1.5), Conv::AsInteger, "int 1"},
    {"Currency_AsIntegerNegativeTowardZero", Cur(-2.75), Conv::AsInteger, "int -2"},
    {"Currency_AsIntegerLargeAmount", Cur(900000000000000.0), Conv::AsInteger, "int 900000000000000"},
    {"Currency_AsFloat", Cur(1.5), Conv::AsFloat, "float 1.5"},
    {"Currency_AsCurrency", Cur(1.5), Conv::AsCurrency, "curr 15000"},
    {"Currency_AsDateTime", Cur(1.5), Conv::AsDateTime, "abstract error"},
    {"Currency_AsBoolean", Cur(0.0001), Conv::AsBoolean, "true"},
    {"Currency_AsBooleanZero", Cur(0), Conv::AsBoolean, "false"},

    {"DateTime_AsStringIsTheDateOnly", Dt(45292.75), Conv::AsString, "'1/1/2024'"},
    {"DateTime_AsStringOfZeroIsEmpty", Dt(0), Conv::AsString, "''"},
    {"DateTime_AsStringOfNullIsEmpty", Dt(45292.75, true), Conv::AsString, "''"},
    {"DateTime_AsStringOfTimeOnlyIsTheEpoch", Dt(0.5), Conv::AsString, "'12/30/1899'"},
    {"DateTime_AsInteger", Dt(45292.75), Conv::AsInteger, "abstract error"},
    {"DateTime_AsFloat", Dt(45292.75), Conv::AsFloat, "float 45292.75"},
    {"DateTime_AsCurrency", Dt(45292.75), Conv::AsCurrency, "curr 0"},
    {"DateTime_AsDateTime", Dt(45292.75), Conv::AsDateTime, "dt 45292.75"},
    {"DateTime_AsDateTimeOfNull", Dt(45292.75, true), Conv::AsDateTime, "dt 45292.75"},
    {"DateTime_AsBoolean", Dt(45292.75), Conv::AsBoolean, "false"},

    {"Boolean_AsString", Bool(true), Conv::AsString, "'True'"},
    {"Boolean_AsStringFalse", Bool(false), Conv::AsString, "'False'"},
    {"Boolean_AsInteger", Bool(true), Conv::AsInteger, "int 1"},
    {"Boolean_AsIntegerFalse", Bool(false), Conv::AsInteger, "int 0"},
    {"Boolean_AsFloat", Bool(true), Conv::AsFloat, "float 1"},
    {"Boolean_AsFloatFalse", Bool(false), Conv::AsFloat, "float 0"},
    {"Boolean_AsCurrency", Bool(true), Conv::AsCurrency, "curr 0"},
    {"Boolean_AsDateTime", Bool(true), Conv::AsDateTime, "abstract error"},
    {"Boolean_AsBoolean", Bool(true), Conv::AsBoolean, "true"},

    {"Blob_AsString", BlobOf<TWmrBlob>("AB"), Conv::AsString, BlobError},
    {"Blob_AsInteger", BlobOf<TWmrBlob>("AB"), Conv::AsInteger, "abstract error"},
    {"Blob_AsFloat", BlobOf<TWmrBlob>("AB"), Conv::AsFloat, "float 0"},
    {"Blob_AsCurrency", BlobOf<TWmrBlob>("AB"), Conv::AsCurrency, "curr 0"},
    {"Blob_AsDateTime", BlobOf<TWmrBlob>("AB"), Conv::AsDateTime, "abstract error"},
    {"Blob_AsBoolean", BlobOf<TWmrBlob>("AB"), Conv::AsBoolean, "false"},

    {"Graphic_AsString", BlobOf<TWmrGraphic>("GIF8"), Conv::AsString, BlobError},
    {"Graphic_AsInteger", BlobOf<TWmrGraphic>("GIF8"), Conv::AsInteger, "abstract error"},
    {"Graphic_AsFloat", BlobOf<TWmrGraphic>("GIF8"), Conv::AsFloat, "float 0"},
    {"Graphic_AsCurrency", BlobOf<TWmrGraphic>("GIF8"), Conv::AsCurrency, "curr 0"},
    {"Graphic_AsDateTime", BlobOf<TWmrGraphic>("GIF8"), Conv::AsDateTime, "abstract error"},
    {"Graphic_AsBoolean", BlobOf<TWmrGraphic>("GIF8"), Conv::AsBoolean, "false"},

    {"Memo_AsString", Memo("AB"), Conv::AsString, "'AB'"},
    {"Memo_AsStringOfDigitsIsNoNumber", Memo("12"), Conv::AsInteger, "abstract error"},
    {"Memo_AsFloat", Memo("12"), Conv::AsFloat, "float 0"},
    {"Memo_AsCurrency", Memo("12"), Conv::AsCurrency, "curr 0"},
    {"Memo_AsDateTime", Memo("12"), Conv::AsDateTime, "abstract error"},
    {"Memo_AsBoolean", Memo("yes"), Conv::AsBoolean, "false"},

    {"Unknown_AsString", Unknown(), Conv::AsString, UnknownText},
    {"Unknown_AsInteger", Unknown(), Conv::AsInteger, "abstract error"},
    {"Unknown_AsFloat", Unknown(), Conv::AsFloat, "float 0"},
    {"Unknown_AsCurrency", Unknown(), Conv::AsCurrency, "curr 0"},
    {"Unknown_AsDateTime", Unknown(), Conv::AsDateTime, "abstract error"},
    {"Unknown_AsBoolean", Unknown(), Conv::AsBoolean, "false"},
};

// The row name becomes part of the test name, so it has to be unique within the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WmrDataRead, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- writing -----------------------------------------------------------------------------------

// The kind's own stored value (and, for the numeric kinds, how many values were accumulated).
std::string State(TWmrData& v) {
  // The stored field is read straight from the concrete class, not through the As... conversions,
  // so a fault in reading cannot hide one in writing.
  if (auto* s = dynamic_cast<TWmrString*>(&v)) return "'" + s->ValueString().toStdString() + "'";
  if (auto* i = dynamic_cast<TWmrInteger*>(&v)) return "int " + std::to_string(i->ValueInteger());
  if (auto* d = dynamic_cast<TWmrDateTime*>(&v)) return "dt " + Num(d->ValueDateTime());
  if (auto* b = dynamic_cast<TWmrBoolean*>(&v)) return b->ValueBoolean() ? "true" : "false";
  // The count is part of the text because a write to a numeric kind also accumulates: a write that
  // folded its value in twice would show "count 2" here even though the value itself looked right.
  if (auto* f = dynamic_cast<TWmrFloat*>(&v))
    return "float " + Num(f->Calc().Value()) + " count " + std::to_string(f->Calc().Count());
  if (auto* c = dynamic_cast<TWmrCurrency*>(&v))
    return "curr " + std::to_string(c->Calc().Value().Raw()) + " count " + std::to_string(c->Calc().Count());
  // Memo, graphic and unknown values also arrive here, since they are TWmrBlob objects too. Their
  // bytes are shown undecoded, with any byte order mark visible.
  if (auto* blob = dynamic_cast<TWmrBlob*>(&v)) return "bytes " + Hex(blob->ValueStream().Bytes());
  // No class above matched, so there is no stored value to show. For such a value the tests can
  // check just the exceptions and the null flag.
  return "bare";
}

using Op = std::function<void(TWmrData&)>;
// The closure captures the pointer, not the text. That holds up because the rows pass string
// literals, which live as long as the program; a pointer to a temporary would dangle by the time
// the test runs.
Op SetStr(const char* t) { return [=](TWmrData& v) { v.SetAsString(QString::fromUtf8(t)); }; }
Op SetInt(Int64 n) { return [=](TWmrData& v) { v.SetAsInteger(n); }; }
Op SetFlt(double x) { return [=](TWmrData& v) { v.SetAsFloat(x); }; }
// The argument is in raw units, so 15000 stands for 1.5. Building the amount from units keeps
// doubles out of it, which the largest-amount row depends on.
Op SetCur(Int64 raw) { return [=](TWmrData& v) { v.SetAsCurrency(Currency::FromRaw(raw)); }; }
Op SetDt(double x) { return [=](TWmrData& v) { v.SetAsDateTime(x); }; }
Op SetBool(bool b) { return [=](TWmrData& v) { v.SetAsBoolean(b); }; }
// The stream is local to each call, so the value has to take over the bytes before the call
// returns. The bytes are read up to the first zero, so a row cannot pass data with a zero inside.
Op SetStream(const char* bytes) {
  return [=](TWmrData& v) {
    TMemoryStream s;
    s.WriteBytes(QByteArray(bytes));  // left at its end: the whole stream is taken all the same
    v.SetAsStream(s);
  };
}
// The encoding travels with the list and decides the bytes a memo stores. For the lines a and b,
// Default gives 61 0D 0A 62 0D 0A, UTF8 puts EF BB BF in front of that, and Unicode writes FF FE
// and then two bytes a character.
Op SetLines(TTextEncoding encoding) {
  return [=](TWmrData& v) {
    TStringList list;
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("b"));
    list.SetEncoding(encoding);
    v.SetAsStrings(list);
  };
}

// One cell of the write table: a factory for the starting value, the write to apply and the State
// text expected after it.
struct WriteCase {
  const char* Name;
  Maker Make;
  Op Write;
  // The stored value afterwards, or the error; an error leaves the value as it was.
  const char* Expected;
};

class WmrDataWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WmrDataWrite, StoresTheTableValueOrRaises) {
  const WriteCase& c = GetParam();
  auto v = c.Make();
  // The flag is raised before the write because a new value may well have it down already; a
  // conversion that cleared it would then go unnoticed.
  v->SetIsNull(true);
  const std::string before = State(*v);
  // State runs inside the guarded operation, after the write. If the write raises, the error text
  // becomes the outcome instead, and one comparison covers both results.
  const std::string outcome = Outcome([&] {
    c.Write(*v);
    return State(*v);
  });
  EXPECT_EQ(outcome, c.Expected);
  // Each text that Outcome gives for an exception contains "error", and no expected State text
  // does, so this search tells failed writes from successful ones.
  if (outcome.find("error") != std::string::npos) {
    EXPECT_EQ(State(*v), before) << "changed by a failed write";
  }
  EXPECT_TRUE(v->IsNull()) << "no conversion changes the null flag";
}

// Fresh values, or values holding something, so that a write that clears can be seen.
Maker NewStr() { return Str("old"); }
// 99 is expected by no integer row, so a write that silently did nothing would leave a visibly
// wrong value.
Maker NewInt() { return Int(99); }
// Built with nothing written to it, so the accumulator starts empty and a single write has to show
// "count 1".
Maker NewFlt() { return [] { return std::make_unique<TWmrFloat>(); }; }
Maker NewCur() { return [] { return std::make_unique<TWmrCurrency>(); }; }
Maker NewDt() { return Dt(1); }
// Starts false for the rows that expect true. Rows that expect false start from Bool(true)
// instead, as otherwise a write without effect would pass.
Maker NewBool() { return Bool(false); }

// Text goes into the blob kinds as UTF-16 behind a mark, so "AB" is FF FE 41 00 42 00, while empty
// text leaves no bytes, not even the mark. Only "true", in any case, sets a boolean; "yes" clears
// it, although a string value holding "yes" reads as true. A float of 1.23456 is 12345.6 units and
// is stored as 12346, and 1e16 would need 1e20 units, beyond Int64. The amount 9000000000000000001
// has no exact double, so its row fails if the value ever passes through one.
const WriteCase WriteCases[] = {
    {"Bare_AsString", Bare(), SetStr("x"), "abstract error"},
    {"Bare_AsInteger", Bare(), SetInt(1), "abstract error"},
    {"Bare_AsFloat", Bare(), SetFlt(1), "abstract error"},
    {"Bare_AsCurrency", Bare(), SetCur(1), "abstract error"},
    {"Bare_AsDateTime", Bare(), SetDt(1), "abstract error"},
    {"Bare_AsBoolean", Bare(), SetBool(true), "abstract error"},
    {"Bare_AsStream", Bare(), SetStream("x"), "abstract error"},
    {"Bare_AsStrings", Bare(), SetLines(TTextEncoding::Default), "abstract error"},

    {"String_AsString", NewStr(), SetStr("x"), "'x'"},
    {"String_AsInteger", NewStr(), SetInt(-12), "'-12'"},
    {"String_AsIntegerBeyond32Bits", NewStr(), SetInt(-3000000000LL), "'-3000000000'"},
    {"String_AsFloat", NewStr(), SetFlt(2.5), "'2.5'"},
    {"String_AsCurrency", NewStr(), SetCur(15000), "abstract error"},
    {"String_AsDateTimeDropsTheTime", NewStr(), SetDt(45292.75), "'1/1/2024'"},
    {"String_AsBoolean", NewStr(), SetBool(true), "'True'"},
    {"String_AsBooleanFalse", NewStr(), SetBool(false), "'False'"},
    {"String_AsStream", NewStr(), SetStream("x"), "abstract error"},
    {"String_AsStrings", NewStr(), SetLines(TTextEncoding::Default), "abstract error"},

    {"Integer_AsString", NewInt(), SetStr("-12"), "int -12"},
    {"Integer_AsStringBeyond32Bits", NewInt(), SetStr("3000000000"), "int 3000000000"},
    {"Integer_AsStringBadText", NewInt(), SetStr("12x"), "convert error"},
    {"Integer_AsInteger", NewInt(), SetInt(5), "int 5"},
    {"Integer_AsFloatTruncates", NewInt(), SetFlt(-2.7), "int -2"},
    {"Integer_AsFloatBeyond32Bits", NewInt(), SetFlt(3e9), "int 3000000000"},
    {"Integer_AsFloatBeyond64Bits", NewInt(), SetFlt(1e19), "convert error"},
    {"Integer_AsFloatNotANumber", NewInt(), SetFlt(std::nan("")), "convert error"},
    {"Integer_AsCurrency", NewInt(), SetCur(15000), "abstract error"},
    {"Integer_AsDateTime", NewInt(), SetDt(1), "abstract error"},
    {"Integer_AsBoolean", NewInt(), SetBool(true), "int 1"},
    {"Integer_AsBooleanFalse", NewInt(), SetBool(false), "int 0"},
    {"Integer_AsStream", NewInt(), SetStream("x"), "abstract error"},
    {"Integer_AsStrings", NewInt(), SetLines(TTextEncoding::Default), "abstract error"},

    {"Float_AsString", NewFlt(), SetStr("2.5"), "float 2.5 count 1"},
    {"Float_AsStringBadText", NewFlt(), SetStr("2,5"), "convert error"},
    {"Float_AsInteger", NewFlt(), SetInt(4), "float 4 count 1"},
    {"Float_AsFloat", NewFlt(), SetFlt(2.5), "float 2.5 count 1"},
    {"Float_AsCurrency", NewFlt(), SetCur(15000), "abstract error"},
    {"Float_AsDateTime", NewFlt(), SetDt(1), "abstract error"},
    {"Float_AsBoolean", NewFlt(), SetBool(true), "float 1 count 1"},
    {"Float_AsBooleanFalse", NewFlt(), SetBool(false), "float 0 count 1"},
    {"Float_AsStream", NewFlt(), SetStream("x"), "abstract error"},
    {"Float_AsStrings", NewFlt(), SetLines(TTextEncoding::Default), "abstract error"},

    {"Currency_AsString", NewCur(), SetStr("2.5"), "curr 25000 count 1"},
    {"Currency_AsStringBadText", NewCur(), SetStr("$2.50"), "convert error"},
    {"Currency_AsInteger", NewCur(), SetInt(3), "curr 30000 count 1"},
    {"Currency_AsFloatRoundsToFourDecimals", NewCur(), SetFlt(1.23456), "curr 12346 count 1"},
    {"Currency_AsFloatNegative", NewCur(), SetFlt(-1.23456), "curr -12346 count 1"},
    {"Currency_AsFloatBeyondTheRange", NewCur(), SetFlt(1e16), "convert error"},
    {"Currency_AsCurrency", NewCur(), SetCur(15001), "curr 15001 count 1"},
    {"Currency_AsCurrencyLargeAmountExact", NewCur(), SetCur(9000000000000000001LL),
     "curr 9000000000000000001 count 1"},
    {"Currency_AsDateTime", NewCur(), SetDt(1), "abstract error"},
    {"Currency_AsBoolean", NewCur(), SetBool(true), "curr 10000 count 1"},
    {"Currency_AsStream", NewCur(), SetStream("x"), "abstract error"},
    {"Currency_AsStrings", NewCur(), SetLines(TTextEncoding::Default), "abstract error"},

    {"DateTime_AsString", NewDt(), SetStr("1/1/2024 18:00"), "dt 45292.75"},
    {"DateTime_AsStringBadText", NewDt(), SetStr("x"), "convert error"},
    {"DateTime_AsInteger", NewDt(), SetInt(1), "abstract error"},
    {"DateTime_AsFloat", NewDt(), SetFlt(45292.75), "dt 45292.75"},
    {"DateTime_AsCurrency", NewDt(), SetCur(1), "abstract error"},
    {"DateTime_AsDateTime", NewDt(), SetDt(2.5), "dt 2.5"},
    {"DateTime_AsBoolean", NewDt(), SetBool(true), "abstract error"},
    {"DateTime_AsStream", NewDt(), SetStream("x"), "abstract error"},
    {"DateTime_AsStrings", NewDt(), SetLines(TTextEncoding::Default), "abstract error"},

    {"Boolean_AsStringTrueUpper", NewBool(), SetStr("TRUE"), "true"},
    {"Boolean_AsStringTrueLower", NewBool(), SetStr("true"), "true"},
    {"Boolean_AsStringYesIsFalse", Bool(true), SetStr("yes"), "false"},
    {"Boolean_AsStringOneIsFalse", Bool(true), SetStr("1"), "false"},
    {"Boolean_AsStringWithBlankIsFalse", Bool(true), SetStr("True "), "false"},
    {"Boolean_AsInteger", NewBool(), SetInt(2), "true"},
    {"Boolean_AsIntegerZero", Bool(true), SetInt(0), "false"},
    {"Boolean_AsFloat", NewBool(), SetFlt(0.5), "true"},
    {"Boolean_AsFloatZero", Bool(true), SetFlt(0), "false"},
    {"Boolean_AsCurrency", NewBool(), SetCur(1), "abstract error"},
    {"Boolean_AsDateTime", NewBool(), SetDt(1), "abstract error"},
    {"Boolean_AsBoolean", NewBool(), SetBool(true), "true"},
    {"Boolean_AsStream", NewBool(), SetStream("x"), "abstract error"},
    {"Boolean_AsStrings", NewBool(), SetLines(TTextEncoding::Default), "abstract error"},

    {"Blob_AsString", BlobOf<TWmrBlob>("old"), SetStr("AB"), "bytes FF FE 41 00 42 00"},
    {"Blob_AsStringEmptyClears", BlobOf<TWmrBlob>("old"), SetStr(""), "bytes "},
    {"Blob_AsInteger", BlobOf<TWmrBlob>("old"), SetInt(1), "abstract error"},
    {"Blob_AsFloat", BlobOf<TWmrBlob>("old"), SetFlt(1), "abstract error"},
    {"Blob_AsCurrency", BlobOf<TWmrBlob>("old"), SetCur(1), "abstract error"},
    {"Blob_AsDateTime", BlobOf<TWmrBlob>("old"), SetDt(1), "abstract error"},
    {"Blob_AsBoolean", BlobOf<TWmrBlob>("old"), SetBool(true), "abstract error"},
    {"Blob_AsStream", BlobOf<TWmrBlob>("old"), SetStream("xyz"), "bytes 78 79 7A"},
    {"Blob_AsStrings", BlobOf<TWmrBlob>("old"), SetLines(TTextEncoding::Default), "abstract error"},

    {"Graphic_AsString", BlobOf<TWmrGraphic>("old"), SetStr("AB"), "bytes FF FE 41 00 42 00"},
    {"Graphic_AsFloat", BlobOf<TWmrGraphic>("old"), SetFlt(1), "abstract error"},
    {"Graphic_AsStream", BlobOf<TWmrGraphic>("old"), SetStream("xyz"), "bytes 78 79 7A"},
    {"Graphic_AsStrings", BlobOf<TWmrGraphic>("old"), SetLines(TTextEncoding::Default), "abstract error"},

    {"Unknown_AsString", Unknown(), SetStr("AB"), "bytes FF FE 41 00 42 00"},
    {"Unknown_AsBoolean", Unknown(), SetBool(true), "abstract error"},
    {"Unknown_AsStream", Unknown(), SetStream("xyz"), "bytes 78 79 7A"},
    {"Unknown_AsStrings", Unknown(), SetLines(TTextEncoding::Default), "abstract error"},

    {"Memo_AsString", BlobOf<TWmrMemo>("old"), SetStr("AB"), "bytes FF FE 41 00 42 00"},
    {"Memo_AsStringEmptyClears", BlobOf<TWmrMemo>("old"), SetStr(""), "bytes "},
    {"Memo_AsInteger", BlobOf<TWmrMemo>("old"), SetInt(1), "abstract error"},
    {"Memo_AsFloat", BlobOf<TWmrMemo>("old"), SetFlt(1), "abstract error"},
    {"Memo_AsCurrency", BlobOf<TWmrMemo>("old"), SetCur(1), "abstract error"},
    {"Memo_AsDateTime", BlobOf<TWmrMemo>("old"), SetDt(1), "abstract error"},
    {"Memo_AsBoolean", BlobOf<TWmrMemo>("old"), SetBool(true), "abstract error"},
    {"Memo_AsStream", BlobOf<TWmrMemo>("old"), SetStream("xyz"), "bytes 78 79 7A"},
    {"Memo_AsStringsDefaultEncoding", BlobOf<TWmrMemo>("old"), SetLines(TTextEncoding::Default),
     "bytes 61 0D 0A 62 0D 0A"},
    {"Memo_AsStringsUtf16", BlobOf<TWmrMemo>("old"), SetLines(TTextEncoding::Unicode),
     "bytes FF FE 61 00 0D 00 0A 00 62 00 0D 00 0A 00"},
    {"Memo_AsStringsUtf8", BlobOf<TWmrMemo>("old"), SetLines(TTextEncoding::UTF8),
     "bytes EF BB BF 61 0D 0A 62 0D 0A"},
};

// The same instance name as for the read table is no clash, because GoogleTest combines it with
// the name of the fixture class.
INSTANTIATE_TEST_SUITE_P(Table, WmrDataWrite, ::testing::ValuesIn(WriteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- figures by TotalType -------------------------------------------------------------------------

struct FigureCase {
  // The two write sequences make the figures differ where they can: 2.5 and 4 give sum 6.5, count
  // 2, minimum 2.5 and average 3.25. The maximum equals the last value in both sequences, so those
  // two rows expect the same numbers.
  const char* Name;
  TWmrTotalType Type;
  double Float;        // GetValueFloat of the float value written 2.5 then 4
  double CurrFloat;    // GetValueFloat of the currency value written 0.0001 then 0.0002
  Int64 CurrAmount;    // GetValueCurrency of it, in units
};

class WmrDataFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(WmrDataFigures, FollowTotalType) {
  const FigureCase& c = GetParam();
  TWmrFloat f;
  f.SetAsFloat(2.5);
  f.SetAsFloat(4);
  // The type is chosen after the writes, which shows that all figures are kept along the way and
  // that TotalType just selects one on reading.
  f.SetTotalType(c.Type);
  EXPECT_EQ(f.GetValueFloat(), c.Float);
  EXPECT_EQ(f.AsFloat(), c.Float) << "AsFloat reads the same figure";
  // The text form has to follow the selected figure too: with ttSum it is the text of 6.5, not of
  // the last value 4.
  EXPECT_EQ(f.AsString(), FloatToStr(c.Float));

  TWmrCurrency m;
  // 0.0001 is one raw unit and 0.0002 is two, the smallest amounts there are, so the average falls
  // on a half unit and its rounding can be seen.
  m.SetAsFloat(0.0001);
  m.SetAsFloat(0.0002);
  m.SetTotalType(c.Type);
  EXPECT_EQ(m.GetValueFloat(), c.CurrFloat);
  // A count is reported as an amount as well: two writes read as 2.0000, which is 20000 units.
  EXPECT_EQ(m.GetValueCurrency().Raw(), c.CurrAmount);
  EXPECT_EQ(m.AsCurrency().Raw(), c.CurrAmount);
}

// The cast builds a value that matches none of the six types, and such a type has to read as 0 in
// each form, not raise or fall back to the last value.
INSTANTIATE_TEST_SUITE_P(
    Types, WmrDataFigures,
    ::testing::Values(FigureCase{"Value", ttValue, 4, 0.0002, 2},
                      FigureCase{"Sum", ttSum, 6.5, 0.0003, 3},
                      FigureCase{"Count", ttCount, 2, 2, 20000},
                      FigureCase{"Max", ttMax, 4, 0.0002, 2},
                      FigureCase{"Min", ttMin, 2.5, 0.0001, 1},
                      // 3 units over 2 is 1.5 units: the even 2.
                      FigureCase{"Average", ttAverage, 3.25, 0.0002, 2},
                      FigureCase{"OutOfRangeIsZero", static_cast<TWmrTotalType>(7), 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WmrData, NumericValuesStartReportingTheLastValue) {
  TWmrFloat f;
  TWmrCurrency m;
  EXPECT_EQ(f.TotalType(), ttValue);
  EXPECT_EQ(m.TotalType(), ttValue);
  // The sum is picked because it is not the starting type. If Reset also put TotalType back to
  // ttValue, the check after it would fail, while a test left on the default would not notice.
  f.SetTotalType(ttSum);
  f.SetAsFloat(3);
  f.Reset();
  EXPECT_EQ(f.TotalType(), ttSum) << "a reset keeps the figure chosen";
  // The sum stood at 3 before the reset, so the 0 shows that the figures were cleared although the
  // choice of figure was kept.
  EXPECT_EQ(f.AsFloat(), 0);
}

TEST(WmrData, CurrencyConvertsAtFourDecimalsHalvesToEven) {
  // The even neighbour decides the halves: 0.00025 is 2.5 units and gives 2, 0.00375 is 37.5 and
  // gives 38, -0.00125 is -12.5 and gives -12, and 0.00005 is half a unit and gives 0. Rounding
  // halves away from zero would give 3, 38, -13 and 1.
  struct Case { double In; Int64 Units; } cases[] = {
      {1.23456, 12346}, {2.5, 25000}, {0.00005, 0}, {0.00025, 2}, {0.00375, 38}, {-0.00125, -12}, {1e-5, 0}};
  // (Each of these is an exact half once multiplied by 10 000 in doubles.)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    TWmrCurrency m;
    m.SetValueFloat(c.In);
    EXPECT_EQ(m.ValueCurrency().Raw(), c.Units);
  }
  TWmrCurrency m;
  // An amount given in units skips the conversion from double: 12345 units are stored as they are
  // and read back as 1.2345.
  m.SetValueCurrency(Currency::FromRaw(12345));
  EXPECT_EQ(m.ValueFloat(), 1.2345) << "no rounding on the way in";
}

// ---- SetValue, SetData, Reset ----------------------------------------------------------------------

TEST(WmrData, SetValueStoresTheRawValueOfTheKindsOwnType) {
  // The stream is declared before the table because two rows keep a pointer to it. Writing leaves
  // its position at the end and both rows take all three bytes, so SetValue has to read from the
  // start, whatever the position or an earlier reader left behind.
  TMemoryStream bytes;
  bytes.WriteBytes(QByteArray("raw"));
  struct Case {
    const char* Name;
    Maker Make;
    // The rows spell out the type, as in Int64{...} or the cast to TStream*, because the kind
    // accepts a raw value by its exact type and not by what it could be converted to.
    TWmrRawValue Raw;
    const char* Expected;
  } cases[] = {
      {"String", NewStr(), QStringLiteral("abc"), "'abc'"},
      {"Integer", NewInt(), Int64{3000000000LL}, "int 3000000000"},
      {"DateTime", NewDt(), 45292.75, "dt 45292.75"},
      {"Boolean", NewBool(), true, "true"},
      {"Float", NewFlt(), 2.5, "float 2.5 count 1"},
      {"Currency", NewCur(), Currency::FromRaw(12345), "curr 12345 count 1"},
      {"BlobFromItsStart", BlobOf<TWmrBlob>("old"), static_cast<TStream*>(&bytes), "bytes 72 61 77"},
      {"Memo", BlobOf<TWmrMemo>("old"), static_cast<TStream*>(&bytes), "bytes 72 61 77"},
      {"Bare", Bare(), 1.0, "bare"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto v = c.Make();
    v->SetIsNull(true);
    // For the bare value State has nothing to report, so its row checks that the base class takes
    // the raw value without raising and leaves the null flag alone.
    v->SetValue(c.Raw);
    EXPECT_EQ(State(*v), c.Expected);
    EXPECT_TRUE(v->IsNull()) << "SetValue leaves the null flag";
  }
}

// SetValue has to go through the accumulator just as SetAsFloat does: 2.5 and 4 give a count of 2
// and a sum of 6.5. For currency, three times 1000 units is exactly 3000.
TEST(WmrData, SetValueAccumulatesNumbers) {
  TWmrFloat f;
  f.SetValue(2.5);
  f.SetValue(4.0);
  EXPECT_EQ(f.Calc().Count(), 2);
  EXPECT_EQ(f.Calc().Sum(), 6.5);
  TWmrCurrency m;
  m.SetValue(Currency::FromRaw(1000));
  m.SetValue(Currency::FromRaw(1000));
  m.SetValue(Currency::FromRaw(1000));
  EXPECT_EQ(m.Calc().Sum().Raw(), 3000);
}

// No conversion is attempted, even where one would be easy: an Int64 of 1 is refused by a boolean
// and a double by a currency value. A null stream pointer has the right type but is refused with
// the same error.
TEST(WmrData, SetValueRefusesARawValueOfAnotherType) {
  TMemoryStream bytes;
  struct Case {
    const char* Name;
    Maker Make;
    TWmrRawValue Raw;
  } cases[] = {
      {"StringGivenANumber", NewStr(), 1.0},
      {"IntegerGivenADouble", NewInt(), 2.5},
      {"DateTimeGivenText", NewDt(), QStringLiteral("1/1/2024")},
      {"BooleanGivenAnInteger", NewBool(), Int64{1}},
      {"FloatGivenAnAmount", NewFlt(), Currency::FromRaw(1)},
      {"CurrencyGivenADouble", NewCur(), 2.5},
      {"BlobGivenText", BlobOf<TWmrBlob>("old"), QStringLiteral("x")},
      {"BlobGivenNoStream", BlobOf<TWmrBlob>("old"), static_cast<TStream*>(nullptr)},
      {"StringGivenAStream", NewStr(), static_cast<TStream*>(&bytes)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto v = c.Make();
    // Taken before the call, so that a kind which clears its old value before looking at the type
    // of the new one is caught.
    const std::string before = State(*v);
    EXPECT_THROW(v->SetValue(c.Raw), EConvertError);
    EXPECT_EQ(State(*v), before);
  }
}

// Both flag directions are covered: the float copy turns the target's flag on, and the currency
// copy turns it off. A copy that merely combined the two flags would pass the first half and fail
// the second.
TEST(WmrData, SetDataCopiesTheWholeAccumulatorAndTheNullFlag) {
  TWmrFloat from;
  from.SetAsFloat(2.5);
  from.SetAsFloat(-1);
  from.SetAsFloat(4);
  from.SetIsNull(true);
  TWmrFloat to;
  // The target holds 100 first, so a copy that merged the figures instead of replacing them would
  // give a sum of 105.5 and a maximum of 100, not 5.5 and 4.
  to.SetAsFloat(100);
  to.SetData(from);
  EXPECT_TRUE(to.IsNull());
  for (TWmrTotalType t : {ttSum, ttCount, ttMax, ttMin, ttAverage, ttValue}) {
    SCOPED_TRACE(static_cast<int>(t));
    // Both sides get the same type before the comparison, so in the course of the loop all six
    // figures are compared and not just the one the source had selected.
    from.SetTotalType(t);
    to.SetTotalType(t);
    EXPECT_EQ(to.GetValueFloat(), from.GetValueFloat());
  }
  // A fourth write tells a full copy from one that took over just the visible figure: the target
  // counts on from 3 to 4, and the source staying at 3 shows that the two do not share an
  // accumulator.
  to.SetAsFloat(0.5);
  EXPECT_EQ(to.Calc().Count(), 4) << "the copy goes on from the copied figures";
  EXPECT_EQ(from.Calc().Count(), 3) << "and the original is untouched";

  TWmrCurrency cfrom;
  cfrom.SetAsFloat(0.0001);
  cfrom.SetAsFloat(0.0002);
  TWmrCurrency cto;
  cto.SetIsNull(true);
  cto.SetData(cfrom);
  EXPECT_FALSE(cto.IsNull());
  for (TWmrTotalType t : {ttSum, ttCount, ttMax, ttMin, ttAverage, ttValue}) {
    SCOPED_TRACE(static_cast<int>(t));
    cfrom.SetTotalType(t);
    cto.SetTotalType(t);
    EXPECT_EQ(cto.GetValueCurrency(), cfrom.GetValueCurrency());
  }
}

// The target decides the conversion: it reads the source as its own kind, so an integer takes 2
// from a float of 2.7 and a date takes 45292 from the text 1/1/2024. Blob kinds copy bytes without
// decoding them, so the memo's mark FF FE arrives with the text.
TEST(WmrData, SetDataOfTheOtherKinds) {
  struct Case {
    const char* Name;
    Maker To;
    Maker From;
    const char* Expected;
  } cases[] = {
      {"StringTakesAsString", NewStr(), Int(-7), "'-7'"},
      {"IntegerTakesAsInteger", NewInt(), Flt(2.7), "int 2"},
      {"DateTimeTakesAsDateTime", NewDt(), Str("1/1/2024"), "dt 45292"},
      {"BooleanTakesAsBoolean", NewBool(), Str("yes"), "true"},
      {"BlobTakesTheStreamWhole", BlobOf<TWmrBlob>("old"), BlobOf<TWmrBlob>("new bytes"),
       "bytes 6E 65 77 20 62 79 74 65 73"},
      {"MemoTakesTheStreamWhole", BlobOf<TWmrMemo>("old"), Memo("AB"), "bytes FF FE 41 00 42 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto to = c.To();
    auto from = c.From();
    // Set on the source, so that the flag found on the target afterwards can only have come across
    // with the data.
    from->SetIsNull(true);
    to->SetData(*from);
    EXPECT_EQ(State(*to), c.Expected);
    EXPECT_TRUE(to->IsNull());
  }
}

// The source is null and the target is not, so the final check shows that a failed copy has not
// taken over the flag either. The conversion has to succeed before the target is touched.
TEST(WmrData, SetDataFromAnotherClassRaisesAndKeepsTheValue) {
  struct Case {
    const char* Name;
    Maker To;
    Maker From;
  } cases[] = {
      {"FloatFromCurrency", Flt(1), Cur(2)},
      {"CurrencyFromFloat", Cur(1), Flt(2)},
      {"BlobFromString", BlobOf<TWmrBlob>("old"), Str("x")},
      // The conversion a kind does not offer raises as it would when read.
      {"IntegerFromDateTime", NewInt(), Dt(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto to = c.To();
    auto from = c.From();
    from->SetIsNull(true);
    const std::string before = State(*to);
    // Any exception will do, since the rows do not share one kind: reading a date as an integer
    // raises the abstract error, for instance, as the read table shows.
    EXPECT_ANY_THROW(to->SetData(*from));
    EXPECT_EQ(State(*to), before);
    EXPECT_FALSE(to->IsNull());
  }
}

// The flag is raised first so that Reset has something to clear. For the numeric kinds the
// expected "count 0" shows that the whole accumulator is emptied and not just the last value.
TEST(WmrData, ResetClearsTheValueAndTheNullFlag) {
  struct Case {
    const char* Name;
    Maker Make;
    const char* Expected;
  } cases[] = {
      {"String", Str("abc"), "''"},          {"Integer", Int(5), "int 0"},
      {"DateTime", Dt(45292.75), "dt 0"},     {"Boolean", Bool(true), "false"},
      {"Float", Flt(2.5), "float 0 count 0"}, {"Currency", Cur(2.5), "curr 0 count 0"},
      {"Blob", BlobOf<TWmrBlob>("x"), "bytes "}, {"Memo", Memo("AB"), "bytes "},
      {"Bare", Bare(), "bare"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto v = c.Make();
    v->SetIsNull(true);
    v->Reset();
    EXPECT_EQ(State(*v), c.Expected);
    EXPECT_FALSE(v->IsNull());
  }
}

TEST(WmrData, OnlyTheDateTextLooksAtTheNullFlag) {
  // The second pair of parentheses runs the factory at once, so i holds the value itself and not
  // its maker.
  auto i = Int(7)();
  i->SetIsNull(true);
  // The flag is no gate on reading here: a null integer still gives its text. A null date does
  // not, as the read table expects an empty text for 45292.75 with the flag set, although
  // AsDateTime still returns the number.
  EXPECT_EQ(i->AsString(), QStringLiteral("7"));
  auto f = Flt(2.5)();
  f->SetIsNull(true);
  EXPECT_EQ(f->AsFloat(), 2.5);
}

// ---- stream forms --------------------------------------------------------------------------------

TEST(WmrData, TextKindsStreamTheirTextAsUtf16WithoutAMark) {
  // Here the text comes without FF FE, unlike the bytes a blob kind stores for the same text. A
  // reader of these streams has to know that they are UTF-16 with the low byte first.
  TWmrString s;
  s.SetAsString(QStringLiteral("AB"));
  TStream& first = s.AsStream();
  EXPECT_EQ(first.Position(), 0);
  EXPECT_EQ(Hex(first.ReadBytes(first.Size())), "41 00 42 00");

  s.SetAsString(QStringLiteral("C"));
  TStream& second = s.AsStream();
  // The stream belongs to the value and is refilled on each call, so a reference from an earlier
  // call shows the new content. A caller who needs the old bytes has to copy them before asking
  // again.
  EXPECT_EQ(&second, &first) << "one stream per value, rewritten";
  // The shorter text also shows that the old bytes are cut off; overwriting alone would leave "43
  // 00 42 00".
  EXPECT_EQ(Hex(second.ReadBytes(second.Size())), "43 00");

  TWmrBoolean b;
  TStream& bs = b.AsStream();
  EXPECT_EQ(Hex(bs.ReadBytes(bs.Size())), "46 00 61 00 6C 00 73 00 65 00") << "False";
  TWmrInteger i;
  i.SetAsInteger(-5);
  // The list follows the same pattern as the stream: one object per value, refilled by each call
  // to AsStrings, which is why the reference lines shows "6" further down without being fetched
  // again.
  TStrings& lines = i.AsStrings();
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Strings(0), QStringLiteral("-5"));
  i.SetAsInteger(6);
  EXPECT_EQ(&i.AsStrings(), &lines);
  EXPECT_EQ(lines.Count(), 1) << "the list is cleared first";
  EXPECT_EQ(lines.Strings(0), QStringLiteral("6"));
}

// 1000 characters at two bytes each make 2000 bytes, so the size would expose text cut off at some
// buffer length or counted in characters.
TEST(WmrData, LongTextStreamsWhole) {
  const QString text(1000, u'x');
  TWmrString s;
  s.SetAsString(text);
  EXPECT_EQ(s.AsStream().Size(), 2000);
}

TEST(WmrData, BlobKindsHandOutTheirOwnStreamRewound) {
  TWmrMemo memo;
  memo.SetAsString(QStringLiteral("AB"));
  TStream& s = memo.AsStream();
  // A blob kind hands out its stored stream and not a copy, so whoever writes to the returned
  // stream changes the value itself.
  EXPECT_EQ(&s, &memo.ValueStream());
  EXPECT_EQ(s.Position(), 0);
  // Reading leaves the position at the end. The next two checks show that neither decoding the
  // text nor handing out the stream again depends on where a caller left it.
  EXPECT_EQ(Hex(s.ReadBytes(s.Size())), "FF FE 41 00 42 00");
  EXPECT_EQ(memo.AsString(), QStringLiteral("AB"));
  EXPECT_EQ(memo.AsStream().Position(), 0) << "rewound again";

  // An unknown value has two faces: its stream holds the stored bytes, none here, while its text
  // is a fixed message. The list is built from the text, so it has one line even though the stream
  // is empty.
  TWmrUnknown unknown;
  EXPECT_EQ(unknown.AsStream().Size(), 0);
  TStrings& lines = unknown.AsStrings();
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Strings(0), QStringLiteral("Unknown type, check to see if field exists."));

  for (Maker make : {BlobOf<TWmrBlob>("AB"), BlobOf<TWmrGraphic>("AB")}) {
    auto blob = make();
    // The error is caught by hand because EXPECT_THROW would check the type and not the message.
    // ADD_FAILURE catches the case where AsStrings returns without raising.
    try {
      blob->AsStrings();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("I am not allowing blob or graphic value AsString."));
    }
  }
}

// Source and target are the same object here. An assignment that emptied the target before reading
// the source would be left with nothing, so the bytes have to be secured first or the call
// recognised as one on itself.
TEST(WmrData, BlobStreamAssignedItselfKeepsItsBytes) {
  TWmrBlob blob;
  blob.SetAsString(QStringLiteral("AB"));
  blob.SetAsStream(blob.AsStream());
  EXPECT_EQ(Hex(blob.ValueStream().Bytes()), "FF FE 41 00 42 00");
  TWmrMemo memo;
  TStringList list;
  list.Add(QStringLiteral("x"));
  memo.SetAsStrings(list);
  // The same trap with the memo's own list. The stored text already ends in a line break, and the
  // round trip must add neither an empty line nor a second break.
  memo.SetAsStrings(memo.AsStrings());
  EXPECT_EQ(memo.AsString(), QStringLiteral("x\r\n"));
}

// Text is what AsString must give, with its line breaks untouched; Lines is the same content split
// up by AsStrings. Text has to end in a zero, because fromUtf16 is called without a length.
struct MemoCase {
  const char* Name;
  QByteArray Bytes;
  const char16_t* Text;
  QStringList Lines;
};

class WmrMemoDecoding : public ::testing::TestWithParam<MemoCase> {};

// The bytes go in through SetAsStream, so they are stored as given, and the decoding under test
// happens when the memo is read.
TEST_P(WmrMemoDecoding, ByItsByteOrderMarkWithLineBreaksKept) {
  const MemoCase& c = GetParam();
  TWmrMemo memo;
  TMemoryStream s;
  s.WriteBytes(c.Bytes);
  memo.SetAsStream(s);
  EXPECT_EQ(memo.AsString(), QString::fromUtf16(c.Text));
  EXPECT_EQ(memo.AsStrings().ToQStringList(), c.Lines);
}

// Bytes with zeros inside need the explicit length, or the array would stop at the first one: two
// for the mark plus four characters of two bytes make 10. The literal is split after \xFE because
// the A would otherwise be read as part of the hex escape. Without a mark the bytes count as
// UTF-8, so E2 82 AC is U+20AC. A lone carriage return and a lone line feed each end a line, and
// no bytes give no lines, not one empty line.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WmrMemoDecoding,
    ::testing::Values(
        MemoCase{"Utf16LittleEndian", QByteArray("\xFF\xFE" "A\0\r\0\n\0B\0", 10), u"A\r\nB", {"A", "B"}},
        MemoCase{"Utf16BigEndian", QByteArray("\xFE\xFF\0A", 4), u"A", {"A"}},
        MemoCase{"Utf8WithMark", QByteArray("\xEF\xBB\xBF\xC3\xA9"), u"\u00E9", {QString::fromUtf8("\xC3\xA9")}},
        MemoCase{"Utf8WithoutMark", QByteArray("a\rb\n\xE2\x82\xAC"), u"a\rb\n\u20AC",
                 {"a", "b", QString::fromUtf8("\xE2\x82\xAC")}},
        MemoCase{"Empty", QByteArray(), u"", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace qel::test
