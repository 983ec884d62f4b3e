#pragma once
// Shared pieces of the dataset tests: a root for definitions, a link that records what it hears,
// and the Qt application the SQL drivers need.
#include "platform/db/DbDataSet.h"

#include <vector>

namespace qel::test {

class TTestModule : public TComponent {
  QEL_CLASS(TTestModule, TComponent)
public:
  explicit TTestModule(TComponent* owner) : TComponent(owner) {}
};

// Records Active at every ActiveChanged.
class TRecordingLink : public TDataLink {
public:
  std::vector<bool> Heard;
  int Changed = 0;
  int Scrolled = 0;

protected:
  void ActiveChanged() override { Heard.push_back(Active()); }
  void DataSetChanged() override { ++Changed; }
  void DataSetScrolled(Integer) override { ++Scrolled; }
};

// Registers the classes the stored-definition tests read.
void RegisterTestClasses();

} // namespace qel::test
