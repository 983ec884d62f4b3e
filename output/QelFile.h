#pragma once
// The page file: the abstract page source and sink, the recorded-page file with its writer and
// loader, the file holder of a preview, and the registry of applications' own record types.
#include "output/QelSetup.h"
#include "output/QelStr.h"
#include "output/QelTypes.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlStreams.h"
#include "platform/rtl/RtlTypes.h"

#include <QHash>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace qel {

// The page file refuses to write what the format cannot hold, and to read what is not a page file.
QEL_EXCEPTION_CLASS(EQelFileError, Exception)

namespace QelFileMsg {
inline const char* const NotQelFile = "ERROR: not an QEL file";
inline const char* const VersionNotSupported = "This QEL File Version is not supported";
inline const char* const TooManyObjects =
    "The page file cannot hold more than 32768 different fonts, pens and brushes";
inline const char* const PageDataTooLarge = "The page file cannot hold more than 2 GB of page data";
inline const char* const TooManyPoints = "A polygon in the page file cannot have more than 32767 points";
inline const char* const NoDocument = "No document has been begun in the page file";
} // namespace QelFileMsg

// The device context a page is played on.
using TQelDCHandle = HDC;

class TQelQelFile;
class TQelExportFilter;
class TFont;
class TPen;
class TBrush;
class TGraphic;

// A list of pointers kept in inner lists of 1000, so that appending never moves existing entries
// and many thousands of pages never need one large array. The items are not owned.
class TQelList {
public:
  static constexpr Integer ChunkSize = 1000;
  TQelList() = default;
  virtual ~TQelList() = default;
  TQelList(const TQelList&) = delete;
  TQelList& operator=(const TQelList&) = delete;

  Integer Count() const { return FCount; }
  // A position outside 0..Count-1 raises the list's index error.
  Pointer Items(Integer spot) const;
  Integer Add(Pointer item);
  void Clear();

private:
  friend struct TQelListTestAccess;
  std::vector<std::vector<Pointer>> FLists;
  Integer FCount = 0;
};

struct TQelPagePosition {
  Integer Pos = 0;  // offset of the page's first byte in the page data
};

// The abstract page source and sink. A source's Send* calls a sink's Load* with itself.
class TQelFile {
public:
  TQelFile();
  virtual ~TQelFile();
  TQelFile(const TQelFile&) = delete;
  TQelFile& operator=(const TQelFile&) = delete;

  // Every operation but Clear raises the abstract-method error unless a class overrides it.
  virtual void LoadQelFile(TQelQelFile* QelFile);
  virtual void LoadPage(TQelQelFile* QelFile, Integer Page);
  virtual void LoadPages(TQelQelFile* QelFile, Integer StartPage, Integer EndPage);
  virtual void LoadFromFile(const QString& FileName);
  virtual void LoadFromStream(TStream& LoadStream);
  virtual void Send(TQelFile* QelFile);
  virtual void SendPage(TQelFile* QelFile, Integer Page);
  virtual void SendPages(TQelFile* QelFile, Integer StartPage, Integer EndPage);
  virtual void SaveToFile(const QString& FileName);
  virtual void SaveToStream(TStream& SaveStream);
  virtual void PlayPage(TQelDCHandle DC, Integer Page);
  // Frees the page data and the page positions.
  virtual void Clear();

  TQelStream* Stream() const { return FStream.get(); }
  const TQelList& Pages() const { return FPages; }
  // The page's offset in the page data (Page counted from 1).
  Integer PagePos(Integer Page) const;
  TQelPrinterSetup* QelPrinterSetup() const { return FQelPrinterSetup.get(); }
  // Copies the given setup into this file's own.
  void SetQelPrinterSetup(const TQelPrinterSetup* value) { FQelPrinterSetup->Assign(value); }
  Integer HorzScale() const { return FHorzScale; }
  void SetHorzScale(Integer v) { FHorzScale = v; }
  Integer VertScale() const { return FVertScale; }
  void SetVertScale(Integer v) { FVertScale = v; }
  Integer OrgX() const { return FOrgX; }
  void SetOrgX(Integer v) { FOrgX = v; }
  Integer OrgY() const { return FOrgY; }
  void SetOrgY(Integer v) { FOrgY = v; }
  Boolean SetOrigin() const { return FSetOrigin; }
  void SetSetOrigin(Boolean v) { FSetOrigin = v; }
  Boolean IgnorePrinterSettings() const { return FIgnorePrinterSettings; }
  void SetIgnorePrinterSettings(Boolean v) { FIgnorePrinterSettings = v; }
  const QString& ExceptionText() const { return FExceptionText; }
  void SetExceptionText(const QString& v) { FExceptionText = v; }

