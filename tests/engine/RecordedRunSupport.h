#pragma once
// A whole report run recorded into a Qel file, read back through the file's record listing: pages
// of 300 pixels (100 per inch, no top or bottom margin) with page header, details and page footer
// of 50 pixels each, so three details fit a page; the report header is hidden.
#include "output/QelDump.h"
#include "platform/db/DbMemory.h"
#include "platform/rtl/RtlStreams.h"
#include "tests/engine/EngineTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace qel::test {

// The record listing of a Qel file; empty when there is no such file.
inline QString Listing(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return {};
  TMemoryStream m;
  m.WriteBytes(f.readAll());
  m.SetPosition(0);
  QString all;
  QTextStream out(&all);
  QelDumpStream(m, out);
  out.flush();
  return all;
}

// The page's report at 100 pixels per inch, run without the destination prompt, on custom paper
// height inches long without top or bottom margin; returns the report.
inline TWmrReport* PrepareRun(TWmrGrouppage* page, Double height, TWmrDestination destination) {
  auto* report = static_cast<TWmrReport*>(page->Parent());
  report->SetPixelsPerInchR(100);
  report->SetPrompt(false);
  TWmrPageSetup* s = page->PageSetup();
  s->SetTopMargin(0);
  s->SetBottomMargin(0);
  s->SetSize(psCustom);
  s->SetHeight(height);
  s->SetDestination(destination);
  return report;
}

// A memory table "Orders" of one integer field "Id", holding 1 .. rows.
inline TQelMemDataSet* OrdersTable(TComponent* owner, int rows = 0) {
  auto* table = NewComponent<TQelMemDataSet>(owner);
  table->SetName(QStringLiteral("Orders"));
  table->FieldDefs().Add(QStringLiteral("Id"), ftInteger);
  for (int i = 1; i <= rows; ++i) table->AppendRecord({i});
  return table;
}

class RecordedRunTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Page = MakePage();
    Report = PrepareRun(Page, 3, destFile);
    FileName = Dir.filePath(QStringLiteral("run.qel"));
    Page->SetQelFileName(FileName);
    for (TWmrBand* b : {Page->Head(), Page->PageHead(), Page->Detail(), Page->PageFoot(), Page->Foot()}) b->SetHeight(50);
    Page->Head()->SetVisible(false);
  }
  // Each main band gets its own level, as the design tools give them.
  void GiveLevels() {
    for (TWmrBand* b : {Page->Head(), Page->PageHead(), Page->Detail(), Page->PageFoot(), Page->Foot()}) {
      auto* level = NewComponent<TWmrLevel>(Form());
      level->SetName(b->Name() + QStringLiteral("Level"));
      level->SetParent(Page);
      b->SetUpdatelevel(level);
    }
  }
  QString Listing() const { return test::Listing(FileName); }

  QTemporaryDir Dir;
  QString FileName;
  TWmrGrouppage* Page = nullptr;
  TWmrReport* Report = nullptr;
};

} // namespace qel::test
