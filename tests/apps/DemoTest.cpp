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
#include <map>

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

// ---- what an invoice page draws: pictures, barcode, rich text --------------------------------------

// Runs a tool with an argument vector; what it wrote to standard output, empty when it failed.
QByteArray ToolOutput(const QString& program, const QStringList& args) {
  QProcess tool;
  tool.start(program, args);
  if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return {};
  return tool.readAllStandardOutput();
}

// One page of a Qel file's listing, a record a line.
QStringList PageRecords(const QString& qelPath, int page) {
  TQelQelFile file;
  file.LoadFromFile(qelPath);
  QString listing;
  QTextStream out(&listing);
  QelDumpFile(file, out);
  out.flush();
  QStringList records;
  bool inPage = false;
  for (const QString& line : listing.split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("page ")))
      inPage = line == QStringLiteral("page %1").arg(page);
    else if (inPage)
      records << line;
  }
  return records;
}

// A page of a PDF drawn by poppler at the given resolution.
QImage PdfPage(const QString& pdf, int page, int dpi) {
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("page"));
  QProcess tool;
  tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                          QString::number(page), QStringLiteral("-l"), QString::number(page),
                                          QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The PDF is drawn at twice the recording's 96 ppi, so a recorded rectangle doubles.
constexpr int kPdfDpi = 192;
QRect InPdf(const QRect& r) { return QRect(r.x() * 2, r.y() * 2, r.width() * 2, r.height() * 2); }

// Code 39 read back from one row of pixels. Each character is nine elements, bar first, three of
// them wide, followed by a narrow gap; the patterns (1 = wide) are the symbology's own.
const std::map<QString, QChar> kCode39 = {
    {"000110100", u'0'}, {"100100001", u'1'}, {"001100001", u'2'}, {"101100000", u'3'},
    {"000110001", u'4'}, {"100110000", u'5'}, {"001110000", u'6'}, {"000100101", u'7'},
    {"100100100", u'8'}, {"001100100", u'9'}, {"010010100", u'*'},
};

// The first dark pixel at or right of fromX on row y; -1 without one.
int FirstDark(const QImage& image, int y, int fromX) {
  if (y < 0 || y >= image.height()) return -1;
  for (int x = std::max(fromX, 0); x < image.width(); ++x)
    if (qGray(image.pixel(x, y)) < 128) return x;
  return -1;
}

// The text between the start and stop characters of the first code at or right of fromX on row y,
// or what was read, in brackets, when it is not a whole code.
QString ReadCode39(const QImage& image, int y, int fromX) {
  if (y < 0 || y >= image.height()) return QStringLiteral("[no row]");
  const auto dark = [&](int x) { return qGray(image.pixel(x, y)) < 128; };
  int x = FirstDark(image, y, fromX);
  if (x < 0) return QStringLiteral("[nothing dark]");
  std::vector<int> runs;
  int widest = 0;
  while (x < image.width()) {
    const bool bar = dark(x);
    int run = 0;
    while (x < image.width() && dark(x) == bar) ++x, ++run;
    // A space far wider than any bar is the quiet zone after the code.
    if (!bar && run > 3 * widest) break;
    if (bar) widest = std::max(widest, run);
    runs.push_back(run);
  }
  if (runs.empty() || (runs.size() + 1) % 10 != 0) return QStringLiteral("[%1 elements]").arg(runs.size());
  const auto [narrowest, broadest] = std::minmax_element(runs.begin(), runs.end());
  const double threshold = (*narrowest + *broadest) / 2.0;
  QString text;
  for (std::size_t c = 0; c < runs.size(); c += 10) {
    QString pattern;
    for (std::size_t e = c; e < c + 9; ++e) pattern += runs[e] > threshold ? u'1' : u'0';
    if (c + 9 < runs.size() && runs[c + 9] > threshold) return QStringLiteral("[wide gap after %1]").arg(text);
    const auto found = kCode39.find(pattern);
    if (found == kCode39.end()) return QStringLiteral("[%1 then %2]").arg(text, pattern);
    text += found->second;
  }
  if (text.size() < 2 || !text.startsWith(u'*') || !text.endsWith(u'*')) return QStringLiteral("[%1]").arg(text);
  return text.mid(1, text.size() - 2);
}

