// The demonstration run over a small database: the reports' outputs are what they claim to be.
#include "tests/platform/printers/PrintersTestSupport.h"

#include "output/QelDump.h"
#include "output/QelFile.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

namespace qel::test {
namespace {

constexpr int kOrders = 4;

// Runs the demo once for the whole program; every test reads its outputs.
struct DemoRun {
  QTemporaryDir Dir;
  int ExitCode = -1;
  QString Output;
  QString Errors;

  DemoRun() {
    QProcess demo;
    demo.start(QStringLiteral(QELDEMO_PROGRAM), {QStringLiteral("--orders"), QString::number(kOrders), Dir.path()});
    if (demo.waitForFinished(600000) && demo.exitStatus() == QProcess::NormalExit) ExitCode = demo.exitCode();
    Output = QString::fromLocal8Bit(demo.readAllStandardOutput());
    Errors = QString::fromLocal8Bit(demo.readAllStandardError());
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }
};

const DemoRun& Demo() {
  static const DemoRun run;
  return run;
}

struct ReportCase {
  const char* name;
  // Pages of the report over kOrders orders.
  int pages;
  // Texts its PDF holds.
  std::vector<const char*> texts;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class DemoReportTest : public ::testing::TestWithParam<ReportCase> {
protected:
  void SetUp() override {
    ASSERT_EQ(Demo().ExitCode, 0) << Demo().Output.toStdString() << Demo().Errors.toStdString();
  }
  QString Output(const char* suffix) const {
    return Demo().Path(QString::fromLatin1(GetParam().name) + QString::fromLatin1(suffix));
  }
};

TEST_P(DemoReportTest, QelFileLoadsListsAndPrintsAllItsPagesToPdf) {
  const ReportCase& c = GetParam();
  TQelQelFile file;
  file.LoadFromFile(Output(".qel"));
  EXPECT_EQ(file.Pages().Count(), c.pages);
  QString listing;
  QTextStream out(&listing);
  EXPECT_TRUE(QelDumpFile(file, out));
  out.flush();
  const QRegularExpression pageLine(QStringLiteral("^page "), QRegularExpression::MultilineOption);
  EXPECT_EQ(listing.count(pageLine), c.pages) << listing.left(2000).toStdString();

  const PdfInfo pdf = ReadPdfInfo(Output(".pdf"));
  ASSERT_TRUE(pdf.Ok) << "pdfinfo (poppler-utils) could not read " << Output(".pdf").toStdString();
  EXPECT_EQ(pdf.Pages, c.pages);
  for (const QString& size : pdf.PageSizes) EXPECT_EQ(size, QStringLiteral("612 x 792")) << "Letter";
}

TEST_P(DemoReportTest, ProgramReportsPagesAndRecordsAndDrawsTheFirstPage) {
  const ReportCase& c = GetParam();
  const QRegularExpression line(QStringLiteral("^%1\\s+%2 pages\\s+%3 records\\s+run [\\d.]+ s, PDF [\\d.]+ s$")
                                    .arg(QLatin1String(c.name))
                                    .arg(c.pages)
                                    .arg(kOrders),
                                QRegularExpression::MultilineOption);
  EXPECT_TRUE(line.match(Demo().Output).hasMatch()) << Demo().Output.toStdString();
  QImage page(Output("-page1.png"));
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.size(), QSize(816, 1056));
  // Something is drawn: not every pixel is the paper's white.
  bool drawn = false;
  for (int y = 0; y < page.height() && !drawn; y += 2)
    for (int x = 0; x < page.width() && !drawn; x += 2) drawn = page.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(drawn);
}

TEST_P(DemoReportTest, PdfTextHoldsTheReportsCaptions) {
  const ReportCase& c = GetParam();
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Output(".pdf"), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  ASSERT_EQ(text.exitCode(), 0);
  const QString all = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* t : c.texts) EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t;
}

// One invoice page per order after the cover page; the listing of four orders fits one page.
INSTANTIATE_TEST_SUITE_P(
    Reports, DemoReportTest,
    ::testing::Values(ReportCase{"invoice", 1 + kOrders, {"Harbour & Hill Trading Co.", "INVOICE", "Terms"}},
                      ReportCase{"sales", 1, {"Sales by region and customer", "Grand total, all regions"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The figure the database gives, as the listing formats it.
QString GrandTotal() {
  QString total;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("total"));
    db.setDatabaseName(Demo().Path(QStringLiteral("demo.sqlite")));
    QSqlQuery q(db);
    // Whole cents, so that no floating sum decides the last digit.
    if (db.open() && q.exec(QStringLiteral("SELECT SUM(CAST(ROUND(total * 100) AS INTEGER)) FROM orders")) && q.next())
      total = QLocale(QLocale::English, QLocale::UnitedStates).toString(q.value(0).toLongLong() / 100.0, 'f', 2);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("total"));
  return total;
}

TEST(DemoListingTest, GrandTotalInTheReportFooterIsTheDatabasesSum) {
  ASSERT_EQ(Demo().ExitCode, 0) << Demo().Errors.toStdString();
  const QString total = GrandTotal();
  ASSERT_FALSE(total.isEmpty());
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Demo().Path(QStringLiteral("sales.pdf")),
                                           QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'));
  const auto grand = std::find_if(lines.begin(), lines.end(),
                                  [](const QString& l) { return l.contains(QStringLiteral("Grand total, all regions")); });
  ASSERT_NE(grand, lines.end());
  EXPECT_TRUE(grand->contains(total)) << grand->toStdString() << " lacks " << total.toStdString();
}

// LibreOffice reads the listing's RTF document: converted to plain text it holds the grand total.
TEST(DemoListingTest, RtfDocumentOpensInLibreOfficeWithTheGrandTotal) {
  ASSERT_EQ(Demo().ExitCode, 0) << Demo().Errors.toStdString();
  QTemporaryDir converted;
  QProcess office;
  // A profile of its own, so that parallel runs and a user's own LibreOffice do not meet.
  office.start(QStringLiteral("soffice"),
               {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                QStringLiteral("-env:UserInstallation=file://") + converted.filePath(QStringLiteral("profile")),
                QStringLiteral("--convert-to"), QStringLiteral("txt:Text"), QStringLiteral("--outdir"), converted.path(),
                Demo().Path(QStringLiteral("sales.rtf"))});
  if (!office.waitForStarted(30000)) {
    if (InCi()) FAIL() << "LibreOffice (soffice) is not installed";
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  ASSERT_TRUE(office.waitForFinished(180000));
  ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
  QFile text(converted.filePath(QStringLiteral("sales.txt")));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << "LibreOffice made no text of sales.rtf";
  const QString all = QString::fromUtf8(text.readAll());
  const QStringList lines = all.split(QLatin1Char('\n'));
  const auto grand = std::find_if(lines.begin(), lines.end(),
                                  [](const QString& l) { return l.contains(QStringLiteral("Grand total, all regions")); });
  ASSERT_NE(grand, lines.end()) << all.left(2000).toStdString();
  EXPECT_TRUE(grand->contains(GrandTotal())) << grand->toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("Sales by region and customer")));
}

// Each invoice page's "Total due" line against the order's total in the database: the total
// label sums the order's lines from the sub-data band, the database holds its own sum.
TEST(DemoInvoiceTest, EachInvoiceTotalsItsOwnLines) {
  ASSERT_EQ(Demo().ExitCode, 0) << Demo().Errors.toStdString();
  QStringList expected;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("orders"));
    db.setDatabaseName(Demo().Path(QStringLiteral("demo.sqlite")));
    QSqlQuery q(db);
    ASSERT_TRUE(db.open() && q.exec(QStringLiteral("SELECT CAST(ROUND(total * 100) AS INTEGER) FROM orders ORDER BY id")));
    while (q.next())
      expected << QLocale(QLocale::English, QLocale::UnitedStates).toString(q.value(0).toLongLong() / 100.0, 'f', 2);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("orders"));
  ASSERT_EQ(expected.size(), kOrders);
  for (int order = 1; order <= kOrders; ++order) {
    SCOPED_TRACE(order);
    // The cover comes first: order N is on page N + 1.
    const QString page = QString::number(order + 1);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), page, QStringLiteral("-l"),
                                             page, Demo().Path(QStringLiteral("invoice.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'));
    const auto due = std::find_if(lines.begin(), lines.end(),
                                  [](const QString& l) { return l.contains(QStringLiteral("Total due")); });
    ASSERT_NE(due, lines.end());
    EXPECT_TRUE(due->contains(expected[order - 1])) << due->toStdString() << " lacks " << expected[order - 1].toStdString();
  }
}

TEST(DemoDatabaseTest, MadeOnTheFirstRunWithTheOrdersAskedFor) {
  ASSERT_EQ(Demo().ExitCode, 0) << Demo().Errors.toStdString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(Demo().Path(QStringLiteral("demo.sqlite")));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    struct Check {
      const char* name;
      const char* sql;
      QVariant expected;
    };
    const Check checks[] = {
        {"OrdersAskedFor", "SELECT COUNT(*) FROM orders", kOrders},
        {"EveryOrderHasLines", "SELECT COUNT(*) FROM orders o WHERE NOT EXISTS "
                               "(SELECT 1 FROM order_lines l WHERE l.order_id = o.id)", 0},
        {"TotalsAreTheSumOfTheLines", "SELECT COUNT(*) FROM orders o WHERE ABS(o.total - "
                                      "(SELECT SUM(amount) FROM order_lines l WHERE l.order_id = o.id)) > 0.001", 0},
        {"SeveralRegions", "SELECT COUNT(DISTINCT region) >= 4 FROM customers", 1},
        {"PicturesArePng", "SELECT COUNT(*) FROM products WHERE substr(hex(picture), 1, 16) <> '89504E470D0A1A0A'", 0},
    };
    for (const Check& c : checks) {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(q.exec(QString::fromLatin1(c.sql)));
      ASSERT_TRUE(q.next());
      EXPECT_EQ(q.value(0).toInt(), c.expected.toInt());
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

} // namespace
} // namespace qel::test
