#pragma once
// The image label: a picture stored with the report, or the graphic or blob value of a variable
// (a database image field), drawn at its natural size or stretched into the label.
#include "labels/WmrCtrl.h"
#include "platform/graphics/Pictures.h"

#include <memory>

namespace qel {

class TMemoryStream;
class TQelBitmap;

class TWmrImageLabel : public TWmrLabel {
  QEL_CLASS(TWmrImageLabel, TWmrLabel)
public:
  explicit TWmrImageLabel(TComponent* owner);
  ~TWmrImageLabel() override;

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture* v);
  TWmrVar* Variable() const { return FVariable; }
  void SetVariable(TWmrVar* v);
  bool KeepAspect() const { return FKeepAspect; }
  void SetKeepAspect(bool v);
  bool Center() const { return FCenter; }
  void SetCenter(bool v);
  bool KeepBorderAspect() const { return FKeepBorderAspect; }
  void SetKeepBorderAspect(bool v);

  // Reads the picture again from its source; the decoded image is kept until the next call.
  void UpdateImage();
  bool HasImage() const { return FBitmap || FGraphic; }
  // Pixels of the decoded image; 0 without one.
  Integer ImageWidth() const;
  Integer ImageHeight() const;

  QString GetDisplayText() override;
  void StartPrint() override;
  Integer SpendHeight(TWmrPage* page, Integer space) override;
  Integer PrintHeight(TWmrPage* page, Integer space, Integer taking) override;
  void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) override;
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  // Writes nothing to a document.
  void PrintRtf(TWmrPage*, TWmrRtfFile&, Integer) override { FEndPrint = true; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void ClearImage();
  // The height the label takes in a stretching band.
  Integer OwnHeight() const;

  std::unique_ptr<TPicture> FPicture;
  TWmrVar* FVariable = nullptr;
  bool FKeepAspect = false;
  bool FCenter = false;
  bool FKeepBorderAspect = false;
  // The encoded image; a bitmap is drawn from these bytes.
  std::unique_ptr<TMemoryStream> FImageStream;
  std::unique_ptr<TQelBitmap> FBitmap;
  std::unique_ptr<TGraphic> FGraphic;
};

} // namespace qel
