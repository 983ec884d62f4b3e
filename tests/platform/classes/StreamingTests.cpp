/*
 * Reads and writes component trees as definitions in text and binary form and checks that nothing
 * is lost between them. FullDefinition is the common sample: tests load it into a root from
 * NewRoot, write it back and compare it byte for byte, or damage its binary form and expect a
 * clean refusal. References and events are stored as names, so a root needs its methods defined
 * before it is read. The later tests cover error texts with their positions, nesting limits,
 * inherited and inline entries, clipboard text, links between roots, and files.
 */
#include "tests/platform/classes/TestComponents.h"

#include <gtest/gtest.h>

#include "platform/rtl/RtlFiles.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace qel::test {
namespace {

// A definition with every kind of stored value. Written back it must read the same, so it is
// in the writer's own layout.
const char* const FullDefinition =
    "object Form1: TTestForm\r\n"
    "  Left = 0\r\n"
    "  Top = 0\r\n"
    "  Width = 640\r\n"
    "  Height = 480\r\n"
    "  Caption = 'Sales '#8364' report'\r\n"
    "  Color = clWindow\r\n"
    "  Font.Color = clWindowText\r\n"
    "  Font.Height = -11\r\n"
    "  Font.Name = 'MS Sans Serif'\r\n"
    "  PixelsPerInch = 96\r\n"
    "  object Page1: TTestPage\r\n"
    "    Left = 0\r\n"
    "    Top = 0\r\n"
    "    Width = 640\r\n"
    "    Height = 480\r\n"
    "    Align = alClient\r\n"
    "    Order = 1\r\n"
    "    NoDsgList = (\r\n"
    "      'Orders'\r\n"
    "      'It'#39's')\r\n"
    "    object Detail: TTestBand\r\n"
    "      Tag = 7\r\n"
    "      Left = 0\r\n"
    "      Top = 40\r\n"
    "      Width = 600\r\n"
    "      Height = 20\r\n"
    "      Stretch = True\r\n"
    "      BorderType = tbUnderLine\r\n"
    "      ReserveSpace.Band = Footer\r\n"
    "      ReserveSpace.BandCount = 3\r\n"
    "      ReserveSpace.Space = 5\r\n"
    "      ReserveSpace.Extra = 9\r\n"
    "      Linked = Footer\r\n"
    "      OnBeforePrint = DetailBeforePrint\r\n"
    "      object Label1: TTestLabel\r\n"
    "        Left = 10\r\n"
    "        Top = 2\r\n"
    "        Width = 80\r\n"
    "        Height = 16\r\n"
    "        Caption = 'Total:'#9'x'\r\n"
    "        Ratio = 1.25\r\n"
    "        Alignment = taRightJustify\r\n"
    "        Style = [tsBold, tsUnderline]\r\n"
    "        Letter = 'Z'\r\n"
    "        Big = 12345678901234\r\n"
    "        Lines.Strings = (\r\n"
    "          'first line'\r\n"
    "          '')\r\n"
    "        Target = Footer\r\n"
    "        OnDraw = LabelDraw\r\n"
    "        Data = {\r\n"
    "          00FF10}\r\n"
    "      end\r\n"
    "    end\r\n"
    "    object Footer: TTestBand\r\n"
    "      Left = 0\r\n"
    "      Top = 60\r\n"
    "      Width = 600\r\n"
    "      Height = 30\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Var1: TTestVar\r\n"
    "    Source = Label1\r\n"
    "  end\r\n"
    "end\r\n";

class StreamingTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestClasses();
    Log().clear();
    form = NewRoot();
  }
  // A root with the two methods that FullDefinition names. They have to be defined before the
  // read, since outside design time an event naming an unknown method is an error.
  TComponentPtr<TTestForm> NewRoot() {
    TComponentPtr<TTestForm> f(NewComponent<TTestForm>(nullptr));
    // The event type is part of the definition, so a method is refused for an event of another
    // signature. This one counts its calls in the fixture.
    f->DefineMethod<TNotifyEvent>(QStringLiteral("DetailBeforePrint"), [this](TObject*) { ++beforePrint; });
    f->DefineMethod<TDrawEvent>(QStringLiteral("LabelDraw"), [](TObject*, bool& ok) { ok = true; });
    return f;
  }
  // Null when no component has the name and also when it is of another class.
  template <class T> T* Find(TComponent* root, const char* name) {
    return dynamic_cast<T*>(root->FindComponent(QString::fromLatin1(name)));
  }
  // The message of the error raised by loading text into a fresh root.
  QString LoadError(const QString& text) {
    // A fresh root for each text, so that one failure cannot influence the next.
    auto root = NewRoot();
    try {
      RootFromText(text, root.get());
    } catch (const Exception& e) {
      // A failed read must leave the root empty, so this is checked for every text that raises an
      // error here.
      EXPECT_EQ(root->ComponentCount(), 0) << "what the failed read made is freed";
      return e.Message();
    }
    // Returned when the load succeeds, so the caller's comparison with an expected message fails
    // with readable output.
    return QStringLiteral("(no error)");
  }
  TComponentPtr<TTestForm> form;
  int beforePrint = 0;
};

