// A report built with the band manager and the label utility runs: the dropped labels print the
// records of the page's data, on the Detail band and on the sub band added below it.
#include "design/PageMan.h"
#include "design/QelDrop.h"

#include "data/WmrVarKinds.h"
#include "output/QelDump.h"
#include "platform/db/DbMemory.h"
#include "platform/ide/Dialogs.h"
#include "platform/ide/FormDesigner.h"
#include "tests/design/DesignTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace qel::test {
namespace {

class DesignedReportRunTest : public DesignTest {
protected:
  void TearDown() override {
    Drop.reset();
    Manager.reset();
    Designer.reset();
    DesignTest::TearDown();
  }
  std::unique_ptr<TFormDesigner> Designer;
  TComponentPtr<TWmrPageManager> Manager;
  TComponentPtr<TQelDropLabels> Drop;
};

TEST_F(DesignedReportRunTest, DroppedLabelsPrintTheRecords) {
  TWmrGrouppage* page = MakeDesignPage();
  Designer = std::make_unique<TFormDesigner>(Form());
  Manager.reset(NewComponent<TWmrPageManager>(nullptr));
  Manager->SetPage(page);
  Manager->SetPageDesigner(Designer.get());
  page->SetPageManager(Manager.get());
  Manager->UpdateLists();

  auto* table = NewComponent<TQelMemDataSet>(Form());
  table->SetName(QStringLiteral("Orders"));
  table->FieldDefs().Add(QStringLiteral("Item"), ftString, 10);
  for (const char* item : {"apple", "pear"}) table->AppendRecord({QString::fromLatin1(item)});
  auto* source = NewComponent<TDataSource>(Form());
  source->SetName(QStringLiteral("OrdersSource"));
  source->SetDataSet(table);
  page->SetDataSource(source);
  auto* item = NewComponent<TWmrDBVar>(Form());
  item->SetName(QStringLiteral("ItemVar"));
  item->SetParent(page);
  item->SetDataSource(source);
  item->SetDataField(QStringLiteral("Item"));
  item->SetUpdateLevel(page->Detail()->Updatelevel());

  // A sub band below the Detail band, from the band manager.
  Manager->BandList->SetItemIndex(Manager->BandList->IndexOfObject(page->Detail()));
  Manager->BandListPopup->Popup();
  Manager->Below1->Click();
  auto* sub = dynamic_cast<TWmrBand*>(Form()->FindComponent(QStringLiteral("DetailSub")));
  ASSERT_NE(sub, nullptr);

  // The variable dropped on both bands.
  Drop.reset(NewComponent<TQelDropLabels>(nullptr));
  Drop->Page = page;
  Drop->FillComboBoxes();
  for (TWmrBand* band : {page->Detail(), sub}) {
    const Integer row = Drop->QelVariableList->IndexOfObject(item);
    ASSERT_GE(row, 0);
    Drop->QelVariableList->ClearSelection();
    Drop->SelectedList.clear();
    Drop->QelVariableList->SetSelected(row, true);
    Drop->QelVariableListClick();
    Drop->DropLabels(band, 8, 2);
    ASSERT_EQ(Drop->VarLabelList.size(), 1u);
  }

  // Run it as an application would.
  Form()->SetDesigning(false);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("designed.qel"));
  auto* report = static_cast<TWmrReport*>(page->Parent());
  report->SetPrompt(false);
  page->PageSetup()->SetDestination(destFile);
  page->SetQelFileName(file);
  report->Run();

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  TMemoryStream m;
  m.WriteBytes(f.readAll());
  m.SetPosition(0);
  QString listing;
  QTextStream out(&listing);
  ASSERT_TRUE(QelDumpStream(m, out));
  out.flush();
  // Each record twice: once on the Detail band, once on its sub band.
  EXPECT_EQ(listing.count(QStringLiteral("\"apple\"")), 2) << listing.toStdString();
  EXPECT_EQ(listing.count(QStringLiteral("\"pear\"")), 2);
  EXPECT_LT(listing.indexOf(QStringLiteral("\"apple\"")), listing.indexOf(QStringLiteral("\"pear\"")));
}

} // namespace
} // namespace qel::test
