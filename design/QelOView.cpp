/*
 * Builds a report that documents another report page and runs it. The layout is made once, in the
 * constructor, before the page to document is known, so the band handlers look it up while the
 * report runs. The report then walks two nested loops: one page record for each band of the
 * documented page, and inside it one row for each label of that band. In both loops the start and
 * skip handlers move a counter and end the data when no item is found, and the after-skip handlers
 * copy the current item into the variables the labels print. A separate loop with its own counter
 * draws the band tree.
 */
#include "design/QelOView.h"

#include "design/BandTree.h"
#include "design/PageMan.h"
#include "labels/WmrImage.h"
#include "output/QelCanvas.h"
#include "output/QelPaper.h"
#include "platform/classes/Published.h"

namespace qel {

QEL_DEFINE_CLASS(TQelOverview, c) {}

namespace {

// Height of a text line in pixels. The setup rows are 15 apart, which leaves 2 pixels between
// them, while the page header stacks its rows directly (20 and 33).
constexpr Integer LineHeight = 13;

// A caption and, right of it, the label of a variable.
TWmrvarlabel* Pair(TWmrBand* band, Integer x, Integer y, const QString& caption, Integer captionWidth, TWmrVar* var,
                   Integer valueWidth) {
  // The value starts 4 pixels after the caption. A pair at x 54 with a 36 wide caption puts its
  // value at 94.
  ToolText(band, x, y, captionWidth, LineHeight, caption);
  return ToolVarLabel(band, x + captionWidth + 4, y, valueWidth, LineHeight, var);
}

// Sets fixed notation with the given total width and number of decimals; 15 and 2 print two
// decimals, 4 and 0 print whole numbers.
void Fixed(TWmrvarlabel* label, Integer width, Integer digits) {
  label->DataFormat()->SetFloatFormat(ffFixed);
  label->DataFormat()->SetWidth(width);
  label->DataFormat()->SetDigits(digits);
}

// Both helpers turn a missing component into readable text, so an unset link shows up in the
// report instead of a blank: "Empty" is used for data sources, "Not assigned" for variables.
QString NameOrEmpty(const TComponent* c) { return c ? c->Name() : QStringLiteral("Empty"); }
QString NameOrNotAssigned(const TComponent* c) { return c ? c->Name() : QStringLiteral("Not assigned"); }

// A display format wins over the numeric settings. Without one the result is the float format's
// name followed by width and digits, such as "15 2" at its end.
QString FormatText(const TWmrRootFormat* format) {
  if (!format->DisplayFormat().isEmpty()) return format->DisplayFormat();
  return FloatFormatInfo.NameOf(format->FloatFormat()) + QLatin1Char(' ') + QString::number(format->Width()) +
         QLatin1Char(' ') + QString::number(format->Digits());
}

// The property and value lines of a label, by its class.
struct TPropertyLines {
  // Names and Values are printed side by side by two labels, so both must hold the same number of
  // lines. Add keeps them in step by ending one line in each.
  QString Names;
  QString Values;
  void Add(const QString& name, const QString& value) {
    Names += name + QLatin1Char('\r');
    Values += value + QLatin1Char('\r');
  }
};

// Lists only what is set, so an unset caption, format or variable takes no line here, unlike the
// bar code, image and check labels, which report a missing variable as such.
void ListTextProperties(const TWmrTVLabel* label, TPropertyLines& lines, bool withVariable) {
  if (!label->Caption().isEmpty()) lines.Add(QStringLiteral("Caption"), label->Caption());
  if (!label->DataFormat()->DisplayFormat().isEmpty())
    lines.Add(QStringLiteral("DisplayFormat"), label->DataFormat()->DisplayFormat());
  const TStrings* text = label->Lines();
  // Only the first text line carries the name. Three lines give the names "Lines", "" and "", so
  // each value still has a name line beside it. A missing string list ends the loop at once.
  for (Integer i = 0; text && i < text->Count(); ++i)
    lines.Add(i == 0 ? QStringLiteral("Lines") : QString(), text->Get(i));
  if (withVariable && label->Variable()) lines.Add(QStringLiteral("Variable"), label->Variable()->Name());
}

// The first matching cast decides, so a class derived from another one in this chain has to be
// tested before its base. A control of no listed class returns two empty strings and its row shows
// no properties.
TPropertyLines PropertiesOf(const TControl* c) {
  TPropertyLines lines;
  if (auto* shape = dynamic_cast<const TWmrShape*>(c)) {
    lines.Add(QStringLiteral("ShapeType"), WmrShapeTypeInfo.NameOf(shape->ShapeType()));
  } else if (auto* line = dynamic_cast<const TWmrLine*>(c)) {
    lines.Add(QStringLiteral("LineType"), WmrLineTypeInfo.NameOf(line->LineType()));
  } else if (auto* bar = dynamic_cast<const TWmrBarCodeLabel*>(c)) {
    lines.Add(QStringLiteral("BarCodeType"), WmrBarCodeTypeInfo.NameOf(bar->BarCodeType()));
    lines.Add(QStringLiteral("Variable"), NameOrNotAssigned(bar->Variable()));
  } else if (auto* image = dynamic_cast<const TWmrImageLabel*>(c)) {
    lines.Add(QStringLiteral("Variable"), NameOrNotAssigned(image->Variable()));
  } else if (auto* check = dynamic_cast<const TWmrCheckLabel*>(c)) {
    lines.Add(QStringLiteral("CheckStyle"), WmrCheckStyleInfo.NameOf(check->CheckStyle()));
    lines.Add(QStringLiteral("Variable"), NameOrNotAssigned(check->Variable()));
  } else if (auto* var = dynamic_cast<const TWmrvarlabel*>(c)) {
    ListTextProperties(var, lines, true);
  } else if (auto* text = dynamic_cast<const TWmrTextLabel*>(c)) {
    ListTextProperties(text, lines, false);
  } else if (auto* total = dynamic_cast<const TWmrTotalvarLabel*>(c)) {
    // Automatic level takes precedence over an explicit one; with neither, the value stays empty
    // but the line is still added.
    lines.Add(QStringLiteral("Level"), total->AutoLevel()  ? QStringLiteral("AutoLevel")
                                       : total->Level() ? total->Level()->Name()
                                                        : QString());
    lines.Add(QStringLiteral("Total Variable"),
              total->TotalVariable() ? total->TotalVariable()->Name() : QStringLiteral("Undefined"));
    lines.Add(QStringLiteral("TotalType"), WmrTotalTypeInfo.NameOf(total->TotalType()));
  }
  return lines;
}

} // namespace

TQelOverview::TQelOverview(TComponent* owner) : TForm(owner) { Build(); }

// The order of the steps matters: the setup band hangs below the page header, the tree band below
// the setup band, and the label rows and counts need the detail band's variables, such as the band
// name that is counted.
void TQelOverview::Build() {
  FPage = ToolMakeReport(this);
  FReport = FPage->Report();
  FReport->OnBeforePrint = TWmrReportPrintEvent([](TWmrReport*) {});
  // The handlers capture this form and not the page, because GP and Report are still unset while
  // the constructor runs.
  FPage->OnDataStart = TNotifyEvent([this](TObject*) { PageDataStart(); });
  FPage->OnDataSkip = TNotifyEvent([this](TObject*) { PageDataSkip(); });
  // Moving on and storing are split: the skip handler only advances the position, and this one
  // copies the band found there into the variables.
  FPage->OnAfterDataSkip = TWmrPageAfterSkipEvent([this](TWmrPage*) { StoreBand(); });
  BuildPageHeader();
  BuildPageSetup();
  BuildTree();
  BuildDetail();
  BuildLabelRows();
}

// Creates the header with still empty variables; PageDataStart fills in the description, form name
// and version when the data starts.
void TQelOverview::BuildPageHeader() {
  TWmrBand* band = FPage->PageHead();
  TWmrLevel* level = band->Updatelevel();
  band->SetHeight(48);
  band->SetBorderType(btUnderLine);
  ToolLogo(band, 0, 0);
  ToolText(band, 50, 0, 560, 18, QStringLiteral("Report Overview Documentation"), {fsBold, fsItalic}, laCenter);
  FDescVar = ToolExpr(FPage, level);
  FFormVar = ToolExpr(FPage, level);
  FVersionVar = ToolExpr(FPage, level);
  Pair(band, 50, 20, QStringLiteral("Report Description"), 90, FDescVar, 320);
  Pair(band, 50, 33, QStringLiteral("Form"), 90, FFormVar, 320);
  Pair(band, 470, 20, QStringLiteral("Qel Version"), 60, FVersionVar, 60);
  auto* pageNo = NewComponent<TWmrPageVar>(this);
  pageNo->SetParent(FPage);
  pageNo->SetUpdateLevel(level);
  Pair(band, 470, 33, QStringLiteral("Page"), 60, pageNo, 40);
  // One date and time variable feeds both labels; the display formats split it into a short date
  // and a time.
  auto* now = NewComponent<TWmrDateTimeVar>(this);
  now->SetParent(FPage);
  ToolVarLabel(band, 620, 0, 100, LineHeight, now, {}, laRight)->DataFormat()->SetDisplayFormat(QStringLiteral("ddddd"));
  ToolVarLabel(band, 620, 13, 100, LineHeight, now, {}, laRight)->DataFormat()->SetDisplayFormat(QStringLiteral("hh:mm:ss"));
}

// Lays out the page setup with empty variables, which StorePageSetup fills later. A new field
// therefore needs both a label here and an assignment there.
void TQelOverview::BuildPageSetup() {
  FSetupBand = ToolBand<TWmrSubBand>(FPage, FPage->PageHead(), 150);
  TWmrBand* band = FSetupBand;
  // The band hangs on the page header, so without this test it would not be limited to the first
  // page.
  band->OnPrintWhen = TWmrPrintWhenEvent([](TWmrBand* b, bool& ok) { ok = ToolOnFirstPage(b); });
  TWmrLevel* level = band->Updatelevel();
  // Creates a variable at this band's update level, a string unless another type is asked for.
  auto text = [&](TWmrDataTypes type = dtypeString) { return ToolExpr(FPage, level, type); };
  ToolText(band, 0, 2, 200, LineHeight, QStringLiteral("Page Setup Information"), {fsBold, fsItalic});

  ToolText(band, 0, 18, 50, LineHeight, QStringLiteral("Margins"));
  FTopVar = text(dtypeFloat);
  FBottomVar = text(dtypeFloat);
  FLeftVar = text(dtypeFloat);
  FRightVar = text(dtypeFloat);
  // The margin pairs repeat every 84 pixels: 36 for the caption, 4 between, 40 for the value and 4
  // before the next, hence 54, 138, 222 and 306.
  Fixed(Pair(band, 54, 18, QStringLiteral("Top"), 36, FTopVar, 40), 15, 2);
  Fixed(Pair(band, 138, 18, QStringLiteral("Bottom"), 36, FBottomVar, 40), 15, 2);
  Fixed(Pair(band, 222, 18, QStringLiteral("Left"), 36, FLeftVar, 40), 15, 2);
  Fixed(Pair(band, 306, 18, QStringLiteral("Right"), 36, FRightVar, 40), 15, 2);

  FCopiesVar = text(dtypeInteger);
  FRangeFromVar = text(dtypeFloat);
  FRangeToVar = text(dtypeFloat);
  Pair(band, 0, 33, QStringLiteral("Copies"), 50, FCopiesVar, 40);
  // The page range is held as floats but printed without decimals.
  Fixed(Pair(band, 100, 33, QStringLiteral("Range"), 36, FRangeFromVar, 40), 5, 0);
  Fixed(Pair(band, 184, 33, QStringLiteral("To"), 36, FRangeToVar, 40), 5, 0);

  FSizeVar = text();
  FSourceVar = text();
  FDestVar = text();
  FOrientVar = text();
  FFormNameVar = text();
  FTrueTypeVar = text();
  Pair(band, 0, 48, QStringLiteral("Size"), 50, FSizeVar, 120);
  Pair(band, 180, 48, QStringLiteral("Source"), 50, FSourceVar, 120);
  Pair(band, 0, 63, QStringLiteral("Destination"), 50, FDestVar, 120);
  Pair(band, 180, 63, QStringLiteral("Orientation"), 50, FOrientVar, 120);
  Pair(band, 0, 78, QStringLiteral("FormName"), 50, FFormNameVar, 120);
  Pair(band, 180, 78, QStringLiteral("TrueTypeOptions"), 70, FTrueTypeVar, 100);

  FPaperWVar = text(dtypeFloat);
  FPaperHVar = text(dtypeFloat);
  // The width is aligned right and the height left, so that both sit close to the X between them,
  // as in "8.50 X 11.00".
  Fixed(ToolVarLabel(band, 0, 93, 50, LineHeight, FPaperWVar, {}, laRight), 6, 2);
  ToolText(band, 54, 93, 12, LineHeight, QStringLiteral("X"));
  Fixed(ToolVarLabel(band, 68, 93, 50, LineHeight, FPaperHVar), 6, 2);
  FDuplexVar = text();
  FUnitsVar = text();
  Pair(band, 0, 108, QStringLiteral("Duplex"), 50, FDuplexVar, 120);
  Pair(band, 180, 108, QStringLiteral("Units"), 50, FUnitsVar, 120);

  struct CheckRow {
    const char* Caption;
    // Address of the form's field, so the loop can create the variable and store it in the right
    // member.
    TWmrExprVar** Var;
  };
  // The five check boxes land at 18, 33, 48, 63 and 78, level with the rows of pairs to their
  // left.
  Integer y = 18;
  for (const CheckRow& r : {CheckRow{"CollatedCopies", &FCollatedVar}, CheckRow{"AdjustMargins", &FAdjustVar},
                            CheckRow{"Color", &FColorVar}, CheckRow{"DirectPrint", &FDirectVar},
                            CheckRow{"TextDriverCompatibility", &FTextDriverVar}}) {
    *r.Var = text(dtypeBoolean);
    ToolText(band, 380, y, 110, LineHeight, QString::fromLatin1(r.Caption));
    ToolCheck(band, 494, y, *r.Var);
    y += 15;
  }

  auto* box = ToolText(band, 520, 2, 200, LineHeight, QStringLiteral("PreviewSettings"), {fsBold, fsItalic});
  box->SetShade(spLight);
  FFormStyleVar = text();
  FModalVar = text();
  FPreviewOwnerVar = text();
  FWindowStateVar = text();
  FZoomVar = text();
  Pair(band, 520, 18, QStringLiteral("FormStyle"), 70, FFormStyleVar, 120);
  Pair(band, 520, 33, QStringLiteral("ModalPreview"), 70, FModalVar, 120);
  Pair(band, 520, 48, QStringLiteral("PreviewOwner"), 70, FPreviewOwnerVar, 120);
  Pair(band, 520, 63, QStringLiteral("WindowState"), 70, FWindowStateVar, 120);
  Pair(band, 520, 78, QStringLiteral("Zoom"), 70, FZoomVar, 120);

  FDetailSourceVar = text();
  Pair(band, 0, 128, QStringLiteral("DataSource"), 50, FDetailSourceVar, 200);
}

// The tree is a data loop of its own, one row per band. It counts with Spot and leaves BandSpot
// alone, so drawing it does not disturb the page's walk through the bands.
void TQelOverview::BuildTree() {
  FTreeBand = ToolBand<TWmrSubDataBand>(FPage, FSetupBand, 18);
  auto* head = ToolBand<TWmrDataHeadBand>(FPage, FTreeBand, 18);
  auto* foot = ToolBand<TWmrDataFootBand>(FPage, FTreeBand, 6);
  ToolText(head, 0, 2, 200, LineHeight, QStringLiteral("Band Tree"), {fsBold, fsItalic});
  // Heading and footer need the same test as the rows, or they could print on later pages without
  // any tree between them.
  for (TWmrBand* b : std::initializer_list<TWmrBand*>{FTreeBand, head, foot})
    b->OnPrintWhen = TWmrPrintWhenEvent([](TWmrBand* band, bool& ok) { ok = ToolOnFirstPage(band); });
  FTreeBand->OnDataStart = TNotifyEvent([this](TObject*) {
    Spot = 0;
    // A page without bands has no rows to draw.
    FTreeBand->SetDataIsFinished(!BandAt(0));
  });
  FTreeBand->OnDataSkip = TNotifyEvent([this](TObject*) {
    ++Spot;
    // The end is found by counting the page's bands, while DrawTreeRow indexes the tree's rows, so
    // the loop relies on the tree having one row per band.
    FTreeBand->SetDataIsFinished(!BandAt(Spot));
  });
  auto* row = NewComponent<TWmrCustomLabel>(this);
  row->SetParent(FTreeBand);
  // The label is as high as its band (18), so a row's connecting lines can reach the edges where
  // the neighbouring rows begin.
  row->SetBounds(0, 0, 400, 18);
  row->OnDraw = TWmrOnDrawEvent([this](TWmrLabel*, TQelCanvas* canvas, RECT rect) { DrawTreeRow(*canvas, rect); });
}

// Describes one band of the documented page per record. StoreBand fills the variables made here,
// while the label rows below it come from their own data band.
void TQelOverview::BuildDetail() {
  TWmrBand* band = FPage->Detail();
  TWmrLevel* level = band->Updatelevel();
  band->SetHeight(62);
  band->SetBorderType(btSingle);
  // When the label rows of a band run over a page end, this heading is printed again, and the
  // "(Continued)" label tells the repeat from the first print.
  band->SetNewPageRepeat(true);
  auto var = [&](TWmrDataTypes type = dtypeString) { return ToolExpr(FPage, level, type); };

  FBandNameVar = var();
  ToolText(band, 4, 3, 56, LineHeight, QStringLiteral("Band Name"));
  auto* name = ToolVarLabel(band, 62, 2, 200, 15, FBandNameVar, {fsBold, fsItalic});
  name->SetColor(clWhite);
  name->SetTransparent(false);
  struct CheckRow {
    const char* Caption;
    TWmrExprVar** Var;
  };
  // Each check box takes 70 pixels, so they start at 280, 350, 420 and 490, with the box 46 pixels
  // after its caption.
  Integer x = 280;
  for (const CheckRow& r : {CheckRow{"Visible", &FVisibleVar}, CheckRow{"New Page", &FNewPageVar},
                            CheckRow{"Repeat", &FRepeatVar}, CheckRow{"Stretch", &FStretchVar}}) {
    *r.Var = var(dtypeBoolean);
    ToolText(band, x, 3, 44, LineHeight, QString::fromLatin1(r.Caption));
    ToolCheck(band, x + 46, 3, *r.Var);
    x += 70;
  }
  FHeightVar = var(dtypeInteger);
  FBandColorVar = var();
  FBorderVar = var();
  FSourceNameVar = var();
  Pair(band, 4, 20, QStringLiteral("Height"), 40, FHeightVar, 40);
  Pair(band, 100, 20, QStringLiteral("Color"), 30, FBandColorVar, 90);
  Pair(band, 236, 20, QStringLiteral("BorderType"), 56, FBorderVar, 70);
  // Shared by the caption and the value, so both vanish together. StoreBand reads a data source
  // only from sub data bands, and other bands would show a caption with nothing behind it.
  auto onSubData = TWmrLabelPrintWhenEvent([this](TWmrLabel*, bool& ok) { ok = dynamic_cast<TWmrSubDataBand*>(Band); });
  auto* sourceCaption = ToolText(band, 380, 20, 56, LineHeight, QStringLiteral("DataSouce"));
  auto* sourceValue = ToolVarLabel(band, 440, 20, 200, LineHeight, FSourceNameVar);
  sourceCaption->LabelPrintWhen = onSubData;
  sourceValue->LabelPrintWhen = onSubData;

  ToolText(band, 4, 42, 54, LineHeight, QStringLiteral("Labels"), {fsBold, fsItalic});
  struct Heading {
    const char* Caption;
    Integer X;
  };
  for (const Heading& h : {Heading{"Top", 60}, Heading{"Left", 92}, Heading{"Height", 124}, Heading{"Width", 156},
                           Heading{"Name", 192}, Heading{"Color", 284}, Heading{"Font", 356}, Heading{"Border", 428},
                           Heading{"Format", 490}, Heading{"Type", 572}})
    ToolText(band, h.X, 44, 60, LineHeight, QString::fromLatin1(h.Caption));
  auto* continued = ToolText(band, 650, 44, 70, LineHeight, QStringLiteral("(Continued)"), {fsItalic});
  continued->LabelPrintWhen = TWmrLabelPrintWhenEvent([this](TWmrLabel*, bool& ok) { ok = FPage->Detail()->Continued(); });
  // The rows alternate in colour; resetting here makes the first label row under each band heading
  // white, however many rows the band before had.
  band->OnAfterPrint = TWmrBandPrintEvent([this](TWmrBand*) { FLabelsBand->SetColor(clWhite); });

  // The group whose header the band is, above it.
  FGroupBand = ToolBand<TWmrSubBand>(FPage, band, 18);
  FGroupBand->SetAbove(true);
  FGroupBand->SetColor(clAqua);
  // ReportGroup is set only while the current band is the header of a group, so other bands get no
  // group line.
  FGroupBand->OnPrintWhen = TWmrPrintWhenEvent([this](TWmrBand*, bool& ok) { ok = ReportGroup != nullptr; });
  FGroupNameVar = var();
  FGroupedOnVar = var();
  Pair(FGroupBand, 4, 3, QStringLiteral("Group Name"), 60, FGroupNameVar, 200);
  Pair(FGroupBand, 300, 3, QStringLiteral("Grouped On"), 60, FGroupedOnVar, 200);
}

// Adds the inner loop, one row per label of the current band, and the two counts. It reads
// FBandNameVar, so it has to run after BuildDetail.
void TQelOverview::BuildLabelRows() {
  TWmrBand* detail = FPage->Detail();
  FLabelsBand = ToolBand<TWmrSubDataBand>(FPage, detail, 30);
  FLabelsBand->SetBorderType(btSingle);
  // The property list has a varying number of lines, so the band grows with it.
  FLabelsBand->SetStretch(true);
  FLabelsBand->SetKeepTogether(true);
  FLabelsBand->SetColor(clWhite);
  FLabelsFoot = ToolBand<TWmrDataFootBand>(FPage, FLabelsBand, 1);
  // The footer prints nothing. It is there for its update level, which the label count below uses.
  FLabelsFoot->SetVisible(false);
  TWmrLevel* level = FLabelsBand->Updatelevel();
  auto var = [&](TWmrDataTypes type = dtypeString) { return ToolExpr(FPage, level, type); };

  struct Column {
    TWmrExprVar** Var;
    Integer X, Width;
    // Numeric columns get a float variable, right alignment and a format without decimals; the
    // others are plain strings aligned left.
    bool Number;
  };
  for (const Column& c :
       {Column{&FLabelTop, 56, 30, true}, Column{&FLabelLeft, 88, 30, true}, Column{&FLabelHeight, 120, 30, true},
        Column{&FLabelWidth, 152, 30, true}, Column{&FLabelName, 192, 90, false}, Column{&FLabelColor, 284, 70, false},
        Column{&FLabelFont, 356, 70, false}, Column{&FLabelBorder, 428, 60, false},
        Column{&FLabelFormat, 490, 80, false}, Column{&FLabelType, 572, 140, false}}) {
    *c.Var = var(c.Number ? dtypeFloat : dtypeString);
    auto* label = ToolVarLabel(FLabelsBand, c.X, 2, c.Width, LineHeight, *c.Var, {}, c.Number ? laRight : laLeft);
    if (c.Number) Fixed(label, 4, 0);
  }
  FPropertyList = var();
  FValueList = var();
  // Names end at 220 (120 plus 100) and values start at 224, so each name stands right before its
  // value.
  for (auto [v, x, w, style, align] :
       {std::tuple{FPropertyList, 120, 100, TFontStyles{fsBold}, laRight}, std::tuple{FValueList, 224, 490, TFontStyles{}, laLeft}}) {
    auto* label = ToolVarLabel(FLabelsBand, x, 16, w, LineHeight, v, style, align);
    label->SetWrapText(true);
    label->SetStretch(true);
  }
  FLabelsBand->OnDataStart = TNotifyEvent([this](TObject*) { LabelsDataStart(); });
  FLabelsBand->OnDataSkip = TNotifyEvent([this](TObject*) { LabelsDataSkip(); });
  FLabelsBand->OnAfterDataSkip = TMethod<TWmrSubDataBand*>([this](TWmrSubDataBand*) { StoreLabel(); });
  FLabelsBand->OnAfterPrint = TWmrBandPrintEvent([this](TWmrBand*) {
    FLabelsBand->SetColor(FLabelsBand->Color() == clWhite ? clSilver : clWhite);
  });

  // The counts: labels of this band (at the level of the rows' data foot band), and bands.
  auto* labelTotal = NewComponent<TWmrTotalvar>(this);
  labelTotal->SetParent(FPage);
  // Any variable set once per row would do for a count; the name is one that StoreLabel writes for
  // each label.
  labelTotal->SetVariable(FLabelName);
  labelTotal->SetUpdateLevel(level);
  auto* countBand = ToolBand<TWmrSubBand>(FPage, detail, 18);
  countBand->SetColor(clYellow);
  ToolText(countBand, 4, 3, 60, LineHeight, QStringLiteral("Label Count"));
  auto* labelCount = NewComponent<TWmrTotalvarLabel>(this);
  labelCount->SetParent(countBand);
  labelCount->SetBounds(68, 3, 40, LineHeight);
  labelCount->SetTotalVariable(labelTotal);
  labelCount->SetTotalType(ttCount);
  // The automatic level is switched off because the count has to follow the label rows' data
  // footer, set explicitly on the next line.
  labelCount->SetAutoLevel(false);
  labelCount->SetLevel(FLabelsFoot->Updatelevel());
  labelCount->DataFormat()->SetDisplayFormat(QStringLiteral("0"));
  auto* spacer = ToolBand<TWmrSubBand>(FPage, detail, 10);
  spacer->SetOrder(1);

  // Counts bands in the same way, through the band name updated at the detail's level, and shows
  // the total in the page's foot band.
  auto* bandTotal = NewComponent<TWmrTotalvar>(this);
  bandTotal->SetParent(FPage);
  bandTotal->SetVariable(FBandNameVar);
  bandTotal->SetUpdateLevel(detail->Updatelevel());
  TWmrBand* foot = FPage->Foot();
  foot->SetHeight(20);
  foot->SetColor(clSilver);
  ToolText(foot, 4, 3, 60, LineHeight, QStringLiteral("Band Count"));
  auto* bandCount = NewComponent<TWmrTotalvarLabel>(this);
  bandCount->SetParent(foot);
  bandCount->SetBounds(68, 3, 40, LineHeight);
  bandCount->SetTotalVariable(bandTotal);
  bandCount->SetTotalType(ttCount);
  bandCount->DataFormat()->SetDisplayFormat(QStringLiteral("0"));
}

// Drops pointers to components that are being freed, so that no handler touches them if the
// documented page or one of its parts goes away during the run. This works only for components
// passed to Watch before.
void TQelOverview::Notification(TComponent* component, TOperation operation) {
  TForm::Notification(component, operation);
  if (operation != opRemove) return;
  // Losing the page or its report makes the bands, labels and groups unusable as well, so all of
  // it is dropped. BandAt and LabelAt then return nullptr, which ends the loops at their next
  // step.
  if (component == GP || component == Report) {
    GP = nullptr;
    Report = nullptr;
    Band = nullptr;
    BandLabel = nullptr;
    ReportGroup = nullptr;
  }
  if (component == Band) Band = nullptr;
  if (component == BandLabel) BandLabel = nullptr;
  if (component == ReportGroup) ReportGroup = nullptr;
}

// Asks the component to tell this form when it is freed, which arrives in Notification. Null is
// accepted, as a band often has no group.
void TQelOverview::Watch(TComponent* component) {
  if (component) component->FreeNotification(this);
}

// Returns nullptr for a missing page, a missing list or an index outside it. The data loops use
// that null as their end mark, so the index may run one past the last band.
TWmrBand* TQelOverview::BandAt(Integer index) const {
  const std::vector<TWmrBand*>* bands = GP ? GP->Bands() : nullptr;
  if (!bands || index < 0 || static_cast<std::size_t>(index) >= bands->size()) return nullptr;
  return (*bands)[static_cast<std::size_t>(index)];
}

// Works like BandAt, on the labels of the current band; with Band unset there are none.
TControl* TQelOverview::LabelAt(Integer index) const {
  const std::vector<TControl*>* labels = Band ? Band->Labels() : nullptr;
  if (!labels || index < 0 || static_cast<std::size_t>(index) >= labels->size()) return nullptr;
  return (*labels)[static_cast<std::size_t>(index)];
}

// Searches the page's groups for the one with this band as header and returns the first match, or
// nullptr when the band heads no group.
TWmrGroup* TQelOverview::GroupOf(const TWmrBand* band) const {
  if (!GP || !GP->Groups() || !band) return nullptr;
  for (TWmrGroup* g : *GP->Groups())
    if (g->Header() == band) return g;
  return nullptr;
}

// Starts the outer loop at the first band and fills in everything that stays the same for the
// whole run. GP must be set before the report runs, otherwise there are no records and the texts
// stay empty.
void TQelOverview::PageDataStart() {
  BandSpot = 0;
  const std::vector<TWmrBand*>* bands = GP ? GP->Bands() : nullptr;
  BandCount = bands ? static_cast<Integer>(bands->size()) : 0;
  Band = BandAt(0);
  ReportGroup = GroupOf(Band);
  Watch(GP);
  Watch(Report);
  // A page without bands (or gone meanwhile) has no records.
  FPage->SetDataIsFinished(!Band);
  FDescVar->SetAsString(GP ? GP->Description() : QString());
  FFormVar->SetAsString(GP && GP->Owner() ? GP->Owner()->Name() : QString());
  FVersionVar->SetAsString(QelVersion());
  StorePageSetup();
}

// With three bands the position goes 0, 1, 2; the next skip makes it 3, BandAt finds nothing and
// the data is finished.
void TQelOverview::PageDataSkip() {
  ++BandSpot;
  Band = BandAt(BandSpot);
  ReportGroup = GroupOf(Band);
  if (!Band) FPage->SetDataIsFinished(true);
}

void TQelOverview::StoreBand() {
  // Looked up again from the position instead of relying on the pointer left by the skip. Past the
  // last band the method returns and the variables keep the values of the last one.
  Band = BandAt(BandSpot);
  ReportGroup = GroupOf(Band);
  if (!Band) return;
  Watch(Band);
  Watch(ReportGroup);
  FBandNameVar->SetAsString(Band->Name());
  FStretchVar->SetAsBoolean(Band->Stretch());
  FNewPageVar->SetAsBoolean(Band->NewPage());
  FRepeatVar->SetAsBoolean(Band->NewPageRepeat());
  FVisibleVar->SetAsBoolean(Band->PrintVisible());
  FHeightVar->SetAsInteger(Band->Height());
  FBorderVar->SetAsString(WmrBorderTypeInfo.NameOf(Band->BorderType()));
  FBandColorVar->SetAsString(ColorToString(Band->Color()));
  auto* data = dynamic_cast<TWmrSubDataBand*>(Band);
  // Blank for bands that cannot have a data source, "Empty" for a sub data band that has none
  // assigned.
  FSourceNameVar->SetAsString(data ? NameOrEmpty(data->DataSource()) : QString());
  FGroupNameVar->SetAsString(ReportGroup ? ReportGroup->Name() : QString());
  FGroupedOnVar->SetAsString(ReportGroup ? NameOrNotAssigned(ReportGroup->Variable()) : QString());
}

// Copies the page setup into the variables made by BuildPageSetup. Without a page or setup it
// leaves them untouched.
void TQelOverview::StorePageSetup() {
  TWmrPageSetup* setup = GP ? GP->PageSetup() : nullptr;
  if (!setup) return;
  FTopVar->SetAsFloat(setup->TopMargin());
  FBottomVar->SetAsFloat(setup->BottomMargin());
  FLeftVar->SetAsFloat(setup->LeftMargin());
  FRightVar->SetAsFloat(setup->RightMargin());
  FCopiesVar->SetAsInteger(setup->Copies());
  FRangeFromVar->SetAsFloat(setup->RangeStart());
  FRangeToVar->SetAsFloat(setup->RangeEnd());
  FSizeVar->SetAsString(WmrPaperSizeInfo.NameOf(setup->Size()));
  FSourceVar->SetAsString(WmrPaperSourceInfo.NameOf(setup->Source()));
  FDestVar->SetAsString(WmrDestinationInfo.NameOf(setup->Destination()));
  FOrientVar->SetAsString(WmrPaperOrientationInfo.NameOf(setup->Orientation()));
  FFormNameVar->SetAsString(setup->FormName());
  FTrueTypeVar->SetAsString(WmrTrueTypeOptionInfo.NameOf(setup->TrueTypeOption()));
  FPaperWVar->SetAsFloat(setup->Width());
  FPaperHVar->SetAsFloat(setup->Height());
  FDuplexVar->SetAsString(WmrPaperDuplexInfo.NameOf(setup->Duplex()));
  FUnitsVar->SetAsString(WmrUnitsInfo.NameOf(setup->Units()));
  FCollatedVar->SetAsBoolean(setup->CollatedCopies());
  FAdjustVar->SetAsBoolean(setup->AdjustMargin());
  FColorVar->SetAsBoolean(setup->Color());
  FDirectVar->SetAsBoolean(setup->DirectPrinter());
  FTextDriverVar->SetAsBoolean(setup->TextDriverCompatibility());
  const TWmrPreviewSettings* preview = setup->PreviewSettings();
  FFormStyleVar->SetAsString(WmrFormStyleInfo.NameOf(preview->FormStyle()));
  FModalVar->SetAsString(WmrModalPreviewInfo.NameOf(preview->ModalPreview()));
  FPreviewOwnerVar->SetAsString(WmrPreviewOwnerInfo.NameOf(preview->PreviewOwner()));
  FWindowStateVar->SetAsString(WindowStateInfo.NameOf(preview->WindowState()));
  FZoomVar->SetAsString(QelZoomInfo.NameOf(preview->Zoom()));
  // GP needs no test of its own here: setup can be non-null only when GP is set.
  FDetailSourceVar->SetAsString(NameOrEmpty(GP->DataSource()));
}

// Restarts the inner loop for the band at BandSpot, so the outer position must not move while its
// rows print. A band without labels is finished at once and gets no rows.
void TQelOverview::LabelsDataStart() {
  LabelSpot = 0;
  Band = BandAt(BandSpot);
  const std::vector<TControl*>* labels = Band ? Band->Labels() : nullptr;
  LabelCount = labels ? static_cast<Integer>(labels->size()) : 0;
  BandLabel = LabelAt(0);
  FLabelsBand->SetDataIsFinished(!BandLabel);
}

void TQelOverview::LabelsDataSkip() {
  ++LabelSpot;
  BandLabel = LabelAt(LabelSpot);
  if (!BandLabel) FLabelsBand->SetDataIsFinished(true);
}

// Fills one label row. The position and size come from the control itself, the rest depends on its
// class.
void TQelOverview::StoreLabel() {
  BandLabel = LabelAt(LabelSpot);
  TControl* c = BandLabel;
  if (!c) return;
  Watch(c);
  FLabelTop->SetAsFloat(c->Top());
  FLabelLeft->SetAsFloat(c->Left());
  FLabelHeight->SetAsFloat(c->Height());
  FLabelWidth->SetAsFloat(c->Width());
  FLabelName->SetAsString(c->Name());
  FLabelColor->SetAsString(ColorToString(c->Color()));
  FLabelType->SetAsString(c->ClassName());
  // Font, border and format are cleared first because only some classes set them below; otherwise
  // a shape or line would show the values of the label printed before it.
  FLabelFont->SetAsString(QString());
  FLabelBorder->SetAsString(QString());
  FLabelFormat->SetAsString(QString());
  const TPropertyLines lines = PropertiesOf(c);
  FPropertyList->SetAsString(lines.Names);
  FValueList->SetAsString(lines.Values);
  const TWmrRootFormat* format = nullptr;
  // Only variable labels and total labels have their format listed; for other classes format stays
  // null and the column remains blank.
  if (auto* var = dynamic_cast<const TWmrvarlabel*>(c)) format = var->DataFormat();
  if (auto* total = dynamic_cast<const TWmrTotalvarLabel*>(c)) format = total->DataFormat();
  if (format) FLabelFormat->SetAsString(FormatText(format));
  auto* label = dynamic_cast<const TWmrLabel*>(c);
  // Limits font and border to labels that print text, so images, bar codes and check marks leave
  // both columns empty unless they derive from one of these classes.
  if (label && (dynamic_cast<const TWmrTVLabel*>(c) || dynamic_cast<const TWmrTotalvarLabel*>(c))) {
    FLabelFont->SetAsString(label->Font()->Name());
    FLabelBorder->SetAsString(WmrBorderTypeInfo.NameOf(label->BorderType()));
  }
}

// Draws the tree row at Spot: its connecting lines first, then the band's name after the indent in
// the colour the tree gives it.
void TQelOverview::DrawTreeRow(TQelCanvas& canvas, const RECT& rect) {
  if (!GP) return;
  // The whole tree is computed again for each row, with the height of the drawing area as row
  // height. If Spot lies beyond the rows, nothing is drawn.
  const std::vector<TBandTreeRow> rows = WmrBandTree(*GP, rect.bottom - rect.top);
  if (Spot < 0 || static_cast<std::size_t>(Spot) >= rows.size()) return;
  const TBandTreeRow& row = rows[static_cast<std::size_t>(Spot)];
  canvas.Brush().SetColor(clWhite);
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(rect);
  canvas.Pen().SetColor(clBlack);
  canvas.Pen().SetWidth(1);
  for (const TBandTreeLine& line : row.Lines) {
    // The columns of the enclosing levels start at the second level: the first has none.
    if (line.From.x < 0) continue;
    canvas.MoveTo(rect.left + line.From.x, rect.top + line.From.y);
    canvas.LineTo(rect.left + line.To.x, rect.top + line.To.y);
  }
  // The lines use the area left of the indent; the name is clipped to the rest and set in by 2
  // pixels, and 1 pixel down.
  const Integer x = rect.left + row.Indent;
  canvas.Font().SetName(QStringLiteral("Arial"));
  canvas.Font().SetSize(12);
  canvas.Font().SetStyle({fsBold, fsItalic});
  canvas.Font().SetColor(row.Colour);
  // A clear brush keeps the text from painting a background of its own over what is already drawn.
  canvas.Brush().SetStyle(bsClear);
  canvas.TextRect(RECT{x, rect.top, rect.right, rect.bottom}, x + 2, rect.top + 1, row.Band->BandName());
}

// Documents the given page; a null page raises an exception before any form is created.
void QelRunOverview(TWmrPage* page) {
  if (!page) throw EInvalidOperation(QStringLiteral("There is no page to document"));
  TComponentPtr<TQelOverview> form(NewComponent<TQelOverview>(Application()));
  // Both have to be set before Run, because PageDataStart reads them as soon as the data starts.
  // The form is held by the smart pointer for the length of the run.
  form->Report = page->Report();
  form->GP = page;
  form->OverviewReport()->Run();
}

void QelInstallOverview() {
  // Hooks the overview into the page manager's tools. The page is taken from the manager at the
  // time of the call, so a manager without one ends in the exception of QelRunOverview.
  WmrPageManagerTools().RunOverReport = [](TWmrPageManager* manager) { QelRunOverview(manager->Page()); };
}

} // namespace qel
