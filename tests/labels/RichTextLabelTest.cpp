// Rich-text labels: RTF from a field, cut into slices that continue on the following pages, and
// the slice that fits nothing on an empty page.
#include "tests/labels/LabelTestSupport.h"

#include "labels/QelRtfC.h"
#include "output/QelRtfP.h"
#include "platform/classes/Streaming.h"
#include "platform/db/DbMemory.h"

namespace qel::test {
namespace {

QByteArray Paragraphs(int count, int halfPoints = 24) {
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs" + QByteArray::number(halfPoints) + " ";
  for (int i = 1; i <= count; ++i) rtf += "Line " + QByteArray::number(i) + (i < count ? "\\par " : "");
  return rtf + "}";
}

// One record whose Notes field holds RTF; the label sits 5 pixels below the detail's top.
class RichTextRun : public LabelRun {
protected:
  void SetUp() override {
    LabelRun::SetUp();
    Table = NewComponent<TQelMemDataSet>(Form());
    Table->FieldDefs().Add(QStringLiteral("Notes"), ftBlob);
    ReadFrom(Table);
    Notes = Column(QStringLiteral("Notes"));
    Label = MakeLabel<TWmrRichTextLabel>(Page->Detail(), QStringLiteral("Text"), 10, 5, 300, 30);
    Label->SetVariable(Notes);
    // A run that asks for page after page is stopped, so that a fault shows as a failure.
    Page->OnNewPage = TWmrOnNewPage([this](TWmrPage* p) {
      if (++NewPages > 10) p->SetAbortPrinting(true);
    });
  }
  // The character ranges drawn on each page: "page N" then "from-to" per slice.
  QStringList Slices() const {
    QStringList out;
    for (const QString& r : Records({"RtfDraw"})) {
      if (r.startsWith(QLatin1String("page "))) {
        out << r;
        continue;
      }
      const QStringList f = r.split(u' ');
      out << f.value(f.size() - 4) + u'-' + f.value(f.size() - 3);
    }
    return out;
  }
  Integer TextLength(const QByteArray& rtf) {
    TQelRtfDraw d;
    TMemoryStream m;
    m.WriteBytes(rtf);
    d.LoadFromStream(m);
    return d.TextLength();
  }
  TQelMemDataSet* Table = nullptr;
  TWmrDBVar* Notes = nullptr;
  TWmrRichTextLabel* Label = nullptr;
  int NewPages = 0;
};

TEST_F(RichTextRun, ALongTextContinuesOverThreePagesEveryCharacterOnce) {
  const QByteArray rtf = Paragraphs(24);
  Table->AppendRecord({rtf});
  Page->Detail()->SetStretch(true);
  Label->SetStretch(true);
  Report->Run();
  const QStringList slices = Slices();
  ASSERT_EQ(slices.size(), 6) << J(slices);
  EXPECT_EQ(slices[0], "page 1");
  EXPECT_EQ(slices[2], "page 2");
  EXPECT_EQ(slices[4], "page 3");
  Integer next = 0;
  for (int i : {1, 3, 5}) {
    const Integer from = slices[i].section(u'-', 0, 0).toInt(), to = slices[i].section(u'-', 1, 1).toInt();
    EXPECT_EQ(from, next) << J(slices);
    EXPECT_GT(to, from);
    next = to;
  }
  EXPECT_EQ(next, TextLength(rtf));
}

// The slices of a stretching label start below the label's top on the first page and one pixel
// below the band's top on the next, inset by the border margin; the bottom margin stays free.
TEST_F(RichTextRun, SlicesSitInsideTheLabelAndTheBand) {
  Table->AppendRecord({Paragraphs(24)});
  Page->Detail()->SetStretch(true);
  Label->SetStretch(true);
  Report->Run();
  const QStringList rects = Records({"RtfDraw"}).filter(QStringLiteral("RtfDraw"));
  ASSERT_EQ(rects.size(), 3);
  // Room 200 on a page: 195 below the label's top on the first, 200 on the next.
  EXPECT_EQ(rects[0].section(u' ', 3, 3), "(12,57,307,227)");
  EXPECT_EQ(rects[1].section(u' ', 3, 3), "(12,53,307,228)");
}

TEST_F(RichTextRun, AFixedLabelPrintsWhatFitsItsHeightAndEnds) {
  const QByteArray rtf = Paragraphs(24);
  Table->AppendRecord({rtf});
  Table->AppendRecord({rtf});
  Label->SetHeight(60);
  Report->Run();
  // 60 - 2 x 2 - 20 leaves 36 pixels: one line of 12 points at 100 pixels per inch, not two.
  EXPECT_EQ(J(Slices()), J({"page 1", "0-7", "0-7"}));
}

// A line taller than an empty page can never fit: on the first page the band moves on, on the
// fresh page the line prints anyway, running past the bottom, and the rest follows.
TEST_F(RichTextRun, ALineTallerThanAPageStillPrintsAndTheTextGoesOn) {
  const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 small\\par\\fs2000 X\\par\\fs24 after}";
  Table->AppendRecord({rtf});
  Page->Detail()->SetStretch(true);
  Label->SetStretch(true);
  Report->Run();
  const QStringList slices = Slices();
  ASSERT_LE(NewPages, 10) << "the run asked for pages without end";
  ASSERT_GE(slices.size(), 4) << J(slices);
  Integer next = 0;
  for (const QString& range : slices.filter(QStringLiteral("-"))) {
    EXPECT_EQ(range.section(u'-', 0, 0).toInt(), next) << J(slices);
    next = range.section(u'-', 1, 1).toInt();
  }
  // The last slice runs past its page, so the run goes on to another page, which it leaves empty.
  EXPECT_EQ(next, TextLength(rtf)) << J(slices);
  EXPECT_LE(slices.filter(QStringLiteral("page")).size(), 4) << J(slices);
}

TEST_F(RichTextRun, WithoutTextOrVariableNothingPrintsAndNoPageIsAdded) {
  struct Row {
    const char* Name;
    bool WithVariable;
  };
  for (const Row& r : {Row{"EmptyField", true}, Row{"NoVariable", false}}) {
    SCOPED_TRACE(r.Name);
    Table->AppendRecord({QByteArray()});
    Page->Detail()->SetStretch(true);
    Label->SetStretch(true);
    if (!r.WithVariable) Label->SetVariable(nullptr);
    Report->Run();
    EXPECT_EQ(J(Slices()), J({"page 1"}));
  }
}

TEST_F(LabelTest, ARemovedVariableLeavesTheFallbackCaption) {
  auto* notes = NewComponent<TWmrVar>(Form());
  notes->SetName(QStringLiteral("Notes"));
  notes->SetParent(Page);
  auto* label = MakeLabel<TWmrRichTextLabel>(QStringLiteral("Text"), 0, 0, 100, 40);
  EXPECT_EQ(label->BottomMargin(), 20);
  label->SetVariable(notes);
  EXPECT_EQ(label->Caption(), "Notes");
  EXPECT_EQ(label->GetDataNow(), "Notes");
  notes->Free();
  EXPECT_EQ(label->Variable(), nullptr);
  EXPECT_EQ(label->Caption(), "Fill in variable.");
  label->StartPrint();
  EXPECT_EQ(label->SpendHeight(Page, 200), 0);
  EXPECT_EQ(label->PrintHeight(Page, 200, 0), 0);
  EXPECT_TRUE(label->EndPrint());
}

} // namespace
} // namespace qel::test
