/*
 * Turns plain arguments into closures that build a new typed value at each call and hand its
 * ownership to the caller. Tables can hold the closures while no two tests share a value. Text and
 * bytes are captured as pointers, so they must outlive the closure, as string literals do.
 */
#pragma once
// Makers of typed values holding a given value, shared by the value and format tests.
#include "data/WmrCurr.h"
#include "data/WmrData.h"
#include "data/WmrFloat.h"

#include <functional>
#include <memory>

namespace qel::test {

using Maker = std::function<std::unique_ptr<TWmrData>()>;

inline Maker Str(const char* text) {
  return [=] { auto v = std::make_unique<TWmrString>(); v->SetAsString(QString::fromUtf8(text)); return v; };
}
inline Maker Int(Int64 n) {
  return [=] { auto v = std::make_unique<TWmrInteger>(); v->SetAsInteger(n); return v; };
}
inline Maker Flt(double x) {
  return [=] { auto v = std::make_unique<TWmrFloat>(); v->SetValueFloat(x); return v; };
}
inline Maker Cur(double x) {
  return [=] { auto v = std::make_unique<TWmrCurrency>(); v->SetValueFloat(x); return v; };
}
// The flag is set last, so the argument decides it whatever setting the date does.
inline Maker Dt(double x, bool null = false) {
  return [=] { auto v = std::make_unique<TWmrDateTime>(); v->SetAsDateTime(x); v->SetIsNull(null); return v; };
}
inline Maker Bool(bool b) {
  return [=] { auto v = std::make_unique<TWmrBoolean>(); v->SetAsBoolean(b); return v; };
}
// QByteArray stops at the first zero, so the bytes given cannot contain one.
template <class B> inline Maker BlobOf(const char* bytes) {
  return [=] {
    auto v = std::make_unique<B>();
    v->ValueStream().WriteBytes(QByteArray(bytes));
    return v;
  };
}
inline Maker Memo(const char* text) {
  return [=] { auto v = std::make_unique<TWmrMemo>(); v->SetAsString(QString::fromUtf8(text)); return v; };
}
inline Maker Unknown() { return [] { return std::make_unique<TWmrUnknown>(); }; }

} // namespace qel::test
