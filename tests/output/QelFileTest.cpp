/*
 * Checks the list type, page files as senders and receivers, the filer that holds one file, and
 * the record type registry. A source hands itself to a sink, which gets a call with the source and
 * the page numbers; a sink can then clamp such numbers against the source. Ownership is followed
 * through a destruction counter, and loading through in-memory streams whose position is set on
 * purpose. The record type test adds to a shared registry, so it compares against the size found
 * at its start.
 */
#include "output/QelFile.h"
#include "output/QelFile_p.h"

#include "tests/output/QelTestEncoder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

namespace qel {
namespace {

// The rewind matters because a loader checks the key at the current position, which after writing
// is the end. Returning the same stream lets the call stand inside an argument.
TMemoryStream& Fill(TMemoryStream& m, const QByteArray& b) {
  m.WriteBytes(b);
  m.SetPosition(0);
  return m;
}

TEST(QelListTest, KeepsItemsInInnerListsOf1000) {
  TQelList list;
  std::vector<int> items(2001);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(list.Add(&items[i]), i);
  EXPECT_EQ(TQelListTestAccess::ChunkCount(list), 1) << "the 1000th item still goes into the first inner list";
  list.Add(&items[1000]);
  EXPECT_EQ(TQelListTestAccess::ChunkCount(list), 2);
  // Index 1000 is the first slot of the second inner list and 999 the last of the first, so both
  // sides of the boundary are read back.
  EXPECT_EQ(list.Items(1000), &items[1000]);
  EXPECT_EQ(list.Items(999), &items[999]);
  EXPECT_EQ(list.Count(), 1001);
  EXPECT_THROW(list.Items(1001), EListError);
  EXPECT_THROW(list.Items(-1), EListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.Items(0), EListError);
}

// A sink that notes the calls it gets.
class NoteSink : public TQelFile {
public:
  void LoadQelFile(TQelQelFile* f) override { Calls.push_back("file " + std::to_string(f->Pages().Count())); }
  void LoadPage(TQelQelFile*, Integer page) override { Calls.push_back("page " + std::to_string(page)); }
  void LoadPages(TQelQelFile*, Integer a, Integer b) override {
    Calls.push_back("pages " + std::to_string(a) + "-" + std::to_string(b));
  }
  std::vector<std::string> Calls;
};

TEST(QelFileTest, SourcesSendThemselvesToSinks) {
  TQelQelFile f;
  f.BeginDoc();
  NoteSink sink;
  f.Send(&sink);
  // Page numbers are passed on unchanged: the file has one page, yet the sink is told 3 and 2-5.
  f.SendPage(&sink, 3);
  f.SendPages(&sink, 2, 5);
  EXPECT_EQ(sink.Calls, (std::vector<std::string>{"file 1", "page 3", "pages 2-5"}));
  // As a sink the page file ignores these calls.
  EXPECT_NO_THROW(f.LoadPage(&f, 1));
}

TEST(QelFileTest, OperationsAClassDoesNotProvideRaiseTheAbstractError) {
  NoteSink sink;
  TMemoryStream m;
  EXPECT_THROW(sink.SaveToStream(m), EAbstractError);
  EXPECT_THROW(sink.LoadFromStream(m), EAbstractError);
  EXPECT_THROW(sink.PlayPage(0, 1), EAbstractError);
  EXPECT_THROW(sink.Send(&sink), EAbstractError);
  EXPECT_NO_THROW(sink.Clear());
  EXPECT_EQ(sink.HorzScale(), 100);
  EXPECT_EQ(sink.VertScale(), 100);
}

TEST(QelFileTest, SinksClampPagesToWhatIsComplete) {
  TQelQelFile f;
  f.BeginDoc();
  for (int i = 0; i < 3; ++i) f.NewPage();  // 4 entries, the last still being written
  struct Case {
    Integer page, running, complete;
  };
  // While running, the last entry does not count, so 4 entries allow pages 1 to 3; page 10 becomes
  // 3, and 4 once running is off. Page 0 is raised to 1.
  for (const Case c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{3, 3, 3}, Case{4, 3, 4}, Case{10, 3, 4}}) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(TQelFile::ClampPage(f, c.page), c.running);
    f.SetRunning(false);
    EXPECT_EQ(TQelFile::ClampPage(f, c.page), c.complete);
    f.SetRunning(true);
  }
}

// Counts destructions so that ownership can be watched.
class CountedFile : public TQelQelFile {
public:
  explicit CountedFile(int& deaths) : FDeaths(deaths) {}
  ~CountedFile() override { ++FDeaths; }

private:
  int& FDeaths;
};

