#pragma once
// What the design tools' own reports are built from: a report in a tool form with its group page
// and main bands, band kinds with their levels, text, variable and check labels, the expression
// variables the reports' data events fill, memo texts, and the logo of their page headers.
// The reports run to the screen like any other report; nothing here touches a designed form.
#include "data/WmrVarKinds.h"
#include "engine/WmrRep.h"
#include "labels/WmrBarCode.h"
#include "labels/WmrCtrl.h"
#include "labels/WmrShape.h"
#include "labels/WmrTotalLabel.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/RtlStreams.h"

#include <QString>

namespace qel {

// A report on form (its owner and parent) with a group page and the five main bands, each with a
// level of its own (the two headers' levels are header levels): letter, portrait, Arial 8 on
// white, to the screen without the destination prompt. The report header and the page footer do
// not print.
TWmrGrouppage* ToolMakeReport(TForm* form);

// A level of page given to band.
TWmrLevel* ToolLevel(TWmrPage* page, TWmrBand* band, bool isHeader = false);

// A band kind hanging on attachedTo, height pixels high, with a level of its own.
template <class B>
B* ToolBand(TWmrPage* page, TWmrBand* attachedTo, Integer height) {
  auto* band = NewComponent<B>(page->Owner());
  band->SetParent(page);
  band->SetBand(attachedTo);
  band->SetHeight(height);
  ToolLevel(page, band);
  return band;
}

// A fixed text; style and colour are its own, the rest of the font is the band's.
TWmrTextLabel* ToolText(TWmrBand* band, Integer x, Integer y, Integer width, Integer height, const QString& caption,
                        TFontStyles style = {}, TWmrHorizontalAlign align = laLeft);
// The value of var, one line high unless it stretches.
TWmrvarlabel* ToolVarLabel(TWmrBand* band, Integer x, Integer y, Integer width, Integer height, TWmrVar* var,
                           TFontStyles style = {}, TWmrHorizontalAlign align = laLeft);
// A check box showing a Boolean variable, with a small border.
TWmrCheckLabel* ToolCheck(TWmrBand* band, Integer x, Integer y, TWmrVar* var);
// Makes a label take the band's font with style, else the band's font as it is.
void ToolFontStyle(TWmrLabel* label, TFontStyles style);

// An expression variable of page updated at level, of the given type; the data events set it.
TWmrExprVar* ToolExpr(TWmrPage* page, TWmrLevel* level, TWmrDataTypes type = dtypeString);

// The logo box of the tool reports' page headers.
TWmrCustomLabel* ToolLogo(TWmrBand* band, Integer x, Integer y);

// A memo text built piece by piece: UTF-16 little-endian, the byte-order mark written before the
// first piece that is not empty, no separators between pieces.
class TToolMemoText {
public:
  void Append(const QString& piece);
  // Writes the byte-order mark now, when it has not been written.
  void Mark();
  bool Empty() const { return !FMarked; }
  // Hands the text to a memo variable.
  void StoreIn(TWmrVar* var);
  QByteArray Bytes() const { return FStream.Bytes(); }

private:
  TMemoryStream FStream;
  bool FMarked = false;
};

// Whether the page being printed is the report's first: the print-when of the first-page bands.
bool ToolOnFirstPage(const TWmrBand* band);

} // namespace qel
