#pragma once
// Byte streams: the abstract stream, memory and file streams.
#include "platform/rtl/RtlTypes.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace qel {

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// File open modes, with the framework's values.
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyNone = 0x0040;

class TStream {
public:
  virtual ~TStream() = default;
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Transfer up to count bytes; the result is what was moved.
  virtual Int64 Read(void* buffer, Int64 count) = 0;
  virtual Int64 Write(const void* buffer, Int64 count) = 0;
  virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 pos) { Seek(pos, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 newSize);

  // Exact transfers: a short read raises EReadError, a short write EWriteError.
  void ReadBuffer(void* buffer, Int64 count);
  void WriteBuffer(const void* buffer, Int64 count);
  // Copies count bytes from source's current position; count 0 copies the whole source from its start.
  Int64 CopyFrom(TStream& source, Int64 count);

  // Bytes left between the position and the end.
  Int64 Remaining() { return Size() - Position(); }
  QByteArray ReadBytes(Int64 count);
  // Up to count bytes at the position, which is put back.
  QByteArray PeekBytes(Int64 count);
  void WriteBytes(const QByteArray& bytes) { WriteBuffer(bytes.constData(), bytes.size()); }
  template <typename T> T ReadValue() { T v{}; ReadBuffer(&v, sizeof v); return v; }
  template <typename T> void WriteValue(const T& v) { WriteBuffer(&v, sizeof v); }
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  ~TMemoryStream() override = default;

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  Int64 Size() override { return static_cast<Int64>(FData.size()); }
  void SetSize(Int64 newSize) override;

  void Clear();
  char* Memory() { return FData.data(); }
  const char* Memory() const { return FData.data(); }
  QByteArray Bytes() const { return QByteArray(FData.data(), static_cast<qsizetype>(FData.size())); }

  // Replaces the content with the whole of the source (from its start); the position goes to 0.
  void LoadFromStream(TStream& source);
  void LoadFromFile(const QString& fileName);
  void SaveToStream(TStream& dest) const;
  void SaveToFile(const QString& fileName) const;

private:
  std::vector<char> FData;
  Int64 FPosition = 0;
};

// A stream on an open POSIX file descriptor, which it owns when told to.
class THandleStream : public TStream {
public:
  explicit THandleStream(int handle, bool owns = false) : FHandle(handle), FOwns(owns) {}
  ~THandleStream() override;

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  void SetSize(Int64 newSize) override;
  int Handle() const { return FHandle; }

protected:
  THandleStream() = default;
  int FHandle = -1;
  bool FOwns = false;
};

class TFileStream : public THandleStream {
public:
  // mode: fmCreate (create or truncate), or fmOpenRead / fmOpenWrite / fmOpenReadWrite, with share
  // flags that Linux ignores. Failures raise EFCreateError or EFOpenError naming the file.
  TFileStream(const QString& fileName, Word mode);
  ~TFileStream() override = default;
  const QString& FileName() const { return FFileName; }

private:
  QString FFileName;
};

} // namespace qel
