/*
 * Lists CUPS queues, translates their IPP attributes into printer capabilities and DEVMODE
 * defaults, and prints by sending PDF files to the server. The backend's Impl holds the server
 * name and connection, and the jobs share it by reference, so it must outlive them. Capabilities
 * gives papers and bins the codes that a DEVMODE carries, and JobOptions maps those codes back to
 * the server's keywords. A TCupsJob creates a server job, lets the PDF device draw into a
 * temporary file, then uploads it in Deliver, or earlier when the options change between pages.
 * Server jobs not delivered are cancelled when the object is destroyed.
 */
#include "platform/printers/PrnCups.h"

#include "platform/printers/PrnPapers.h"
#include "platform/printers/PrnPdf.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFiles.h"
#include "platform/rtl/RtlMath.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <cups/cups.h>

namespace qel {

namespace {

// Fits a destination obtained singly, as from cupsGetNamedDest. Entries of a cupsGetDests2 array
// must not be wrapped in it, since the array is freed as a whole.
struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

// An instance is appended after a slash, as in "lab/draft". TCupsPrinterBackend::Impl::Dest splits
// the name at the first slash to find the same destination again.
QString DestName(const cups_dest_t* dest) {
  QString name = QString::fromUtf8(dest->name);
  if (dest->instance && *dest->instance) name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
  return name;
}

// libcups keeps just its latest error, so this must be read before another request replaces it.
QString LastError() {
  const char* text = cupsLastErrorString();
  return text && *text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

// A keyword value the user chose (lpoptions) or else the server's default.
QString DefaultKeyword(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* option) {
  if (const char* value = cupsGetOption(option, dest->num_options, dest->options)) return QString::fromUtf8(value);
  if (ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, option)) {
    // The attribute is formatted as text whatever its type, so a resolution arrives as "600dpi",
    // the form ParseResolution reads.
    char buffer[256];
    ippAttributeString(attr, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
  }
  return {};
}

bool ParseResolution(const QString& text, TPrinterResolution& res) {
  // "600dpi", "1200x600dpi"
  if (!text.endsWith(QLatin1String("dpi"))) return false;
  // With the unit cut off, "1200x600dpi" leaves the parts 1200 and 600, while "600dpi" leaves one
  // part that serves for both axes. okY starts true because that short form converts no second
  // number. On failure res is left as it was.
  const QStringList parts = text.chopped(3).split(QLatin1Char('x'));
  bool okX = false, okY = true;
  const int x = parts.value(0).toInt(&okX);
  const int y = parts.size() > 1 ? parts.value(1).toInt(&okY) : x;
  if (!okX || !okY || x <= 0 || y <= 0 || parts.size() > 2) return false;
  res = {x, y};
  return true;
}

} // namespace

struct TCupsPrinterBackend::Impl {
  QString Server;
  http_t* Connection = nullptr;
  QElapsedTimer Failed;  // since the last connection that failed

  ~Impl() {
    // CUPS_HTTP_DEFAULT is not stored in Connection, so the connection libcups shares is not
    // closed here.
    if (Connection) httpClose(Connection);
  }

  // The connection to an explicit server; CUPS_HTTP_DEFAULT for the user's own.
  http_t* Http() {
    // CUPS_HTTP_DEFAULT is itself a null pointer, so a null result means either the user's own
    // server or a failed connection. Check Usable() first: otherwise a request meant for an
    // unreachable server would go to the default one.
    if (Server.isEmpty()) return CUPS_HTTP_DEFAULT;
    // Do not keep knocking on a server that is not there, but notice when it comes.
    if (!Connection && (!Failed.isValid() || Failed.hasExpired(5000))) {
      // "print:8631" is split into host "print" and port 8631. A name that starts with a slash is
      // a domain socket path and is kept whole. When the text after the colon is no number from 1
      // to 65535, the whole text stays the host and the default IPP port applies.
      QByteArray host = Server.toUtf8();
      int port = ippPort();
      if (!Server.startsWith(QLatin1Char('/'))) {
        const qsizetype colon = Server.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
          bool ok = false;
          const int p = Server.mid(colon + 1).toInt(&ok);
          if (ok && p > 0 && p < 65536) {
            port = p;
            host = Server.left(colon).toUtf8();
          }
        }
      }
      // The call blocks for up to 5000 milliseconds. A failure starts the timer, and for the next
      // five seconds callers get null at once instead of waiting again.
      Connection = httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000,
                                nullptr);
      if (Connection)
        Failed.invalidate();
      else
        Failed.start();
    }
    return Connection;
  }

