#pragma once
// Labels on a report built in code, printed through the output job's canvas into a page file.
#include "data/WmrVarKinds.h"
#include "labels/WmrCtrl.h"
#include "output/QelDump.h"
#include "output/QelFile.h"
#include "output/QelOut.h"
#include "platform/rtl/RtlStreams.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/RecordedRunSupport.h"
#include "tests/output/printing/RecordingSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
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

// A whole report run recorded into a Qel file (no left margin either), every main band with a
// level of its own.
class LabelRun : public RecordedRunTest {
protected:
  void SetUp() override {
    RecordedRunTest::SetUp();
    Page->PageSetup()->SetLeftMargin(0);
    GiveLevels();
  }
  void ReadFrom(TDataSet* data) {
    Source = NewComponent<TDataSource>(Form());
    Source->SetDataSet(data);
    Page->SetDataSource(Source);
  }
  // A field of the page's data, refreshed with every record.
  TWmrDBVar* Column(const QString& field) {
    auto* var = NewComponent<TWmrDBVar>(Form());
    var->SetName(field + QStringLiteral("Var"));
    var->SetParent(Page);
    var->SetDataSource(Source);
    var->SetDataField(field);
    var->SetUpdateLevel(Page->Detail()->Updatelevel());
    return var;
  }
  template <class L>
  L* MakeLabel(TWmrBand* band, const QString& name, Integer left, Integer top, Integer width, Integer height) {
    auto* label = NewComponent<L>(Form());
    label->SetName(name);
    label->SetParent(band);
    label->SetBounds(left, top, width, height);
    return label;
  }
  // The records of the given names on each page ("page N" lines separate the pages).
  QStringList Records(const QStringList& names) const {
    QStringList records;
    for (const QString& line : Listing().split(u'\n')) {
      if (line.startsWith(QLatin1String("page "))) records << line.section(u' ', 0, 1);
      else if (!line.isEmpty() && line.at(0).isDigit() && names.contains(line.section(u' ', 1, 1))) records << line;
    }
    return records;
  }
  // The texts of each page, in drawing order.
  QStringList Texts() const {
    QStringList pages;
    static const QRegularExpression text(QStringLiteral("\"([^\"]*)\""));
    for (const QString& line : Listing().split(u'\n')) {
      if (line.startsWith(QStringLiteral("page "))) pages << QString();
      const auto found = text.match(line);
      if (found.hasMatch() && !pages.isEmpty() && line.contains(QStringLiteral("Text"))) {
        if (!pages.back().isEmpty()) pages.back() += QLatin1Char(' ');
        pages.back() += found.captured(1);
      }
    }
    return pages;
  }

  TDataSource* Source = nullptr;
};

inline std::string J(const QStringList& l) { return l.join(QStringLiteral("\n")).toStdString(); }

} // namespace qel::test
