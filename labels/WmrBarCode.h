#pragma once
// The barcode label, which prints a variable's value as Code 39 or interleaved 2 of 5, and the
// custom label, whose drawing the application does in its OnDraw event.
#include "labels/WmrCtrl.h"

#include <memory>

namespace qel {

enum TWmrBarCodeType { bct3of9, bct2of5 };
inline constexpr const char* WmrBarCodeTypeNames[] = {"bct3of9", "bct2of5"};
inline constexpr TEnumInfo WmrBarCodeTypeInfo("TWmrBarCodeType", WmrBarCodeTypeNames);

enum TWmrDirection { bdHorizontal, bdVertical };
inline constexpr const char* WmrDirectionNames[] = {"bdHorizontal", "bdVertical"};
inline constexpr TEnumInfo WmrDirectionInfo("TWmrDirection", WmrDirectionNames);

class TWmrBarCodeLabel : public TWmrLabel {
  QEL_CLASS(TWmrBarCodeLabel, TWmrLabel)
public:
  explicit TWmrBarCodeLabel(TComponent* owner);
  ~TWmrBarCodeLabel() override;

  TWmrVar* Variable() const { return FVariable; }
  void SetVariable(TWmrVar* v);
  TWmrBarCodeType BarCodeType() const { return FBarCodeType; }
  void SetBarCodeType(TWmrBarCodeType v);
  TWmrDirection Direction() const { return FDirection; }
  void SetDirection(TWmrDirection v);
  Integer NarrowWidth() const { return FNarrowWidth; }
  void SetNarrowWidth(Integer v);
  Integer WideWidth() const { return FWideWidth; }
  void SetWideWidth(Integer v);
  bool WidthInInches_1000() const { return FWidthInInches; }
  void SetWidthInInches_1000(bool v);
  TBrush* BarCodeBrush() const { return FBarCodeBrush.get(); }
  void SetBarCodeBrush(const TBrush* v);

  QString GetDisplayText() override;
  void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) override;
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  // Writes nothing to a document.
  void PrintRtf(TWmrPage*, TWmrRtfFile&, Integer) override { FEndPrint = true; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TWmrVar* FVariable = nullptr;
  TWmrBarCodeType FBarCodeType = bct3of9;
  TWmrDirection FDirection = bdHorizontal;
  Integer FNarrowWidth = 1;
  Integer FWideWidth = 3;
  bool FWidthInInches = false;
  std::unique_ptr<TBrush> FBarCodeBrush;
};

using TWmrOnDrawEvent = TMethod<TWmrLabel*, TQelCanvas*, RECT>;

class TWmrCustomLabel : public TWmrLabel {
  QEL_CLASS(TWmrCustomLabel, TWmrLabel)
public:
  explicit TWmrCustomLabel(TComponent* owner) : TWmrLabel(owner) {}

  // The application's drawing, between the label's background and its border. What it raises is
  // not caught here.
  TWmrOnDrawEvent OnDraw;
  virtual void DrawLabel(TQelCanvas& canvas, const RECT& rect, Integer space);
  void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) override;
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  // Writes nothing to a document.
  void PrintRtf(TWmrPage*, TWmrRtfFile&, Integer) override { FEndPrint = true; }
};

} // namespace qel
