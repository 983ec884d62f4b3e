#pragma once
// The printers of a CUPS print server, through libcups: destinations, the default destination,
// capabilities from the destination's media (with margins), sources, resolutions, copies and
// sides, and jobs rendered to PDF and sent to the server with their options.
#include "platform/printers/PrnBackend.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace qel {

class TCupsPrinterBackend : public TPrinterBackend {
public:
  // server: a local socket path, or host[:port]; empty for the user's own server (CUPS_SERVER,
  // client.conf). Nothing is connected until the first question.
  explicit TCupsPrinterBackend(const QString& server = {});
  ~TCupsPrinterBackend() override;

  QString DriverName() const override { return QStringLiteral("CUPS"); }
  // "name" or "name/instance".
  QStringList PrinterNames() override;
  // The user's default destination from lpoptions, else the server's default. LPDEST and PRINTER
  // are not consulted here: the printer list applies them before asking the backend.
  QString DefaultPrinterName() override;
  // The destination's device URI, when the server tells it.
  QString PortName(const QString& printer) override;
  bool Capabilities(const QString& printer, TPrinterCaps& caps) override;
  DEVMODEW DefaultDevMode(const QString& printer, const TPrinterCaps& caps) override;
  std::unique_ptr<TPrintJobDevice> StartJob(const QString& printer, const QString& title, const TPrinterCaps& caps,
                                            const DEVMODEW& dm) override;

  // Whether the server answers.
  bool Available();
  // The job options that settings give on a printer ("media", "sides", ...), as sent with a job;
  // copies are always 1, since copies are made by printing the pages again.
  static std::vector<std::pair<QString, QString>> JobOptions(const TPrinterCaps& caps, const DEVMODEW& dm);

  struct Impl;

private:
  std::unique_ptr<Impl> FImpl;
};

} // namespace qel
