// Text and PDF pages need the font database, which needs a GUI application (offscreen in tests).
// Test programs that draw link this file (qel_add_test_program(... GUI)).
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!QGuiApplication::instance()) FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

private:
  int FArgc = 1;
  char FName[16] = "qel_tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QGuiApplication> FApp;
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
