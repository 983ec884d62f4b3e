/*
 * Checks how report variables refresh, register with their page and come back from a stored form.
 * The protocol tests mark a variable with SetUpdateMode and then read, write or reset it, using a
 * handler's call count to tell a refresh from a plain read. The registration tests move variables
 * between parents and compare the page's lists and notification counters. The loading tests build
 * one form, store it as bytes or text, read that into a second form and look the components up by
 * name, since the loaded objects are new ones.
 */
#include "tests/data/VarTestHost.h"

#include "data/WmrTotal.h"
#include "data/WmrVarKinds.h"
#include "platform/classes/Streaming.h"
#include "platform/db/DbMemory.h"
#include "platform/rtl/RtlStreams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace qel::test {
namespace {

using ::testing::HasSubstr;

// An expression variable whose refresh counts itself and gives 1, 2, 3...
struct CountingVar {
  // The handler holds the address of this object, so a CountingVar must not be copied or moved and
  // must outlive reads of its variable. The data type is set before Initialize, which needs it to
  // make a usable value.
  explicit CountingVar(TestForm& f, TWinControl* parent = nullptr) {
    var = f.Add<TWmrExprVar>(parent ? parent : f.page);
    var->SetName("Counter");
    var->SetDataType(dtypeFloat);
    var->OnGetData = TGetDataEvent([this](TWmrVar* v) { v->SetAsFloat(++calls); });
    var->Initialize();
  }
  TWmrExprVar* var = nullptr;
  int calls = 0;
};

TEST(VarProtocol, MarkedVariableRefreshesOnceAtItsFirstRead) {
  TestForm f;
  CountingVar c(f);
  // Without a mark the reads return the initial 0 and leave the handler alone.
  EXPECT_EQ(c.var->UpdateMode(), umNoUpdate);
  EXPECT_EQ(c.var->AsFloat(), 0);
  EXPECT_EQ(c.calls, 0);

  // The first read uses up the mark, so the later reads share one call. The handler itself writes
  // through SetAsFloat, and the count of 1 shows that this inner write starts no second refresh.
  c.var->SetUpdateMode(umNeedUpdate);
  EXPECT_EQ(c.var->AsFloat(), 1);
  EXPECT_EQ(c.var->AsString(), "1");
  EXPECT_FALSE(c.var->IsNull());
  EXPECT_EQ(c.calls, 1);
  EXPECT_EQ(c.var->UpdateMode(), umNoUpdate);

  // A write while marked also refreshes first, then overwrites.
  c.var->SetUpdateMode(umNeedUpdate);
  // The refresh stores 2, then the 7 replaces it: the count rises although the computed value is
  // lost.
  c.var->SetAsFloat(7);
  EXPECT_EQ(c.calls, 2);
  EXPECT_EQ(c.var->AsFloat(), 7);
}

TEST(VarProtocol, UpdateLastWhileMarkedCopiesTheRefreshedValue) {
  TestForm f;
  CountingVar c(f);
  c.var->SetUpdateMode(umNeedUpdate);
  // The refresh comes before the copy. In the other order the last value would be the initial 0
  // instead of 1.
  c.var->UpdateLast();
  EXPECT_EQ(c.calls, 1);
  EXPECT_EQ(c.var->DataLast()->AsFloat(), 1);

  c.var->SetUpdateMode(umNeedUpdate);
  // UpdateData computes 2 but leaves the last value at 1. ReverseUpdate then brings the 1 back
  // from that copy without calling the handler, so the count stays at 2.
  c.var->UpdateData();
  EXPECT_EQ(c.var->AsFloat(), 2);
  c.var->ReverseUpdate();
  EXPECT_EQ(c.var->AsFloat(), 1);
  EXPECT_EQ(c.calls, 2);
}

TEST(VarProtocol, ResetDataActsOnlyOnAMarkedVariable) {
  TestForm f;
  CountingVar c(f);
  c.var->SetAsFloat(5);
  // The variable is not marked here, so the written 5 has to survive the reset.
  c.var->ResetData();
  EXPECT_EQ(c.var->AsFloat(), 5);
  EXPECT_FALSE(c.var->IsNull());

  c.var->SetUpdateMode(umNeedUpdate);
  // A reset uses up the mark in place of a refresh: the value becomes null, which reads as 0, and
  // the handler is not called.
  c.var->ResetData();
  EXPECT_EQ(c.var->UpdateMode(), umNoUpdate);
  EXPECT_TRUE(c.var->IsNull());
  EXPECT_EQ(c.var->AsFloat(), 0);
  EXPECT_EQ(c.calls, 0);
}

TEST(VarProtocol, UnknownKindAndMissingPair) {
  TestForm f;
  auto* var = f.Add<TWmrExprVar>(f.page);
  var->SetName("Loose");
  // No pair before the first Initialize: a read is refused, not a crash.
  try {
    (void)var->AsString();
    ADD_FAILURE() << "read without a value pair";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Datatype is bad for variable: Loose");
  }
  // No data type has been set, so the variable stays uninitialized, but reads now give an
  // explanatory text instead of throwing.
  var->Initialize();
  EXPECT_FALSE(var->Initialized());
  EXPECT_EQ(var->AsString(), "Unknown type, check to see if field exists.");

  var->SetDataType(dtypeString);
  var->Initialize();
  EXPECT_TRUE(var->Initialized());
  var->SetAsString("x");
  // The end of a run throws the run's values away.
  var->SetRunning(true);
  var->SetRunning(false);
  EXPECT_EQ(var->AsString(), "");
}

TEST(VarProtocol, DesignTimeInitializeComputesLive) {
  TestForm f;
  f.form->SetDesigning(true);
  auto* var = f.Add<TWmrPageVar>(f.page);
  var->Initialize();
  // At design time Initialize leaves the mark standing, so the next read computes the page number,
  // here 1.
  EXPECT_EQ(var->UpdateMode(), umNeedUpdate);
  EXPECT_EQ(var->AsInteger(), 1);
  // Running outweighs the form's design state: the same Initialize now ends without a mark.
  var->SetRunning(true);
  var->Initialize();
  EXPECT_EQ(var->UpdateMode(), umNoUpdate);
}

TEST(VarRegistration, PageListsAndDesignNotifications) {
  TestForm f;
  auto* var = f.Add<TWmrExprVar>(f.page);
  auto* total = f.Add<TWmrTotalvar>(f.page);
  ASSERT_NE(f.page->VarList(), nullptr);
  // The lists keep insertion order, and a total stands in both of them.
  EXPECT_EQ(*f.page->VarList(), (std::vector<TControl*>{var, total}));
  ASSERT_NE(f.page->TotalVars(), nullptr);
  EXPECT_EQ(*f.page->TotalVars(), (std::vector<TControl*>{total}));

  // Counters are compared with a value taken just before the step, because building the form may
  // already have raised them.
  const int managerUpdates = f.page->ManagerUpdates;
  var->SetName("Amount");
  EXPECT_EQ(f.page->ManagerUpdates, managerUpdates + 1);
  const int changes = f.page->VarChanges;
  TWmrLevel* level = f.AddLevel();
  var->SetUpdateLevel(level);
  // Setting the same level again is no change. The new level and the new data type each notify
  // once, which makes two for three calls.
  var->SetUpdateLevel(level);
  var->SetDataType(dtypeInteger);
  EXPECT_EQ(f.page->VarChanges, changes + 2);

  // Any other parent is accepted, without registration.
  auto* other = f.Add<TTestPage>(f.form.get());
  var->SetParent(f.form.get());
  EXPECT_EQ(var->Parent(), f.form.get());
  EXPECT_EQ(*f.page->VarList(), (std::vector<TControl*>{total}));
  var->SetParent(other);
  ASSERT_NE(other->VarList(), nullptr);
  total->SetParent(other);
  // The page drops a list when its last entry leaves, so an empty registry shows as null and not
  // as an empty vector.
  EXPECT_EQ(f.page->VarList(), nullptr);
  EXPECT_EQ(f.page->TotalVars(), nullptr);
  EXPECT_EQ(other->TotalVars()->size(), 1u);
  total->SetParent(nullptr);
  EXPECT_EQ(other->TotalVars(), nullptr);
}

TEST(VarRegistration, RemovedLevelIsCleared) {
  TestForm f;
  TWmrLevel* level = f.AddLevel();
  auto* var = f.Add<TWmrPageVar>(f.page);
  var->SetUpdateLevel(level);
  const int changes = f.page->VarChanges;
  // Freeing the level must clear the variable's pointer, which would otherwise dangle. This
  // happens without a VarChanged notification, unlike a call to SetUpdateLevel.
  level->Free();
  EXPECT_EQ(var->UpdateLevel(), nullptr);
  EXPECT_EQ(f.page->VarChanges, changes);
}

// ---- loading -------------------------------------------------------------------------------------------

QByteArray Store(TComponent* root, TStreamOriginalFormat format) {
  TMemoryStream stream;
  WriteRootToStream(stream, root, format);
  return stream.Bytes();
}

// A fresh host form (its page comes from the definition) read from stored bytes.
void Load(TestForm& g, const QByteArray& bytes) {
  // The definition brings its own component named Page, so the one made by the TestForm
  // constructor has to go first or the name would clash.
  g.page->Free();
  g.page = nullptr;
  TMemoryStream stream;
  stream.WriteBuffer(bytes.constData(), bytes.size());
  // Writing leaves the position at the end, so reading has to start from a rewound stream.
  stream.SetPosition(0);
  ReadRootFromStream(stream, g.form.get());
  g.page = dynamic_cast<TTestPage*>(g.form->FindComponent("Page"));
}

// Gives null both for an unknown name and for a component of another type.
template <class T> T* Find(TestForm& g, const char* name) { return dynamic_cast<T*>(g.form->FindComponent(name)); }

// One case of the level a variable has after loading. The name becomes part of the test's name, so
// it must be unique and hold only letters, digits or underscores.
struct DefaultLevelRow {
  const char* name;
  std::function<TWmrVar*(TestForm&)> make;
  bool withPageHead;
  bool withDetail;
  bool groupPage;
  const char* expected;  // the level's name; nullptr for none
};

class VarDefaultLevel : public ::testing::TestWithParam<DefaultLevelRow> {};

TEST_P(VarDefaultLevel, LoadedVariableWithoutLevelTakesTheBandsLevel) {
  const DefaultLevelRow& row = GetParam();
  QByteArray bytes;
  {
    TestForm f;
    // GroupPage is not a stored property, so setting it on an ordinary page would be lost on
    // loading. The plain page's constructor sets it again when the class is created. The
    // replacement keeps the name Page, which Load looks up.
    if (!row.groupPage) {
      f.page->Free();
      f.page = f.Add<TTestPlainPage>(f.form.get());
      f.page->SetName("Page");
    }
    auto* detail = f.AddLevel();
    detail->SetName("DetailLevel");
    auto* head = f.AddLevel();
    head->SetName("HeadLevel");
    auto* pageHead = f.AddLevel();
    pageHead->SetName("PageHeadLevel");
    // The three levels exist in every case; the flags decide only whether the page refers to them
    // as bands. A null result therefore means that the band reference counts, not the mere
    // presence of a level.
    if (row.withDetail) f.page->Detail = detail;
    f.page->Head = head;
    if (row.withPageHead) f.page->PageHead = pageHead;
    // The maker runs after the levels are named, because one row finds its level by name.
    TWmrVar* var = row.make(f);
    var->SetName("V");
    bytes = Store(f.form.get(), sofBinary);
  }
  TestForm g;
  Load(g, bytes);
  auto* var = Find<TWmrVar>(g, "V");
  ASSERT_NE(var, nullptr);
  if (row.expected) EXPECT_EQ(var->UpdateLevel(), g.form->FindComponent(row.expected));
  else EXPECT_EQ(var->UpdateLevel(), nullptr);
}

// The kind of variable picks the band, and a page number falls back to the detail band: with
// PageHead null and Detail set it gets DetailLevel. A level that was stored wins over these
// defaults, and a page that is not a group page supplies none.
const DefaultLevelRow kDefaultLevelRows[] = {
    {"DatabaseVariableTakesDetail", [](TestForm& f) { return f.Add<TWmrDBVar>(f.page); }, true, true, true, "DetailLevel"},
    {"DateTimeTakesHead", [](TestForm& f) { return f.Add<TWmrDateTimeVar>(f.page); }, true, true, true, "HeadLevel"},
    {"PageNumberTakesPageHead", [](TestForm& f) { return f.Add<TWmrPageVar>(f.page); }, true, true, true, "PageHeadLevel"},
    {"PageNumberWithoutPageHeadTakesDetail", [](TestForm& f) { return f.Add<TWmrPageVar>(f.page); }, false, true, true,
     "DetailLevel"},
    {"StoredLevelIsKept",
     [](TestForm& f) {
       auto* v = f.Add<TWmrExprVar>(f.page);
       v->SetUpdateLevel(dynamic_cast<TWmrLevel*>(f.form->FindComponent("HeadLevel")));
       return v;
     },
     true, true, true, "HeadLevel"},
    {"NoDetailBandNoLevel", [](TestForm& f) { return f.Add<TWmrTotalvar>(f.page); }, false, false, true, nullptr},
    {"PlainPageGivesNone", [](TestForm& f) { return f.Add<TWmrDBVar>(f.page); }, true, true, false, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Kinds, VarDefaultLevel, ::testing::ValuesIn(kDefaultLevelRows),
                         [](const auto& info) { return std::string(info.param.name); });

class VarStored : public ::testing::TestWithParam<TStreamOriginalFormat> {};

TEST_P(VarStored, VariablesRoundTrip) {
  QByteArray bytes;
  {
    TestForm f;
    f.form->DefineMethod<TGetDataEvent>("GetTax", [](TWmrVar* v) { v->SetAsFloat(1.5); });
    auto* detail = f.AddLevel();
    detail->SetName("DetailLevel");
    f.page->Detail = detail;
    auto* data = f.Add<TQelMemDataSet>();
    data->SetName("Orders");
    auto* source = f.Add<TDataSource>();
    source->SetName("OrdersSource");
    source->SetDataSet(data);

    auto* amount = f.Add<TWmrDBVar>(f.page);
    amount->SetName("Amount");
    amount->SetDataSource(source);
    amount->SetDataField("amount");
    amount->SetUpdateLevel(detail);
    auto* auto_ = f.Add<TWmrDBVar>(f.page);
    auto_->SetName("AutoField");
    auto_->SetAutoVar(true);
    auto_->SetId(vidAutoDataVar);
    auto* tax = f.Add<TWmrExprVar>(f.page);
    tax->SetName("Tax");
    tax->SetDataType(dtypeCurrency);
    // Only the method name is stored. The empty handler here differs from the form's GetTax on
    // purpose of the check below: 1.5 can come only from a handler found by name.
    tax->OnGetData = TGetDataEvent([](TWmrVar*) {}, "GetTax");
    auto* total = f.Add<TWmrTotalvar>(f.page);
    total->SetName("Sum");
    total->SetVariable(amount);
    total->SetIgnoreNulls(true);
    f.Add<TWmrPageVar>(f.page)->SetName("PageNo");
    f.Add<TWmrDateTimeVar>(f.page)->SetName("When");

    const QString text = RootToText(f.form.get());
    EXPECT_THAT(text.toStdString(), HasSubstr("ID = vidAutoDataVar"));
    EXPECT_THAT(text.toStdString(), HasSubstr("AutoVar = False"));
    bytes = Store(f.form.get(), GetParam());
  }
  TestForm g;
  // The method must be defined before loading, so that the stored name can be bound while the form
  // is read.
  g.form->DefineMethod<TGetDataEvent>("GetTax", [](TWmrVar* v) { v->SetAsFloat(1.5); });
  Load(g, bytes);
  ASSERT_NE(g.page, nullptr);
  auto* amount = Find<TWmrDBVar>(g, "Amount");
  auto* autoField = Find<TWmrDBVar>(g, "AutoField");
  auto* tax = Find<TWmrExprVar>(g, "Tax");
  auto* total = Find<TWmrTotalvar>(g, "Sum");
  ASSERT_TRUE(amount && autoField && tax && total);
  EXPECT_EQ(amount->Id(), vidDBVar);
  EXPECT_FALSE(amount->AutoVar());
  EXPECT_EQ(amount->DataField(), "amount");
  EXPECT_EQ(amount->DataSource(), g.form->FindComponent("OrdersSource"));
  EXPECT_EQ(amount->UpdateLevel(), g.form->FindComponent("DetailLevel"));
  EXPECT_TRUE(autoField->AutoVar());
  EXPECT_EQ(autoField->Id(), vidAutoDataVar);
  EXPECT_EQ(tax->DataTypeField(), dtypeCurrency);
  EXPECT_EQ(total->Variable(), amount);
  EXPECT_TRUE(total->IgnoreNulls());
  EXPECT_EQ(Find<TWmrPageVar>(g, "PageNo")->Id(), vidPageVar);
  EXPECT_EQ(Find<TWmrDateTimeVar>(g, "When")->Id(), vidDateTimeVar);
  ASSERT_NE(g.page->VarList(), nullptr);
  // Amount, AutoField, Tax, Sum, PageNo and When make six; Sum is also the front entry of the
  // totals.
  EXPECT_EQ(g.page->VarList()->size(), 6u);
  ASSERT_NE(g.page->TotalVars(), nullptr);
  EXPECT_EQ(g.page->TotalVars()->front(), total);

  // The stored handler is bound again.
  tax->Initialize();
  tax->SetUpdateMode(umNeedUpdate);
  EXPECT_EQ(tax->AsFloat(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Forms, VarStored, ::testing::Values(sofText, sofBinary),
                         [](const auto& info) { return info.param == sofText ? "Text" : "Binary"; });

TEST(VarStoredId, IdentifierIsMatchedWithoutLetterCase) {
  QString text;
  {
    TestForm f;
    f.Add<TWmrPageVar>(f.page)->SetName("PageNo");
    text = RootToText(f.form.get());
  }
  // Guards the replacements below, which would silently change nothing if the identifier were
  // written differently.
  ASSERT_TRUE(text.contains("ID = vidPageVar"));
  {
    TestForm g;
    g.page->Free();
    // The replacement works on a copy, since QString::replace changes its object and the text is
    // needed again.
    RootFromText(QString(text).replace("ID = vidPageVar", "ID = VIDPAGEVAR"), g.form.get());
    auto* var = dynamic_cast<TWmrVar*>(g.form->FindComponent("PageNo"));
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->Id(), vidPageVar);
  }
  TestForm h;
  h.page->Free();
  try {
    RootFromText(QString(text).replace("ID = vidPageVar", "ID = vidFoo"), h.form.get());
    ADD_FAILURE() << "an unknown identifier was read";
  } catch (const Exception& e) {
    EXPECT_THAT(e.Message().toStdString(), HasSubstr("Cannot find vidFoo in TWmrVarId"));
  }
  // The failed read must not leave the half-read variable behind on the form.
  EXPECT_EQ(h.form->FindComponent("PageNo"), nullptr);
}

} // namespace
} // namespace qel::test
