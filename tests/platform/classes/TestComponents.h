#pragma once
// Small components that exercise the framework the way the report components will: parent rules,
// deletion guards, registries kept through notifications, every kind of stored property.
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/RtlLists.h"

#include <QStringList>

namespace qel::test {

// Everything the test components want to report (Loaded order, destruction order, notices).
QStringList& Log();

enum TTestBorder { tbNone, tbBox, tbUnderLine };
inline constexpr const char* TestBorderNames[] = {"tbNone", "tbBox", "tbUnderLine"};
inline constexpr TEnumInfo TestBorderInfo("TTestBorder", TestBorderNames);
enum TTestStyle { tsBold, tsItalic, tsUnderline };
inline constexpr const char* TestStyleNames[] = {"tsBold", "tsItalic", "tsUnderline"};
inline constexpr TEnumInfo TestStyleInfo("TTestStyle", TestStyleNames);
using TTestStyles = TSet<TTestStyle>;
using TDrawEvent = TMethod<TObject*, bool&>;

class TTestBand;

// A font as the graphics layer would supply one.
class TTestFont : public TPersistent {
  QEL_CLASS(TTestFont, TPersistent)
public:
  explicit TTestFont(std::function<void()> onChange) : FOnChange(std::move(onChange)) {}
  const QString& Name() const { return FName; }
  void SetName(const QString& n) { if (n != FName) { FName = n; Changed(); } }
  Integer Size() const { return FSize; }
  void SetSize(Integer s) { if (s != FSize) { FSize = s; Changed(); } }
  void Assign(const TPersistent* source) override;

private:
  void Changed() { if (FOnChange) FOnChange(); }
  std::function<void()> FOnChange;
  QString FName = QStringLiteral("Arial");
  Integer FSize = 10;
};

// The root of the test definitions.
class TTestForm : public TForm {
  QEL_CLASS(TTestForm, TForm)
public:
  explicit TTestForm(TComponent* owner) : TForm(owner) {}

protected:
  void Loaded() override;
};

// Space a band demands below it: a nested persistent object with a reference.
class TTestReserve : public TPersistent {
  QEL_CLASS(TTestReserve, TPersistent)
public:
  TTestBand* Band() const { return FBand; }
  void SetBand(TTestBand* b) { FBand = b; }
  Integer BandCount() const { return FBandCount; }
  void SetBandCount(Integer n) { FBandCount = n; }
  Integer Space() const { return FSpace; }
  void SetSpace(Integer s) { FSpace = s; }
  // Stored only while there is a band; a defined property of a nested object.
  Integer Extra() const { return FExtra; }
  void SetExtra(Integer e) { FExtra = e; }

protected:
  void DefineProperties(TFiler& filer) override;

private:
  TTestBand* FBand = nullptr;
  Integer FBandCount = 1;
  Integer FSpace = 0;
  Integer FExtra = 0;
};

// A scroll box that keeps a registry of its bands, filled and emptied by their parent changes and
// by removal notices, and defined properties of its own ("Order", "NoDsgList", legacy "DataSet").
class TTestPage : public TScrollBox {
  QEL_CLASS(TTestPage, TScrollBox)
public:
  explicit TTestPage(TComponent* owner);
  std::vector<TTestBand*> Bands;
  Integer Order() const { return FOrder; }
  void SetOrder(Integer o) { FOrder = o; }
  TStringList& NoDsgList() { return FNoDsgList; }
  QString DroppedDataSet;
  std::vector<TMessage> Received;
  void Register(TTestBand* band);
  void Unregister(TTestBand* band);

protected:
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void WMAddBands(TMessage& m);

private:
  Integer FOrder = 0;
  TStringList FNoDsgList;
};

// A band: only a page may be its parent; at design time it refuses deletion unless AllowDelete.
class TTestBand : public TCustomPanel {
  QEL_CLASS(TTestBand, TCustomPanel)
public:
  explicit TTestBand(TComponent* owner);
  ~TTestBand() override;
  void SetParent(TWinControl* parent) override;
  TTestPage* Page() const { return FPage; }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool s) { FStretch = s; }
  TTestBorder BorderType() const { return FBorderType; }
  void SetBorderType(TTestBorder b) { FBorderType = b; }
  TTestReserve* ReserveSpace() const { return FReserveSpace.get(); }
  TTestBand* Linked() const { return FLinked; }
  void SetLinked(TTestBand* b) { FLinked = b; }
  bool AllowDelete = false;
  TNotifyEvent FOnBeforePrint;

protected:
  void BeforeDestruction() override;
  void Destroy() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

private:
  TTestPage* FPage = nullptr;
  bool FStretch = false;
  TTestBorder FBorderType = tbNone;
  std::unique_ptr<TTestReserve> FReserveSpace;
  TTestBand* FLinked = nullptr;
};

// A label with one property of every kind; only a band may be its parent.
class TTestLabel : public TGraphicControl {
  QEL_CLASS(TTestLabel, TGraphicControl)
public:
  explicit TTestLabel(TComponent* owner);
  void SetParent(TWinControl* parent) override;
  double Ratio() const { return FRatio; }
  void SetRatio(double r) { FRatio = r; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment a) { FAlignment = a; }
  TTestStyles Style() const { return FStyle; }
  void SetStyle(TTestStyles s) { FStyle = s; }
  QChar Letter() const { return FLetter; }
  void SetLetter(QChar c) { FLetter = c; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 b) { FBig = b; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool a) { FAutoSize = a; }
  TStringList& Lines() { return FLines; }
  TStringList* LinesPtr() const { return const_cast<TStringList*>(&FLines); }
  QByteArray Data;
  TTestBand* Target() const { return FTarget; }
  void SetTarget(TTestBand* b) { FTarget = b; }
  TDrawEvent OnDraw;
  QString TargetAtLoaded;
  Integer Clicks = 0;
  void Click() override;

protected:
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

private:
  double FRatio = 0;
  TAlignment FAlignment = taLeftJustify;
  TTestStyles FStyle;
  QChar FLetter = QLatin1Char('A');
  Int64 FBig = 0;
  bool FAutoSize = false;
  TStringList FLines;
  TTestBand* FTarget = nullptr;
};

// A non-visual component (no parent) with a reference to a control.
class TTestVar : public TComponent {
  QEL_CLASS(TTestVar, TComponent)
public:
  explicit TTestVar(TComponent* owner) : TComponent(owner) {}
  TTestLabel* Source() const { return FSource; }
  void SetSource(TTestLabel* l);
  Byte Level() const { return FLevel; }
  void SetLevel(Byte l) { FLevel = l; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TTestLabel* FSource = nullptr;
  Byte FLevel = 0;
};

void RegisterTestClasses();

} // namespace qel::test

#include <ostream>
// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
