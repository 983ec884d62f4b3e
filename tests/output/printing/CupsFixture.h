#pragma once
// The process-wide printer on the private CUPS daemon's queues (scripts/test-services), with an
// empty printer-information cache; without the daemon the test is skipped (failed in CI).
#include "output/QelPrnInfo_p.h"
#include "platform/printers/PrnCups.h"
#include "platform/printers/Printers.h"
#include "tests/platform/printers/PrintersTestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qel::test {

class CupsPrintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!CupsTestDaemonRunning()) {
      if (InCi()) FAIL() << "the CUPS test daemon is not running at " << CupsTestSocket().toStdString();
      GTEST_SKIP() << "the CUPS test daemon is not running (scripts/test-services start)";
    }
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    backends.push_back(std::make_unique<TCupsPrinterBackend>(CupsTestSocket()));
    Printer().SetBackends(std::move(backends));
    QelClearPrinterInfoCache();
  }
  void TearDown() override {
    for (const QString& queue : FAddedQueues) RemoveCupsTestQueue(queue);
    if (Printer().Printing()) Printer().Abort();
    Printer().SetBackends({});
    QelClearPrinterInfoCache();
  }
  static void Select(const QString& queue) {
    const qsizetype i = Printer().Printers().indexOf(queue);
    ASSERT_GE(i, 0) << queue.toStdString();
    Printer().SetPrinterIndex(static_cast<Integer>(i));
  }
  // A job title that no earlier job of the daemon had.
  static QString UniqueTitle(const QString& prefix, const char* what) {
    return QStringLiteral("%1 %2 %3 %4").arg(prefix, QLatin1String(what)).arg(getpid()).arg(QDateTime::currentMSecsSinceEpoch());
  }
  // A queue of the test printer made for this test (listed by the printer at once), removed after it.
  QString AddQueue(const QString& prefix, const char* what) {
    const QString queue = QStringLiteral("%1%2%3").arg(prefix, QLatin1String(what)).arg(getpid());
    EXPECT_TRUE(AddCupsTestQueue(queue)) << queue.toStdString();
    FAddedQueues << queue;
    Printer().Refresh();
    return queue;
  }

private:
  QStringList FAddedQueues;
};

} // namespace qel::test
