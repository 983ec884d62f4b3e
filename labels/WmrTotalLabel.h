#pragma once
// The total label: one figure of a total variable (sum, count, maximum, minimum, average or last
// value) at the level of the band it sits on, or at a level of its own.
#include "data/WmrTotal.h"
#include "labels/WmrCtrl.h"

#include <memory>

namespace qel {

class TWmrTotalvarLabel : public TWmrLabel {
  QEL_CLASS(TWmrTotalvarLabel, TWmrLabel)
public:
  explicit TWmrTotalvarLabel(TComponent* owner);
  ~TWmrTotalvarLabel() override;

  TWmrTotalvar* TotalVariable() const { return FTotalVariable; }
  void SetTotalVariable(TWmrTotalvar* v);
  TWmrLevel* Level() const { return FLevel; }
  void SetLevel(TWmrLevel* v);
  bool AutoLevel() const { return FAutoLevel; }
  void SetAutoLevel(bool v);
  TWmrTotalType TotalType() const { return FTotalType; }
  void SetTotalType(TWmrTotalType v);
  TWmrFloatFormat* DataFormat() const { return FDataFormat.get(); }

  // The level whose figure prints: the band's update level unless a level of its own is chosen.
  TWmrLevel* PrintLevel() const;
  QString GetDisplayText() override;
  QString GetDataNow() override;

protected:
  // Older stored forms hold "AutoSize": it is read and dropped.
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  TWmrTotalvar* FTotalVariable = nullptr;
  TWmrLevel* FLevel = nullptr;
  bool FAutoLevel = true;
  TWmrTotalType FTotalType = ttSum;
  std::unique_ptr<TWmrFloatFormat> FDataFormat;
};

} // namespace qel
