// The document a run writes, opened by a real word processor: LibreOffice converts it headlessly
// to plain text and to PDF, and what it read must be the report's text, in order, on its paper.
#include "tests/labels/RtfTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace qel::test {
namespace {

class RtfWordProcessorTest : public RtfTest {
protected:
  // Converts the document into Out in the given format with a profile of its own; the converted
  // file's path, or an empty string with the reason in Failure.
  QString Convert(const QString& document, const QString& format, const QString& extension) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), Home.path());
    p.setProcessEnvironment(env);
    p.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(Home.filePath("profile")).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), format,
                      QStringLiteral("--outdir"), Out.path(), document});
    if (!p.waitForFinished(180000)) {
      p.kill();
      Failure = "soffice did not finish: " + p.errorString().toStdString();
      return {};
    }
    const QString converted = QDir(Out.path()).filePath(QFileInfo(document).completeBaseName() + extension);
    if (p.exitCode() != 0 || !QFile::exists(converted)) {
      Failure = "soffice failed (" + std::to_string(p.exitCode()) + "): " + p.readAllStandardError().toStdString() +
                p.readAllStandardOutput().toStdString();
      return {};
    }
    return converted;
  }

  QTemporaryDir Home;
  QTemporaryDir Out;
  std::string Failure;
};

TEST_F(RtfWordProcessorTest, OpensTheListingWithItsTextInOrderOnItsPaper) {
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
    GTEST_SKIP() << "soffice (Debian package libreoffice-writer-nogui, installed by scripts/setup) is not on PATH";
  BuildSalesReport();
  Report->Run();
  const QString document = Dir.filePath(QStringLiteral("sales.rtf"));

  const QString text = Convert(document, QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral(".txt"));
  ASSERT_FALSE(text.isEmpty()) << Failure;
  QString read = QString::fromUtf8(ReadFile(text));
  // Tabs and paragraph ends become white space; what counts is the words and their order.
  read.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
  qsizetype at = 0;
  for (const auto& [word, unique] : SalesReportTexts()) {
    SCOPED_TRACE(word);
    const qsizetype found = read.indexOf(QString::fromLatin1(word), at);
    ASSERT_GE(found, 0) << "missing or out of order in: " << read.toStdString();
    if (unique) EXPECT_EQ(read.indexOf(QString::fromLatin1(word), found + 1), -1) << "read twice";
    at = found + 1;
  }

  // 5 x 7 inches: 360 x 504 points.
  const QString pdf = Convert(document, QStringLiteral("pdf"), QStringLiteral(".pdf"));
  ASSERT_FALSE(pdf.isEmpty()) << Failure;
  const QByteArray bytes = ReadFile(pdf);
  static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
  const QRegularExpressionMatch m = box.match(QString::fromLatin1(bytes));
  ASSERT_TRUE(m.hasMatch()) << "no page size in the PDF";
  EXPECT_NEAR(m.captured(1).toDouble(), 360, 1);
  EXPECT_NEAR(m.captured(2).toDouble(), 504, 1);

  // The fonts: Arial (or its metric twin) for all of it, the page header in bold.
  const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
  ASSERT_FALSE(pdffonts.isEmpty()) << "pdffonts (Debian package poppler-utils, installed by scripts/setup) is missing";
  QProcess fonts;
  fonts.start(pdffonts, {pdf});
  ASSERT_TRUE(fonts.waitForFinished(60000));
  const QString listed = QString::fromUtf8(fonts.readAllStandardOutput());
  static const QRegularExpression face(QStringLiteral("^\\S*\\+?(Arial|LiberationSans)(-\\S+)?\\s"),
                                       QRegularExpression::MultilineOption);
  QStringList styles;
  for (auto it = face.globalMatch(listed); it.hasNext();) styles << it.next().captured(2);
  EXPECT_TRUE(styles.contains(QString())) << listed.toStdString();
  EXPECT_TRUE(styles.contains(QStringLiteral("-Bold"))) << listed.toStdString();
}

} // namespace
} // namespace qel::test