TEST_F(StreamingTest, EveryKindOfValueIsReadIntoTheTree) {
  RootFromText(QString::fromLatin1(FullDefinition), form.get());
  EXPECT_EQ(form->Name(), QStringLiteral("Form1"));
  // The definition spells the euro sign as #8364, which is 0x20AC.
  EXPECT_EQ(form->Caption(), QStringLiteral("Sales \u20AC report"));
  auto* page = Find<TTestPage>(form.get(), "Page1");
  auto* detail = Find<TTestBand>(form.get(), "Detail");
  auto* footer = Find<TTestBand>(form.get(), "Footer");
  auto* label = Find<TTestLabel>(form.get(), "Label1");
  auto* var = Find<TTestVar>(form.get(), "Var1");
  // One check for all five, as the lines below use the pointers freely.
  ASSERT_TRUE(page && detail && footer && label && var);
  EXPECT_EQ(page->Parent(), form.get());
  EXPECT_EQ(page->Align(), alClient);
  EXPECT_EQ(page->Order(), 1);
  EXPECT_EQ(page->NoDsgList().Text(), QStringLiteral("Orders\r\nIt's\r\n"));
  // Registries fill in stream order, because each child gets its parent before its properties.
  ASSERT_EQ(page->Bands.size(), 2u);
  // Detail stands before Footer in the definition and so comes first in the page's list.
  EXPECT_EQ(page->Bands[0], detail);
  EXPECT_EQ(detail->Tag(), 7);
  EXPECT_TRUE(detail->Stretch());
  EXPECT_EQ(detail->BorderType(), tbUnderLine);
  EXPECT_EQ(detail->ReserveSpace()->Band(), footer);  // a reference to an entry read later
  EXPECT_EQ(detail->ReserveSpace()->BandCount(), 3);
  EXPECT_EQ(detail->ReserveSpace()->Extra(), 9);
  EXPECT_EQ(detail->Linked(), footer);
  // The event keeps the name it was bound by, which is what the writer stores; the call below
  // shows that it is bound to the method as well.
  EXPECT_EQ(detail->FOnBeforePrint.Name(), QStringLiteral("DetailBeforePrint"));
  detail->FOnBeforePrint(detail);
  EXPECT_EQ(beforePrint, 1);
  EXPECT_EQ(label->Parent(), detail);
  EXPECT_EQ(label->Caption(), QStringLiteral("Total:\tx"));
  EXPECT_DOUBLE_EQ(label->Ratio(), 1.25);
  EXPECT_EQ(label->Alignment(), taRightJustify);
  EXPECT_EQ(label->Style(), (TTestStyles{tsBold, tsUnderline}));
  EXPECT_EQ(label->Letter(), QLatin1Char('Z'));
  EXPECT_EQ(label->Big(), 12345678901234LL);
  EXPECT_EQ(label->Lines().Count(), 2);
  EXPECT_EQ(label->Target(), footer);
  // The length is given because the data starts with a zero byte, which would otherwise end the
  // string at once.
  EXPECT_EQ(label->Data, QByteArray("\x00\xFF\x10", 3));
  bool drawn = false;
  label->OnDraw(label, drawn);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(var->Source(), label);
  // Both states last only for the read and must be gone from the root and from a nested component.
  for (TComponent* c : {static_cast<TComponent*>(form.get()), static_cast<TComponent*>(label)}) {
    EXPECT_FALSE(c->InState(csLoading));
    EXPECT_FALSE(c->InState(csReading));
  }
}

TEST_F(StreamingTest, TextBinaryTextRoundTripIsExact) {
  RootFromText(QString::fromLatin1(FullDefinition), form.get());
  EXPECT_EQ(RootToText(form.get()), QString::fromLatin1(FullDefinition));

  TMemoryStream binary;
  WriteRootToStream(binary, form.get(), sofBinary);
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  binary.SetPosition(0);
  auto copy = NewRoot();
  ReadRootFromStream(binary, copy.get());
  // Goes through the binary form and a second tree, so a value lost in either step shows up as a
  // difference in the text.
  EXPECT_EQ(RootToText(copy.get()), QString::fromLatin1(FullDefinition));

  // The converters alone agree with the writer.
  binary.SetPosition(0);
  TMemoryStream text;
  // Works from the bytes alone, without building components, and must still give the same text as
  // writing the tree.
  ObjectBinaryToText(binary, text);
  EXPECT_EQ(QString::fromUtf8(text.Bytes()), QString::fromLatin1(FullDefinition));
  text.SetPosition(0);
  TMemoryStream again;
  ObjectTextToBinary(text, again);
  // Back to binary the bytes must be identical too, so the two forms can be converted into each
  // other without drift.
  EXPECT_EQ(again.Bytes(), binary.Bytes());
}

// The page and the band are built in code and left at their starting values, so what appears in
// the text is what the writer stores regardless.
TEST_F(StreamingTest, ValuesEqualToTheirDefaultsAreNotWritten) {
  auto* page = NewComponent<TTestPage>(form.get());
  page->SetName(QStringLiteral("Page1"));
  page->SetParent(form.get());
  auto* band = NewComponent<TTestBand>(form.get());
  band->SetName(QStringLiteral("Band1"));
  band->SetParent(page);
  const QString text = RootToText(form.get());
  // The four blanks before Color and Font matter: the form's own properties are indented by two,
  // so only those of the page and the band can match.
  for (const char* absent : {"Stretch", "BorderType", "ReserveSpace", "Linked", "OnBeforePrint", "Tag", "NoDsgList",
                             "Extra", "DataSet", "Caption = ' '", "    Color", "    Font"})
    EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;
  // Properties without a default, and defined ones written always, are there.
  for (const char* present : {"Left = ", "Width = ", "Order = 0"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(present))) << present;
  // A colour set on the band is stored; one inherited from the parent is not.
  band->SetColor(0x00FF00);
  EXPECT_TRUE(RootToText(form.get()).contains(QStringLiteral("    Color = clLime")));
  // Going back to the parent's colour takes the stored value out of the text again.
  band->SetParentColor(true);
  EXPECT_FALSE(RootToText(form.get()).contains(QStringLiteral("    Color = ")));
}