  bool Usable() { return Server.isEmpty() || Http() != nullptr; }

  // Null stands for an empty name, an unreachable server and an unknown queue alike; LastError may
  // still tell more about the last of these.
  DestPtr Dest(const QString& printer) {
    if (printer.isEmpty() || !Usable()) return nullptr;
    const qsizetype slash = printer.indexOf(QLatin1Char('/'));
    const QByteArray name = (slash < 0 ? printer : printer.left(slash)).toUtf8();
    const QByteArray instance = slash < 0 ? QByteArray() : printer.mid(slash + 1).toUtf8();
    // Without a slash the instance is passed as null, which asks for the queue itself and not for
    // one of its instances.
    return DestPtr(cupsGetNamedDest(Http(), name.constData(), slash < 0 ? nullptr : instance.constData()));
  }
};

TCupsPrinterBackend::TCupsPrinterBackend(const QString& server) : FImpl(std::make_unique<Impl>()) {
  FImpl->Server = server;
}

TCupsPrinterBackend::~TCupsPrinterBackend() = default;

bool TCupsPrinterBackend::Available() {
  if (!FImpl->Usable()) return false;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(FImpl->Http(), &dests);
  cupsFreeDests(n, dests);
  // A server that answers but has no printers still counts as available, so the status is tested
  // as well as the count.
  return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE || n > 0;
}

QStringList TCupsPrinterBackend::PrinterNames() {
  QStringList names;
  if (!FImpl->Usable()) return names;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(FImpl->Http(), &dests);
  // DestName copies the text, so the names outlive the array that is freed after the loop.
  for (int i = 0; i < n; ++i) names << DestName(&dests[i]);
  cupsFreeDests(n, dests);
  return names;
}

namespace {

// libcups reads LPDEST and PRINTER before lpoptions and the server, and gives no default at all
// when they name a queue that does not exist or are set but empty. The printer list applies the
// variables itself; the backend's own default is what lies behind them, so they are taken out of
// the environment while libcups looks, and put back as they were. Printers are set up from one
// thread, and only when the user set one of the variables does the environment change at all.
class TWithoutDestVariables {
public:
  // Set is recorded apart from the value, because a variable that is set but empty must come back
  // as empty and not stay removed.
  TWithoutDestVariables() {
    for (Saved& s : FSaved) {
      s.Set = qEnvironmentVariableIsSet(s.Name);
      if (!s.Set) continue;
      s.Value = qgetenv(s.Name);
      qunsetenv(s.Name);
    }
  }
  ~TWithoutDestVariables() {
    for (const Saved& s : FSaved)
      if (s.Set) qputenv(s.Name, s.Value);
  }
  TWithoutDestVariables(const TWithoutDestVariables&) = delete;
  TWithoutDestVariables& operator=(const TWithoutDestVariables&) = delete;

private:
  struct Saved {
    const char* Name;
    bool Set = false;
    QByteArray Value;
  };
  Saved FSaved[2] = {{"LPDEST"}, {"PRINTER"}};
};

} // namespace

QString TCupsPrinterBackend::DefaultPrinterName() {
  if (!FImpl->Usable()) return {};
  // The guard needs a name to live to the end of the function; a temporary would put the variables
  // back before the lookup below.
  const TWithoutDestVariables guard;
  // A null name asks libcups for the default destination.
  DestPtr dest(cupsGetNamedDest(FImpl->Http(), nullptr, nullptr));
  return dest ? DestName(dest.get()) : QString();
}

QString TCupsPrinterBackend::PortName(const QString& printer) {
  DestPtr dest = FImpl->Dest(printer);
  if (!dest) return {};
  // The text belongs to dest and is copied into a QString before dest is released.
  const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
  return uri ? QString::fromUtf8(uri) : QString();
}

