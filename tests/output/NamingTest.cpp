// Names for created components: prefixes stripped, identifiers made valid, the first free name of
// a base taken, and a component that refuses every name does not keep the caller for ever.
#include "output/WmrUtil.h"
#include "platform/classes/Components.h"
#include "platform/rtl/RtlExceptions.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// Follows a component's name from raw text to the assigned name. Stripping and identifier repair
// are tested on plain strings first, then the functions that set a name on a component, where
// names already taken under the same owner matter. A component that throws on each name shows that
// the search for a free one ends. The ancestor check at the end stands apart from naming.
TEST(NamingTest, StripFirst) {
  // The prefix goes in any case, but a name is not stripped to nothing: "TWMR" loses just its T,
  // and "T" stays whole. The result need not be an identifier, as "TWmr1" gives "1".
  const std::pair<const char*, const char*> rows[] = {
      {"TWmrBand", "Band"}, {"twmrBand", "Band"}, {"TWMR", "WMR"}, {"TLabel", "Label"}, {"tx", "x"},
      {"T", "T"},           {"Band", "Band"},     {"", ""},        {"TWmr1", "1"}};
  for (const auto& [in, out] : rows) {
    SCOPED_TRACE(in);
    EXPECT_EQ(WmrStripFirst(QString::fromLatin1(in)), QString::fromLatin1(out));
  }
}

TEST(NamingTest, MakeValidIdent) {
  EXPECT_EQ(WmrMakeValidIDent(QStringLiteral("TWmrBand"), true), QStringLiteral("Band"));
  EXPECT_EQ(WmrMakeValidIDent(QStringLiteral("TWmrBand"), false), QStringLiteral("TWmrBand"));
  // The leading digit and the blank each become an underscore. A digit further on is kept, as the
  // 9 in the next case shows.
  EXPECT_EQ(WmrMakeValidIDent(QStringLiteral("1st total"), false), QStringLiteral("_st_total"));
  EXPECT_EQ(WmrMakeValidIDent(QString::fromUtf8("Größe9"), false), QStringLiteral("Gr__e9"));
  EXPECT_EQ(WmrMakeValidIDent(QString(), true), QString());
}

// Counts each attempt to name it and then throws, so Tries tells how many names the search went
// through.
class TRefusingComponent : public TComponent {
public:
  using TComponent::TComponent;
  void SetName(const QString&) override {
    ++Tries;
    throw EComponentError(QStringLiteral("refused"));
  }
  int Tries = 0;
};

TEST(NamingTest, AutoNameTakesTheFirstFreeNumber) {
  TComponentPtr<TComponent> form(NewComponent<TComponent>(nullptr));
  NewComponent<TComponent>(form.get())->SetName(QStringLiteral("Detail"));
  NewComponent<TComponent>(form.get())->SetName(QStringLiteral("Detail1"));
  TComponent* band = NewComponent<TComponent>(form.get());
  EXPECT_TRUE(WmrAutoSetComponentName(band, QStringLiteral("Detail"), false));
  // The bare "Detail" is tried first and then numbers from 1. Both "Detail" and "Detail1" are
  // taken, which leaves "Detail2".
  EXPECT_EQ(band->Name(), QStringLiteral("Detail2"));
  TComponent* other = NewComponent<TComponent>(form.get());
  EXPECT_TRUE(WmrAutoSetComponentName(other, QStringLiteral("TWmrGroup"), true));
  EXPECT_EQ(other->Name(), QStringLiteral("Group"));
}

TEST(NamingTest, SetComponentNameRefusals) {
  TComponentPtr<TComponent> form(NewComponent<TComponent>(nullptr));
  NewComponent<TComponent>(form.get())->SetName(QStringLiteral("Taken"));
  TComponent* c = NewComponent<TComponent>(form.get());
  EXPECT_FALSE(WmrSetComponentName(c, QStringLiteral("   ")));
  EXPECT_FALSE(WmrSetComponentName(c, QStringLiteral("9lives")));
  // Differs from the sibling's "Taken" in case alone, and still counts as a duplicate.
  EXPECT_FALSE(WmrSetComponentName(c, QStringLiteral("taken")));
  // None of the three refusals may leave a partial name on the component.
  EXPECT_TRUE(c->Name().isEmpty());
  EXPECT_TRUE(WmrSetComponentName(c, QStringLiteral("Free")));
  EXPECT_EQ(c->Name(), QStringLiteral("Free"));
  // An empty base has nothing to build a name from, so it is refused, unlike the two blanks below.
  EXPECT_FALSE(WmrAutoSetComponentName(c, QString(), false));
  // Blanks become underscores, which is a name.
  EXPECT_TRUE(WmrAutoSetComponentName(c, QStringLiteral("  "), false));
  EXPECT_EQ(c->Name(), QStringLiteral("__"));
}

TEST(NamingTest, AComponentRefusingEveryNameEndsTheSearch) {
  TComponentPtr<TRefusingComponent> c(NewComponent<TRefusingComponent>(nullptr));
  EXPECT_FALSE(WmrAutoSetComponentName(c.get(), QStringLiteral("Band"), false));
  // The bare name is one try and the numbered names make up the limit. The component has no owner,
  // so no name is taken and the refusals come from SetName alone, whose exceptions must end as a
  // false result.
  EXPECT_EQ(c->Tries, WmrAutoNameLimit + 1);
}

TEST(NamingTest, AncestorComponents) {
  TComponentPtr<TComponent> c(NewComponent<TComponent>(nullptr));
  EXPECT_FALSE(QelIsAncestor(c.get()));
  c->SetAncestor(true);
  EXPECT_TRUE(QelIsAncestor(c.get()));
  EXPECT_FALSE(QelIsAncestor(nullptr));
}

} // namespace
} // namespace qel
