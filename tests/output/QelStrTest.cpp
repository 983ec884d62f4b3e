#include "output/QelStr.h"

#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace qel {
namespace {

QByteArray Pattern(int n, int seed = 0) {
  QByteArray b(n, Qt::Uninitialized);
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>((i * 31 + seed) & 0xFF);
  return b;
}

QByteArray ReadAt(TQelStream& s, Int64 pos, Int64 n) {
  QByteArray b(static_cast<qsizetype>(n), '\0');
  s.Seek(pos, soBeginning);
  b.resize(static_cast<qsizetype>(s.Read(b.data(), n)));
  return b;
}

TEST(QelStreamTest, StartsWithTheLibraryLimit) {
  EXPECT_EQ(QelMaximumMemoryUsage, 512000);
  const Integer saved = QelMaximumMemoryUsage;
  QelMaximumMemoryUsage = 1234;
  TQelStream s;
  QelMaximumMemoryUsage = saved;
  EXPECT_EQ(s.MaxMemUsage(), 1234);
  EXPECT_EQ(TQelStream().MaxMemUsage(), saved);
}

TEST(QelStreamTest, SpillsOnTheFirstWriteAfterPassingTheLimit) {
  TQelStream s;
  const QByteArray chunk = Pattern(1000);
  for (int i = 0; i < 512; ++i) s.WriteBuffer(chunk.constData(), chunk.size());
  EXPECT_TRUE(s.TempFileName().isEmpty()) << "512000 bytes stay in memory";
  s.WriteBuffer(chunk.constData(), chunk.size());  // the memory part now holds 513000
  EXPECT_TRUE(s.TempFileName().isEmpty());
  s.WriteBuffer(chunk.constData(), chunk.size());
  ASSERT_FALSE(s.TempFileName().isEmpty());
  EXPECT_TRUE(FileExists(s.TempFileName()));
  EXPECT_EQ(s.FileStreamSize(), 513000);
  EXPECT_EQ(QFileInfo(s.TempFileName()).size(), 513000);
  EXPECT_EQ(s.MemorySize(), 1000);
  EXPECT_EQ(s.Size(), 514000);
  EXPECT_EQ(s.Position(), 514000);
  EXPECT_TRUE(QFileInfo(s.TempFileName()).fileName().startsWith(QStringLiteral("Qel")));
  EXPECT_EQ(QFileInfo(s.TempFileName()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(QelStreamTest, LimitZeroMovesEveryPreviousWriteToTheFile) {
  TQelStream s;
  s.SetMaxMemUsage(0);
  const QByteArray a = Pattern(10, 1), b = Pattern(20, 2), c = Pattern(30, 3);
  s.WriteBuffer(a.constData(), a.size());
  EXPECT_TRUE(s.TempFileName().isEmpty());
  s.WriteBuffer(b.constData(), b.size());
  EXPECT_EQ(s.FileStreamSize(), 10);
  s.WriteBuffer(c.constData(), c.size());
  EXPECT_EQ(s.FileStreamSize(), 30);
  EXPECT_EQ(s.MemorySize(), 30);
  EXPECT_EQ(ReadAt(s, 0, 60), a + b + c);
}

class SpilledStream : public ::testing::Test {
protected:
  void SetUp() override {
    FContent = Pattern(50000);
    FStream.SetMaxMemUsage(0);
    FStream.WriteBuffer(FContent.constData(), FContent.size());
    const char one = 'x';
    FStream.WriteBuffer(&one, 1);  // moves the 50000 bytes to the file
    FContent.append(one);
    ASSERT_EQ(FStream.FileStreamSize(), 50000);
  }
  TQelStream FStream;
  QByteArray FContent;
};

TEST_F(SpilledStream, SmallReadsShareOneWindowOf10000Bytes) {
  EXPECT_EQ(ReadAt(FStream, 0, 10), FContent.left(10));
  // The read moved the byte in memory to the file first.
  EXPECT_EQ(FStream.FileStreamSize(), 50001);
  EXPECT_EQ(FStream.BufferStart(), 0);
  EXPECT_EQ(FStream.BufferEnd(), 10000);
  EXPECT_EQ(ReadAt(FStream, 100, 100), FContent.mid(100, 100));
  EXPECT_EQ(FStream.BufferStart(), 0);
  EXPECT_EQ(FStream.BufferEnd(), 10000);
  EXPECT_EQ(ReadAt(FStream, 9990, 20), FContent.mid(9990, 20));
  EXPECT_EQ(FStream.BufferStart(), 9990) << "a read past the window's end reloads it";
}

TEST_F(SpilledStream, LargeReadLoadsAWindowOfItsOwnSize) {
  EXPECT_EQ(ReadAt(FStream, 1000, 20000), FContent.mid(1000, 20000));
  EXPECT_EQ(FStream.BufferEnd() - FStream.BufferStart(), 20000);
  EXPECT_EQ(ReadAt(FStream, 45000, 20000), FContent.mid(45000));
  EXPECT_EQ(FStream.BufferEnd(), FStream.FileStreamSize()) << "shortened to the rest of the file";
}

TEST_F(SpilledStream, ReadAcrossTheEndReturnsWhatThereIs) {
  FStream.Seek(49990, soBeginning);
  char buf[100];
  EXPECT_EQ(FStream.Read(buf, 100), 11);
  EXPECT_EQ(FStream.Position(), 50001);
  EXPECT_EQ(FStream.Read(buf, 100), 0);
}

TEST_F(SpilledStream, ReadsAcrossTheMemoryAndFileBoundary) {
  const QByteArray more = Pattern(3000, 7);
  FStream.SetMaxMemUsage(1000000);
  FStream.Seek(0, soEnd);
  FStream.WriteBuffer(more.constData(), more.size());
  FContent.append(more);
  EXPECT_GT(FStream.MemorySize(), 0);
  // Behind the file part: served from memory, nothing moves.
  EXPECT_EQ(ReadAt(FStream, 50001, 100), FContent.mid(50001, 100));
  EXPECT_GT(FStream.MemorySize(), 0);
  // Starting inside the file part and running into the memory part.
  EXPECT_EQ(ReadAt(FStream, 49000, 4000), FContent.mid(49000, 4000));
  EXPECT_EQ(ReadAt(FStream, 0, FContent.size()), FContent);
}

TEST_F(SpilledStream, RewritingInsideTheFilePartReadsBackWhatWasWritten) {
  EXPECT_EQ(ReadAt(FStream, 100, 10), FContent.mid(100, 10));  // loads a window over the bytes
  const QByteArray patch("PATCHED");
  FStream.Seek(100, soBeginning);
  FStream.WriteBuffer(patch.constData(), patch.size());
  FContent.replace(100, patch.size(), patch);
  EXPECT_EQ(FStream.Position(), 107);
  EXPECT_EQ(ReadAt(FStream, 95, 20), FContent.mid(95, 20));
  EXPECT_EQ(FStream.Size(), FContent.size());
}

TEST(QelStreamTest, RandomWritesAndReadsMatchAPlainBuffer) {
  std::mt19937 rng(42);
  TQelStream s;
  s.SetMaxMemUsage(3000);
  QByteArray model;
  for (int step = 0; step < 2000; ++step) {
    const int op = static_cast<int>(rng() % 4);
    const int len = static_cast<int>(rng() % 5000);
    if (op < 3) {
      // Mostly appends, sometimes overwrites somewhere inside.
      const int pos = op == 0 && !model.isEmpty() ? static_cast<int>(rng() % model.size()) : model.size();
      const QByteArray data = Pattern(len, step);
      s.Seek(pos, soBeginning);
      s.WriteBuffer(data.constData(), data.size());
      if (pos + len > model.size()) model.resize(pos + len);
      model.replace(pos, len, data);
    } else if (!model.isEmpty()) {
      const int pos = static_cast<int>(rng() % model.size());
      ASSERT_EQ(ReadAt(s, pos, len), model.mid(pos, len)) << "step " << step;
    }
    ASSERT_EQ(s.Size(), model.size());
  }
  EXPECT_FALSE(s.TempFileName().isEmpty());
  EXPECT_EQ(ReadAt(s, 0, model.size()), model);
}

TEST(QelStreamTest, SeekIsNotLimitedButReadsAndWritesBeforeTheStartDoNothing) {
  TQelStream s;
  s.WriteBuffer("abc", 3);
  EXPECT_EQ(s.Seek(10, soBeginning), 10);
  char c = 0;
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_EQ(s.Seek(-5, soEnd), -2);
  EXPECT_EQ(s.Read(&c, 1), 0);
  EXPECT_EQ(s.Write("z", 1), 0);
  EXPECT_EQ(s.Size(), 3);
  // A write behind the end extends the stream with zeros.
  s.Seek(5, soBeginning);
  s.WriteBuffer("z", 1);
  EXPECT_EQ(ReadAt(s, 0, 10), QByteArray("abc\0\0z", 6));
  EXPECT_THROW(s.SetSize(0), EStreamError);
}

TEST(QelStreamTest, ClearAndDestructionDeleteTheTemporaryFile) {
  QString name;
  {
    TQelStream s;
    s.SetMaxMemUsage(0);
    s.WriteBuffer("abc", 3);
    s.WriteBuffer("def", 3);
    name = s.TempFileName();
    ASSERT_TRUE(FileExists(name));
    s.Clear();
    EXPECT_FALSE(FileExists(name));
    EXPECT_TRUE(s.TempFileName().isEmpty());
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.FileStreamSize(), 0);
    s.WriteBuffer("ghi", 3);
    s.WriteBuffer("jkl", 3);
    name = s.TempFileName();
    ASSERT_TRUE(FileExists(name));
    EXPECT_EQ(ReadAt(s, 0, 6), QByteArray("ghijkl"));
  }
  EXPECT_FALSE(FileExists(name));
}

TEST(QelStreamTest, DestructionDuringAnExceptionDeletesTheTemporaryFile) {
  QString name;
  try {
    TQelStream s;
    s.SetMaxMemUsage(0);
    s.WriteBuffer("abc", 3);
    s.WriteBuffer("def", 3);
    name = s.TempFileName();
    throw std::runtime_error("report failed");
  } catch (const std::runtime_error&) {
  }
  ASSERT_FALSE(name.isEmpty());
  EXPECT_FALSE(FileExists(name));
}

[[gnu::noinline]] void ThrowUncaught() { throw std::runtime_error("uncaught"); }
// Unwinding stops here and the program ends: the frames above, with the stream, are never unwound.
[[gnu::noinline]] void EndByAnException() noexcept { ThrowUncaught(); }

[[gnu::noinline]] void SpillAndEndByAnException() {
  TQelStream s;
  s.SetMaxMemUsage(0);
  s.WriteBuffer("abc", 3);
  s.WriteBuffer("def", 3);
  if (!FileExists(s.TempFileName())) std::_Exit(0);
  std::fprintf(stderr, "spilled to %s\n", qPrintable(s.TempFileName()));
  EndByAnException();
}

TEST(QelStreamDeathTest, AnUncaughtExceptionStillDeletesTheTemporaryFile) {
  // Forked without running the test again, so the child spills into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray saved = qgetenv("TMPDIR");
  qputenv("TMPDIR", dir.path().toLocal8Bit());
  EXPECT_DEATH(SpillAndEndByAnException(), "spilled to " + QRegularExpression::escape(dir.path()).toStdString());
  if (saved.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", saved);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(QelStreamTest, ANeverSpilledStreamMakesNoFile) {
  QTemporaryDir dir;
  const QByteArray saved = qgetenv("TMPDIR");
  qputenv("TMPDIR", dir.path().toLocal8Bit());
  {
    TQelStream s;
    const QByteArray data = Pattern(100000);
    s.WriteBuffer(data.constData(), data.size());
    EXPECT_EQ(ReadAt(s, 0, data.size()), data);
    EXPECT_TRUE(s.TempFileName().isEmpty());
  }
  if (saved.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", saved);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace qel
