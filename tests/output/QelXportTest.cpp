// The export filter's registry and its abstract operations.
#include "output/QelXport.h"

#include "platform/rtl/RtlExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace qel {
namespace {

// Frees a component the framework's way.
struct Freer {
  void operator()(TComponent* c) const { c->Free(); }
};
// Owns a component that has no owner component; one that has an owner is held by a plain pointer
// instead.
template <class T> using Owned = std::unique_ptr<T, Freer>;
Owned<TQelExportFilter> NewFilter() { return Owned<TQelExportFilter>(NewComponent<TQelExportFilter>(nullptr)); }

// A null list means that nothing is registered. Only addresses are compared, so this may be asked
// about a filter that is already destroyed.
bool Listed(const TQelExportFilter* f) {
  const auto* list = ExportFiltersList();
  return list && std::find(list->begin(), list->end(), f) != list->end();
}

TEST(QelExportFilterTest, StartsActiveAndUnregistered) {
  auto f = NewFilter();
  EXPECT_TRUE(f->Active());
  EXPECT_FALSE(f->IsGraphicExport());
  EXPECT_FALSE(Listed(f.get()));
}

TEST(QelExportFilterTest, ADestroyedFilterLeavesTheList) {
  auto a = NewFilter();
  auto b = NewFilter();
  RegisterQelFilter(a.get());
  RegisterQelFilter(b.get());
  // Registering the same filter twice must not add a second entry, so the size below stays 2.
  RegisterQelFilter(a.get());
  ASSERT_NE(ExportFiltersList(), nullptr);
  EXPECT_EQ(ExportFiltersList()->size(), 2u);
  // Kept only as an address to search for; it must not be dereferenced after the reset.
  const TQelExportFilter* gone = a.get();
  a.reset();
  EXPECT_FALSE(Listed(gone));
  EXPECT_TRUE(Listed(b.get()));
  b.reset();
  // The list goes with its last filter.
  EXPECT_EQ(ExportFiltersList(), nullptr);
}

TEST(QelExportFilterTest, SwitchingOffUnregisters) {
  auto f = NewFilter();
  RegisterQelFilter(f.get());
  f->SetActive(false);
  EXPECT_FALSE(f->Active());
  EXPECT_FALSE(Listed(f.get()));
  // Switching back on does not restore the registration; the filter has to be registered again.
  f->SetActive(true);
  EXPECT_FALSE(Listed(f.get()));
}

TEST(QelExportFilterTest, AnOwnerFreesItsFilterOutOfTheList) {
  Owned<TComponent> owner(NewComponent<TComponent>(nullptr));
  auto* f = NewComponent<TQelExportFilter>(owner.get());
  RegisterQelFilter(f);
  // Freeing the owner frees the filter, whose destruction must also remove it from the list.
  owner.reset();
  EXPECT_EQ(ExportFiltersList(), nullptr);
}

TEST(QelExportFilterTest, OperationsNotOverriddenAreAbstract) {
  auto f = NewFilter();
  RECT r{};
  // An operation that a derived filter leaves out raises an error at its first call instead of
  // silently exporting nothing.
  EXPECT_THROW(f->BeginDoc(), EAbstractError);
  EXPECT_THROW(f->Textout(0, 0, QString()), EAbstractError);
  EXPECT_THROW(f->FillRect(r), EAbstractError);
  EXPECT_THROW(f->Print2of5Barcode(0, 0, 0, 0, 1, 3, false, false, QString()), EAbstractError);
}

} // namespace
} // namespace qel
