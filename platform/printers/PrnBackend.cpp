/*
 * Works out which sheet, margins and resolution a DEVMODE selects on a printer, and builds the
 * reverse, a default DEVMODE from the printer's capabilities. PageForDevMode picks the paper, asks
 * ResolutionForDevMode for the dots per inch and turns both into the PDF page setup that the inner
 * device draws with. TPrintJobDevice computes this page when it is built and again in
 * ResetDevMode, and passes drawing and document calls on to the inner device that a subclass
 * supplies. The base constructor does not touch that device, because it belongs to the subclass
 * and does not exist yet.
 */
#include "platform/printers/PrnBackend.h"

#include "platform/printers/PrnPapers.h"
#include "platform/rtl/RtlMath.h"

#include <QPageSize>
#include <QSizeF>
#include <algorithm>

namespace qel {

// The result points into Papers, so it is good only while the vector is neither changed nor
// destroyed. With equal codes the first entry wins.
const TPrinterPaper* TPrinterCaps::PaperByCode(Integer code) const {
  for (const TPrinterPaper& p : Papers)
    if (p.Code == code) return &p;
  return nullptr;
}

const TPrinterPaper* TPrinterCaps::PaperByName(const QString& name) const {
  for (const TPrinterPaper& p : Papers)
    if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

const TPrinterBin* TPrinterCaps::BinByCode(Integer code) const {
  for (const TPrinterBin& b : Bins)
    if (b.Code == code) return &b;
  return nullptr;
}

DeviceCaps TPrinterPage::Caps() const {
  DeviceCaps caps = Setup.Caps();
  caps.Technology = DT_RASPRINTER;
  return caps;
}

// The cases are tried in order: dots per inch, quality code, Y resolution alone, the printer's
// default, its first resolution, and at last 300 by 300.
TPrinterResolution ResolutionForDevMode(const TPrinterCaps& caps, const DEVMODEW& dm) {
  const bool quality = (dm.dmFields & DM_PRINTQUALITY) != 0;
  if (quality && dm.dmPrintQuality > 0) {
    // Without a usable Y the X value serves for both, so a quality of 600 gives 600 by 600. Each
    // axis is then held within 36 to 4800 by itself: 20 becomes 36.
    const Integer y = (dm.dmFields & DM_YRESOLUTION) && dm.dmYResolution > 0 ? dm.dmYResolution : dm.dmPrintQuality;
    return {std::clamp<Integer>(dm.dmPrintQuality, 36, 4800), std::clamp<Integer>(y, 36, 4800)};
  }
  // The quality codes run from -4 (DMRES_HIGH) to -1 (DMRES_DRAFT). A printer that lists no
  // resolutions has nothing to choose from and falls through to the cases below.
  if (quality && dm.dmPrintQuality >= DMRES_HIGH && dm.dmPrintQuality <= DMRES_DRAFT && !caps.Resolutions.empty()) {
    std::vector<TPrinterResolution> sorted = caps.Resolutions;
    // Fineness is the product of both axes, taken in 64 bits so that it cannot overflow. 1200 by
    // 300 and 600 by 600 tie, and the stable sort leaves them in the printer's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TPrinterResolution& a, const TPrinterResolution& b) {
      return Int64(a.X) * a.Y < Int64(b.X) * b.Y;
    });
    const int last = static_cast<int>(sorted.size()) - 1;
    int index = 0;
    // With 300, 600 and 1200 sorted, high takes 1200, medium 600, low and draft 300. The max with
    // 0 keeps the index valid on shorter lists: with a single resolution each code selects it.
    switch (dm.dmPrintQuality) {
      case DMRES_HIGH: index = last; break;
      case DMRES_MEDIUM: index = std::max(0, last - 1); break;
      case DMRES_LOW: index = std::max(0, last - 2); break;
      default: index = 0; break;
    }
    return sorted[static_cast<size_t>(index)];
  }
  if ((dm.dmFields & DM_YRESOLUTION) && dm.dmYResolution > 0) {
    for (const TPrinterResolution& r : caps.Resolutions)
      if (r.Y == dm.dmYResolution) return r;
  }
  if (caps.DefaultResolution.X > 0 && caps.DefaultResolution.Y > 0) return caps.DefaultResolution;
  if (!caps.Resolutions.empty()) return caps.Resolutions.front();
  return {300, 300};
}