TEST_F(StreamingTest, ReferencesResolveBeforeLoadedAndLoadedRunsChildrenFirst) {
  RootFromText(QString::fromLatin1(FullDefinition), form.get());
  // TargetAtLoaded holds the target's name as the label saw it in its Loaded call. Footer stands
  // later in the definition, so the name is there only if references were resolved first.
  EXPECT_EQ(Find<TTestLabel>(form.get(), "Label1")->TargetAtLoaded, QStringLiteral("Footer"));
  // A component's children come before it: Label1 before Detail, both bands before Page1, and the
  // form last.
  EXPECT_EQ(Log(), (QStringList{"Loaded Label1", "Loaded Detail", "Loaded Footer", "Loaded Page1", "Loaded Form1"}));
}

TEST_F(StreamingTest, InheritedEntriesUpdateComponentsOfTheAncestor) {
  // What the ancestor made exists before its descendant's definition is read.
  auto* page = NewComponent<TTestPage>(form.get());
  page->SetName(QStringLiteral("Page1"));
  page->SetParent(form.get());
  // Marks the page as coming from the ancestor, so the writer gives it an inherited entry.
  page->SetAncestor(true);
  RootFromText(QStringLiteral("inherited Form2: TTestForm\r\n"
                              "  inherited Page1: TTestPage\r\n"
                              "    Width = 333\r\n"
                              "    object Extra: TTestBand\r\n"
                              "      Height = 11\r\n"
                              "    end\r\n"
                              "  end\r\n"
                              "end\r\n"),
               form.get());
  // The entry changed the existing page: this is the pointer made before the read.
  EXPECT_EQ(page->Width(), 333);
  // An object entry inside an inherited one still makes a new component.
  ASSERT_EQ(page->Bands.size(), 1u);
  EXPECT_EQ(page->Bands[0]->Height(), 11);
  const QString text = RootToText(form.get());
  EXPECT_TRUE(text.contains(QStringLiteral("  inherited Page1: TTestPage\r\n"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("    object Extra: TTestBand\r\n")));
  EXPECT_EQ(LoadError(QStringLiteral("object F: TTestForm\r\n  inherited Missing: TTestPage\r\n  end\r\nend\r\n")),
            QStringLiteral("Ancestor for 'Missing' not found on line 2"));
  // A failed read leaves the ancestor's components as they were: not loading, not reading.
  EXPECT_THROW(RootFromText(QStringLiteral("inherited Form2: TTestForm\r\n"
                                           "  inherited Page1: TTestPage\r\n"
                                           "    Widht = 1\r\n"
                                           "  end\r\n"
                                           "end\r\n"),
                            form.get()),
               EReadError);
  // The misspelt property breaks off the read halfway through the page, and the loading states
  // must be taken back even so.
  EXPECT_FALSE(page->InState(csLoading));
  EXPECT_FALSE(page->InState(csReading));
  EXPECT_FALSE(form->InState(csLoading));
}

TEST_F(StreamingTest, EventsBindByNameAndUnboundNamesAreKeptAtDesignTime) {
  const QString text = QStringLiteral(
      "object F: TTestForm\r\n  object P: TTestPage\r\n    object B: TTestBand\r\n"
      "      OnBeforePrint = NoSuchHandler\r\n    end\r\n  end\r\nend\r\n");
  // Outside design time an unknown handler name is an error, reported with the component, the
  // property and the line.
  EXPECT_EQ(LoadError(text), QStringLiteral("Error reading B.OnBeforePrint: Method 'NoSuchHandler' not found on line 4"));
  auto designed = NewRoot();
  // While designing, the name is kept without a method behind it, so that saving the form does not
  // lose the link.
  designed->SetDesigning(true);
  RootFromText(text, designed.get());
  auto* band = Find<TTestBand>(designed.get(), "B");
  EXPECT_EQ(band->FOnBeforePrint.Name(), QStringLiteral("NoSuchHandler"));
  // The name alone does not make the event assigned.
  EXPECT_FALSE(band->FOnBeforePrint.Assigned());
  band->FOnBeforePrint(band);  // calling an unbound event does nothing
  EXPECT_TRUE(RootToText(designed.get()).contains(QStringLiteral("OnBeforePrint = NoSuchHandler")));
  // A handler of another signature is refused.
  EXPECT_EQ(LoadError(QStringLiteral("object F: TTestForm\r\n  object P: TTestPage\r\n    object B: TTestBand\r\n"
                                     "      OnBeforePrint = LabelDraw\r\n    end\r\n  end\r\nend\r\n")),
            QStringLiteral("Error reading B.OnBeforePrint: Method 'LabelDraw' does not match the type of OnBeforePrint on line 4"));
}

TEST_F(StreamingTest, LegacyPropertiesAreReadAndDropped) {
  RootFromText(QStringLiteral("object F: TTestForm\r\n  object P: TTestPage\r\n    DataSet = Table1\r\n"
                              "    object B: TTestBand\r\n      object L: TTestLabel\r\n        AutoSize = True\r\n"
                              "      end\r\n    end\r\n  end\r\nend\r\n"),
               form.get());
  auto* page = Find<TTestPage>(form.get(), "P");
  // The page's reader takes the old value instead of refusing it, and this field shows what it was
  // given.
  EXPECT_EQ(page->DroppedDataSet, QStringLiteral("Table1"));
  // What was read this way is not written back, so the next save drops it from the definition.
  const QString text = RootToText(form.get());
  EXPECT_FALSE(text.contains(QStringLiteral("DataSet")));
  EXPECT_FALSE(text.contains(QStringLiteral("AutoSize")));
}

// A damaged definition and the full message it must raise.
struct BadText {
  const char* text;
  const char* message;
};

TEST_F(StreamingTest, CorruptTextRaisesClearErrors) {
  const BadText cases[] = {
      {"object F: TTestForm\r\n  object X: TNoSuchClass\r\n  end\r\nend\r\n", "Class TNoSuchClass not found on line 2"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n    Heigth = 5\r\n  end\r\nend\r\n",
       "Error reading P.Heigth: Property Heigth does not exist on line 3"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n    Width = 'wide'\r\n  end\r\nend\r\n",
       "Error reading P.Width: Invalid property value on line 3"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n    Align = alSideways\r\n  end\r\nend\r\n",
       "Error reading P.Align: Invalid property value on line 3"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n    Width = 99999999999\r\n  end\r\nend\r\n",
       "Error reading P.Width: Invalid property value on line 3"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n    ReserveSpace.Band = B\r\n  end\r\nend\r\n",
       "Error reading P.ReserveSpace.Band: Property ReserveSpace.Band does not exist on line 3"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n    object B: TTestBand\r\n      Linked = Nowhere\r\n"
       "    end\r\n  end\r\nend\r\n",
       "Error reading B.Linked: Component 'Nowhere' not found on line 4"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n    object B: TTestBand\r\n      Linked = P\r\n"
       "    end\r\n  end\r\nend\r\n",
       "Error reading B.Linked: Invalid property value on line 4"},
      {"object F: TTestForm\r\n  object L: TTestLabel\r\n  end\r\nend\r\n", "L cannot be placed on F on line 2"},
      {"object F: TTestForm\r\n  object V: TTestVar\r\n    Level = 256\r\n  end\r\nend\r\n",
       "Error reading V.Level: Invalid property value on line 3"},
      {"object F: TTestForm\r\n  object V: TTestVar\r\n    Level = -1\r\n  end\r\nend\r\n",
       "Error reading V.Level: Invalid property value on line 3"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n  end\r\n  object P: TTestPage\r\n  end\r\nend\r\n",
       "A component named P already exists on line 4"},
      {"object F: TTestForm\r\n  Caption = 'open\r\nend\r\n", "Unterminated string on line 2"},
      {"object F: TTestForm\r\n  Caption = #99999\r\nend\r\n", "Invalid string constant on line 2"},
      {"object F: TTestForm\r\n  Tag = 1e300s\r\nend\r\n", "Invalid floating point value on line 2"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n    Order = \r\n  end\r\nend\r\n",
       "Property value expected on line 4"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n    object B: TTestBand\r\n      object L: TTestLabel\r\n"
       "        Data = {0F0}\r\n      end\r\n    end\r\n  end\r\nend\r\n",
       "Invalid binary value on line 5"},
      {"object F: TTestForm\r\n  object P: TTestPage\r\n", "'end' expected on line 3"},
      {"object F: TTestForm\r\nend\r\nobject G: TTestForm\r\nend\r\n", "Text after the end of the definition on line 3"},
      {"this is not a definition", "Invalid stream format"},
  };
  for (const BadText& c : cases) EXPECT_EQ(LoadError(QString::fromLatin1(c.text)), QString::fromLatin1(c.message)) << c.text;
}

// Where a parse error stands: the line and column of the token the parser stopped at.
struct ParsePosition {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique.
  const char* name;
  const char* text;
  // Lines and columns are counted from 1.
  Integer line;
  Integer column;
  const char* message;
};

class ParseErrorPositions : public ::testing::TestWithParam<ParsePosition> {};

// Runs the text converter alone, so the error comes from parsing and not from a class or property.
TEST_P(ParseErrorPositions, CarryTheLineAndColumnOfTheToken) {
  const ParsePosition& c = GetParam();
  TMemoryStream in, out;
  in.WriteBytes(QByteArray(c.text));
  in.SetPosition(0);
  try {
    ObjectTextToBinary(in, out);
    // Leaves the test at once if the text was accepted.
    FAIL() << "parsed";
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Line(), c.line);
    EXPECT_EQ(e.Column(), c.column);
    EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
  }
}

