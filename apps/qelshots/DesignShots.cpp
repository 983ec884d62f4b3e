/*
 * Builds a form in design mode with a report, a data set and four field variables, works the band
 * manager and the label utility on it through their own lists and menus, and saves a picture of
 * each tool's window. Posted messages are processed between the steps, because later steps use
 * what the earlier ones left to them. The result is the number of pictures not saved, or 2 if the
 * report got no page.
 */
#include "apps/qelshots/DesignShots.h"

#include "design/PageMan.h"
#include "design/QelDrop.h"
#include "design/QelFormWindow.h"
#include "data/WmrVarKinds.h"
#include "platform/db/DbMemory.h"
#include "platform/ide/FormDesigner.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

using namespace qel;

namespace {

// The manager's command on a row of its band list, as the popup runs it.
void OnRow(TWmrPageManager* manager, TWmrBand* band, TMenuItem* TWmrPageManager::*entry) {
  manager->BandList->SetItemIndex(manager->BandList->IndexOfObject(band));
  manager->BandListPopup->Popup();
  (manager->*entry)->Click();
  ProcessPostedMessages();
}

bool Save(QWidget* window, const QDir& out, const char* name) {
  // Lets pending layout and paint events run first, so the picture shows the window's current
  // state.
  QApplication::processEvents();
  const bool saved = window->grab().save(out.filePath(QString::fromLatin1(name)));
  if (!saved) std::fprintf(stderr, "%s: not saved\n", name);
  return saved;
}

} // namespace

int DrawDesignTools(const QDir& out) {
  QelInstallFormWindows();
  // A report dropped on a designed form gets its page and main bands from the design surface.
  TComponentPtr<TForm> form(NewComponent<TForm>(nullptr));
  form->SetName(QStringLiteral("InvoiceForm"));
  form->SetDesigning(true);
  TFormDesigner designer(form.get());
  auto* report = NewComponent<TWmrReport>(form.get());
  report->SetName(QStringLiteral("WmrReport1"));
  report->SetParent(form.get());
  report->SetBounds(0, 0, 640, 420);
  // The design surface adds the page in answer to a posted message, so the queue must run before
  // Page() is asked for.
  ProcessPostedMessages();
  auto* page = dynamic_cast<TWmrGrouppage*>(report->Page());
  if (!page) {
    std::fprintf(stderr, "the designed report has no page\n");
    return 2;
  }
  auto* manager = NewComponent<TWmrPageManager>(Application());
  manager->SetPage(page);
  manager->SetPageDesigner(&designer);
  page->SetPageManager(manager);

  auto* orders = NewComponent<TQelMemDataSet>(form.get());
  orders->SetName(QStringLiteral("Orders"));
  orders->FieldDefs().Add(QStringLiteral("Customer"), ftString, 30);
  orders->FieldDefs().Add(QStringLiteral("OrderDate"), ftDateTime);
  orders->FieldDefs().Add(QStringLiteral("Amount"), ftCurrency);
  orders->FieldDefs().Add(QStringLiteral("Paid"), ftBoolean);
  auto* source = NewComponent<TDataSource>(form.get());
  source->SetName(QStringLiteral("OrdersSource"));
  source->SetDataSet(orders);
  page->SetDataSource(source);
  page->UpdateVarList();
  for (const char* field : {"Customer", "OrderDate", "Amount", "Paid"}) {
    auto* var = NewComponent<TWmrDBVar>(form.get());
    // The field name gives the variable's name: Customer becomes CustomerVar.
    var->SetName(QString::fromLatin1(field) + QStringLiteral("Var"));
    var->SetParent(page);
    var->SetDataSource(source);
    var->SetDataField(QString::fromLatin1(field));
    var->SetUpdateLevel(page->Detail()->Updatelevel());
  }

  // A group, a sub band below the Detail band, a sub data band still without data, an overlay.
  manager->UpdateLists();
  manager->GroupAddClick();
  ProcessPostedMessages();
  OnRow(manager, page->Detail(), &TWmrPageManager::Below1);
  // Done by hand, as the entry wanted here is an item inside a submenu and not a member OnRow
  // could take. If the submenu is empty, the step is skipped.
  manager->BandList->SetItemIndex(manager->BandList->IndexOfObject(page->Detail()));
  manager->BandListPopup->Popup();
  if (manager->AddDataBand1->Count() > 0) manager->AddDataBand1->Items(0)->Click();
  ProcessPostedMessages();
  OnRow(manager, page->Detail(), &TWmrPageManager::PrintFirst1);
  manager->Show();
  manager->BandList->SetItemIndex(manager->BandList->IndexOfObject(page->Detail()));
  int failed = Save(QelFormWindowOf(manager), out, "band-manager.png") ? 0 : 1;

  // The utility on all variables of the page, two of them picked.
  auto* drop = NewComponent<TQelDropLabels>(Application());
  drop->Page = page;
  drop->FillComboBoxes();
  for (Integer row : {2, 0}) {
    // A row past the end is passed over: with two variables listed, only row 0 is picked.
    if (row >= drop->QelVariableList->Count()) continue;
    drop->QelVariableList->SetSelected(row, true);
    drop->QelVariableListClick();
  }
  drop->Show();
  failed += Save(QelFormWindowOf(drop), out, "label-utility.png") ? 0 : 1;

  // Both tools belong to Application(), not to the form, so they would outlive it if they were not
  // deleted here.
  TComponentDeleter()(drop);
  TComponentDeleter()(manager);
  Application()->SetModalService(nullptr);
  Application()->SetFormWindowService(nullptr);
  // Objects released with deleteLater go only when this event is delivered, and no event loop is
  // running here to do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return failed;
}
