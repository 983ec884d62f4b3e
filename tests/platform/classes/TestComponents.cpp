/*
 * Builds a small family of components with published properties, custom stored data and parent
 * rules, and records their life-cycle events in one shared string log. Pages take bands and bands
 * take labels; SetParent enforces this by throwing EAbort. A page's band list is kept up to date
 * from the band's SetParent and from removal notices. Links between components are plain pointers,
 * cleared in Notification when their target is removed.
 */
#include "tests/platform/classes/TestComponents.h"

#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"

#include <algorithm>

namespace qel::test {

// The list is created on first use and shared by all classes here. Entries pile up across calls
// until a caller clears it.
QStringList& Log() {
  static QStringList log;
  return log;
}


// ---- font ----------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TTestFont, c) {
  c.String("Name", &TTestFont::Name, &TTestFont::SetName);
  c.Integer("Size", &TTestFont::Size, &TTestFont::SetSize).Default(10);
}

// Copies the fields directly, so one Changed() covers both. A null source or another type fails
// the cast and goes to the inherited version.
void TTestFont::Assign(const TPersistent* source) {
  if (auto* f = dynamic_cast<const TTestFont*>(source)) {
    FName = f->FName;
    FSize = f->FSize;
    Changed();
    return;
  }
  inherited::Assign(source);
}

// ---- form ----------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TTestForm, c) {}

void TTestForm::Loaded() {
  Log() << QStringLiteral("Loaded ") + Name();
  inherited::Loaded();
}

// ---- reserve -------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TTestReserve, c) {
  c.Component("Band", &TTestReserve::Band, &TTestReserve::SetBand);
  c.Integer("BandCount", &TTestReserve::BandCount, &TTestReserve::SetBandCount).Default(1);
  c.Integer("Space", &TTestReserve::Space, &TTestReserve::SetSpace).Default(0);
}

void TTestReserve::DefineProperties(TFiler& filer) {
  // The last argument makes writing depend on Band: with no band set, a non-zero FExtra is not
  // stored.
  filer.DefineProperty(
      QStringLiteral("Extra"), [this](TReader& r) { FExtra = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(FExtra); }, FBand != nullptr);
}

// ---- page ----------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TTestPage, c) { c.Message(WM_USER + 4, &TTestPage::WMAddBands); }

TTestPage::TTestPage(TComponent* owner) : TScrollBox(owner) {}

void TTestPage::Register(TTestBand* band) {
  // A repeated call for the same band changes nothing, and bands keep the order in which they were
  // added.
  if (std::find(Bands.begin(), Bands.end(), band) == Bands.end()) Bands.push_back(band);
}

// A band that is not in the list leaves it unchanged, so SetParent and Notification may both call
// this for one band.
void TTestPage::Unregister(TTestBand* band) { Bands.erase(std::remove(Bands.begin(), Bands.end(), band), Bands.end()); }

void TTestPage::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineProperty(
      QStringLiteral("Order"), [this](TReader& r) { FOrder = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(FOrder); }, true);
  filer.DefineProperty(
      QStringLiteral("NoDsgList"),
      [this](TReader& r) {
        // Cleared first so that stored names replace the current ones instead of being appended.
        FNoDsgList.Clear();
        r.ReadListBegin();
        while (!r.EndOfList()) FNoDsgList.Add(r.ReadString());
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        // The list markers must match those the reader expects, because it takes strings until
        // EndOfList.
        w.WriteListBegin();
        for (Integer i = 0; i < FNoDsgList.Count(); ++i) w.WriteString(FNoDsgList.Get(i));
        w.WriteListEnd();
      },
      FNoDsgList.Count() > 0);
  // An older stored form may hold it: read and dropped, never written.
  filer.DefineProperty(QStringLiteral("DataSet"), [this](TReader& r) { DroppedDataSet = r.ReadIdent(); }, nullptr, false);
}

void TTestPage::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove) {
    // The cast works only while the band is still a complete TTestBand. From a base destructor it
    // would yield null, and the dead pointer would stay in Bands.
    if (auto* band = dynamic_cast<TTestBand*>(component)) {
      Log() << QStringLiteral("page: band %1 removed").arg(band->Name());
      Unregister(band);
    }
  }
}

void TTestPage::Loaded() {
  Log() << QStringLiteral("Loaded ") + Name();
  inherited::Loaded();
}

void TTestPage::WMAddBands(TMessage& m) {
  // Stored before Result is set, so the recorded message keeps its incoming Result, not 42.
  Received.push_back(m);
  m.Result = 42;
}

// ---- band ----------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TTestBand, c) {
  for (const char* name : {"Color", "Font", "ParentColor", "ParentFont", "Visible"}) c.Publish(name);
  c.Boolean("Stretch", &TTestBand::Stretch, &TTestBand::SetStretch).Default(false);
  c.Enum("BorderType", &TTestBand::BorderType, &TTestBand::SetBorderType, TestBorderInfo).Default(tbNone);
  // There is a getter but no setter: the band owns this object through FReserveSpace, so it is
  // changed in place and not replaced.
  c.Object("ReserveSpace", &TTestBand::ReserveSpace);
  c.Component("Linked", &TTestBand::Linked, &TTestBand::SetLinked);
  c.Event("OnBeforePrint", &TTestBand::FOnBeforePrint);
}