  // The page a sink plays for Page: while the source is still running its last page is incomplete.
  static Integer ClampPage(const TQelQelFile& source, Integer Page);

protected:
  Integer AddPagePosition(Integer pos);

  std::unique_ptr<TQelStream> FStream;
  TQelList FPages;
  std::deque<TQelPagePosition> FPagePositions;  // owns what FPages points to
  std::unique_ptr<TQelPrinterSetup> FQelPrinterSetup;
  Integer FHorzScale = 100;
  Integer FVertScale = 100;
  Integer FOrgX = 0;
  Integer FOrgY = 0;
  Boolean FSetOrigin = false;
  Boolean FIgnorePrinterSettings = false;
  QString FExceptionText;
};

enum TQelQelFileObjectTypes { aotNone, aotBrush, aotFont, aotPen };

// One object-table entry.
class TQelQelFileObject {
public:
  TQelQelFileObject();
  // Frees the playing objects and deletes their handles.
  virtual ~TQelQelFileObject();
  TQelQelFileObject(const TQelQelFileObject&) = delete;
  TQelQelFileObject& operator=(const TQelQelFileObject&) = delete;

  TQelQelFileObjectTypes ObjectType = aotNone;
  TQelLogFont LogFont;
  TQelLogPen LogPen;
  TQelLogBrush LogBrush;

  // Fonts are the same when all but the name is byte for byte equal and the names are equal,
  // letter case included; pens and brushes when every byte is equal.
  bool FontSame(const TQelLogFont& lf) const;
  bool PenSame(const TQelLogPen& lp) const;
  bool BrushSame(const TQelLogBrush& lb) const;
  // The entry as stored: Word code and record; nothing for an empty entry.
  void Write(TStream& Str) const;
  // The inverse for version 5 entries; an unknown code leaves the entry as it is.
  void Read(TStream& Str);
  QByteArray Bytes() const;

  // ---- playing: the framework object and GDI handle of the entry's kind, made on its first
  // selection in a page (fonts for the given vertical resolution) and gone when the page ends.
  void CreateObject(Integer PixelsPerInchY);
  void DeleteObject();
  TFont* Font() const { return FFont.get(); }
  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  HFONT SelectFont = 0;
  HPEN SelectPen = 0;
  HBRUSH SelectBrush = 0;

private:
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
};

class TQelQelFile : public TQelFile {
public:
  TQelQelFile();
  ~TQelQelFile() override;

  void Clear() override;

  // ---- recording
  void BeginDoc();
  void NewPage();
  void EndDoc();
  void SetUserStream(TStream& Value);