// The invoice number the barcode must carry, as the invoice prints it.
QString OrderCode(int order) { return QStringLiteral("%1").arg(order, 6, 10, QLatin1Char('0')); }

// Each invoice's barcode: recorded with its order's number, and bars that a reader decodes to that
// number where the record puts them, in the PNG and in the PDF.
TEST(DemoInvoiceTest, EachInvoicesBarcodeReadsItsOrderNumber) {
  ASSERT_EQ(Demo().ExitCode, 0) << Demo().Errors.toStdString();
  const QRegularExpression barcode(QStringLiteral(
      "^\\d+ Print3of9Barcode (-?\\d+) (-?\\d+) (\\d+) (\\d+) \\d+ \\d+ inches=\\d vertical=0 \"(.*)\"$"));
  for (int order = 1; order <= kOrders; ++order) {
    SCOPED_TRACE(order);
    const int page = order + 1;
    const QStringList records = PageRecords(Demo().Path(QStringLiteral("invoice.qel")), page);
    QRegularExpressionMatch m;
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const QString& r) { return (m = barcode.match(r)).hasMatch(); });
    ASSERT_NE(found, records.end()) << records.join(QLatin1Char('\n')).left(3000).toStdString();
    EXPECT_EQ(m.captured(5), OrderCode(order));
    const int left = m.captured(1).toInt(), middle = m.captured(2).toInt() + m.captured(4).toInt() / 2;
    const QImage pdf = PdfPage(Demo().Path(QStringLiteral("invoice.pdf")), page, kPdfDpi);
    ASSERT_FALSE(pdf.isNull()) << "pdftoppm (poppler-utils) could not draw page " << page;
    EXPECT_EQ(ReadCode39(pdf, middle * 2, left * 2 - 4), OrderCode(order)) << "in the PDF";
    // The bars start where the record puts them.
    EXPECT_NEAR(FirstDark(pdf, middle * 2, left * 2 - 8), left * 2, 2) << "in the PDF";
    const QImage png(Demo().Path(QStringLiteral("invoice-page%1.png").arg(page)));
    if (png.isNull()) continue;
    EXPECT_EQ(ReadCode39(png, middle, left - 2), OrderCode(order)) << "in the PNG";
    EXPECT_EQ(FirstDark(png, middle, left - 4), left) << "in the PNG";
  }
}

struct DrawnPicture {
  QRect Rect;
  int Bytes = 0;
};

std::vector<DrawnPicture> PicturesOf(const QStringList& records) {
  const QRegularExpression draw(
      QStringLiteral("^\\d+ StretchDraw \\((-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)\\) kind=\\d+ (\\d+) bytes$"));
  std::vector<DrawnPicture> pictures;
  for (const QString& r : records) {
    const QRegularExpressionMatch m = draw.match(r);
    if (!m.hasMatch()) continue;
    const QPoint topLeft(m.captured(1).toInt(), m.captured(2).toInt());
    pictures.push_back(
        {QRect(topLeft, QPoint(m.captured(3).toInt() - 1, m.captured(4).toInt() - 1)), m.captured(5).toInt()});
  }
  return pictures;
}

QColor MeanColour(const QImage& image, const QRect& area) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!image.valid(x, y)) continue;
      const QRgb p = image.pixel(x, y);
      r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
    }
  if (n == 0) return {};
  return QColor(qRound(r / n), qRound(g / n), qRound(b / n));
}

