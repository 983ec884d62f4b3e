// libFuzzer over the picture readers: any bytes either load (and then draw) or are refused.
#include "platform/graphics/Dib.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Pictures.h"

#include <QGuiApplication>
#include <cstdint>
#include <memory>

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
