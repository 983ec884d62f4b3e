#pragma once
// What the engine tests share: a stand-in printer for the page setup, the host form of the
// report definitions, and a report built in code with every kind of band.
#include "engine/PSetup_p.h"
#include "engine/WmrRep.h"
#include "platform/controls/Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qel::test {

// A printer whose settings, borders and resolution a test chooses; it keeps what was applied.
class TFakePrinter : public TPageSetupPrinter {
public:
  TFakePrinter() : Current(std::make_unique<TQelPrinterSetup>()), Applied(std::make_unique<TQelPrinterSetup>()) {}
  Integer PrinterCount() override { return Count; }
  void GetData(TQelPrinterSetup& setup) override {
    setup.Assign(Current.get());
    setup.SetPrintAreas(Left, Top, Right, Bottom);
    setup.ClearSettings();
  }
  void SetData(const TQelPrinterSetup& setup) override {
    Applied->Assign(&setup);
    ++SetDataCalls;
  }
  Integer LogPixelsX() override { return Dpi; }

  Integer Count = 1;
  Integer Dpi = 300;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  std::unique_ptr<TQelPrinterSetup> Current;
  std::unique_ptr<TQelPrinterSetup> Applied;
  int SetDataCalls = 0;
};

// The form report definitions are read into.
class TReportForm : public TForm {
  QEL_CLASS(TReportForm, TForm)
public:
  explicit TReportForm(TComponent* owner) : TForm(owner) {}
};

// Installs a fake printer for the test's lifetime and gives it a form to build on.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  TFakePrinter* Printer() const { return FPrinter; }
  TReportForm* Form() const { return FForm.get(); }
  // A report with its group page and the five main bands.
  TWmrGrouppage* MakePage(TReportForm* form = nullptr);
  template <class B = TWmrBand>
  B* MakeBand(TWmrPage* page, const QString& name, TWmrBand* attachedTo = nullptr) {
    auto* band = NewComponent<B>(page->Owner());
    band->SetName(name);
    band->SetParent(page);
    if (attachedTo) band->SetBand(attachedTo);
    return band;
  }
  TWmrGroup* MakeGroup(TWmrPage* page, const QString& name, Integer level);
  // Designs the test's form and drops a report on it at (0, 0) with the given size, after the
  // posted messages ran (its page and main bands exist then).
  TWmrReport* DropDesignedReport(Integer width = 400, Integer height = 200);
  TComponentPtr<TReportForm> NewForm() const;

private:
  TFakePrinter* FPrinter = nullptr;
  TComponentPtr<TReportForm> FForm;
};

// Names of the bands in list, in order.
QStringList NamesOf(const std::vector<TWmrBand*>* list);

} // namespace qel::test