// The caps are cleared first, so a false result leaves nothing of an earlier printer in them. Once
// the printer has answered, a missing attribute is no failure: its field keeps the empty or
// default value.
bool TCupsPrinterBackend::Capabilities(const QString& printer, TPrinterCaps& caps) {
  caps = TPrinterCaps();
  DestPtr dest = FImpl->Dest(printer);
  if (!dest) return false;
  http_t* http = FImpl->Http();
  InfoPtr info(cupsCopyDestInfo(http, dest.get()));
  if (!info) return false;

  // Papers in the server's order; a size with a standard form takes its code and name, other
  // sizes take codes from 257 up, and each code is given once.
  Integer nextUser = DMPAPER_USER + 1;
  QString customMax;
  if (ipp_attribute_t* media = cupsFindDestSupported(http, dest.get(), info.get(), "media")) {
    for (int i = 0, n = ippGetCount(media); i < n; ++i) {
      const char* keyword = ippGetString(media, i, nullptr);
      if (!keyword || !*keyword) continue;
      const QString key = QString::fromUtf8(keyword);
      // The smallest custom size is of no use here; the largest is remembered and becomes the
      // "Custom" paper after the loop.
      if (key.startsWith(QLatin1String("custom_min_"))) continue;
      if (key.startsWith(QLatin1String("custom_max_"))) {
        customMax = key;
        continue;
      }
      pwg_media_t* pwg = pwgMediaForPWG(keyword);
      if (!pwg || pwg->width <= 0 || pwg->length <= 0) continue;
      TPrinterPaper paper;
      paper.Media = key;
      // PWG sizes are in hundredths of a millimetre: A4 is 21000 by 29700 and becomes 2100 by 2970
      // tenths.
      paper.Width = static_cast<Integer>(Round(pwg->width / 10.0));
      paper.Length = static_cast<Integer>(Round(pwg->length / 10.0));
      const TPaperForm* form = FindPaperFormBySize(paper.Width, paper.Length);
      // When two keywords have the same size, the first gets the standard code and the second a
      // code of its own. PaperByCode would otherwise find the first for both, and the second's
      // keyword could not be chosen.
      if (form && !caps.PaperByCode(form->Code)) {
        paper.Code = form->Code;
        paper.Name = form->Name;
        // The form's exact size replaces the rounded one, so that the paper matches the table it
        // took its code from.
        paper.Width = form->Width;
        paper.Length = form->Length;
      } else {
        paper.Code = nextUser++;
        paper.Name = pwg->ppd ? QString::fromUtf8(pwg->ppd) : key;
        // Names must tell papers apart too, because PageForDevMode can look them up. A name
        // already taken gives way to the full keyword.
        if (caps.PaperByName(paper.Name)) paper.Name = key;
      }
      cups_size_t size{};
      // The margins are in hundredths of a millimetre as well. If the lookup fails they stay zero
      // and the paper is still listed.
      if (cupsGetDestMediaByName(http, dest.get(), info.get(), keyword, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
        paper.MarginLeft = static_cast<Integer>(Round(size.left / 10.0));
        paper.MarginTop = static_cast<Integer>(Round(size.top / 10.0));
        paper.MarginRight = static_cast<Integer>(Round(size.right / 10.0));
        paper.MarginBottom = static_cast<Integer>(Round(size.bottom / 10.0));
      }
      caps.Papers.push_back(paper);
    }
  }

  // Sizes of the user's own: one paper "Custom" with the largest size and the smallest margins.
  if (pwg_media_t* pwg = customMax.isEmpty() ? nullptr : pwgMediaForPWG(customMax.toUtf8().constData())) {
    TPrinterPaper paper;
    // PageForDevMode looks for this code to find the margins of a size given in the settings. The
    // paper is added last, so it does not become the first, and thereby the default, paper while
    // the printer lists others.
    paper.Code = DMPAPER_USER;
    paper.Name = QStringLiteral("Custom");
    paper.Width = static_cast<Integer>(Round(pwg->width / 10.0));
    paper.Length = static_cast<Integer>(Round(pwg->length / 10.0));
    cups_size_t size{};
    if (cupsGetDestMediaBySize(http, dest.get(), info.get(), pwg->width, pwg->length, CUPS_MEDIA_FLAGS_DEFAULT,
                               &size)) {
      paper.MarginLeft = static_cast<Integer>(Round(size.left / 10.0));
      paper.MarginTop = static_cast<Integer>(Round(size.top / 10.0));
      paper.MarginRight = static_cast<Integer>(Round(size.right / 10.0));
      paper.MarginBottom = static_cast<Integer>(Round(size.bottom / 10.0));
    }
    caps.Papers.push_back(paper);
  }

  Integer nextBin = DMBIN_USER + 1;
  if (ipp_attribute_t* sources = cupsFindDestSupported(http, dest.get(), info.get(), "media-source")) {
    for (int i = 0, n = ippGetCount(sources); i < n; ++i) {
      const char* keyword = ippGetString(sources, i, nullptr);
      if (!keyword || !*keyword) continue;
      TPrinterBin bin;
      bin.Source = QString::fromUtf8(keyword);
      bin.Code = BinCodeForSource(bin.Source);
      // BinCodeForSource gives 0 for a source without a code. Such a source, or one whose code is
      // taken, gets the next number from DMBIN_USER + 1, so that BinByCode leads back to its own
      // keyword.
      if (bin.Code == 0 || caps.BinByCode(bin.Code)) bin.Code = nextBin++;
      bin.Name = BinNameForSource(bin.Source);
      caps.Bins.push_back(bin);
    }
  }

  if (ipp_attribute_t* res = cupsFindDestSupported(http, dest.get(), info.get(), "printer-resolution")) {
    for (int i = 0, n = ippGetCount(res); i < n; ++i) {
      int y = 0;
      ipp_res_t units = IPP_RES_PER_INCH;
      int x = ippGetResolution(res, i, &y, &units);
      // Dots per centimetre are converted to inches: 118 becomes 299.72 and rounds to 300.
      if (units == IPP_RES_PER_CM) {
        x = static_cast<int>(Round(x * 2.54));
        y = static_cast<int>(Round(y * 2.54));
      }
      if (x > 0 && y > 0) caps.Resolutions.push_back({x, y});
    }
  }
  TPrinterResolution def;
  // The printer's stated default wins even when it is not in the list. Failing that the first
  // listed resolution is taken, and with an empty list the 300 by 300 of TPrinterCaps stands.
  if (ParseResolution(DefaultKeyword(http, dest.get(), info.get(), "printer-resolution"), def))
    caps.DefaultResolution = def;
  else if (!caps.Resolutions.empty())
    caps.DefaultResolution = caps.Resolutions.front();

  if (ipp_attribute_t* copies = cupsFindDestSupported(http, dest.get(), info.get(), "copies")) {
    int upper = 0;
    // Servers usually give copies as a range such as 1-999, whose upper end is wanted. Without the
    // attribute MaxCopies stays 0.
    if (ippGetValueTag(copies) == IPP_TAG_RANGE)
      ippGetRange(copies, 0, &upper);
    else
      upper = ippGetInteger(copies, 0);
    caps.MaxCopies = upper;
  }
  // Either binding edge is enough to call the printer duplex.
  caps.Duplex = cupsCheckDestSupported(http, dest.get(), info.get(), "sides", "two-sided-long-edge") ||
                cupsCheckDestSupported(http, dest.get(), info.get(), "sides", "two-sided-short-edge");
  caps.Color = cupsCheckDestSupported(http, dest.get(), info.get(), "print-color-mode", "color");
  return true;
}

// The settings start as those DevModeFromCaps derives, and the server's defaults are laid over
// them. If the printer does not answer, the derived settings remain.
DEVMODEW TCupsPrinterBackend::DefaultDevMode(const QString& printer, const TPrinterCaps& caps) {
  DEVMODEW dm = DevModeFromCaps(caps);

  const TPrinterPaper* paper = caps.Papers.empty() ? nullptr : &caps.Papers.front();
  DestPtr dest = FImpl->Dest(printer);
  InfoPtr info(dest ? cupsCopyDestInfo(FImpl->Http(), dest.get()) : nullptr);
  if (dest && info) {
    http_t* http = FImpl->Http();
    const QString media = DefaultKeyword(http, dest.get(), info.get(), "media");
    for (const TPrinterPaper& p : caps.Papers)
      if (p.Media == media) paper = &p;
    QString source = DefaultKeyword(http, dest.get(), info.get(), "media-source");
    if (source.isEmpty()) source = QStringLiteral("auto");
    // The loop body runs only when there are bins, and then DevModeFromCaps has already marked
    // DM_DEFAULTSOURCE, so the value alone is set here.
    for (const TPrinterBin& b : caps.Bins)
      if (b.Source == source) dm.dmDefaultSource = static_cast<SHORT>(b.Code);
    const QString sides = DefaultKeyword(http, dest.get(), info.get(), "sides");
    // Binding on the long edge is what a DEVMODE calls vertical, on the short edge horizontal. The
    // capability is tested because DM_DUPLEX is marked only for duplex printers.
    if (caps.Duplex && sides == QLatin1String("two-sided-long-edge")) dm.dmDuplex = DMDUP_VERTICAL;
    if (caps.Duplex && sides == QLatin1String("two-sided-short-edge")) dm.dmDuplex = DMDUP_HORIZONTAL;
    const QString color = DefaultKeyword(http, dest.get(), info.get(), "print-color-mode");
    if (caps.Color && color == QLatin1String("monochrome")) dm.dmColor = DMCOLOR_MONOCHROME;
    const QString orientation = DefaultKeyword(http, dest.get(), info.get(), "orientation-requested");
    // The server's default is formatted as a keyword, whereas a user's option may hold the bare
    // IPP number, in which 4 is landscape.
    if (orientation == QLatin1String("landscape") || orientation == QLatin1String("4"))
      dm.dmOrientation = DMORIENT_LANDSCAPE;
  }
  if (paper) {
    // Code and form name are set together, so both lookups in PageForDevMode lead to the same
    // paper.
    dm.dmPaperSize = static_cast<SHORT>(paper->Code);
    SetDevModeFormName(dm, paper->Name);
  } else {
    dm.dmPaperSize = DMPAPER_LETTER;
    SetDevModeFormName(dm, QStringLiteral("Letter"));
  }
  return dm;
}

// The list depends on nothing but the two arguments and is built in a fixed order. TCupsJob relies
// on this when it compares two lists to decide whether a page needs a new server job.
std::vector<std::pair<QString, QString>> TCupsPrinterBackend::JobOptions(const TPrinterCaps& caps,
                                                                         const DEVMODEW& dm) {
  std::vector<std::pair<QString, QString>> options;
  const TPrinterPage page = PageForDevMode(caps, dm);
  if (page.Code == DMPAPER_USER) {
    char name[128];
    // The page is in tenths of a millimetre and PWG wants hundredths, so 1000 by 1500 is passed as
    // 10000 by 15000.
    if (pwgFormatSizeName(name, sizeof name, "custom", nullptr, page.Width * 10, page.Length * 10, nullptr))
      options.emplace_back(QStringLiteral("media"), QString::fromUtf8(name));
  } else if (!page.Media.isEmpty()) {
    options.emplace_back(QStringLiteral("media"), page.Media);
  }
  // A code the printer does not list adds no option, which leaves the choice of tray to the
  // server.
  if (dm.dmFields & DM_DEFAULTSOURCE)
    if (const TPrinterBin* bin = caps.BinByCode(dm.dmDefaultSource); bin && !bin->Source.isEmpty())
      options.emplace_back(QStringLiteral("media-source"), bin->Source);
  if (caps.Duplex && (dm.dmFields & DM_DUPLEX)) {
    const char* sides = dm.dmDuplex == DMDUP_VERTICAL     ? "two-sided-long-edge"
                        : dm.dmDuplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                          : "one-sided";
    options.emplace_back(QStringLiteral("sides"), QString::fromLatin1(sides));
  }
  if (caps.Color && (dm.dmFields & DM_COLOR))
    options.emplace_back(QStringLiteral("print-color-mode"),
                         dm.dmColor == DMCOLOR_MONOCHROME ? QStringLiteral("monochrome") : QStringLiteral("color"));
  // IPP has three grades for the four codes: -4 sends "5" (high), -3 sends "4" (normal), and both
  // -2 and -1 send "3" (draft). A positive value is a resolution and is handled below.
  if ((dm.dmFields & DM_PRINTQUALITY) && dm.dmPrintQuality < 0 && dm.dmPrintQuality >= DMRES_HIGH) {
    const int quality = dm.dmPrintQuality == DMRES_HIGH ? IPP_QUALITY_HIGH
                        : dm.dmPrintQuality == DMRES_MEDIUM ? IPP_QUALITY_NORMAL
                                                            : IPP_QUALITY_DRAFT;
    options.emplace_back(QStringLiteral("print-quality"), QString::number(quality));
  }
  // The resolution is named only if the printer lists it, since the page may carry a clamped or
  // fallback value. 600 by 600 is written "600dpi", 1200 by 600 "1200x600dpi".
  for (const TPrinterResolution& r : caps.Resolutions)
    if (r == page.Resolution) {
      options.emplace_back(QStringLiteral("printer-resolution"),
                           r.X == r.Y ? QStringLiteral("%1dpi").arg(r.X) : QStringLiteral("%1x%2dpi").arg(r.X).arg(r.Y));
      break;
    }
  // Landscape pages are landscape in the PDF already; asking the server to turn them as well
  // would turn them twice. Copies are made by the print loop.
  options.emplace_back(QStringLiteral("copies"), QStringLiteral("1"));
  return options;
}

namespace {

using TOptions = std::vector<std::pair<QString, QString>>;

// The server drops a job name that holds control characters or is longer than a name may be, and
// calls the job "Untitled": control characters become spaces and the name is cut at a character.
QByteArray JobName(const QString& title) {
  QString text = title;
  for (QChar& c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
  QByteArray name = text.toUtf8();
  if (name.size() > IPP_MAX_NAME - 1) {
    // The byte at n is the first one to go. If it continues a UTF-8 character, n moves back to
    // that character's start: a two-byte character at 254 and 255 is dropped whole and 254 bytes
    // remain.
    qsizetype n = IPP_MAX_NAME - 1;
    while (n > 0 && (static_cast<unsigned char>(name.at(n)) & 0xC0) == 0x80) --n;
    name.truncate(n);
  }
  return name;
}

// Announces a job to the server with its options; the id, or 0 with error set.
int CreateJob(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const QString& title, const TOptions& opts,
              QString& error) {
  cups_option_t* options = nullptr;
  int count = 0;
  // cupsAddOption copies both strings, so the temporary byte arrays may die with each call. It
  // returns the new count, which must be carried into the next one.
  for (const auto& [name, value] : opts)
    count = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), count, &options);
  int jobId = 0;
  const QByteArray jobTitle = JobName(title);
  const ipp_status_t status = cupsCreateDestJob(http, dest, info, &jobId, jobTitle.constData(), count, options);
  cupsFreeOptions(count, options);
  // An accepting status alone is not enough; without a positive id the job could be neither filled
  // nor cancelled.
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE || jobId <= 0) {
    error = LastError();
    return 0;
  }
  return jobId;
}