TEST(QelFilerTest, OwnsItsFileAndDetachesOnNil) {
  int deaths = 0;
  auto a = std::make_unique<CountedFile>(deaths);
  {
    TQelFiler filer;
    filer.SetQelFile(a.get());
    filer.SetQelFile(a.get());  // the same file again is kept
    EXPECT_EQ(deaths, 0);
    filer.SetQelFile(nullptr);  // detached, not freed: `a` still owns it
    EXPECT_EQ(filer.QelFile(), nullptr);
  }
  EXPECT_EQ(deaths, 0);
  a.reset();
  EXPECT_EQ(deaths, 1);

  {
    TQelFiler filer;
    filer.SetQelFile(new CountedFile(deaths));
    filer.SetQelFile(new CountedFile(deaths));  // frees the first
    EXPECT_EQ(deaths, 2);
    // Release moves ownership to the caller, so the count stays at 2 until `back` goes out of
    // scope and makes it 3.
    std::unique_ptr<TQelFile> back = filer.ReleaseQelFile();
    EXPECT_NE(back, nullptr);
    EXPECT_EQ(filer.QelFile(), nullptr);
  }
  EXPECT_EQ(deaths, 3);
}

TEST(QelFilerTest, LoadChecksTheKeyWhereTheStreamIsAndLoadsFromTheStart) {
  const QByteArray first = test::BuildOneTextPage(5.0, QStringLiteral("first"), QStringLiteral("x"));
  const QByteArray second = test::BuildOneTextPage(4.0, QStringLiteral("second"), QStringLiteral("y"));
  TQelFiler filer;
  TMemoryStream m;
  Fill(m, first + second);
  // The stream stands at the second file, whose key passes the check, yet loading rewinds and
  // takes the first one.
  m.SetPosition(first.size());
  filer.LoadFromStream(m);
  auto* f = dynamic_cast<TQelQelFile*>(filer.QelFile());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Description(), QStringLiteral("first"));

  // A wrong key where the stream stands: refused before anything changes.
  m.SetPosition(5);
  try {
    filer.LoadFromStream(m);
    FAIL();
  } catch (const EQelFileError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ERROR: not an QEL file"));
  }
  EXPECT_EQ(filer.QelFile(), f);

  // A version the reader refuses: the new file is freed and none is held.
  QByteArray future = first;
  // The version follows the 3-byte key and a 4-byte integer, so it sits at offset 7. The key stays
  // valid, and the failure comes after the old file was replaced.
  future.replace(7, 4, test::Bytes().F32(5.5f).Data());
  TMemoryStream m2;
  EXPECT_THROW(filer.LoadFromStream(Fill(m2, future)), EQelFileError);
  EXPECT_EQ(filer.QelFile(), nullptr);

  // Without a file the forwarding calls do nothing.
  TMemoryStream out;
  filer.SaveToStream(out);
  EXPECT_EQ(out.Size(), 0);
}

TEST(QelFilerTest, SavesAndLoadsFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.qel"));
  TQelQelFile f;
  f.BeginDoc();
  f.Textout(1, 2, QStringLiteral("saved"));
  f.EndDoc();
  f.SaveToFile(path);
  TQelFiler filer;
  filer.LoadFromFile(path);
  TMemoryStream a, b;
  filer.SaveToStream(a);
  f.SaveToStream(b);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  EXPECT_THROW(filer.LoadFromFile(dir.filePath(QStringLiteral("missing.qel"))), EFOpenError);
}

void PlayA(TQelDCHandle, TQelQelFile*) {}
void PlayB(TQelDCHandle, TQelQelFile*) {}

TEST(QelRecordTypesTest, TheFirstRegistrationWinsAndHighCodesNeverMatch) {
  const std::size_t before = RecordTypesList().size();
  QelAddRecordType(70, &PlayA);
  // A duplicate code is appended, not refused, so the list grows by three; lookup returns the
  // earliest match.
  QelAddRecordType(70, &PlayB);
  QelAddRecordType(-1, &PlayB);
  EXPECT_EQ(RecordTypesList().size(), before + 3);
  ASSERT_NE(QelFindRecordType(70), nullptr);
  EXPECT_EQ(QelFindRecordType(70)->RecordPrintEvent, &PlayA);
  // 65535 has the same 16 bits as the -1 registered above, but the lookup does not match them.
  EXPECT_EQ(QelFindRecordType(65535), nullptr);
  EXPECT_EQ(QelFindRecordType(71), nullptr);
}

} // namespace
} // namespace qel
