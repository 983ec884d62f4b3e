/*
 * Turns RTF bytes into a rich text document in one pass over the input. Run takes braces, control
 * words and text bytes apart; braces push and pop a GroupState, whose destination decides whether
 * what follows is document text, a table entry, picture data or skipped. Text bytes gather in
 * FPending with the format of the first one, and Flush decodes them into FDoc; whatever changes
 * format, code page or group has to flush first, or text would land in the wrong order or format.
 * Font and color tables are filled as they are read, so they serve only the text behind them.
 */
#include "platform/richedit/RtfReader.h"

#include "platform/graphics/Dib.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlStrings.h"

#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <map>

namespace qel {

namespace {

enum class Dest { Text, Skip, FontTable, ColorTable, Picture };

enum class PictKind { None, Png, Jpeg, Dib, Unsupported };

// Copied at an opening brace and dropped at the closing one, so changes made inside a group end
// with it. Code page, default font and tables live in Reader instead, because they must outlast
// the group that sets them.
struct GroupState {
  Dest Destination = Dest::Text;
  TRichCharFormat Char;
  Integer FontId = -1;  // -1: the document's default font
  TRichParaFormat Para;
  TRichTabKind NextTabKind = rtLeft;
  Integer UnicodeSkip = 1;  // \ucN: fallback characters behind each \uN
};

struct FontEntry {
  QString Name;
  Integer Charset = 0;
  Integer CodePage = 0;
};

struct PictureData {
  PictKind Kind = PictKind::None;
  QByteArray Bytes;
  int Nibble = -1;  // a pending high nibble
  Integer Width = 0, Height = 0, GoalWidth = 0, GoalHeight = 0, ScaleX = 100, ScaleY = 100;
};

constexpr Integer kMaxTwips = 31680 * 4;  // 88 inches: no document is wider or taller
constexpr Integer kMaxTabs = 64;

Integer ClampTwips(Int64 v) { return static_cast<Integer>(std::clamp<Int64>(v, -kMaxTwips, kMaxTwips)); }

Integer CodePageOfCharset(Integer charset) {
  switch (charset) {
  case 77: return 10000;
  case 128: return 932;
  case 129: return 949;
  case 134: return 936;
  case 136: return 950;
  case 161: return 1253;
  case 162: return 1254;
  case 163: return 1258;
  case 177: return 1255;
  case 178: return 1256;
  case 186: return 1257;
  case 204: return 1251;
  case 222: return 874;
  case 238: return 1250;
  default: return 0;  // the document's code page
  }
}

QByteArray DecoderName(Integer cp) {
  switch (cp) {
  case 932: return "Shift_JIS";
  case 936: return "GBK";
  case 949: return "EUC-KR";
  case 950: return "Big5";
  case 10000: return "macintosh";
  case 437: return "IBM437";
  case 850: return "IBM850";
  case 65001: return "UTF-8";
  default: return "windows-" + QByteArray::number(cp);
  }
}

QString Decode(const QByteArray& bytes, Integer cp) {
  if (cp != 1252 && cp > 0) {
    QStringDecoder decoder(DecoderName(cp).constData());
    if (decoder.isValid()) return decoder.decode(bytes);
  }
  return Cp1252ToUnicode(bytes);
}

int HexValue(char c) { return HexDigitValue(QLatin1Char(c)); }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Reader {
public:
  explicit Reader(const QByteArray& bytes) : FData(bytes.constData()), FEnd(bytes.constData() + bytes.size()) {}

  // Works once per Reader, since the result is moved out of FDoc. Input cut off inside open groups
  // is accepted: the text read so far is flushed and closed as a last paragraph.
  TRichDocument Read() {
    const char* p = FData;
    while (p < FEnd && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    if (FEnd - p < 5 || std::string_view(p, 5) != "{\\rtf") throw ERtfError(QString::fromUtf8(RichEditMsg::NotRtf));
    FPos = p;
    Run();
    Flush();
    FDoc.Finish(FLastPara);
    return std::move(FDoc);
  }

private:
  GroupState& State() { return FStack.back(); }

  void Run() {
    while (FPos < FEnd) {
      const char c = *FPos++;
      switch (c) {
      case '{': OpenGroup(); break;
      case '}':
        CloseGroup();
        if (FStack.empty()) return;  // the document's group is closed
        break;
      case '\\': ControlSymbolOrWord(); break;
      // Line ends in the source only break up the file; a paragraph needs \par or an escaped line
      // end.
      case '\r':
      case '\n': break;
      default: TextByte(static_cast<unsigned char>(c)); break;
      }
    }
  }

  void OpenGroup() {
    Flush();
    FSkipFallback = 0;
    // Too deep: the group is only counted, and its content acts on the state of the deepest stored
    // group. CloseGroup counts these braces off first, so the outer groups still match.
    if (FStack.size() >= static_cast<size_t>(kMaxRtfDepth)) {
      ++FOverflow;
      return;
    }
    if (FStack.empty()) FStack.emplace_back();
    else FStack.push_back(FStack.back());
    FStarPending = false;
  }

  void CloseGroup() {
    // Before the pop, or text behind the brace would join the pending bytes and take the inner
    // format.
    Flush();
    FSkipFallback = 0;
    if (FOverflow > 0) {
      --FOverflow;
      return;
    }
    if (FStack.empty()) return;
    const GroupState closed = FStack.back();
    FStack.pop_back();
    // A group nested in the picture inherits Dest::Picture, so its close finds a Picture parent
    // and emits nothing; the data goes on until the outer brace.
    if (closed.Destination == Dest::Picture && (FStack.empty() || State().Destination != Dest::Picture))
      EmitPicture(closed);
    if (closed.Destination == Dest::FontTable && (FStack.empty() || State().Destination != Dest::FontTable))
      FinishFontName();
    FStarPending = false;
  }

  // ---- control words ----

  void ControlSymbolOrWord() {
    if (FPos >= FEnd) return;
    const char c = *FPos;
    if (!IsLetter(c)) {
      ++FPos;
      ControlSymbol(c);
      return;
    }
    const char* wordStart = FPos;
    while (FPos < FEnd && IsLetter(*FPos)) ++FPos;
    const std::string_view word(wordStart, static_cast<size_t>(std::min<std::ptrdiff_t>(FPos - wordStart, 32)));
    bool hasParam = false;
    bool negative = false;
    Int64 value = 0;
    // A minus counts only before a digit: \li-360 gives -360, but in \b-x the word is b and -x is
    // text.
    if (FPos < FEnd && *FPos == '-' && FPos + 1 < FEnd && IsDigit(FPos[1])) {
      negative = true;
      ++FPos;
    }
    int digits = 0;
    while (FPos < FEnd && IsDigit(*FPos)) {
      // Numbers beyond 32 bits are clamped; their further digits are read and dropped.
      if (digits < 12) value = value * 10 + (*FPos - '0');
      ++digits;
      ++FPos;
      hasParam = true;
    }
    // One space belongs to the word; a second one is text.
    if (FPos < FEnd && *FPos == ' ') ++FPos;
    if (negative) value = -value;
    value = std::clamp<Int64>(value, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max());
    if (FPos - wordStart > 32) return;  // no such word
    ControlWord(word, hasParam, static_cast<Integer>(value));
  }

  bool ConsumeFallback() {
    if (FSkipFallback <= 0) return false;
    --FSkipFallback;
    return true;
  }

  void ControlSymbol(char c) {
    switch (c) {
    case '\'': {
      if (FEnd - FPos < 2) {
        FPos = FEnd;
        return;
      }
      const int hi = HexValue(FPos[0]), lo = HexValue(FPos[1]);
      if (hi < 0 || lo < 0) return;
      FPos += 2;
      if (ConsumeFallback()) return;
      RawByte(static_cast<unsigned char>(hi * 16 + lo));
      return;
    }
    case '*': FStarPending = true; return;
    case '~': Character(u'\u00A0'); return;
    case '_': Character(u'\u2011'); return;
    case '-': return;  // a hyphen only where a line breaks; the layout breaks at spaces only
    case '{':
    case '}':
    case '\\': TextByte(static_cast<unsigned char>(c)); return;
    case '\r':
    case '\n': Paragraph(); return;
    case '\t': Character(kRichTab); return;
    default: return;
    }
  }

  void SkipDestination() {
    if (!FStack.empty()) State().Destination = Dest::Skip;
  }

  void ControlWord(std::string_view w, bool hasParam, Integer n) {
    const bool star = FStarPending;
    FStarPending = false;
    if (FStack.empty()) return;
    GroupState& s = State();
    // Comes before any skipping: the bytes behind \bin can hold braces and backslashes, and have
    // to be stepped over in a skipped group as well. The count is cut to what is left of the
    // input, so FPos can't pass FEnd.
    if (w == "bin") {
      Flush();
      const Int64 count = std::clamp<Int64>(hasParam ? n : 0, 0, FEnd - FPos);
      if (s.Destination == Dest::Picture) FPicture.Bytes.append(FPos, static_cast<qsizetype>(count));
      FPos += count;
      return;
    }
    if (s.Destination == Dest::Skip) return;
    if (s.Destination == Dest::Text && ConsumeFallback()) return;

    // Destinations.
    if (w == "fonttbl") { Flush(); s.Destination = Dest::FontTable; return; }
    if (w == "colortbl") { Flush(); s.Destination = Dest::ColorTable; FColorSet = false; return; }
    if (w == "pict") {
      Flush();
      // A \pict inside a table or another picture is skipped; FPicture holds one picture at a
      // time.
      if (s.Destination != Dest::Text) { s.Destination = Dest::Skip; return; }
      s.Destination = Dest::Picture;
      FPicture = PictureData{};
      return;
    }
    // Has to come before the star check below: in {\*\shppict{\pict ...}} the star would skip the
    // group and the picture with it.
    if (w == "shppict") return;  // the picture inside is read
    // Groups whose content must not show up as text. A star sends any word not handled above down
    // the same path, except fldrslt, the result text of a field, which stays readable.
    if (w == "stylesheet" || w == "info" || w == "header" || w == "headerl" || w == "headerr" || w == "headerf" ||
        w == "footer" || w == "footerl" || w == "footerr" || w == "footerf" || w == "footnote" || w == "fldinst" ||
        w == "nonshppict" || w == "listtable" || w == "listoverridetable" || w == "revtbl" || w == "rsidtbl" ||
        w == "xmlnstbl" || w == "themedata" || w == "colorschememapping" || w == "latentstyles" ||
        w == "datastore" || w == "object" || w == "pntext" || w == "pntxta" || w == "pntxtb" || w == "generator" ||
        w == "filetbl" || w == "annotation" || w == "atnid" || w == "bkmkstart" || w == "bkmkend" || star) {
      if (w != "fldrslt") {
        Flush();
        SkipDestination();
        return;
      }
    }

    switch (s.Destination) {
    case Dest::FontTable: FontTableWord(w, hasParam, n); return;
    case Dest::ColorTable: ColorTableWord(w, n); return;
    case Dest::Picture: PictureWord(w, hasParam, n); return;
    default: break;
    }

    // Document.
    Flush();
    if (w == "ansi") { FCodePage = 1252; return; }
    if (w == "mac") { FCodePage = 10000; return; }
    if (w == "pc") { FCodePage = 437; return; }
    if (w == "pca") { FCodePage = 850; return; }
    if (w == "ansicpg") { Flush(); FCodePage = n > 0 ? n : 1252; return; }
    if (w == "deff") { FDefaultFont = n; return; }
    if (w == "deftab") { FDoc.DefaultTab = std::clamp<Integer>(n, 1, kMaxTwips); return; }

    // Special characters.
    if (w == "par") { Paragraph(); return; }
    if (w == "line") { Character(kRichLineBreak); return; }
    if (w == "tab") { Character(kRichTab); return; }
    if (w == "emdash") { Character(u'\u2014'); return; }
    if (w == "endash") { Character(u'\u2013'); return; }
    if (w == "bullet") { Character(u'\u2022'); return; }
    if (w == "lquote") { Character(u'\u2018'); return; }
    if (w == "rquote") { Character(u'\u2019'); return; }
    if (w == "ldblquote") { Character(u'\u201C'); return; }
    if (w == "rdblquote") { Character(u'\u201D'); return; }
    if (w == "u") {
      Integer v = n;
      if (v < 0) v += 65536;
      Character(v >= 0 && v <= 0xFFFF ? static_cast<char16_t>(v) : u'\uFFFD');
      FSkipFallback = s.UnicodeSkip;
      return;
    }
    if (w == "uc") { s.UnicodeSkip = std::clamp<Integer>(n, 0, static_cast<Integer>(std::min<Int64>(FEnd - FPos, 1 << 20))); return; }

    // Character formatting.
    Flush();
    TRichCharFormat& c = s.Char;
    const bool on = !hasParam || n != 0;
    // Also clears Set, so the attributes come from the control's defaults again, and the font goes
    // back to the one of \deff.
    if (w == "plain") { c = TRichCharFormat{}; s.FontId = -1; return; }
    if (w == "f") {
      if (FFonts.count(n)) s.FontId = n;  // a font the table does not hold changes nothing
      return;
    }
    // Half-points: \fs24 is 12 points. A size of 0 or less, also from a bare \fs, becomes 24.
    if (w == "fs") { c.HalfPoints = n > 0 ? std::min<Integer>(n, 3276) : 24; c.Set |= TRichCharFormat::cfSize; return; }
    if (w == "b") { c.Bold = on; c.Set |= TRichCharFormat::cfBold; return; }
    if (w == "i") { c.Italic = on; c.Set |= TRichCharFormat::cfItalic; return; }
    if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth") {
      c.Underline = on; c.Set |= TRichCharFormat::cfUnderline; return;
    }
    if (w == "ulnone") { c.Underline = false; c.Set |= TRichCharFormat::cfUnderline; return; }
    if (w == "strike") { c.Strike = on; c.Set |= TRichCharFormat::cfStrike; return; }
    if (w == "cf") {
      // Entry 0, an index outside the table and an entry without components (-1) all mean the
      // default color, so the bit is cleared and Resolved fills it in.
      if (n > 0 && n < static_cast<Integer>(FColors.size()) && FColors[static_cast<size_t>(n)] >= 0) {
        c.Color = static_cast<COLORREF>(FColors[static_cast<size_t>(n)]);
        c.Set |= TRichCharFormat::cfColor;
      } else {
        c.Set &= ~TRichCharFormat::cfColor;
      }
      return;
    }
    if (w == "cb" || w == "highlight") {
      // Unlike \cf, the bit is set even when no color is found: \highlight0 inside a highlighted
      // group switches the background off, and the defaults must not fill one in.
      c.Set |= TRichCharFormat::cfBack;
      c.HasBack = n > 0 && n < static_cast<Integer>(FColors.size()) && FColors[static_cast<size_t>(n)] >= 0;
      if (c.HasBack) c.Back = static_cast<COLORREF>(FColors[static_cast<size_t>(n)]);
      return;
    }
    if (w == "super") { c.Script = on ? rsSuper : rsNone; c.Set |= TRichCharFormat::cfScript; return; }
    if (w == "sub") { c.Script = on ? rsSub : rsNone; c.Set |= TRichCharFormat::cfScript; return; }
    if (w == "nosupersub") { c.Script = rsNone; c.Set |= TRichCharFormat::cfScript; return; }

    // Paragraph formatting.
    TRichParaFormat& p = s.Para;
    if (w == "pard") { p = TRichParaFormat{}; s.NextTabKind = rtLeft; return; }
    if (w == "ql") { p.Alignment = raLeft; return; }
    if (w == "qc") { p.Alignment = raCenter; return; }
    if (w == "qr") { p.Alignment = raRight; return; }
    if (w == "qj") { p.Alignment = raJustify; return; }
    if (w == "li") { p.LeftIndent = ClampTwips(n); return; }
    if (w == "ri") { p.RightIndent = ClampTwips(n); return; }
    if (w == "fi") { p.FirstIndent = ClampTwips(n); return; }
    if (w == "sb") { p.SpaceBefore = std::max<Integer>(0, ClampTwips(n)); return; }
    if (w == "sa") { p.SpaceAfter = std::max<Integer>(0, ClampTwips(n)); return; }
    if (w == "sl") { p.LineSpacing = ClampTwips(n); return; }
    if (w == "slmult") { p.LineMultiple = on; return; }
    if (w == "tqr") { s.NextTabKind = rtRight; return; }
    if (w == "tqc") { s.NextTabKind = rtCenter; return; }
    if (w == "tx") {
      const Integer pos = std::clamp<Integer>(n, 0, kMaxTwips);
      // Sorted insert, since Tabs has to stay ascending. A position already there keeps its first
      // kind, and stops beyond kMaxTabs are dropped.
      if (static_cast<Integer>(p.Tabs.size()) < kMaxTabs) {
        auto it = std::lower_bound(p.Tabs.begin(), p.Tabs.end(), pos,
                                   [](const TRichTabStop& t, Integer v) { return t.Position < v; });
        if (it == p.Tabs.end() || it->Position != pos) p.Tabs.insert(it, {pos, s.NextTabKind});
      }
      // \tqr and \tqc hold for one \tx: in \tqr\tx1440\tx2880 only the stop at 1440 is
      // right-aligned.
      s.NextTabKind = rtLeft;
      return;
    }
  }

  void FontTableWord(std::string_view w, bool, Integer n) {
    if (w == "f") {
      // Closes the entry before, in case its name had no semicolon. This must run before FFontId
      // changes, or the name would go to the new font.
      FinishFontName();
      FFontId = n;
      FFonts[n];
      return;
    }
    if (w == "fcharset" && FFontId != std::numeric_limits<Integer>::min()) {
      FFonts[FFontId].Charset = n;
      return;
    }
    if (w == "cpg" && FFontId != std::numeric_limits<Integer>::min()) FFonts[FFontId].CodePage = n;
  }

  void FinishFontName() {
    if (FFontId != std::numeric_limits<Integer>::min() && !FFontName.isEmpty()) {
      FontEntry& f = FFonts[FFontId];
      if (f.Name.isEmpty()) f.Name = Decode(FFontName, FCodePage).trimmed();
    }
    FFontName.clear();
  }

  void ColorTableWord(std::string_view w, Integer n) {
    // COLORREF order is 0xBBGGRR: red 255, green 128, blue 0 gives 0x0080FF. Each mask clears only
    // its own byte, so the words may come in any order.
    const Cardinal v = static_cast<Cardinal>(std::clamp<Integer>(n, 0, 255));
    if (w == "red") { FColor = (FColor & 0xFFFF00u) | v; FColorSet = true; }
    else if (w == "green") { FColor = (FColor & 0xFF00FFu) | (v << 8); FColorSet = true; }
    else if (w == "blue") { FColor = (FColor & 0x00FFFFu) | (v << 16); FColorSet = true; }
  }

  void PictureWord(std::string_view w, bool, Integer n) {
    PictureData& d = FPicture;
    if (w == "pngblip") d.Kind = PictKind::Png;
    else if (w == "jpegblip") d.Kind = PictKind::Jpeg;
    else if (w == "dibitmap") d.Kind = PictKind::Dib;
    else if (w == "emfblip" || w == "wmetafile" || w == "macpict" || w == "wbitmap" || w == "pmmetafile")
      d.Kind = PictKind::Unsupported;
    else if (w == "picw") d.Width = n;
    else if (w == "pich") d.Height = n;
    else if (w == "picwgoal") d.GoalWidth = n;
    else if (w == "pichgoal") d.GoalHeight = n;
    else if (w == "picscalex") d.ScaleX = n;
    else if (w == "picscaley") d.ScaleY = n;
  }

  void EmitPicture(const GroupState& pictState) {
    // Taken out and reset at once, so the returns below leave no data behind for the next picture.
    PictureData d = std::move(FPicture);
    FPicture = PictureData{};
    QImage image;
    if (d.Kind == PictKind::Png) {
      TPngImage png;
      if (png.LoadFromBytes(d.Bytes)) image = png.Image();
    } else if (d.Kind == PictKind::Jpeg) {
      TJPEGImage jpeg;
      if (jpeg.LoadFromBytes(d.Bytes)) image = jpeg.Image();
    } else if (d.Kind == PictKind::Dib) {
      image = DecodePackedDib(d.Bytes.constData(), static_cast<std::size_t>(d.Bytes.size()));
    }
    if (image.isNull()) return;  // a picture kind the control does not draw, or bad data
    auto twips = [](Integer goal, Integer pixels, Integer scale) {
      // Without a goal, 100 pixels at 50 percent give 1500 * 50 / 100 = 750 twips. Int64 keeps the
      // product in range before the clamp.
      Int64 t = goal > 0 ? goal : static_cast<Int64>(pixels) * 15;  // pixels at 96 per inch
      t = t * std::clamp<Integer>(scale > 0 ? scale : 100, 1, 1000) / 100;
      return static_cast<Integer>(std::clamp<Int64>(t, 1, kMaxTwips));
    };
    TRichPicture pic;
    pic.Image = image;
    pic.WidthTwips = twips(d.GoalWidth, image.width(), d.ScaleX);
    pic.HeightTwips = twips(d.GoalHeight, image.height(), d.ScaleY);
    if (FStack.empty()) return;
    // Uses the closed group's own format, since its state is already off the stack.
    FDoc.AppendPicture(std::move(pic), CurrentFormat(pictState));
  }

  // ---- text ----

  void TextByte(unsigned char b) {
    if (FStack.empty()) return;
    GroupState& s = State();
    switch (s.Destination) {
    case Dest::Skip: return;
    case Dest::FontTable:
      if (b == ';') FinishFontName();
      else FFontName.append(static_cast<char>(b));
      return;
    case Dest::ColorTable:
      if (b == ';') {
        // -1 marks an entry with no components, such as the one before the first semicolon in
        // {\colortbl;\red255...}; black given in full is 0.
        FColors.push_back(FColorSet ? static_cast<Int64>(FColor) : -1);
        FColor = 0;
        FColorSet = false;
      }
      return;
    case Dest::Picture: {
      const int v = HexValue(static_cast<char>(b));
      if (v < 0) return;
      // Two digits make a byte: 8 then 9 gives 0x89. Anything but a hex digit was dropped above,
      // so spaces and line ends may fall between the two halves.
      if (FPicture.Nibble < 0) FPicture.Nibble = v;
      else {
        FPicture.Bytes.append(static_cast<char>(FPicture.Nibble * 16 + v));
        FPicture.Nibble = -1;
      }
      return;
    }
    case Dest::Text: break;
    }
    if (ConsumeFallback()) return;
    if (b == '\t') {
      Character(kRichTab);
      return;
    }
    // Raw control bytes would otherwise clash with the model's own marks, such as \v for a line
    // break.
    if (b < 0x20) return;
    RawByte(b);
  }

  // A byte of text in the code page of the current font, decoded with its neighbours so that
  // double-byte code pages get both bytes of a character.
  void RawByte(unsigned char b) {
    // \'xx arrives here without passing TextByte, so the destination is checked again; in a font
    // table it is part of the name.
    if (FStack.empty() || State().Destination != Dest::Text) {
      if (!FStack.empty() && State().Destination == Dest::FontTable) FFontName.append(static_cast<char>(b));
      return;
    }
    // Every change of format or code page flushes the pending bytes first, so the format of the
    // first byte holds for all of them.
    if (FPending.isEmpty()) {
      FPendingFormat = CurrentFormat(State());
      FPendingCodePage = CodePageOf(State());
      // Kept for Finish: when the input ends without \par, the groups are closed and their
      // paragraph format is gone.
      FLastPara = State().Para;
    }
    FPending.append(static_cast<char>(b));
  }

  void Flush() {
    if (FPending.isEmpty()) return;
    FDoc.Append(Decode(FPending, FPendingCodePage), FPendingFormat);
    FPending.clear();
  }

  void Character(char16_t ch) {
    if (FStack.empty() || State().Destination != Dest::Text) return;
    Flush();
    FLastPara = State().Para;
    FDoc.Append(QString(QChar(ch)), CurrentFormat(State()));
  }

  void Paragraph() {
    if (FStack.empty() || State().Destination != Dest::Text) return;
    Flush();
    // The paragraph takes the format in force at \par, so a \qc given anywhere before it in the
    // same group applies to the whole paragraph.
    FDoc.EndParagraph(State().Para, CurrentFormat(State()));
    FLastPara = State().Para;
  }

  const FontEntry* FontOf(const GroupState& s) const {
    const Integer id = s.FontId >= 0 ? s.FontId : FDefaultFont;
    auto it = FFonts.find(id);
    return it == FFonts.end() ? nullptr : &it->second;
  }

  // Adds the face from the font table to the group's attributes. Without a named entry the face
  // bit stays clear and the control's default face is used.
  TRichCharFormat CurrentFormat(const GroupState& s) const {
    TRichCharFormat f = s.Char;
    if (const FontEntry* font = FontOf(s); font && !font->Name.isEmpty()) {
      f.Face = font->Name;
      f.Charset = font->Charset;
      f.Set |= TRichCharFormat::cfFace | TRichCharFormat::cfCharset;
    }
    return f;
  }

  // The narrowest source wins: \cpg, then the charset, then the document. Charset 204 gives 1251;
  // charset 0 gives no page and leads to FCodePage.
  Integer CodePageOf(const GroupState& s) const {
    if (const FontEntry* font = FontOf(s)) {
      if (font->CodePage > 0) return font->CodePage;
      if (const Integer cp = CodePageOfCharset(font->Charset)) return cp;
    }
    return FCodePage;
  }

  const char* FData;
  const char* FEnd;
  const char* FPos = nullptr;
  std::vector<GroupState> FStack;
  int FOverflow = 0;
  bool FStarPending = false;
  Integer FSkipFallback = 0;
  Integer FCodePage = 1252;
  Integer FDefaultFont = -1;
  std::map<Integer, FontEntry> FFonts;
  // The lowest Integer means that no entry is current, because 0 is an ordinary font number.
  Integer FFontId = std::numeric_limits<Integer>::min();
  QByteArray FFontName;
  std::vector<Int64> FColors;
  Cardinal FColor = 0;
  bool FColorSet = false;
  PictureData FPicture;
  QByteArray FPending;
  Integer FPendingCodePage = 1252;
  TRichCharFormat FPendingFormat;
  TRichParaFormat FLastPara;
  TRichDocument FDoc;
};

} // namespace

TRichDocument ReadRtf(const QByteArray& bytes) { return Reader(bytes).Read(); }

} // namespace qel