// A picture drawn into an area looks, on average, like the picture itself (the two means meet within
// a few steps); a missing, misplaced or wrong picture does not, as the products' pictures are tiles
// of clearly different colours.
void ExpectPictureIn(const QImage& page, const QRect& area, const QImage& picture, const char* where) {
  const QColor drawn = MeanColour(page, area), own = MeanColour(picture, picture.rect());
  const int off = std::max(
      {std::abs(drawn.red() - own.red()), std::abs(drawn.green() - own.green()), std::abs(drawn.blue() - own.blue())});
  EXPECT_LE(off, 6) << where << ": drawn " << drawn.name().toStdString() << ", the picture "
                    << own.name().toStdString();
}

// The first invoice's lines: each shows its product's own picture (the bytes of the database's
// IMAGE column), on the line of the product's name and left of it, in the PNG and the PDF.
TEST(DemoInvoiceTest, EachLineShowsItsProductsPictureBesideItsName) {
  ASSERT_EQ(Demo().ExitCode, 0) << Demo().Errors.toStdString();
  struct Line {
    QString Product;
    QByteArray Picture;
  };
  std::vector<Line> lines;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pictures"));
    db.setDatabaseName(Demo().Path(QStringLiteral("demo.sqlite")));
    QSqlQuery q(db);
    ASSERT_TRUE(db.open() && q.exec(QStringLiteral("SELECT p.name, p.picture FROM order_lines l JOIN products p "
                                                   "ON p.id = l.product_id WHERE l.order_id = 1 ORDER BY l.id")));
    while (q.next()) lines.push_back({q.value(0).toString(), q.value(1).toByteArray()});
  }
  QSqlDatabase::removeDatabase(QStringLiteral("pictures"));
  ASSERT_FALSE(lines.empty());

  const QStringList records = PageRecords(Demo().Path(QStringLiteral("invoice.qel")), 2);
  const std::vector<DrawnPicture> pictures = PicturesOf(records);
  ASSERT_EQ(pictures.size(), lines.size()) << records.join(QLatin1Char('\n')).left(3000).toStdString();
  // Where each product's name is written, in line order.
  std::vector<QPoint> names;
  const QRegularExpression textout(QStringLiteral("^\\d+ Textout (-?\\d+) (-?\\d+) \"(.*)\"$"));
  for (const QString& r : records) {
    const QRegularExpressionMatch m = textout.match(r);
    if (names.size() < lines.size() && m.hasMatch() && m.captured(3) == lines[names.size()].Product)
      names.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
  }
  ASSERT_EQ(names.size(), lines.size());

  const QImage png = QImage(Demo().Path(QStringLiteral("invoice-page2.png"))).convertToFormat(QImage::Format_RGB32);
  const QImage pdf = PdfPage(Demo().Path(QStringLiteral("invoice.pdf")), 2, kPdfDpi);
  ASSERT_FALSE(png.isNull());
  ASSERT_FALSE(pdf.isNull()) << "pdftoppm (poppler-utils) could not draw page 2";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].Product.toStdString());
    const QRect& area = pictures[i].Rect;
    EXPECT_EQ(pictures[i].Bytes, lines[i].Picture.size());
    EXPECT_LT(area.right(), names[i].x());
    EXPECT_TRUE(area.top() <= names[i].y() && names[i].y() <= area.bottom())
        << "the name's line at " << names[i].y() << ", the picture " << area.top() << "-" << area.bottom();
    const QImage picture = QImage::fromData(lines[i].Picture).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    ExpectPictureIn(png, area, picture, "PNG");
    ExpectPictureIn(pdf, InPdf(area), picture, "PDF");
  }
}

