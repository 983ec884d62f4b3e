/*
 * Lists a page file as text. QelDumpStream loads the file, and QelDumpFile prints the header,
 * counts, printer setup, page index and object table, then walks the records of each page. The
 * page loop and RecordArgs read from one shared stream position, so each case of RecordArgs must
 * consume exactly the bytes its record holds, or the next code is read from the wrong place. A
 * read error is printed and makes the result false, but the pages after it are still listed.
 */
#include "apps/qeldump/QelDump.h"

#include <algorithm>
#include <array>

namespace qel {

namespace {

QString Num(double v) { return QString::number(v, 'g', 10); }

QString RectText(const RECT& r) {
  return QStringLiteral("(%1,%2,%3,%4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

// A code without a name still shows in the listing, because the caller prints the number in front
// of the name.
const char* RecordName(Word code) {
  switch (code) {
    case QelRec::SelectObject: return "SelectObject";
    case QelRec::PageStart: return "PageStart";
    case QelRec::PageEnd: return "PageEnd";
    case QelRec::SetTextAlign: return "SetTextAlign";
    case QelRec::Textout: return "Textout";
    case QelRec::MoveTo: return "MoveTo";
    case QelRec::LineTo: return "LineTo";
    case QelRec::PTextout: return "PTextout";
    case QelRec::ExtTextout: return "ExtTextout";
    case QelRec::TextRect: return "TextRect";
    case QelRec::FillRect: return "FillRect";
    case QelRec::Rectangle: return "Rectangle";
    case QelRec::RoundRect: return "RoundRect";
    case QelRec::Ellipse: return "Ellipse";
    case QelRec::Draw: return "Draw";
    case QelRec::StretchDraw: return "StretchDraw";
    case QelRec::ShadeRect: return "ShadeRect";
    case QelRec::SetBkColor: return "SetBkColor";
    case QelRec::TextJustify: return "TextJustify";
    case QelRec::DrawBitmap: return "DrawBitmap";
    case QelRec::StretchDrawBitmap: return "StretchDrawBitmap";
    case QelRec::RtfDraw: return "RtfDraw";
    case QelRec::DrawCheckBox: return "DrawCheckBox";
    case QelRec::DrawShapeType: return "DrawShapeType";
    case QelRec::PolyDrawType: return "PolyDrawType";
    case QelRec::Print3of9Barcode: return "Print3of9Barcode";
    case QelRec::Print2of5Barcode: return "Print2of5Barcode";
    case QelRec::PrinterInfo: return "PrinterInfo";
    case QelRec::PrinterSetup: return "PrinterSetup";
    default: return "Unknown";
  }
}

// Indexed by the TQelPrintSettings value, so the order must follow that enum. The array size
// rejects extra names, but a shorter list would compile and leave null entries at the end.
constexpr std::array<const char*, QelPrintSettingsCount> kTagNames = {
    "orientation", "papersize", "length", "width", "scale", "copies", "source",
    "quality", "color", "duplex", "yresolution", "ttoption", "collate", "formname"};

// Each arg() call fills the lowest numbered marker still left, so the calls must stay in the order
// of the markers.
QString PrinterInfoText(const TQelFilePrinterInfo& p) {
  return QStringLiteral("orientation=%1 papersize=%2 length=%3 width=%4 scale=%5 copies=%6 source=%7 quality=%8 "
                        "color=%9 duplex=%10 yresolution=%11 ttoption=%12 collate=%13")
      .arg(p.Orientation).arg(p.PaperSize).arg(Num(p.Length)).arg(Num(p.Width)).arg(p.Scale).arg(p.Copies)
      .arg(p.Source).arg(p.PrintQuality).arg(p.Color).arg(p.Duplex).arg(p.YResolution).arg(p.TTOption)
      .arg(p.CollatedCopies ? 1 : 0);
}

// Prints every value whether or not it was set; the closing set= list tells which ones were. With
// only orientation and copies set it reads set=orientation,copies, and with nothing set it reads
// set=-.
QString SetupText(const TQelPrinterSetup& s) {
  QStringList set;
  for (int i = 0; i < QelPrintSettingsCount; ++i)
    if (s.PrintSet(static_cast<TQelPrintSettings>(i))) set << QString::fromLatin1(kTagNames[i]);
  return QStringLiteral("orientation=%1 papersize=%2 length=%3 width=%4 scale=%5 copies=%6 source=%7 quality=%8 "
                        "color=%9 duplex=%10 yresolution=%11 ttoption=%12 collate=%13 formname=%14 set=%15")
      .arg(s.Orientation()).arg(s.PaperSize()).arg(Num(s.Length())).arg(Num(s.Width())).arg(s.Scale())
      .arg(s.Copies()).arg(s.Source()).arg(s.PrintQuality()).arg(s.Color()).arg(s.Duplex()).arg(s.YResolution())
      .arg(s.TTOption()).arg(s.CollatedCopies() ? 1 : 0).arg(QelDumpQuote(s.FormName()))
      .arg(set.isEmpty() ? QStringLiteral("-") : set.join(u','));
}

// The items of a setup block as stored, bounded by its length and by the page data.
QString SetupBlockText(TQelQelFile& f) {
  TStream& s = *f.Stream();
  LongInt n = 0;
  f.ReadLongInt(n);
  QString text = QStringLiteral("n=%1").arg(n);
  // An empty or negative length has no items, and the position stays right behind the length.
  if (n <= 0) return text;
  // A length larger than the data is cut to what is there: n=40 with 12 bytes left puts the end 12
  // bytes on.
  const Int64 end = s.Position() + std::min<Int64>(n, s.Size() - s.Position());
  // An item starts with a two-byte tag, so a single byte left over ends the loop and is skipped by
  // the seek below.
  while (end - s.Position() >= 2) {
    Integer tag = 0;
    f.ReadSmallInt(tag);
    // Measured after the tag, so the checks below compare the value alone with the rest of the
    // block and stop before a value that would run past it.
    const Int64 left = end - s.Position();
    // The size of a value follows from its tag. After an unknown tag the rest cannot be split into
    // items, so the tag is noted and the loop ends.
    if (tag < 0 || tag >= QelPrintSettingsCount) {
      text += QStringLiteral(" tag%1").arg(tag);
      break;
    }
    const QString name = QString::fromLatin1(kTagNames[static_cast<std::size_t>(tag)]);
    // These two take four bytes and are printed as the stored integer, without conversion.
    if (tag == apsPaperLength || tag == apsPaperWidth) {
      if (left < 4) break;
      LongInt v = 0;
      f.ReadLongInt(v);
      text += QStringLiteral(" %1=%2").arg(name).arg(v);
    } else if (tag == apsCollate) {
      if (left < 1) break;
      Boolean b = false;
      f.ReadBoolean(b);
      text += QStringLiteral(" %1=%2").arg(name).arg(b ? 1 : 0);
    } else if (tag == apsFormName) {
      if (left < 2) break;
      Word c = 0;
      f.ReadWord(c);
      // The stored character count is limited to what the block can hold at two bytes each: a
      // count of 100 with 20 bytes left reads 10 characters.
      const Integer chars = static_cast<Integer>(std::min<Int64>(c, (end - s.Position()) / 2));
      QString v;
      f.ReadPChar(v, chars);
      text += QStringLiteral(" %1=%2").arg(name, QelDumpQuote(v));
    } else {
      if (left < 2) break;
      Integer v = 0;
      f.ReadSmallInt(v);
      text += QStringLiteral(" %1=%2").arg(name).arg(v);
    }
  }
  // However the loop ended, the next record code is read from right behind the block.
  s.Seek(end, soBeginning);
  return text;
}

// Only the size is reported, but the stream has to be read in full to move the file position past
// it.
QString StreamText(TQelQelFile& f) {
  TMemoryStream m;
  f.ReadStream(m);
  return QStringLiteral("%1 bytes").arg(m.Size());
}

// One record's arguments; the code has been read.
QString RecordArgs(TQelQelFile& f, Word code) {
  Integer a = 0, b = 0, c = 0, d = 0;
  LongInt l = 0;
  Boolean x = false, y = false;
  Word w = 0;
  RECT r, r2;
  QString s;
  // Fields are read in the order they are stored, which differs between records: ExtTextout has
  // its position before the rectangle, TextRect after it. Changing the order of two reads changes
  // the meaning of all that follow.
  switch (code) {
    case QelRec::SelectObject:
      f.ReadSmallInt(a);
      return QString::number(a);
    case QelRec::PageStart:
    // The empty result makes the caller leave out the blank after the name.
    case QelRec::PageEnd: return QString();
    case QelRec::SetTextAlign:
      f.ReadWord(w);
      return QString::number(w);
    case QelRec::Textout:
      f.ReadSmallInt(a); f.ReadSmallInt(b); f.ReadString(s);
      return QStringLiteral("%1 %2 %3").arg(a).arg(b).arg(QelDumpQuote(s));
    case QelRec::MoveTo:
    case QelRec::LineTo:
      f.ReadSmallInt(a); f.ReadSmallInt(b);
      return QStringLiteral("%1 %2").arg(a).arg(b);
    case QelRec::PTextout:
      // The character count is stored ahead of the characters, so it must be read before them.
      f.ReadSmallInt(a); f.ReadSmallInt(b); f.ReadLongInt(l); f.ReadPChar(s, l);
      return QStringLiteral("%1 %2 %3").arg(a).arg(b).arg(QelDumpQuote(s));
    case QelRec::ExtTextout:
      f.ReadSmallInt(a); f.ReadSmallInt(b); f.ReadWord(w); f.ReadRect(r); f.ReadLongInt(l); f.ReadPChar(s, l);
      return QStringLiteral("%1 %2 %3 %4 %5").arg(a).arg(b).arg(w).arg(RectText(r), QelDumpQuote(s));
    case QelRec::TextRect:
      f.ReadRect(r); f.ReadSmallInt(a); f.ReadSmallInt(b); f.ReadString(s);
      return QStringLiteral("%1 %2 %3 %4").arg(RectText(r)).arg(a).arg(b).arg(QelDumpQuote(s));
    case QelRec::FillRect:
      f.ReadRect(r);
      return RectText(r);
    case QelRec::Rectangle:
    case QelRec::Ellipse:
      f.ReadSmallInt(a); f.ReadSmallInt(b); f.ReadSmallInt(c); f.ReadSmallInt(d);
      return QStringLiteral("%1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d);
    case QelRec::RoundRect: {
      Integer e = 0, g = 0;
      f.ReadSmallInt(a); f.ReadSmallInt(b); f.ReadSmallInt(c); f.ReadSmallInt(d); f.ReadSmallInt(e);
      f.ReadSmallInt(g);
      return QStringLiteral("%1 %2 %3 %4 %5 %6").arg(a).arg(b).arg(c).arg(d).arg(e).arg(g);
    }
    case QelRec::Draw:
      f.ReadSmallInt(a); f.ReadSmallInt(b); f.ReadWord(w);
      // The embedded stream is the last part of the record. StreamText can be called inside the
      // expression because the fields before it were read by the statements above.
      return QStringLiteral("%1 %2 kind=%3 %4").arg(a).arg(b).arg(w).arg(StreamText(f));
    case QelRec::StretchDraw:
      f.ReadRect(r); f.ReadWord(w);
      return QStringLiteral("%1 kind=%2 %3").arg(RectText(r)).arg(w).arg(StreamText(f));
    case QelRec::ShadeRect:
      f.ReadRect(r); f.ReadSmallInt(a);
      return QStringLiteral("%1 %2").arg(RectText(r)).arg(a);
    case QelRec::SetBkColor:
      f.ReadLongInt(l);
      return QString::number(l);
    case QelRec::TextJustify:
      f.ReadRect(r); f.ReadSmallInt(a); f.ReadSmallInt(b); f.ReadString(s); f.ReadBoolean(x);
      // The second rectangle is stored only in files above version 1.0. Reading it from an older
      // file would take bytes of the next record.
      if (f.QelFileHeader.Version > 1.0f) {
        f.ReadRect(r2);
        return QStringLiteral("%1 %2 %3 %4 %5 %6").arg(RectText(r)).arg(a).arg(b).arg(QelDumpQuote(s)).arg(x ? 1 : 0)
            .arg(RectText(r2));
      }
      return QStringLiteral("%1 %2 %3 %4 %5").arg(RectText(r)).arg(a).arg(b).arg(QelDumpQuote(s)).arg(x ? 1 : 0);
    case QelRec::DrawBitmap:
      f.ReadSmallInt(a); f.ReadSmallInt(b);
      return QStringLiteral("%1 %2 %3").arg(a).arg(b).arg(StreamText(f));
    case QelRec::StretchDrawBitmap:
      f.ReadRect(r);
      return QStringLiteral("%1 %2").arg(RectText(r), StreamText(f));
    case QelRec::RtfDraw: {
      LongInt start = 0, end = 0;
      f.ReadLongInt(l); f.ReadRect(r); f.ReadBoolean(x); f.ReadLongInt(start); f.ReadLongInt(end);
      return QStringLiteral("%1 %2 %3 %4 %5 %6").arg(l).arg(RectText(r)).arg(x ? 1 : 0).arg(start).arg(end)
          .arg(StreamText(f));
    }
    case QelRec::DrawCheckBox:
      f.ReadRect(r); f.ReadSmallInt(a); f.ReadLongInt(l); f.ReadSmallInt(b);
      return QStringLiteral("%1 %2 %3 %4").arg(RectText(r)).arg(a).arg(l).arg(b);
    case QelRec::DrawShapeType: {
      f.ReadSmallInt(a);
      // Eight integers follow the shape number: the first four are printed as x values, the last
      // four as y values.
      std::array<LongInt, 8> v{};
      for (auto& e : v) f.ReadLongInt(e);
      return QStringLiteral("%1 x=%2,%3,%4,%5 y=%6,%7,%8,%9").arg(a).arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3])
          .arg(v[4]).arg(v[5]).arg(v[6]).arg(v[7]);
    }
    case QelRec::PolyDrawType: {
      f.ReadSmallInt(a); f.ReadSmallInt(b);
      QString t = QStringLiteral("%1 %2").arg(a).arg(b);
      // The count comes from the file: a point that is not there ends the record with a read error.
      for (Integer i = 0; i < b; ++i) {
        LongInt px = 0, py = 0;
        f.ReadLongInt(px); f.ReadLongInt(py);
        t += QStringLiteral(" %1,%2").arg(px).arg(py);
      }
      return t;
    }
    case QelRec::Print3of9Barcode:
    case QelRec::Print2of5Barcode: {
      Integer e = 0, g = 0;
      f.ReadSmallInt(a); f.ReadSmallInt(b); f.ReadSmallInt(c); f.ReadSmallInt(d); f.ReadSmallInt(e);
      f.ReadSmallInt(g); f.ReadBoolean(x); f.ReadBoolean(y); f.ReadString(s);
      return QStringLiteral("%1 %2 %3 %4 %5 %6 inches=%7 vertical=%8 %9").arg(a).arg(b).arg(c).arg(d).arg(e)
          .arg(g).arg(x ? 1 : 0).arg(y ? 1 : 0).arg(QelDumpQuote(s));
    }
    case QelRec::PrinterInfo: {
      TQelFilePrinterInfo pi;
      f.ReadPrinterInfo(pi);
      return PrinterInfoText(pi);
    }
    // Unlike the PrinterInfo record, this one is a block of tagged items with its own length, so
    // it needs a reader of its own.
    case QelRec::PrinterSetup: return SetupBlockText(f);
    default:
      // The format gives no length: like the player, an unknown record takes no bytes.
      return QString();
  }
}

} // namespace

// Puts text in quotes and escapes what would break a line or be ambiguous in it, so that a
// record's text stays on one line whatever it holds.
QString QelDumpQuote(const QString& s) {
  QString q;
  q.reserve(s.size() + 2);
  q += u'"';
  for (const QChar ch : s) {
    const char16_t c = ch.unicode();
    switch (c) {
      case u'"': q += QStringLiteral("\\\""); break;
      case u'\\': q += QStringLiteral("\\\\"); break;
      case u'\n': q += QStringLiteral("\\n"); break;
      case u'\r': q += QStringLiteral("\\r"); break;
      case u'\t': q += QStringLiteral("\\t"); break;
      default:
        if (c < 0x20 || c == 0x7F || ch.isSurrogate() || (c >= 0x80 && c < 0xA0))
          q += QStringLiteral("\\u%1").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0'));
        else
          q += ch;
    }
  }
  q += u'"';
  return q;
}

bool QelDumpFile(TQelQelFile& f, QTextStream& out) {
  const TQelFileHeader& h = f.QelFileHeader;
  // The name is taken by count, three characters, and so needs no terminating zero.
  out << "header name=" << QString::fromLatin1(h.Name.data(), 3) << " key=" << h.Key << " version=" << Num(h.Version)
      << " headerlen=" << h.HeaderLen << " description=" << QelDumpQuote(f.Description()) << '\n';
  out << "info pages=" << f.QelFileInfo.Pages << " objects=" << f.QelFileInfo.Objects
      << " ppix=" << f.QelFileInfo.PixelsPerInchX << " ppiy=" << f.QelFileInfo.PixelsPerInchY << '\n';
  out << "setup " << SetupText(*f.QelPrinterSetup()) << '\n';
  out << "userstream " << f.UserStream().Size() << " bytes\n";
  // Pages count from 1 and objects from 0. The position printed here is the one the page loop
  // below seeks to.
  for (Integer p = 1; p <= f.Pages().Count(); ++p) out << "index " << p << ' ' << f.PagePos(p) << '\n';
  for (Integer i = 0; i < f.ObjectCount(); ++i) {
    const TQelQelFileObject& o = *f.Objects(i);
    out << "object " << i << ' ';
    switch (o.ObjectType) {
      case aotFont: {
        const TQelLogFont& lf = o.LogFont;
        // The int() casts keep enumerations and byte-sized fields printing as numbers; a char
        // would come out as a character.
        out << "font color=" << lf.Color << " size=" << lf.Size << " italic=" << int(lf.Italic)
            << " underline=" << int(lf.Underline) << " strikeout=" << int(lf.StrikeOut) << " escapement=" << lf.Escapement
            << " weight=" << lf.Weight << " charset=" << int(lf.CharSet) << " outprecision=" << int(lf.OutPrecision)
            << " clipprecision=" << int(lf.ClipPrecision) << " quality=" << int(lf.Quality)
            << " pitchandfamily=" << int(lf.PitchAndFamily) << " name=" << QelDumpQuote(lf.NameText());
        break;
      }
      case aotPen:
        out << "pen color=" << o.LogPen.Color << " style=" << int(o.LogPen.Style) << " width=" << o.LogPen.Width
            << " mode=" << int(o.LogPen.Mode);
        break;
      case aotBrush: out << "brush color=" << o.LogBrush.Color << " style=" << int(o.LogBrush.Style); break;
      case aotNone: out << "none"; break;
    }
    out << '\n';
  }

  bool ok = true;
  TQelStream* data = f.Stream();
  // Without page data the listing ends after the tables, and that counts as success.
  if (!data) return ok;
  const Int64 size = data->Size();
  for (Integer p = 1; p <= f.Pages().Count(); ++p) {
    out << "page " << p << '\n';
    // Each page starts from its own index entry, so an error or a wrong length in one page does
    // not shift the next.
    data->Seek(f.PagePos(p), soBeginning);
    try {
      // A code takes two bytes. Normally PageEnd ends the page; without one the loop reads on to
      // the end of the data, and a single byte left there is no error.
      while (size - data->Position() >= 2) {
        Word code = 0;
        f.ReadType(code);
        // The arguments are read before anything is written, so a record that fails leaves only
        // the ERROR line and no half line.
        const QString args = RecordArgs(f, code);
        out << code << ' ' << RecordName(code);
        if (!args.isEmpty()) out << ' ' << args;
        out << '\n';
        if (code == QelRec::PageEnd) break;
      }
    } catch (const Exception& e) {
      out << "ERROR: " << e.Message() << '\n';
      // The failure is remembered for the result, and the loop goes on with the next page.
      ok = false;
    }
  }
  return ok;
}

// If loading fails, the message is the only output and the result is false; otherwise the result
// tells whether all pages could be read.
bool QelDumpStream(TStream& in, QTextStream& out) {
  TQelQelFile f;
  try {
    f.LoadFromStream(in);
  } catch (const Exception& e) {
    out << e.Message() << '\n';
    return false;
  }
  return QelDumpFile(f, out);
}

} // namespace qel