// Whether the server still means to print the job: a job that an operator or the server
// cancelled, aborted or stopped, or that is gone, was not printed; the reason, or empty.
QString JobEndedReason(http_t* http, cups_dest_t* dest, int jobId) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  // IPP names a job either by printer URI and job id together or by a job URI alone. The second
  // form serves when the destination carries no printer URI.
  if (const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options)) {
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
  } else {
    const QByteArray jobUri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri.constData());
  }
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  static const char* const wanted[] = {"job-state", "job-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  // cupsDoRequest frees the request, so only the response is left to release.
  ipp_t* response = cupsDoRequest(http, request, "/");
  // Releases the response on each of the returns below; texts taken from it are copied into the
  // reason before that.
  const auto free = qScopeGuard([response] { ippDelete(response); });
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
    return QStringLiteral("the server no longer knows job %1: %2").arg(jobId).arg(LastError());
  ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
  if (!state) return QStringLiteral("the server does not tell the state of job %1").arg(jobId);
  const char* ended = nullptr;
  // Pending, held, processing and completed jobs fall to the default and give an empty reason,
  // which SendSegment takes as success.
  switch (ippGetInteger(state, 0)) {
    case IPP_JSTATE_CANCELED: ended = "cancelled"; break;
    case IPP_JSTATE_ABORTED: ended = "aborted"; break;
    case IPP_JSTATE_STOPPED: ended = "stopped"; break;
    default: return {};
  }
  QString reason = QStringLiteral("the server %1 job %2").arg(QLatin1String(ended)).arg(jobId);
  if (ipp_attribute_t* message = ippFindAttribute(response, "job-state-message", IPP_TAG_TEXT))
    if (const char* text = ippGetString(message, 0, nullptr); text && *text)
      reason += QStringLiteral(" (%1)").arg(QString::fromUtf8(text));
  return reason;
}

