#pragma once
// Print jobs drawn into PDF files, and the PDF file printer: a printer that writes each job to a
// PDF file, for users without a print server and for batch runs.
//
// The PDF printer is listed only when the environment variable QEL_PDF_PRINTER is set. Its value
// is either a file name ending in ".pdf", which every job replaces, or a folder, where each job
// makes a new file named after its title ("Sales.pdf", then "Sales (2).pdf", ...).
#include "platform/printers/PrnBackend.h"

#include <QString>
#include <memory>

class QSaveFile;

namespace qel {

// A job whose pages go to a PDF file; each page takes the paper and orientation in force when it starts.
class TPdfJobDevice : public TPrintJobDevice {
public:
  // Writes to fileName directly.
  TPdfJobDevice(const QString& fileName, const TPrinterCaps& caps, const DEVMODEW& dm);
  // Writes to an opened output that the caller keeps alive.
  TPdfJobDevice(QIODevice* output, const TPrinterCaps& caps, const DEVMODEW& dm);
  ~TPdfJobDevice() override;
  PdfDevice& Pdf() { return *FPdf; }

protected:
  GdiDevice& Inner() override { return *FPdf; }
  void ApplyPage(const TPrinterPage& page) override;

private:
  std::unique_ptr<PdfDevice> FPdf;
};

class TPdfPrinterBackend : public TPrinterBackend {
public:
  static constexpr const char* EnvironmentVariable = "QEL_PDF_PRINTER";
  static constexpr const char* DefaultName = "PDF File";

  // output: a file name ending in ".pdf", or a folder.
  explicit TPdfPrinterBackend(const QString& output, const QString& name = QString::fromLatin1(DefaultName),
                              Integer defaultPaper = DMPAPER_LETTER);
  ~TPdfPrinterBackend() override;
  // The printer that QEL_PDF_PRINTER asks for, with the paper of PAPERSIZE or /etc/papersize
  // (Letter when neither names one of the printer's papers); null when the variable is empty.
  static std::unique_ptr<TPdfPrinterBackend> FromEnvironment();
  // The code of the printer's paper with this name, in any case: a form name ("A4", "Envelope DL")
  // or the system's paper configuration's name ("a4", "letter", "comm10", "dl", "11x17"); 0 when none.
  static Integer PaperCodeForName(const QString& name);

  QString DriverName() const override { return QStringLiteral("PDF"); }
  QStringList PrinterNames() override { return {FName}; }
  // The PDF printer counts as set up by the user, so it is the default when no other printer is.
  QString DefaultPrinterName() override { return FName; }
  QString PortName(const QString& printer) override;
  bool Capabilities(const QString& printer, TPrinterCaps& caps) override;
  DEVMODEW DefaultDevMode(const QString& printer, const TPrinterCaps& caps) override;
  std::unique_ptr<TPrintJobDevice> StartJob(const QString& printer, const QString& title, const TPrinterCaps& caps,
                                            const DEVMODEW& dm) override;

  const QString& Output() const { return FOutput; }
  // The file of the last job that was written.
  const QString& LastFileName() const { return FLastFileName; }
  // The file a job of this title goes to now.
  QString FileNameForTitle(const QString& title) const;

private:
  friend class TPdfFileJob;
  QString FOutput;
  QString FName;
  Integer FDefaultPaper;
  QString FLastFileName;
};

// A title made into a file name: no folder separators or control characters, no leading dot,
// at most 120 characters and 200 bytes; "Untitled" when nothing remains.
QString FileNameFromTitle(const QString& title);

} // namespace qel
