/*
 * Supplies what the dataset tests need around them: the class registration through which stored
 * definitions are read back, and a QCoreApplication. The application hangs on a googletest global
 * environment, so it is there before the first test and goes after the last.
 */
#include "tests/platform/db/DbTestSupport.h"

#include "platform/classes/Published.h"
#include "platform/db/DbMemory.h"
#include "platform/db/DbSqlQuery.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace qel::test {

QEL_DEFINE_CLASS(TTestModule, c) {}

void RegisterTestClasses() {
  RegisterClasses({&TTestModule::StaticClass(), &TTable::StaticClass(), &TQelMemDataSet::StaticClass(),
                   &TQelSqlQuery::StaticClass(), &TDataSource::StaticClass()});
}

namespace {
// Qt SQL finds its drivers through the application object.
class CoreEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!QCoreApplication::instance()) FApp = std::make_unique<QCoreApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

private:
  // QCoreApplication keeps references to argc and argv, so these members are declared before FApp
  // and outlive it.
  int FArgc = 1;
  char FName[16] = "db_tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QCoreApplication> FApp;
};
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);
} // namespace

} // namespace qel::test
