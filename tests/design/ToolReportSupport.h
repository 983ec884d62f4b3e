#pragma once
// Runs of the design tools' reports without a screen: the destination prompt answers yes and the
// preview handler takes the recorded page file when the pass has ended, as an application's own
// preview would. The file is read back through its record listing.
#include "output/QelFile.h"
#include "tests/design/DesignTestSupport.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qel::test {

class ToolReportTest : public DesignTest {
public:
  // A label of the designed form on band, at (8, 2), 60 x 14.
  template <class L>
  L* AddLabel(TWmrBand* band, const QString& name) {
    auto* label = NewComponent<L>(Form());
    label->SetName(name);
    label->SetParent(band);
    label->SetBounds(8, 2, 60, 14);
    return label;
  }

protected:
  void SetUp() override;
  void TearDown() override;
  // The preview handler SetUp installs: it takes the page file when the pass has ended.
  TWmrOverrideEvent TakingPreview();
  // The texts drawn on each page, in the order they were recorded.
  std::vector<QStringList> PageTexts() const;
  // The texts of every page in order.
  QStringList Texts() const;
  // The record listing of the file.
  QString Listing() const;

  std::unique_ptr<TQelQelFile> File;
  int Prompts = 0;
  int Previews = 0;
};

// Runs action on the Qt event loop after the application's messages have been processed delay
// times: a run processes them at its status updates and after every data skip.
void AfterMessages(int delay, std::function<void()> action);
// Runs what AfterMessages still holds, at once.
void DrainAfterMessages();

// Whether expected occur in texts in this order (other texts may lie between them).
::testing::AssertionResult InOrder(const QStringList& texts, const QStringList& expected);

} // namespace qel::test
