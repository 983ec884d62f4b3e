// The message table: the numbered blocks are complete, the texts that are easy to get wrong are
// exact, and numbers outside the table hold nothing.
#include "output/WmrConst.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// Checks the message table through LoadStr, first in breadth and then in detail. A sweep over the
// number range tells which numbers hold text at all, a parameterized test compares chosen texts
// character by character, and a last test ties named constants to their texts. The tests share no
// state and can run in any order.
TEST(MessageTable, EveryNumberOfTheBlocksHasTextAndNoOtherDoes) {
  // Both ends of a block are included. The gaps between blocks count as well: 56415 must have
  // text, while 56416 to 56419 must be empty.
  const std::pair<Integer, Integer> blocks[] = {{56400, 56415}, {56420, 56433}, {56440, 56445},
                                                {56450, 56453}, {56460, 56463}, {56470, 56493}};
  // Starts five numbers before the first and ends five after the last, so that the numbers just
  // outside the table are tried too.
  for (Integer n = WmrMsgFirst - 5; n <= WmrMsgLast + 5; ++n) {
    bool inBlock = false;
    for (const auto& [first, last] : blocks) inBlock = inBlock || (n >= first && n <= last);
    SCOPED_TRACE(n);
    // Comparing the two flags catches both errors: a missing text inside a block and a stray text
    // outside one.
    EXPECT_EQ(!LoadStr(n).isEmpty(), inBlock);
  }
}

// Name becomes part of the test's name, so it has to be unique among the rows and made of
// characters that GoogleTest accepts there. Text is read as UTF-8.
struct TExactRow {
  const char* Name;
  Integer Number;
  const char* Text;
};

class MessageTextTest : public ::testing::TestWithParam<TExactRow> {};

// LoadStr hands out the raw text: a placeholder such as the %s in 56412 is expected unfilled, and
// an accelerator's & stays in place.
TEST_P(MessageTextTest, IsExact) { EXPECT_EQ(LoadStr(GetParam().Number), QString::fromUtf8(GetParam().Text)); }

// Several rows differ from a neighbour in one small detail, such as the blank before the dots in
// 56442 that 56441 lacks, so tidying these strings breaks the test.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageTextTest,
    ::testing::Values(
        TExactRow{"DoubleSpacesAfterSentences", 56400,
                  "The DataSource property on the TWmrGroupPage component is not filled in.  You need to set this "
                  "property to let the report know what database to skip thru.  Right click the glasses button, "
                  "this selects the TWmrGroupPage component."},
        TExactRow{"BandMessageEndsWithAFullStop", 56402, "You are not allowed to delete a band outside of the page manager."},
        TExactRow{"GroupMessageDoesNot", 56401, "You are not allowed to delete a group outside of the page manager"},
        TExactRow{"VariableNotSetUp", 56412,
                  "Data for variable: %s is not setup correctly.  Make sure all the properties are filled in correctly."},
        TExactRow{"FillInDbFieldKeepsItsCapitals", 56411, "Fill in the database field for TWmrDbVAr: %s"},
        TExactRow{"GeneratingHasASpaceBeforeTheDots", 56442, "Generating, Please Wait ..."},
        TExactRow{"PrintingHasNone", 56441, "Printing, Please Wait..."},
        TExactRow{"YesIsFollowedBySixSpaces", 56450, "Yes      - Discard Report"},
        TExactRow{"NoIsFollowedBySevenSpaces", 56451, "No       - Retain partial report"},
        TExactRow{"CancelHasOne", 56452, "Cancel - Continue generating report"},
        TExactRow{"PrinterAccelerator", 56424, "P&rinter"}, TExactRow{"ScreenAccelerator", 56425, "Scr&een"},
        TExactRow{"TwoPageAccelerator", 56482, "Two Pa&ge"}, TExactRow{"PageColon", 56443, "Page:"},
        TExactRow{"ZoomHint", 56492, "Double Click Toolbar for Zoom Toggle between Page/100%"},
        TExactRow{"LastNumber", 56493, "Double Click for Jump to specific page"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MessageTable, NamedNumbersMatchTheirTexts) {
  EXPECT_EQ(LoadStr(WmrMsg::PrinterBusy), QStringLiteral("The printer is busy, please wait."));
  EXPECT_EQ(LoadStr(WmrMsg::AbortCaption), QStringLiteral("Abort Report?"));
  EXPECT_EQ(LoadStr(WmrMsg::ViewerCaption), QStringLiteral("Qel Viewer"));
  // Two separate numbers have to carry the same text, whatever its wording is.
  EXPECT_EQ(LoadStr(WmrMsg::Cancel), LoadStr(WmrMsg::GoToCancel));
}

} // namespace
} // namespace qel
