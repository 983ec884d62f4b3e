// Loads arbitrary bytes as a page file, walks every page's records and plays every page.
#include "output/QelDump.h"
#include "platform/graphics/Gdi.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

// Page files name their fonts, and fontconfig keeps what it matched for them in caches it frees
// only when the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "qel_file_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  App();
  qel::TMemoryStream in;
  in.WriteBuffer(data, static_cast<qel::Int64>(size));
  in.SetPosition(0);
  QString text;
  QTextStream out(&text);
  qel::QelDumpStream(in, out);
  // The setup of every page, as the print loop reads it.
  qel::TQelQelFile f;
  try {
    in.SetPosition(0);
    f.LoadFromStream(in);
    qel::TQelPrinterSetup s;
    for (qel::Integer p = 0; p <= f.Pages().Count() + 1; ++p) f.GetPagePrinterInfo(&s, p);
    qel::TMemoryStream saved;
    f.SaveToStream(saved);
  } catch (const qel::Exception&) {
  }
  // Every page played; a page may raise, and the next one plays all the same.
  const qel::HDC dc = qel::CreateRasterDC(64, 64);
  f.SetHorzScale(50);
  f.SetVertScale(50);
  for (qel::Integer p = 1; p <= f.Pages().Count(); ++p) {
    try {
      f.PlayPage(dc, p);
    } catch (const qel::Exception&) {
    }
  }
  qel::DeleteDC(dc);
  return 0;
}