// The job is announced to the server when it begins, so that a refusal comes before any page is
// drawn; the document follows when it is complete. A server job has one paper, bin and set of
// options for all its pages, so when the settings of a page ask for other ones, the pages so far
// go to the server and the rest continue in a new server job of the same title.
class TCupsJob : public TPrintJobDevice {
public:
  TCupsJob(TCupsPrinterBackend::Impl& backend, DestPtr dest, const QString& title, const TPrinterCaps& caps,
           const DEVMODEW& dm)
      : TPrintJobDevice(caps, dm), FBackend(backend), FDest(std::move(dest)), FTitle(title) {
    // When a constructor throws, this class's destructor does not run, so OpenSegment itself
    // cancels a server job for which it could make no temporary file.
    QString error;
    if (!OpenSegment(error)) throw EPrinter(error);
  }

  // After a successful Deliver the list of ids is empty and Cancel does nothing. In any other
  // case, such as an exception during printing, the server jobs are withdrawn here.
  ~TCupsJob() override {
    Cancel();
    CloseSegmentFile();
  }

  int StartDoc(const QString& docName) override {
    // Kept because each later segment has to start its own PDF document under the same name.
    FDocName = docName;
    return TPrintJobDevice::StartDoc(docName);
  }

  int StartPage() override {
    // A failed change of segment is final: further pages are refused, and Deliver reports the
    // stored error.
    if (!FError.isEmpty()) return SP_ERROR;
    // The whole option list is compared. A change that yields no option, such as orientation
    // alone, therefore stays in the same server job and only alters the PDF page.
    if (FSegmentPages > 0 && !InPage() && TCupsPrinterBackend::JobOptions(PrinterCaps(), DevMode()) != FOptions) {
      QString error;
      // The order matters: the finished pages are sent before OpenSegment replaces their file.
      // StartDoc is called on the new PDF device directly, since for the caller the document is
      // already open.
      if (!SendSegment(error) || !OpenSegment(error) || FPdf->StartDoc(FDocName) <= 0) {
        FError = error.isEmpty() ? QStringLiteral("cannot start a new job") : error;
        return SP_ERROR;
      }
    }
    const int result = TPrintJobDevice::StartPage();
    if (result > 0) ++FSegmentPages;
    return result;
  }

