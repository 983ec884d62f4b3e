/*
 * Runs reports with the prompt and preview replaced by counting handlers, keeps the recorded page
 * file and turns its listing into texts for each page. SetUp installs the handlers; TearDown first
 * drains the queued actions, which may still use the fixture, and then clears the handlers and the
 * file. Queued actions travel through the Qt event loop, and Pending counts those not yet run.
 */
#include "tests/design/ToolReportSupport.h"

#include "output/QelDump.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

namespace qel::test {

void ToolReportTest::SetUp() {
  DesignTest::SetUp();
  CustomPrompt = [this](TWmrPage*, bool& result) {
    ++Prompts;
    result = true;
  };
  CustomPreview = TakingPreview();
}

TWmrOverrideEvent ToolReportTest::TakingPreview() {
  return [this](TWmrPage* page) {
    ++Previews;
    page->OnUpdateStatus = TWmrOnUpdateStatus([this](TWmrPage* p, TWmrStatus status) {
      // Only the first finished pass is kept; a later one finds File set.
      if (status == ssEnd && !File) File = p->TakePreviewFile();
    });
  };
}

void ToolReportTest::TearDown() {
  DrainAfterMessages();
  CustomPrompt = {};
  CustomPreview = {};
  File.reset();
  DesignTest::TearDown();
}

QString ToolReportTest::Listing() const {
  QString all;
  if (!File) return all;
  QTextStream out(&all);
  QelDumpFile(*File, out);
  out.flush();
  return all;
}

std::vector<QStringList> ToolReportTest::PageTexts() const {
  std::vector<QStringList> pages;
  static const QRegularExpression text(QStringLiteral("^\\d+\\s+(?:Textout|ExtTextout|TextRect|PTextout|TextJustify)\\b[^\"]*\"((?:[^\"\\\\]|\\\\.)*)\""));
  static const QRegularExpression page(QStringLiteral("^\\s*(?:page|Page|PAGE)\\b"));
  for (const QString& line : Listing().split(QLatin1Char('\n'))) {
    if (page.match(line).hasMatch()) pages.emplace_back();
    const QRegularExpressionMatch m = text.match(line);
    if (!m.hasMatch()) continue;
    // Texts listed before any page heading still get a page.
    if (pages.empty()) pages.emplace_back();
    QString s = m.captured(1);
    s.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    pages.back() << s;
  }
  return pages;
}

QStringList ToolReportTest::Texts() const {
  QStringList all;
  for (const QStringList& p : PageTexts()) all << p;
  return all;
}

namespace {
int Pending = 0;

void Queue(int delay, std::function<void()> action) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [delay, action = std::move(action)]() mutable {
        // A delay of 3 is posted three times and runs on the third delivery; 0 and 1 both run on
        // the first.
        if (delay > 1) return Queue(delay - 1, std::move(action));
        // Lowered before the action runs, so an action that drains the queue does not wait for
        // itself.
        --Pending;
        action();
      },
      Qt::QueuedConnection);
}
} // namespace

void AfterMessages(int delay, std::function<void()> action) {
  ++Pending;
  Queue(delay, std::move(action));
}

void DrainAfterMessages() {
  while (Pending > 0) QCoreApplication::processEvents();
}

::testing::AssertionResult InOrder(const QStringList& texts, const QStringList& expected) {
  qsizetype at = 0;
  for (const QString& e : expected) {
    const qsizetype found = texts.indexOf(e, at);
    if (found < 0)
      return ::testing::AssertionFailure() << "\"" << e.toStdString() << "\" missing after position " << at
                                           << " in: " << texts.join(QStringLiteral(" | ")).toStdString();
    // The search goes on behind the match, so a text expected twice must occur twice.
    at = found + 1;
  }
  return ::testing::AssertionSuccess();
}

} // namespace qel::test
