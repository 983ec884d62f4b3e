#include "output/QelUtil.h"

#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace qel {

Double QelInchToMM(Double value) { return value * 25.4; }

Double QelMMtoInch(Double value) { return value / 25.4; }

char16_t* QelStrToPChar(QString& s) {
  // QString keeps a terminating zero behind its characters; data() detaches.
  return reinterpret_cast<char16_t*>(s.data());
}

QString QelGetTempFile(const QString& prefix) {
  // A prefix is part of a name, never a path.
  QString p = prefix.left(3);
  p.replace(u'/', u'_');
  return CreateTempFile(p);
}

QString QelGetTempFile(const QString& prefix, int& Handle) {
  QString p = prefix.left(3);
  p.replace(u'/', u'_');
  QByteArray templ = (GetTempDirectory() + p + QStringLiteral("XXXXXX")).toLocal8Bit();
  Handle = ::mkostemp(templ.data(), O_CLOEXEC);  // created exclusively, mode 0600
  if (Handle < 0)
    throw EFCreateError(QString::fromLatin1(RtlMsg::FCreateError),
                        {QString::fromLocal8Bit(templ), QString::fromLocal8Bit(std::strerror(errno))});
  return QString::fromLocal8Bit(templ);
}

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