TTestBand::TTestBand(TComponent* owner) : TCustomPanel(owner), FReserveSpace(std::make_unique<TTestReserve>()) {
  SetCaption(QStringLiteral(" "));
}

TTestBand::~TTestBand() { Log() << QStringLiteral("~band ") + Name(); }

void TTestBand::SetParent(TWinControl* parent) {
  // Checked before any state changes, so a refused parent leaves FPage and the page's list as they
  // were. Null passes and detaches the band.
  if (parent && !dynamic_cast<TTestPage*>(parent)) throw EAbort();
  // Leaving the old page comes first, even when the page is the same. With bands A, B, setting A's
  // parent to that page again gives B, A.
  if (FPage) FPage->Unregister(this);
  FPage = dynamic_cast<TTestPage*>(parent);
  if (FPage) FPage->Register(this);
  inherited::SetParent(parent);
}

void TTestBand::BeforeDestruction() {
  // Throwing here stops the deletion before the destructor starts. It applies only in design mode,
  // with a parent and without AllowDelete.
  if (InState(csDesigning) && !AllowDelete && Parent())
    throw Exception(QStringLiteral("You are not allowed to delete a band outside of the page manager."));
}

void TTestBand::Destroy() {
  // Logged before the inherited call, since Name() could not be read afterwards if that call frees
  // the band.
  Log() << QStringLiteral("destroy band ") + Name();
  inherited::Destroy();
}

void TTestBand::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove) {
    // The three checks are independent because one component can fill several roles, such as being
    // both Linked and the reserve's Band.
    if (component == FLinked) FLinked = nullptr;
    if (component == FReserveSpace->Band()) FReserveSpace->SetBand(nullptr);
    // The page is going away, so the pointer is just dropped; a later SetParent then won't call
    // Unregister on it.
    if (component == FPage) FPage = nullptr;
  }
}

void TTestBand::Loaded() {
  Log() << QStringLiteral("Loaded ") + Name();
  inherited::Loaded();
}

// ---- label ---------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TTestLabel, c) {
  for (const char* name : {"Align", "Caption", "Color", "Font", "ParentColor", "ParentFont", "Visible", "OnClick"})
    c.Publish(name);
  c.Float("Ratio", &TTestLabel::Ratio, &TTestLabel::SetRatio);
  c.Enum("Alignment", &TTestLabel::Alignment, &TTestLabel::SetAlignment, AlignmentInfo).Default(taLeftJustify);
  c.Set("Style", &TTestLabel::Style, &TTestLabel::SetStyle, TestStyleInfo).Default(0);
  c.Char("Letter", &TTestLabel::Letter, &TTestLabel::SetLetter).Default('A');
  c.Int64("Big", &TTestLabel::Big, &TTestLabel::SetBig).Default(0);
  c.Strings("Lines", &TTestLabel::LinesPtr);
  c.Component("Target", &TTestLabel::Target, &TTestLabel::SetTarget);
  c.Event("OnDraw", &TTestLabel::OnDraw);
}

TTestLabel::TTestLabel(TComponent* owner) : TGraphicControl(owner) {}

void TTestLabel::SetParent(TWinControl* parent) {
  if (parent && !dynamic_cast<TTestBand*>(parent)) throw EAbort();
  inherited::SetParent(parent);
}

void TTestLabel::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  // Reading takes all bytes left in the stream. Empty Data is not written, so loading such a form
  // leaves Data untouched.
  filer.DefineBinaryProperty(
      QStringLiteral("Data"), [this](TStream& s) { Data = s.ReadBytes(s.Remaining()); },
      [this](TStream& s) { s.WriteBytes(Data); }, !Data.isEmpty());
  // Legacy: read and dropped.
  filer.DefineProperty(QStringLiteral("AutoSize"), [](TReader& r) { r.ReadBoolean(); }, nullptr, false);
}

void TTestLabel::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == FTarget) FTarget = nullptr;
}

void TTestLabel::Loaded() {
  Log() << QStringLiteral("Loaded ") + Name();
  // Captures the name at this moment: a Target not yet set gives an empty string, even if it is
  // assigned later.
  TargetAtLoaded = FTarget ? FTarget->Name() : QString();
  inherited::Loaded();
}

void TTestLabel::Click() {
  Log() << QStringLiteral("Click ") + Name();
  ++Clicks;
  inherited::Click();
}

// ---- var -----------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TTestVar, c) {
  c.Component("Source", &TTestVar::Source, &TTestVar::SetSource);
  c.Integer("Level", &TTestVar::Level, &TTestVar::SetLevel).Default(0);
}

void TTestVar::SetSource(TTestLabel* l) {
  FSource = l;
  // Asks the label to report its removal even if it has a different owner; otherwise FSource could
  // dangle. A replaced source may still report, but then fails the comparison in Notification.
  if (l) l->FreeNotification(this);
}

void TTestVar::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == FSource) FSource = nullptr;
}

// TTestReserve is not in the list, as the band's constructor creates it directly.
void RegisterTestClasses() {
  RegisterClasses({&TTestForm::StaticClass(), &TTestPage::StaticClass(), &TTestBand::StaticClass(),
                   &TTestLabel::StaticClass(), &TTestVar::StaticClass(), &TPanel::StaticClass()});
}

} // namespace qel::test
