/*
 * Converts stored definitions between their text and binary forms and detects which form a stream
 * holds. Towards binary, the whole input becomes one string, a tokenizer cuts it into tokens with
 * one token of lookahead, and a recursive converter writes each construct as soon as it has
 * recognised it. Towards text, a second recursive converter pulls values from a reader and
 * collects lines in a string, which also serves to walk an entry just to find its end. Signatures
 * are handled outside both converters, one before each top-level entry, so they must be written or
 * read before each call for such an entry.
 */
#include "platform/classes/Streaming.h"

#include "platform/classes/Streaming_p.h"
#include "platform/rtl/RtlStrings.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qel {

using namespace StreamingPrivate;

namespace {

// Holds one current token; FPos stands just behind it. The constructor reads the first token, so a
// new parser can be examined at once. Whoever uses up a token calls Next.
class TTextParser {
public:
  enum Tok { tEOF, tSymbol, tIdent, tString, tInteger, tFloat };

  explicit TTextParser(QString text) : FText(std::move(text)) { Next(); }

  // Tells which of the fields below is valid. Next does not reset the others, so Str or IntValue
  // may still hold the value of an earlier token.
  Tok Token = tEOF;
  QString Text;  // identifier or symbol
  QString Str;   // string value
  Int64 IntValue = 0;
  double FloatValue = 0;
  QChar FloatType;  // 's', 'c', 'd' or none
  Integer Line = 1;

  // Reports where the current token starts, not where scanning stopped. An error deep inside a
  // long {...} block therefore names the line of its opening brace.
  [[noreturn]] void Error(const QString& message) const {
    throw EParserError(Msg(ClassesMsg::ParseError), {message, TokenLine}, TokenLine, TokenColumn);
  }
  [[noreturn]] void Error(const char* message) const { Error(Msg(message)); }
  // "'what' expected".
  [[noreturn]] void Expected(const QString& what) const { Error(Format(Msg(ClassesMsg::Expected), {what})); }
  bool IsSymbol(char c) const { return Token == tSymbol && Text.size() == 1 && Text[0] == QLatin1Char(c); }
  bool IsIdent(const char* word) const { return Token == tIdent && SameText(Text, QString::fromLatin1(word)); }
  void CheckSymbol(char c) const {
    if (!IsSymbol(c)) Expected(QString(QLatin1Char(c)));
  }
  QString TakeIdent() {
    if (Token != tIdent) Error(ClassesMsg::IdentifierExpected);
    // Copied before Next, which overwrites Text.
    QString t = Text;
    Next();
    return t;
  }

  // The bytes of a {...} block, with the parser standing on '{'.
  QByteArray HexBlock() {
    QByteArray bytes;
    // The first digit of a pair, or -1 between pairs. For 4A, high becomes 4, then 4 * 16 + 10
    // gives the byte 74. Blanks and line breaks leave it alone, so they may even split a pair.
    int high = -1;
    for (;;) {
      if (FPos >= FText.size()) Error(ClassesMsg::InvalidBinaryValue);
      const QChar c = FText[FPos++];
      if (c == QLatin1Char('}')) break;
      // FPos is already past the line feed here, unlike in SkipBlanks.
      if (c == QLatin1Char('\n')) NewLine(FPos);
      if (c.isSpace()) continue;
      const int d = HexDigitValue(c);
      if (d < 0) Error(ClassesMsg::InvalidBinaryValue);
      if (high < 0) {
        high = d;
      } else {
        bytes.append(static_cast<char>(high * 16 + d));
        high = -1;
      }
    }
    // An odd number of digits leaves half a byte over.
    if (high >= 0) Error(ClassesMsg::InvalidBinaryValue);
    Next();
    return bytes;
  }

