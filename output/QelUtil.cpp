#include "output/QelUtil.h"

#include "platform/rtl/RtlFiles.h"

#include <cstring>

namespace qel {

Double QelInchToMM(Double value) { return value * 25.4; }

Double QelMMtoInch(Double value) { return value / 25.4; }

char16_t* QelStrToPChar(QString& s) {
  // QString keeps a terminating zero behind its characters; data() detaches.
  return reinterpret_cast<char16_t*>(s.data());
}

// Only the first three characters of a prefix name the file.
QString QelGetTempFile(const QString& prefix) { return CreateTempFile(prefix.left(3)); }

QString QelGetTempFile(const QString& prefix, int& Handle) { return CreateTempFile(prefix.left(3), Handle); }

bool QelIsPCharEqual(const void* p1, const void* p2, Integer count) {
  if (count <= 0) return true;
  return std::memcmp(p1, p2, static_cast<std::size_t>(count)) == 0;
}

bool QelEmpty(const QString& s) {
  for (const QChar c : s)
    if (c != u' ') return false;
  return true;
}

QString QelRightTrim(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  return s.left(n);
}

QString QelIntToStr(Integer value) { return QString::number(value); }

} // namespace qel
