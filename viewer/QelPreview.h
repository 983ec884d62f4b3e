#pragma once
// A scrolling control that shows one page of a page file at a time, at a chosen zoom. It never
// draws a page itself: the page is played through the page-file player into an off-screen image
// of the visible area, and that image is copied to the screen in one piece.
#include "engine/PSetup.h"
#include "output/QelFile.h"
#include "output/QelPrinter.h"
#include "output/QelSetup.h"
#include "platform/rtl/RtlStreams.h"
#include "platform/classes/Components.h"
#include "platform/rtl/RtlTypes.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QSize>
#include <exception>
#include <functional>
#include <memory>

namespace qel {

class TQelPreview : public QAbstractScrollArea {
public:
  explicit TQelPreview(QWidget* parent = nullptr);
  ~TQelPreview() override;

  TQelPrinterSetup* QelPrinterSetup() const { return FQelPrinterSetup.get(); }
  void SetQelPrinterSetup(const TQelPrinterSetup* value) { FQelPrinterSetup->Assign(value); }
  TQelFiler& Filer() { return FFiler; }
  TQelQelFile* QelFile() const;

  // Loads a complete saved page file; a file of another kind raises and the control keeps the
  // file, page and zoom it had.
  void LoadFromFile(const QString& FileName);
  void LoadFromStream(TStream& Stream);
  // Shows a file that may still be growing; nil does nothing. The filer owns AF from now on.
  void LoadFromQelFile(TQelFile* AF);
  void SaveToFile(const QString& FileName);
  void SaveToStream(TStream& Stream);

  Integer Page() const { return FPage; }
  // Pages outside 1 .. PageCount, or without a file, are ignored.
  virtual void SetPage(Integer Value);
  Integer PageCount() const;
  void NextPage() { SetPage(FPage + 1); }
  void PriorPage() { SetPage(FPage - 1); }
  void FirstPage() { SetPage(1); }
  void LastPage() { SetPage(PageCount()); }
  // Applies the printer setup recorded at the start of the current page, when there is one.
  void LoadCurrentAPS();

  Integer Zoom() const { return FZoom; }
  void SetZoom(Integer Value);
  TQelZoom QelZoom() const { return FQelZoom; }
  void SetQelZoom(TQelZoom Value);
  void ZoomWidth();
  void ZoomHeight();
  void ZoomPage();

  Single LoadPercent() const;
  QString Description() const;
  void SetDescription(const QString& Value);
  Boolean IgnorePrinterSettings() const { return FIgnorePrinterSettings; }
  void SetIgnorePrinterSettings(Boolean v) { FIgnorePrinterSettings = v; }

  // The screen's pixels per inch that page sizes and zooms are computed with.
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer v);
  // The zoomed page's size in screen pixels; it gives the scroll range.
  QSize PageBoxSize() const { return FPageBox; }
  // Plays the current page into an image of the viewport's size as seen at the scroll position:
  // button-face grey around a white page, the page's drawing on it.
  QImage RenderVisible() const;

  // Prints StartPage to EndPage (0 for the first: page 1; 0 for the last: the last page) with this
  // control's printer setup. While it runs the page is neither resized nor played again, and a
  // second request raises "Printing in progress.". A job that failed as it closed raises its error.
  void SendPagesToPrinter(Integer StartPage, Integer EndPage);
  void SendPageToPrinter() { SendPagesToPrinter(FPage, FPage); }
  Boolean Printing() const { return FPrinting; }
  // The printing sink of the run in progress; nullptr outside SendPagesToPrinter.
  TQelPrinter* QelPrinter() const { return FQelPrinter; }
  // Called before each printed page of one run; cleared after every run.
  TNotifyEvent PrintStatus;

  // The message of the page that could not be played at the last paint; empty when it played.
  const QString& PaintError() const { return FPaintError; }

  std::function<void()> OnVertScroll;
  std::function<void()> OnHorzScroll;
  // A click and a double click with the left button on the control.
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void Hooked();
  void SizePage();
  void UpdateScrollRange();
  Integer FitZoom(double extent, double paper) const;
  void ReportPaintError(std::exception_ptr error);

  std::unique_ptr<TQelPrinterSetup> FQelPrinterSetup;
  TQelFiler FFiler;
  TQelDeviceContext FQelDC;
  Integer FPage = 1;
  Integer FZoom = 100;
  TQelZoom FQelZoom = az100;
  Boolean FIgnorePrinterSettings = false;
  Boolean FPainting = false;
  Boolean FPrinting = false;
  TQelPrinter* FQelPrinter = nullptr;
  // What the screen showed when printing began: painted again while the print loop runs.
  QImage FLastFrame;
  QString FPaintError;
  QString FReportedError;
  Integer FPixelsPerInch = 96;
  QSize FPageBox{0, 0};
};

} // namespace qel