  void Next() {
    SkipBlanks();
    TokenLine = Line;
    // Counted in UTF-16 units from the line's start; a tab counts as one column.
    TokenColumn = static_cast<Integer>(FPos - FLineStart) + 1;
    FloatType = QChar();
    if (FPos >= FText.size()) {
      Token = tEOF;
      Text.clear();
      return;
    }
    const QChar c = FText[FPos];
    if (IsAlpha(c)) {
      const qsizetype start = FPos;
      for (;;) {
        while (FPos < FText.size() && (IsAlpha(FText[FPos]) || FText[FPos].isDigit())) ++FPos;
        // A dot joins the identifier only when a letter or underscore follows: Font.Name is one
        // token, while in "Font." the dot becomes a symbol of its own.
        if (FPos + 1 < FText.size() && FText[FPos] == QLatin1Char('.') && IsAlpha(FText[FPos + 1])) {
          ++FPos;
          continue;
        }
        break;
      }
      Token = tIdent;
      Text = FText.mid(start, FPos - start);
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      ReadStringToken();
    } else if (c.isDigit() || c == QLatin1Char('$') ||
               (c == QLatin1Char('-') && FPos + 1 < FText.size() &&
                (FText[FPos + 1].isDigit() || FText[FPos + 1] == QLatin1Char('$')))) {
      ReadNumber();
    } else {
      // Any other character is a symbol by itself, including a minus with no digit or $ behind it.
      // Whether it makes sense is left to the converter.
      Token = tSymbol;
      Text = QString(c);
      ++FPos;
    }
  }

private:
  // Past a line feed: the next line starts at next.
  void NewLine(qsizetype next) {
    ++Line;
    FLineStart = next;
  }
  static bool IsAlpha(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           c == QLatin1Char('_');
  }
  // Also passes over a byte order mark wherever it stands between tokens. Line feeds alone count
  // lines; a carriage return is just a blank.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      const QChar c = FText[FPos];
      if (c == QLatin1Char('\n')) {
        NewLine(FPos + 1);
      } else if (!(c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QChar(0xFEFF))) {
        break;
      }
      ++FPos;
    }
  }
  // Quoted runs and # codes that touch form one string: 'a'#13'b' has three characters. A blank
  // ends the token, so pieces on separate lines need a + between them.
  void ReadStringToken() {
    Str.clear();
    for (;;) {
      if (FPos >= FText.size()) break;
      const QChar c = FText[FPos];
      if (c == QLatin1Char('\'')) {
        ++FPos;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == QLatin1Char('\n') || FText[FPos] == QLatin1Char('\r'))
            Error(ClassesMsg::UnterminatedString);
          const QChar d = FText[FPos++];
          if (d == QLatin1Char('\'')) {
            // Two quotes in a row stand for one: 'it''s' gives it's. A single quote closes the
            // run, and the outer loop looks for another run or code behind it.
            if (FPos < FText.size() && FText[FPos] == QLatin1Char('\'')) {
              Str += d;
              ++FPos;
              continue;
            }
            break;
          }
          Str += d;
        }
      } else if (c == QLatin1Char('#')) {
        ++FPos;
        Int64 code = 0;
        int digits = 0;
        // Codes are decimal or, after $, hexadecimal: #65 and #$41 both give A.
        const bool hex = FPos < FText.size() && FText[FPos] == QLatin1Char('$');
        if (hex) ++FPos;
        while (FPos < FText.size()) {
          const int d = hex ? HexDigitValue(FText[FPos]) : (FText[FPos].isDigit() ? FText[FPos].unicode() - '0' : -1);
          if (d < 0) break;
          code = code * (hex ? 16 : 10) + d;
          // Tested after each digit, so code cannot overflow. A code is one UTF-16 unit, so a
          // character above $FFFF takes two codes, such as #55357#56832.
          if (code > 0xFFFF) Error(ClassesMsg::InvalidStringConstant);
          ++digits;
          ++FPos;
        }
        if (digits == 0) Error(ClassesMsg::InvalidStringConstant);
        Str += QChar(static_cast<char16_t>(code));
      } else {
        break;
      }
    }
    Token = tString;
  }
  // Next has made sure that a digit or $ stands here, or a minus with one of them behind it, so
  // the first accesses need no bounds check.
  void ReadNumber() {
    const qsizetype start = FPos;
    bool negative = false;
    if (FText[FPos] == QLatin1Char('-')) {
      negative = true;
      ++FPos;
    }
    if (FText[FPos] == QLatin1Char('$')) {
      ++FPos;
      std::uint64_t v = 0;
      int digits = 0;
      while (FPos < FText.size() && HexDigitValue(FText[FPos]) >= 0) {
        // Sixteen hex digits fill 64 bits, leading zeros included. The bits are taken as they are,
        // so $FFFFFFFFFFFFFFFF becomes -1.
        if (++digits > 16) Error(ClassesMsg::NumberTooLarge);
        v = v * 16 + static_cast<unsigned>(HexDigitValue(FText[FPos++]));
      }
      if (digits == 0) Error(ClassesMsg::NumberExpected);
      Token = tInteger;
      // Negated unsigned, so that -$8000000000000000 stays defined.
      IntValue = static_cast<Int64>(negative ? std::uint64_t(0) - v : v);
      return;
    }
    bool isFloat = false;
    while (FPos < FText.size() && FText[FPos].isDigit()) ++FPos;
    if (FPos + 1 < FText.size() && FText[FPos] == QLatin1Char('.') && FText[FPos + 1].isDigit()) {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && FText[FPos].isDigit()) ++FPos;
    }
    if (FPos < FText.size() && (FText[FPos] == QLatin1Char('e') || FText[FPos] == QLatin1Char('E'))) {
      // Looks ahead without moving FPos, because the e belongs to the number only if an exponent
      // digit follows. In "1e+" the number is 1 and the e starts the next token.
      qsizetype p = FPos + 1;
      if (p < FText.size() && (FText[p] == QLatin1Char('+') || FText[p] == QLatin1Char('-'))) ++p;
      if (p < FText.size() && FText[p].isDigit()) {
        isFloat = true;
        FPos = p;
        while (FPos < FText.size() && FText[FPos].isDigit()) ++FPos;
      }
    }
    const QString number = FText.mid(start, FPos - start);
    if (FPos < FText.size()) {
      const QChar s = FText[FPos].toLower();
      // The letter makes a float even of whole digits: 12d is a tFloat of 12 with FloatType d.
      if (s == QLatin1Char('s') || s == QLatin1Char('c') || s == QLatin1Char('d')) {
        FloatType = s;
        isFloat = true;
        ++FPos;
      }
    }
    bool ok = false;
    if (isFloat) {
      Token = tFloat;
      FloatValue = number.toDouble(&ok);
      if (!ok || !std::isfinite(FloatValue)) Error(ClassesMsg::InvalidFloat);
    } else {
      Token = tInteger;
      IntValue = number.toLongLong(&ok);
      if (!ok) Error(ClassesMsg::NumberTooLarge);
    }
  }

  QString FText;
  qsizetype FPos = 0;
  qsizetype FLineStart = 0;
  Integer TokenLine = 1;
  Integer TokenColumn = 1;
};

