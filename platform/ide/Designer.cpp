#include "platform/ide/Designer.h"

#include <map>

namespace qel {

namespace {
std::map<const TComponent*, IDesigner*>& Designers() {
  static auto* designers = new std::map<const TComponent*, IDesigner*>;
  return *designers;
}
} // namespace

IDesigner* FindRootDesigner(const TComponent* component) {
  auto& designers = Designers();
  if (designers.empty()) return nullptr;
  // Bounded: an owner or parent chain is a tree, but a broken one must not hang the tools.
  for (int steps = 0; component && steps < 10000; ++steps) {
    auto it = designers.find(component);
    if (it != designers.end()) return it->second;
    component = component->Owner() ? component->Owner() : component->GetParentComponent();
  }
  return nullptr;
}

void SetRootDesigner(const TComponent* root, IDesigner* designer) {
  if (!root) return;
  if (designer)
    Designers()[root] = designer;
  else
    Designers().erase(root);
}

} // namespace qel
