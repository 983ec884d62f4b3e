// Playing recorded pages onto device contexts: every record's calls with their scaled arguments,
// the scaling rules, clean-up after a page, running files, registered players and export.
#include "output/QelFile.h"

#include "output/QelXport.h"
#include "platform/graphics/Dib.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Gdi_p.h"
#include "platform/graphics/GdiDevice.h"
#include "platform/graphics/Pictures.h"
#include "tests/output/QelTestEncoder.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Records short pages with a TQelQelFile, plays them onto a device context that logs its calls,
// and compares that log with expected text lines. Record makes the pages at 96 pixels per inch and
// Device supplies the context, so an expected coordinate is the recorded one times the device's
// dpi over 96, times the zoom. Later tests swap a part of that path: a player that throws, an
// export filter that takes the records in place of the device, or a raster context whose pixels
// are read back. The QString printer sits in the global namespace because GoogleTest finds it
// there by argument-dependent lookup.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qel {
namespace {

// Lists compared as text, so that a failure shows both sides readably.
std::string J(const QStringList& l) { return l.join(QStringLiteral("\n")).toStdString(); }

// Records one page at 96 pixels per inch; more pages when the recorder calls NewPage.
std::unique_ptr<TQelQelFile> Record(const std::function<void(TQelQelFile&)>& draw, bool end = true) {
  auto f = std::make_unique<TQelQelFile>();
  f->SetPixelsPerInchX(96);
  f->SetPixelsPerInchY(96);
  f->BeginDoc();
  draw(*f);
  if (end) f->EndDoc();
  return f;
}

LOGFONTW Face(const QString& name) {
  LOGFONTW lf;
  lf.lfWeight = FW_NORMAL;
  // Copies at most LF_FACESIZE - 1 characters, so a longer name is cut and the last element stays
  // free for the terminator.
  for (int i = 0; i < name.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = name.at(i).unicode();
  return lf;
}

// Replaces the stream's contents and rewinds it, since writing leaves the position at the end. It
// returns the same object, so the call can be passed straight on as an argument and one stream can
// serve several records in turn.
TMemoryStream& StreamOf(TMemoryStream& s, const QByteArray& b) {
  s.Clear();
  s.WriteBytes(b);
  s.SetPosition(0);
  return s;
}

// A recording context; calls are read as text lines.
class Device {
public:
  // The surface is 8 by 11 inches at the given dpi, so its size in pixels grows with the
  // resolution: 768 x 1056 at 96, 1536 x 2112 at 192. The technology tells the player whether it
  // draws on a screen or a printer, which changes how it treats empty fills and barcode widths.
  explicit Device(int dpi = 96, int technology = DT_RASDISPLAY)
      : DC(CreateRecordingDC(DeviceCaps::Surface(8 * dpi, 11 * dpi, dpi, dpi, technology))) {}
  // The context belongs to this object, so the reference from Rec and the calls read through it
  // are good only while the Device lives.
  ~Device() { DeleteDC(DC); }
  RecordingDevice& Rec() const { return *DeviceOfDCAs<RecordingDevice>(DC); }
  QStringList Lines(const QStringList& names) const { return Rec().Lines(names); }
  HDC DC;
};

// The calls compared by default. Pen and font selection, text colour and background mode are left
// out, so a case that checks one of those lists its own names. SetBkColor is in the list, so a
// case that sets a solid brush either expects that line or narrows the names.
const QStringList kDrawing{"SetTextAlign", "TextOut", "ExtTextOut", "MoveTo", "LineTo", "FillRect", "Rectangle",
                           "RoundRect", "Ellipse", "Arc", "Chord", "Pie", "Polygon", "Polyline", "StretchDIBits",
                           "StretchImage", "SetBkColor"};

// One table row: the calls to record, the log lines they must leave in this order, and the names
// of the calls to look at. Calls outside Names are ignored, so an empty Expected proves only that
// none of the named calls was made.
struct RecordCase {
  // Becomes part of the GoogleTest name, so it must be unique in the table and made of letters and
  // digits.
  const char* Name;
  std::function<void(TQelQelFile&)> Draw;
  QStringList Expected;
  QStringList Names = kDrawing;
};

// The table's tests are registered as Records/PlayRecordTest, so the plain TESTs below can carry
// the same suite name without mixing fixtures.
class PlayRecordTest : public ::testing::TestWithParam<RecordCase> {};

// Recorded at 96, played on a 192 dpi device: every coordinate doubles.
TEST_P(PlayRecordTest, DrawsWithScaledArguments) {
  const RecordCase& c = GetParam();
  auto f = Record(c.Draw);
  // 192 over 96 gives a factor of exactly 2, so rounding plays no part in these cases.
  Device d(192);
  f->PlayPage(d.DC, 1);
  // Both sides are joined to one text, so a missing, extra or reordered call fails the case just
  // as a wrong argument does.
  EXPECT_EQ(J(d.Lines(c.Names)), J(c.Expected));
}

// Sets style 0, the style for which fills are drawn and TextRect paints its background. Without a
// brush, FillRect and the barcodes draw nothing.
void SolidBrush(TQelQelFile& f) { f.SetBrush(clBlue, 0); }

// Width and height differ, so swapped dimensions would show in the expected arguments.
QByteArray Bmp4x3() {
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(Qt::green);
  return EncodeBmp(img);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PlayRecordTest,
    ::testing::Values(
        RecordCase{"SetTextAlign", [](TQelQelFile& f) { f.SetTextAlign(TA_RIGHT | TA_BOTTOM); }, {"SetTextAlign(10)"}},
        RecordCase{"Textout", [](TQelQelFile& f) { f.Textout(10, 20, "Hi"); }, {"TextOut(20,40,\"Hi\")"}},
        RecordCase{"LinesKeepThePenWidth",
                   [](TQelQelFile& f) {
                     // The pen is 3 wide and is selected as 3 although the coordinates double:
                     // MoveTo and LineTo leave the pen as recorded, while closed shapes such as
                     // Rectangle widen it for their own call.
                     f.SetPen(clBlack, 0, 3, 4);
                     f.MoveTo(5, 6);
                     f.LineTo(7, 8);
                   },
                   // The stock pen goes back in once the page is played.
                   {"SelectPen(0,3,0)", "MoveTo(10,12)", "LineTo(14,16)", "SelectPen(0,0,0)"},
                   {"SelectPen", "MoveTo", "LineTo"}},
        RecordCase{"PTextout", [](TQelQelFile& f) { f.PTextout(1, 2, "abcdef", 3); }, {"TextOut(2,4,\"abc\")"}},
        RecordCase{"ExtTextout",
                   [](TQelQelFile& f) { f.ExtTextout(3, 4, ETO_CLIPPED, RECT{1, 2, 11, 12}, "xyz", 3); },
                   {"ExtTextOut(6,8,4,2,4,22,24,\"xyz\")"}},
        RecordCase{"TextRectWithoutBrushIsClippedOnly",
                   [](TQelQelFile& f) { f.TextRect(RECT{1, 2, 11, 12}, 3, 4, "t"); },
                   {"ExtTextOut(6,8,4,2,4,22,24,\"t\")"}},
        RecordCase{"TextRectClearBrushIsClippedOnly",
                   [](TQelQelFile& f) {
                     // With style 1 the options stay at 4 (ETO_CLIPPED), the same as with no brush
                     // at all. The names are narrowed to ExtTextOut so that calls made by the
                     // brush itself don't count.
                     f.SetBrush(clWhite, 1);
                     f.TextRect(RECT{1, 2, 11, 12}, 3, 4, "t");
                   },
                   {"ExtTextOut(6,8,4,2,4,22,24,\"t\")"}, {"ExtTextOut"}},
        RecordCase{"TextRectSolidBrushIsOpaque",
                   [](TQelQelFile& f) {
                     // A solid brush adds ETO_OPAQUE (2) to ETO_CLIPPED (4), which gives the 6 in
                     // the expected line.
                     SolidBrush(f);
                     f.TextRect(RECT{1, 2, 11, 12}, 3, 4, "t");
                   },
                   {"ExtTextOut(6,8,6,2,4,22,24,\"t\")"}, {"ExtTextOut"}},
        RecordCase{"FillRect",
                   [](TQelQelFile& f) {
                     // Colours are stored as blue, green, red from the high byte down, so clBlue
                     // is 0xFF0000, logged as 16711680. The brush sets it as the background colour
                     // when it is selected, before the fill.
                     SolidBrush(f);
                     f.FillRect(RECT{1, 2, 3, 4});
                   },
                   {"SetBkColor(16711680)", "FillRect(2,4,6,8)"}},
        RecordCase{"FillRectNeedsABrush", [](TQelQelFile& f) { f.FillRect(RECT{1, 2, 3, 4}); }, {}},
        RecordCase{"RectangleScalesThePenForTheCall",
                   [](TQelQelFile& f) {
                     // The log shows four steps: the recorded pen of width 1, a pen of width 2
                     // just for the rectangle, the recorded pen again, then the stock pen at the
                     // end of the page. Without the third step a line drawn afterwards would come
                     // out too thick.
                     f.SetPen(clRed, 0, 1, 4);
                     f.Rectangle(1, 2, 3, 4);
                   },
                   {"SelectPen(0,1,255)", "SelectPen(0,2,255)", "Rectangle(2,4,6,8)", "SelectPen(0,1,255)",
                    "SelectPen(0,0,0)"},
                   {"SelectPen", "Rectangle"}},
        RecordCase{"RoundRectScalesItsCorner", [](TQelQelFile& f) { f.RoundRect(1, 2, 11, 12, 3, 4); },
                   {"RoundRect(2,4,22,24,6,8)"}},
        RecordCase{"Ellipse", [](TQelQelFile& f) { f.Ellipse(1, 2, 3, 4); }, {"Ellipse(2,4,6,8)"}},
        RecordCase{"ShadeRect", [](TQelQelFile& f) { f.ShadeRect(RECT{0, 0, 8, 4}, spDark); },
                   {"SetBkMode(1)", "FillRect(0,0,16,8)"}, {"SetBkMode", "FillRect"}},
        RecordCase{"SetBkColor", [](TQelQelFile& f) { f.SetBkColor(0x123456); }, {"SetBkColor(1193046)"}},
        RecordCase{"DrawBitmapAtItsPhysicalSize",
                   [](TQelQelFile& f) {
                     // The stream dies when the lambda returns, long before the page is played, so
                     // the picture can only come from the bytes kept in the recording.
                     TMemoryStream s;
                     f.DrawBitmap(5, 6, StreamOf(s, Bmp4x3()));
                   },
                   // 4 x 3 pixels at 96 per inch cover 8 x 6 device pixels, drawn one more each way.
                   {"StretchDIBits(10,12,9,7,0,0,4,3,4,3,24)"}},
        RecordCase{"StretchDrawBitmapIncludesBothEdges",
                   [](TQelQelFile& f) {
                     TMemoryStream s;
                     // The rectangle scales to (2, 4, 22, 24), which is 20 pixels each way. The
                     // far edge is included, so the bitmap is drawn 21 x 21.
                     f.StretchDrawBitmap(RECT{1, 2, 11, 12}, StreamOf(s, Bmp4x3()));
                   },
                   {"StretchDIBits(2,4,21,21,0,0,4,3,4,3,24)"}},
        RecordCase{"EmptyBitmapStreamDrawsNothingAndPlayGoesOn",
                   [](TQelQelFile& f) {
                     // The stream stays empty, so the record holds no picture. The text after it
                     // shows that the player still finds the start of the next record.
                     TMemoryStream s;
                     f.DrawBitmap(5, 6, s);
                     f.Textout(1, 1, "next");
                   },
                   {"TextOut(2,2,\"next\")"}},
        RecordCase{"CorruptBitmapDrawsNothingAndPlayGoesOn",
                   [](TQelQelFile& f) {
                     TMemoryStream s;
                     // 30 bytes end inside the headers of a BMP file, which take at least 54
                     // bytes, so there is a stream but no usable picture. The failure must stay
                     // within this record and not end the page.
                     f.StretchDrawBitmap(RECT{0, 0, 5, 5}, StreamOf(s, Bmp4x3().left(30)));
                     f.Textout(1, 1, "next");
                   },
                   {"TextOut(2,2,\"next\")"}},
        RecordCase{"RtfWithoutAFontIsReadAndNotDrawn",
                   [](TQelQelFile& f) {
                     // No font has been recorded, so there is nothing to draw the rich text with.
                     // Its bytes must be read all the same, or the next record would start in the
                     // middle of them.
                     TMemoryStream s;
                     f.RtfDraw(RECT{0, 0, 100, 100}, StreamOf(s, "{\\rtf1 x}"), 0, 1, true);
                     f.Textout(1, 1, "next");
                   },
                   {"TextOut(2,2,\"next\")"}},
        RecordCase{"CheckBoxScalesRectangleAndThickness",
                   [](TQelQelFile& f) { f.DrawCheckBox(RECT{0, 0, 9, 9}, acsCheck, clRed, 1); },
                   // (0, 0, 18, 18): W = 19, margins 2, tick 3.
                   {"SelectPen(0,2,255)", "MoveTo(16,2)", "LineTo(8,17)", "LineTo(5,9)", "SelectPen(0,0,0)",
                    "SelectPen(0,0,0)"},
                   {"SelectPen", "MoveTo", "LineTo"}},
        RecordCase{"ShapeTypeTakesXsThenYs",
                   [](TQelQelFile& f) { f.DrawShapeType(dtPie, 0, 1, 10, 11, 10, 5, 0, 5); },
                   {"Pie(0,2,20,22,20,10,0,10)"}},
        RecordCase{"PolyDrawTypeKeeps32BitPoints",
                   [](TQelQelFile& f) { f.PolyDrawType(ptPolyLine, {POINT{1, 1}, POINT{40000, 2}}); },
                   {"Polyline(2,2,2,80000,4)"}},
        RecordCase{"Code39InPixelsScalesItsWidths",
                   [](TQelQelFile& f) {
                     // The length of 5 doubles to 10, hence y from 4 to 14. Each of the three
                     // characters has five bars, which makes 15 fills, and a narrow gap parts the
                     // characters: the first ends at 32 and the next begins at 34. The recorded
                     // width of 10 doesn't limit the code, which runs on to x = 96.
                     SolidBrush(f);
                     f.Print3of9Barcode(1, 2, 10, 5, 1, 3, false, false, "1");
                   },
                   // Narrow 2 and wide 6 pixels: "*" (n W n n W n W n n), "1" (W n n W n n n n W), "*".
                   {"FillRect(2,4,4,14)",   "FillRect(10,4,12,14)", "FillRect(14,4,20,14)", "FillRect(22,4,28,14)",
                    "FillRect(30,4,32,14)", "FillRect(34,4,40,14)", "FillRect(42,4,44,14)", "FillRect(50,4,52,14)",
                    "FillRect(54,4,56,14)", "FillRect(58,4,64,14)", "FillRect(66,4,68,14)", "FillRect(74,4,76,14)",
                    "FillRect(78,4,84,14)", "FillRect(86,4,92,14)", "FillRect(94,4,96,14)"},
                   {"FillRect"}},
        RecordCase{"BarcodeNeedsABrush",
                   [](TQelQelFile& f) { f.Print2of5Barcode(1, 2, 10, 5, 1, 3, false, false, "12"); }, {}},
        RecordCase{"OldPrinterInfoDrawsNothing",
                   [](TQelQelFile& f) {
                     // The record leaves no drawing call, but it must be read in full for the text
                     // behind it to be found.
                     f.WritePrinterInfo(TQelFilePrinterInfo{});
                     f.Textout(1, 1, "next");
                   },
                   {"TextOut(2,2,\"next\")"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PlayRecordTest, PicturesAreRebuiltByContent) {
  TPngImage png;
  ASSERT_TRUE(png.LoadFromBytes(test::PngBytes(3, 2)));
  auto f = Record([&](TQelQelFile& r) {
    r.Draw(5, 6, png);
    r.StretchDraw(RECT{1, 2, 11, 12}, png);
    TMemoryStream junk;
    // The bytes are no picture of a known kind, so this record adds no line and the count below
    // stays at 2.
    r.StretchDraw(RECT{1, 2, 11, 12}, agkOther, StreamOf(junk, "not a picture"));
  });
  Device d(192);
  f->PlayPage(d.DC, 1);
  // At the position with the picture's scaled size; then stretched into the rectangle.
  const QStringList lines = d.Lines({"StretchImage", "StretchDIBits"});
  ASSERT_EQ(lines.size(), 2);
  // 5, 6 doubles to 10, 12 and the 3 x 2 picture to 6 x 4. Unlike the bitmap records, pictures get
  // no extra pixel: the second one fills exactly 20 x 20.
  EXPECT_TRUE(lines[0].startsWith("StretchImage(10,12,6,4,")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("StretchImage(2,4,20,20,")) << lines[1].toStdString();
}

TEST(PlayRecordTest, FontsSetTheTextColourAndBrushesTheBackground) {
  // Each of the three calls shows in the log: the font sets the text colour, and each brush sets
  // the background colour and then the mode. Style 0 gives mode 2 (opaque), style 2 gives mode 1
  // (transparent), so the gaps of the second brush would not be filled.
  auto f = Record([](TQelQelFile& r) {
    r.SetFont(Face("Arial"), clRed, 10);
    r.SetBrush(clGreen, 0);
    r.SetBrush(clBlue, 2);
  });
  Device d(600);
  f->PlayPage(d.DC, 1);
  const QStringList lines = d.Lines({"SetTextColor", "SetBkColor", "SetBkMode"});
  EXPECT_EQ(lines, (QStringList{"SetTextColor(255)", "SetBkColor(32768)", "SetBkMode(2)", "SetBkColor(16711680)",
                                "SetBkMode(1)"}));
  // The font is made for the device: 10 points at 600 per inch.
  const QStringList fonts = d.Lines({"SelectFont"});
  ASSERT_FALSE(fonts.isEmpty());
  // 10 points are 10 * 600 / 72 = 83.3 pixels, rounded to 83. The minus sign asks for the height
  // of the characters without internal leading, as is usual in a LOGFONT.
  EXPECT_TRUE(fonts[0].contains("-83")) << fonts[0].toStdString();
}

// Recorded at 96 per inch, played at 192: only the recorded range of the rich text is drawn, in
// the scaled rectangle.
TEST(PlayRecordTest, RichTextDrawsItsRecordedRangeInTheScaledRectangle) {
  auto f = Record([](TQelQelFile& r) {
    r.SetFont(Face("Arial"), clRed, 10);
    TMemoryStream s;
    // Characters count from 0 and the end is exclusive: in "hello world again" the range 6 to 11
    // is exactly "world".
    r.RtfDraw(RECT{96, 48, 480, 143}, StreamOf(s, "{\\rtf1 hello world again}"), 6, 11, true);
  });
  Device d(192);
  f->PlayPage(d.DC, 1);
  QStringList texts;
  int x = -1;
  for (const GdiCall& c : d.Rec().Calls())
    if (c.Name == QStringLiteral("ExtTextOut")) {
      texts << c.Text;
      // Keeps the x of the first text call only. The left edge 96 doubles to 192, and the upper
      // bound is loose because the exact place depends on how the text is laid out.
      if (x < 0) x = c.Args[0];
    }
  EXPECT_EQ(texts, QStringList{QStringLiteral("world")});
  EXPECT_GE(x, 192);
  EXPECT_LT(x, 192 + 400);
}

// Justified text is drawn one character at a time so that the spare width can be spread, so "a b"
// takes three TextOut calls, the first at the recorded start. Without a font nothing is drawn.
TEST(PlayRecordTest, JustifiedTextNeedsAFont) {
  const auto draw = [](bool font) {
    return [font](TQelQelFile& r) {
      if (font) r.SetFont(Face("Arial"), clBlack, 10);
      r.TextJustify(RECT{0, 0, 200, 20}, 10, 5, "a b", true, RECT{0, 0, 200, 20});
    };
  };
  Device without;
  Record(draw(false))->PlayPage(without.DC, 1);
  EXPECT_TRUE(without.Lines({"TextOut"}).isEmpty());
  Device with;
  Record(draw(true))->PlayPage(with.DC, 1);
  const QStringList lines = with.Lines({"TextOut"});
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("TextOut(10,5,")) << lines[0].toStdString();
}

// Three recordings differ only in font and stream content, and each ends with a plain text record.
// That last text must appear each time: it shows that the rich text was consumed whether or not it
// could be drawn.
TEST(PlayRecordTest, RichTextDrawsWithTheCurrentFontOnlyAndBadStreamsDrawNothing) {
  const auto draw = [](bool font, const QByteArray& rtf) {
    return [font, rtf](TQelQelFile& r) {
      if (font) r.SetFont(Face("Arial"), clBlack, 10);
      TMemoryStream s;
      // From 0 with an end of -1 stands for the whole text, so "Hello" is expected without giving
      // its length.
      r.RtfDraw(RECT{10, 10, 400, 100}, StreamOf(s, rtf), 0, -1, true);
      r.Textout(1, 1, "next");
    };
  };
  const auto texts = [](const Device& d) {
    QStringList out;
    // Rich text and plain text reach the device through different calls, so both are collected, in
    // the order they were made.
    for (const GdiCall& c : d.Rec().Calls())
      if (c.HasText && (c.Name == u"TextOut" || c.Name == u"ExtTextOut")) out << c.Text;
    return out.join(QStringLiteral("|"));
  };
  Device with;
  Record(draw(true, "{\\rtf1 Hello}"))->PlayPage(with.DC, 1);
  EXPECT_TRUE(texts(with).contains(QStringLiteral("Hello"))) << texts(with).toStdString();
  EXPECT_TRUE(texts(with).endsWith(QStringLiteral("next")));
  Device without;
  Record(draw(false, "{\\rtf1 Hello}"))->PlayPage(without.DC, 1);
  EXPECT_EQ(texts(without).toStdString(), "next");
  Device bad;
  Record(draw(true, "no rich text here"))->PlayPage(bad.DC, 1);
  EXPECT_EQ(texts(bad).toStdString(), "next");
}

TEST(PlayRecordTest, OldFilesJustifyWithinTheLineRectangle) {
  // The same page in a version that stores the full rectangle (7..9) and one that does not: the
  // narrower line rectangle (1..3) squeezes the text.
  std::vector<int> lastX;
  // The order matters: lastX[0] belongs to version 4.0 and lastX[1] to version 1.0, and the
  // comparison at the end relies on it.
  for (const double version : {4.0, 1.0}) {
    SCOPED_TRACE(version);
    TMemoryStream s;
    s.WriteBytes(test::BuildOneTextPage(version, "d", "a b"));
    s.SetPosition(0);
    TQelQelFile f;
    f.LoadFromStream(s);
    Device d;
    f.PlayPage(d.DC, 1);
    std::vector<int> xs;
    // Only single-character calls count, since justified text goes out one character at a time.
    // Both versions must start at x = 5 and differ only in how far the last character is pushed.
    for (const GdiCall& c : d.Rec().Calls())
      if (c.Name == u"TextOut" && c.Text.size() == 1) xs.push_back(c.Args[0]);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_EQ(xs[0], 5);
    lastX.push_back(xs.back());
  }
  EXPECT_LT(lastX[1], lastX[0]);
}

// The expected numbers follow from recorded * Dpi / 96 * Scale / 100. At 600 dpi and 50 %, 96
// becomes 600 and then 300, and 144 becomes 900 and then 450.
struct ScaleCase {
  const char* Name;
  int Dpi;
  Integer Scale;
  QString Rectangle;
};

class PlayScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PlayScaleTest, RecordingPixelsBecomeDevicePixels) {
  const ScaleCase& c = GetParam();
  auto f = Record([](TQelQelFile& r) { r.Rectangle(96, 96, 192, 144); });
  // The scale is a percentage held by the file, not part of the recording, so it can be set after
  // EndDoc and changed between two plays of the same page.
  f->SetHorzScale(c.Scale);
  f->SetVertScale(c.Scale);
  Device d(c.Dpi);
  f->PlayPage(d.DC, 1);
  EXPECT_EQ(d.Lines({"Rectangle"}), QStringList{c.Rectangle});
}

INSTANTIATE_TEST_SUITE_P(Scales, PlayScaleTest,
                         ::testing::Values(ScaleCase{"Full", 96, 100, "Rectangle(96,96,192,144)"},
                                           ScaleCase{"Double", 96, 200, "Rectangle(192,192,384,288)"},
                                           ScaleCase{"Half", 96, 50, "Rectangle(48,48,96,72)"},
                                           ScaleCase{"Printer600", 600, 100, "Rectangle(600,600,1200,900)"},
                                           ScaleCase{"Printer600AtHalf", 600, 50, "Rectangle(300,300,600,450)"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Origin and extent are rounded on their own and then added. Rounding both edges instead would
// turn the first cell, 1.5 to 3, into 2 to 3, which is one pixel wide, while neighbouring cells
// could come out at two.
TEST(PlayScaleTest, RectanglesScaleOriginAndExtentApart) {
  // At 150 % two one-pixel-wide cells keep the same width wherever they lie.
  auto f = Record([](TQelQelFile& r) {
    SolidBrush(r);
    r.FillRect(RECT{1, 0, 2, 1});
    r.FillRect(RECT{2, 0, 3, 1});
  });
  f->SetHorzScale(150);
  f->SetVertScale(150);
  Device d;
  f->PlayPage(d.DC, 1);
  // Left 1.5 -> 2, width 1.5 -> 2; left 3, width 2.
  EXPECT_EQ(d.Lines({"FillRect"}), (QStringList{"FillRect(2,0,4,2)", "FillRect(3,0,5,2)"}));
}

// At 25 % the origin 12 becomes 3 and the width 1 becomes 0.25, which rounds to 0. On a screen the
// fill is widened to one pixel so that thin rules stay visible when zoomed out; on a printer it
// keeps its empty rectangle.
TEST(PlayScaleTest, EmptyFillGrowsToAPixelOnScreensOnly) {
  auto f = Record([](TQelQelFile& r) {
    SolidBrush(r);
    r.FillRect(RECT{12, 12, 13, 13});
  });
  f->SetHorzScale(25);
  f->SetVertScale(25);
  Device screen(96, DT_RASDISPLAY);
  f->PlayPage(screen.DC, 1);
  EXPECT_EQ(screen.Lines({"FillRect"}), QStringList{"FillRect(3,3,4,4)"});
  Device printer(96, DT_RASPRINTER);
  f->PlayPage(printer.DC, 1);
  EXPECT_EQ(printer.Lines({"FillRect"}), QStringList{"FillRect(3,3,3,3)"});
}

// 576 over 96 is a factor of 6, large enough to tell the two rules apart: the rectangle gets a pen
// 6 wide, and the line to (60, 60) is drawn after the pen of width 1 is back.
TEST(PlayScaleTest, PenWidthScalesForShapesNotForLines) {
  auto f = Record([](TQelQelFile& r) {
    r.SetPen(clBlack, 0, 1, 4);
    r.Rectangle(0, 0, 10, 10);
    r.MoveTo(0, 0);
    r.LineTo(10, 10);
  });
  Device d(576);
  f->PlayPage(d.DC, 1);
  EXPECT_EQ(d.Lines({"SelectPen", "Rectangle", "LineTo"}),
            (QStringList{"SelectPen(0,1,0)", "SelectPen(0,6,0)", "Rectangle(0,0,60,60)", "SelectPen(0,1,0)",
                         "LineTo(60,60)", "SelectPen(0,0,0)"}));
}

TEST(PlayScaleTest, BarcodesInInchesKeepTheirWidthsOnPrintersAndFollowTheZoomOnScreens) {
  auto f = Record([](TQelQelFile& r) {
    SolidBrush(r);
    // The first true says that the bar widths 10 and 30 are thousandths of an inch, not pixels.
    // The bar length, the fourth number, is still in recording pixels, so the two directions scale
    // by different rules.
    r.Print3of9Barcode(0, 0, 10, 10, 10, 30, true, false, "1");
  });
  // A 600 dpi printer: 10 thousandths are 6 pixels; the bars 10 recording pixels long are 62.5 -> 63.
  Device printer(600, DT_RASPRINTER);
  f->PlayPage(printer.DC, 1);
  // Only the first bar is compared, since its width and length already show both rules.
  EXPECT_EQ(printer.Lines({"FillRect"}).value(0).toStdString(), "FillRect(0,0,6,63)");
  // A screen at 96 and 200 %: 20 thousandths at 96 per inch are 1.92 -> 2 pixels.
  f->SetHorzScale(200);
  f->SetVertScale(200);
  Device screen(96);
  f->PlayPage(screen.DC, 1);
  EXPECT_EQ(screen.Lines({"FillRect"}).value(0).toStdString(), "FillRect(0,0,2,20)");
}

// ---- clean-up, running files, registered players

void Throwing(TQelDCHandle, TQelQelFile* f) {
  LongInt v = 0;
  // Reads its payload and then throws, so the failure strikes in the middle of a page, with font,
  // pen and brush already selected.
  f->ReadLongInt(v);
  throw EQelFileError(QStringLiteral("player failed"));
}

TEST(PlayPageTest, APageThatRaisesStillRestoresStockObjectsAndPosition) {
  // Registered types outlast the test that adds them. The flag keeps the type from being added
  // again when the test is repeated in the same process.
  static bool registered = false;
  if (!registered) QelAddRecordType(7001, &Throwing);
  registered = true;
  auto f = Record([](TQelQelFile& r) {
    r.SetFont(Face("Arial"), clBlack, 10);
    r.SetPen(clRed, 0, 2, 4);
    SolidBrush(r);
    r.WriteType(7001);
    r.WriteLongInt(5);
    r.Textout(0, 0, "never");
  });
  // Taken before the context is made, so the comparison at the end also needs the recording
  // context itself not to count as a live object.
  const int liveBefore = LiveGdiObjects();
  Device d;
  // 17 is just a position that playing would not leave behind by chance. PlayPage moves within the
  // same stream, so it has to put the caller's position back even when it throws.
  f->Stream()->Seek(17, soBeginning);
  EXPECT_THROW(f->PlayPage(d.DC, 1), EQelFileError);
  EXPECT_EQ(f->Stream()->Position(), 17);
  EXPECT_EQ(GetCurrentObject(d.DC, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(d.DC, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(GetCurrentObject(d.DC, OBJ_PEN), GetStockObject(BLACK_PEN));
  // The recorded objects outlive the page, but their GDI handles must not: after the clean-up each
  // one holds no font and no selected handle, so the next play has to make them anew for its own
  // device.
  for (Integer i = 0; i < f->ObjectCount(); ++i) {
    EXPECT_EQ(f->Objects(i)->Font(), nullptr);
    EXPECT_EQ(f->Objects(i)->SelectFont | f->Objects(i)->SelectPen | f->Objects(i)->SelectBrush, 0u);
  }
  EXPECT_EQ(LiveGdiObjects(), liveBefore);
  EXPECT_TRUE(d.Lines({"TextOut"}).isEmpty());
}

TEST(PlayPageTest, ABadSelectIndexRaisesTheListError) {
  auto f = Record([](TQelQelFile& r) {
    // Writes the record by hand, because the normal calls would record an object before selecting
    // it. No object exists here, so index 3 lies outside the list. The error must reach the
    // caller, and the stock pen must be in place afterwards.
    r.WriteType(QelRec::SelectObject);
    r.WriteSmallInt(3);
  });
  Device d;
  EXPECT_THROW(f->PlayPage(d.DC, 1), EListError);
  EXPECT_EQ(GetCurrentObject(d.DC, OBJ_PEN), GetStockObject(BLACK_PEN));
}

// Page 2 records no font of its own and is played first, so it must carry what it needs from page
// 1. That is what lets pages be played alone and in any order.
TEST(PlayPageTest, ObjectsAreMadeOncePerPageAndCurrentOnesCarryOver) {
  auto f = Record([](TQelQelFile& r) {
    r.SetFont(Face("Arial"), clBlack, 10);
    r.SetFont(Face("Arial"), clBlack, 10);
    r.Textout(0, 0, "one");
    r.NewPage();
    r.Textout(0, 0, "two");
  });
  Device d;
  f->PlayPage(d.DC, 2);
  // Page 2 starts with the select of the font current at the end of page 1.
  EXPECT_EQ(d.Lines({"SelectFont"}).size(), 2);  // the page's font, then the stock font
  EXPECT_EQ(f->LastFont(), 0);
  // Clears the log so that page 1 is counted alone: one select for each of the two SetFont calls,
  // then the stock font.
  d.Rec().Clear();
  f->PlayPage(d.DC, 1);
  EXPECT_EQ(d.Lines({"SelectFont"}).size(), 3);
}

TEST(PlayPageTest, ARunningFilePlaysOnlyItsCompletePages) {
  auto f = Record(
      [](TQelQelFile& r) {
        r.Textout(0, 0, "p1");
        r.NewPage();
        r.Textout(0, 0, "p2");
        r.NewPage();
        r.Textout(0, 0, "p3");
      },
      false);
  ASSERT_TRUE(f->Running());
  // While recording goes on, the write position is the end of the stream. It is noted here to
  // check that playing earlier pages puts it back; otherwise the next record would overwrite old
  // ones.
  const Int64 end = f->Stream()->Size();
  // Uses a fresh device for each call, so the lines of one page never mix with those of another.
  const auto played = [&](Integer page) {
    Device d;
    f->PlayPage(d.DC, page);
    return d.Lines({"TextOut"});
  };
  EXPECT_EQ(played(1), QStringList{"TextOut(0,0,\"p1\")"});
  EXPECT_EQ(played(2), QStringList{"TextOut(0,0,\"p2\")"});
  // Page 3 already has its text in the stream but is not closed yet, so it counts as missing, just
  // like page 0. EndDoc closes it, and the same call then draws it.
  EXPECT_TRUE(played(3).isEmpty());
  EXPECT_TRUE(played(0).isEmpty());
  // Recording goes on at the end.
  EXPECT_EQ(f->Stream()->Position(), end);
  f->EndDoc();
  EXPECT_EQ(played(3), QStringList{"TextOut(0,0,\"p3\")"});
  TQelQelFile empty;
  Device d;
  empty.PlayPage(d.DC, 1);
  // A file with no pages makes no calls whatever, not even the selects of stock objects that end a
  // normal page.
  EXPECT_TRUE(d.Rec().Calls().empty());
}

// Uses the number as it was recorded: a registered player gets the plain payload and has to do its
// own scaling. This one draws a rectangle and SquareSecond an ellipse, so the log tells which of
// the two ran.
void SquareFirst(TQelDCHandle dc, TQelQelFile* f) {
  LongInt n = 0;
  f->ReadLongInt(n);
  qel::Rectangle(dc, 0, 0, n, n);
}
void SquareSecond(TQelDCHandle dc, TQelQelFile* f) {
  LongInt n = 0;
  f->ReadLongInt(n);
  qel::Ellipse(dc, 0, 0, n, n);
}
// Must read the rectangle and then the string, in the order they were written. Reading less or
// more would leave the stream inside the payload or past it, and the following record would be
// misread.
void RectanglePlayer(TQelDCHandle dc, TQelQelFile* f) {
  RECT r;
  QString s;
  f->ReadRect(r);
  f->ReadString(s);
  qel::ExtTextOut(dc, r.left, r.top, ETO_CLIPPED, &r, s);
}

TEST(PlayPageTest, RegisteredPlayersReadExactlyTheirPayload) {
  // Guards the three registrations together, for the types stay known for the rest of the process.
  static bool registered = false;
  if (!registered) {
    QelAddRecordType(7070, &SquareFirst);
    QelAddRecordType(7070, &SquareSecond);
    QelAddRecordType(7071, &RectanglePlayer);
  }
  registered = true;
  auto f = Record([](TQelQelFile& r) {
    r.WriteType(7070);
    r.WriteLongInt(9);
    r.WriteType(7071);
    r.WriteRect(RECT{1, 2, 3, 4});
    r.WriteString("own");
    r.Textout(5, 5, "after");
  });
  Device d;
  f->PlayPage(d.DC, 1);
  // Only the first registration of a code plays it.
  EXPECT_EQ(d.Lines({"Rectangle", "Ellipse", "ExtTextOut", "TextOut"}),
            (QStringList{"Rectangle(0,0,9,9)", "ExtTextOut(1,2,4,1,2,3,4,\"own\")", "TextOut(5,5,\"after\")"}));
}

TEST(PlayPageTest, AnUnknownCodeReadsNoPayload) {
  auto f = Record([](TQelQelFile& r) {
    // The code stands alone with no payload. The player ignores it and takes the next bytes as the
    // next record, so a type that does carry data needs a registered player to step over it.
    r.WriteType(7999);
    r.Textout(5, 5, "next");
  });
  Device d;
  f->PlayPage(d.DC, 1);
  EXPECT_EQ(d.Lines({"TextOut"}), QStringList{"TextOut(5,5,\"next\")"});
}

TEST(PlayPageTest, APageSetupRecordMergesIntoTheFilesSetup) {
  auto f = Record([](TQelQelFile& r) { r.Textout(0, 0, "x"); });
  TQelPrinterSetup setup;
  // A copy made before playing, so that a change to the orientation caused by the playing would
  // show in the comparison.
  setup.Assign(f->QelPrinterSetup());
  Device d;
  f->PlayPage(d.DC, 1);
  EXPECT_EQ(f->QelPrinterSetup()->Orientation(), setup.Orientation());
}

// ---- export

// Logs each record the player hands it.
class LoggingFilter : public TQelExportFilter {
public:
  explicit LoggingFilter(TComponent* owner) : TQelExportFilter(owner) {}
  QStringList Log;
  static QString R(const RECT& r) { return QStringLiteral("%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom); }
  void Add(const char* name, const QString& args) { Log << QString::fromLatin1(name) + "(" + args + ")"; }
  // No expected list contains this line, so the test also shows that recorded fonts arrive through
  // SetLogFont.
  void SetFont(TFont*) override { Add("SetFont", {}); }
  void SetLogFont(TFont* font, TQelLogFont& lf) override {
    Add("SetLogFont", QStringLiteral("%1,%2,%3").arg(font->Name()).arg(font->Height()).arg(lf.Size));
  }
  void SetPen(TPen* pen) override { Add("SetPen", QString::number(pen->Width())); }
  void SetBrush(TBrush* brush) override { Add("SetBrush", QString::number(brush->Color())); }
  void SetTextAlign(Word flags) override { Add("SetTextAlign", QString::number(flags)); }
  void Textout(Integer x, Integer y, const QString& t) override { Add("Textout", QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(t)); }
  void MoveTo(Integer x, Integer y) override { Add("MoveTo", QStringLiteral("%1,%2").arg(x).arg(y)); }
  void LineTo(Integer x, Integer y) override { Add("LineTo", QStringLiteral("%1,%2").arg(x).arg(y)); }
  void PTextout(Integer x, Integer y, const char16_t* t, Integer n) override {
    // The text comes as a pointer with a count, so the count decides where it ends rather than a
    // terminator.
    Add("PTextout", QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(QString::fromUtf16(t, n)));
  }
  void ExtTextout(Integer x, Integer y, Word o, RECT& r, const char16_t* t, Word n) override {
    Add("ExtTextout", QStringLiteral("%1,%2,%3,%4,%5").arg(x).arg(y).arg(o).arg(R(r)).arg(QString::fromUtf16(t, n)));
  }
  void TextRect(RECT& r, Integer x, Integer y, const QString& t) override {
    Add("TextRect", QStringLiteral("%1,%2,%3,%4").arg(R(r)).arg(x).arg(y).arg(t));
  }
  void FillRect(RECT& r) override { Add("FillRect", R(r)); }
  void Rectangle(Integer a, Integer b, Integer c, Integer d) override { Add("Rectangle", R(RECT{a, b, c, d})); }
  void RoundRect(Integer a, Integer b, Integer c, Integer d, Integer e, Integer g) override {
    Add("RoundRect", R(RECT{a, b, c, d}) + QStringLiteral(",%1,%2").arg(e).arg(g));
  }
  void Ellipse(Integer a, Integer b, Integer c, Integer d) override { Add("Ellipse", R(RECT{a, b, c, d})); }
  // Logs the picture's own width, which stays unscaled, beside the scaled rectangle.
  void StretchDraw(RECT& r, TGraphic* g) override { Add("StretchDraw", R(r) + QStringLiteral(",%1").arg(g->Width())); }
  void DrawBitmap(Integer x, Integer y, TStream& s) override {
    Add("DrawBitmap", QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(s.Size()));
  }
  void StretchDrawBitmap(RECT& r, TStream& s) override { Add("StretchDrawBitmap", R(r) + QStringLiteral(",%1").arg(s.Size())); }
  void ShadeRect(RECT& r, TQelShadePercent sh) override { Add("ShadeRect", R(r) + QStringLiteral(",%1").arg(int(sh))); }
  void SetBkColor(Integer c) override { Add("SetBkColor", QString::number(c)); }
  void TextJustify(RECT& r, Integer x, Integer y, const QString& t, Boolean e, RECT& full) override {
    Add("TextJustify", QStringLiteral("%1,%2,%3,%4,%5,%6").arg(R(r)).arg(x).arg(y).arg(t).arg(int(e)).arg(R(full)));
  }
  void RtfDraw(RECT& r, TStream& s, Integer a, Integer b, Boolean d) override {
    Add("RtfDraw", QStringLiteral("%1,%2,%3,%4,%5").arg(R(r)).arg(s.Size()).arg(a).arg(b).arg(int(d)));
  }
  void DrawCheckBox(RECT& r, TQelCheckStyle st, TColor c, Integer t) override {
    Add("DrawCheckBox", QStringLiteral("%1,%2,%3,%4").arg(R(r)).arg(int(st)).arg(c).arg(t));
  }
  void DrawShapeType(TQelDrawType dt, Integer a, Integer b, Integer c, Integer d, Integer e, Integer g, Integer h,
                     Integer i) override {
    Add("DrawShapeType", QStringLiteral("%1,%2,%3").arg(int(dt)).arg(R(RECT{a, b, c, d})).arg(R(RECT{e, g, h, i})));
  }
  void PolyDrawType(TQelPolyType pt, std::span<const POINT> pts) override {
    QString s = QString::number(int(pt));
    for (const POINT& p : pts) s += QStringLiteral(",%1,%2").arg(p.x).arg(p.y);
    Add("PolyDrawType", s);
  }
  void Print3of9Barcode(Integer l, Integer t, Integer w, Integer h, Integer n, Integer wi, Boolean in, Boolean v,
                        const QString& d) override {
    // R is used here just to format four numbers: the last two are width and height, not right and
    // bottom.
    Add("Print3of9Barcode", R(RECT{l, t, w, h}) + QStringLiteral(",%1,%2,%3,%4,%5").arg(n).arg(wi).arg(int(in)).arg(int(v)).arg(d));
  }
  void Print2of5Barcode(Integer l, Integer t, Integer w, Integer h, Integer n, Integer wi, Boolean in, Boolean v,
                        const QString& d) override {
    Add("Print2of5Barcode", R(RECT{l, t, w, h}) + QStringLiteral(",%1,%2,%3,%4,%5").arg(n).arg(wi).arg(int(in)).arg(int(v)).arg(d));
  }
};

// Each kind of record is written once with small, distinct numbers, then played at twice the
// recorded resolution. An argument that was left unscaled or put in the wrong place therefore
// shows in its line.
TEST(PlayExportTest, TheFilterReceivesEveryRecordScaledInsteadOfTheDevice) {
  TPngImage png;
  ASSERT_TRUE(png.LoadFromBytes(test::PngBytes(3, 2)));
  auto f = Record([&](TQelQelFile& r) {
    r.SetFont(Face("Arial"), clBlack, 10);
    r.SetPen(clRed, 0, 2, 4);
    r.SetBrush(clBlue, 0);
    r.SetTextAlign(TA_CENTER);
    r.Textout(1, 2, "t");
    r.MoveTo(1, 2);
    r.LineTo(3, 4);
    r.PTextout(1, 2, "pq", 2);
    r.ExtTextout(1, 2, ETO_OPAQUE, RECT{1, 2, 3, 4}, "e", 1);
    r.TextRect(RECT{1, 2, 3, 4}, 1, 2, "r");
    r.FillRect(RECT{1, 2, 3, 4});
    r.Rectangle(1, 2, 3, 4);
    r.RoundRect(1, 2, 3, 4, 5, 6);
    r.Ellipse(1, 2, 3, 4);
    r.Draw(1, 2, png);
    r.StretchDraw(RECT{1, 2, 3, 4}, png);
    r.ShadeRect(RECT{1, 2, 3, 4}, spLight);
    r.SetBkColor(7);
    r.TextJustify(RECT{1, 2, 3, 4}, 1, 2, "j", true, RECT{5, 6, 7, 8});
    TMemoryStream bmp, rtf;
    r.DrawBitmap(1, 2, StreamOf(bmp, Bmp4x3()));
    r.StretchDrawBitmap(RECT{1, 2, 3, 4}, StreamOf(bmp, Bmp4x3()));
    r.RtfDraw(RECT{1, 2, 3, 4}, StreamOf(rtf, "{\\rtf1 x}"), 0, 1, true);
    r.DrawCheckBox(RECT{1, 2, 3, 4}, acsCross, clRed, 1);
    r.DrawShapeType(dtChord, 1, 2, 3, 4, 5, 6, 7, 8);
    r.PolyDrawType(ptPolygon, {POINT{1, 2}, POINT{3, 4}});
    r.Print3of9Barcode(1, 2, 3, 4, 1, 3, false, true, "A");
    r.Print2of5Barcode(1, 2, 3, 4, 1, 3, true, false, "12");
  });
  auto* filter = NewComponent<LoggingFilter>(nullptr);
  // The test sets both the exporting flag and the filter before the page is played. The device is
  // still passed in, as the source of the resolution for scaling.
  f->SetExporting(true);
  f->SetExportFilter(filter);
  Device d(192);
  f->PlayPage(d.DC, 1);
  const int bmpSize = static_cast<int>(Bmp4x3().size());
  // The font height is 10 * 192 / 72 = 26.7, so -27. The pen keeps its recorded width of 2. Draw
  // arrives as StretchDraw, with the 3 x 2 picture at (1, 2) scaled to (2, 4, 8, 8).
  // StretchDrawBitmap gets the plain scaled rectangle, without the extra pixel used on a device.
  // The rich text stream is 9 bytes long.
  const QStringList expected{
      "SetLogFont(Arial,-27,10)", "SetPen(2)", "SetBrush(16711680)", "SetTextAlign(6)", "Textout(2,4,t)",
      "MoveTo(2,4)", "LineTo(6,8)", "PTextout(2,4,pq)", "ExtTextout(2,4,2,2,4,6,8,e)", "TextRect(2,4,6,8,2,4,r)",
      "FillRect(2,4,6,8)", "Rectangle(2,4,6,8)", "RoundRect(2,4,6,8,10,12)", "Ellipse(2,4,6,8)",
      "StretchDraw(2,4,8,8,3)", "StretchDraw(2,4,6,8,3)", "ShadeRect(2,4,6,8,6)", "SetBkColor(7)",
      "TextJustify(2,4,6,8,2,4,j,1,10,12,14,16)", QStringLiteral("DrawBitmap(2,4,%1)").arg(bmpSize),
      QStringLiteral("StretchDrawBitmap(2,4,6,8,%1)").arg(bmpSize), "RtfDraw(2,4,6,8,9,0,1,1)",
      "DrawCheckBox(2,4,6,8,0,255,2)", "DrawShapeType(1,2,4,6,8,10,12,14,16)", "PolyDrawType(0,2,4,6,8)",
      // Pixel widths are scaled along the code; thousandths of an inch are left to the filter.
      "Print3of9Barcode(2,4,6,8,2,6,0,1,A)", "Print2of5Barcode(2,4,6,8,1,3,1,0,12)"};
  EXPECT_EQ(J(filter->Log), J(expected));
  // Nothing reached the device but the clean-up's stock objects.
  EXPECT_TRUE(d.Lines(kDrawing).isEmpty());
  // The filter was created without an owner, so the test frees it. The checks above are EXPECTs,
  // which don't leave the function, so this line is reached even when one fails.
  filter->Free();
}

TEST(PlayExportTest, AGraphicExportDrawsOnTheDevice) {
  auto f = Record([](TQelQelFile& r) { r.Textout(1, 2, "t"); });
  auto* filter = NewComponent<LoggingFilter>(nullptr);
  // With this flag the filter is passed over although exporting is on: its log stays empty and the
  // records are drawn on the device as in a normal play.
  filter->SetIsGraphicExport(true);
  f->SetExporting(true);
  f->SetExportFilter(filter);
  Device d;
  f->PlayPage(d.DC, 1);
  EXPECT_TRUE(filter->Log.isEmpty());
  EXPECT_EQ(d.Lines({"TextOut"}), QStringList{"TextOut(1,2,\"t\")"});
  filter->Free();
}

} // namespace
} // namespace qel

namespace qel {
namespace {

// Checks real pixels, where the other tests check call arguments, so it also covers which edge
// pixels get painted.
TEST(PlayRasterTest, FillsAndPicturesLandOnThePixelsTheyScaleTo) {
  auto f = Record([](TQelQelFile& r) {
    r.SetBrush(clBlue, 0);
    // At 200 % this becomes (20, 20, 40, 30) with the right and bottom edges left out: (39, 29) is
    // the last blue pixel, and column 40 and row 30 stay white.
    r.FillRect(RECT{10, 10, 20, 15});
    TMemoryStream s;
    // A bitmap includes its far edges, so it covers 7 x 5 pixels and (66, 4) is still green, while
    // x = 67 is white. A fill with the same rectangle would stop one pixel earlier each way.
    r.StretchDrawBitmap(RECT{30, 0, 33, 2}, StreamOf(s, Bmp4x3()));
  });
  f->SetHorzScale(200);
  f->SetVertScale(200);
  const HDC dc = CreateRasterDC(100, 60);
  f->PlayPage(dc, 1);
  EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 39, 29), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 40, 20), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 20, 30), RGB(255, 255, 255));
  // (60, 0) to (66, 4), both edges included.
  EXPECT_EQ(GetPixel(dc, 60, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 66, 4), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 67, 4), RGB(255, 255, 255));
  DeleteDC(dc);
}

} // namespace
} // namespace qel
