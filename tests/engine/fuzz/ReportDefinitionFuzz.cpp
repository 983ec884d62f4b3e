// libFuzzer over report definitions: both forms, read into a form with the report classes
// registered, then ordered, listed and written back. Any exception is a fine answer; a crash, a
// hang or a sanitizer report is not.
#include "engine/PSetup_p.h"
#include "engine/WmrRep.h"
#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace qel;

class TReportForm : public TForm {
  QEL_CLASS(TReportForm, TForm)
public:
  explicit TReportForm(TComponent* owner) : TForm(owner) {}
};
QEL_DEFINE_CLASS(TReportForm, c) {}

// No printer is asked while fuzzing.
class TNoPrinter : public TPageSetupPrinter {
public:
  Integer PrinterCount() override { return 0; }
  void GetData(TQelPrinterSetup&) override {}
  void SetData(const TQelPrinterSetup&) override {}
  Integer LogPixelsX() override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    RegisterClasses({&TReportForm::StaticClass(), &TDataSource::StaticClass()});
    RegisterWmrRepClasses();
    SetPageSetupPrinter(std::make_unique<TNoPrinter>());
    return true;
  }();
  (void)ready;
  TMemoryStream input;
  input.WriteBuffer(data, static_cast<Int64>(size));
  input.SetPosition(0);
  TComponentPtr<TReportForm> root(NewComponent<TReportForm>(nullptr));
  root->SetDesigning(size % 2 == 0);
  try {
    ReadRootFromStream(input, root.get());
    for (Integer i = 0; i < root->ComponentCount(); ++i) {
      if (auto* page = dynamic_cast<TWmrPage*>(root->Components(i))) {
        page->OrderBands();
        page->MakeList();
        if (page->Bands())
          for (TWmrBand* b : *page->Bands()) {
            page->GetBandListHeight(b);
            b->MainBand();
          }
        (void)page->PageWidth();
      }
    }
    TMemoryStream out;
    WriteRootToStream(out, root.get(), sofBinary);
  } catch (const Exception&) {
  }
  return 0;
}
