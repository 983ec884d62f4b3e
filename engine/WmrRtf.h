#pragma once
// The rich-text document writer: a report whose output is rich text is written as one RTF
// document. The body is collected in memory; the file is created when the writer is made and
// filled when the writer is closed (or freed) at the end of the run.
#include "engine/PSetup.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlStreams.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace qel {

class TWmrRtfFile;

enum TWmrRtfBorderType { rbtBox, rbtBottom };
// Scoped: taCenter would clash with the controls' text alignment.
enum class TWmrTabAlignment { taLeft, taCenter, taRight };

// Inches to twips, halves to even; raises for a value outside the integer range.
Integer WmrInchesToTwips(double inches);

// One entry of the document's font table.
class TWmrRtfFont {
public:
  TWmrRtfFont();
  virtual ~TWmrRtfFont();

  Integer Number() const { return FNumber; }
  void SetNumber(Integer n) { FNumber = n; }
  Byte PitchAndFamily() const { return FPitchAndFamily; }
  Byte CharSet() const { return FCharSet; }
  const QString& Name() const { return FName; }
  TFont* Font() const { return FFont.get(); }
  // Copies the font and reads the pitch-and-family, character set and face name again.
  virtual void SetFont(const TFont& f);
  // Takes the font of another entry; any other source is ignored.
  virtual void Assign(const TWmrRtfFont* source);
  // Same style, size, colour, pitch, name, pitch-and-family and character set.
  virtual bool FontSame(const TFont& f) const;
  // Same pitch, name, pitch-and-family and character set: the entry can serve f at any size or style.
  virtual bool DefinitionSame(const TFont& f) const;
  // The entry's item of the font table.
  virtual void WriteHeader(TStream& stream) const;
  // The font words into the document body.
  void WriteFont(TWmrRtfFile& rtfFile) const;

private:
  Integer FNumber = 0;
  Byte FPitchAndFamily = 0;
  Byte FCharSet = 0;
  QString FName;
  std::unique_ptr<TFont> FFont;
};

class TWmrRtfFile {
public:
  // fileName is resolved against folder when it is relative. The file is created (an existing RTF
  // document or empty file emptied); a name that is empty, a folder, a link, or a file holding
  // anything but an RTF document raises before anything is touched.
  TWmrRtfFile(const QString& folder, const QString& fileName);
  // Closes the document when Close has not run; errors can no longer be reported here.
  virtual ~TWmrRtfFile();
  TWmrRtfFile(const TWmrRtfFile&) = delete;
  TWmrRtfFile& operator=(const TWmrRtfFile&) = delete;

  const QString& FileName() const { return FFileName; }

  // Closes every open group and the document, and writes it to the file. Raises on write errors.
  void Close();

  void Write(const QByteArray& text);
  void Write(const QString& text);
  // Label text: backslashes and braces are escaped.
  virtual void TextOut(const QString& text);
  // The whole of s, from its start, unchanged.
  virtual void TextOutStream(TStream& s);

  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& f);
  TWmrRtfFont* RtfFont() const { return FRtfFont; }
  virtual void SetRtfFont(TWmrRtfFont* f) { FRtfFont = f; }
  Integer FontCount() const { return static_cast<Integer>(FFontList.size()); }
  TWmrRtfFont* Fonts(Integer i) const { return FFontList.at(static_cast<size_t>(i)).get(); }
  virtual void AddFont(std::unique_ptr<TWmrRtfFont> f);

  Integer BraceCount() const { return FBraceCount; }
  virtual void PushBrace();
  virtual void PopBrace();

  TWmrPageSetup* PageSetup() const { return FPageSetup.get(); }
  void SetPageSetup(const TWmrPageSetup* setup);

  bool Border() const { return FBorder; }
  TWmrRtfBorderType BorderType() const { return FBorderType; }
  void SetBorderType(TWmrRtfBorderType t) { FBorderType = t; }
  bool PageBreak() const { return FPageBreak; }
  void SetPageBreak(bool b) { FPageBreak = b; }

  virtual void StartBorder();
  virtual void EndBorder();
  void ParagraphDefault();
  virtual void NewParagraph();
  // xPos in twips from the left margin.
  virtual void DefineTab(Integer xPos, TWmrTabAlignment t);
  virtual void Tab();
  void StartFrame(Integer x, Integer y, Integer w, Integer h);
  void EndFrame();

  // The body written so far.
  QByteArray Body() const { return FStream->Bytes(); }

protected:
  virtual void WriteFile();

private:
  QString FFileName;
  std::unique_ptr<TFileStream> FWriteStream;
  std::unique_ptr<TMemoryStream> FStream;
  std::unique_ptr<TFont> FFont;
  TWmrRtfFont* FRtfFont = nullptr;
  std::vector<std::unique_ptr<TWmrRtfFont>> FFontList;
  Integer FBraceCount = 0;
  std::unique_ptr<TWmrPageSetup> FPageSetup;
  bool FBorder = false;
  TWmrRtfBorderType FBorderType = rbtBox;
  bool FPageBreak = false;
  bool FClosed = false;
};

}  // namespace qel
