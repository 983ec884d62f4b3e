/*
 * Checks a stream that keeps its newest bytes in memory and moves them to a temporary file once
 * they exceed a limit. An appending write first compares the bytes already in memory with the
 * limit, moves them if they are over it, and then takes the new data. A read that starts in the
 * file part also moves the memory part over first, then goes through a buffered window of the
 * file. Many tests set the limit to 0 to force spills with small writes, and watch the file
 * through the process's descriptors, because it has no name in its folder.
 */
#include "output/QelStr.h"

#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <random>
#include <stdexcept>

namespace qel {
namespace {

// Fills by position and seed: byte 9 with seed 0 is 279 & 255 = 23. As 31 is odd, the values
// repeat after 256 bytes and not sooner, so data read from a wrong place nearby shows.
QByteArray Pattern(int n, int seed = 0) {
  QByteArray b(n, Qt::Uninitialized);
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>((i * 31 + seed) & 0xFF);
  return b;
}

// Moves the stream's position, and gives fewer than n bytes when the stream ends sooner, so
// callers can ask for more than there is.
QByteArray ReadAt(TQelStream& s, Int64 pos, Int64 n) {
  QByteArray b(static_cast<qsizetype>(n), '\0');
  s.Seek(pos, soBeginning);
  b.resize(static_cast<qsizetype>(s.Read(b.data(), n)));
  return b;
}

// The spill file is reached only through the stream's descriptor: its name is gone from the folder.
// Whether this process holds the file made with that name open, and its status then.
bool SpillFileOpen(const QString& name, struct stat* status = nullptr) {
  if (name.isEmpty()) return false;
  // Linux adds this ending to the descriptor link of an unlinked file.
  const QByteArray deleted = name.toLocal8Bit() + " (deleted)";
  const QDir fds(QStringLiteral("/proc/self/fd"));
  // A link whose target has been unlinked looks broken to a directory listing, and QDir leaves
  // such entries out without the System filter.
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    const QByteArray link = fds.filePath(fd).toLocal8Bit();
    char target[4096];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    // readlink writes no closing zero, so the length has to come from its result.
    if (n <= 0 || QByteArray(target, static_cast<qsizetype>(n)) != deleted) continue;
    struct stat st {};
    if (::stat(link.constData(), &st) != 0) continue;
    if (status) *status = st;
    return true;
  }
  return false;
}

// Sets TMPDIR for the scope of a test and puts the old value back.
class TempDirVariable {
public:
  explicit TempDirVariable(const QByteArray& value) : FSaved(qgetenv("TMPDIR")), FWasSet(qEnvironmentVariableIsSet("TMPDIR")) {
    qputenv("TMPDIR", value);
  }
  ~TempDirVariable() {
    if (FWasSet)
      qputenv("TMPDIR", FSaved);
    else
      qunsetenv("TMPDIR");
  }

private:
  QByteArray FSaved;
  // Tells an unset variable from one set to an empty value, which have to be restored differently.
  bool FWasSet;
};

TEST(QelStreamTest, StartsWithTheLibraryLimit) {
  EXPECT_EQ(QelMaximumMemoryUsage, 512000);
  // The global limit is taken over at construction. Restoring it right after that leaves s at 1234
  // and keeps later tests from seeing the changed value.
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
  // 512 writes bring the memory part to exactly 512000, which is not over the limit. The 513th
  // write still finds 512000 and moves nothing; the 514th finds 513000 and moves them before
  // adding its own 1000.
  for (int i = 0; i < 512; ++i) s.WriteBuffer(chunk.constData(), chunk.size());
  EXPECT_TRUE(s.TempFileName().isEmpty()) << "512000 bytes stay in memory";
  s.WriteBuffer(chunk.constData(), chunk.size());  // the memory part now holds 513000
  EXPECT_TRUE(s.TempFileName().isEmpty());
  s.WriteBuffer(chunk.constData(), chunk.size());
  ASSERT_FALSE(s.TempFileName().isEmpty());
  struct stat st {};
  ASSERT_TRUE(SpillFileOpen(s.TempFileName(), &st));
  EXPECT_EQ(s.FileStreamSize(), 513000);
  EXPECT_EQ(st.st_size, 513000);
  EXPECT_EQ(s.MemorySize(), 1000);
  EXPECT_EQ(s.Size(), 514000);
  EXPECT_EQ(s.Position(), 514000);
  EXPECT_TRUE(QFileInfo(s.TempFileName()).fileName().startsWith(QStringLiteral("Qel")));
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST(QelStreamTest, LimitZeroMovesEveryPreviousWriteToTheFile) {
  TQelStream s;
  // With limit 0 the first write finds nothing in memory and moves nothing; the second moves the
  // first 10 bytes, the third the next 20, so the last write is what remains in memory.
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

// Starts the tests with 50000 bytes in the file and one in memory. FContent mirrors the stream, so
// a test that writes has to change it as well.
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
  // 45000 + 20000 passes the end at 50001, so 5001 bytes come back and the window stops there.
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
  // The higher limit keeps the append from moving data, which leaves 50000 bytes in the file and
  // 3001 in memory for the reads below.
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
  // The window loaded above holds the old bytes, so a write that left it as it is would make the
  // later read return stale data.
  FStream.WriteBuffer(patch.constData(), patch.size());
  FContent.replace(100, patch.size(), patch);
  EXPECT_EQ(FStream.Position(), 107);
  EXPECT_EQ(ReadAt(FStream, 95, 20), FContent.mid(95, 20));
  EXPECT_EQ(FStream.Size(), FContent.size());
}

TEST(QelStreamTest, RandomWritesAndReadsMatchAPlainBuffer) {
  // The fixed seed makes a failure repeatable.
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
      // Grows the model first, so that replace covers exactly len bytes even when an overwrite
      // runs past the old end.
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
  // 3 - 5 = -2: Seek accepts the negative position, but reads and writes there transfer nothing.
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
    ASSERT_TRUE(SpillFileOpen(name));
    s.Clear();
    EXPECT_FALSE(SpillFileOpen(name));
    EXPECT_TRUE(s.TempFileName().isEmpty());
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.FileStreamSize(), 0);
    s.WriteBuffer("ghi", 3);
    s.WriteBuffer("jkl", 3);
    name = s.TempFileName();
    ASSERT_TRUE(SpillFileOpen(name));
    EXPECT_EQ(ReadAt(s, 0, 6), QByteArray("ghijkl"));
  }
  // The file has no name even while open, so the descriptor check is what shows that destruction
  // closed it.
  EXPECT_FALSE(SpillFileOpen(name));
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
  // Exit code 0 does not count as a death, so the test fails if nothing was spilled.
  if (!SpillFileOpen(s.TempFileName())) std::_Exit(0);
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
  // The forked child inherits TMPDIR, so it has to be set before this point. The path is escaped
  // because the pattern is a regular expression, where a dot would match other characters.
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

// The report's data is in the spill file only while the stream holds it: the folder never shows
// it, so it cannot be left behind by a process that is killed, aborts or ends by a signal.
TEST(QelStreamTest, SpillFileHasNoNameInTheFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TempDirVariable tmp(dir.path().toLocal8Bit());
  TQelStream s;
  s.SetMaxMemUsage(0);
  const QByteArray a = Pattern(30000, 1), b = Pattern(20000, 2);
  s.WriteBuffer(a.constData(), a.size());
  s.WriteBuffer(b.constData(), b.size());
  ASSERT_TRUE(s.TempFileName().startsWith(dir.path()));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(SpillFileOpen(s.TempFileName()));
  EXPECT_EQ(ReadAt(s, 0, 50000), a + b);
}

// Ends the process while the stream is still alive, so its destructor does not run. The early exit
// with 0 is not a death by signal and makes the test fail.
[[gnu::noinline]] void SpillAndDie(int signal) {
  TQelStream s;
  s.SetMaxMemUsage(0);
  s.WriteBuffer("abc", 3);
  s.WriteBuffer("def", 3);
  if (!SpillFileOpen(s.TempFileName())) std::_Exit(0);
  std::raise(signal);
}

TEST(QelStreamDeathTest, NothingSurvivesAProcessThatIsKilled) {
  GTEST_FLAG_SET(death_test_style, "fast");
  for (int signal : {SIGKILL, SIGTERM, SIGINT, SIGABRT}) {
    SCOPED_TRACE(signal);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
      const TempDirVariable tmp(dir.path().toLocal8Bit());
      EXPECT_EXIT(SpillAndDie(signal), ::testing::KilledBySignal(signal), "");
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  }
}

// A folder that is not there is the caller's error, and names the folder; no file goes elsewhere.
TEST(QelStreamTest, MissingTemporaryFolderIsAnErrorNamingIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString missing = dir.path() + QStringLiteral("/not-there");
  QFile plain(dir.path() + QStringLiteral("/plain-file"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // The second path exists but is a file, so creating something inside it fails too.
  for (const QString& folder : {missing, plain.fileName()}) {
    SCOPED_TRACE(folder.toStdString());
    const TempDirVariable tmp(folder.toLocal8Bit());
    TQelStream s;
    s.SetMaxMemUsage(0);
    // The first write stays in memory and needs no folder; the error comes with the second, and
    // the first three bytes must outlast it.
    s.WriteBuffer("abc", 3);
    try {
      s.WriteBuffer("def", 3);
      ADD_FAILURE() << "spilled to " << s.TempFileName().toStdString();
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1Char('"') + folder + QLatin1Char('"'))) << e.Message().toStdString();
    }
    EXPECT_TRUE(s.TempFileName().isEmpty());
    EXPECT_EQ(ReadAt(s, 0, 3), QByteArray("abc"));
  }
}

// A spill that fails part-way (here the file-size limit) leaves the file as it was, so that a retry
// continues exactly where the good data ends.
TEST(QelStreamTest, FailedSpillIsCutBackAndARetryContinues) {
  struct sigaction ignore {}, saved {};
  // Passing the file-size limit raises SIGXFSZ, which ends the process by default; when ignored,
  // it lets the write fail with an error instead.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved), 0);
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct rlimit original = limit;

  TQelStream s;
  s.SetMaxMemUsage(0);
  const QByteArray a = Pattern(60000, 1), b = Pattern(60000, 2), c = Pattern(10, 3);
  s.WriteBuffer(a.constData(), a.size());
  s.WriteBuffer(b.constData(), b.size());  // a goes to the file
  ASSERT_EQ(s.FileStreamSize(), 60000);

  // 60000 of the 100000 bytes are used, so 40000 of b's 60000 fit before the write fails. Lowering
  // just the soft limit allows raising it again.
  limit.rlim_cur = 100000;  // b fits only in part
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_THROW(s.WriteBuffer(c.constData(), c.size()), EStreamError);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &original), 0);
  ::sigaction(SIGXFSZ, &saved, nullptr);

  struct stat st {};
  ASSERT_TRUE(SpillFileOpen(s.TempFileName(), &st));
  EXPECT_EQ(s.FileStreamSize(), 60000);
  EXPECT_EQ(st.st_size, 60000);
  // This read starts in the file part and moves b there, so the file holds 120000 bytes before the
  // next write.
  EXPECT_EQ(ReadAt(s, 0, 120000), a + b);

  s.Seek(0, soEnd);
  s.WriteBuffer(c.constData(), c.size());
  // The first c finds no bytes in memory; the second moves those 10 bytes to the file, giving
  // 120010, and stays in memory itself. The c of the failed write is not in the stream, as the
  // 120020 bytes read at the end show.
  s.WriteBuffer(c.constData(), c.size());
  EXPECT_EQ(s.FileStreamSize(), 120010);
  ASSERT_TRUE(SpillFileOpen(s.TempFileName(), &st));
  EXPECT_EQ(st.st_size, 120010);
  EXPECT_EQ(ReadAt(s, 0, 120020), a + b + c + c);
}

} // namespace
} // namespace qel
