// Loads arbitrary bytes as a page file and walks every page's records.
#include "output/QelDump.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
  return 0;
}
