#include "platform/printers/PrnPdf.h"

#include "platform/printers/PrnPapers.h"
#include "platform/rtl/RtlExceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qel {

// ---- TPdfJobDevice ----

TPdfJobDevice::TPdfJobDevice(const QString& fileName, const TPrinterCaps& caps, const DEVMODEW& dm)
    : TPrintJobDevice(caps, dm), FPdf(std::make_unique<PdfDevice>(fileName, Page().Setup)) {
  FPdf->SetCreator(QStringLiteral("Qel Reporter"));
  ApplyDevMode();
}

TPdfJobDevice::TPdfJobDevice(QIODevice* output, const TPrinterCaps& caps, const DEVMODEW& dm)
    : TPrintJobDevice(caps, dm), FPdf(std::make_unique<PdfDevice>(output, Page().Setup)) {
  FPdf->SetCreator(QStringLiteral("Qel Reporter"));
  ApplyDevMode();
}

TPdfJobDevice::~TPdfJobDevice() = default;

void TPdfJobDevice::ApplyPage(const TPrinterPage& page) { FPdf->SetPageSetup(page.Setup); }

// ---- the PDF file printer ----

QString FileNameFromTitle(const QString& title) {
  QString name;
  for (QChar c : title) {
    if (c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\'))
      name += QLatin1Char('_');
    else
      name += c;
  }
  name = name.trimmed();
  while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  // A file name may have 255 bytes; leave room for " (99999).pdf". Never split a surrogate pair.
  qsizetype n = 0, bytes = 0;
  while (n < name.size() && n < 120) {
    const qsizetype width = name.at(n).isHighSurrogate() && n + 1 < name.size() ? 2 : 1;
    const qsizetype more = name.mid(n, width).toUtf8().size();
    if (n + width > 120 || bytes + more > 200) break;
    bytes += more;
    n += width;
  }
  name.truncate(n);
  name = name.trimmed();
  return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

// Holds the output file; a base of the job so that it outlives the PDF writer that writes into it.
struct TPdfOutputFile {
  std::unique_ptr<QSaveFile> File;
};

// Writes beside the target and replaces it only when the job ends well, so an aborted or failed
// job never leaves a half-written file or spoils an earlier one (an uncommitted file is dropped).
class TPdfFileJob : private TPdfOutputFile, public TPdfJobDevice {
public:
  TPdfFileJob(TPdfPrinterBackend& backend, std::unique_ptr<QSaveFile> file, const TPrinterCaps& caps,
              const DEVMODEW& dm)
      : TPdfOutputFile{std::move(file)}, TPdfJobDevice(TPdfOutputFile::File.get(), caps, dm), FBackend(backend) {}

  void Deliver() override {
    if (!File || !File->isOpen()) return;
    const QString name = File->fileName();
    // The PDF writer does not look at what its writes return: a refused write (a full disk) shows
    // only in the file's error state, and committing would keep the truncated file as a success.
    const bool flushed = File->flush();
    if (!flushed || File->error() != QFileDevice::NoError || File->size() < File->pos()) {
      const QString error = File->error() != QFileDevice::NoError ? File->errorString()
                                                                  : QStringLiteral("the disk did not take all of it");
      File->cancelWriting();
      throw EPrinter(QStringLiteral("Cannot write the file \"%1\": %2").arg(name, error));
    }
    if (!File->commit()) throw EPrinter(QStringLiteral("Cannot write the file \"%1\": %2").arg(name, File->errorString()));
    FBackend.FLastFileName = name;
  }

  void Cancel() override {
    if (File && File->isOpen()) File->cancelWriting();
  }

private:
  TPdfPrinterBackend& FBackend;
};

namespace {
// The printer's papers in the order it lists them.
const Integer PaperCodes[] = {1, 5, 7, 8, 9, 11, 12, 13, 3, 6, 14, 20, 27, 28, 34, 37, 70, 66};
} // namespace

TPdfPrinterBackend::TPdfPrinterBackend(const QString& output, const QString& name, Integer defaultPaper)
    : FOutput(output), FName(name), FDefaultPaper(defaultPaper) {}

TPdfPrinterBackend::~TPdfPrinterBackend() = default;

std::unique_ptr<TPdfPrinterBackend> TPdfPrinterBackend::FromEnvironment() {
  const QString output = qEnvironmentVariable(EnvironmentVariable);
  if (output.isEmpty()) return nullptr;
  QString paper = qEnvironmentVariable("PAPERSIZE").trimmed();
  if (paper.isEmpty()) {
    QFile file(QStringLiteral("/etc/papersize"));
    if (file.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : file.read(4096).split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty() && !text.startsWith(QLatin1Char('#'))) {
          paper = text;
          break;
        }
      }
    }
  }
  const Integer code = PaperCodeForName(paper);
  return std::make_unique<TPdfPrinterBackend>(output, QString::fromLatin1(DefaultName),
                                              code != 0 ? code : DMPAPER_LETTER);
}