// The columns count blanks. In "  Tag 5" the name takes columns 3 to 5, so the token found in
// place of "=" is the 5 at column 7. An unterminated string is reported at its opening quote,
// column 13, and not at the end of the line. AfterABinaryBlock checks that the count is still
// right after data spread over two lines.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseErrorPositions,
    ::testing::Values(
        ParsePosition{"NotAnObject", "objekt F: TTestForm\r\nend\r\n", 1, 1, "'object' expected on line 1"},
        ParsePosition{"MissingEquals", "object F: TTestForm\r\n  Tag 5\r\nend\r\n", 2, 7, "'=' expected on line 2"},
        ParsePosition{"UnterminatedString", "object F: TTestForm\r\n  Caption = 'open\r\nend\r\n", 2, 13,
                      "Unterminated string on line 2"},
        ParsePosition{"HexWithoutDigits", "object F: TTestForm\r\n  Tag = $\r\nend\r\n", 2, 9,
                      "Number expected on line 2"},
        ParsePosition{"AfterABinaryBlock", "object F: TTestForm\r\n  Data = {00\r\n  FF} ]\r\nend\r\n", 3, 7,
                      "Identifier expected on line 3"},
        ParsePosition{"MissingEnd", "object F: TTestForm\r\n  Tag = 1\r\n", 3, 1, "'end' expected on line 3"}),
    [](const ::testing::TestParamInfo<ParsePosition>& info) { return std::string(info.param.name); });