  void Deliver() override {
    QString error = FError;
    if (error.isEmpty() && !SendSegment(error) && error.isEmpty()) error = QStringLiteral("unknown error");
    if (!error.isEmpty()) {
      // Segments sent earlier are cancelled too, so that a failed document is withdrawn as a whole
      // as far as the server still can.
      Cancel();
      throw EPrinter(QStringLiteral("The print server did not take the document: %1").arg(error));
    }
    // From here on the jobs belong to the server; ids left in the list would be cancelled by the
    // destructor.
    FJobIds.clear();
  }

  // Cancels every server job of the document, also those whose pages were already sent.
  void Cancel() override {
    for (int id : FJobIds) cupsCancelDestJob(FBackend.Http(), FDest.get(), id);
    FJobIds.clear();
    // With no current job, a later SendSegment returns without sending anything.
    FJobId = 0;
  }

protected:
  GdiDevice& Inner() override { return *FPdf; }
  void ApplyPage(const TPrinterPage& page) override {
    if (FPdf) FPdf->SetPageSetup(page.Setup);
  }

private:
  // A new server job with the current settings' options, and a new file for its pages.
  bool OpenSegment(QString& error) {
    http_t* http = FBackend.Http();
    InfoPtr info(cupsCopyDestInfo(http, FDest.get()));
    if (!info) {
      error = QStringLiteral("the printer does not answer: %1").arg(LastError());
      return false;
    }
    // The options are remembered as they are sent, for StartPage to compare with later settings.
    FOptions = TCupsPrinterBackend::JobOptions(PrinterCaps(), DevMode());
    const int id = CreateJob(http, FDest.get(), info.get(), FTitle, FOptions, error);
    if (id == 0) return false;
    // The previous segment's file is dropped only after the server has accepted the new job.
    CloseSegmentFile();
    try {
      FTempFile = CreateTempFile(QStringLiteral("Qel"));
    } catch (const Exception& e) {
      // The id is not yet in FJobIds, so Cancel would miss it and it has to be cancelled here.
      cupsCancelDestJob(http, FDest.get(), id);
      error = e.Message();
      return false;
    }
    FJobId = id;
    FJobIds.push_back(id);
    FPdf = std::make_unique<PdfDevice>(FTempFile, Page().Setup);
    FPdf->SetCreator(QStringLiteral("Qel Reporter"));
    FSegmentPages = 0;
    return true;
  }

