/*
 * Turns a page file into a line-by-line text listing. QelDumpStream loads the file and passes it
 * to QelDumpFile, which prints the parts held in memory and then walks the page data: it reads a
 * record's code, looks up the layout for it and lets RecordArgs read the fields through FieldText.
 * All these reads move the one position of the page data, so fields must be read in layout order
 * and at their exact size, or the following records of that page are misread.
 */
#include "output/QelDump.h"

#include "output/QelRecords.h"
#include "output/QelSetup.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qel {

namespace {

// Ten significant digits without trailing zeros: 8.5 gives "8.5", and a Single holding 0.1 gives
// "0.1000000015".
QString Num(double v) { return QString::number(v, 'g', 10); }

QString RectText(const RECT& r) {
  return QStringLiteral("(%1,%2,%3,%4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

// Indexed by the TQelPrintSettings value, so the order must follow that enumeration. A name left
// out at the end would still compile and leave a null pointer.
constexpr std::array<const char*, QelPrintSettingsCount> kTagNames = {
    "orientation", "papersize", "length", "width", "scale", "copies", "source",
    "quality", "color", "duplex", "yresolution", "ttoption", "collate", "formname"};

QString PrinterInfoText(const TQelFilePrinterInfo& p) {
  return QStringLiteral("orientation=%1 papersize=%2 length=%3 width=%4 scale=%5 copies=%6 source=%7 quality=%8 "
                        "color=%9 duplex=%10 yresolution=%11 ttoption=%12 collate=%13")
      .arg(p.Orientation).arg(p.PaperSize).arg(Num(p.Length)).arg(Num(p.Width)).arg(p.Scale).arg(p.Copies)
      .arg(p.Source).arg(p.PrintQuality).arg(p.Color).arg(p.Duplex).arg(p.YResolution).arg(p.TTOption)
      .arg(p.CollatedCopies ? 1 : 0);
}

QString SetupText(const TQelPrinterSetup& s) {
  // Collects the names of the settings that PrintSet reports, so a value that was set can be told
  // from one that merely has its default; "-" stands for none.
  QStringList set;
  for (int i = 0; i < QelPrintSettingsCount; ++i)
    if (s.PrintSet(static_cast<TQelPrintSettings>(i))) set << QString::fromLatin1(kTagNames[i]);
  // Each single arg call fills the lowest marker left, so the calls must keep this order. The form
  // name and the set list go in together in one call: a form name that contains "%15" is then
  // printed as it is and not taken for a marker.
  return QStringLiteral("orientation=%1 papersize=%2 length=%3 width=%4 scale=%5 copies=%6 source=%7 quality=%8 "
                        "color=%9 duplex=%10 yresolution=%11 ttoption=%12 collate=%13 formname=%14 set=%15")
      .arg(s.Orientation()).arg(s.PaperSize()).arg(Num(s.Length())).arg(Num(s.Width())).arg(s.Scale())
      .arg(s.Copies()).arg(s.Source()).arg(s.PrintQuality()).arg(s.Color()).arg(s.Duplex()).arg(s.YResolution())
      .arg(s.TTOption()).arg(s.CollatedCopies() ? 1 : 0)
      .arg(QelDumpQuote(s.FormName()), set.isEmpty() ? QStringLiteral("-") : set.join(u','));
}

// The items of a setup block as stored, bounded by its length and by the page data.
QString SetupBlockText(TQelQelFile& f) {
  LongInt n = 0;
  f.ReadLongInt(n);
  QString text = QStringLiteral("n=%1").arg(n);
  // Without a positive length there are no items to read, and the text is just the length, such as
  // "n=0".
  if (n <= 0) return text;
  const TQelSetupItems items = QelReadSetupItems(*f.Stream(), n);
  for (const TQelSetupItem& item : items.Items) {
    const QString name = QString::fromLatin1(kTagNames[static_cast<std::size_t>(item.Tag)]);
    if (item.Tag == apsFormName)
      text += QStringLiteral(" %1=%2").arg(name, QelDumpQuote(item.Text));
    else
      text += QStringLiteral(" %1=%2").arg(name).arg(item.Value);
  }
  if (items.Unknown) text += QStringLiteral(" tag%1").arg(items.UnknownTag);
  return text;
}

QString StreamText(TQelQelFile& f) {
  TMemoryStream m;
  // Only the size is printed, but the payload must still be read to bring the position to the next
  // field.
  f.ReadStream(m);
  return QStringLiteral("%1 bytes").arg(m.Size());
}

// One field of a record, as the listing shows it; empty for a field the file does not hold.
QString FieldText(TQelQelFile& f, TQelField kind) {
  Integer a = 0;
  LongInt l = 0;
  Boolean x = false;
  Word w = 0;
  RECT r;
  QString s;
  switch (kind) {
    case TQelField::Small: f.ReadSmallInt(a); return QString::number(a);
    case TQelField::Word: f.ReadWord(w); return QString::number(w);
    case TQelField::Long: f.ReadLongInt(l); return QString::number(l);
    case TQelField::Bool: f.ReadBoolean(x); return QString::number(x ? 1 : 0);
    case TQelField::RectAfterV1:
      // Files up to version 1 do not hold this rectangle. Nothing is read, and the empty text
      // makes RecordArgs leave the field out.
      if (f.QelFileHeader.Version <= 1.0f) return QString();
      [[fallthrough]];
    case TQelField::Rect: f.ReadRect(r); return RectText(r);
    case TQelField::String: f.ReadString(s); return QelDumpQuote(s);
    // The length is stored before the characters, so it has to be read first.
    case TQelField::PChar: f.ReadLongInt(l); f.ReadPChar(s, l); return QelDumpQuote(s);
    case TQelField::Stream: return StreamText(f);
    case TQelField::Longs4: {
      QStringList v;
      for (int i = 0; i < 4; ++i) {
        f.ReadLongInt(l);
        v << QString::number(l);
      }
      return v.join(u',');
    }
    case TQelField::Points: {
      // A count of 2 followed by 10, 20, 30, 40 gives "2 10,20 30,40"; a negative count is shown
      // and reads no points.
      f.ReadSmallInt(a);
      QString t = QString::number(a);
      // The count comes from the file: a point that is not there ends the record with a read error.
      for (Integer i = 0; i < a; ++i) {
        LongInt px = 0, py = 0;
        f.ReadLongInt(px);
        f.ReadLongInt(py);
        t += QStringLiteral(" %1,%2").arg(px).arg(py);
      }
      return t;
    }
    case TQelField::PrinterInfo: {
      TQelFilePrinterInfo pi;
      f.ReadPrinterInfo(pi);
      return PrinterInfoText(pi);
    }
    case TQelField::SetupBlock: return SetupBlockText(f);
  }
  return QString();
}

// One record's arguments; the code has been read. The format gives no length: like the player, a
// record outside the table takes no bytes.
QString RecordArgs(TQelQelFile& f, const TQelRecordLayout* layout) {
  QStringList args;
  // Nothing is read for an unknown code, so the walk takes the next two bytes as the next code.
  if (!layout) return QString();
  for (const TQelFieldSpec& field : layout->Fields) {
    const QString text = FieldText(f, field.Kind);
    // Empty text means the field is not in the file. A stored string of no characters is not lost
    // here, because QelDumpQuote gives it two quotes.
    if (text.isEmpty()) continue;
    args << (field.Label ? QString::fromLatin1(field.Label) + u'=' + text : text);
  }
  return args.join(u' ');
}

} // namespace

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
  out << "header name=" << QString::fromLatin1(h.Name.data(), 3) << " key=" << h.Key << " version=" << Num(h.Version)
      << " headerlen=" << h.HeaderLen << " description=" << QelDumpQuote(f.Description()) << '\n';
  out << "info pages=" << f.QelFileInfo.Pages << " objects=" << f.QelFileInfo.Objects
      << " ppix=" << f.QelFileInfo.PixelsPerInchX << " ppiy=" << f.QelFileInfo.PixelsPerInchY << '\n';
  out << "setup " << SetupText(*f.QelPrinterSetup()) << '\n';
  out << "userstream " << f.UserStream().Size() << " bytes\n";
  // Pages count from 1 and objects from 0, as PagePos and Objects expect.
  for (Integer p = 1; p <= f.Pages().Count(); ++p) out << "index " << p << ' ' << f.PagePos(p) << '\n';
  for (Integer i = 0; i < f.ObjectCount(); ++i) {
    const TQelQelFileObject& o = *f.Objects(i);
    out << "object " << i << ' ';
    switch (o.ObjectType) {
      case aotFont: {
        const TQelLogFont& lf = o.LogFont;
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
  // A file without page data is no failure: the parts above are its whole listing.
  if (!data) return ok;
  const Int64 size = data->Size();
  // A page's records end at its PageEnd, or where the next page begins when that record is
  // missing: a damaged file is listed once, not once more for every page before it.
  std::vector<Int64> starts;
  for (Integer p = 1; p <= f.Pages().Count(); ++p) starts.push_back(f.PagePos(p));
  // Sorted apart from the page index, because the positions in a damaged file need not rise from
  // page to page.
  std::sort(starts.begin(), starts.end());
  for (Integer p = 1; p <= f.Pages().Count(); ++p) {
    out << "page " << p << '\n';
    const Int64 start = f.PagePos(p);
    // Finds the first start beyond this one, so pages with equal positions share the same end.
    // With starts 0, 100, 100 and 250 and 400 bytes of data, both pages at 100 end at 250 and the
    // last page ends at 400.
    const auto next = std::upper_bound(starts.begin(), starts.end(), start);
    const Int64 end = next == starts.end() ? size : std::min(size, *next);
    // Each page begins with its own seek, so a read error in one page does not shift the next.
    data->Seek(start, soBeginning);
    try {
      // A code takes two bytes, so a single byte left over ends the page quietly. A start beyond
      // the data makes the difference negative and lists no records.
      while (end - data->Position() >= 2) {
        Word code = 0;
        f.ReadType(code);
        const TQelRecordLayout* layout = QelFindRecordLayout(code);
        // The arguments are read before anything is printed: a record that fails halfway leaves
        // only the error line, not half a line of its own.
        const QString args = RecordArgs(f, layout);
        out << code << ' ' << (layout ? layout->Name : "Unknown");
        if (!args.isEmpty()) out << ' ' << args;
        out << '\n';
        if (code == QelRec::PageEnd) break;
      }
    } catch (const Exception& e) {
      // The failure ends this page only; the loop goes on with the next one, and the result stays
      // false.
      out << "ERROR: " << e.Message() << '\n';
      ok = false;
    }
  }
  return ok;
}

bool QelDumpStream(TStream& in, QTextStream& out) {
  TQelQelFile f;
  try {
    f.LoadFromStream(in);
  } catch (const Exception& e) {
    // The message goes out without a prefix, since the text for a foreign file already begins with
    // "ERROR:".
    out << e.Message() << '\n';
    return false;
  }
  return QelDumpFile(f, out);
}

} // namespace qel
