// Image labels: fixed pictures and pictures from database fields, placed at their natural size or
// stretched, checked on the recorded page and on the page played into an image.
#include "tests/labels/LabelTestSupport.h"

#include "labels/WmrImage.h"
#include "platform/classes/Streaming.h"
#include "platform/db/DbSqlQuery.h"
#include "platform/graphics/Gdi.h"
#include "tests/data/SqliteTestDb.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace qel::test {
namespace {

// Prints image labels with pictures generated in memory and checks the drawing records, the
// heights claimed in a band, or the pixels after playback. Encoded makes the bytes, which reach a
// label through Load as its fixed picture or through a variable as field data. ImageLabelTest
// prints single labels straight onto the page, while ImageFieldRun runs a whole report over a
// database table. The page and document must be ended before the records are read or played. This
// list names the record kinds kept for comparison, so other output does not disturb the expected
// lines.
const QStringList kPicture{"Draw", "StretchDraw", "DrawBitmap", "StretchDrawBitmap", "FillRect"};

// A picture of one colour in the given format ("PNG" or "BMP"), at dpi dots per inch.
QByteArray Encoded(int width, int height, const char* format, QColor colour = Qt::red, int dpi = 96) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  // Qt stores resolution in dots per metre and an inch is 0.0254 m, so 96 dpi becomes 3780 and 192
  // dpi 7559 after rounding.
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used in
  // a function that returns one.
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes;
}

// A stored graphic field: the 8-byte blob header in front of the picture.
QByteArray WithBlobHeader(const QByteArray& picture) {
  // The length is given explicitly because the literal contains zero bytes, and a plain C string
  // would end at the first of them.
  QByteArray header("\x01\x00\x00\x01\0\0\0\0", 8);
  const auto size = static_cast<std::uint32_t>(picture.size());
  // Writes the picture's size into bytes 4 to 7, lowest byte first: 300 becomes 2C 01 00 00. The 8
  // header bytes are not counted.
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return header + picture;
}

void Load(TPicture& picture, const QByteArray& bytes) {
  TMemoryStream m;
  m.WriteBytes(bytes);
  // The write leaves the position at the end, so the picture would otherwise be read from there.
  m.SetPosition(0);
  picture.LoadFromStream(m);
}

class ImageLabelTest : public LabelTest {
protected:
  // Empty bytes leave the label without a picture. The label is always called Logo, the name the
  // round-trip test searches for.
  TWmrImageLabel* MakeImage(const QByteArray& picture, Integer width, Integer height) {
    auto* label = MakeLabel<TWmrImageLabel>(QStringLiteral("Logo"), 10, 20, width, height);
    if (!picture.isEmpty()) Load(*label->Picture(), picture);
    return label;
  }
};

struct PlaceCase {
  const char* Name;
  const char* Format;
  // The cases fill these four flags by position, so their order here must match the rows below.
  bool Stretch, KeepAspect, Center, KeepBorderAspect;
  QStringList Expected;
};

class ImagePlacementTest : public ImageLabelTest, public ::testing::WithParamInterface<PlaceCase> {};

// A 200 x 100 picture in a label 100 x 100 at (60, 120) on the page, with a single border. At its
// natural size the border goes round the picture's box, one pixel wider and taller than it.
TEST_P(ImagePlacementTest, DrawsTheImageAndItsBorderWhereTheSettingsSay) {
  const PlaceCase& c = GetParam();
  TWmrImageLabel* label = MakeImage(Encoded(200, 100, c.Format), 100, 100);
  label->SetStretch(c.Stretch);
  label->SetKeepAspect(c.KeepAspect);
  label->SetCenter(c.Center);
  label->SetKeepBorderAspect(c.KeepBorderAspect);
  label->SetBorderType(btSingle);
  label->Print(Page, 200);
  QStringList records = Finish(kPicture);
  // The expected lists start with the picture's own record, so the record in front of it is
  // dropped.
  records.removeFirst();
  // The picture's bytes are counted, not shown.
  for (QString& r : records) r.remove(QRegularExpression(QStringLiteral(" \\d+ bytes$")));
  EXPECT_EQ(J(records), J(c.Expected));
}

