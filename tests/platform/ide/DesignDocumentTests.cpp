/*
 * Checks that a design document survives the trip to disk and back, and that a failed operation
 * leaves it as it was. The fixture owns one document and a temporary directory; Fill puts a small
 * component tree on the document's root, and the tests then save, reopen or replace it. Saved
 * files are compared byte by byte, so a property lost in reading shows up even if no test names
 * it.
 */
#include "tests/platform/classes/TestComponents.h"

#include "platform/ide/DesignDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

class DesignDocumentTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestClasses();
    RegisterClasses({&TForm::StaticClass()});
  }
  // A page with a band and a label on the document's form.
  void Fill() {
    auto* page = NewComponent<TTestPage>(Doc.Root());
    page->SetName(QStringLiteral("Page1"));
    page->SetParent(Doc.Root());
    auto* band = NewComponent<TTestBand>(Doc.Root());
    band->SetName(QStringLiteral("Band1"));
    band->SetParent(page);
    auto* label = NewComponent<TTestLabel>(Doc.Root());
    label->SetName(QStringLiteral("Label1"));
    label->SetParent(band);
    label->SetRatio(0.5);
  }
  static QByteArray Bytes(const QString& file) {
    QFile f(file);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  TDesignDocument Doc;
  QTemporaryDir Dir;
};

TEST_F(DesignDocumentTest, SavingAndReopeningGivesTheSameDefinitionInEitherForm) {
  Fill();
  EXPECT_EQ(Doc.Title(), QStringLiteral("Form1*"));
  const QString text = Dir.filePath(QStringLiteral("form.txt"));
  const QString again = Dir.filePath(QStringLiteral("again.txt"));
  const QString binary = Dir.filePath(QStringLiteral("form.bin"));
  Doc.SaveAs(text, sofText);
  EXPECT_EQ(Doc.Title(), QStringLiteral("form.txt"));
  Doc.Open(text);
  EXPECT_FALSE(Doc.Modified());
  ASSERT_NE(Doc.Root()->FindComponent(QStringLiteral("Label1")), nullptr);
  EXPECT_TRUE(Doc.Root()->FindComponent(QStringLiteral("Label1"))->InState(csDesigning));
  // Written from the reopened components, so equal bytes prove the reading as well as the writing.
  Doc.SaveAs(again, sofText);
  EXPECT_EQ(Bytes(text), Bytes(again));
  Doc.SaveAs(binary, sofBinary);
  EXPECT_FALSE(Bytes(binary).startsWith("object"));
  Doc.Open(binary);
  EXPECT_EQ(Doc.Format(), sofBinary);
  Doc.SaveAs(again, sofText);
  EXPECT_EQ(Bytes(text), Bytes(again));
}

TEST_F(DesignDocumentTest, AFileThatCannotBeReadLeavesTheOpenFormAsItWas) {
  Fill();
  const QString bad = Dir.filePath(QStringLiteral("bad.txt"));
  {
    // The inner scope closes the file, so its text is on disk before Open reads it.
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("object Form1: TForm\n  object X: TNoSuchThing\n  end\nend\n");
  }
  TDesignForm* before = Doc.Root();
  // The root's class is known and only the nested one is not, so reading fails part way through.
  EXPECT_THROW(Doc.Open(bad), Exception);
  EXPECT_THROW(Doc.Open(Dir.filePath(QStringLiteral("missing.txt"))), Exception);
  EXPECT_EQ(Doc.Root(), before);
  EXPECT_NE(Doc.Root()->FindComponent(QStringLiteral("Label1")), nullptr);
  // There is no file to save to: the document was never saved, and a failed Open must not leave
  // its name behind.
  EXPECT_THROW(Doc.Save(), EInvalidOperation);
}

TEST_F(DesignDocumentTest, NewStartsAnEmptyUnmodifiedForm) {
  Fill();
  int rootChanges = 0;
  Doc.OnRootChanged = [&] { ++rootChanges; };
  Doc.New();
  EXPECT_EQ(rootChanges, 1);
  EXPECT_EQ(Doc.Root()->ComponentCount(), 0);
  EXPECT_FALSE(Doc.Modified());
  EXPECT_EQ(Doc.Title(), QStringLiteral("Form1"));
  EXPECT_EQ(FindRootDesigner(Doc.Root()), Doc.Designer());
}

} // namespace
} // namespace qel::test
