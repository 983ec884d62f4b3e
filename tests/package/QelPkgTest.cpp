// The design library, loaded by path beside the run-time library as the designer loads it:
// its entry point registers into the run-time library's registries and hooks, not copies of them.
#include "design/PageMan.h"
#include "engine/WmrRep.h"
#include "platform/classes/Messages.h"
#include "platform/controls/Buttons.h"
#include "platform/ide/DesignDocument.h"
#include "platform/ide/Editors.h"

#include <QLibrary>
#include <gtest/gtest.h>

namespace qel {
namespace {

class QelPkgTest : public ::testing::Test {
protected:
  // Runs once before the first test of the suite, so the library registers once and the tests
  // share the result.
  static void SetUpTestSuite() {
    // Static, so the library object outlives this function and the tests that use what the library
    // registered.
    static QLibrary library(QStringLiteral(QELPKG_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // resolve looks for the exact exported name, so the entry point must be exported without C++
    // name mangling.
    auto entry = reinterpret_cast<void (*)()>(library.resolve("qel_register"));
    ASSERT_NE(entry, nullptr);
    entry();
  }
};

TEST_F(QelPkgTest, ThePaletteAndTheStoredClassesReachTheRunTimeLibrary) {
  QStringList names;
  for (const TClassInfo* c : PaletteClasses(QStringLiteral("QelReporter"))) names << c->Name();
  // The lists are compared as a whole: a class missing, added or moved on the palette fails here.
  EXPECT_EQ(names, (QStringList{"TWmrvarlabel", "TWmrTotalvarLabel", "TWmrLine", "TWmrShape", "TWmrImageLabel",
                                "TWmrVerticalDivider", "TWmrCheckLabel", "TWmrBarCodeLabel", "TWmrCustomLabel",
                                "TWmrReportButton", "TWmrRichTextLabel", "TWmrReport", "TQelMeter", "TQelPreview"}));
  // These are absent from the palette list above but must still be found by name.
  for (const char* name : {"TWmrSubDataBand", "TWmrGrouppage", "TWmrDBVar", "TWmrPageVar"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(GetClass(QString::fromLatin1(name)), nullptr);
  }
}

TEST_F(QelPkgTest, AReportPlacedOnADesignedFormGetsItsDesigner) {
  ASSERT_TRUE(static_cast<bool>(WmrDesignCreate));
  TDesignDocument doc;
  auto* report = dynamic_cast<TWmrReport*>(doc.Surface()->PlaceComponent(TWmrReport::StaticClass(), doc.Root(), {0, 0}));
  ASSERT_NE(report, nullptr);
  report->SetBounds(0, 0, 400, 200);
  // No event loop runs here, so waiting messages are drained by hand before the designer is looked
  // for.
  ProcessPostedMessages();
  ASSERT_NE(report->RepDesign(), nullptr);
  // Counted through dynamic_cast, so classes derived from TSpeedButton count too.
  int buttons = 0;
  for (Integer i = 0; i < report->ControlCount(); ++i)
    if (dynamic_cast<TSpeedButton*>(report->Controls(i))) ++buttons;
  EXPECT_EQ(buttons, 12);
  ASSERT_NE(report->Page(), nullptr);
  // The page's component editor came with the library.
  auto editor = GetComponentEditor(report->Page(), doc.Designer());
  ASSERT_EQ(editor->GetVerbCount(), 1);
  EXPECT_EQ(editor->GetVerb(0), QStringLiteral("Page Manager"));
}

TEST_F(QelPkgTest, TheBandManagersToolsAreInstalled) {
  // Only checks that the hooks are set; none of them is called.
  const TWmrPageManagerTools& tools = WmrPageManagerTools();
  EXPECT_TRUE(static_cast<bool>(tools.CreateDataControl));
  EXPECT_TRUE(static_cast<bool>(tools.RunOverReport));
  EXPECT_TRUE(static_cast<bool>(tools.RunDiagReport));
}

} // namespace
} // namespace qel