  // Font entry from the font's colour, point size and face name and its LOGFONT (whose height is
  // not used); the face name is taken from the LOGFONT by SetFont.
  void SetFont(const LOGFONTW& LogFont, Integer Color, Integer Size);
  void SetLogFont(Integer Color, Integer Size, const QString& Name, const LOGFONTW& LogFont);
  // Pen: colour, style ordinal, width, mode ordinal. Brush: colour, style ordinal.
  void SetPen(Integer Color, Integer Style, Integer Width, Integer Mode);
  void SetBrush(Integer Color, Integer Style);
  // The same from the framework's objects, as the canvas hands them over: the font's colour, size in
  // points and name with its LOGFONT (SetFont takes the font's own), the pen's colour, style, width
  // and mode, the brush's colour and style.
  void SetFont(const TFont& Font);
  void SetLogFont(const TFont& Font, const LOGFONTW& LogFont);
  void SetPen(const TPen& Pen);
  void SetBrush(const TBrush& Brush);
  void SetTextAlign(Word Flags);
  void Textout(Integer x, Integer y, const QString& Text);
  void MoveTo(Integer x, Integer y);
  void LineTo(Integer x, Integer y);
  // Count characters of Text are stored (never more than Text holds).
  void PTextout(Integer x, Integer y, const QString& Text, Integer Count);
  void ExtTextout(Integer x, Integer y, Word Options, const RECT& Rect, const QString& Text, Word Count);
  void TextRect(const RECT& Rect, Integer x, Integer y, const QString& Text);
  void FillRect(const RECT& Rect);
  void Rectangle(Integer x1, Integer y1, Integer x2, Integer y2);
  void RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3);
  void Ellipse(Integer x1, Integer y1, Integer x2, Integer y2);
  // Picture records: Picture holds the picture as its class saves itself; an empty one writes nothing.
  void Draw(Integer x, Integer y, TQelGraphicKind Kind, TStream& Picture);
  void StretchDraw(const RECT& Rect, TQelGraphicKind Kind, TStream& Picture);
  // A framework picture, saved as its class saves itself, with the kind word of its class.
  void Draw(Integer x, Integer y, const TGraphic& Graphic);
  void StretchDraw(const RECT& Rect, const TGraphic& Graphic);
  // Bitmaps (and classes derived from the bitmap) 1, else icons 0, else metafiles 2, else 3.
  static TQelGraphicKind GraphicKind(const TGraphic& Graphic);
  void ShadeRect(const RECT& Rect, TQelShadePercent Shade);
  void SetBkColor(Integer bkColor);
  void TextJustify(const RECT& Rect, Integer x, Integer y, const QString& Text, Boolean EndParagraph,
                   const RECT& FullRect);
  void DrawBitmap(Integer X, Integer Y, TStream& Stream);
  void StretchDrawBitmap(const RECT& Rect, TStream& Stream);
  void RtfDraw(const RECT& Rect, TStream& Stream, Integer StartPos, Integer EndPos, Boolean SetDefFont);
  void DrawCheckBox(const RECT& Rect, TQelCheckStyle CheckStyle, Integer Color, Integer Thickness);
  void DrawShapeType(TQelDrawType dt, Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3,
                     Integer x4, Integer y4);
  void PolyDrawType(TQelPolyType pt, const std::vector<POINT>& Points);
  void Print3of9Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                        Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData);
  void Print2of5Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                        Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData);
  void WritePrinterInfo(const TQelFilePrinterInfo& pi);

  // Primitive writers, each appending to the page data (for applications' own records).
  void WriteType(Word RecType);
  void WriteWord(Word W);
  void WriteSmallInt(Integer I);
  void WriteLongInt(LongInt LI);
  void WriteBoolean(Boolean Value);
  void WriteRect(const RECT& Rect);
  void WriteString(const QString& S);
  void WritePChar(const QString& S, Integer Len);
  void WriteStream(TStream& S);

  // ---- saving and loading
  void SaveToFile(const QString& FileName) override;
  void SaveToStream(TStream& SaveStream) override;
  void LoadFromFile(const QString& FileName) override;
  void LoadFromStream(TStream& LoadStream) override;
  // The setup recorded at the start of Page into APS; true when one was read.
  bool GetPagePrinterInfo(TQelPrinterSetup* APS, Integer Page);

  // ---- playing
  // Plays page Page (from 1) onto DC: nothing for a file without pages, nor, while the file is
  // running, for its last page, which is still being written. Whatever happens, the stock font,
  // brush and pen are selected into DC afterwards, the page's objects are deleted and the page
  // data's position is where it was.
  void PlayPage(TQelDCHandle DC, Integer Page) override;
  // Plays one record whose code has just been read.
  void PlayRecord(Word RecType, TQelDCHandle DC);

  // Reading primitives at the page data's position (registered record players use them). A read
  // that the page data cannot satisfy raises the stream's read error; counts read from the data
  // never reach beyond its end.
  void ReadType(Word& RecType);
  void ReadWord(Word& W);
  void ReadSmallInt(Integer& I);
  void ReadLongInt(LongInt& LI);
  void ReadBoolean(Boolean& Value);
  void ReadRect(RECT& Rect);
  void ReadString(QString& S);
  void ReadPChar(QString& S, Integer Len);
  void ReadStream(TStream& S);
  void ReadPrinterInfo(TQelFilePrinterInfo& pi);

  // ---- sources and sinks
  void LoadQelFile(TQelQelFile*) override {}
  void LoadPage(TQelQelFile*, Integer) override {}
  void LoadPages(TQelQelFile*, Integer, Integer) override {}
  void Send(TQelFile* QelFile) override;
  void SendPage(TQelFile* QelFile, Integer Page) override;
  void SendPages(TQelFile* QelFile, Integer StartPage, Integer EndPage) override;

  // ---- state
  Integer ObjectCount() const { return FObjects ? static_cast<Integer>(FObjects->size()) : 0; }
  // An index outside the table raises the list's index error.
  TQelQelFileObject* Objects(Integer Index) const;
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& v) { FFileName = v; }
  Integer CurrFont() const { return FCurrFont; }
  Integer CurrPen() const { return FCurrPen; }
  Integer CurrBrush() const { return FCurrBrush; }
  Integer LastFont() const { return FLastFont; }
  void SetLastFont(Integer v) { FLastFont = v; }
  Integer LastPen() const { return FLastPen; }
  void SetLastPen(Integer v) { FLastPen = v; }
  Integer LastBrush() const { return FLastBrush; }
  void SetLastBrush(Integer v) { FLastBrush = v; }
  Boolean Running() const { return FRunning; }
  void SetRunning(Boolean v) { FRunning = v; }
  Single PercentDone() const { return FPercentDone; }
  void SetPercentDone(Single v) { FPercentDone = v; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& v) { FDescription = v; }
  TMemoryStream& UserStream() { return FUserStream; }
  Boolean CreateFile() const { return FCreateFile; }
  void SetCreateFile(Boolean v) { FCreateFile = v; }
  Boolean Exporting() const { return FExporting; }
  void SetExporting(Boolean v) { FExporting = v; }
  TQelExportFilter* ExportFilter() const { return FExportFilter; }
  void SetExportFilter(TQelExportFilter* v) { FExportFilter = v; }
  Word PixelsPerInchX() const { return QelFileInfo.PixelsPerInchX; }
  void SetPixelsPerInchX(Word v) { QelFileInfo.PixelsPerInchX = v; }
  Word PixelsPerInchY() const { return QelFileInfo.PixelsPerInchY; }
  void SetPixelsPerInchY(Word v) { QelFileInfo.PixelsPerInchY = v; }
  Integer PageWidth() const;
  Integer PageHeight() const;
  // The setup taken by BeginDoc; nil outside a document.
  const TQelPrinterSetup* StartPrinterSetup() const { return FQelStartPrinterSetup.get(); }

  TQelFileHeader QelFileHeader;
  TQelFileInfo QelFileInfo;
  TQelFilePrinterInfo QelFilePrinterInfo;

  // The screen's resolution that new files record in (the graphics layer's, which fonts use too).
  static Word ScreenPixelsPerInch();
  static void SetScreenPixelsPerInch(Word ppi);

