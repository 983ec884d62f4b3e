// libFuzzer target: any bytes through the RTF reader, then the layout and a drawing of every slice
// on a recording device. A refusal (ERtfError) is fine; a crash, a hang or a leak is not.
#include "platform/richedit/RichEdit.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/RtlStreams.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "qel_rtf_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

} // namespace

// Font names come from the input, and fontconfig keeps what it matched for them in caches it
// never frees; only its own allocations are left out of the leak report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App();
  using namespace qel;
  TComponentPtr<TRichEdit> edit(new TRichEdit(nullptr));
  TMemoryStream s;
  s.Write(data, static_cast<Int64>(size));
  s.SetPosition(0);
  try {
    edit->LoadFromStream(s);
  } catch (const ERtfError&) {
    return 0;
  }
  HDC rec = CreateRecordingDC(DeviceCaps::Surface(600, 600, 96, 96));
  Integer cp = 0;
  for (int slice = 0; slice < 64 && cp < edit->GetTextLength(); ++slice) {
    TFormatRange fr;
    fr.hdc = rec;
    fr.rc = fr.rcPage = RECT{0, 0, 2880, 1439};
    fr.chrg = {cp, -1};
    const Integer next = edit->FormatRange(&fr);
    if (next <= cp) break;
    cp = next;
  }
  DeleteDC(rec);
  return 0;
}