// Recursive descent over the parser's tokens. Each method starts on the first token of its
// construct and leaves the parser on the token after it. Out and W write to the same stream; W
// passes bytes straight through, so their output keeps its order.
class TTextToBinary {
public:
  TTextToBinary(TTextParser& parser, TStream& output, TLineMap* map) : P(parser), Out(output), W(output), Map(map) {}

  // Writes an entry as an optional prefix, class name, name, properties, an end mark, child
  // entries and a second end mark. Both marks are written even when the lists are empty.
  void ConvertObject() {
    // Depth is shared with ConvertValue, so entries and values inside one another count towards
    // the same limit.
    const TNestingGuard nesting(Depth, [this] { P.Error(ClassesMsg::NestedTooDeeply); });
    // Taken before the prefix is written, so the offset is that of the entry's first byte.
    Mark();
    Byte flags = 0;
    if (P.IsIdent("inherited"))
      flags = ffInherited;
    else if (P.IsIdent("inline"))
      flags = ffInline;
    else if (!P.IsIdent("object"))
      P.Expected(QStringLiteral("object"));
    P.Next();
    QString name = P.TakeIdent();
    QString className;
    if (P.IsSymbol(':')) {
      P.Next();
      className = P.TakeIdent();
    } else {
      // Without a colon the only identifier is the class: "object TLabel" is an entry with an
      // empty name.
      className = name;
      name.clear();
    }
    Int64 childPos = -1;
    if (P.IsSymbol('[')) {
      P.Next();
      if (P.Token != TTextParser::tInteger) P.Error(ClassesMsg::NumberExpected);
      childPos = P.IntValue;
      flags |= ffChildPos;
      P.Next();
      P.CheckSymbol(']');
      P.Next();
    }
    if (flags) {
      // The high four bits mark a prefix and the low ones hold the flags: inherited with a
      // position gives $F3, followed by the position. A plain object without a position gets no
      // prefix byte.
      const Byte prefix = 0xF0 | flags;
      Out.WriteBuffer(&prefix, 1);
      if (flags & ffChildPos) W.WriteInteger(childPos);
    }
    W.WriteStr(className);
    W.WriteStr(name);
    // Properties come before children: the first entry keyword ends them, and from then on only
    // entries or end are accepted. At the end of the text ConvertProperty raises, so the loop
    // cannot hang.
    while (!P.IsIdent("end") && !P.IsIdent("object") && !P.IsIdent("inherited") && !P.IsIdent("inline"))
      ConvertProperty();
    W.WriteListEnd();
    while (!P.IsIdent("end")) ConvertObject();
    W.WriteListEnd();
    P.Next();
  }

private:
  // Call it before the first token of the construct is consumed; afterwards P.Line may already be
  // that of a later token.
  void Mark() {
    if (Map) Map->push_back({Out.Position(), P.Line});
  }

