/*
 * Completes a bare test page by naming its five main bands and giving each a level, then puts the
 * bands in order.
 */
#include "tests/design/DesignTestSupport.h"

namespace qel::test {

TWmrGrouppage* DesignTest::MakeDesignPage() {
  Form()->SetDesigning(true);
  TWmrGrouppage* page = MakePage();
  page->SetName(QStringLiteral("ReportPage"));
  struct Main {
    TWmrBand* Band;
    const char* Name;
    bool IsHeader;
  };
  // The flag marks the levels of the two bands that come before Detail; Detail and both footers
  // get false.
  for (const Main& m : {Main{page->Head(), "Report Header", true}, Main{page->PageHead(), "Page Header", true},
                        Main{page->Detail(), "Detail", false}, Main{page->PageFoot(), "Page Footer", false},
                        Main{page->Foot(), "Report Footer", false}}) {
    m.Band->SetBandName(QString::fromLatin1(m.Name));
    auto* level = NewComponent<TWmrLevel>(page->Owner());
    level->SetName(m.Band->Name() + QStringLiteral("level"));
    level->SetIsHeader(m.IsHeader);
    level->SetParent(page);
    m.Band->SetUpdatelevel(level);
  }
  page->OrderBands();
  return page;
}

} // namespace qel::test
