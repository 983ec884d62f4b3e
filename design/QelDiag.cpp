/*
 * Checks the set-up of another report and prints what it finds as a report of its own. Build lays
 * out the bands once and hooks up their events; DiagProc then points RPage at the page to examine
 * and runs FReport. Each kind of check is a walk over that page's bands or labels: OnDataStart
 * sets a counter, OnDataSkip advances it and ends the walk, and OnDataFilter tests the current
 * item, writes its message and returns false to leave the row out. The first two walks share Spot,
 * so one has to finish before the other starts.
 */
#include "design/QelDiag.h"

#include "design/PageMan.h"
#include "labels/WmrImage.h"
#include "output/QelPaper.h"
#include "platform/classes/Published.h"

namespace qel {

QEL_DEFINE_CLASS(TQelDiagForm, c) {}

namespace {

constexpr Integer LineHeight = 13;

template <class T>
T* At(const std::vector<T*>* list, Integer index) {
  // Null stands for a missing list and for an index outside it. The walks count on that: the first
  // index past the end gives null and finishes them.
  if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
  return (*list)[static_cast<std::size_t>(index)];
}

bool HasLabels(const TWmrPage* page) { return page && page->Labels() && !page->Labels()->empty(); }

// The variable a label shows, for the kinds that show one.
TWmrVar* VariableOf(const TControl* c) {
  // Total labels are not among these kinds, so UpdateFilter and BlankLabelFilter treat them apart.
  // A null result means either a label of another kind or one without a variable.
  if (auto* v = dynamic_cast<const TWmrvarlabel*>(c)) return v->Variable();
  if (auto* v = dynamic_cast<const TWmrCheckLabel*>(c)) return v->Variable();
  if (auto* v = dynamic_cast<const TWmrBarCodeLabel*>(c)) return v->Variable();
  if (auto* v = dynamic_cast<const TWmrImageLabel*>(c)) return v->Variable();
  return nullptr;
}

// A row that word-wraps and stretches over the band's width.
TWmrvarlabel* RowLabel(TWmrBand* band, Integer y, TWmrVar* var) {
  auto* label = ToolVarLabel(band, 8, y, 700, LineHeight, var);
  label->SetWrapText(true);
  label->SetStretch(true);
  // A stretching label needs a band that stretches with it; MiscFilter gives a hint for labels
  // where this is missing.
  band->SetStretch(true);
  return label;
}

void Rule(TWmrBand* band) {
  auto* line = NewComponent<TWmrLine>(band->Owner());
  line->SetParent(band);
  line->SetBounds(8, 1, 700, 2);
}

} // namespace

// Runs before DiagProc has set RPage, so Build may use the examined page only inside event
// handlers.
TQelDiagForm::TQelDiagForm(TComponent* owner) : TForm(owner) { Build(); }

void TQelDiagForm::Build() {
  FPage = ToolMakeReport(this);
  FReport = FPage->Report();
  FPage->PageSetup()->SetPrintQuality(pqHigh);
  FPage->Detail()->SetVisible(false);
  // The Detail band itself is hidden, but its level is still used, for the variables that carry
  // the row messages.
  TWmrLevel* detail = FPage->Detail()->Updatelevel();

  TWmrBand* head = FPage->PageHead();
  TWmrLevel* headLevel = head->Updatelevel();
  head->SetHeight(48);
  head->SetBorderType(btUnderLine);
  ToolLogo(head, 0, 0);
  ToolText(head, 50, 0, 560, 18, QStringLiteral("Diagnostic Report"), {fsBold, fsItalic}, laCenter);
  FVersionVar = ToolExpr(FPage, headLevel, dtypeMemo);
  ToolText(head, 50, 20, 80, LineHeight, QStringLiteral("Qel Version:    "));
  ToolVarLabel(head, 134, 20, 100, LineHeight, FVersionVar);
  auto* pageNo = NewComponent<TWmrPageVar>(this);
  pageNo->SetParent(FPage);
  pageNo->SetUpdateLevel(headLevel);
  ToolText(head, 470, 20, 40, LineHeight, QStringLiteral("Page"));
  ToolVarLabel(head, 514, 20, 40, LineHeight, pageNo);
  auto* now = NewComponent<TWmrDateTimeVar>(this);
  now->SetParent(FPage);
  // One variable feeds both labels; the two formats show it as a date with the time below.
  ToolVarLabel(head, 620, 0, 100, LineHeight, now, {}, laRight)->DataFormat()->SetDisplayFormat(QStringLiteral("ddddd"));
  ToolVarLabel(head, 620, 13, 100, LineHeight, now, {}, laRight)->DataFormat()->SetDisplayFormat(QStringLiteral("hh:mm:ss"));
  FOwnerVar = ToolExpr(FPage, headLevel);
  ToolText(head, 50, 33, 40, LineHeight, QStringLiteral("Form:"), {fsBold});
  ToolVarLabel(head, 94, 33, 300, LineHeight, FOwnerVar);

  FPage->OnDataStart = TNotifyEvent([this](TObject*) {
    // Set at the start of a run because the examined page is unknown while Build lays out the
    // report. Without a page or an owner the name is empty.
    FVersionVar->SetAsString(QelVersion());
    FOwnerVar->SetAsString(RPage && RPage->Owner() ? RPage->Owner()->Name() : QString());
    // No detail record: everything prints from the report footer's sub bands.
    FPage->SetDataIsFinished(true);
  });

  // The first four are filled by the filters when they accept an item; FMiscSumVar gets its text
  // from SetMiscSum.
  FBlankVar = ToolExpr(FPage, detail);
  FUpdateVar = ToolExpr(FPage, detail);
  FBlanklabVar = ToolExpr(FPage, detail);
  FMiscVar = ToolExpr(FPage, detail, dtypeMemo);
  FMiscSumVar = ToolExpr(FPage, detail, dtypeMemo);

  // Severe problems: data sources, then update levels.
  TWmrBand* severe = Section(QStringLiteral("Severe Problems"), 0);
  FBlank = Rows(severe, QStringLiteral(" DataSource Errors"), FBlankVar, 0);
  FUpdate = Rows(severe, QStringLiteral(" UpdateLevel Errors"), FUpdateVar, 1);
  auto* updateFoot = ToolBand<TWmrDataFootBand>(FPage, FUpdate, 34);
  Rule(updateFoot);
  auto* updateText = ToolText(updateFoot, 8, 5, 700, 26, QString::fromLatin1(QelDiagMsg::UpdateFooter));
  updateText->SetWrapText(true);
  updateText->SetStretch(true);
  updateFoot->SetStretch(true);

  // Possible errors: blank labels. The summary prints whether or not a label was listed: its text
  // also says when there is nothing to list.
  TWmrBand* possible = Section(QStringLiteral("Possible Errors"), 1);
  FBlankLabels = Rows(possible, QStringLiteral(" Blank Label Errors"), FBlanklabVar, 0);
  FBlanklabSum = ToolExpr(FPage, FBlankLabels->Updatelevel(), dtypeMemo);
  // The text is chosen when the variable is asked for, not when the report is built, since it
  // depends on whether BlankLabelFilter has listed a label by then.
  FBlanklabSum->OnGetData = TGetDataEvent([this](TWmrVar* var) {
    TToolMemoText text;
    text.Mark();
    if (!HasLabels(RPage)) {
      text.Append(QString::fromLatin1(QelDiagMsg::NoLabels));
    } else if (BlankLabError) {
      text.Append(QStringLiteral("The above errors were caused by varlabels having both nil variables and nil Lines "
                                 "properties. The new VarLabels have both of these properties, and one of the two "
                                 "should not be nil."));
      text.Append(QStringLiteral("  The new VarLabels can be used to display their Lines property much like The old "
                                 "TextLabels used to, or they can also be set to display variables, just like "
                                 "VarLabels used to. Make sure that either the"));
      text.Append(QStringLiteral(" varlabels get valid variables, or they get a non-nil value for their lines property "
                                 "before they print."));
    } else {
      text.Append(QString::fromLatin1(QelDiagMsg::AllVarLabelsValid));
    }
    text.StoreIn(var);
  });
  // The summaries hang on the report footer, each right after its section.
  auto* blankSum = ToolBand<TWmrSubBand>(FPage, FPage->Foot(), 20);
  blankSum->SetOrder(2);
  // Without records the rows' level was reset and not refreshed: the summary asks again.
  blankSum->OnBeforePrint = TWmrBandPrintEvent([this](TWmrBand*) { FBlanklabSum->SetUpdateMode(umNeedUpdate); });
  Rule(blankSum);
  RowLabel(blankSum, 5, FBlanklabSum);
  blankSum->ReserveSpace()->SetBand(blankSum);
  blankSum->ReserveSpace()->SetBandCount(2);

  // Suggestions and hints.
  TWmrBand* hints = Section(QStringLiteral("Suggestions and Hints"), 3);
  FMisc = Rows(hints, QStringLiteral("  Misc Errors"), FMiscVar, 0);
  hints->ReserveSpace()->SetBand(FMisc);
  hints->ReserveSpace()->SetBandCount(4);
  auto* miscSum = ToolBand<TWmrSubBand>(FPage, FPage->Foot(), 20);
  miscSum->SetOrder(4);
  Rule(miscSum);
  RowLabel(miscSum, 5, FMiscSumVar);
  miscSum->ReserveSpace()->SetBand(miscSum);
  miscSum->ReserveSpace()->SetBandCount(2);

  // The walks.
  FBlank->OnDataStart = TNotifyEvent([this](TObject*) { Spot = -1; });
  FBlank->OnDataSkip = TNotifyEvent([this](TObject*) {
    ++Spot;
    if (!SubDataBandAt(Spot)) FBlank->SetDataIsFinished(true);
  });
  FBlank->OnDataFilter = TWmrDataFilterEvent([this](TObject*, bool& ok) { ok = BlankFilter(); });

  FUpdate->OnDataStart = TNotifyEvent([this](TObject*) {
    Spot = -1;
    // A page without labels skips this walk altogether, so the comparison for the page's data
    // source at -1 is not made either.
    FUpdate->SetDataIsFinished(!HasLabels(RPage));
  });
  FUpdate->OnDataSkip = TNotifyEvent([this](TObject*) {
    ++Spot;
    if (!LabelAt(Spot)) FUpdate->SetDataIsFinished(true);
  });
  FUpdate->OnDataFilter = TWmrDataFilterEvent([this](TObject*, bool& ok) { ok = UpdateFilter(); });

  FBlankLabels->OnDataStart = TNotifyEvent([this](TObject*) {
    // There is no item for the page here, so the count starts at the first label.
    bl = 0;
    FBlankLabels->SetDataIsFinished(!HasLabels(RPage));
  });
  FBlankLabels->OnDataSkip = TNotifyEvent([this](TObject*) {
    ++bl;
    if (!LabelAt(bl)) FBlankLabels->SetDataIsFinished(true);
  });
  FBlankLabels->OnDataFilter = TWmrDataFilterEvent([this](TObject*, bool& ok) { ok = BlankLabelFilter(); });

  FMisc->OnDataStart = TNotifyEvent([this](TObject*) {
    m = 0;
    // MiscFilter normally has the summary written, but without labels it has nothing to look at;
    // the text is stored here instead.
    if (!HasLabels(RPage)) {
      FMisc->SetDataIsFinished(true);
      TToolMemoText text;
      text.Append(QString::fromLatin1(QelDiagMsg::NoLabelsMisc));
      text.StoreIn(FMiscSumVar);
    }
  });
  FMisc->OnDataSkip = TNotifyEvent([this](TObject*) {
    ++m;
    if (!LabelAt(m)) FMisc->SetDataIsFinished(true);
  });
  FMisc->OnDataFilter = TWmrDataFilterEvent([this](TObject*, bool& ok) { ok = MiscFilter(); });
}

// Adds a titled bar to the report foot. The order counts among all sub bands that Build hangs
// there: the sections take 0, 1 and 3, leaving 2 and 4 for the summaries.
TWmrBand* TQelDiagForm::Section(const QString& title, Integer order) {
  auto* band = ToolBand<TWmrSubBand>(FPage, FPage->Foot(), 22);
  band->SetOrder(order);
  band->SetBorderType(btSingle);
  band->SetShade(spMedDark);
  ToolText(band, 8, 4, 700, 15, title, {fsBold}, laCenter);
  return band;
}

// Makes the repeating rows of one check: a sub data band on the section with a label for var, and
// a heading band that hangs on the rows. The caller still has to attach the OnDataStart,
// OnDataSkip and OnDataFilter handlers that drive them.
TWmrSubDataBand* TQelDiagForm::Rows(TWmrBand* section, const QString& header, TWmrVar* var, Integer order) {
  auto* rows = ToolBand<TWmrSubDataBand>(FPage, section, 17);
  rows->SetOrder(order);
  RowLabel(rows, 2, var);
  auto* head = ToolBand<TWmrDataHeadBand>(FPage, rows, 24);
  auto* box = NewComponent<TWmrShape>(this);
  box->SetParent(head);
  box->SetBounds(10, 6, 200, 16);
  box->Brush()->SetColor(clBlack);
  auto* title = ToolText(head, 6, 3, 200, 16, header, {fsBold, fsItalic});
  title->SetBorderType(btSingle);
  title->SetColor(clWhite);
  // Opaque, so that the title covers the black box behind it except for a shadow 4 units wide on
  // the right and 3 high at the bottom.
  title->SetTransparent(false);
  head->ReserveSpace()->SetBand(rows);
  head->ReserveSpace()->SetBandCount(2);
  return rows;
}

void TQelDiagForm::Notification(TComponent* component, TOperation operation) {
  TForm::Notification(component, operation);
  if (operation != opRemove) return;
  // Page and report are dropped together, since neither is of use here once the other is being
  // freed. LabelAt and SubDataBandAt then return null, so a walk under way ends at its next step.
  if (component == RPage || component == Report) {
    RPage = nullptr;
    Report = nullptr;
  }
  if (component == DSG) DSG = nullptr;
}

TControl* TQelDiagForm::LabelAt(Integer index) const { return At(RPage ? RPage->Labels() : nullptr, index); }

TWmrBand* TQelDiagForm::SubDataBandAt(Integer index) const {
  return At(RPage ? RPage->SubDataBands() : nullptr, index);
}

void TQelDiagForm::DiagProc(TWmrReport* report) {
  Report = report;
  RPage = report ? report->Page() : nullptr;
  // Asks both to announce their removal, so that Notification can clear the pointers to them.
  if (Report) Report->FreeNotification(this);
  if (RPage) RPage->FreeNotification(this);
  MiscError = false;
  FReport->Run();
}

bool TQelDiagForm::BlankFilter() {
  TComponent* object = nullptr;
  TDataSource* source = nullptr;
  QString kind;
  if (Spot < 0) {
    object = RPage;
    source = RPage ? RPage->DataSource() : nullptr;
    kind = QStringLiteral("The TWmrGroupPage, ");
  } else if (auto* band = dynamic_cast<TWmrSubDataBand*>(SubDataBandAt(Spot))) {
    object = band;
    source = band->DataSource();
    kind = QStringLiteral("The TWmrSubDataBand, ");
  }
  if (!object || source) return false;
  // Without a data source the events have to supply the records, and both are needed: with
  // OnDataSkip assigned but OnDataStart empty, the item is still reported.
  if (!QelGetMethodValue(object, QStringLiteral("OnDataSkip"), PageDesigner).isEmpty() &&
      !QelGetMethodValue(object, QStringLiteral("OnDataStart"), PageDesigner).isEmpty())
    return false;
  FBlankVar->SetAsString(kind + object->Name() + QStringLiteral(", has a nil ") +
                         QStringLiteral("DataSource and one or both of the OnDataStart and OnDataSkip events are not "
                                        "filled in."));
  return true;
}

bool TQelDiagForm::UpdateFilter() {
  if (!RPage) return false;
  // The item at -1 compares levels for the page's own data source: the first guide in the page's
  // list with that source against the Detail band.
  if (Spot < 0) {
    DSG = nullptr;
    TDataSource* source = RPage->DataSource();
    if (source && RPage->DataSourceList())
      for (TControl* c : *RPage->DataSourceList()) {
        auto* guide = dynamic_cast<TWmrDSGuide*>(c);
        if (guide && guide->DataSource() == source) {
          DSG = guide;
          break;
        }
      }
    if (DSG) DSG->FreeNotification(this);
    // Without a Detail band there is no detail level to compare with.
    TWmrBand* detail = RPage->Detail();
    if (!DSG || !detail || DSG->UpdateLevel() == detail->Updatelevel()) return false;
    FUpdateVar->SetAsString(QStringLiteral("The DataSources updatelevel is different than the Detail bands updatelevel"));
    return true;
  }
  TControl* label = LabelAt(Spot);
  if (!label) return false;
  // Handled before VariableOf, which has no case for total labels. Here the total variable is
  // compared with its own variable, and the level of the band plays no part.
  if (auto* total = dynamic_cast<TWmrTotalvarLabel*>(label)) {
    TWmrTotalvar* tv = total->TotalVariable();
    TWmrVar* var = tv ? tv->Variable() : nullptr;
    // A null var also covers a missing total variable, so tv can be used from here on.
    if (!var || var->UpdateLevel() == tv->UpdateLevel()) return false;
    const QString name = label->Name();
    FUpdateVar->SetAsString(name + QStringLiteral("'s TotalVariable, ") + tv->Name() +
                            QStringLiteral(", has a different UpdateLevel than ") + name +
                            QStringLiteral("'s TotalVariable 's variable's UpdateLevel. ") + name +
                            QStringLiteral("'s TotalVariable's variable is ") + var->Name());
    return true;
  }
  TWmrVar* var = VariableOf(label);
  auto* band = dynamic_cast<TWmrBand*>(label->Parent());
  if (!var || !band) return false;
  // Date, time and page number variables may sit on a band of any level.
  if (dynamic_cast<TWmrDateTimeVar*>(var) || dynamic_cast<TWmrPageVar*>(var)) return false;
  const TWmrLevel* bandLevel = band->Updatelevel();
  // A band without a level against a variable with one is a mismatch too; only a header level
  // may differ.
  if (bandLevel == var->UpdateLevel() || (bandLevel && bandLevel->IsHeader())) return false;
  FUpdateVar->SetAsString(label->Name() + QStringLiteral("'s variable, ") + var->Name() +
                          QStringLiteral(", has a different UpdateLevel than ") + label->Name() +
                          QStringLiteral("'s parent, ") + band->Name());
  return true;
}

bool TQelDiagForm::BlankLabelFilter() {
  TControl* c = LabelAt(bl);
  if (!c) return false;
  const QString name = c->Name();
  QString message;
  if (auto* v = dynamic_cast<TWmrvarlabel*>(c)) {
    // Of the eight combinations, five give a message: none set, any two set, and all three set. A
    // label with exactly one of variable, caption and Lines falls through with an empty message
    // and is accepted.
    const bool hasVar = v->Variable(), hasCaption = !v->Caption().isEmpty(), hasLines = v->Lines()->Count() > 0;
    if (!hasVar && !hasCaption && !hasLines)
      message = QStringLiteral(" has no variable, its lines property is nil, and its") + QStringLiteral(" caption is blank. ");
    else if (!hasVar && hasCaption && hasLines)
      message = QStringLiteral(" has its caption and its Lines property set. The") +
                QStringLiteral(" Lines property will not be displayed.");
    else if (hasVar && !hasCaption && hasLines)
      message = QStringLiteral(" has its lines property and its variable set.") +
                QStringLiteral(" The caption property will not be displayed. ");
    else if (hasVar && hasCaption && !hasLines)
      message = QStringLiteral(" has its variable and its caption set.") +
                QStringLiteral(" The caption property will not be displayed. ");
    else if (hasVar && hasCaption && hasLines)
      message = QStringLiteral(" has its variable, its caption, and its Lines properties set.") +
                QStringLiteral(" The caption and Lines properties will not be displayed. ");
    if (message.isEmpty()) return false;
    message = name + message;
  } else if (auto* check = dynamic_cast<TWmrCheckLabel*>(c)) {
    if (check->Variable()) return false;
    message = QStringLiteral("The TWmrCheckLabel ") + name + QStringLiteral(" has no variable");
  } else if (auto* bar = dynamic_cast<TWmrBarCodeLabel*>(c)) {
    if (bar->Variable()) return false;
    message = QStringLiteral("The TWmrBarCodeLabel ") + name + QStringLiteral(" has no variable");
  } else if (auto* image = dynamic_cast<TWmrImageLabel*>(c)) {
    // Either a variable or a picture is enough.
    if (image->Variable() || !image->Picture()->Empty()) return false;
    message = QStringLiteral("The TWmrImageLabel ") + name + QStringLiteral(" has no variable or picture filled in.");
  } else if (auto* total = dynamic_cast<TWmrTotalvarLabel*>(c)) {
    if (total->TotalVariable()) return false;
    message = name + QStringLiteral(" has no variable");
  } else {
    return false;
  }
  FBlanklabVar->SetAsString(message);
  // Raised for every listed label, whatever its kind; FBlanklabSum picks its text by it.
  BlankLabError = true;
  return true;
}

bool TQelDiagForm::MiscFilter() {
  auto* label = dynamic_cast<TWmrLabel*>(LabelAt(m));
  // Controls that are not labels get no row, but the summary is still stored, as this may be the
  // last item of the walk.
  if (!label) {
    SetMiscSum();
    return false;
  }
  const QString name = label->Name();
  auto* band = dynamic_cast<TWmrBand*>(label->Parent());
  TToolMemoText text;
  bool found = false;
  // Adds one finding to the text of the current label, so several findings share a single row. A
  // variable label with Stretch on, WrapText off and a memo variable, on a band that does not
  // stretch, collects at least three. The flag found applies to this label, MiscError to the whole
  // run.
  auto hint = [&](std::initializer_list<QString> pieces) {
    for (const QString& piece : pieces) text.Append(piece);
    text.StoreIn(FMiscVar);
    MiscError = true;
    found = true;
  };
  if (label->Stretch() && band && !band->Stretch())
    hint({QStringLiteral("The label ") + name + QStringLiteral(" has its Stretch property ") +
              QStringLiteral(" set to True, but the Stretch property of its band is false.  "),
          QStringLiteral(" This may be intentional, but be sure that if ") + name + QStringLiteral(" needs to stretch, that ") +
              band->Name() + QStringLiteral(" is tall enough to allow") +
              QStringLiteral(" it to grow as tall as it needs to be.")});
  // This test and the next exclude each other: Stretch and WrapText are expected to be set alike.
  if (label->WrapText() && !label->Stretch())
    hint({QStringLiteral("The label ") + name + QStringLiteral(" has its Stretch property ") +
              QStringLiteral(" set to false, but its WrapText property is set to True. This means that "),
          name + QStringLiteral(" will wrap text to a new line if necessary, ") +
              QStringLiteral("but it will not grow in height in order to do so. You may have done this "),
          QStringLiteral("intentionally, but be careful to make sure that either") + name +
              QStringLiteral("'s height is big enough to accomodate any possible caption "),
          QStringLiteral("it may get, or its Stretch property gets set to True.")});
  if (label->Stretch() && !label->WrapText())
    hint({QStringLiteral("The label ") + name + QStringLiteral(" has its Stretch property") +
              QStringLiteral(" set to true, but its WrapText property is set to false. This means that "),
          name + QStringLiteral(" will grow in height if necessary, but it will not wrap text") +
              QStringLiteral(", so it probably won't have a chance to grow in height. This probably is not"),
          QStringLiteral(" the result you planned on. If you want the label to wrap text when necessary, set Stretch "
                         "to true, and WrapText to true.")});
  // Text and variable labels, check boxes and bar codes: the labels whose colour shows.
  const bool coloured = dynamic_cast<TWmrTVLabel*>(label) || dynamic_cast<TWmrCheckLabel*>(label) ||
                        dynamic_cast<TWmrBarCodeLabel*>(label);
  if (coloured && label->Color() != clWhite && label->Transparent())
    hint({QStringLiteral("You have changed the color of ") + name +
              QStringLiteral(" from its default, but you have left its transparent property to True.  "),
          QStringLiteral("Transparent must be set to false in order to change the color of a label, otherwise the "
                         "label will be the same color as whatever is underneath it.")});
  // A memo needs both WrapText and Stretch, so one of them being off is enough for this hint.
  if (auto* var = dynamic_cast<TWmrvarlabel*>(label))
    if (TWmrVar* v = var->Variable(); v && v->DataType() == dtypeMemo && !(label->WrapText() && label->Stretch()))
      hint({name + QStringLiteral("'s variable, ") + v->Name(),
            QStringLiteral(" is of type dTypeMemo, but ") + name +
                QStringLiteral(" has its WrapText or Stretch property set to false."),
            QStringLiteral(" Both of these properties should probably be set to true. Otherwise, the label will not "
                           "wrap or move text down to the "),
            QStringLiteral(" next line when text goes beyond the end of the label.")});
  // Comes after the tests, because hint may just have set MiscError, which decides the summary.
  SetMiscSum();
  return found;
}

// Runs for every item, each time replacing the stored text. MiscError does not fall back during a
// walk, so the text stored for the last item speaks for all of them.
void TQelDiagForm::SetMiscSum() {
  TToolMemoText text;
  text.Append(QString::fromLatin1(MiscError ? QelDiagMsg::MiscSummary : QelDiagMsg::NoMiscErrors));
  text.StoreIn(FMiscSumVar);
}

void QelInstallDiagnostic() {
  // Stores the action in the page manager's tools, so nothing is built or checked until the
  // manager calls it.
  WmrPageManagerTools().RunDiagReport = [](TWmrPageManager* manager) {
    TWmrPage* page = manager->Page();
    if (!page) throw EInvalidOperation(QStringLiteral("There is no page to check"));
    // The form exists for one check only: the pointer frees it when the lambda ends, also by an
    // exception, after DiagProc has returned.
    TComponentPtr<TQelDiagForm> form(NewComponent<TQelDiagForm>(Application()));
    // Must come before DiagProc, because BlankFilter looks up the event methods through
    // PageDesigner.
    form->PageDesigner = manager->PageDesigner();
    form->DiagProc(page->Report());
  };
}

} // namespace qel