// The stored picture of the definition, as the text form holds it: the graphic's class name after
// a length byte, then its bytes.
QImage StoredLogo() {
  QFile definition(QStringLiteral(QEL_SOURCE_ROOT "/apps/qeldemo/reports/invoice.txt"));
  if (!definition.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(definition.readAll());
  const qsizetype from = text.indexOf(QStringLiteral("Picture.Data = {"));
  const qsizetype to = text.indexOf(u'}', from);
  if (from < 0 || to < 0) return {};
  QByteArray hex;
  for (const QChar ch : text.mid(from + 16, to - from - 16))
    if (ch.isLetterOrNumber()) hex += static_cast<char>(ch.unicode());
  const QByteArray data = QByteArray::fromHex(hex);
  if (data.isEmpty()) return {};
  return QImage::fromData(data.mid(1 + static_cast<Byte>(data.at(0)))).convertToFormat(QImage::Format_RGB32);
}

// The cover carries the company's picture that the definition stores, drawn where it is recorded.
TEST(DemoInvoiceTest, CoverShowsTheStoredCompanyPicture) {
  ASSERT_EQ(Demo().ExitCode, 0) << Demo().Errors.toStdString();
  const QImage logo = StoredLogo();
  ASSERT_FALSE(logo.isNull()) << "invoice.txt holds no readable picture";
  const std::vector<DrawnPicture> pictures = PicturesOf(PageRecords(Demo().Path(QStringLiteral("invoice.qel")), 1));
  ASSERT_EQ(pictures.size(), 1u);
  const QRect& area = pictures.front().Rect;
  // Stretched with its aspect kept into the label: a square picture fills a square label.
  EXPECT_EQ(area.width(), area.height());
  const QImage png = QImage(Demo().Path(QStringLiteral("invoice-page1.png"))).convertToFormat(QImage::Format_RGB32);
  const QImage pdf = PdfPage(Demo().Path(QStringLiteral("invoice.pdf")), 1, kPdfDpi);
  ASSERT_FALSE(png.isNull());
  ASSERT_FALSE(pdf.isNull());
  ExpectPictureIn(png, area, logo, "PNG");
  ExpectPictureIn(pdf, InPdf(area), logo, "PDF");
  // Beside it the paper is blank.
  EXPECT_EQ(MeanColour(png, area.translated(area.width() + 4, 0)), QColor(Qt::white));
}

// The terms paragraph is the company's rich text: its words in order on every invoice, each run
// with its own weight, slant and colour as the PDF's fonts say.
struct TermsRun {
  const char* Name;
  const char* Text;
  bool Bold;
  bool Italic;
  // The run's colour when it has its own; empty for the paragraph's black.
  const char* Colour;
};

const TermsRun kTermsRuns[] = {
    {"PaymentHeading", "Payment.", true, false, "#000080"},
    {"DueWithin", "30 days", true, false, ""},
    {"Quote", "Please quote the", false, false, ""},
    {"InvoiceNumber", "invoice number", false, true, ""},
    {"OwnershipHeading", "Ownership.", true, false, "#000080"},
    {"UntilPaid", "until paid for in full.", false, false, ""},
    {"ClaimsHeading", "Claims.", true, false, "#c00000"},
    {"ClaimsWithin", "7 days", true, false, ""},
    {"OfDelivery", "of delivery.", false, false, ""},
};

// pdftohtml's XML of one page: the colour of each font, and each text element's font and content
// (with its <b> and <i> marks).
struct PdfTexts {
  std::map<QString, QString> FontColour;
  std::vector<std::pair<QString, QString>> Texts;
};

PdfTexts ReadPdfTexts(const QString& pdf, int page) {
  PdfTexts texts;
  const QString xml = QString::fromUtf8(
      ToolOutput(QStringLiteral("pdftohtml"),
                 {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), QStringLiteral("-f"),
                  QString::number(page), QStringLiteral("-l"), QString::number(page), pdf}));
  const QRegularExpression font(QStringLiteral("<fontspec id=\"(\\d+)\"[^>]*color=\"(#[0-9a-fA-F]+)\""));
  for (auto it = font.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    texts.FontColour[m.captured(1)] = m.captured(2).toLower();
  }
  const QRegularExpression text(QStringLiteral("<text [^>]*font=\"(\\d+)\"[^>]*>(.*)</text>"));
  for (auto it = text.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    texts.Texts.emplace_back(m.captured(1), m.captured(2));
  }
  return texts;
}

