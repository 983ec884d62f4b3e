#pragma once
// The rulers of the report designer: one horizontal ruler above the page, and a column of vertical
// rulers left of it, one beside each band, each restarting at 0 at its band's top. A cross-hair
// line follows the mouse over the bands. Nothing at run time creates them.
#include "output/QelPaper.h"
#include "platform/controls/Controls.h"

#include <memory>
#include <vector>

namespace qel {

class TWmrPage;

class TWmrRuler : public TCustomPanel {
  QEL_CLASS(TWmrRuler, TCustomPanel)
public:
  explicit TWmrRuler(TComponent* owner);
  ~TWmrRuler() override;

  bool Vertical() const { return FVertical; }
  void SetVertical(bool value);
  TWmrUnits Units() const { return FUnits; }
  void SetUnits(TWmrUnits value);
  TWmrUnitMaster* Um() const { return FUm.get(); }
  // The pixel where the scale's zero sits (the negative scroll position for the top ruler).
  Integer StartPixels() const { return FStartPixels; }
  void SetStartPixels(Integer value);
  bool ShowCrossHair() const { return FShowCrossHair; }
  void SetShowCrossHair(bool value) { FShowCrossHair = value; }
  Integer CrossHairPosition() const { return FCrossHairPosition; }
  // The scale's resolution.
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer value);

  void Paint() override;
  // Moves the cross-hair to position (ruler pixels): the old line is repainted away, the new one
  // drawn white at once (while painting) or with the next paint.
  void UpdateHair(Integer position);
  // The rectangle of the cross-hair line at position.
  RECT HairRect(Integer position) const;
  // The ruler keeps its layout when the form is scaled.
  void ChangeScale(Integer, Integer) override {}

private:
  bool FVertical = false;
  TWmrUnits FUnits = unitInches;
  std::unique_ptr<TWmrUnitMaster> FUm;
  Integer FStartPixels = 0;
  bool FShowCrossHair = true;
  Integer FCrossHairPosition = 0;
  Integer FPixelsPerInch;
};

// The column of vertical rulers beside the bands of the report's first page.
class TWmrRulerContainer : public TCustomPanel {
  QEL_CLASS(TWmrRulerContainer, TCustomPanel)
public:
  explicit TWmrRulerContainer(TComponent* owner);
  ~TWmrRulerContainer() override;

  const std::vector<TWmrRuler*>& Rulers() const { return FRulers; }
  bool ShowCrossHair() const { return FShowCrossHair; }
  void SetShowCrossHair(bool value) { FShowCrossHair = value; }
  // In page coordinates.
  Integer CrossHairPosition() const { return FCrossHairPosition; }
  // Given to every ruler, also to rulers made later.
  void SetPixelsPerInchR(Integer value);
  void SetUnits(TWmrUnits value);

  // The report's first page when the container sits on a report that has one.
  TWmrPage* GetPage() const;
  // One ruler beside each band of the page, cut to the container.
  void UpdateRulers();
  // position in page coordinates: the ruler beside it shows the line, the one before loses it.
  void UpdateHair(Integer position);
  void ChangeScale(Integer, Integer) override {}

protected:
  void Destroy() override;

private:
  TWmrRuler* RulerAt(Integer position) const;

  std::vector<TWmrRuler*> FRulers;
  bool FShowCrossHair = true;
  Integer FCrossHairPosition = 0;
  Integer FPixelsPerInch;
  TWmrUnits FUnits = unitInches;
};

// How far the page's client area starts inside its bounds (its border), in pixels.
POINT WmrPageClientOffset(const TWmrPage* page);

} // namespace qel
