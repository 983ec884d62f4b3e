/*
 * Shows one page of a page file in a scrollable area and sends page ranges to a printer. Loading
 * or changing the page reads that page's paper settings into FQelPrinterSetup, from which SizePage
 * computes the page box and the scroll ranges. Painting then plays the page into an image the size
 * of the viewport, offset by the scroll bars. FPrinting suspends sizing and playback during a
 * print job, while FLastFrame stands in for the page.
 */
#include "viewer/QelPreview.h"

#include "output/QelUtil.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlMath.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qel {

TQelPreview::TQelPreview(QWidget* parent)
    : QAbstractScrollArea(parent), FQelPrinterSetup(std::make_unique<TQelPrinterSetup>()) {
  setFocusPolicy(Qt::StrongFocus);
  horizontalScrollBar()->setSingleStep(24);
  verticalScrollBar()->setSingleStep(24);
  // The scroll notifications follow user scrolling only, so two synchronised previews do not echo.
  // The action is announced before the bar takes its new value: the listener sees the new one.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) {
    verticalScrollBar()->setValue(verticalScrollBar()->sliderPosition());
    if (OnVertScroll) OnVertScroll();
  });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->sliderPosition());
    if (OnHorzScroll) OnHorzScroll();
  });
}

TQelPreview::~TQelPreview() = default;

// Gives nullptr also when the filer holds another kind of TQelFile. Code that needs only the base
// class therefore asks FFiler directly.
TQelQelFile* TQelPreview::QelFile() const { return dynamic_cast<TQelQelFile*>(FFiler.QelFile()); }

Integer TQelPreview::PageCount() const {
  const TQelFile* file = FFiler.QelFile();
  return file ? file->Pages().Count() : 0;
}

// Forgetting the reported error lets the new file report a failure even if its message equals the
// last one.
void TQelPreview::Hooked() {
  FReportedError.clear();
  viewport()->update();
}

void TQelPreview::LoadFromFile(const QString& FileName) {
  FFiler.LoadFromFile(FileName);
  Hooked();
  // SetPage ignores the current page number, so without this reset a file loaded while page 1 is
  // showing would keep the old paper settings. If the file has no pages, FPage stays -1 and no
  // page is played.
  FPage = -1;
  SetPage(1);
}

void TQelPreview::LoadFromStream(TStream& Stream) {
  FFiler.LoadFromStream(Stream);
  Hooked();
  FPage = -1;
  SetPage(1);
}

void TQelPreview::LoadFromQelFile(TQelFile* AF) {
  if (!AF) return;
  // FPage is set directly because SetPage would refuse page 1 of a file that has no pages yet, as
  // when a report is still being generated.
  FPage = 1;
  FFiler.SetQelFile(AF);
  Hooked();
  LoadCurrentAPS();
  SizePage();
}

void TQelPreview::SaveToFile(const QString& FileName) {
  if (FFiler.QelFile()) FFiler.SaveToFile(FileName);
}

void TQelPreview::SaveToStream(TStream& Stream) {
  if (FFiler.QelFile()) FFiler.SaveToStream(Stream);
}

void TQelPreview::SetPage(Integer Value) {
  // Numbers outside 1..PageCount are ignored, so with 3 pages a step to page 4 leaves page 3
  // showing.
  if (Value == FPage || !FFiler.QelFile() || Value <= 0 || Value > PageCount()) return;
  FPage = Value;
  FReportedError.clear();
  LoadCurrentAPS();
  SizePage();
}

// Must run before SizePage and the fit zooms, which take the paper size from FQelPrinterSetup.
void TQelPreview::LoadCurrentAPS() {
  TQelQelFile* file = QelFile();
  if (file && file->GetPagePrinterInfo(FQelPrinterSetup.get(), FPage)) FQelPrinterSetup->SetDataReset();
}

void TQelPreview::SetZoom(Integer Value) {
  // A zoom of zero or less would give an empty or negative page: the smallest zoom is 1 %.
  Value = std::max<Integer>(Value, 1);
  if (Value == FZoom) return;
  FZoom = Value;
  if (TQelFile* file = FFiler.QelFile()) {
    file->SetHorzScale(Value);
    file->SetVertScale(Value);
  }
  SizePage();
}

void TQelPreview::SetQelZoom(TQelZoom Value) {
  // Remembered so that resizeEvent can fit again. SetZoom does not change it, so a fit mode chosen
  // earlier returns with the next resize even after a direct SetZoom.
  FQelZoom = Value;
  static constexpr Integer kFixed[] = {200, 150, 100, 75, 50, 25, 10};
  switch (Value) {
  case azWidth: ZoomWidth(); break;
  case azHeight: ZoomHeight(); break;
  case azPage: ZoomPage(); break;
  // The mode itself is the index, so the fixed modes must have the values 0 to 6 in the order of
  // this table.
  default: SetZoom(kFixed[Value]); break;
  }
}

