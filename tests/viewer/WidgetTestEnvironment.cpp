// The windows under test need a widgets application (offscreen in tests).
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class WidgetEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!QApplication::instance()) FApp = std::make_unique<QApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

private:
  int FArgc = 1;
  char FName[16] = "qel_tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApp;
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

} // namespace
