// The play side of the page file: every record drawn onto a device context at the device's
// resolution times the file's scales, or handed to an export filter.
#include "output/QelFile.h"

#include "output/QelCtrl.h"
#include "output/QelImg.h"
#include "output/QelRecords.h"
#include "output/QelRtfP.h"
#include "platform/richedit/RtfReader.h"
#include "output/QelUtil.h"
#include "output/QelXport.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>
#include <array>

namespace qel {

// ---- the playing objects of an object-table entry

TQelQelFileObject::TQelQelFileObject() = default;

TQelQelFileObject::~TQelQelFileObject() { DeleteObject(); }

namespace {

// Stored ordinals beyond the framework's enumerations count as its defaults.
TPenStyle PenStyleOf(Byte v) { return v <= psAlternate ? static_cast<TPenStyle>(v) : psSolid; }
TPenMode PenModeOf(Byte v) { return v <= pmNotXor ? static_cast<TPenMode>(v) : pmCopy; }
TBrushStyle BrushStyleOf(Byte v) { return v <= bsDiagCross ? static_cast<TBrushStyle>(v) : bsSolid; }

} // namespace

// Builds the framework object and a separate handle for selection when the entry is first used.
// The framework pointer doubles as the mark that this is done, so a later call with another
// PixelsPerInchY changes nothing until DeleteObject has cleared the entry. PlayPage clears the
// table after a page, which lets the next one come out at another resolution or zoom.
void TQelQelFileObject::CreateObject(Integer PixelsPerInchY) {
  switch (ObjectType) {
  case aotBrush: {
    if (FBrush) return;
    FBrush = std::make_unique<TBrush>();
    FBrush->SetColor(LogBrush.Color);
    FBrush->SetStyle(BrushStyleOf(LogBrush.Style));
    LOGBRUSH lb;
    // The handle for selection is made from the description of FBrush's handle, so the entry can
    // delete it without touching the one FBrush owns. If the description can't be had, it stays 0.
    SelectBrush = qel::GetObject(FBrush->Handle(), sizeof lb, &lb) ? CreateBrushIndirect(&lb) : 0;
    break;
  }
  case aotFont: {
    if (FFont) return;
    // A negative height asks for the height of the characters without internal leading. Size is in
    // points, 72 to the inch: 12 points at 300 pixels per inch give -50.
    const Integer height = -MulDiv(LogFont.Size, PixelsPerInchY, 72);
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = 0;
    lf.lfEscapement = LogFont.Escapement;
    lf.lfOrientation = 0;
    lf.lfWeight = LogFont.Weight;
    lf.lfItalic = LogFont.Italic;
    lf.lfUnderline = LogFont.Underline;
    lf.lfStrikeOut = LogFont.StrikeOut;
    lf.lfCharSet = LogFont.CharSet;
    lf.lfOutPrecision = LogFont.OutPrecision;
    lf.lfClipPrecision = LogFont.ClipPrecision;
    lf.lfQuality = LogFont.Quality;
    lf.lfPitchAndFamily = LogFont.PitchAndFamily;
    // The stored name always ends in a zero within the field.
    std::copy(LogFont.Name.begin(), LogFont.Name.end() - 1, lf.lfFaceName);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    SelectFont = CreateFontIndirect(&lf);
    FFont = std::make_unique<TFont>();
    FFont->SetName(LogFont.NameText());
    FFont->SetColor(LogFont.Color);
    FFont->SetPixelsPerInch(PixelsPerInchY);
    FFont->SetSize(LogFont.Size);
    FFont->SetHeight(height);
    FFont->SetPitch(fpDefault);
    TFontStyles style;
    // SelectFont keeps the exact weight, while the framework font knows just bold or not: 600 is
    // plain here, 700 is bold.
    if (LogFont.Weight >= 700) style.Include(fsBold);
    if (LogFont.Italic) style.Include(fsItalic);
    if (LogFont.Underline) style.Include(fsUnderline);
    if (LogFont.StrikeOut) style.Include(fsStrikeOut);
    FFont->SetStyle(style);
    break;
  }
  case aotPen: {
    if (FPen) return;
    FPen = std::make_unique<TPen>();
    FPen->SetColor(LogPen.Color);
    FPen->SetWidth(LogPen.Width);
    FPen->SetMode(PenModeOf(LogPen.Mode));
    FPen->SetStyle(PenStyleOf(LogPen.Style));
    LOGPEN lp;
    SelectPen = qel::GetObject(FPen->Handle(), sizeof lp, &lp) ? CreatePenIndirect(&lp) : 0;
    break;
  }
  case aotNone: break;
  }
}

// Returns the entry to the unbuilt state that CreateObject tests for. Zeroed handles make a second
// call do nothing, as happens when the destructor follows PlayPage's clean-up.
void TQelQelFileObject::DeleteObject() {
  FFont.reset();
  FPen.reset();
  FBrush.reset();
  for (HGDIOBJ* h : {&SelectFont, &SelectPen, &SelectBrush}) {
    if (*h) qel::DeleteObject(*h);
    *h = 0;
  }
}

// ---- playing

namespace {

// One record's payload as the record table lays it out, read field by field.
struct TPayload {
  // Entries that the record doesn't fill stay zero, and values past the sixteenth are dropped. The
  // highest index PlayRecord uses is 8, for DrawShapeType.
  std::array<Integer, 16> Ints{};  // Small, Word, Long, Bool and each of Longs4, in order
  int IntCount = 0;
  std::array<RECT, 2> Rects{};
  int RectCount = 0;
  QString Text;
  TMemoryStream Stream;
  std::vector<POINT> Points;

