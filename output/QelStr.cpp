#include "output/QelStr.h"

#include "output/QelUtil.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFiles.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace qel {

Integer QelMaximumMemoryUsage = 512000;

namespace {

constexpr Int64 kCopyBlock = 1048576;
constexpr Int64 kMinWindow = 10000;

} // namespace

TQelStream::TQelStream()
    : FMemoryStream(std::make_unique<TMemoryStream>()),
      FMaxMemUsage(QelMaximumMemoryUsage),
      FBufferStream(std::make_unique<TMemoryStream>()) {}

TQelStream::~TQelStream() {
  try {
    Clear();
  } catch (...) {
  }
}

void TQelStream::Clear() {
  FStreamPos = 0;
  FStreamSize = 0;
  FMemoryStream->Clear();
  DropWindow();
  // Closing the descriptor frees the file: its name was removed when it was made.
  FFileStream.reset();
  FTempFileName.clear();
  FFileStreamSize = 0;
}

void TQelStream::SetSize(Int64) {
  throw EStreamError(QStringLiteral("The page data stream cannot be resized"));
}

void TQelStream::DropWindow() {
  FBufferStream->Clear();
  FBufferStart = 0;
  FBufferEnd = 0;
}

void TQelStream::MoveMemoryToFile() {
  const Int64 memSize = FMemoryStream->Size();
  if (memSize <= 0) return;
  if (!FFileStream) {
    // The file is used only through the descriptor it was made with, so its name goes at once:
    // nothing of the report survives the process, however it ends (abort, signals, SIGKILL).
    int handle = -1;
    const QString name = QelGetTempFile(QStringLiteral("Qel"), handle);
    ::unlink(name.toLocal8Bit().constData());
    FFileStream = std::make_unique<THandleStream>(handle, true);
    FTempFileName = name;
    FFileStreamSize = 0;
  }
  // Written at the end of the good data, never behind the remains of a spill that failed.
  FFileStream->Seek(FFileStreamSize, soBeginning);
  const char* data = FMemoryStream->Memory();
  try {
    for (Int64 done = 0; done < memSize;) {
      const Int64 n = std::min(kCopyBlock, memSize - done);
      FFileStream->WriteBuffer(data + done, n);
      done += n;
    }
  } catch (...) {
    // A full disk or a size limit: the memory part stays as it was, and the file is cut back to
    // the part it held before, so a retry or a later spill continues where the good data ends.
    try {
      FFileStream->SetSize(FFileStreamSize);
    } catch (const Exception&) {
      // The failed write is the error to report; the next spill still writes at the good end.
    }
    throw;
  }
  FMemoryStream->Clear();
  FFileStreamSize = FStreamSize;
}

Int64 TQelStream::Write(const void* buffer, Int64 count) {
  if (count <= 0 || FStreamPos < 0) return 0;
  if (FMemoryStream->Size() > FMaxMemUsage) MoveMemoryToFile();

  if (!FFileStream) {
    FMemoryStream->SetPosition(FStreamPos);
    const Int64 n = FMemoryStream->Write(buffer, count);
    FStreamPos = FMemoryStream->Position();
    FStreamSize = FMemoryStream->Size();
    return n;
  }
  if (FStreamPos < FFileStreamSize) {
    // Rewriting bytes already in the file: keep the whole content in the file, so the part in the
    // file and the window never disagree about what was written.
    MoveMemoryToFile();
    FFileStream->Seek(FStreamPos, soBeginning);
    const Int64 n = FFileStream->Write(buffer, count);
    FFileStreamSize = std::max(FFileStreamSize, FStreamPos + n);
    FStreamSize = FFileStreamSize;
    FStreamPos += n;
    DropWindow();
    return n;
  }
  FMemoryStream->SetPosition(FStreamPos - FFileStreamSize);
  const Int64 n = FMemoryStream->Write(buffer, count);
  FStreamSize = FFileStreamSize + FMemoryStream->Size();
  FStreamPos = FFileStreamSize + FMemoryStream->Position();
  return n;
}

void TQelStream::LoadWindow(Int64 count) {
  Int64 length = count > kMinWindow ? count : kMinWindow;
  length = std::min(length, FFileStreamSize - FStreamPos);
  FBufferStream->Clear();
  FBufferStream->SetSize(length);
  FFileStream->Seek(FStreamPos, soBeginning);
  FFileStream->ReadBuffer(FBufferStream->Memory(), length);
  FBufferStart = FStreamPos;
  FBufferEnd = FStreamPos + length;
}

Int64 TQelStream::Read(void* buffer, Int64 count) {
  if (count <= 0 || FStreamPos < 0) return 0;
  if (!FFileStream) {
    FMemoryStream->SetPosition(FStreamPos);
    const Int64 n = FMemoryStream->Read(buffer, count);
    FStreamPos = FMemoryStream->Position();
    return n;
  }
  if (FStreamPos >= FFileStreamSize) {
    FMemoryStream->SetPosition(FStreamPos - FFileStreamSize);
    const Int64 n = FMemoryStream->Read(buffer, count);
    FStreamPos = FFileStreamSize + FMemoryStream->Position();
    return n;
  }
  if (FMemoryStream->Size() > 0) MoveMemoryToFile();
  const bool noWindow = FBufferStream->Size() == 0;
  // A window that already reaches the end of the content cannot grow: no reload for a short tail.
  const bool pastEnd = FStreamPos + count > FBufferEnd && FBufferEnd < FFileStreamSize;
  if (noWindow || FStreamPos < FBufferStart || pastEnd) LoadWindow(count);
  const Int64 n = std::min(count, FBufferEnd - FStreamPos);
  if (n <= 0) return 0;
  std::memcpy(buffer, FBufferStream->Memory() + (FStreamPos - FBufferStart), static_cast<std::size_t>(n));
  FStreamPos += n;
  return n;
}

Int64 TQelStream::Seek(Int64 offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: FStreamPos = offset; break;
    case soCurrent: FStreamPos += offset; break;
    case soEnd: FStreamPos = FStreamSize + offset; break;
  }
  return FStreamPos;
}

} // namespace qel
