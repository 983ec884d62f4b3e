/*
 * Builds an RTF document in two parts: the body collects in a memory stream while the run writes,
 * and the file itself is filled only on closing. This is needed because the font table stands
 * before the text but is complete only when the last font has been used. Text, tabs, frames and
 * borders all append to the body, and a font change opens a brace group that the next change or
 * paragraph start closes. Closing ends the open groups, then writes the header, fonts, page
 * measures and body in that order.
 */
#include "engine/WmrRtf.h"

#include "output/QelUtil.h"
#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlExceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace qel {

namespace {

QByteArray Ansi(const QString& text) { return UnicodeToCp1252(text); }

QByteArray Num(Integer v) { return Ansi(QelIntToStr(v)); }

// Backslash before each character RTF treats as syntax.
QString Escaped(const QString& text, bool inFontName) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    // A semicolon ends an entry of the font table, so it is treated as syntax only inside a font
    // name.
    if (c == u'\\' || c == u'{' || c == u'}' || (inFontName && c == u';')) out += u'\\';
    out += c;
  }
  return out;
}

Integer Twips(double inches) { return WmrInchesToTwips(inches); }

// An earlier document (or the empty file a failed run left) may be replaced; anything else is
// somebody's file that merely has the name.
bool MayReplace(const QString& path) {
  QFile f(path);
  // A file that cannot be read cannot be recognised as a document, so it is kept.
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(5);
  return head.isEmpty() || head == "{\\rtf";
}

// The control word, with its number unless the value or its twips are 0.
QByteArray Measure(const char* word, double inches) {
  QByteArray out(word);
  if (inches != 0) {
    // A tiny measure can round to nothing: 0.0001 in is 0.144 twips, which gives 0 and leaves the
    // word without a number.
    const Integer t = Twips(inches);
    if (t != 0) out += Num(t);
  }
  return out;
}

const char* FamilyWord(Byte pitchAndFamily) {
  // The family is in the high four bits and the pitch in the low ones: 0x22 is masked to 0x20 and
  // gives "swiss".
  switch (pitchAndFamily & 0xF0) {
    case 0x10: return "roman";
    case 0x20: return "swiss";
    case 0x30: return "modern";
    case 0x40: return "script";
    case 0x50: return "decor";
    default: return "nil";
  }
}

}  // namespace

// A value outside the integer range cannot be written.
Integer WmrInchesToTwips(double inches) {
  // There are 1440 twips to an inch, so 8.5 in becomes 12240.
  const double t = std::nearbyint(inches * 1440.0);
  // Tested before the cast, whose result is undefined for a value that does not fit.
  if (!std::isfinite(t) || t < std::numeric_limits<Integer>::min() || t > std::numeric_limits<Integer>::max())
    throw Exception(QStringLiteral("Measure %1 in cannot be written to the document").arg(inches));
  return static_cast<Integer>(t);
}

// ---- TWmrRtfFont ----

TWmrRtfFont::TWmrRtfFont() : FFont(std::make_unique<TFont>()) { SetFont(*FFont); }

TWmrRtfFont::~TWmrRtfFont() = default;

void TWmrRtfFont::SetFont(const TFont& f) {
  // The constructor passes the object's own font, which needs no copying; only the values derived
  // from it are then read.
  if (&f != FFont.get()) FFont->AssignFont(f);
  const LOGFONTW lf = FFont->LogFont();
  FPitchAndFamily = lf.lfPitchAndFamily;
  FCharSet = lf.lfCharSet;
  FName = FFont->Name();
}

// Takes over the font but not the number, which stays that of this entry's place in the table. A
// null source changes nothing.
void TWmrRtfFont::Assign(const TWmrRtfFont* source) {
  if (source) SetFont(*source->Font());
}

// Compares only what distinguishes entries of the font table. Size, style and colour are left out,
// so 10 and 12 point of one typeface share an entry.
bool TWmrRtfFont::DefinitionSame(const TFont& f) const {
  const LOGFONTW lf = f.LogFont();
  return f.Pitch() == FFont->Pitch() && f.Name() == FFont->Name() && lf.lfPitchAndFamily == FPitchAndFamily &&
         lf.lfCharSet == FCharSet;
}

bool TWmrRtfFont::FontSame(const TFont& f) const {
  return f.Style() == FFont->Style() && f.Size() == FFont->Size() && f.Color() == FFont->Color() &&
         DefinitionSame(f);
}