// Finds the percentage at which the paper fills the extent, less 2 as a margin: 816 pixels at 96
// per inch on 8.5 inch paper is 100, so 98. A zero paper size gives no finite result and keeps the
// current zoom.
Integer TQelPreview::FitZoom(double extent, double paper) const {
  const double fit = (extent * 100.0) / (static_cast<double>(FPixelsPerInch) * paper);
  if (!std::isfinite(fit)) return FZoom;
  return static_cast<Integer>(std::clamp<double>(static_cast<double>(Round(fit)) - 2, 1, 1000000));
}

void TQelPreview::ZoomWidth() { SetZoom(FitZoom(width(), FQelPrinterSetup->Width())); }

void TQelPreview::ZoomHeight() { SetZoom(FitZoom(height(), FQelPrinterSetup->Length())); }

// Compares height-to-width ratios to find the tighter side. A control of 800 by 600 gives 75 and
// 8.5 by 11 paper about 129, so the height limits the zoom.
void TQelPreview::ZoomPage() {
  const double control = static_cast<double>(height()) / width() * 100.0;
  const double paper = FQelPrinterSetup->Length() / FQelPrinterSetup->Width() * 100.0;
  // An undefined comparison (a zero size) fits the width.
  if (!(control <= paper)) ZoomWidth();
  else ZoomHeight();
}

Single TQelPreview::LoadPercent() const {
  const TQelQelFile* file = QelFile();
  return file ? file->PercentDone() : 0;
}

QString TQelPreview::Description() const {
  const TQelQelFile* file = QelFile();
  return file ? file->Description() : QString();
}

void TQelPreview::SetDescription(const QString& Value) {
  if (TQelQelFile* file = QelFile()) file->SetDescription(Value);
}

void TQelPreview::SetPixelsPerInch(Integer v) {
  // FitZoom divides by this value, so it must not reach zero.
  FPixelsPerInch = std::max<Integer>(v, 1);
  SizePage();
}

void TQelPreview::SizePage() {
  if (FPrinting || !FFiler.QelFile()) return;
  const double p = FPixelsPerInch;
  // At 96 pixels per inch and 50 %, paper of 8.5 by 11 inches gives a box of 408 by 528.
  const QSize box(static_cast<int>(Round(p * (FZoom * FQelPrinterSetup->Width() / 100))),
                  static_cast<int>(Round(p * (FZoom * FQelPrinterSetup->Length() / 100))));
  if (box != FPageBox) {
    FPageBox = box;
    UpdateScrollRange();
  }
  viewport()->update();
}