Integer TPdfPrinterBackend::PaperCodeForName(const QString& name) {
  // The names of the system's paper configuration (PAPERSIZE, /etc/papersize) for the sizes the
  // printer has; "b5" there is ISO B5, the size of the B5 envelope.
  static const struct {
    const char* name;
    Integer code;
  } aliases[] = {
      {"letter", 1},     {"legal", 5},      {"executive", 7}, {"a3", 8},      {"a4", 9},        {"a5", 11},
      {"jisb4", 12},     {"jisb5", 13},     {"tabloid", 3},   {"11x17", 3},   {"statement", 6}, {"halfletter", 6},
      {"folio", 14},     {"comm10", 20},    {"dl", 27},       {"c5", 28},     {"b5", 34},       {"monarch", 37},
      {"a6", 70},        {"a2", 66},
  };
  const QString key = name.trimmed();
  if (key.isEmpty()) return 0;
  for (const auto& a : aliases)
    if (key.compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0) return a.code;
  for (Integer code : PaperCodes)
    if (const TPaperForm* f = FindPaperForm(code); f && key.compare(f->Name, Qt::CaseInsensitive) == 0) return code;
  return 0;
}

QString TPdfPrinterBackend::PortName(const QString&) { return FOutput; }

bool TPdfPrinterBackend::Capabilities(const QString& printer, TPrinterCaps& caps) {
  if (printer != FName) return false;
  caps = TPrinterCaps();
  for (Integer code : PaperCodes) {
    const TPaperForm* f = FindPaperForm(code);
    if (f) caps.Papers.push_back({f->Code, f->Name, f->Width, f->Length, 0, 0, 0, 0, {}});
  }
  caps.Papers.push_back({DMPAPER_USER, QStringLiteral("Custom"), 2159, 2794, 0, 0, 0, 0, {}});
  caps.Bins.push_back({DMBIN_UPPER, QStringLiteral("Upper"), {}});
  caps.Resolutions = {{72, 72}, {150, 150}, {300, 300}, {600, 600}};
  caps.DefaultResolution = {600, 600};
  caps.MaxCopies = 9999;
  caps.Duplex = false;
  caps.Color = true;
  return true;
}

DEVMODEW TPdfPrinterBackend::DefaultDevMode(const QString&, const TPrinterCaps& caps) {
  DEVMODEW dm = DevModeFromCaps(caps);
  if (const TPrinterPaper* paper = caps.PaperByCode(FDefaultPaper)) {
    dm.dmPaperSize = static_cast<SHORT>(paper->Code);
    SetDevModeFormName(dm, paper->Name);
  }
  return dm;
}

QString TPdfPrinterBackend::FileNameForTitle(const QString& title) const {
  const QFileInfo info(FOutput);
  if (FOutput.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && !info.isDir()) return FOutput;
  const QDir dir(FOutput);
  const QString base = FileNameFromTitle(title);
  QString name = dir.filePath(base + QStringLiteral(".pdf"));
  for (int n = 2; QFileInfo::exists(name) && n < 100000; ++n)
    name = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
  return name;
}

std::unique_ptr<TPrintJobDevice> TPdfPrinterBackend::StartJob(const QString& printer, const QString& title,
                                                              const TPrinterCaps& caps, const DEVMODEW& dm) {
  if (printer != FName) throw EPrinter(QStringLiteral("Printer selected is not valid"));
  const QString fileName = FileNameForTitle(title);
  auto file = std::make_unique<QSaveFile>(fileName);
  if (!file->open(QIODevice::WriteOnly))
    throw EPrinter(QStringLiteral("Cannot create the file \"%1\": %2").arg(fileName, file->errorString()));
  return std::make_unique<TPdfFileJob>(*this, std::move(file), caps, dm);
}

} // namespace qel
