// libFuzzer over the picture readers and the metafile player: any bytes either load (and then
// draw) or are refused.
#include "output/QelImg.h"
#include "output/QelUtil.h"
#include "platform/graphics/Dib.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Pictures.h"

#include <QGuiApplication>
#include <cstdint>
#include <memory>

// Metafiles name their fonts, and fontconfig keeps what it matched for them in caches it frees
// only when the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "qel_picture_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  App();
  qel::DecodePackedDib(data, size);
  qel::TMemoryStream s;
  s.WriteBuffer(data, static_cast<qel::Int64>(size));
  s.SetPosition(0);
  {
    // The metafile records as they come, the system's own bitmap and the graphic made by content.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qel::HDC dc = qel::CreateRasterDC(64, 64);
    const qel::RECT box{0, 0, 64, 64};
    qel::PlayEnhMetafile(dc, bytes, box);
    qel::PlayPlaceableMetafile(dc, bytes, box);
    qel::TQelBitmap bmp;
    try {
      bmp.LoadFromStream(s);
    } catch (const qel::Exception&) {
    }
    bmp.Draw(dc, 0, 0);
    bmp.StretchDraw(dc, qel::RECT{0, 0, 63, 63});
    s.SetPosition(0);
    if (auto g = qel::QelGetGraphic(&s)) qel::QelStretchDrawBitMap(dc, box, g.get());
    qel::DeleteDC(dc);
    s.SetPosition(0);
  }
  qel::TPicture pic;
  try {
    pic.LoadFromStream(s);
  } catch (const qel::Exception&) {
    return 0;
  }
  if (pic.Empty()) return 0;
  const qel::HDC dc = qel::CreateRasterDC(64, 64);
  {
    qel::TCanvas canvas(dc);
    canvas.StretchDraw(qel::Rect(0, 0, 64, 64), pic.Graphic());
  }
  qel::DeleteDC(dc);
  qel::TMemoryStream out;
  pic.SaveToStream(out);
  return 0;
}