void TQelPreview::UpdateScrollRange() {
  const QSize view = viewport()->size();
  // A page box 816 wide in a view 800 wide can scroll 16 pixels; a page that fits gets the range
  // 0.
  horizontalScrollBar()->setRange(0, std::max(0, FPageBox.width() - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setRange(0, std::max(0, FPageBox.height() - view.height()));
  verticalScrollBar()->setPageStep(view.height());
}

QImage TQelPreview::RenderVisible() const {
  const QSize view = viewport()->size();
  QImage image(std::max(view.width(), 1), std::max(view.height(), 1), QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Button));
  TQelFile* file = FFiler.QelFile();
  if (!file) return image;
  const int x0 = horizontalScrollBar()->value();
  const int y0 = verticalScrollBar()->value();
  {
    // The block ends this painter before the image goes to CreateImageDC, because a paint device
    // accepts one active painter at a time.
    QPainter painter(&image);
    painter.fillRect(QRect(-x0, -y0, FPageBox.width(), FPageBox.height()), Qt::white);
  }
  // SetZoom reaches only a file that is already loaded, so the scale is set again here for a file
  // that came later.
  file->SetHorzScale(FZoom);
  file->SetVertScale(FZoom);
  if (PageCount() < 1 || FPage < 1) return image;
  const HDC dc = CreateImageDC(&image, FPixelsPerInch, FPixelsPerInch);
  // The context is freed also when the playback raises.
  struct Release {
    HDC dc;
    ~Release() { DeleteDC(dc); }
  } release{dc};
  auto& sink = const_cast<TQelDeviceContext&>(FQelDC);
  sink.SetDC(dc);
  // The negative origin moves the page against the scroll position, matching the white rectangle:
  // scrolled 100 pixels right, its left edge lies at -100.
  QelSetOrigin(dc, FPixelsPerInch, FPixelsPerInch, -x0, -y0);
  const_cast<TQelFiler&>(FFiler).SendPage(&sink, FPage);
  GdiFlushDC(dc);
  sink.SetDC(0);
  return image;
}

namespace {

// An exception_ptr can be read only by rethrowing it. Exception is caught first so that its own
// Message is used.
QString MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

} // namespace

void TQelPreview::ReportPaintError(std::exception_ptr error) {
  FPaintError = MessageOf(error);
  if (FPaintError == FReportedError) return;
  // Each failing page is reported once, after the paint: a message box must not open inside it.
  FReportedError = FPaintError;
  // The preview is the timer's context object, so the report is dropped if the preview is
  // destroyed first. The error is rethrown so that HandleException runs while it is the current
  // exception.
  QTimer::singleShot(0, this, [error] {
    try {
      std::rethrow_exception(error);
    } catch (...) {
      Application()->HandleException(nullptr);
    }
  });
}

void TQelPreview::paintEvent(QPaintEvent*) {
  // A paint that arrives while another is running returns at once, which keeps the shared device
  // context FQelDC from being used twice.
  if (FPainting) return;
  FPainting = true;
  struct Clear {
    Boolean& flag;
    ~Clear() { flag = false; }
  } clear{FPainting};
  // QAbstractScrollArea passes on the paint events of its viewport, so the painter must open on
  // the viewport and not on this widget.
  QPainter painter(viewport());
  if (FPrinting) {
    // The print loop lets the application paint between pages; the page is not played meanwhile.
    if (FLastFrame.isNull()) painter.fillRect(viewport()->rect(), palette().color(QPalette::Button));
    else painter.drawImage(0, 0, FLastFrame);
    return;
  }
  QImage image;
  try {
    image = RenderVisible();
    FPaintError.clear();
    FReportedError.clear();
  } catch (...) {
    // No exception may cross the event dispatch: the page shows what went wrong instead, and the
    // application's exception handler hears of it.
    const std::exception_ptr error = std::current_exception();
    ReportPaintError(error);
    image = QImage(std::max(viewport()->width(), 1), std::max(viewport()->height(), 1), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Button));
    QPainter p(&image);
    const QRect page(-horizontalScrollBar()->value(), -verticalScrollBar()->value(), FPageBox.width(),
                     FPageBox.height());
    p.fillRect(page, Qt::white);
    p.setPen(Qt::red);
    // Keeps the message on the visible part of the page. If scrolling or a small zoom leaves no
    // room there, the whole image is used.
    const QRect text = page.adjusted(12, 12, -12, -12).intersected(image.rect().adjusted(4, 4, -4, -4));
    p.drawText(text.isEmpty() ? image.rect() : text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FPaintError);
  }
  FLastFrame = image;
  painter.drawImage(0, 0, image);
}

void TQelPreview::SendPagesToPrinter(Integer StartPage, Integer EndPage) {
  // Raised before Done exists, so a refused second call does not reset the state of the running
  // job.
  if (FPrinting) throw Exception(QStringLiteral("Printing in progress."));
  FPrinting = true;
  struct Done {
    TQelPreview* preview;
    // Runs on each exit after the check, errors included. It also clears PrintStatus, so a caller
    // must assign that handler anew before each job.
    ~Done() {
      preview->FPrinting = false;
      preview->FQelPrinter = nullptr;
      preview->PrintStatus.Clear();
      preview->viewport()->update();
    }
  } done{this};
  TQelFile* file = FFiler.QelFile();
  if (!file) return;
  auto printer = std::make_unique<TQelPrinter>();
  FQelPrinter = printer.get();
  printer->SetIgnorePrinterSettings(FIgnorePrinterSettings);
  file->SetQelPrinterSetup(FQelPrinterSetup.get());
  // Zero or less means an open end: in a file of 10 pages, (0, 0) prints 1 to 10 and (3, 0) prints
  // 3 to 10.
  const Integer first = StartPage > 0 ? StartPage : 1;
  const Integer last = EndPage > 0 ? EndPage : PageCount();
  printer->OnStatus = PrintStatus;
  FFiler.SendPages(printer.get(), first, last);
  // A job that failed as it was closed must not pass for printed.
  if (!printer->ExceptionText().isEmpty()) throw Exception(printer->ExceptionText());
}

void TQelPreview::resizeEvent(QResizeEvent* event) {
  if (FQelZoom == azWidth || FQelZoom == azHeight || FQelZoom == azPage) SetQelZoom(FQelZoom);
  QAbstractScrollArea::resizeEvent(event);
  // Needed even when the zoom did not change, because the ranges depend on the viewport size as
  // well as on the page box.
  UpdateScrollRange();
}

// Repaints everything instead of moving pixels, since RenderVisible reads the new bar positions
// itself.
void TQelPreview::scrollContentsBy(int, int) { viewport()->update(); }

// A release outside the viewport is not a click. Qt also sends a release after each press of a
// double click, so OnClick runs both before and after OnDblClick.
void TQelPreview::mouseReleaseEvent(QMouseEvent* event) {
  QAbstractScrollArea::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
}

void TQelPreview::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractScrollArea::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}

} // namespace qel
