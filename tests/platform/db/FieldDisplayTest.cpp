// How a field presents itself to the design tools: display width and alignment by kind.
#include "platform/db/DbFields.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// Checks the defaults first, then that values set by hand win over them. A string takes its width
// from its size, so 30 gives 30, and falls back to 20 when the size is 0. The other kinds have a
// fixed width. Numbers and currency align right, the other kinds left.
TEST(FieldDisplayTest, WidthAndAlignmentByKindUnlessSet) {
  struct Case {
    const char* Name;
    TFieldType Type;
    Integer Size;
    Integer Width;
    TFieldAlignment Alignment;
  };
  for (const Case& c : {Case{"string of 30", ftString, 30, 30, faLeftJustify},
                        Case{"string without size", ftString, 0, 20, faLeftJustify},
                        Case{"integer", ftInteger, 0, 10, faRightJustify},
                        Case{"float", ftFloat, 0, 10, faRightJustify},
                        Case{"currency", ftCurrency, 0, 10, faRightJustify},
                        Case{"boolean", ftBoolean, 0, 5, faLeftJustify},
                        Case{"date and time", ftDateTime, 0, 18, faLeftJustify},
                        Case{"memo", ftMemo, 0, 10, faLeftJustify}}) {
    SCOPED_TRACE(c.Name);
    TField field(nullptr, TFieldDef(QStringLiteral("F"), c.Type, c.Size), 0);
    EXPECT_EQ(field.DisplayWidth(), c.Width);
    EXPECT_EQ(field.Alignment(), c.Alignment);
    // Neither 7 nor faCenter is a default of any case above, so a setter without effect would
    // show.
    field.SetDisplayWidth(7);
    field.SetAlignment(faCenter);
    EXPECT_EQ(field.DisplayWidth(), 7);
    EXPECT_EQ(field.Alignment(), faCenter);
  }
}

} // namespace
} // namespace qel
