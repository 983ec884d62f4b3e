// Reports saved and loaded as stored definitions in both forms, and definitions from outside.
#include "tests/engine/EngineTestSupport.h"

#include "data/WmrVarKinds.h"
#include "platform/classes/Streaming.h"

#include <cstring>

namespace qel::test {
namespace {

// Builds a sample report in memory, writes it as text or binary, reads it into a second form and
// compares what comes out. Writing the loaded form again and comparing the two results also covers
// stored values that have no assertion of their own. BuildSample fills a form, SampleForm makes an
// empty one with the same handler, and Loaded reads a stored text into such a form. The handler is
// defined before reading starts, so that its stored name can be found. The derived fixture damages
// the sample's text and expects an exception and a form left empty.
class StoredDefinitionTest : public EngineTest {
protected:
  // A report with every kind of band, two groups, sub-data bands with head and foot bands and
  // overlays on both sides, and stored values that differ from their defaults.
  void BuildSample(TReportForm* form) {
    // Must come before OnPrintWhen is set below, because that step looks the method up by name and
    // dereferences the result.
    form->DefineMethod<TWmrPrintWhenEvent>(QStringLiteral("DetailPrintWhen"), [](TWmrBand*, bool& ok) { ok = true; });
    TWmrGrouppage* page = MakePage(form);
    TWmrReport* report = page->Report();
    report->SetPrompt(false);
    report->SetSWidth(640);
    report->SetMTop(12);
    report->SetSAlign(alClient);
    page->SetTwoPass(true);
    page->SetDescription(QStringLiteral("Sales by region"));
    page->NoDsgList()->Add(QStringLiteral("Orders"));
    page->PageSetup()->SetSize(psA4);
    page->PageSetup()->SetLeftMargin(1);
    page->PageSetup()->SetCopies(3);
    page->PageSetup()->PreviewSettings()->SetZoom(azWidth);
    // Region is group 0 and City group 1, so City nests inside Region: once ordered, the headers
    // run Region, City and the footers City, Region.
    TWmrGroup* region = MakeGroup(page, QStringLiteral("Region"), 0);
    TWmrGroup* city = MakeGroup(page, QStringLiteral("City"), 1);
    region->Header()->SetNewPage(true);
    city->Footer()->SetBorderType(btUnderLine);
    auto* title = MakeBand<TWmrSubBand>(page, QStringLiteral("Title"), page->Detail());
    // Above puts Title in front of Detail. Note, made next with order 2, ends up behind Lines and
    // Payments although it is created before both.
    title->SetAbove(true);
    MakeBand<TWmrSubBand>(page, QStringLiteral("Note"), page->Detail())->SetOrder(2);
    auto* lines = MakeBand<TWmrSubDataBand>(page, QStringLiteral("Lines"), page->Detail());
    lines->SetDataRange(drSingleRecord);
    MakeBand<TWmrSubDataBand>(page, QStringLiteral("Payments"), page->Detail())->SetCloseDataSet(true);
    // Head and foot are tied to Lines, not to Detail, so ordering places them directly around
    // Lines and ahead of Payments.
    MakeBand<TWmrDataHeadBand>(page, QStringLiteral("LinesHead"), lines);
    MakeBand<TWmrDataFootBand>(page, QStringLiteral("LinesFoot"), lines)->SetStretch(true);
    auto* stamp = MakeBand<TWmrOverlayBand>(page, QStringLiteral("Stamp"));
    stamp->SetTopOffset(10);
    stamp->SetUseMargins(false);
    MakeBand<TWmrOverlayBand>(page, QStringLiteral("Watermark"))->SetFirst(false);
    page->Detail()->SetShade(spMedium);
    // A reference from one band to another; after loading it must lead to the new form's
    // CityFooter.
    page->Detail()->ReserveSpace()->SetBand(city->Footer());
    page->Detail()->ReserveSpace()->SetBandCount(3);
    // The event takes the handler's code together with its name. The cast yields null when the
    // method was defined with another event type, so the type here must match the one used in
    // DefineMethod.
    page->Detail()->OnPrintWhen = TWmrPrintWhenEvent(
        *std::any_cast<TWmrPrintWhenEvent::Code>(form->FindMethod(QStringLiteral("DetailPrintWhen"))),
        QStringLiteral("DetailPrintWhen"));
    auto* detailLevel = NewComponent<TWmrLevel>(form);
    detailLevel->SetName(QStringLiteral("Detaillevel"));
    detailLevel->SetParent(page);
    page->Detail()->SetUpdatelevel(detailLevel);
    // One data source serves the page, Lines, RegionVar and the guide, so loading has to bring
    // several references back to a single object.
    auto* orders = NewComponent<TDataSource>(form);
    orders->SetName(QStringLiteral("Orders"));
    auto* regionVar = NewComponent<TWmrDBVar>(form);
    regionVar->SetName(QStringLiteral("RegionVar"));
    regionVar->SetParent(page);
    regionVar->SetDataSource(orders);
    regionVar->SetDataField(QStringLiteral("Region"));
    regionVar->SetUpdateLevel(detailLevel);
    region->SetVariable(regionVar);
    page->SetDataSource(orders);
    lines->SetDataSource(orders);
    auto* guide = NewComponent<TWmrDSGuide>(form);
    guide->SetName(QStringLiteral("OrdersGuide"));
    guide->SetParent(page);
    guide->SetDataSource(orders);
  }
  // A form that knows the sample's handlers.
  TComponentPtr<TReportForm> SampleForm() const {
    TComponentPtr<TReportForm> form = NewForm();
    // The lambda is a different object from the one in BuildSample; the two forms agree only on
    // the handler's name and event type.
    form->DefineMethod<TWmrPrintWhenEvent>(QStringLiteral("DetailPrintWhen"), [](TWmrBand*, bool& ok) { ok = true; });
    return form;
  }
  // The new form belongs to the caller. If reading throws, the form is destroyed on the way out,
  // which is why the failure tests call RootFromText themselves and can still inspect theirs.
  TComponentPtr<TReportForm> Loaded(const QString& text) {
    TComponentPtr<TReportForm> form = SampleForm();
    RootFromText(text, form.get());
    return form;
  }
};

TEST_F(StoredDefinitionTest, TheSampleRoundTripsByteForByteInBothForms) {
  BuildSample(Form());
  const QString text = RootToText(Form());
  TComponentPtr<TReportForm> copy = Loaded(text);
  EXPECT_EQ(RootToText(copy.get()), text);

  TMemoryStream binary;
  WriteRootToStream(binary, Form(), sofBinary);
  // Writing leaves the position at the end, so without the rewind the reader would find nothing.
  binary.SetPosition(0);
  TComponentPtr<TReportForm> fromBinary = SampleForm();
  ReadRootFromStream(binary, fromBinary.get());
  TMemoryStream again;
  WriteRootToStream(again, fromBinary.get(), sofBinary);
  EXPECT_EQ(again.Size(), binary.Size());
  EXPECT_EQ(std::memcmp(again.Memory(), binary.Memory(), static_cast<std::size_t>(binary.Size())), 0);
  // Comparing the binary copy with the text written at the start ties the two forms together:
  // neither may lose a value that the other keeps.
  EXPECT_EQ(RootToText(fromBinary.get()), text);
}

TEST_F(StoredDefinitionTest, LoadingRebuildsRegistriesInStreamOrderWithReferencesResolved) {
  BuildSample(Form());
  auto* original = static_cast<TWmrPage*>(Form()->FindComponent(QStringLiteral("ReportPage")));
  TComponentPtr<TReportForm> copy = Loaded(RootToText(Form()));
  // The dynamic cast also checks that the page came back as the group page class, not just under
  // the right name.
  auto* page = dynamic_cast<TWmrGrouppage*>(copy->FindComponent(QStringLiteral("ReportPage")));
  ASSERT_NE(page, nullptr);
  // Neither page has had its bands ordered yet, so this compares the order of registration. It has
  // to stay ahead of the OrderBands call below.
  EXPECT_EQ(NamesOf(page->Bands()), NamesOf(original->Bands()));
  EXPECT_EQ(NamesOf(page->SubBands()), QStringList({"Title", "Note"}));
  EXPECT_EQ(NamesOf(page->SubDataBands()), QStringList({"Lines", "Payments"}));
  EXPECT_EQ(NamesOf(page->DataHFBands()), QStringList({"LinesHead", "LinesFoot"}));
  EXPECT_EQ(NamesOf(page->OverLayBands()), QStringList({"Stamp", "Watermark"}));
  ASSERT_NE(page->Groups(), nullptr);
  ASSERT_EQ(page->Groups()->size(), 2u);
  EXPECT_EQ(page->Groups()->at(1)->Name(), "City");
  // The number in the group's name is its index in the list, here 1 for the second group.
  EXPECT_EQ(page->Groups()->at(1)->GroupName(), "Group: 1");
  ASSERT_NE(page->Levels(), nullptr);
  EXPECT_EQ(page->Levels()->size(), 5u);
  ASSERT_NE(page->Report(), nullptr);
  EXPECT_EQ(page->Report()->Page(), page);
  EXPECT_EQ(page->PageName(), "Page: 1");
  EXPECT_EQ(page->Detail()->Name(), "Detail");
  EXPECT_EQ(page->Detail()->ReserveSpace()->Band()->Name(), "CityFooter");
  EXPECT_EQ(page->Detail()->Updatelevel()->Name(), "Detaillevel");
  EXPECT_TRUE(page->Groups()->at(0)->Header()->Updatelevel()->IsHeader());
  EXPECT_TRUE(page->Detail()->PrintOk());
  EXPECT_EQ(page->PageSetup()->Size(), psA4);
  EXPECT_DOUBLE_EQ(page->PageSetup()->LeftMargin(), 1);
  EXPECT_EQ(page->PageSetup()->PreviewSettings()->Zoom(), azWidth);
  EXPECT_EQ(page->NoDsgList()->Count(), 1);
  ASSERT_NE(page->DataSource(), nullptr);
  EXPECT_EQ(page->DataSource()->Name(), "Orders");
  // Compares pointers, not names: Lines and the page must share one loaded data source, not hold
  // two that are both called Orders.
  EXPECT_EQ(static_cast<TWmrSubDataBand*>(copy->FindComponent("Lines"))->DataSource(), page->DataSource());
  ASSERT_NE(page->DataSourceList(), nullptr);
  EXPECT_EQ(page->DataSourceList()->front()->Name(), "OrdersGuide");
  // Ordering turns the stream order into print order: outer headers before inner ones, sub-bands
  // around Detail, footers in reverse, and overlays after Foot.
  page->OrderBands();
  EXPECT_EQ(NamesOf(page->Bands()),
            QStringList({"Head", "PageHead", "RegionHeader", "CityHeader", "Title", "Detail", "LinesHead", "Lines",
                         "LinesFoot", "Payments", "Note", "CityFooter", "RegionFooter", "PageFoot", "Foot", "Stamp",
                         "Watermark"}));
}

TEST_F(StoredDefinitionTest, TheReportsIntegersShareOneReaderAndKeepTheTag) {
  TWmrGrouppage* page = MakePage();
  TWmrReport* report = page->Report();
  // Each integer gets a value of its own, so one that lands in another property, or in Tag, shows
  // up below.
  report->SetTag(5);
  report->SetSTop(11);
  report->SetSLeft(22);
  report->SetSWidth(33);
  report->SetSHeight(44);
  report->SetMTop(55);
  report->SetMLeft(66);
  // The setter's name ends in R, but the value is stored as PixelsPerInch and read back through
  // the getter of that name.
  report->SetPixelsPerInchR(120);
  const QString text = RootToText(Form());
  // The line end is part of the search, so a value that merely starts with 5, such as 55, would
  // not match.
  EXPECT_TRUE(text.contains("    Tag = 5\r\n"));
  for (const char* line : {"PixelsPerInch = 120", "STop = 11", "SLeft = 22", "SWidth = 33", "SHeight = 44",
                           "MTop = 55", "MLeft = 66", "SAlign = alNone", "Version = vQel1_0"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
  // Checked on the original after writing, since saving must not disturb Tag either.
  EXPECT_EQ(report->Tag(), 5);
  TComponentPtr<TReportForm> copy = Loaded(text);
  auto* loaded = static_cast<TWmrReport*>(copy->FindComponent(QStringLiteral("Report1")));
  EXPECT_EQ(loaded->Tag(), 5);
  EXPECT_EQ(loaded->STop(), 11);
  EXPECT_EQ(loaded->SLeft(), 22);
  EXPECT_EQ(loaded->SWidth(), 33);
  EXPECT_EQ(loaded->SHeight(), 44);
  EXPECT_EQ(loaded->MTop(), 55);
  EXPECT_EQ(loaded->MLeft(), 66);
  EXPECT_EQ(loaded->PixelsPerInch(), 120);
  EXPECT_EQ(RootToText(copy.get()), text);
}

TEST_F(StoredDefinitionTest, AlignmentAndVersionIdentifiersIgnoreCaseAndUnknownOnesChangeNothing) {
  TWmrGrouppage* page = MakePage();
  // Starts from alTop so that each outcome is distinct: alBottom proves the upper-case word was
  // understood, alNone that the unknown one was passed over.
  page->Report()->SetSAlign(alTop);
  QString text = RootToText(Form());
  // QString::replace edits in place, so each variant works on its own copy and text stays intact
  // for the next.
  TComponentPtr<TReportForm> lower = Loaded(QString(text).replace("SAlign = alTop", "SAlign = ALBOTTOM"));
  EXPECT_EQ(static_cast<TWmrReport*>(lower->FindComponent("Report1"))->SAlign(), alBottom);
  TComponentPtr<TReportForm> odd = Loaded(QString(text).replace("SAlign = alTop", "SAlign = alSideways"));
  // The unknown word raises nothing, and the property keeps the value the new report had before
  // reading. An unknown BorderType, by contrast, is an error in the outside cases.
  EXPECT_EQ(static_cast<TWmrReport*>(odd->FindComponent("Report1"))->SAlign(), alNone);
  TComponentPtr<TReportForm> version = Loaded(QString(text).replace("Version = vQel1_0", "Version = VQEL1_0"));
  // The odd spelling is not kept: writing gives the usual one back.
  EXPECT_EQ(RootToText(version.get()), text);
}

TEST_F(StoredDefinitionTest, DefaultsAreNotWrittenAndOldPropertiesAreReadAndDropped) {
  TWmrGrouppage* page = MakePage();
  QString text = RootToText(Form());
  // These are substring searches over the whole text, so DataSet also rules out longer names that
  // contain it, such as CloseDataSet.
  for (const char* absent : {"LeftMargin", "PixelsPerUnit", "NoDsgList", "IsHeader", "DataSet",
                             "ReserveSpace", "Stretch"})
    EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;
  EXPECT_TRUE(text.contains("Order = 1"));
  // Older definitions carry the printer's resolution and the page's dataset.
  const QString old = QString(text).replace("    Order = 1\r\n",
                                            "    Order = 1\r\n    DataSet = Orders\r\n"
                                            "    PageSetup.PixelsPerUnit = 600.000000000000000000\r\n");
  // Without this check a missed replacement would leave the text unchanged, and the comparison
  // below would pass without testing anything.
  ASSERT_NE(old, text);
  TComponentPtr<TReportForm> copy = Loaded(old);
  EXPECT_EQ(RootToText(copy.get()), text);
  (void)page;
}

// Definitions a user might open: each must fail with a message naming what is wrong.
struct OutsideCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* Name;
  // Matched exactly, including case, spaces and line ends, and replaced wherever it occurs in the
  // text.
  const char* Replace;
  const char* With;
  // Every entry must appear somewhere in the message; the rest of the wording is free.
  QStringList Mentions;
};

class OutsideDefinitionTest : public StoredDefinitionTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(OutsideDefinitionTest, FailsWithAClearMessage) {
  BuildSample(Form());
  const QString text = RootToText(Form());
  const QString bad = QString(text).replace(QString::fromLatin1(GetParam().Replace), QString::fromLatin1(GetParam().With));
  // A case that no longer matches the sample stops here; otherwise the undamaged text would load
  // and be reported as wrongly accepted.
  ASSERT_NE(bad, text) << "the definition does not hold " << GetParam().Replace;
  TComponentPtr<TReportForm> form = SampleForm();
  try {
    RootFromText(bad, form.get());
    ADD_FAILURE() << "the definition was accepted";
  } catch (const Exception& e) {
    for (const QString& m : GetParam().Mentions) EXPECT_TRUE(e.Message().contains(m)) << e.Message().toStdString();
  }
  // Components created before the error was met must be gone as well, so a failed load leaves no
  // partial report.
  EXPECT_EQ(form->ComponentCount(), 0);
}

// Several cases quote values that BuildSample sets, such as Copies = 3 or btUnderLine, so a change
// to the sample can leave a case without its text. The copies case uses a well-formed integer,
// 20000, and is therefore refused for its size, not its syntax. The two cases with inserted
// objects expect the message to name both the child and the parent that cannot hold it.
INSTANTIATE_TEST_SUITE_P(
    Definitions, OutsideDefinitionTest,
    ::testing::Values(
        OutsideCase{"UnknownClass", "object Stamp: TWmrOverlayBand", "object Stamp: TWmrUnderlayBand",
                    {"TWmrUnderlayBand"}},
        OutsideCase{"UnknownProperty", "      Above = True", "      Beside = True", {"Title", "Beside"}},
        OutsideCase{"BadIdentifier", "BorderType = btUnderLine", "BorderType = btWavy", {"CityFooter", "BorderType"}},
        OutsideCase{"BadSize", "PageSetup.Size = psA4", "PageSetup.Size = psA9", {"ReportPage", "PageSetup.Size"}},
        OutsideCase{"TooManyCopies", "PageSetup.Copies = 3", "PageSetup.Copies = 20000",
                    {"ReportPage", "PageSetup.Copies"}},
        OutsideCase{"MissingReference", "Detail = Detail", "Detail = Nobody", {"ReportPage", "Detail", "Nobody"}},
        OutsideCase{"ReferenceOfAnotherKind", "Updatelevel = Detaillevel", "Updatelevel = Title",
                    {"Detail", "Updatelevel"}},
        OutsideCase{"BandOnTheReport", "  object ReportPage: TWmrGrouppage", "  object Loose: TWmrBand\r\n  end\r\n  object ReportPage: TWmrGrouppage",
                    {"Loose", "Report1"}},
        OutsideCase{"PageOnTheForm", "object Report1: TWmrReport", "object Extra: TWmrGrouppage\r\n  end\r\n  object Report1: TWmrReport",
                    {"Extra", "Form1"}},
        OutsideCase{"TextForANumber", "Order = 1", "Order = 'one'", {"ReportPage", "Order"}}),
    [](const ::testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace qel::test
