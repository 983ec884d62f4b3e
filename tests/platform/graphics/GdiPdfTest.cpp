// PDF contexts: pages, aborts, drawing outside a page.
#include "tests/platform/graphics/GdiTestSupport.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace qel::test {
namespace {

int PdfPageCount(const QByteArray& pdf) {
  // The last class demands a character other than s after /Page, which keeps the /Pages tree node
  // from being counted as a page.
  static const QRegularExpression re(QStringLiteral("/Type\\s*/Page[^s]"));
  int n = 0;
  // Latin-1 turns each byte into exactly one character, so binary stream data cannot upset the
  // search.
  for (auto it = re.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++n;
  return n;
}

TEST(GdiPdf, PagesMayChangeSizeAndOrientation) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.pdf"));
  PdfPageSetup a4;
  a4.DpiX = a4.DpiY = 300;
  const HDC dc = CreatePdfDC(file, a4);
  // A4 is 210 mm wide, and 210 / 25.4 * 300 is 2480.3.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
  ASSERT_GT(StartDoc(dc, QStringLiteral("Test")), 0);
  ASSERT_GT(StartPage(dc), 0);
  Rectangle(dc, 100, 100, 1000, 1000);
  TextOut(dc, 100, 1100, QStringLiteral("Page one"));
  EndPage(dc);
  PdfPageSetup letter;
  letter.PageSize = QPageSize(QPageSize::Letter);
  letter.Orientation = QPageLayout::Landscape;
  letter.DpiX = letter.DpiY = 600;
  // The setup changes between two pages of an open document, and the capabilities follow at once,
  // before the next StartPage: 11 inches * 600 = 6600.
  DeviceOfDCAs<PdfDevice>(dc)->SetPageSetup(letter);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  ASSERT_GT(StartPage(dc), 0);
  Ellipse(dc, 100, 100, 2000, 2000);
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  // The document is already closed, so a second end has nothing to finish and returns 0.
  EXPECT_EQ(EndDoc(dc), 0);
  DeleteDC(dc);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_EQ(PdfPageCount(pdf), 2);
  // PDF measures in points, 72 to the inch: 11 * 72 = 792.
  EXPECT_TRUE(pdf.contains("792")) << "the landscape letter page is 792 points wide";
}

TEST(GdiPdf, AbortRemovesTheFileAndASecondAbortIsHarmless) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("gone.pdf"));
  const HDC dc = CreatePdfDC(file);
  StartDoc(dc, QStringLiteral("Gone"));
  StartPage(dc);
  Rectangle(dc, 0, 0, 10, 10);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_GT(AbortDoc(dc), 0);
  // Checked before DeleteDC, so it is the abort itself that removed the file.
  EXPECT_FALSE(QFile::exists(file));
  DeleteDC(dc);
}

TEST(GdiPdf, DrawingOutsideAPageIsIgnored) {
  QTemporaryDir dir;
  const HDC dc = CreatePdfDC(dir.filePath(QStringLiteral("x.pdf")));
  // Ignored drawing still reports success; only the page call below fails.
  EXPECT_TRUE(Rectangle(dc, 0, 0, 10, 10));
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
  DeleteDC(dc);
}

} // namespace
} // namespace qel::test