void TWmrRtfFont::WriteHeader(TStream& stream) const {
  const Integer pitch = FFont->Pitch() == fpFixed ? 1 : FFont->Pitch() == fpVariable ? 2 : 0;
  QByteArray item = "{\\f" + Num(FNumber) + "\\f" + FamilyWord(FPitchAndFamily) + "\\fcharset0\\fprq" + Num(pitch) +
                    " " + Ansi(Escaped(FName, true)) + ";}";
  stream.WriteBytes(item);
}

void TWmrRtfFont::WriteFont(TWmrRtfFile& rtfFile) const {
  // RTF counts font sizes in half points: 10 points are written as \fs20.
  QByteArray words = "\\f" + Num(FNumber) + "\\fs" + Num(2 * FFont->Size());
  const TFontStyles style = FFont->Style();
  // Styles are only switched on here, so one lasts until the group it was written in closes.
  if (style.Contains(fsBold)) words += "\\b";
  if (style.Contains(fsItalic)) words += "\\i";
  if (style.Contains(fsUnderline)) words += "\\ul";
  // The space ends the last control word; without it, text that follows could be read as part of
  // the word.
  words += " ";
  rtfFile.Write(words);
}

// ---- TWmrRtfFile ----

TWmrRtfFile::TWmrRtfFile(const QString& folder, const QString& fileName)
    : FStream(std::make_unique<TMemoryStream>()), FFont(std::make_unique<TFont>()),
      FPageSetup(std::make_unique<TWmrPageSetup>()) {
  if (fileName.trimmed().isEmpty()) throw Exception(QStringLiteral("No file name given for the document"));
  const QFileInfo info(QDir(folder), fileName);
  FFileName = QDir::cleanPath(info.absoluteFilePath());
  const QFileInfo target(FFileName);
  // Tested first, because exists() follows a link and reports false for one whose target is
  // missing.
  if (target.isSymLink()) throw Exception(QStringLiteral("Cannot create file \"%1\": it is a link").arg(FFileName));
  if (target.exists() && !target.isFile())
    throw Exception(QStringLiteral("Cannot create file \"%1\": it is not a regular file").arg(FFileName));
  if (target.exists() && !MayReplace(FFileName))
    throw Exception(QStringLiteral("Cannot create file \"%1\": it exists and is not an RTF document").arg(FFileName));
  // This entry gets number 1 and is the one ParagraphDefault returns to.
  auto first = std::make_unique<TWmrRtfFont>();
  first->SetFont(*FFont);
  AddFont(std::move(first));
  // Created already here, so a file that cannot be written fails before the run; it stays empty
  // until Close.
  FWriteStream = std::make_unique<TFileStream>(FFileName, fmCreate);
  Write(QByteArray("\\pard\\plain "));
  FFontList.front()->WriteFont(*this);
}

TWmrRtfFile::~TWmrRtfFile() {
  try {
    Close();
  } catch (...) {
    // The run's end already reported through Close when it could; a destructor cannot.
  }
}

void TWmrRtfFile::Close() {
  if (FClosed) return;
  // Set before the writing, so after a failure the destructor does not try again.
  FClosed = true;
  while (FBraceCount > 0) PopBrace();
  // Matches the brace WriteFile puts before \rtf1. It belongs at the end of the body, so it has to
  // be added before the body is copied out.
  Write(QByteArray("}"));
  WriteFile();
  FWriteStream.reset();
}

void TWmrRtfFile::Write(const QByteArray& text) { FStream->WriteBytes(text); }

// Nothing is escaped here, so the text may contain control words; plain text goes through TextOut.
void TWmrRtfFile::Write(const QString& text) { Write(Ansi(text)); }

void TWmrRtfFile::TextOut(const QString& text) { Write(Escaped(text, false)); }

// Copies the whole stream from its start as it is, so its content must already be valid RTF.
void TWmrRtfFile::TextOutStream(TStream& s) {
  s.SetPosition(0);
  const Int64 n = s.Size();
  if (n > 0) FStream->CopyFrom(s, n);
}

void TWmrRtfFile::AddFont(std::unique_ptr<TWmrRtfFont> f) {
  TWmrRtfFont* entry = f.get();
  FFontList.push_back(std::move(f));
  // Numbered after being added, so numbers start at 1 and follow the order of the table.
  entry->SetNumber(FontCount());
  SetRtfFont(entry);
}