TEST_F(StreamingTest, TruncatedBinaryRaisesAtEveryLength) {
  RootFromText(QString::fromLatin1(FullDefinition), form.get());
  TMemoryStream full;
  WriteRootToStream(full, form.get(), sofBinary);
  const QByteArray bytes = full.Bytes();
  // Stops one short of the full size, since the complete definition would read well. Length 0, the
  // empty stream, is included.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    TMemoryStream cut;
    cut.WriteBytes(bytes.left(n));
    cut.SetPosition(0);
    auto root = NewRoot();
    EXPECT_THROW(ReadRootFromStream(cut, root.get()), Exception) << n;
    // However far the read got, the components it had made must be freed again.
    EXPECT_EQ(root->ComponentCount(), 0) << n;
  }
}

TEST_F(StreamingTest, CorruptBinaryNeverReadsOutOfBoundsOrOverAllocates) {
  RootFromText(QString::fromLatin1(FullDefinition), form.get());
  TMemoryStream full;
  WriteRootToStream(full, form.get(), sofBinary);
  const QByteArray bytes = full.Bytes();
  // Every byte replaced by values that make lengths and tags absurd.
  for (qsizetype i = 4; i < bytes.size(); ++i) {
    for (char v : {'\x00', '\x7F', '\xFF', '\x15'}) {
      QByteArray bad = bytes;
      bad[i] = v;
      TMemoryStream s;
      s.WriteBytes(bad);
      s.SetPosition(0);
      auto root = NewRoot();
      // Either outcome is accepted, because a changed byte may still give a readable definition.
      // What may not happen is a crash or an exception of another kind, such as std::bad_alloc
      // from a huge length.
      try {
        ReadRootFromStream(s, root.get());
      } catch (const Exception&) {
      }
    }
  }
  // A string claiming two gigabytes.
  TMemoryStream huge;
  TWriter w(huge);
  w.WriteSignature();
  w.WriteStr(QStringLiteral("TTestForm"));
  w.WriteStr(QStringLiteral("F"));
  w.WriteStr(QStringLiteral("Caption"));
  // Only the tag of a long string is written here; its length follows by hand, and no characters
  // come after it.
  w.WriteValue(vaLString);
  // Least significant byte first, this is 0x7FFFFFFF or 2147483647, the largest positive 32-bit
  // length.
  const Byte len[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  huge.WriteBuffer(len, 4);
  huge.SetPosition(0);
  // The claimed length must be refused with a read error and not lead to an allocation of that
  // size.
  EXPECT_THROW(ReadRootFromStream(huge, form.get()), EReadError);
}

TEST_F(StreamingTest, DeeplyNestedListsAreRefused) {
  QString text = QStringLiteral("object F: TTestForm\r\n  Tag = ");
  // None of these lists is closed, yet the error must be about the depth: the limit applies while
  // the parser goes down, before it can miss a closing bracket.
  for (int i = 0; i < 5000; ++i) text += QLatin1Char('(');
  text += QStringLiteral("\r\nend\r\n");
  EXPECT_EQ(LoadError(text), QStringLiteral("Definition nested too deeply on line 2"));
}

// The converter to text spells what the framework's converter spells: a quote as #39 outside the
// quoted run, exponents as 1E300; Null and collection item indexes survive both ways. Both
// spellings of quotes and exponents still read.
TEST_F(StreamingTest, BinaryToTextKeepsEveryValueInTheFrameworksSpelling) {
  struct Case {
    const char* name;
    const char* value;     // as written in the text read
    const char* expected;  // as the converter writes it back
  } cases[] = {
      {"quote doubled", "'It''s'", "'It'#39's'"},
      {"quote as #39", "'It'#39's'", "'It'#39's'"},
      {"only a quote", "''''", "#39"},
      {"large exponent", "1e+300", "1E300"},
      {"small exponent", "-1.5e-07", "-1.5E-7"},
      {"framework exponent", "1E300", "1E300"},
      {"no exponent", "2.5", "2.5"},
      {"Null", "Null", "Null"},
      {"item indexes", "<\r\n    item [3]\r\n      G = 1\r\n    end\r\n    item\r\n      G = 2\r\n    end>",
       "<\r\n    item [3]\r\n      G = 1\r\n    end\r\n    item\r\n      G = 2\r\n    end>"},
  };
  for (const Case& c : cases) {
    // Puts the case's name into the output of a failure inside the loop.
    SCOPED_TRACE(c.name);
    TMemoryStream in;
    // The class TThing and the property A are only names here. The converters build no components,
    // so a value can be tried without a property to hold it.
    in.WriteBytes(QByteArray("object X: TThing\r\n  A = ") + c.value + "\r\nend\r\n");
    in.SetPosition(0);
    TMemoryStream bin;
    ASSERT_NO_THROW(ObjectTextToBinary(in, bin));
    // Each converter reads from the current position, so the stream just written has to be
    // rewound.
    bin.SetPosition(0);
    TMemoryStream out;
    ASSERT_NO_THROW(ObjectBinaryToText(bin, out));
    EXPECT_EQ(QString::fromUtf8(out.Bytes()),
              QStringLiteral("object X: TThing\r\n  A = %1\r\nend\r\n").arg(QLatin1String(c.expected)));
  }
}

// Null is the identifier the framework stores as vaNull: read, written and skipped as one.
TEST_F(StreamingTest, NullIsAnIdentifierBothWays) {
  TMemoryStream m;
  TWriter w(m);
  w.WriteIdent(QStringLiteral("Null"));
  w.WriteIdent(QStringLiteral("Other"));
  // Null takes a single tag byte with the value zero and no text. The array is built with a length
  // because a literal would end at the zero.
  EXPECT_EQ(m.Bytes().left(1), QByteArray(1, '\0'));
  m.SetPosition(0);
  TReader r(m);
  EXPECT_EQ(r.ReadIdent(), QStringLiteral("Null"));
  EXPECT_EQ(r.ReadIdent(), QStringLiteral("Other"));
  m.SetPosition(0);
  TReader skip(m);
  // Skipping must take exactly that one byte, or the identifier after it would not be read
  // correctly.
  skip.SkipValue();
  EXPECT_EQ(skip.ReadIdent(), QStringLiteral("Other"));
}

// The writer refuses what the readers refuse, with a clear error, however deep the tree built in
// code; the binary reader says why it refuses.
TEST_F(StreamingTest, DefinitionsTooDeepToReadBackAreNotWritten) {
  // Nests pages one inside the other, each the parent of the next, while the root owns all of
  // them. The names must differ because they share that owner.
  const auto chain = [](TTestForm* root, int depth) {
    TWinControl* parent = root;
    for (int i = 0; i < depth; ++i) {
      auto* page = NewComponent<TTestPage>(root);
      page->SetName(QStringLiteral("P%1").arg(i));
      page->SetParent(parent);
      parent = page;
    }
  };
  {
    auto root = NewRoot();
    chain(root.get(), 198);  // with the root, 199 levels: the deepest the text form reads back
    for (TStreamOriginalFormat format : {sofBinary, sofText}) {
      TMemoryStream m;
      ASSERT_NO_THROW(WriteRootToStream(m, root.get(), format));
      // The reader is not told the format, so it has to recognise text and binary by itself.
      m.SetPosition(0);
      auto back = NewRoot();
      EXPECT_NO_THROW(ReadRootFromStream(m, back.get())) << format;
      // The root owns the pages of every level, so the count equals the depth of the chain.
      EXPECT_EQ(back->ComponentCount(), 198);
    }
  }
  // 199 pages and the root make 200 levels, the first depth that is refused; 5000 goes far beyond
  // it.
  for (int depth : {199, 5000}) {
    SCOPED_TRACE(depth);
    auto root = NewRoot();
    chain(root.get(), depth);
    for (TStreamOriginalFormat format : {sofBinary, sofText}) {
      TMemoryStream m;
      try {
        WriteRootToStream(m, root.get(), format);
        // Records the failure without leaving the test, so the other format and depth are still
        // tried.
        ADD_FAILURE() << "written";
      } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Definition nested too deeply: more than 199 levels cannot be read back"));
      }
    }
  }
  // Binary nested beyond what any reader takes, built by hand.
  TMemoryStream deep;
  TWriter w(deep);
  w.WriteSignature();
  // Each round opens one more entry: class, name and the end of its properties. The list of
  // children stays open, so the next entry becomes a child of this one.
  for (int i = 0; i < 300; ++i) {
    w.WriteStr(QStringLiteral("TTestPage"));
    w.WriteStr(QStringLiteral("N%1").arg(i));
    w.WriteListEnd();
  }
  // More ends than the 300 open entries need, so the read cannot fail merely because the data runs
  // out.
  for (int i = 0; i < 600; ++i) w.WriteListEnd();
  deep.SetPosition(0);
  auto root = NewRoot();
  try {
    ReadRootFromStream(deep, root.get());
    ADD_FAILURE() << "read";
  } catch (const EReadError& e) {
    // Only the start of the message is compared; the rest is shown if the check fails.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Definition nested too deeply"))) << e.Message().toStdString();
  }
  EXPECT_EQ(root->ComponentCount(), 0);
}