  void ConvertProperty() {
    if (P.Token == TTextParser::tEOF) P.Expected(QStringLiteral("end"));
    Mark();
    W.WriteStr(P.TakeIdent());
    P.CheckSymbol('=');
    P.Next();
    ConvertValue();
  }

  void ConvertValue() {
    const TNestingGuard nesting(Depth, [this] { P.Error(ClassesMsg::NestedTooDeeply); });
    switch (P.Token) {
      case TTextParser::tInteger:
        W.WriteInteger(P.IntValue);
        P.Next();
        return;
      case TTextParser::tFloat:
        if (P.FloatType == QLatin1Char('s')) {
          // Checked before the cast, which is undefined for a double out of Single's range: 1E39s
          // is refused.
          if (std::fabs(P.FloatValue) > std::numeric_limits<Single>::max())
            P.Error(ClassesMsg::InvalidFloat);
          W.WriteSingle(static_cast<Single>(P.FloatValue));
        }
        else if (P.FloatType == QLatin1Char('c'))
          W.WriteCurrency(Currency::FromDouble(P.FloatValue));
        else if (P.FloatType == QLatin1Char('d'))
          W.WriteDate(P.FloatValue);
        else
          W.WriteFloat(P.FloatValue);
        P.Next();
        return;
      case TTextParser::tString: {
        // Copied because the next string token clears P.Str. Pieces joined by + are written as one
        // string.
        QString s = P.Str;
        P.Next();
        while (P.IsSymbol('+')) {
          P.Next();
          if (P.Token != TTextParser::tString) P.Error(ClassesMsg::StringExpected);
          s += P.Str;
          P.Next();
        }
        W.WriteString(s);
        return;
      }
      case TTextParser::tIdent:
        // A missing value must not swallow the keyword that follows it.
        if (P.IsIdent("end") || P.IsIdent("object") || P.IsIdent("inherited") || P.IsIdent("inline"))
          P.Error(ClassesMsg::PropertyValueExpected);
        W.WriteIdent(P.TakeIdent());
        return;
      case TTextParser::tSymbol:
        break;
      case TTextParser::tEOF:
        P.Error(ClassesMsg::PropertyValueExpected);
    }
    if (P.IsSymbol('[')) {
      P.Next();
      QStringList names;
      // [] is an empty set. After a comma another name is required, so [a,] raises.
      if (!P.IsSymbol(']')) {
        for (;;) {
          names << P.TakeIdent();
          if (P.IsSymbol(']')) break;
          P.CheckSymbol(',');
          P.Next();
        }
      }
      P.Next();
      W.WriteSet(names);
    } else if (P.IsSymbol('(')) {
      P.Next();
      W.WriteListBegin();
      // Elements follow one another without commas and may be of different kinds, lists included.
      while (!P.IsSymbol(')')) {
        if (P.Token == TTextParser::tEOF) P.Expected(QStringLiteral(")"));
        ConvertValue();
      }
      P.Next();
      W.WriteListEnd();
    } else if (P.IsSymbol('<')) {
      P.Next();
      // The collection tag opens a list of items, closed by the last WriteListEnd below. Each item
      // is its optional index, then a property list with its own begin and end.
      W.WriteValue(vaCollection);
      while (!P.IsSymbol('>')) {
        if (!P.IsIdent("item")) P.Expected(QStringLiteral("item"));
        P.Next();
        if (P.IsSymbol('[')) {  // the item's stored index
          P.Next();
          if (P.Token != TTextParser::tInteger) P.Error(ClassesMsg::NumberExpected);
          W.WriteInteger(P.IntValue);
          P.Next();
          P.CheckSymbol(']');
          P.Next();
        }
        W.WriteListBegin();
        while (!P.IsIdent("end")) ConvertProperty();
        P.Next();
        W.WriteListEnd();
      }
      P.Next();
      W.WriteListEnd();
    } else if (P.IsSymbol('{')) {
      // The parser must still stand on the brace, as HexBlock reads raw characters from just
      // behind it. It moves on to the next token itself, so no Next follows.
      W.WriteBinary(P.HexBlock());
    } else {
      P.Error(ClassesMsg::InvalidPropertyValue);
    }
  }