void TWmrRtfFile::SetFont(const TFont& f) {
  // The same font in the same size, style and colour needs no new words.
  if (FRtfFont && FRtfFont->FontSame(f)) return;
  TWmrRtfFont* found = nullptr;
  for (const auto& entry : FFontList)
    if (entry->DefinitionSame(f)) {
      found = entry.get();
      break;
    }
  if (found)
    SetRtfFont(found);
  else
    AddFont(std::make_unique<TWmrRtfFont>());
  FFont->AssignFont(f);
  // A shared entry also takes over size, style and colour, which the next FontSame compares with.
  // Going from 10 to 12 point keeps the font number and writes \fs24.
  FRtfFont->SetFont(f);
  // Closes the previous font's group first, so its styles end and groups do not pile up with each
  // change.
  PopBrace();
  PushBrace();
  FRtfFont->WriteFont(*this);
}

void TWmrRtfFile::SetPageSetup(const TWmrPageSetup* setup) { FPageSetup->Assign(setup); }

void TWmrRtfFile::PushBrace() {
  ++FBraceCount;
  Write(QByteArray("{"));
}

void TWmrRtfFile::PopBrace() {
  // The document's outer brace is not counted, so a surplus call cannot close it early.
  if (FBraceCount <= 0) return;
  --FBraceCount;
  Write(QByteArray("}"));
}

// Writes nothing yet; the border words come with each following ParagraphDefault.
void TWmrRtfFile::StartBorder() { FBorder = true; }

void TWmrRtfFile::EndBorder() {
  // Cleared first, so the empty paragraph that follows a box is written without a border.
  FBorder = false;
  if (FBorderType != rbtBottom) {
    ParagraphDefault();
    Write(QByteArray("\\par "));
  }
}

void TWmrRtfFile::ParagraphDefault() {
  // The font's group is closed first, so the words below are written outside it and do not end
  // with it.
  PopBrace();
  Write(QByteArray("\\pard"));
  if (FPageBreak) Write(QByteArray(" \\page"));
  if (FBorder) Write(QByteArray(FBorderType == rbtBox ? "\\box\\brdrs " : "\\brdrb\\brdrs "));
  SetRtfFont(FFontList.front().get());
  FRtfFont->WriteFont(*this);
}

void TWmrRtfFile::NewParagraph() { Write(QByteArray("\\par ")); }

// The alignment word has to precede the position: a right tab at 1440 twips is \tqr\tx1440. A left
// tab needs no such word.
void TWmrRtfFile::DefineTab(Integer xPos, TWmrTabAlignment t) {
  if (t == TWmrTabAlignment::taCenter) Write(QByteArray("\\tqc"));
  else if (t == TWmrTabAlignment::taRight) Write(QByteArray("\\tqr"));
  Write("\\tx" + Num(xPos) + " ");
}

void TWmrRtfFile::Tab() { Write(QByteArray("\\tab ")); }

void TWmrRtfFile::StartFrame(Integer x, Integer y, Integer w, Integer h) {
  ParagraphDefault();
  QByteArray words = "\\posyt\\phmrg\\posx" + Num(x) + "\\posy" + Num(y);
  // A width or height of 0 or less is not written, which leaves that size to the reader program.
  if (w > 0) words += "\\absw" + Num(w);
  if (h > 0) words += "\\absh" + Num(h);
  words += "\\dxfrtext180\\dfrmtxtx180\\dfrmtxty0 ";
  Write(words);
}

void TWmrRtfFile::EndFrame() {
  Write(QByteArray("\\par "));
  // The \pard written here drops the frame's position, so the next paragraph is back in the normal
  // flow.
  ParagraphDefault();
}

void TWmrRtfFile::WriteFile() {
  TStream& out = *FWriteStream;
  out.WriteBytes("{\\rtf1\\ansi ");
  out.WriteBytes("{\\fonttbl");
  for (const auto& entry : FFontList) entry->WriteHeader(out);
  out.WriteBytes("}");
  const TWmrPageSetup& ps = *FPageSetup;
  const Integer paperCode = ps.QelPrinterSetup()->PaperSize();
  QByteArray words;
  // A custom paper gets both measures even when they are 0; with psUseCurrent no paper words are
  // written at all.
  if (ps.Size() == psCustom)
    words += "\\paperw" + Num(Twips(ps.Width())) + "\\paperh" + Num(Twips(ps.Height())) + "\\psz" + Num(paperCode);
  else if (ps.Size() != psUseCurrent)
    words += Measure("\\paperh", ps.Height()) + Measure("\\paperw", ps.Width()) + "\\psz" + Num(paperCode);
  words += Measure("\\margl", ps.LeftMargin()) + Measure("\\margr", ps.RightMargin()) +
           Measure("\\margt", ps.TopMargin()) + Measure("\\margb", ps.BottomMargin());
  if (ps.Orientation() == poLandscape) words += "\\landscape";
  words += " ";
  out.WriteBytes(words);
  out.WriteBytes(FStream->Bytes());
}

}  // namespace qel