// At natural size the picture covers x 60 to 260, and the right border line takes 261 to 262.
// Centring moves the left edge to 60 + (100 - 200) / 2 = 10; the heights are equal, so y stays
// 120. Keeping the aspect scales by 100 / 200 to 100 x 50, which centred starts at 120 + (100 -
// 50) / 2 = 145 and ends at 195. KeepBorderAspect decides whether the border follows that area or
// the whole label. Bitmaps land in the same places but use their own record kinds.
INSTANTIATE_TEST_SUITE_P(
    Placement, ImagePlacementTest,
    ::testing::Values(
        PlaceCase{"NaturalSizeAtTheCorner", "PNG", false, false, false, false,
                  {"32 Draw 60 120 kind=3", "28 FillRect (60,120,262,121)", "28 FillRect (261,120,262,221)",
                   "28 FillRect (60,120,61,221)", "28 FillRect (60,221,262,222)"}},
        PlaceCase{"NaturalSizeCentred", "PNG", false, false, true, false,
                  {"32 Draw 10 120 kind=3", "28 FillRect (10,120,212,121)", "28 FillRect (211,120,212,221)",
                   "28 FillRect (10,120,11,221)", "28 FillRect (10,221,212,222)"}},
        PlaceCase{"StretchedOverTheLabel", "PNG", true, false, false, false,
                  {"33 StretchDraw (60,120,160,220) kind=3", "28 FillRect (60,120,161,121)",
                   "28 FillRect (160,120,161,220)", "28 FillRect (60,120,61,220)", "28 FillRect (60,220,161,221)"}},
        PlaceCase{"AspectKeptAndCentredBorderOnTheLabel", "PNG", true, true, true, false,
                  {"33 StretchDraw (60,145,160,195) kind=3", "28 FillRect (60,120,161,121)",
                   "28 FillRect (160,120,161,220)", "28 FillRect (60,120,61,220)", "28 FillRect (60,220,161,221)"}},
        PlaceCase{"AspectKeptBorderFollowsTheArea", "PNG", true, true, true, true,
                  {"33 StretchDraw (60,145,160,195) kind=3", "28 FillRect (60,145,161,146)",
                   "28 FillRect (160,145,161,195)", "28 FillRect (60,145,61,195)", "28 FillRect (60,195,161,196)"}},
        PlaceCase{"AspectKeptAtTheTopWithoutCentre", "PNG", true, true, false, true,
                  {"33 StretchDraw (60,120,160,170) kind=3", "28 FillRect (60,120,161,121)",
                   "28 FillRect (160,120,161,170)", "28 FillRect (60,120,61,170)", "28 FillRect (60,170,161,171)"}},
        PlaceCase{"BitmapAtNaturalSize", "BMP", false, false, false, false,
                  {"38 DrawBitmap 60 120", "28 FillRect (60,120,262,121)", "28 FillRect (261,120,262,221)",
                   "28 FillRect (60,120,61,221)", "28 FillRect (60,221,262,222)"}},
        PlaceCase{"BitmapStretched", "BMP", true, true, true, false,
                  {"39 StretchDrawBitmap (60,145,160,195)", "28 FillRect (60,120,161,121)",
                   "28 FillRect (160,120,161,220)", "28 FillRect (60,120,61,220)", "28 FillRect (60,220,161,221)"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ImageLabelTest, WithoutAnImageOnlyBackgroundAndBorderPrint) {
  struct Row {
    const char* Name;
    QByteArray Bytes;
  };
  // Three ways to have no image: no bytes, bytes in no known format, and a bitmap cut at 40 bytes,
  // inside the 54 bytes its two headers take.
  const Row rows[] = {{"NoPicture", {}},
                      {"BytesNoReaderTakes", QByteArray("not a picture at all")},
                      {"ABitmapCutShort", Encoded(20, 20, "BMP").left(40)}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TQelOutput out;
    out.SetDestination(adQelFile);
    // The page prints to an output that lives for one pass of the loop only, so each row starts
    // with an empty recording.
    Page->SetPrintTo(&out);
    out.BeginDoc();
    auto* label = MakeLabel<TWmrImageLabel>(QString::fromLatin1(r.Name), 10, 20, 50, 30);
    auto* source = NewComponent<TWmrVar>(Form());
    source->SetParent(Page);
    source->SetDataType(dtypeBlob);
    source->Initialize();
    TMemoryStream bytes;
    bytes.WriteBytes(r.Bytes);
    source->Data()->SetAsStream(bytes);
    label->SetVariable(source);
    label->SetBorderType(btUnderLine);
    // An opaque label fills its background, which is the first expected record: 50 x 30 at
    // (60,120), ending at (110,150). The underline is the second, one pixel high and one pixel
    // wider than the label.
    label->SetTransparent(false);
    label->Print(Page, 200);
    // Asked after printing, once the label has had the chance to take a picture from its variable.
    EXPECT_FALSE(label->HasImage());
    out.EndPage();
    out.EndDoc();
    EXPECT_EQ(J(Named(PageRecords(*out.QelFile()), kPicture)),
              J({"28 FillRect (60,120,110,150)", "28 FillRect (60,150,111,151)"}));
    // The label goes first because it still refers to the variable.
    label->Free();
    source->Free();
  }
  // The last local output has been destroyed by now, so the page must be pointed back at the
  // fixture's output before anything uses it again.
  Page->SetPrintTo(&Out);
}

TEST_F(ImageLabelTest, AVariableOfAnotherKindLeavesTheFixedPicture) {
  TWmrImageLabel* label = MakeImage(Encoded(30, 20, "PNG"), 50, 30);
  auto* name = NewComponent<TWmrVar>(Form());
  name->SetParent(Page);
  name->SetDataType(dtypeString);
  name->Initialize();
  // The text looks like a file name on purpose: a string variable must not be taken as a picture
  // source.
  name->SetAsString(QStringLiteral("logo.png"));
  label->SetVariable(name);
  label->UpdateImage();
  // The width of 30 is that of the fixed picture, so the update left it in place.
  EXPECT_EQ(label->ImageWidth(), 30);
  // The display text is the variable's name, not its value, and falls back to a fixed hint once
  // there is no variable.
  EXPECT_EQ(label->GetDisplayText(), name->Name());
  label->SetVariable(nullptr);
  EXPECT_EQ(label->GetDisplayText(), "Fill in variable.");
}

// In a stretching band a picture at its natural size makes the band as tall as the picture.
TEST_F(ImageLabelTest, HeightsInAStretchingBand) {
  struct Row {
    const char* Name;
    QByteArray Picture;
    bool Stretch;
    bool Visible;
    Integer Expected;
  };
  // The label's top of 5 counts towards the height: 5 + 80 = 85 for the natural picture, 5 + 20 =
  // 25 when the label's own height applies. An invisible label claims 0, without even its top
  // offset, although it has a picture.
  const Row rows[] = {{"NaturalHeightBelowTheTop", Encoded(40, 80, "PNG"), false, true, 85},
                      {"StretchedKeepsTheLabelsHeight", Encoded(40, 80, "PNG"), true, true, 25},
                      {"WithoutAnImageTheLabelsHeight", {}, false, true, 25},
                      {"NotPrintingTakesNothing", Encoded(40, 80, "BMP"), false, false, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    auto* label = MakeLabel<TWmrImageLabel>(QString::fromLatin1(r.Name), 10, 5, 40, 20);
    if (!r.Picture.isEmpty()) Load(*label->Picture(), r.Picture);
    label->SetStretch(r.Stretch);
    label->SetIsVisible(r.Visible);
    // Each row goes through the full sequence of start, measure and end, and both height queries
    // must give the same answer.
    label->StartPrint();
    EXPECT_EQ(label->SpendHeight(Page, 300), r.Expected);
    EXPECT_EQ(label->PrintHeight(Page, 300, 0), r.Expected);
    EXPECT_TRUE(label->EndPrint());
    label->Free();
  }
}

// The layout counts a bitmap's pixels, while the bitmap is drawn at the size its resolution
// gives it: a 40-pixel bitmap at 192 dpi covers 20 pixels of a 96 ppi page, its border 41.
TEST_F(ImageLabelTest, ABitmapAtAnotherResolutionIsDrawnAtItsPhysicalSize) {
  // With the page position at zero, the label's coordinates are also the pixel coordinates of the
  // image below.
  Page->SetXPos(0);
  Page->SetYPos(0);
  // Output and image both run at 96 pixels per inch, so playback does not scale and the pixel
  // checks can use page positions directly.
  Out.SetPixelsPerInchX(96);
  Out.SetPixelsPerInchY(96);
  auto* label = MakeLabel<TWmrImageLabel>(QStringLiteral("HiRes"), 10, 10, 60, 60);
  // At 192 dpi the 40 pixels measure 40 x 96 / 192 = 20 on the page, so the bitmap covers 10 to 29
  // in both directions.
  Load(*label->Picture(), Encoded(40, 40, "BMP", Qt::blue, 192));
  label->SetBorderType(btSingle);
  label->Print(Page, 100);
  Out.EndPage();
  Out.EndDoc();
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  HDC dc = CreateImageDC(&image, 96, 96);
  Out.QelFile()->PlayPage(dc, 1);
  DeleteDC(dc);
  auto colour = [&](int x, int y) { return image.pixelColor(x, y); };
  EXPECT_EQ(colour(12, 12), QColor(Qt::blue));
  // The last blue pixel on the diagonal. From 30 on the bitmap has ended, although the layout
  // still counts 40 pixels.
  EXPECT_EQ(colour(29, 29), QColor(Qt::blue));
  EXPECT_EQ(colour(31, 31), QColor(Qt::white));
  EXPECT_EQ(colour(40, 40), QColor(Qt::white));
  // The border follows the layout size, not the drawn one: 10 + 40 + 1 = 51.
  EXPECT_EQ(colour(51, 30), QColor(Qt::black));
  EXPECT_EQ(colour(30, 51), QColor(Qt::black));
}

TEST_F(ImageLabelTest, APictureRoundTripsThroughBothStoredForms) {
  TWmrImageLabel* label = MakeImage(Encoded(12, 8, "PNG", Qt::green), 50, 30);
  // Set so that the label carries stored values beside its picture; KeepAspect is checked again
  // after loading.
  label->SetKeepAspect(true);
  label->SetCenter(true);
  MakeLabel<TWmrImageLabel>(QStringLiteral("Bmp"), 0, 0, 20, 20);
  auto* bmp = static_cast<TWmrImageLabel*>(Form()->FindComponent(QStringLiteral("Bmp")));
  Load(*bmp->Picture(), Encoded(6, 4, "BMP"));
  const QString text = RootToText(Form());
  EXPECT_TRUE(text.contains(QStringLiteral("Picture.Data = {"))) << qPrintable(text);
  TComponentPtr<TReportForm> copy = NewForm();
  RootFromText(text, copy.get());
  EXPECT_EQ(RootToText(copy.get()), text);
  auto* read = dynamic_cast<TWmrImageLabel*>(copy->FindComponent(QStringLiteral("Logo")));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->KeepAspect());
  // The sizes show that the loaded bytes were decoded into a picture; equal text alone would only
  // show that they were carried over.
  EXPECT_EQ(read->Picture()->Width(), 12);
  EXPECT_EQ(read->Picture()->Height(), 8);
  auto* readBmp = dynamic_cast<TWmrImageLabel*>(copy->FindComponent(QStringLiteral("Bmp")));
  ASSERT_NE(readBmp, nullptr);
  EXPECT_EQ(readBmp->Picture()->Width(), 6);

  TMemoryStream binary;
  WriteRootToStream(binary, Form(), sofBinary);
  binary.SetPosition(0);
  TComponentPtr<TReportForm> fromBinary = NewForm();
  ReadRootFromStream(binary, fromBinary.get());
  EXPECT_EQ(RootToText(fromBinary.get()), text);
}

// ---- pictures from a database ------------------------------------------------------------------

// Products with a picture column: a PNG, a bitmap behind the blob header, bytes that are no
// picture, and none.
class ImageFieldRun : public LabelRun {
protected:
  // The base set-up runs first, as the query below is created on its form.
  void SetUp() override {
    LabelRun::SetUp();
    Db.Exec(QStringLiteral("CREATE TABLE products (id INTEGER, picture BLOB)"));
    Db.Exec(QStringLiteral("INSERT INTO products VALUES (1, ?)"), {Encoded(30, 20, "PNG")});
    // The header has to be skipped before the bitmap can be recognised; the PNG in record 1 is
    // stored without one.
    Db.Exec(QStringLiteral("INSERT INTO products VALUES (2, ?)"), {WithBlobHeader(Encoded(16, 12, "BMP"))});
    Db.Exec(QStringLiteral("INSERT INTO products VALUES (3, ?)"), {QByteArray("garbage")});
    Db.Exec(QStringLiteral("INSERT INTO products VALUES (4, NULL)"));
    auto* query = NewComponent<TQelSqlQuery>(Form());
    query->SetConnectionName(Db.Name());
    // The expected positions depend on the record order, which SQL leaves open without ORDER BY.
    query->SetSQLText(QStringLiteral("SELECT * FROM products ORDER BY id"));
    ReadFrom(query);
  }
  SqliteTestDb Db{QStringLiteral("qel_labels_images")};
};

TEST_F(ImageFieldRun, EachRecordPrintsThePictureOfItsField) {
  TWmrDBVar* picture = Column(QStringLiteral("picture"));
  auto* label = MakeLabel<TWmrImageLabel>(Page->Detail(), QStringLiteral("Photo"), 10, 5, 40, 40);
  label->SetVariable(picture);
  Report->Run();
  QStringList records = Records({"Draw", "DrawBitmap"});
  // The label sits 5 below each detail's top, so pictures at 55 and 105 mean details starting at
  // 50 and 100. Records 3 and 4 add no picture record. The byte counts come from encoding the same
  // pictures again, and the bitmap's count leaves out the 8 header bytes.
  EXPECT_EQ(J(records), J({"page 1", "32 Draw 10 55 kind=3 " + QString::number(Encoded(30, 20, "PNG").size()) + " bytes",
                           "38 DrawBitmap 10 105 " + QString::number(Encoded(16, 12, "BMP").size()) + " bytes",
                           "page 2"}));
}

TEST_F(ImageFieldRun, InAStretchingBandTheBandIsAsTallAsThePicture) {
  Page->Detail()->SetStretch(true);
  // Lower than any record needs, so each band's final height comes from the picture label.
  Page->Detail()->SetHeight(10);
  TWmrDBVar* picture = Column(QStringLiteral("picture"));
  MakeLabel<TWmrImageLabel>(Page->Detail(), QStringLiteral("Photo"), 10, 5, 40, 10)->SetVariable(picture);
  // The id text marks where each band starts, which makes the heights visible as distances between
  // the records.
  auto* id = MakeLabel<TWmrvarlabel>(Page->Detail(), QStringLiteral("Id"), 100, 0, 40, 10);
  id->SetVariable(Column(QStringLiteral("id")));
  // Top alignment ties the text to the band's top edge. The first sits at 50 + 2 = 52, and the
  // next follow at 52 + 25 = 77, 77 + 17 = 94 and 94 + 15 = 109, where 15 is the label's top of 5
  // plus its height of 10.
  id->SetAlignVertical(laTop);
  Report->Run();
  // Record 1 is 5 + 20 high, record 2 5 + 12; the others keep the label's height of 10.
  EXPECT_EQ(J(Records({"Textout"}).filter(QRegularExpression(QStringLiteral("\"\\d\"")))),
            J({"21 Textout 102 52 \"1\"", "21 Textout 102 77 \"2\"", "21 Textout 102 94 \"3\"",
               "21 Textout 102 109 \"4\""}));
}

} // namespace
} // namespace qel::test
