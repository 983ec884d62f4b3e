/*
 * Wraps file, path and environment access. The path helpers work purely on the string, with '/' as
 * separator, and never touch the disk; the others ask the system, converting names to the local
 * 8-bit encoding where they call it directly. Creating a temporary file first checks the folder,
 * then lets the system choose the name and open the file in one step.
 */
#include "platform/rtl/RtlFiles.h"

#include "platform/rtl/RtlExceptions.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qel {

bool FileExists(const QString& fileName) {
  const QFileInfo fi(fileName);
  return fi.exists() && !fi.isDir();
}

bool DeleteFile(const QString& fileName) { return ::unlink(fileName.toLocal8Bit().constData()) == 0; }

namespace {
// A dot counts only after the last separator: "/a.b/name" has no extension. A name such as
// ".profile" is all extension.
qsizetype ExtStart(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const qsizetype sep = fileName.lastIndexOf(u'/');
  return dot > sep ? dot : -1;
}
} // namespace

QString ChangeFileExt(const QString& fileName, const QString& extension) {
  const qsizetype dot = ExtStart(fileName);
  return (dot < 0 ? fileName : fileName.left(dot)) + extension;
}

QString ExtractFileExt(const QString& fileName) {
  const qsizetype dot = ExtStart(fileName);
  return dot < 0 ? QString() : fileName.mid(dot);
}

// Without a separator lastIndexOf gives -1, so the whole string is the name and ExtractFilePath
// returns an empty string.
QString ExtractFileName(const QString& fileName) { return fileName.mid(fileName.lastIndexOf(u'/') + 1); }

QString ExtractFilePath(const QString& fileName) { return fileName.left(fileName.lastIndexOf(u'/') + 1); }

// An unset variable and an empty one both come back as an empty string.
QString GetEnvironmentVariable(const QString& name) {
  const char* v = std::getenv(name.toLocal8Bit().constData());
  return v ? QString::fromLocal8Bit(v) : QString();
}

QString GetTempDirectory() {
  QString dir = QDir::tempPath();  // empty when the folder named does not exist
  if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
    // dir may be empty here, so the folder for the message is looked up again.
    QString named = qEnvironmentVariable("TMPDIR");
    if (named.isEmpty()) named = QStringLiteral("/tmp");
    throw EFCreateError(QStringLiteral("The temporary folder \"%1\" does not exist or is not a folder").arg(named));
  }
  if (!dir.endsWith(u'/')) dir += u'/';
  return dir;
}

QString CreateTempFile(const QString& prefix, int& handle) {
  QString safe = prefix;
  // A prefix is a name, never a path: keep it inside the temporary folder.
  safe.replace(u'/', u'_');
  // mkostemp needs the six trailing X characters and overwrites them in place, so the buffer must
  // be writable and holds the real path afterwards.
  QByteArray templ = (GetTempDirectory() + safe + QStringLiteral("XXXXXX")).toLocal8Bit();
  handle = ::mkostemp(templ.data(), O_CLOEXEC);  // O_EXCL, mode 0600
  if (handle < 0)
    throw EFCreateError(QString::fromLatin1(RtlMsg::FCreateError),
                        {QString::fromLocal8Bit(templ), QString::fromLocal8Bit(std::strerror(errno))});
  return QString::fromLocal8Bit(templ);
}

// Closes the descriptor but leaves the file on disk; removing it is up to the caller.
QString CreateTempFile(const QString& prefix) {
  int fd = -1;
  const QString name = CreateTempFile(prefix, fd);
  ::close(fd);
  return name;
}

} // namespace qel