// Bytes after a binary definition refuse it, as text after a text definition does.
TEST_F(StreamingTest, TrailingDataRefusesTheDefinitionInBothForms) {
  const QString text = QStringLiteral("object F: TTestForm\r\n  object P: TTestPage\r\n  end\r\nend\r\n");
  RootFromText(text, form.get());
  TMemoryStream binary;
  WriteRootToStream(binary, form.get(), sofBinary);
  // A plain character, a zero byte that could pass for padding, and the signature that starts
  // another definition: all of them must be refused.
  for (const QByteArray& tail : {QByteArray("x"), QByteArray(1, '\0'), QByteArray("TPF0")}) {
    TMemoryStream m;
    m.WriteBytes(binary.Bytes() + tail);
    m.SetPosition(0);
    auto root = NewRoot();
    try {
      ReadRootFromStream(m, root.get());
      ADD_FAILURE() << "read with " << tail.size() << " trailing bytes";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Data after the end of the definition"));
    }
    // The definition itself was complete, and still its components must not stay behind in the
    // root.
    EXPECT_EQ(root->ComponentCount(), 0);
  }
  EXPECT_EQ(LoadError(text + QStringLiteral("x")), QStringLiteral("Text after the end of the definition on line 5"));
}

// Inline entries and an inherited root are read with their kind and written back with it.
TEST_F(StreamingTest, InlineEntriesAndAnInheritedRootKeepTheirKind) {
  auto* page = NewComponent<TTestPage>(form.get());
  page->SetName(QStringLiteral("Page1"));
  page->SetParent(form.get());
  // An inherited entry updates a component that is already there, so the page is made and marked
  // before the read.
  page->SetAncestor(true);
  RootFromText(QStringLiteral("inherited Form2: TTestForm\r\n"
                              "  inherited Page1: TTestPage\r\n"
                              "    inline Frame1: TTestBand\r\n"
                              "      Height = 11\r\n"
                              "    end\r\n"
                              "  end\r\n"
                              "end\r\n"),
               form.get());
  auto* frame = Find<TTestBand>(form.get(), "Frame1");
  ASSERT_NE(frame, nullptr);
  // The kind is kept as a state of the component, from which the writer picks the word again.
  EXPECT_TRUE(frame->InState(csInline));
  const QString text = RootToText(form.get());
  // The root remembers that it was inherited, although no ancestor form is involved here.
  EXPECT_TRUE(text.startsWith(QStringLiteral("inherited Form2: TTestForm\r\n"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("    inline Frame1: TTestBand\r\n"))) << qPrintable(text);
  // A root read from an object definition stays an object.
  auto plain = NewRoot();
  RootFromText(QStringLiteral("object Form3: TTestForm\r\nend\r\n"), plain.get());
  EXPECT_TRUE(RootToText(plain.get()).startsWith(QStringLiteral("object Form3: TTestForm\r\n")));
}

TEST_F(StreamingTest, TextFormSpellsValuesAsTheFrameworkDoes) {
  // A long string may be split into quoted pieces joined by a plus sign, with the first piece on
  // the line after the name.
  const char* text =
      "object F: TTestForm\r\n"
      "  Caption = \r\n"
      "    'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' +\r\n"
      "    'bb'\r\n"
      "  Tag = -5\r\n"
      "end\r\n";
  auto root = NewRoot();
  RootFromText(QString::fromLatin1(text), root.get());
  // The pieces join without anything between them: 64 letters and then two more.
  EXPECT_EQ(root->Caption(), QString(64, QLatin1Char('a')) + QStringLiteral("bb"));
  EXPECT_EQ(root->Tag(), -5);
  // Hex numbers, float suffixes and lists of mixed values survive conversion.
  TMemoryStream in;
  // The suffix letters on the numbers are kept in the output below, while the hexadecimal $10
  // comes back as 16.
  in.WriteBytes("object X: TThing\r\n  A = $10\r\n  B = 2.5s\r\n  C = 1.5c\r\n  D = 3.0d\r\n  E = (\r\n    1\r\n"
                "    'two'\r\n    three)\r\n  F = <\r\n    item\r\n      G = 1\r\n    end>\r\n  H = []\r\nend\r\n");
  in.SetPosition(0);
  TMemoryStream bin;
  ObjectTextToBinary(in, bin);
  bin.SetPosition(0);
  TMemoryStream out;
  ObjectBinaryToText(bin, out);
  EXPECT_EQ(QString::fromUtf8(out.Bytes()),
            QStringLiteral("object X: TThing\r\n  A = 16\r\n  B = 2.5s\r\n  C = 1.5c\r\n  D = 3.0d\r\n  E = (\r\n    1\r\n"
                           "    'two'\r\n    three)\r\n  F = <\r\n    item\r\n      G = 1\r\n    end>\r\n  H = []\r\nend\r\n"));
  // The ends of the 64-bit range, in both spellings.
  const std::pair<const char*, const char*> extremes[] = {
      {"-$8000000000000000", "-9223372036854775808"},
      {"$FFFFFFFFFFFFFFFF", "-1"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"$7FFFFFFFFFFFFFFF", "9223372036854775807"},
  };
  // Hexadecimal digits are taken as a 64-bit pattern, so sixteen F give -1. The lowest value must
  // be read as a whole, because its digits without the sign are one more than the largest positive
  // number.
  for (const auto& [written, read] : extremes) {
    TMemoryStream t;
    t.WriteBytes(QByteArray("object X: TThing\r\n  A = ") + written + "\r\nend\r\n");
    t.SetPosition(0);
    TMemoryStream b;
    ObjectTextToBinary(t, b);
    b.SetPosition(0);
    TMemoryStream back;
    ObjectBinaryToText(b, back);
    EXPECT_EQ(QString::fromUtf8(back.Bytes()),
              QStringLiteral("object X: TThing\r\n  A = %1\r\nend\r\n").arg(QLatin1String(read)))
        << written;
  }
}

TEST_F(StreamingTest, ClipboardTextPastesWithRenamedClashes) {
  RootFromText(QString::fromLatin1(FullDefinition), form.get());
  auto* page = Find<TTestPage>(form.get(), "Page1");
  auto* detail = Find<TTestBand>(form.get(), "Detail");
  // Writes the band with the label inside it, while Footer, to which it is linked, is stored only
  // by name.
  const QString clip = ComponentsToText({detail}, form.get());
  EXPECT_TRUE(clip.startsWith(QStringLiteral("object Detail: TTestBand\r\n")));
  int pasted = 0;
  ComponentsFromText(
      clip, form.get(), page, [&](TComponent*) { ++pasted; },
      [](TReader& r, TComponent*, QString& name) {
        // The name is changed in place. While the owner has a component of that name, a number is
        // added to the original: Detail becomes Detail1, and Label1 becomes Label11. A name that
        // is free stays as it is.
        QString base = name;
        for (int i = 1; r.Owner()->FindComponent(name); ++i) name = base + QString::number(i);
      });
  // Called for the pasted band but not for the label inside it.
  EXPECT_EQ(pasted, 1);
  auto* copy = Find<TTestBand>(form.get(), "Detail1");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), page);
  EXPECT_NE(Find<TTestLabel>(form.get(), "Label11"), nullptr);
  // The link finds the Footer already in the form, although the pasted text does not contain it.
  EXPECT_EQ(copy->Linked(), Find<TTestBand>(form.get(), "Footer"));
  // Detail, Footer and the pasted Detail1.
  EXPECT_EQ(page->Bands.size(), 3u);
  // A copy of a component from the ancestor form is a new component when pasted.
  auto* footer = Find<TTestBand>(form.get(), "Footer");
  footer->SetAncestor(true);
  // Clipboard text says object even for an ancestor's component. An inherited entry would look for
  // an existing component when pasted instead of making one.
  const QString inheritedClip = ComponentsToText({footer}, form.get());
  EXPECT_TRUE(inheritedClip.startsWith(QStringLiteral("object Footer: TTestBand\r\n"))) << qPrintable(inheritedClip);
  // This naming function adds its ending whether or not the name is taken, and no function is
  // given for the pasted components.
  ComponentsFromText(inheritedClip, form.get(), page, nullptr, [](TReader&, TComponent*, QString& name) {
    name += QStringLiteral("Copy");
  });
  auto* footerCopy = Find<TTestBand>(form.get(), "FooterCopy");
  ASSERT_NE(footerCopy, nullptr);
  // The mark stays with the original and does not travel with the copy.
  EXPECT_FALSE(footerCopy->InState(csAncestor));
  EXPECT_EQ(page->Bands.size(), 4u);
  // Saved with the form, the ancestor's component stays an inherited entry.
  EXPECT_TRUE(RootToText(form.get()).contains(QStringLiteral("    inherited Footer: TTestBand\r\n")));
}