TEST(DemoInvoiceTest, TermsAreTheCompanysRichTextInOrderWithTheirFormatting) {
  ASSERT_EQ(Demo().ExitCode, 0) << Demo().Errors.toStdString();
  const QString pdf = Demo().Path(QStringLiteral("invoice.pdf"));
  const QRegularExpression marks(QStringLiteral("</?[bi]>"));
  for (int order = 1; order <= kOrders; ++order) {
    SCOPED_TRACE(order);
    const int page = order + 1;
    const QStringList records = PageRecords(Demo().Path(QStringLiteral("invoice.qel")), page);
    EXPECT_EQ(records.filter(QRegularExpression(QStringLiteral("^\\d+ RtfDraw "))).size(), 1);
    // pdftotext joins the paragraph's lines with single spaces once its layout is dropped.
    const QString plain =
        QString::fromUtf8(
            ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                     QString::number(page), pdf, QStringLiteral("-")}))
            .simplified();
    qsizetype at = plain.indexOf(QStringLiteral("Terms"));
    ASSERT_GE(at, 0) << plain.toStdString();
    const PdfTexts texts = ReadPdfTexts(pdf, page);
    ASSERT_FALSE(texts.Texts.empty()) << "pdftohtml (poppler-utils) read nothing of page " << page;
    for (const TermsRun& run : kTermsRuns) {
      SCOPED_TRACE(run.Name);
      const QString words = QString::fromUtf8(run.Text);
      const qsizetype next = plain.indexOf(words, at);
      EXPECT_GT(next, at) << "not after the run before it in: " << plain.mid(at).toStdString();
      if (next > at) at = next;
      // The element that holds the run, and the run's own marks within it.
      const auto holder = std::find_if(texts.Texts.begin(), texts.Texts.end(),
                                       [&](const auto& t) { return QString(t.second).remove(marks).contains(words); });
      ASSERT_NE(holder, texts.Texts.end());
      const QString& content = holder->second;
      const auto marked = [&](const char* tag) {
        return QRegularExpression(
                   QStringLiteral("<%1>(?:(?!</%1>).)*%2").arg(QLatin1String(tag), QRegularExpression::escape(words)))
            .match(content)
            .hasMatch();
      };
      EXPECT_EQ(marked("b"), run.Bold) << content.toStdString();
      EXPECT_EQ(marked("i"), run.Italic) << content.toStdString();
      const QString colour = texts.FontColour.count(holder->first) ? texts.FontColour.at(holder->first) : QString();
      EXPECT_EQ(colour, *run.Colour ? QString::fromLatin1(run.Colour) : QStringLiteral("#000000"))
          << content.toStdString();
    }
  }
}

// A database an older demo made, without the tables the reports now read, is made again.
TEST(DemoDatabaseTest, OneAnOlderDemoMadeIsMadeAgain) {
  QTemporaryDir dir;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
    db.setDatabaseName(dir.filePath(QStringLiteral("demo.sqlite")));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY)")));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("older"));
  QProcess demo;
  demo.start(QStringLiteral(QELDEMO_PROGRAM), {QStringLiteral("--orders"), QStringLiteral("2"), dir.path()});
  ASSERT_TRUE(demo.waitForFinished(600000));
  const QString output = QString::fromLocal8Bit(demo.readAllStandardOutput());
  ASSERT_EQ(demo.exitCode(), 0) << output.toStdString() << demo.readAllStandardError().toStdString();
  EXPECT_TRUE(output.startsWith(QStringLiteral("made "))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral(": 24 customers, 2 orders,"))) << output.toStdString();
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
        {"TermsAreRichText", "SELECT COUNT(*) FROM company WHERE terms LIKE '{\\rtf1%'", 1},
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
