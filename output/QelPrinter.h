#pragma once
// The sinks that pages are played into: the print loop on the current printer, with copies,
// collation, per-page printer setups and new jobs at duplex changes, and a device context that
// plays one page (the preview's painting). Also printing a saved page file.
#include "output/QelFile.h"
#include "platform/classes/Components.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

// Prints a range of pages of a page file. Make one per playback, set IgnorePrinterSettings and
// OnStatus, call LoadPages (or the file's SendPages), read ExceptionText, free it.
class TQelPrinter : public TQelFile {
public:
  TQelPrinter() = default;

  void LoadQelFile(TQelQelFile*) override {}
  void LoadPage(TQelQelFile* QelFile, Integer Page) override;
  // The print loop. An error while a page prints aborts the job and passes on; an error that
  // closing the job produced is kept in ExceptionText.
  void LoadPages(TQelQelFile* QelFile, Integer StartPage, Integer EndPage) override;
  // Opens the file read-only and hands it to LoadFromStream, which takes nothing.
  void LoadFromFile(const QString& FileName) override;
  void LoadFromStream(TStream&) override {}
  void Send(TQelFile*) override {}
  void SendPage(TQelFile*, Integer) override {}
  void SendPages(TQelFile*, Integer, Integer) override {}
  void SaveToFile(const QString&) override {}
  void SaveToStream(TStream&) override {}
  void PlayPage(TQelDCHandle, Integer) override {}

  // Set by the status handler: abandon the job (the rest is not printed and the job is aborted).
  Boolean AbortPrinting() const { return FAbortPrinting; }
  void SetAbortPrinting(Boolean v) { FAbortPrinting = v; }
  // Set by the status handler: skip the remaining pages; the job ends normally.
  Boolean StopPrinting() const { return FStopPrinting; }
  void SetStopPrinting(Boolean v) { FStopPrinting = v; }
  // Called before the job starts, before each page (also a skipped one) and after the job ends.
  TNotifyEvent OnStatus;
  // The page being printed.
  Integer PageNumber() const { return FPageNumber; }

private:
  void Status();

  Boolean FAbortPrinting = false;
  Boolean FStopPrinting = false;
  Integer FPageNumber = 0;
};

// Plays one page into a device context.
class TQelDeviceContext : public TQelFile {
public:
  TQelDeviceContext() = default;

  HDC DC() const { return FDC; }
  void SetDC(HDC v) { FDC = v; }

  void LoadQelFile(TQelQelFile*) override {}
  void LoadPage(TQelQelFile* QelFile, Integer Page) override;
  void LoadPages(TQelQelFile*, Integer, Integer) override {}
  void LoadFromFile(const QString& FileName) override;
  void LoadFromStream(TStream&) override {}
  void Send(TQelFile*) override {}
  void SendPage(TQelFile*, Integer) override {}
  void SendPages(TQelFile*, Integer, Integer) override {}
  void SaveToFile(const QString&) override {}
  void SaveToStream(TStream&) override {}
  void PlayPage(TQelDCHandle, Integer) override {}

private:
  HDC FDC = 0;
};

// Loads the page file and prints all its pages on the current printer; an error that closing the
// job produced is raised.
void QelFilePrint(const QString& FileName);

} // namespace qel