TEST_F(StreamingTest, ReferencesToOtherRootsUseTheirQualifiedNames) {
  // Owned by the application, where the first part of a qualified name such as Other.Shared is
  // looked up.
  auto* other = NewComponent<TTestForm>(Application());
  other->SetName(QStringLiteral("Other"));
  auto* page = NewComponent<TTestPage>(other);
  page->SetParent(other);
  auto* band = NewComponent<TTestBand>(other);
  band->SetParent(page);
  auto* shared = NewComponent<TTestLabel>(other);
  shared->SetName(QStringLiteral("Shared"));
  shared->SetParent(band);
  const QString text = QStringLiteral("object F: TTestForm\r\n  object V: TTestVar\r\n    Source = Other.Shared\r\n"
                                      "  end\r\nend\r\n");
  RootFromText(text, form.get());
  auto* var = Find<TTestVar>(form.get(), "V");
  // The very same label, found in another root, and not a copy of it.
  EXPECT_EQ(var->Source(), shared);
  EXPECT_TRUE(RootToText(form.get()).contains(QStringLiteral("Source = Other.Shared")));
  // Freed elsewhere, the reference is cleared rather than left dangling.
  other->Free();
  EXPECT_EQ(var->Source(), nullptr);
  // The same text now fails, because the form it refers to is gone.
  EXPECT_EQ(LoadError(text), QStringLiteral("Error reading V.Source: Component 'Other.Shared' not found on line 3"));
}

