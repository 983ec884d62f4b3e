/*
 * Gives a test a fresh fake back end with two printers: Office has the standard capabilities,
 * Label is cut down to one paper, one bin, 203 dpi and no duplex. Teardown aborts a job still
 * running before it takes the back ends away.
 */
#pragma once
// The process-wide printer on test printers, with an empty printer-information cache.
#include "output/QelPrnInfo_p.h"
#include "platform/printers/PrnTest.h"
#include "platform/printers/Printers.h"

#include <gtest/gtest.h>

namespace qel::test {

class PrintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    auto backend = std::make_unique<TTestPrinterBackend>();
    // Borrowed pointer, taken before ownership moves into the list handed to the printer.
    Backend = backend.get();
    Backend->AddPrinter(TTestPrinterBackend::StandardPrinter(QStringLiteral("Office")));
    TTestPrinter label = TTestPrinterBackend::StandardPrinter(QStringLiteral("Label"));
    label.Caps.Papers.resize(1);  // Letter only
    label.Caps.Bins.resize(1);
    label.Caps.Resolutions = {{203, 203}};
    label.Caps.DefaultResolution = {203, 203};
    label.Caps.Duplex = false;
    // Worked out after the cuts, so the defaults fit the reduced capabilities.
    label.Defaults = TTestPrinterBackend::DefaultsFor(label.Caps);
    Backend->AddPrinter(label);
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    backends.push_back(std::move(backend));
    Printer().SetBackends(std::move(backends));
    QelClearPrinterInfoCache();
  }
  void TearDown() override {
    if (Printer().Printing()) Printer().Abort();
    Printer().SetBackends({});
    QelClearPrinterInfoCache();
  }
  // An unknown name selects index -1, which is what indexOf returns.
  void Select(const QString& name) { Printer().SetPrinterIndex(static_cast<Integer>(Printer().Printers().indexOf(name))); }

  TTestPrinterBackend* Backend = nullptr;
};

} // namespace qel::test
