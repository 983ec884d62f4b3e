#pragma once
// Files, paths and the environment, as thin helpers.
#include <QString>

namespace qel {

bool FileExists(const QString& fileName);
bool DeleteFile(const QString& fileName);
// "dir/name.txt" with ".qel" -> "dir/name.qel"; an empty extension removes it.
QString ChangeFileExt(const QString& fileName, const QString& extension);
// The extension with its dot, or an empty string.
QString ExtractFileExt(const QString& fileName);
QString ExtractFileName(const QString& fileName);
// The folder with its trailing separator.
QString ExtractFilePath(const QString& fileName);
QString GetEnvironmentVariable(const QString& name);
// The temporary folder (TMPDIR, else /tmp) with its trailing separator; raises EFCreateError
// naming the folder when it does not exist or is not a folder.
QString GetTempDirectory();

// Creates a new, empty file in the temporary folder whose name starts with prefix, exclusively and
// readable by the owner only (no window between choosing the name and opening it). Returns its
// path; raises EFCreateError when no file can be made.
QString CreateTempFile(const QString& prefix);
// The same, and the file stays open: handle is its descriptor for reading and writing (closed on
// exec), so that nothing can take the file's place between making it and opening it.
QString CreateTempFile(const QString& prefix, int& handle);

} // namespace qel
