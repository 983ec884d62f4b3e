/*
 * Sets up and tears down what the engine tests run on. SetUp registers the component classes,
 * hands a fake printer to the page setup and creates the host form. MakePage builds a report with
 * its page and five main bands on that form, or on one passed in, and MakeGroup adds a group with
 * its bands to such a page. TearDown frees the form first and only then takes the fake printer
 * away.
 */
#include "tests/engine/EngineTestSupport.h"

#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"
#include "platform/db/DbMemory.h"

namespace qel::test {

QEL_DEFINE_CLASS(TReportForm, c) {}

void EngineTest::SetUp() {
  // SetUp runs before each test, but a static initializer runs once per process, so the classes
  // are registered a single time. The comma expression gives the bool its value.
  static const bool registered =
      (RegisterClasses({&TReportForm::StaticClass(), &TDataSource::StaticClass(), &TQelMemDataSet::StaticClass()}), true);
  (void)registered;
  auto printer = std::make_unique<TFakePrinter>();
  // Taken before the move below empties the unique_ptr; without it Printer() could not reach the
  // fake.
  FPrinter = printer.get();
  SetPageSetupPrinter(std::move(printer));
  FForm = NewForm();
}

void EngineTest::TearDown() {
  FForm.reset();
  SetPageSetupPrinter(nullptr);
}

TComponentPtr<TReportForm> EngineTest::NewForm() const {
  TComponentPtr<TReportForm> form(NewComponent<TReportForm>(nullptr));
  form->SetName(QStringLiteral("Form1"));
  return form;
}

TWmrGrouppage* EngineTest::MakePage(TReportForm* form) {
  if (!form) form = FForm.get();
  auto* report = NewComponent<TWmrReport>(form);
  report->SetName(QStringLiteral("Report1"));
  report->SetParent(form);
  TWmrGrouppage* page = report->ToolAddPage();
  struct Main {
    const char* Name;
    void (TWmrPage::*Set)(TWmrBand*);
  };
  for (const Main& m : {Main{"Head", &TWmrPage::SetHead}, Main{"PageHead", &TWmrPage::SetPageHead},
                        Main{"Detail", &TWmrPage::SetDetail}, Main{"PageFoot", &TWmrPage::SetPageFoot},
                        Main{"Foot", &TWmrPage::SetFoot}}) {
    TWmrBand* band = MakeBand(page, QString::fromLatin1(m.Name));
    (page->*m.Set)(band);
  }
  return page;
}

TWmrReport* EngineTest::DropDesignedReport(Integer width, Integer height) {
  ProcessPostedMessages();
  FForm->SetDesigning(true);
  auto* report = NewComponent<TWmrReport>(FForm.get());
  report->SetName(QStringLiteral("WmrReport1"));
  report->SetParent(FForm.get());
  report->SetBounds(0, 0, width, height);
  ProcessPostedMessages();
  return report;
}

TWmrGroup* EngineTest::MakeGroup(TWmrPage* page, const QString& name, Integer level) {
  auto* group = NewComponent<TWmrGroup>(page->Owner());
  group->SetName(name);
  group->SetParent(page);
  group->SetLevel(level);
  group->AddBands(page);
  return group;
}

QStringList NamesOf(const std::vector<TWmrBand*>* list) {
  QStringList names;
  if (list)
    for (TWmrBand* b : *list) names << b->Name();
  return names;
}

} // namespace qel::test
