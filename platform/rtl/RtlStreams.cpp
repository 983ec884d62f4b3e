/*
 * Moves bytes between callers, memory and file descriptors through one set of primitives: Read,
 * Write and Seek, which may do less than asked. The exact transfers, whole-stream copies, size
 * query and peek are built on those three, so they work for a buffer and a descriptor alike.
 * Position is part of each stream's state, in FPosition for memory and in the kernel's file offset
 * for descriptors, and helpers that move it to do their work must put it back. Failures in the
 * exact transfers surface as exceptions, while the primitives report them by their result.
 */
#include "platform/rtl/RtlStreams.h"

#include "platform/rtl/RtlExceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

// Measures by seeking to the end and back, so the position moves for a moment and the stream must
// be seekable.
Int64 TStream::Size() {
  const Int64 pos = Seek(0, soCurrent);
  const Int64 end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

// A stream that does not override this ignores the request without an error.
void TStream::SetSize(Int64) {}

void TStream::ReadBuffer(void* buffer, Int64 count) {
  if (count < 0) throw EReadError(QString::fromLatin1(RtlMsg::ReadError));
  if (count == 0) return;
  // Bytes already moved stay moved when the transfer falls short; the position is not put back.
  if (Read(buffer, count) != count) throw EReadError(QString::fromLatin1(RtlMsg::ReadError));
}

void TStream::WriteBuffer(const void* buffer, Int64 count) {
  if (count < 0) throw EWriteError(QString::fromLatin1(RtlMsg::WriteError));
  if (count == 0) return;
  if (Write(buffer, count) != count) throw EWriteError(QString::fromLatin1(RtlMsg::WriteError));
}

Int64 TStream::CopyFrom(TStream& source, Int64 count) {
  // An empty source leaves count at 0, so the loop is skipped and the result is 0.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const Int64 total = count;
  constexpr Int64 chunk = 64 * 1024;
  // The buffer never exceeds one chunk, whatever the count: 150000 bytes go as 65536, 65536 and
  // 18928.
  std::vector<char> buf(static_cast<std::size_t>(std::min(count, chunk)));
  while (count > 0) {
    const Int64 n = std::min(count, chunk);
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    count -= n;
  }
  return total;
}

QByteArray TStream::ReadBytes(Int64 count) {
  // The count often comes from a file; never allocate more than the stream can deliver.
  if (count < 0 || count > Remaining()) throw EReadError(QString::fromLatin1(RtlMsg::ReadError));
  QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
  ReadBuffer(bytes.data(), count);
  return bytes;
}

QByteArray TStream::PeekBytes(Int64 count) {
  const Int64 pos = Position();
  // Clipping to what is left makes a peek near the end return fewer bytes instead of raising: with
  // 3 bytes left, PeekBytes(8) gives 3.
  const Int64 n = std::clamp<Int64>(Size() - pos, 0, count);
  QByteArray bytes = ReadBytes(n);
  SetPosition(pos);
  return bytes;
}

// ---- TMemoryStream

Int64 TMemoryStream::Read(void* buffer, Int64 count) {
  if (count <= 0 || FPosition >= Size()) return 0;
  const Int64 n = std::min(count, Size() - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

Int64 TMemoryStream::Write(const void* buffer, Int64 count) {
  if (count <= 0) return 0;
  const Int64 end = FPosition + count;
  // The position may lie past the end, and resize then fills the gap with zeros: writing 3 bytes
  // at position 10 of an empty stream gives 13 bytes, the first 10 zero.
  if (end > Size()) {
    // Capacity at least doubles, so many small writes do not each reallocate and copy the content.
    if (static_cast<std::size_t>(end) > FData.capacity())
      FData.reserve(std::max<std::size_t>(static_cast<std::size_t>(end), FData.capacity() * 2));
    FData.resize(static_cast<std::size_t>(end));
  }
  std::memcpy(FData.data() + FPosition, buffer, static_cast<std::size_t>(count));
  FPosition = end;
  return count;
}

Int64 TMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
  Int64 base = 0;
  switch (origin) {
    case soBeginning: base = 0; break;
    case soCurrent: base = FPosition; break;
    case soEnd: base = Size(); break;
  }
  const Int64 pos = base + offset;
  // A target before the start leaves the position unchanged; one past the end is accepted, and
  // Read returns 0 there.
  if (pos >= 0) FPosition = pos;
  return FPosition;
}

void TMemoryStream::SetSize(Int64 newSize) {
  if (newSize < 0) newSize = 0;
  FData.resize(static_cast<std::size_t>(newSize));
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
  // Swapping with an empty vector releases the memory, which a resize to 0 would keep.
  std::vector<char>().swap(FData);
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const Int64 n = source.Size();
  SetSize(n);
  if (n > 0) source.ReadBuffer(FData.data(), n);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const QString& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TMemoryStream::SaveToStream(TStream& dest) const {
  if (!FData.empty()) dest.WriteBuffer(FData.data(), static_cast<Int64>(FData.size()));
}

void TMemoryStream::SaveToFile(const QString& fileName) const {
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}

// ---- THandleStream

THandleStream::~THandleStream() {
  if (FOwns && FHandle >= 0) ::close(FHandle);
}

Int64 THandleStream::Read(void* buffer, Int64 count) {
  if (count <= 0 || FHandle < 0) return 0;
  Int64 done = 0;
  char* p = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(FHandle, p + done, static_cast<std::size_t>(count - done));
    // A signal interrupted the call before any byte moved, so it is repeated rather than taken as
    // a failure.
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file and a negative value an error; both return the bytes gathered so
    // far, which ReadBuffer turns into an exception when short.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Int64 THandleStream::Write(const void* buffer, Int64 count) {
  if (count <= 0 || FHandle < 0) return 0;
  Int64 done = 0;
  const char* p = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(FHandle, p + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Int64 THandleStream::Seek(Int64 offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t r = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<Int64>(r);
}

void THandleStream::SetSize(Int64 newSize) {
  // ftruncate leaves the file offset alone, so a position beyond the new end has to be pulled back
  // here.
  const Int64 pos = Position();
  if (::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0)
    throw EStreamError(QStringLiteral("Stream size error: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
  if (pos > newSize) Seek(newSize, soBeginning);
}

// ---- TFileStream

TFileStream::TFileStream(const QString& fileName, Word mode) : FFileName(fileName) {
  const QByteArray path = fileName.toLocal8Bit();
  FOwns = true;
  // Masking the low byte lets fmCreate be combined with share flags: 0xFF20 still creates.
  if (mode == fmCreate || (mode & 0xFF00) == fmCreate) {
    FHandle = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (FHandle < 0)
      throw EFCreateError(QString::fromLatin1(RtlMsg::FCreateError), {fileName, QString::fromLocal8Bit(std::strerror(errno))});
    return;
  }
  int flags = O_CLOEXEC;
  switch (mode & 0x3) {
    case fmOpenWrite: flags |= O_WRONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  FHandle = ::open(path.constData(), flags);
  if (FHandle < 0)
    throw EFOpenError(QString::fromLatin1(RtlMsg::FOpenError), {fileName, QString::fromLocal8Bit(std::strerror(errno))});
  // Linux opens a directory read-only without complaint, so it has to be detected after the open.
  struct stat st {};
  if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(FHandle);
    // The base destructor still runs when this constructor throws, and FOwns is set; without -1 it
    // would close the same descriptor number twice.
    FHandle = -1;
    throw EFOpenError(QString::fromLatin1(RtlMsg::FOpenError), {fileName, QStringLiteral("Is a directory")});
  }
}

} // namespace qel
