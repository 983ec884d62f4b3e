/*
 * Plays pages of a page file either into a print job or into a device context. LoadPages does the
 * printing: it takes the copy count out of the setup, opens one job, then walks the pages,
 * repeating them itself for copies and applying a page's setup before playing it. The status
 * handler steers the loop through the two flags, which are cleared at the start of LoadPages, so
 * setting them earlier has no effect.
 */
#include "output/QelPrinter.h"

#include "output/QelOut.h"
#include "platform/controls/Forms.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/RtlStreams.h"

#include <memory>

namespace qel {

void TQelPrinter::Status() { OnStatus(nullptr); }

// LoadPages clamps only the end of its range; an unclamped start could lie beyond it and print
// nothing.
void TQelPrinter::LoadPage(TQelQelFile* QelFile, Integer Page) {
  const Integer page = ClampPage(*QelFile, Page);
  LoadPages(QelFile, page, page);
}

void TQelPrinter::LoadFromFile(const QString& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TQelPrinter::LoadPages(TQelQelFile* F, Integer StartPage, Integer EndPage) {
  FAbortPrinting = false;
  FStopPrinting = false;
  Integer prevDuplex = -1;
  // Counts finished copies: of the whole range when collating, otherwise of the current page.
  Integer R = 0;
  EndPage = ClampPage(*F, EndPage);
  if (StartPage < 1) StartPage = 1;
  if (StartPage > EndPage) return;

  auto S = std::make_unique<TQelPrinterSetup>();
  auto O = std::make_unique<TQelOutput>();
  F->SetDescription(F->QelFileHeader.DescriptionText());
  O->SetDescription(F->Description());
  O->SetDestination(adPrinter);
  TQelPrinterSetup& fs = *F->QelPrinterSetup();
  const bool ignore = IgnorePrinterSettings();
  const auto newJob = [&] {
    O->EndDoc();
    O->SetQelPrinterSetup(&fs);
    O->QelPrinterSetup().SetCopies(1);
    O->BeginDoc();
  };

  try {
    F->GetPagePrinterInfo(&fs, StartPage);
    Integer copies = 1;
    Boolean collate = true;
    // The setup is left at one copy because the loop repeats pages itself; a driver that also
    // counted copies would multiply them.
    if (!ignore) {
      copies = fs.Copies();
      fs.SetCopies(1);
      collate = fs.CollatedCopies();
      fs.SetData();
      fs.GetData();
    } else {
      fs.GetData();
      copies = fs.Copies();
      collate = fs.CollatedCopies();
      if (copies > 1) {
        fs.SetCopies(1);
        fs.SetData();
      }
    }
    O->SetQelPrinterSetup(&fs);
    S->Assign(&fs);
    FPageNumber = StartPage;
    Status();
    O->BeginDoc();
    F->SetHorzScale(100);
    F->SetVertScale(100);
    F->SetSetOrigin(true);

    Integer c = StartPage;
    while (c <= EndPage) {
      FPageNumber = c;
      Status();
      if (!FAbortPrinting && !FStopPrinting) {
        if (prevDuplex != -1 && DuplexNewJob) {
          F->GetPagePrinterInfo(&fs, c);
          if (fs.Duplex() != prevDuplex) newJob();
        }
        // The very first page skips this block: its setup was applied before BeginDoc.
        if (c > StartPage || R > 0) {
          // An uncollated repeat is the same page again, so its setup needs no second comparison.
          if (!ignore && (R == 0 || collate)) {
            bool changed = true;
            fs.SetCopies(copies);
            F->GetPagePrinterInfo(&fs, c);
            if (c > StartPage) {
              F->GetPagePrinterInfo(S.get(), c - 1);
              S->SetCopies(1);
              changed = !S->IsRunningEqual(fs);
            }
            if (changed) {
              // A page may change the number of copies.
              if (!collate) copies = fs.Copies();
              fs.SetCopies(1);
              fs.SetData();
            }
          }
          fs.GetData();
          O->StartPage();
        }
        // Recomputed for each page because the setup may differ: 600 pixels per inch and a left
        // area of 0.25 give -150.
        F->SetOrgX(-static_cast<Integer>(Round(F->PixelsPerInchX() * fs.LeftPrintArea())));
        F->SetOrgY(-static_cast<Integer>(Round(F->PixelsPerInchY() * fs.TopPrintArea())));
        F->PlayPage(O->Handle(), c);
        O->EndPage();
      }
      Application()->ProcessMessages();
      // Skipped pages are counted too, so the loop still ends. Pages 1 to 2 in two copies run 1,
      // 2, 1, 2 collated and 1, 1, 2, 2 otherwise.
      if (copies <= 1) {
        ++c;
      } else if (collate) {
        ++c;
        if (c > EndPage) {
          ++R;
          if (R < copies) {
            c = StartPage;
            // Each copy of a two-sided document starts on a new sheet.
            if (fs.Duplex() != 1) newJob();
          }
        }
      } else {
        ++R;
        if (R >= copies) {
          R = 0;
          ++c;
        }
      }
      prevDuplex = fs.Duplex();
    }
    F->SetSetOrigin(false);
    if (FAbortPrinting)
      O->Abort();
    else
      O->EndDoc();
    Status();
  } catch (...) {
    // The job must not stay open: the printer would refuse every later job as busy.
    F->SetSetOrigin(false);
    // A failure of Abort is swallowed so that the rethrow below still passes on the original
    // error.
    try {
      O->Abort();
    } catch (...) {
    }
    if (!O->ExceptionText().isEmpty()) FExceptionText = O->ExceptionText();
    throw;
  }
  if (!O->ExceptionText().isEmpty()) FExceptionText = O->ExceptionText();
}

// The caller must have set the device context with SetDC; it starts as 0.
void TQelDeviceContext::LoadPage(TQelQelFile* QelFile, Integer Page) {
  QelFile->PlayPage(FDC, ClampPage(*QelFile, Page));
}

void TQelDeviceContext::LoadFromFile(const QString& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void QelFilePrint(const QString& FileName) {
  auto file = std::make_unique<TQelQelFile>();
  file->LoadFromFile(FileName);
  auto printer = std::make_unique<TQelPrinter>();
  printer->LoadPages(file.get(), 1, file->Pages().Count());
  // LoadPages only stores an error from closing the job, so it is turned into an exception here.
  if (!printer->ExceptionText().isEmpty()) throw EPrinter(printer->ExceptionText());
}

} // namespace qel