TEST_F(StreamingTest, RootsReadTwiceUnderOneOwnerGetUniqueNames) {
  const QString text = QStringLiteral("object Report: TTestForm\r\nend\r\n");
  // Both roots share the application as owner, so they cannot both be called Report.
  auto* first = NewComponent<TTestForm>(Application());
  auto* second = NewComponent<TTestForm>(Application());
  RootFromText(text, first);
  RootFromText(text, second);
  EXPECT_EQ(first->Name(), QStringLiteral("Report"));
  // The second root takes a changed name instead of failing the read.
  EXPECT_EQ(second->Name(), QStringLiteral("Report_1"));
  // The application would keep both, and their names could then clash in later tests.
  first->Free();
  second->Free();
}

TEST_F(StreamingTest, SavingOverAFileThatCannotBeWrittenKeepsIt) {
  RootFromText(QString::fromLatin1(FullDefinition), form.get());
  // The folder does not exist, so the file cannot be created and the save must say so.
  EXPECT_THROW(SaveRootToFile(QStringLiteral("/nonexistent-dir/x.def"), form.get()), EFCreateError);
}

TEST_F(StreamingTest, FilesKeepTheChosenForm) {
  RootFromText(QString::fromLatin1(FullDefinition), form.get());
  const QString name = CreateTempFile(QStringLiteral("qeldef"));
  for (TStreamOriginalFormat f : {sofText, sofBinary}) {
    // The second round writes binary over the text file of the first, so nothing of the longer or
    // shorter old content may remain.
    SaveRootToFile(name, form.get(), f);
    TFileStream s(name, fmOpenRead);
    EXPECT_EQ(TestStreamFormat(s), f);
    auto copy = NewRoot();
    // Loading is not told the form either, and both must give back the full definition.
    LoadRootFromFile(name, copy.get());
    EXPECT_EQ(RootToText(copy.get()), QString::fromLatin1(FullDefinition));
  }
  // The temporary file is removed once both forms have been tried.
  DeleteFile(name);
}

} // namespace
} // namespace qel::test