  TTextParser& P;
  TStream& Out;
  TWriter W;
  TLineMap* Map;
  int Depth = 0;
};

// Takes everything from the current position to the stream's end as UTF-8, without a leading byte
// order mark.
QString ReadAllText(TStream& input) {
  QByteArray bytes = input.ReadBytes(input.Remaining());
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return QString::fromUtf8(bytes);
}


// The counterpart of TTextToBinary. Lines are added to Out as they are read, so after an error Out
// holds a partial text.
class TBinaryToText {
public:
  TBinaryToText(TStream& input, QString& out) : R(input), Out(out) {}

  void ConvertObject(int indent) {
    const TNestingGuard nesting(Depth, NestedTooDeep);
    Byte flags;
    Integer childPos;
    R.ReadPrefix(flags, childPos);
    const QString className = R.ReadStr();
    const QString name = R.ReadStr();
    QString line = Pad(indent);
    line += (flags & ffInherited) ? QStringLiteral("inherited ") : (flags & ffInline) ? QStringLiteral("inline ")
                                                                                        : QStringLiteral("object ");
    if (!name.isEmpty()) line += name + QStringLiteral(": ");
    line += className;
    if (flags & ffChildPos) line += QStringLiteral(" [%1]").arg(childPos);
    Emit(line);
    while (!R.EndOfList()) ConvertProperty(indent + 2);
    // EndOfList only looks at the end mark, so the mark has to be read before the children can
    // start.
    R.ReadListEnd();
    while (!R.EndOfList()) ConvertObject(indent + 2);
    R.ReadListEnd();
    Emit(Pad(indent) + QStringLiteral("end"));
  }

private:
  static QString Pad(int n) { return QString(n, QLatin1Char(' ')); }
  // Each line ends in exactly two characters, CR and LF; Append relies on this when it inserts in
  // front of them.
  void Emit(const QString& line) {
    Out += line;
    Out += QStringLiteral("\r\n");
  }
  // Appends to the last line emitted.
  void Append(const QString& text) { Out.insert(Out.size() - 2, text); }

