/*
 * Builds, loads, stores and frees the report component and keeps its link to the page. Pages enter
 * through InsertPage and leave through RemovePage, which Notification also calls when the current
 * page is freed. Loading ends in Loaded, which may start a run at once. While designing, a hook
 * attaches the design tools, a posted message asks for the page, and freeing a parented report
 * needs the user's consent. The component classes are registered with the streaming system when
 * the program loads.
 */
#include "engine/WmrRep.h"

#include "engine/WmrBtn.h"
#include "engine/WmrRep_p.h"

#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/graphics/Graphics.h"

namespace qel {

TWmrOverrideEvent CustomPreview;
TWmrOverridePromptEvent CustomPrompt;
TWmrOverrideEvent CustomStatus;
TWmrDesignCreate WmrDesignCreate;

// ---- report --------------------------------------------------------------------------------------

namespace {
// The order must match the fields array in DefineProperties: position 3, for example, pairs SWidth
// with FSWidth.
constexpr const char* ReportIntegerNames[] = {"PixelsPerInch", "STop", "SLeft", "SWidth", "SHeight", "MTop", "MLeft"};
constexpr const char* VersionNames[] = {"vQel1_0"};
} // namespace

// The defaults given here repeat the initial values of the fields in the class, so change both
// together.
QEL_DEFINE_CLASS(TWmrReport, c) {
  c.Boolean("Minimized", &TWmrReport::Minimized, &TWmrReport::SetMinimized).Default(false);
  c.Boolean("Prompt", &TWmrReport::Prompt, &TWmrReport::SetPrompt).Default(true);
  c.Boolean("AutoRun", &TWmrReport::AutoRun, &TWmrReport::SetAutoRun).Default(false);
  c.Event("OnPromptPrint", &TWmrReport::OnPromptPrint);
  c.Event("OnBeforePrint", &TWmrReport::OnBeforePrint);
  c.Event("OnAfterPrint", &TWmrReport::OnAfterPrint);
  c.Boolean("SuppressStatus", &TWmrReport::SuppressStatus, &TWmrReport::SetSuppressStatus).Default(false);
  c.Message(CM_VISIBLECHANGED, &TWmrReport::NoVisibleChange);
  c.Message(WM_WMRCREATEPAGE, &TWmrReport::WmrCreatePage);
  c.Message(WM_WMRNOCOPYREPORT, &TWmrReport::NoCopyReport);
}

namespace {
// The resolution the report was designed in: its form's, also through frames owned by frames.
Integer OwnerPixelsPerInch(TComponent* owner) {
  // A frame inside a frame inside a form yields the form's value. Any other kind of owner ends the
  // walk, and the screen's default applies, as it does without an owner.
  for (TComponent* c = owner; c; c = c->Owner()) {
    if (auto* form = dynamic_cast<TCustomForm*>(c)) return form->PixelsPerInch();
    if (!dynamic_cast<TCustomFrame*>(c)) break;
  }
  return Screen()->DefaultPixelsPerInch();
}
} // namespace

TWmrReport::TWmrReport(TComponent* owner) : TScrollBox(owner) {
  FWidth = 400;
  FHeight = 200;
  TControl::SetVisible(false);
  FPixelsPerInch = OwnerPixelsPerInch(owner);
  if (InState(csDesigning)) {
    HorzScrollBar()->SetVisible(false);
    VertScrollBar()->SetVisible(false);
    // Called last, so the hook receives a report whose size and resolution are already set.
    if (WmrDesignCreate) WmrDesignCreate(this);
  }
}

void TWmrReport::SetPixelsPerInchR(Integer value) {
  if (value == FPixelsPerInch) return;
  FPixelsPerInch = value;
  Invalidate();
  if (FPage) FPage->Invalidate();
}

void TWmrReport::InsertPage(TWmrPage* page) {
  // Inserting a page again adds no second entry, but still makes it the current page.
  WmrListInsert(FPages, page);
  page->SetReport(this);
  FPage = page;
}

void TWmrReport::RemovePage(TWmrPage* page) {
  WmrListRemove(FPages, page);
  // A page that already points to another report keeps that link.
  if (page->Report() == this) page->SetReport(nullptr);
  FPage = nullptr;
}

TWmrGrouppage* TWmrReport::ToolAddPage(TObject*) {
  auto* page = NewComponent<TWmrGrouppage>(Owner());
  try {
    page->SetParent(this);
    WmrAutoSetComponentName(page, QStringLiteral("ReportPage"), false);
    page->SetCaption(QStringLiteral(" "));
    page->SetOrder(FPages ? static_cast<Integer>(FPages->size()) : 0);
  } catch (...) {
    // The page already belongs to the report's owner, so a failure in any step above must free it
    // here or it would stay behind half set up.
    TComponentDeleter()(page);
    throw;
  }
  return page;
}

bool TWmrReport::GetAllowDelete() const {
  // Asking is needed only for a designed report that still has a parent and is not yet being
  // destroyed.
  return !InState(csDesigning) || InState(csDestroying) || Parent() == nullptr;
}

void TWmrReport::SetParent(TWinControl* parent) {
  inherited::SetParent(parent);
  // Posted rather than called, so WmrCreatePage runs from the message loop, after the parent
  // change has finished.
  if (InState(csDesigning) && parent) PostMessage(this, WM_WMRCREATEPAGE);
}

void TWmrReport::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component && component == FPage) RemovePage(FPage);
}