private:
  TStream& DataStream() const;
  void Append(const QByteArray& record);
  void AppendWithStream(QByteArray head, TStream& payload);
  void Select(Integer index);
  Integer AddObject(std::unique_ptr<TQelQelFileObject> obj);
  Integer FindObject(const QByteArray& key);
  // The index of an equal entry, or of obj added; selected either way.
  Integer UseObject(std::unique_ptr<TQelQelFileObject> obj);
  void WriteFile(TStream& out, const TQelPrinterSetup& fileSetup);
  void ReadFile(TStream& in);

  std::unique_ptr<std::vector<std::unique_ptr<TQelQelFileObject>>> FObjects;
  // The first entry of each stored form, so that finding an equal object does not walk the whole
  // table; the result is the linear search's.
  QHash<QByteArray, Integer> FObjectIndex;
  Integer FIndexedObjects = 0;
  QString FFileName;
  Integer FCurrFont = -1, FCurrPen = -1, FCurrBrush = -1;
  Integer FLastFont = -1, FLastPen = -1, FLastBrush = -1;
  Boolean FRunning = false;
  Single FPercentDone = 0;
  QString FDescription;
  TMemoryStream FUserStream;
  Boolean FCreateFile = false;
  std::unique_ptr<TQelPrinterSetup> FQelStartPrinterSetup;
  Boolean FExporting = false;
  TQelExportFilter* FExportFilter = nullptr;  // not owned
};

// Holds the page file that a preview shows, and owns it.
class TQelFiler {
public:
  TQelFiler() = default;
  virtual ~TQelFiler() = default;
  TQelFiler(const TQelFiler&) = delete;
  TQelFiler& operator=(const TQelFiler&) = delete;

  TQelFile* QelFile() const { return FQelFile.get(); }
  // Holds Value and owns it from now on. Another file held before is freed; nil detaches the held
  // file without freeing it, for a caller that holds it elsewhere too (two previews of one file).
  virtual void SetQelFile(TQelFile* Value);
  // Gives the held file back to the caller.
  std::unique_ptr<TQelFile> ReleaseQelFile() { return std::move(FQelFile); }

  virtual void LoadFromStream(TStream& Stream);
  virtual void LoadFromFile(const QString& FileName);
  virtual void SaveToFile(const QString& FileName);
  virtual void SaveToStream(TStream& Stream);
  virtual void Send(TQelFile* AF);
  virtual void SendPage(TQelFile* AF, Integer Page);
  virtual void SendPages(TQelFile* AF, Integer StartPage, Integer EndPage);

private:
  std::unique_ptr<TQelFile> FQelFile;
};

// ---- applications' own record types

// Plays one record whose code has just been read: it must read exactly its own payload.
using TQelRecordPrintEvent = void (*)(TQelDCHandle Handle, TQelQelFile* QelFile);

struct TQelRecType {
  SmallInt RecordType = 0;
  TQelRecordPrintEvent RecordPrintEvent = nullptr;
};

// Appends a registration; there is no way to remove one. Expected at start-up.
void QelAddRecordType(SmallInt RecordType, TQelRecordPrintEvent RecordPrintEvent);
// The registrations in registration order.
const std::vector<std::unique_ptr<TQelRecType>>& RecordTypesList();
// The first registration for the code; nil when none (codes from 32768 up never match).
const TQelRecType* QelFindRecordType(Word Code);

// Whether a new print job starts whenever the duplex setting changes between two pages.
extern Boolean DuplexNewJob;

} // namespace qel
