#pragma once
// The page data's stream: it lives in memory until the memory part passes a limit, then the part in
// memory moves to a temporary file and the stream goes on in memory behind it.
#include "platform/rtl/RtlStreams.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <memory>

namespace qel {

// The memory limit each new stream starts with.
extern Integer QelMaximumMemoryUsage;

class TQelStream : public TStream {
public:
  TQelStream();
  ~TQelStream() override;

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  Int64 Size() override { return FStreamSize; }
  // The stream only grows by writing.
  void SetSize(Int64 newSize) override;

  // Empties the stream; a temporary file is closed and deleted.
  void Clear();

  Integer MaxMemUsage() const { return FMaxMemUsage; }
  void SetMaxMemUsage(Integer value) { FMaxMemUsage = value; }

  // For tests and diagnostics: the name the temporary file was made with (empty while there is
  // none; the name itself is removed at once, the stream keeps the file open), the size of the part
  // in it, and the current read window.
  const QString& TempFileName() const { return FTempFileName; }
  Int64 FileStreamSize() const { return FFileStreamSize; }
  Int64 BufferStart() const { return FBufferStart; }
  Int64 BufferEnd() const { return FBufferEnd; }
  Int64 MemorySize() { return FMemoryStream->Size(); }

private:
  void MoveMemoryToFile();
  void LoadWindow(Int64 count);
  void DropWindow();

  std::unique_ptr<TMemoryStream> FMemoryStream;
  std::unique_ptr<THandleStream> FFileStream;
  QString FTempFileName;
  Int64 FStreamPos = 0;
  Int64 FStreamSize = 0;
  Integer FMaxMemUsage = 0;
  Int64 FFileStreamSize = 0;
  std::unique_ptr<TMemoryStream> FBufferStream;
  Int64 FBufferStart = 0;
  Int64 FBufferEnd = 0;
};

} // namespace qel