namespace {

// An inch is 254 tenths of a millimetre, so a margin of 42 tenths at 600 dpi is 99.2 and gives 99
// pixels.
Integer Pixels(Integer tenths, Integer dpi) {
  return static_cast<Integer>(Round(static_cast<double>(tenths) * dpi / 254.0));
}

} // namespace

TPrinterPage PageForDevMode(const TPrinterCaps& caps, const DEVMODEW& dm) {
  TPrinterPage page;
  const TPrinterPaper* paper = nullptr;
  bool custom = false;
  if (dm.dmFields & DM_PAPERSIZE) {
    // A custom size counts when both dimensions are marked in dmFields and positive. Otherwise
    // neither custom nor paper is set, and the form name and then the first paper decide.
    if (dm.dmPaperSize == DMPAPER_USER)
      custom = (dm.dmFields & DM_PAPERLENGTH) && (dm.dmFields & DM_PAPERWIDTH) && dm.dmPaperLength > 0 &&
               dm.dmPaperWidth > 0;
    else
      paper = caps.PaperByCode(dm.dmPaperSize);
  }
  if (!paper && !custom && (dm.dmFields & DM_FORMNAME)) paper = caps.PaperByName(DevModeFormName(dm));
  if (!paper && !custom && !caps.Papers.empty()) paper = &caps.Papers.front();

  Integer margins[4] = {0, 0, 0, 0};  // left, top, right, bottom
  if (custom) {
    page.Code = DMPAPER_USER;
    page.Name = QStringLiteral("Custom");
    page.Width = dm.dmPaperWidth;
    page.Length = dm.dmPaperLength;
    if (const TPrinterPaper* user = caps.PaperByCode(DMPAPER_USER)) {
      margins[0] = user->MarginLeft;
      margins[1] = user->MarginTop;
      margins[2] = user->MarginRight;
      margins[3] = user->MarginBottom;
    }
  } else if (paper) {
    page.Code = paper->Code;
    page.Name = paper->Name;
    page.Width = paper->Width;
    page.Length = paper->Length;
    page.Media = paper->Media;
    margins[0] = paper->MarginLeft;
    margins[1] = paper->MarginTop;
    margins[2] = paper->MarginRight;
    margins[3] = paper->MarginBottom;
  } else {
    // Reached when the printer lists no papers at all. The form table must keep its Letter entry
    // for this last resort, and the margins stay zero.
    const TPaperForm* letter = FindPaperForm(DMPAPER_LETTER);
    page.Code = letter->Code;
    page.Name = letter->Name;
    page.Width = letter->Width;
    page.Length = letter->Length;
  }
  page.Landscape = (dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE;
  page.Resolution = ResolutionForDevMode(caps, dm);

  // A quarter turn anticlockwise: the top edge goes to the left, the left edge to the bottom.
  Integer left = margins[0], top = margins[1], right = margins[2], bottom = margins[3];
  // Portrait margins of 10 left, 20 top, 30 right and 40 bottom become 20 left, 30 top, 40 right
  // and 10 bottom.
  if (page.Landscape) {
    left = margins[1];
    top = margins[2];
    right = margins[3];
    bottom = margins[0];
  }
  PdfPageSetup& s = page.Setup;
  // The size stays portrait even for a landscape page; the turn is expressed by Orientation alone,
  // so swapping the sides here would apply it twice.
  const QSizeF mm(page.Width / 10.0, page.Length / 10.0);
  // A near-standard size becomes the standard one, so that a PDF names it.
  s.PageSize = QPageSize(mm, QPageSize::Millimeter, page.Name, QPageSize::FuzzyMatch);
  if (!s.PageSize.isValid()) s.PageSize = QPageSize(mm, QPageSize::Millimeter, page.Name, QPageSize::ExactMatch);
  s.Orientation = page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  s.DpiX = page.Resolution.X;
  s.DpiY = page.Resolution.Y;
  // These margins are already turned, so left and right scale with the X resolution and top and
  // bottom with Y, which matters when the two differ.
  s.OffsetLeft = Pixels(left, s.DpiX);
  s.OffsetTop = Pixels(top, s.DpiY);
  s.MarginRight = Pixels(right, s.DpiX);
  s.MarginBottom = Pixels(bottom, s.DpiY);
  return page;
}

// ---- TPrintJobDevice ----

TPrintJobDevice::TPrintJobDevice(const TPrinterCaps& caps, const DEVMODEW& dm)
    : FCaps(caps), FDevMode(dm), FPage(PageForDevMode(caps, dm)) {}

TPrintJobDevice::~TPrintJobDevice() = default;

DeviceCaps TPrintJobDevice::Caps() const {
  DeviceCaps caps = Inner().Caps();
  caps.Technology = DT_RASPRINTER;
  return caps;
}

QPainter* TPrintJobDevice::Painter() { return Inner().Painter(); }
QImage* TPrintJobDevice::Surface() { return Inner().Surface(); }
std::vector<GdiCall>* TPrintJobDevice::Log() { return Inner().Log(); }
int TPrintJobDevice::StartDoc(const QString& docName) { return Inner().StartDoc(docName); }

int TPrintJobDevice::StartPage() {
  const int result = Inner().StartPage();
  if (result > 0) PageStarted();
  return result;
}

int TPrintJobDevice::EndPage() {
  // The state is read before the call because ending the page clears it. An EndPage outside a page
  // is thus passed on but neither counted nor reported to PageEnded.
  const bool inPage = Inner().InPage();
  const int result = Inner().EndPage();
  if (inPage && result > 0) {
    ++FPagesPrinted;
    PageEnded();
  }
  return result;
}

int TPrintJobDevice::EndDoc() { return Inner().EndDoc(); }
int TPrintJobDevice::AbortDoc() { return Inner().AbortDoc(); }
bool TPrintJobDevice::InDocument() const { return Inner().InDocument(); }
bool TPrintJobDevice::InPage() const { return Inner().InPage(); }

// FPage is recomputed before ApplyPage, so a subclass that reads Page() or DevMode() there sees
// the new settings. The capabilities stay those the job was opened with.
void TPrintJobDevice::ResetDevMode(const DEVMODEW& dm) {
  FDevMode = dm;
  FPage = PageForDevMode(FCaps, dm);
  ApplyPage(FPage);
}

// ---- TPrinterBackend ----

TPrinterBackend::~TPrinterBackend() = default;

QString TPrinterBackend::PortName(const QString&) { return {}; }

void TPrinterBackend::CapabilityQueried(const QString&) {}

DEVMODEW DevModeFromCaps(const TPrinterCaps& caps) {
  DEVMODEW dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION |
                DM_TTOPTION | DM_COLLATE | DM_FORMNAME;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  if (!caps.Papers.empty()) {
    dm.dmPaperSize = static_cast<SHORT>(caps.Papers.front().Code);
    SetDevModeFormName(dm, caps.Papers.front().Name);
  } else {
    dm.dmPaperSize = DMPAPER_LETTER;
  }
  dm.dmScale = 100;
  dm.dmCopies = 1;
  // A positive quality is read back by ResolutionForDevMode as dots per inch, so a default of 1200
  // by 600 survives the round trip.
  dm.dmPrintQuality = static_cast<SHORT>(caps.DefaultResolution.X);
  dm.dmYResolution = static_cast<SHORT>(caps.DefaultResolution.Y);
  dm.dmTTOption = DMTT_DOWNLOAD;
  dm.dmCollate = DMCOLLATE_TRUE;
  // Bin, colour and duplex are marked in dmFields only where the printer has them; readers of the
  // settings test these bits before they use the values.
  if (!caps.Bins.empty()) {
    dm.dmFields |= DM_DEFAULTSOURCE;
    dm.dmDefaultSource = static_cast<SHORT>(caps.Bins.front().Code);
  }
  if (caps.Color) {
    dm.dmFields |= DM_COLOR;
    dm.dmColor = DMCOLOR_COLOR;
  }
  if (caps.Duplex) {
    dm.dmFields |= DM_DUPLEX;
    dm.dmDuplex = DMDUP_SIMPLEX;
  }
  return dm;
}

} // namespace qel