  Integer Int(int i) const { return Ints[static_cast<std::size_t>(i)]; }
  void AddInt(Integer v) {
    if (IntCount < static_cast<int>(Ints.size())) Ints[static_cast<std::size_t>(IntCount++)] = v;
  }
};

// Takes the fields strictly in layout order, because the order decides which index in Ints and
// Rects a value gets. The whole payload must be consumed: the next record's code is read from
// wherever this leaves the stream.
void ReadPayload(TQelQelFile& f, const TQelRecordLayout& layout, TPayload& p) {
  TStream& data = *f.Stream();
  for (const TQelFieldSpec& field : layout.Fields) {
    switch (field.Kind) {
    case TQelField::Small: {
      Integer v = 0;
      f.ReadSmallInt(v);
      p.AddInt(v);
      break;
    }
    case TQelField::Word: {
      Word v = 0;
      f.ReadWord(v);
      p.AddInt(v);
      break;
    }
    case TQelField::Long: {
      LongInt v = 0;
      f.ReadLongInt(v);
      p.AddInt(v);
      break;
    }
    case TQelField::Bool: {
      Boolean v = false;
      f.ReadBoolean(v);
      p.AddInt(v ? 1 : 0);
      break;
    }
    case TQelField::Longs4:
      for (int i = 0; i < 4; ++i) {
        LongInt v = 0;
        f.ReadLongInt(v);
        p.AddInt(v);
      }
      break;
    case TQelField::Rect:
      f.ReadRect(p.Rects[static_cast<std::size_t>(p.RectCount++)]);
      break;
    case TQelField::RectAfterV1:
      // Files of version 1 and below end the record before it: the line rectangle stands in.
      if (f.QelFileHeader.Version > 1.0f)
        f.ReadRect(p.Rects[static_cast<std::size_t>(p.RectCount++)]);
      else
        p.Rects[static_cast<std::size_t>(p.RectCount++)] = p.Rects[0];
      break;
    case TQelField::String: f.ReadString(p.Text); break;
    case TQelField::PChar: {
      LongInt n = 0;
      f.ReadLongInt(n);
      f.ReadPChar(p.Text, n);
      break;
    }
    case TQelField::Stream:
      f.ReadStream(p.Stream);
      p.Stream.SetPosition(0);
      break;
    case TQelField::Points: {
      Integer n = 0;
      f.ReadSmallInt(n);
      // Never more points than the page data holds.
      const Int64 fit = std::max<Int64>(0, data.Size() - data.Position()) / 8;
      // A point takes 8 bytes, two LongInts. With 40 bytes left a stored count of 9 becomes 5, and
      // a negative count becomes 0 before it reaches the resize.
      n = static_cast<Integer>(std::clamp<Int64>(n, 0, fit));
      p.Points.resize(static_cast<std::size_t>(n));
      for (POINT& pt : p.Points) {
        LongInt x = 0, y = 0;
        f.ReadLongInt(x);
        f.ReadLongInt(y);
        pt = POINT{x, y};
      }
      break;
    }
    // This field and the next go into the file object and not into the payload, so playing such a
    // record changes state that outlasts it.
    case TQelField::PrinterInfo: f.ReadPrinterInfo(f.QelFilePrinterInfo); break;
    case TQelField::SetupBlock: f.QelPrinterSetup()->ReadFromStream(data); break;
    }
  }
}

// The scales of one record: device resolution times the file's scale, over the recording's.
struct TScaler {
  // With 600 per inch recorded and a 96 per inch device, 1200 becomes 192; at a scale of 50
  // percent DevX is 48 and it becomes 96.
  Integer DevX, DevY, PpiX, PpiY;
  // Device coordinates are 16-bit: the scaled value keeps its low 16 bits.
  static Integer Cut(Integer v) { return static_cast<SmallInt>(static_cast<Word>(v)); }
  Integer X(Integer v) const { return Cut(MulDiv(v, DevX, PpiX)); }
  Integer Y(Integer v) const { return Cut(MulDiv(v, DevY, PpiY)); }
  // Origin and extent separately, so equal widths stay equal wherever they lie.
  RECT Rect(const RECT& r) const {
    // Scaled by half, edges 1 and 6 taken singly would give 1 and 3, while 2 and 7 would give 1
    // and 4: two widths for one. Scaling the width 5 by itself gives 3 both times.
    RECT d;
    d.left = X(r.left);
    d.top = Y(r.top);
    d.right = Cut(d.left + X(r.right - r.left));
    d.bottom = Cut(d.top + Y(r.bottom - r.top));
    return d;
  }
};

// The current pen with its width scaled, for one drawing call; the entry's own pen afterwards.
class TScaledPen {
public:
  // Without a pen, or when its description can't be had, FTemp stays 0 and the call draws with
  // whatever pen is selected.
  TScaledPen(HDC dc, const TQelQelFileObject* pen, const TScaler& sc) : FDC(dc) {
    if (!pen || !pen->SelectPen) return;
    FOwn = pen->SelectPen;
    LOGPEN lp;
    if (!qel::GetObject(FOwn, sizeof lp, &lp)) return;
    // A thin pen may scale to 0, as 1 does from 600 to 96 per inch; GDI draws width 0 as a single
    // pixel, so the line doesn't vanish.
    lp.lopnWidth.x = sc.X(lp.lopnWidth.x);
    FTemp = CreatePenIndirect(&lp);
    SelectObject(FDC, FTemp);
  }
  ~TScaledPen() {
    if (!FTemp) return;
    // The entry's pen goes back in first, as a pen still selected into a device context can't be
    // deleted. The entry goes on owning it.
    SelectObject(FDC, FOwn);
    qel::DeleteObject(FTemp);
  }
  TScaledPen(const TScaledPen&) = delete;
  TScaledPen& operator=(const TScaledPen&) = delete;

private:
  HDC FDC;
  HPEN FOwn = 0;
  HPEN FTemp = 0;
};

// A picture rebuilt from its stream; nil for one that no picture class reads.
std::unique_ptr<TGraphic> GraphicOf(TMemoryStream& s) {
  if (s.Size() == 0) return nullptr;
  s.SetPosition(0);
  return QelGetGraphic(&s);
}

// A BMP stream as the system's own bitmap; an unreadable one stays empty.
void LoadBitmap(TQelBitmap& bmp, TMemoryStream& s) {
  s.SetPosition(0);
  // The error stops here, so one bad picture doesn't end the page: the caller goes on with an
  // emptied bitmap.
  try {
    bmp.LoadFromStream(s);
  } catch (const Exception&) {
    bmp.Clear();
  }
  s.SetPosition(0);
}

} // namespace

// Plays one page by seeking to its start and handing record after record to PlayRecord until the
// page-end code or the end of the data. It moves the position of the stream that recording uses
// too, and does nothing without pages or a stream.
void TQelQelFile::PlayPage(TQelDCHandle DC, Integer Page) {
  const Integer count = FPages.Count();
  if (count == 0 || !FStream) return;
  // While FRunning is set the last entry is refused: with a count of 5, pages 1 to 4 play.
  if (FRunning && (Page < 1 || Page > count - 1)) return;
  TQelStream& data = *FStream;
  const Int64 saved = data.Position();
  // Afterwards no object made for the page outlives it, none is selected when it is deleted, and
  // recording (or the next page) goes on where the data was.
  struct Cleanup {
    TQelQelFile& f;
    HDC dc;
    Int64 pos;
    // Being a destructor, it also runs when a record throws. The stock objects must be selected
    // before the loop, or the page's own font, brush and pen would still be in use when deleted;
    // stock objects themselves need no deleting.
    ~Cleanup() {
      SelectObject(dc, GetStockObject(SYSTEM_FONT));
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      SelectObject(dc, GetStockObject(BLACK_PEN));
      for (Integer i = 0; i < f.ObjectCount(); ++i) f.Objects(i)->DeleteObject();
      f.Stream()->Seek(pos, soBeginning);
    }
  } cleanup{*this, DC, saved};
  data.Seek(PagePos(Page), soBeginning);
  const Int64 end = data.Size();
  while (end - data.Position() >= 2) {
    Word code = 0;
    ReadType(code);
    if (code == QelRec::PageEnd || data.Position() >= end) break;
    PlayRecord(code, DC);
  }
}

// Plays the record whose code has just been read, with the stream standing at its payload: reads
// it, scales it to the device, then calls either the drawing functions or the export filter.
// FLastBrush, FLastFont and FLastPen carry the selected entries from one record to the next, so
// the result depends on the records played before.
void TQelQelFile::PlayRecord(Word RecType, TQelDCHandle DC) {
  const TQelRecordLayout* layout = QelFindRecordLayout(RecType);
  if (!layout) {
    // An application's own record reads its own payload; a code nothing handles reads nothing.
    if (const TQelRecType* rt = QelFindRecordType(RecType))
      if (rt->RecordPrintEvent) rt->RecordPrintEvent(DC, this);
    return;
  }
  TScaler sc{GetDeviceCaps(DC, LOGPIXELSX), GetDeviceCaps(DC, LOGPIXELSY), PixelsPerInchX(), PixelsPerInchY()};
  // The zoom goes into the device resolution once, so coordinates, pen widths and font heights
  // follow it: 600 per inch at 50 percent counts as 300.
  if (FHorzScale != 100) sc.DevX = MulDiv(sc.DevX, FHorzScale, 100);
  if (FVertScale != 100) sc.DevY = MulDiv(sc.DevY, FVertScale, 100);

  TPayload p;
  // Read before the switch, whose branches may leave early; the stream has then already moved past
  // the payload.
  ReadPayload(*this, *layout, p);

  // Null means drawing on DC. That is also the case for a filter with graphic export, for which
  // the records are drawn as usual.
  TQelExportFilter* filter = FExporting && FExportFilter && !FExportFilter->IsGraphicExport() ? FExportFilter : nullptr;
  // An index outside the table gives null, and branches that can't do without the object then draw
  // nothing.
  const auto current = [this](Integer index) { return index >= 0 && index < ObjectCount() ? Objects(index) : nullptr; };
  TQelQelFileObject* brush = current(FLastBrush);
  TQelQelFileObject* font = current(FLastFont);
  TQelQelFileObject* pen = current(FLastPen);

  switch (RecType) {
  case QelRec::SelectObject: {
    TQelQelFileObject* entry = Objects(p.Int(0));
    // Built on first selection, at the zoomed vertical resolution that sets the font height;
    // selecting the entry again on the same page finds it ready.
    entry->CreateObject(sc.DevY);
    switch (entry->ObjectType) {
    case aotBrush:
      if (filter) {
        filter->SetBrush(entry->Brush());
      } else {
        qel::SelectObject(DC, entry->SelectBrush);
        // Background colour and mode follow the brush. GDI uses them in the gaps of hatches and
        // behind text, so text after a solid brush gets a filled background, and after another
        // style lets what lies below show through.
        qel::SetBkColor(DC, ColorToRGB(entry->LogBrush.Color));
        qel::SetBkMode(DC, entry->LogBrush.Style == bsSolid ? OPAQUE : TRANSPARENT);
      }
      FLastBrush = p.Int(0);
      break;
    case aotFont:
      if (filter) {
        filter->SetLogFont(entry->Font(), entry->LogFont);
      } else {
        qel::SelectObject(DC, entry->SelectFont);
        qel::SetTextColor(DC, ColorToRGB(entry->LogFont.Color));
      }
      FLastFont = p.Int(0);
      break;
    case aotPen:
      if (filter)
        filter->SetPen(entry->Pen());
      else
        qel::SelectObject(DC, entry->SelectPen);
      FLastPen = p.Int(0);
      break;
    case aotNone: break;
    }
    break;
  }
  case QelRec::PageStart:
  case QelRec::PageEnd: break;
  case QelRec::SetTextAlign: {
    const Word flags = static_cast<Word>(p.Int(0));
    if (filter) filter->SetTextAlign(flags);
    else qel::SetTextAlign(DC, flags);
    break;
  }
  case QelRec::Textout: {
    const Integer x = sc.X(p.Int(0)), y = sc.Y(p.Int(1));
    if (filter) filter->Textout(x, y, p.Text);
    else qel::TextOut(DC, x, y, p.Text);
    break;
  }
  case QelRec::MoveTo:
  case QelRec::LineTo: {
    // Lines keep the pen's own width.
    const Integer x = sc.X(p.Int(0)), y = sc.Y(p.Int(1));
    if (RecType == QelRec::MoveTo) {
      if (filter) filter->MoveTo(x, y);
      else qel::MoveToEx(DC, x, y, nullptr);
    } else {
      if (filter) filter->LineTo(x, y);
      else qel::LineTo(DC, x, y);
    }
    break;
  }
  case QelRec::PTextout: {
    const Integer x = sc.X(p.Int(0)), y = sc.Y(p.Int(1));
    if (filter) filter->PTextout(x, y, reinterpret_cast<const char16_t*>(p.Text.utf16()), static_cast<Integer>(p.Text.size()));
    else qel::TextOut(DC, x, y, p.Text);
    break;
  }
  case QelRec::ExtTextout: {
    const Integer x = sc.X(p.Int(0)), y = sc.Y(p.Int(1));
    // Cut to 16 bits first, so a negative stored value can't spread its sign into the upper half
    // of the UINT.
    const UINT options = static_cast<Word>(p.Int(2));
    RECT r = sc.Rect(p.Rects[0]);
    if (filter)
      filter->ExtTextout(x, y, static_cast<Word>(options), r, reinterpret_cast<const char16_t*>(p.Text.utf16()),
                         static_cast<Word>(p.Text.size()));
    else
      qel::ExtTextOut(DC, x, y, options, &r, p.Text);
    break;
  }
  case QelRec::TextRect: {
    RECT r = sc.Rect(p.Rects[0]);
    const Integer x = sc.X(p.Int(0)), y = sc.Y(p.Int(1));
    UINT options = ETO_CLIPPED;
    if (brush && brush->LogBrush.Style != bsClear) options |= ETO_OPAQUE;
    if (filter) filter->TextRect(r, x, y, p.Text);
    else qel::ExtTextOut(DC, x, y, options, &r, p.Text);
    break;
  }
  case QelRec::FillRect: {
    RECT r = sc.Rect(p.Rects[0]);
    if (QelIsScreen(DC)) {
      // An empty rectangle still shows as one device pixel on a screen.
      if (r.left >= r.right) r.right = r.left + 1;
      if (r.top >= r.bottom) r.bottom = r.top + 1;
    }
    if (!brush) break;
    if (filter) filter->FillRect(r);
    else qel::FillRect(DC, &r, brush->SelectBrush);
    break;
  }
  case QelRec::Rectangle:
  case QelRec::Ellipse: {
    const Integer x1 = sc.X(p.Int(0)), y1 = sc.Y(p.Int(1)), x2 = sc.X(p.Int(2)), y2 = sc.Y(p.Int(3));
    if (filter) {
      if (RecType == QelRec::Rectangle) filter->Rectangle(x1, y1, x2, y2);
      else filter->Ellipse(x1, y1, x2, y2);
      break;
    }
    // Lives to the end of the block, so the entry's pen is back before the next record. The filter
    // branch has left by now and gets no scaled pen.
    TScaledPen scaled(DC, pen, sc);
    if (RecType == QelRec::Rectangle) qel::Rectangle(DC, x1, y1, x2, y2);
    else qel::Ellipse(DC, x1, y1, x2, y2);
    break;
  }
  case QelRec::RoundRect: {
    const Integer x1 = sc.X(p.Int(0)), y1 = sc.Y(p.Int(1)), x2 = sc.X(p.Int(2)), y2 = sc.Y(p.Int(3));
    const Integer x3 = sc.X(p.Int(4)), y3 = sc.Y(p.Int(5));
    if (filter) {
      filter->RoundRect(x1, y1, x2, y2, x3, y3);
      break;
    }
    TScaledPen scaled(DC, pen, sc);
    qel::RoundRect(DC, x1, y1, x2, y2, x3, y3);
    break;
  }
  case QelRec::Draw:
  case QelRec::StretchDraw: {
    RECT r{};
    if (RecType == QelRec::StretchDraw) r = sc.Rect(p.Rects[0]);
    std::unique_ptr<TGraphic> g = GraphicOf(p.Stream);
    if (!g) break;
    if (RecType == QelRec::Draw) {
      // The size comes from the picture, its pixels counting as units of the recording: 600 wide
      // recorded at 600 per inch covers 96 pixels on a 96 per inch device.
      r.left = sc.X(p.Int(0));
      r.top = sc.Y(p.Int(1));
      r.right = TScaler::Cut(r.left + sc.X(g->Width()));
      r.bottom = TScaler::Cut(r.top + sc.Y(g->Height()));
    }
    if (filter) filter->StretchDraw(r, g.get());
    else QelStretchDrawBitMap(DC, r, g.get());
    break;
  }
  case QelRec::ShadeRect: {
    RECT r = sc.Rect(p.Rects[0]);
    const auto shade = static_cast<TQelShadePercent>(p.Int(0) & 0xFF);
    if (filter) filter->ShadeRect(r, shade);
    else QelShadeRect(DC, r, shade);
    break;
  }
  case QelRec::SetBkColor:
    if (filter) filter->SetBkColor(p.Int(0));
    else qel::SetBkColor(DC, static_cast<COLORREF>(p.Int(0)));
    break;
  case QelRec::TextJustify: {
    RECT line = sc.Rect(p.Rects[0]);
    RECT full = sc.Rect(p.Rects[1]);
    const Integer x = sc.X(p.Int(0)), y = sc.Y(p.Int(1));
    const Boolean endParagraph = p.Int(2) != 0;
    if (!font) break;
    if (filter) filter->TextJustify(line, x, y, p.Text, endParagraph, full);
    else QelTextJustify(DC, line, x, y, p.Text, endParagraph, full);
    break;
  }
  case QelRec::DrawBitmap: {
    const Integer x = sc.X(p.Int(0)), y = sc.Y(p.Int(1));
    if (filter) {
      filter->DrawBitmap(x, y, p.Stream);
      break;
    }
    TQelBitmap bmp;
    bmp.SetPixelsPerInch(MulDiv(PixelsPerInchX(), 100, FVertScale));
    LoadBitmap(bmp, p.Stream);
    // A resolution the picture carries itself follows the zoom as well.
    bmp.Draw(DC, x, y, FHorzScale, FVertScale);
    break;
  }
  case QelRec::StretchDrawBitmap: {
    RECT r = sc.Rect(p.Rects[0]);
    if (filter) {
      filter->StretchDrawBitmap(r, p.Stream);
      break;
    }
    TQelBitmap bmp;
    // The target rectangle already carries the zoom, so the recording's resolution goes in
    // unchanged.
    bmp.SetPixelsPerInch(PixelsPerInchX());
    LoadBitmap(bmp, p.Stream);
    bmp.StretchDraw(DC, r);
    break;
  }
  case QelRec::RtfDraw: {
    RECT r = sc.Rect(p.Rects[0]);
    const Boolean setDefFont = p.Int(1) != 0;
    const Integer startPos = p.Int(2), endPos = p.Int(3);
    if (!font) break;
    if (filter) {
      filter->RtfDraw(r, p.Stream, startPos, endPos, setDefFont);
      break;
    }
    TQelRtfDraw rtf;
    rtf.SetFont(font->Font());
    rtf.SetDefaultFont = setDefFont;
    rtf.SetHandle(DC);
    rtf.SetRangeStart(startPos);
    rtf.SetRangeEnd(endPos);
    // The zoomed resolution, to match the zoomed rectangle, so the text grows and shrinks with its
    // frame.
    rtf.SetPixelsPerInchX(sc.DevX);
    rtf.SetPixelsPerInchY(sc.DevY);
    rtf.SetOutRect(r);
    try {
      rtf.LoadFromStream(p.Stream);
    } catch (const ERtfError&) {
      // A stream that holds no rich text draws nothing, like an unreadable picture.
      break;
    }
    rtf.Print();
    break;
  }
  case QelRec::DrawCheckBox: {
    RECT r = sc.Rect(p.Rects[0]);
    const auto style = static_cast<TQelCheckStyle>(p.Int(0) & 0xFF);
    const TColor color = p.Int(1);
    const Integer thickness = sc.X(p.Int(2));
    if (filter) filter->DrawCheckBox(r, style, color, thickness);
    else QelDrawCheckBox(DC, r, style, color, thickness);
    break;
  }
  case QelRec::DrawShapeType: {
    const auto shape = static_cast<TQelDrawType>(p.Int(0) & 0xFF);
    // The record holds the four x values first and the four y values after them; the calls below
    // take them in pairs.
    const Integer x1 = sc.X(p.Int(1)), x2 = sc.X(p.Int(2)), x3 = sc.X(p.Int(3)), x4 = sc.X(p.Int(4));
    const Integer y1 = sc.Y(p.Int(5)), y2 = sc.Y(p.Int(6)), y3 = sc.Y(p.Int(7)), y4 = sc.Y(p.Int(8));
    if (filter) {
      filter->DrawShapeType(shape, x1, y1, x2, y2, x3, y3, x4, y4);
      break;
    }
    TScaledPen scaled(DC, pen, sc);
    QelDrawShapeType(DC, shape, x1, y1, x2, y2, x3, y3, x4, y4);
    break;
  }
  case QelRec::PolyDrawType: {
    const auto figure = static_cast<TQelPolyType>(p.Int(0) & 0xFF);
    // Points keep 32-bit device coordinates.
    for (POINT& pt : p.Points) pt = POINT{MulDiv(pt.x, sc.DevX, sc.PpiX), MulDiv(pt.y, sc.DevY, sc.PpiY)};
    if (filter) {
      filter->PolyDrawType(figure, p.Points);
      break;
    }
    TScaledPen scaled(DC, pen, sc);
    QelPolyDrawType(DC, figure, p.Points.data(), static_cast<Integer>(p.Points.size()));
    break;
  }
  case QelRec::Print3of9Barcode:
  case QelRec::Print2of5Barcode: {
    const Integer left = sc.X(p.Int(0)), top = sc.Y(p.Int(1)), width = sc.X(p.Int(2)), height = sc.Y(p.Int(3));
    Integer narrow = p.Int(4), wide = p.Int(5);
    const Boolean inches = p.Int(6) != 0, vertical = p.Int(7) != 0;
    // Bar widths come in three kinds. Not in inches, they are units of the recording, scaled by y
    // for a vertical code and by x otherwise. In inches on a screen they take the zoom: 13 at 200
    // percent becomes 26. In inches on another device 13 stays 13.
    if (!inches) {
      narrow = vertical ? sc.Y(narrow) : sc.X(narrow);
      wide = vertical ? sc.Y(wide) : sc.X(wide);
    } else if (QelIsScreen(DC)) {
      // Thousandths of an inch are turned into pixels at the screen's resolution by the painter:
      // only the zoom is applied here.
      const Integer scale = vertical ? FVertScale : FHorzScale;
      narrow = MulDiv(narrow, scale, 100);
      wide = MulDiv(wide, scale, 100);
    }
    // Tested ahead of the filter, so without a brush the barcode isn't exported either.
    if (!brush) break;
    if (filter) {
      if (RecType == QelRec::Print3of9Barcode)
        filter->Print3of9Barcode(left, top, width, height, narrow, wide, inches, vertical, p.Text);
      else
        filter->Print2of5Barcode(left, top, width, height, narrow, wide, inches, vertical, p.Text);
      break;
    }
    // The two barcodes differ in the painter class alone; both are set up and called the same way,
    // with the current brush's handle.
    std::unique_ptr<TQelBarCode> painter;
    if (RecType == QelRec::Print3of9Barcode) painter = std::make_unique<TQel3of9BarCode>();
    else painter = std::make_unique<TQel2of5BarCode>();
    painter->Width = width;
    painter->Height = height;
    painter->NarrowWidth = narrow;
    painter->WideWidth = wide;
    painter->WidthInInches_1000 = inches;
    painter->Vertical = vertical;
    painter->PrintDC(DC, brush->SelectBrush, left, top, p.Text);
    break;
  }
  default:
    // Records 100 and 101 were applied while being read.
    break;
  }
}

} // namespace qel