  void ConvertProperty(int indent) {
    const QString name = R.ReadStr();
    // The line is emitted before its value is known; ConvertValue appends to it or adds lines
    // below.
    Emit(Pad(indent) + name + QStringLiteral(" = "));
    ConvertValue(indent);
  }

  // The result is plain ASCII. A tab between a and b gives 'a'#9'b', and a character outside the
  // basic plane gives two codes, which ReadStringToken puts together again.
  static QString Quote(const QString& s) {
    if (s.isEmpty()) return QStringLiteral("''");
    QString r;
    bool inQuote = false;
    for (QChar c : s) {
      const char16_t u = c.unicode();
      // A quote goes outside the quoted run, as #39, like every character that is not plain.
      if (u >= 32 && u < 127 && u != u'\'') {
        if (!inQuote) r += QLatin1Char('\'');
        inQuote = true;
        r += c;
      } else {
        if (inQuote) r += QLatin1Char('\'');
        inQuote = false;
        r += QLatin1Char('#') + QString::number(u);
      }
    }
    if (inQuote) r += QLatin1Char('\'');
    return r;
  }

  // A long string starts on the line below the name, in pieces joined by +: 150 characters make
  // pieces of 64, 64 and 22. The length is counted before quoting, so a line with many # codes is
  // longer.
  void WriteString(const QString& s, int indent) {
    constexpr qsizetype Chunk = 64;
    if (s.size() <= Chunk) {
      Append(Quote(s));
      return;
    }
    for (qsizetype i = 0; i < s.size(); i += Chunk) {
      QString piece = Pad(indent + 2) + Quote(s.mid(i, Chunk));
      if (i + Chunk < s.size()) piece += QStringLiteral(" +");
      Emit(piece);
    }
  }

  void ConvertValue(int indent) {
    const TNestingGuard nesting(Depth, NestedTooDeep);
    switch (R.NextValue()) {
      case vaList: {
        R.ReadValue();
        Append(QStringLiteral("("));
        while (!R.EndOfList()) {
          // Opens a line holding only the indent, to which the element's value is then appended.
          Emit(Pad(indent + 2));
          ConvertValue(indent + 2);
        }
        R.ReadValue();
        Append(QStringLiteral(")"));
        return;
      }
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64: Append(QString::number(R.ReadInt64())); return;
      case vaExtended:
      case vaDouble: Append(FloatString(R.ReadFloat())); return;
      // The type letter keeps the stored type through the text; FloatType picks it up again.
      // Values without a letter come back through WriteFloat, whether they were vaExtended or
      // vaDouble.
      case vaSingle: Append(FloatString(R.ReadSingle()) + QLatin1Char('s')); return;
      case vaCurrency: Append(FloatString(R.ReadCurrency().ToDouble()) + QLatin1Char('c')); return;
      case vaDate: Append(FloatString(R.ReadDate()) + QLatin1Char('d')); return;
      case vaString:
      case vaLString:
      case vaWString:
      case vaUTF8String: WriteString(R.ReadString(), indent); return;
      case vaIdent:
      case vaFalse:
      case vaTrue:
      case vaNil:
      case vaNull: Append(R.ReadIdent()); return;
      case vaSet: Append(QLatin1Char('[') + R.ReadSet().join(QStringLiteral(", ")) + QLatin1Char(']')); return;
      case vaBinary: {
        const QByteArray bytes = R.ReadBinary();
        Append(QStringLiteral("{"));
        const QByteArray hex = bytes.toHex().toUpper();
        // 64 digits are 32 bytes, so 40 bytes make a line of 64 digits and one of 16. An empty
        // block gives {}.
        for (qsizetype i = 0; i < hex.size(); i += 64) Emit(Pad(indent + 2) + QString::fromLatin1(hex.mid(i, 64)));
        Append(QStringLiteral("}"));
        return;
      }
      case vaCollection: {
        R.ReadValue();
        Append(QStringLiteral("<"));
        while (!R.EndOfList()) {
          const TValueType v = R.NextValue();
          QString item = QStringLiteral("item");
          // An integer ahead of the item's list is its stored index; without one the list begins
          // at once.
          if (v == vaInt8 || v == vaInt16 || v == vaInt32) item += QStringLiteral(" [%1]").arg(R.ReadInteger());
          R.ReadListBegin();
          Emit(Pad(indent + 2) + item);
          while (!R.EndOfList()) ConvertProperty(indent + 4);
          R.ReadListEnd();
          Emit(Pad(indent + 2) + QStringLiteral("end"));
        }
        R.ReadValue();
        Append(QStringLiteral(">"));
        return;
      }
    }
    // Reached by a tag that matches none of the cases.
    InvalidImage();
  }