  void CloseSegmentFile() {
    // The PDF device goes first, so that it no longer uses the file when that is deleted.
    FPdf.reset();
    if (!FTempFile.isEmpty()) DeleteFile(FTempFile);
    FTempFile.clear();
  }

  // Ends the current file and sends it as the document of the current server job.
  bool SendSegment(QString& error) {
    if (FJobId == 0) return true;
    // The PDF is complete in the file only after EndDoc. On the way from Deliver the document has
    // normally been ended already; on a change of segment it is still open.
    if (FPdf->InDocument()) FPdf->EndDoc();
    http_t* http = FBackend.Http();
    InfoPtr info(cupsCopyDestInfo(http, FDest.get()));
    QFile file(FTempFile);
    if (!file.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("cannot read the print file: %1").arg(file.errorString());
      return false;
    }
    // The closing 1 marks this as the job's last document, so the server need not wait for more.
    // HTTP_STATUS_CONTINUE means that it is ready for the data.
    if (cupsStartDestDocument(http, FDest.get(), info.get(), FJobId, "report.pdf", CUPS_FORMAT_PDF, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE) {
      error = LastError();
      return false;
    }
    bool written = true;
    while (written && !file.atEnd()) {
      const QByteArray chunk = file.read(65536);
      // An empty read is good only at the end of the file without an error. Anything else counts
      // as a failed transfer, which also keeps the loop from spinning.
      if (chunk.isEmpty()) written = file.error() == QFileDevice::NoError && file.atEnd();
      if (!chunk.isEmpty() &&
          cupsWriteRequestData(http, chunk.constData(), static_cast<size_t>(chunk.size())) != HTTP_STATUS_CONTINUE)
        written = false;
    }
    // The request is finished even after a failed write, which ends the exchange on the connection
    // and fetches the server's status.
    const ipp_status_t status = cupsFinishDestDocument(http, FDest.get(), info.get());
    if (!written || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      error = LastError();
      return false;
    }
    // The server takes a document for a job that was cancelled meanwhile and calls it a success.
    error = JobEndedReason(http, FDest.get(), FJobId);
    if (!error.isEmpty()) return false;
    // Prevents a second upload of the same segment. The id stays in FJobIds, so a later failure
    // can still cancel this job.
    FJobId = 0;
    return true;
  }

  TCupsPrinterBackend::Impl& FBackend;
  DestPtr FDest;
  QString FTitle;
  QString FDocName;
  QString FError;
  TOptions FOptions;
  std::unique_ptr<PdfDevice> FPdf;
  QString FTempFile;
  // The server job still waiting for its document, or 0 when there is none.
  int FJobId = 0;
  std::vector<int> FJobIds;  // the document's server jobs until it is delivered
  // Pages started in the current segment; at 0 StartPage does not open another one.
  int FSegmentPages = 0;
};

} // namespace

std::unique_ptr<TPrintJobDevice> TCupsPrinterBackend::StartJob(const QString& printer, const QString& title,
                                                               const TPrinterCaps& caps, const DEVMODEW& dm) {
  // The destination is looked up afresh and handed over to the job, which keeps it for its later
  // requests.
  DestPtr dest = FImpl->Dest(printer);
  if (!dest) throw EPrinter(QStringLiteral("Printer selected is not valid"));
  try {
    return std::make_unique<TCupsJob>(*FImpl, std::move(dest), title, caps, dm);
  } catch (const EPrinter& e) {
    // Adds the printer's name to the reason, which OpenSegment words without it. Exceptions of
    // other types pass through unchanged.
    throw EPrinter(QStringLiteral("The printer \"%1\" refused the job: %2").arg(printer, e.Message()));
  }
}

} // namespace qel
