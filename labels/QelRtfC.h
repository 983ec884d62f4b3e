#pragma once
// The rich-text label: formatted text stored as RTF in a variable (a memo or blob field), cut into
// slices that continue on the following pages at the first character not yet printed.
#include "labels/WmrCtrl.h"

#include <memory>

namespace qel {

class TQelRtfDraw;

class TWmrRichTextLabel : public TWmrLabel {
  QEL_CLASS(TWmrRichTextLabel, TWmrLabel)
public:
  explicit TWmrRichTextLabel(TComponent* owner);
  ~TWmrRichTextLabel() override;

  TWmrVar* Variable() const { return FVariable; }
  void SetVariable(TWmrVar* v);
  // Room in layout pixels kept free below the text inside the label.
  Integer BottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(Integer v);
  // The label's font is the rich text's default character format.
  bool SetDefaultFont() const { return FSetDefaultFont; }
  void SetSetDefaultFont(bool v);
  // The measuring and drawing of the text; its position is the first character not yet printed.
  TQelRtfDraw* RtfDraw() const { return FRtfDraw.get(); }

  QString GetDisplayText() override;
  QString GetDataNow() override { return GetDisplayText(); }
  void StartPrint() override;
  void Print(TWmrPage* page, Integer space) override;
  Integer SpendHeight(TWmrPage* page, Integer space) override;
  Integer PrintHeight(TWmrPage* page, Integer space, Integer taking) override;
  void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) override;
  // Rich text is not written into a rich-text document: the label ends at once.
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  void PrintRtf(TWmrPage*, TWmrRtfFile&, Integer) override { FEndPrint = true; }
  // Draws one slice; the height the slice takes from the rectangle's top.
  Integer PrintMemo(TQelCanvas& canvas, const RECT& rect, Integer space);

protected:
  void Paint() override;
  // Older stored forms hold "AutoSize": it is read and dropped.
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  // A fresh drawer with the label's font, default-font switch and resolution.
  void NewDrawer();
  // Loads the variable's text; an empty value is no text.
  void LoadText();
  void Settings();
  // The characters from the drawer's position that fit an area of the given size at (left, top),
  // and their height. At the top of a fresh page something always fits, so a slice taller than
  // a page still moves on.
  struct TFit {
    Integer Count = 0;
    Integer Height = 0;
  };
  TFit Fit(Integer left, Integer top, Integer width, Integer height, bool force);

  TWmrVar* FVariable = nullptr;
  Integer FBottomMargin = 20;
  bool FSetDefaultFont = false;
  std::unique_ptr<TQelRtfDraw> FRtfDraw;
  // The slice being measured or printed starts at the top of a fresh page.
  bool FFreshPage = false;
};

} // namespace qel
