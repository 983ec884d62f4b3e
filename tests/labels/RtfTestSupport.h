/*
 * Gives each test a page that writes sales.rtf into a temporary folder, and helpers to fill it.
 * SetUp makes the page, the table and the band settings that the helpers then work on: labels go
 * to the detail band unless another is named, and records go to the table. BuildSalesReport
 * combines the helpers into a full listing and hooks Fill to the detail's before-print event, so
 * that during a run the current record reaches the labels and the variable kept as members.
 * SalesReportTexts states what that listing shows and has to change together with those two.
 */
#pragma once
// A report built in code whose output is an RTF document: labels on its detail band, a memory
// dataset, and a small sales listing that uses every band a listing has.
#include "labels/WmrCtrl.h"
#include "labels/WmrShape.h"
#include "platform/db/DbMemory.h"
#include "tests/engine/EngineTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace qel::test {

class RtfTest : public EngineTest {
public:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure here keeps the test body from running, so tests may rely on Page and the
    // other members being set.
    ASSERT_TRUE(Dir.isValid());
    Page = MakePage();
    Report = static_cast<TWmrReport*>(Page->Parent());
    // Fixes the scale behind the expected tab stops: 1440 / 100 = 14.4 twips to a pixel.
    Report->SetPixelsPerInchR(100);
    Report->SetPrompt(false);
    Page->SetOutputType(otRichText);
    Page->SetRtfFolder(Dir.path());
    Page->SetRtfFile(QStringLiteral("sales.rtf"));
    TWmrPageSetup* s = Page->PageSetup();
    s->SetSize(psCustom);
    s->SetWidth(5);
    s->SetHeight(7);
    s->SetLeftMargin(0.5);
    s->SetRightMargin(0.5);
    s->SetTopMargin(0.5);
    s->SetBottomMargin(0.5);
    Table = NewComponent<TQelMemDataSet>(Form());
    Table->SetName(QStringLiteral("Sales"));
    Table->FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    Page->SetDataSet(Table);
    // Bands other than the detail start hidden, and a test that wants one has to show it. A height
    // above 0 is needed for a row to end its paragraph.
    for (TWmrBand* b : {Page->Head(), Page->PageHead(), Page->Detail(), Page->PageFoot(), Page->Foot()}) {
      b->SetHeight(20);
      if (b != Page->Detail()) b->SetVisible(false);
    }
    Page->Detail()->SetBounds(0, 0, 600, 20);
  }

  static void SetFont(TControl* c, const char* name, Integer size, TFontStyles style = {}) {
    c->SetParentFont(false);
    c->Font()->SetName(QString::fromLatin1(name));
    c->Font()->SetSize(size);
    c->Font()->SetStyle(style);
  }
  template <class L>
  L* Place(Integer left, Integer width, TWmrBand* band = nullptr) {
    auto* label = NewComponent<L>(Form());
    // The parent comes before the bounds, since a label may take its size from its band, as the
    // vertical divider does.
    label->SetParent(band ? band : Page->Detail());
    label->SetBounds(left, 0, width, 17);
    SetFont(label, "Arial", 10);
    return label;
  }
  TWmrTextLabel* Text(const char* caption, Integer left, Integer width, TWmrHorizontalAlign align = laLeft,
                      TWmrBand* band = nullptr) {
    auto* label = Place<TWmrTextLabel>(left, width, band);
    label->SetCaption(QString::fromUtf8(caption));
    label->SetAlignHorizontal(align);
    return label;
  }
  TWmrTextLabel* Memo(const char* text, Integer left, Integer width) {
    auto* label = Text(text, left, width);
    label->SetWrapText(true);
    return label;
  }
  TWmrCheckLabel* Check(Integer left, TWmrVar* var) {
    auto* label = Place<TWmrCheckLabel>(left, 12);
    label->SetVariable(var);
    return label;
  }
  TWmrVar* BoolVar(bool value) {
    auto* var = NewComponent<TWmrVar>(Form());
    var->SetParent(Page);
    var->SetDataType(dtypeBoolean);
    var->Initialize();
    var->SetAsBoolean(value);
    return var;
  }
  // Fits the one-field table of SetUp; a test that adds a field has to append its own records.
  void Rows(std::initializer_list<const char*> names) {
    for (const char* n : names) Table->AppendRecord({QString::fromUtf8(n)});
  }
  // A file that cannot be opened reads like an empty one, so callers notice it by the missing
  // content.
  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Page header, a group header and footer, details of a name, a two-line note and a paid mark,
  // report footer and page footer; Fill sets a detail's labels from the current record.
  void BuildSalesReport() {
    for (TWmrBand* b : {Page->PageHead(), Page->PageFoot(), Page->Foot()}) b->SetVisible(true);
    Text("Sales listing", 0, 200, laLeft, Page->PageHead());
    // The front label is the one placed just above, the header's first.
    SetFont(Page->PageHead()->Labels()->front(), "Arial", 14, {fsBold});
    TWmrGroup* group = MakeGroup(Page, QStringLiteral("Region"), 0);
    Text("Region North", 0, 200, laLeft, group->Header());
    Text("Region total", 300, 100, laRight, group->Footer());
    NameLabel = Text("", 0, 100);
    NoteLabel = Memo("", 120, 200);
    PaidVar = BoolVar(true);
    Check(400, PaidVar);
    Text("End of listing", 0, 200, laLeft, Page->Foot());
    Text("Page foot", 0, 200, laCenter, Page->PageFoot());
    Page->Detail()->OnBeforePrint = TWmrBandPrintEvent([this](TWmrBand* b) { Fill(b); });
    Rows({"Ann", "Bob", "Cy"});
  }
  // Reads the record the run stands on. Ann and Cy get the mark Y, Bob gets N.
  void Fill(TWmrBand*) {
    const QString name = Table->FieldByName(QStringLiteral("Name"))->AsString();
    NameLabel->SetCaption(name);
    NoteLabel->SetCaption(name + QStringLiteral(" note 1\r\n") + name + QStringLiteral(" note 2"));
    PaidVar->SetAsBoolean(name != QStringLiteral("Bob"));
  }
  // What the listing shows, in order; the paid marks repeat.
  static std::vector<std::pair<const char*, bool>> SalesReportTexts() {
    // The paid mark comes between the notes because it shares the first row with note 1, while
    // note 2 takes the next row.
    return {{"Sales listing", true}, {"Region North", true}, {"Ann", false},       {"Ann note 1", true},
            {"Y", false},            {"Ann note 2", true},   {"Bob", false},       {"Bob note 1", true},
            {"N", false},            {"Bob note 2", true},   {"Cy", false},        {"Cy note 1", true},
            {"Y", false},            {"Cy note 2", true},    {"Region total", true}, {"End of listing", true},
            {"Page foot", true}};
  }

  QTemporaryDir Dir;
  TWmrGrouppage* Page = nullptr;
  TWmrReport* Report = nullptr;
  TQelMemDataSet* Table = nullptr;
  // Null until BuildSalesReport has run, so Fill must not be called before it.
  TWmrTextLabel* NameLabel = nullptr;
  TWmrTextLabel* NoteLabel = nullptr;
  TWmrVar* PaidVar = nullptr;
};

} // namespace qel::test
