#pragma once
// Labels on a report built in code, printed through the output job's canvas into a page file.
#include "labels/WmrCtrl.h"
#include "output/QelDump.h"
#include "output/QelFile.h"
#include "output/QelOut.h"
#include "platform/rtl/RtlStreams.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/output/printing/RecordingSupport.h"

#include <QStringList>
#include <QTextStream>

namespace qel::test {

class LabelTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Page = MakePage();
    Band = Page->Detail();
    Band->SetBounds(0, 0, 600, 100);
    Out.SetDestination(adQelFile);
    Out.SetPixelsPerInchX(Page->PixelsPerInch());
    Out.SetPixelsPerInchY(Page->PixelsPerInch());
    Page->SetPrintTo(&Out);
    Page->SetXPos(50);
    Page->SetYPos(100);
    Out.BeginDoc();
  }
  void TearDown() override {
    Page->SetPrintTo(nullptr);
    EngineTest::TearDown();
  }
  template <class L = TWmrTextLabel>
  L* MakeLabel(const QString& name, Integer left, Integer top, Integer width, Integer height) {
    auto* label = NewComponent<L>(Form());
    label->SetName(name);
    label->SetParent(Band);
    label->SetBounds(left, top, width, height);
    return label;
  }
  // Ends the document and lists the records of every page; "page N" lines separate the pages.
  QStringList Finish(const QStringList& names = {}) {
    Out.EndPage();
    Out.EndDoc();
    TMemoryStream saved;
    Out.QelFile()->SaveToStream(saved);
    saved.SetPosition(0);
    QString text;
    QTextStream out(&text);
    QelDumpStream(saved, out);
    out.flush();
    QStringList records;
    bool inPage = false;
    for (const QString& line : text.split(u'\n')) {
      if (line.startsWith(QLatin1String("page "))) {
        inPage = true;
        if (!names.isEmpty()) records << line.section(u' ', 0, 1);
      } else if (inPage && !line.isEmpty() && line.at(0).isDigit()) {
        if (names.isEmpty() || names.contains(line.section(u' ', 1, 1))) records << line;
      }
    }
    return records;
  }

  TWmrGrouppage* Page = nullptr;
  TWmrBand* Band = nullptr;
  TQelOutput Out;
};

inline std::string J(const QStringList& l) { return l.join(QStringLiteral("\n")).toStdString(); }

} // namespace qel::test
