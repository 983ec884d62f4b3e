#pragma once
// How the page setup reaches the process's printer: the printer's count, its settings as a
// printer setup record, and its resolution. Replaceable so that a run (and a test) can stand in
// another printer.
#include "output/QelSetup.h"

#include <memory>

namespace qel {

class TPageSetupPrinter {
public:
  virtual ~TPageSetupPrinter() = default;
  virtual Integer PrinterCount() = 0;
  // The current printer's settings into the record (its unprintable borders included).
  virtual void GetData(TQelPrinterSetup& setup) = 0;
  // The flagged values of the record onto the current printer.
  virtual void SetData(const TQelPrinterSetup& setup) = 0;
  // Horizontal dots per inch of the current printer.
  virtual Integer LogPixelsX() = 0;
};

TPageSetupPrinter& PageSetupPrinter();
// Installs another printer link; nullptr restores the process printer's.
void SetPageSetupPrinter(std::unique_ptr<TPageSetupPrinter> printer);

} // namespace qel
