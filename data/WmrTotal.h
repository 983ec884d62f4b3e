#pragma once
// Totals: one variable totalled at every level of the page at once.
//
// For each level a total keeps a running numeric value whose accumulator takes the watched
// variable's value at every refresh of the total, so that the sum, count, minimum, maximum and
// average since that level's last reset can be read at any time. Resets are requested per level
// and applied just before the next value is added; a saved copy of every level (with its pending
// reset) lets the engine roll a page break back. A total is read only through Getlevel.
//
// Levels are found by their number. A level that has no entry (not numbered into this page's
// list when the total was initialized, removed, of another page, or none) reads as zero figures,
// and resets and saves asked for it are ignored.
#include "data/WmrCurr.h"
#include "data/WmrFloat.h"
#include "data/WmrVar.h"

#include <memory>
#include <vector>

namespace qel {

inline constexpr const char* WmrTotalTypeNames[] = {"ttSum", "ttCount", "ttMax", "ttMin", "ttAverage", "ttValue"};
inline constexpr TEnumInfo WmrTotalTypeInfo("TWmrTotalType", WmrTotalTypeNames);

class TWmrTotalvar : public TWmrVar {
  QEL_CLASS(TWmrTotalvar, TWmrVar)
public:
  explicit TWmrTotalvar(TComponent* owner);
  ~TWmrTotalvar() override;

  TWmrVar* Variable() const { return FVariable; }
  void SetVariable(TWmrVar* variable);
  bool IgnoreNulls() const { return FIgnoreNulls; }
  void SetIgnoreNulls(bool value) { FIgnoreNulls = value; }
  // The per-level values are currency values (the watched variable is currency).
  bool IsCurrency() const { return FIsCurrency; }

  // The level's running value with TotalType set to type, after any pending refresh. The value
  // belongs to the total; read it at once.
  TWmrData* Getlevel(const TWmrLevel* level, TWmrTotalType type) { return GetLevelNow(level, type); }
  TWmrData* GetLevelNow(const TWmrLevel* level, TWmrTotalType type);
  // The level's saved copy; no refresh.
  TWmrData* GetLevelLast(const TWmrLevel* level, TWmrTotalType type);
  // The level starts afresh with the next value added.
  void ResetLevel(const TWmrLevel* level);
  // The level's running value is reset now; a pending reset stays pending.
  void ResetAtlevel(const TWmrLevel* level);
  // A pending reset of the level is applied now.
  void ResetMarkedLevel(const TWmrLevel* level);
  // The level's saved copy becomes a copy of its running value.
  void UpdateAtlevel(const TWmrLevel* level);

  Integer LevelCount() const { return static_cast<Integer>(FDataNowList.size()); }
  TWmrData* DataNowList(Integer index) const;
  TWmrData* DataLastList(Integer index) const;
  bool ResetNowList(Integer index) const;
  bool ResetLastList(Integer index) const;

  // Raises the invalid-access message: a total has no single value.
  TWmrData* GetDataNow() override;
  TWmrDataTypes GetDataType() override;
  bool GetActive() override;
  // Adds the watched variable's value to every level that is not a header's.
  void UpdateData() override;
  void Initialize() override;
  void UpdateLast() override;
  void ReverseUpdate() override;
  void Reset() override {}
  // Applies every pending reset, adding nothing.
  void ResetData() override;
  bool IsTotalVar() const override { return true; }

  void AddLevels();
  void DeleteLevels();

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  struct LevelState {
    std::unique_ptr<TWmrData> Now;
    std::unique_ptr<TWmrData> Last;
    bool ResetNow = false;
    bool ResetLast = false;
  };
  // The state of a level, or nullptr when the total has none for it.
  LevelState* StateOf(const TWmrLevel* level);
  // At design time levels come and go: the lists are rebuilt when the page's count changed.
  void FollowLevelCount();
  TWmrData* Zero(TWmrTotalType type);
  std::unique_ptr<TWmrData> NewLevelValue() const;
  static void SetTotalType(TWmrData& value, TWmrTotalType type);

  TWmrVar* FVariable = nullptr;
  std::vector<LevelState> FDataNowList;
  bool FIgnoreNulls = false;
  bool FIsCurrency = false;
  std::unique_ptr<TWmrData> FZero;
};

} // namespace qel