void TWmrReport::BeforeDestruction() {
  if (!GetAllowDelete()) {
    const Integer answer = Application()->MessageBox(LoadStr(WmrMsg::DeleteReportQuestion),
                                                      LoadStr(WmrMsg::DeleteCaption), MB_YESNO);
    // Raised before the flag is set and before the inherited call, so a refused deletion leaves
    // the report as it was.
    if (answer != IDYES) throw EAbort();
  }
  FQelDestroying = true;
  inherited::BeforeDestruction();
}

void TWmrReport::Loaded() {
  inherited::Loaded();
  if (InState(csDesigning)) {
    SetPixelsPerInchR(Screen()->DefaultPixelsPerInch());
    // SetPixelsPerInchR returns early when the value is unchanged, so the repaint is requested
    // here in any case.
    Invalidate();
    return;
  }
  // The font is settled before the run below, because an automatic run starts inside this call.
  if (KeepFontHeightAt(Font(), ParentFont(), FPixelsPerInch)) FontChanged();
  if (FAutoRun) Run();
}

void TWmrReport::ChangeScale(Integer multiplier, Integer divider) {
  // At run time the report keeps the sizes it was designed with.
  if (InState(csDesigning)) inherited::ChangeScale(multiplier, divider);
}

void TWmrReport::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  // One reader and one writer for the seven integers: the Tag says which one is meant while the
  // property is defined, and is given back afterwards.
  Integer* const fields[] = {&FPixelsPerInch, &FSTop, &FSLeft, &FSWidth, &FSHeight, &FMTop, &FMLeft};
  // Looks at Tag each time it is called, not when it is made. The callbacks below hold it and the
  // array by reference, so they are valid only while this method runs.
  auto field = [this, &fields]() -> Integer* {
    const Integer tag = Tag();
    return tag >= 0 && tag < 7 ? fields[tag] : nullptr;
  };
  const Integer savedTag = Tag();
  for (Integer i = 0; i < 7; ++i) {
    SetTag(i);
    filer.DefineProperty(
        QString::fromLatin1(ReportIntegerNames[i]),
        [&field](TReader& r) {
          // The integer is read even if no field matches, which keeps the reader in step with the
          // stream.
          const Integer v = r.ReadInteger();
          if (Integer* f = field()) *f = v;
        },
        [&field](TWriter& w) {
          Integer* f = field();
          w.WriteInteger(f ? *f : 0);
        },
        true);
  }
  // Must come after the loop and before anything else relies on Tag, which is the component's own
  // property.
  SetTag(savedTag);
  filer.DefineProperty(
      QStringLiteral("SAlign"),
      [this](TReader& r) {
        const Integer v = AlignInfo.ValueOf(r.ReadIdent());
        // A name whose value lies outside alNone to alClient is consumed and leaves the alignment
        // unchanged.
        if (v >= alNone && v <= alClient) FSAlign = static_cast<TAlign>(v);
      },
      [this](TWriter& w) { w.WriteIdent(AlignInfo.NameOf(FSAlign)); }, true);
  filer.DefineProperty(
      QStringLiteral("Version"),
      [this](TReader& r) {
        // Letter case does not matter here. An unknown version name is read past and the field
        // keeps its value; writing puts out the one known name.
        if (r.ReadIdent().compare(QLatin1String(VersionNames[0]), Qt::CaseInsensitive) == 0) FVersion = vQEL1_0;
      },
      [](TWriter& w) { w.WriteIdent(QString::fromLatin1(VersionNames[0])); }, true);
}

// ---- registration --------------------------------------------------------------------------------

void RegisterWmrRepClasses() {
  // A class used in a stored form must be in this list so that the loader can find it by name; add
  // new component classes here.
  RegisterClasses({&TWmrReport::StaticClass(), &TWmrPage::StaticClass(), &TWmrGrouppage::StaticClass(),
                   &TWmrBand::StaticClass(), &TWmrSubBand::StaticClass(), &TWmrSubDataBand::StaticClass(),
                   &TWmrDataHeadBand::StaticClass(), &TWmrDataFootBand::StaticClass(),
                   &TWmrOverlayBand::StaticClass(), &TWmrGroup::StaticClass(), &TWmrLevel::StaticClass(),
                   &TWmrDSGuide::StaticClass(), &TWmrReportButton::StaticClass()});
}

namespace {
// The comma expression gives the void call a value, so that initialising this constant performs
// the registration at load time.
const bool ClassesRegistered = (RegisterWmrRepClasses(), true);
} // namespace

} // namespace qel