  // The shortest digits that read back the same, with the framework's exponent: 1E300, -1.5E-7.
  static QString FloatString(double v) {
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0) {
      // Without the fraction, 5 would be read back as an integer. A number with an exponent needs
      // none, as the exponent alone makes it a float.
      if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
      return s;
    }
    QString exponent = s.mid(e + 1);
    const bool negative = exponent.startsWith(QLatin1Char('-'));
    // Qt writes 1e+300 and 1.5e-07; dropping the plus and the leading zeros gives 1E300 and
    // 1.5E-7.
    if (negative || exponent.startsWith(QLatin1Char('+'))) exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0'))) exponent.remove(0, 1);
    return s.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
  }

  TReader R;
  QString& Out;
  int Depth = 0;
};

} // namespace

void StreamingPrivate::TextToBinary(TStream& input, TStream& output, TLineMap* lineMap, bool single) {
  TTextParser parser(ReadAllText(input));
  TTextToBinary converter(parser, output, lineMap);
  TWriter signature(output);
  // The body runs at least once, so a text without an entry raises instead of giving an empty
  // result.
  do {
    signature.WriteSignature();
    converter.ConvertObject();
  } while (!single && parser.Token != TTextParser::tEOF);
  // Output already holds the first entry by now, so a caller has to discard it when this raises.
  if (parser.Token != TTextParser::tEOF) parser.Error(ClassesMsg::TextAfterEnd);
}


TStreamOriginalFormat TestStreamFormat(TStream& stream) {
  const Int64 pos = stream.Position();
  const QByteArray head = stream.ReadBytes(std::min<Int64>(stream.Remaining(), 64));
  stream.SetPosition(pos);
  // The length is given because Signature has no terminating zero.
  if (head.startsWith(QByteArray(Signature, 4))) return sofBinary;
  QByteArray text = head;
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  // Blanks may come first and letter case is ignored, but the keyword must lie whole within the 64
  // bytes read. Only the beginning is compared; the parser later checks the full word.
  text = text.trimmed().toLower();
  if (text.startsWith("object") || text.startsWith("inherited") || text.startsWith("inline")) return sofText;
  return sofUnknown;
}

void ObjectTextToBinary(TStream& input, TStream& output, TLineMap* lineMap) {
  TextToBinary(input, output, lineMap, false);
}

namespace StreamingPrivate {
// Runs the text conversion and throws the text away. The stream must stand behind the signature
// and is left just behind the entry.
void WalkBinaryObject(TStream& input) {
  QString ignored;
  TBinaryToText walk(input, ignored);
  walk.ConvertObject(0);
}
} // namespace StreamingPrivate

void ObjectBinaryToText(TStream& input, TStream& output) {
  QString text;
  TBinaryToText converter(input, text);
  // Shares the input with the converter's own reader; the two take turns, one reading the
  // signature and the other the entry.
  TReader probe(input);
  do {
    probe.ReadSignature();
    converter.ConvertObject(0);
  } while (input.Remaining() > 0);
  // Written only when all entries are converted, so a damaged input adds nothing to output.
  output.WriteBytes(text.toUtf8());
}

} // namespace qel
