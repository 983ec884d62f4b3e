/*
 * Keeps a fixed table of paper forms, turns it once into a shared list with sizes in tenths of a
 * millimetre, and searches that list by code or by size. Both searches scan from the front and
 * return pointers into the shared list, which stay valid until the program's statics are
 * destroyed, so callers must not delete them. Separately, media-source keywords are turned into
 * bin codes and display names through two independent tables: a keyword without a bin code still
 * gets a name.
 */
#include "platform/printers/PrnPapers.h"

#include <cmath>
#include <cstdlib>

namespace qel {

namespace {

// Sizes stay in the unit the form is defined in, inches or millimetres as the flag says, and are
// converted only when the list is built.
struct Row {
  Word code;
  const char* name;
  double width;
  double length;
  bool inches;
};

// The forms' names as the print spooler's forms list gives them; sizes from the same list.
const Row Rows[] = {
    {1, "Letter", 8.5, 11, true},
    {2, "Letter Small", 8.5, 11, true},
    {3, "Tabloid", 11, 17, true},
    {4, "Ledger", 17, 11, true},
    {5, "Legal", 8.5, 14, true},
    {6, "Statement", 5.5, 8.5, true},
    {7, "Executive", 7.25, 10.5, true},
    {8, "A3", 297, 420, false},
    {9, "A4", 210, 297, false},
    {10, "A4 Small", 210, 297, false},
    {11, "A5", 148, 210, false},
    {12, "B4 (JIS)", 257, 364, false},
    {13, "B5 (JIS)", 182, 257, false},
    {14, "Folio", 8.5, 13, true},
    {15, "Quarto", 215, 275, false},
    {16, "10x14", 10, 14, true},
    {17, "11x17", 11, 17, true},
    {18, "Note", 8.5, 11, true},
    {19, "Envelope #9", 3.875, 8.875, true},
    {20, "Envelope #10", 4.125, 9.5, true},
    {21, "Envelope #11", 4.5, 10.375, true},
    {22, "Envelope #12", 4.75, 11, true},
    {23, "Envelope #14", 5, 11.5, true},
    {24, "C size sheet", 17, 22, true},
    {25, "D size sheet", 22, 34, true},
    {26, "E size sheet", 34, 44, true},
    {27, "Envelope DL", 110, 220, false},
    {28, "Envelope C5", 162, 229, false},
    {29, "Envelope C3", 324, 458, false},
    {30, "Envelope C4", 229, 324, false},
    {31, "Envelope C6", 114, 162, false},
    {32, "Envelope C65", 114, 229, false},
    {33, "Envelope B4", 250, 353, false},
    {34, "Envelope B5", 176, 250, false},
    {35, "Envelope B6", 176, 125, false},
    {36, "Envelope", 110, 230, false},
    {37, "Envelope Monarch", 3.875, 7.5, true},
    {38, "6 3/4 Envelope", 3.625, 6.5, true},
    {39, "US Std Fanfold", 14.875, 11, true},
    {40, "German Std Fanfold", 8.5, 12, true},
    {41, "German Legal Fanfold", 8.5, 13, true},
    {42, "B4 (ISO)", 250, 353, false},
    {43, "Japanese Postcard", 100, 148, false},
    {44, "9x11", 9, 11, true},
    {45, "10x11", 10, 11, true},
    {46, "15x11", 15, 11, true},
    {47, "Envelope Invite", 220, 220, false},
    {50, "Letter Extra", 9.5, 12, true},
    {51, "Legal Extra", 9.5, 15, true},
    {52, "Tabloid Extra", 11.69, 18, true},
    {53, "A4 Extra", 9.27, 12.69, true},
    {54, "Letter Transverse", 8.5, 11, true},
    {55, "A4 Transverse", 210, 297, false},
    {56, "Letter Extra Transverse", 9.5, 12, true},
    {57, "Super A", 227, 356, false},
    {58, "Super B", 305, 487, false},
    {59, "Letter Plus", 8.5, 12.69, true},
    {60, "A4 Plus", 210, 330, false},
    {61, "A5 Transverse", 148, 210, false},
    {62, "B5 (JIS) Transverse", 182, 257, false},
    {63, "A3 Extra", 322, 445, false},
    {64, "A5 Extra", 174, 235, false},
    {65, "B5 (ISO) Extra", 201, 276, false},
    {66, "A2", 420, 594, false},
    {67, "A3 Transverse", 297, 420, false},
    {68, "A3 Extra Transverse", 322, 445, false},
    {69, "Japanese Double Postcard", 200, 148, false},
    {70, "A6", 105, 148, false},
    {71, "Japanese Envelope Kaku #2", 240, 332, false},
    {72, "Japanese Envelope Kaku #3", 216, 277, false},
    {73, "Japanese Envelope Chou #3", 120, 235, false},
    {74, "Japanese Envelope Chou #4", 90, 205, false},
    {88, "B6 (JIS)", 128, 182, false},
    {90, "12x11", 12, 11, true},
    {91, "Japanese Envelope You #4", 105, 235, false},
    {93, "PRC 16K", 146, 215, false},
    {94, "PRC 32K", 97, 151, false},
    {95, "PRC 32K(Big)", 97, 151, false},
    {96, "PRC Envelope #1", 102, 165, false},
    {97, "PRC Envelope #2", 102, 176, false},
    {98, "PRC Envelope #3", 125, 176, false},
    {99, "PRC Envelope #4", 110, 208, false},
    {100, "PRC Envelope #5", 110, 220, false},
    {101, "PRC Envelope #6", 120, 230, false},
    {102, "PRC Envelope #7", 160, 230, false},
    {103, "PRC Envelope #8", 120, 309, false},
    {104, "PRC Envelope #9", 229, 324, false},
    {105, "PRC Envelope #10", 324, 458, false},
};

// An inch is 254 tenths of a millimetre, so 8.5 inches gives 2159 and 297 mm gives 2970. Rounding
// to the nearest matters for fractions: 4.125 inches is 1047.75 and becomes 1048, where a plain
// cast would give 1047.
Integer Tenths(double value, bool inches) {
  return static_cast<Integer>(std::lround(inches ? value * 254.0 : value * 10.0));
}

} // namespace

const std::vector<TPaperForm>& PaperForms() {
  // Filled on the first call and constant afterwards, which keeps the pointers handed out by the
  // two searches valid. The rows' order is kept, and the search by size relies on it being
  // ascending by code.
  static const std::vector<TPaperForm> forms = [] {
    std::vector<TPaperForm> v;
    for (const Row& r : Rows)
      v.push_back({r.code, QString::fromLatin1(r.name), Tenths(r.width, r.inches), Tenths(r.length, r.inches)});
    return v;
  }();
  return forms;
}

// The code cannot serve as an index, since the table has gaps: 48 and 49, for instance, have no
// row and give nullptr.
const TPaperForm* FindPaperForm(Integer code) {
  for (const TPaperForm& f : PaperForms())
    if (f.Code == code) return &f;
  return nullptr;
}

// Each side is checked on its own, and a difference equal to the tolerance still matches. Several
// forms share a size, so the first row wins: 2159 by 2794 gives Letter (1), not Letter Small (2)
// or Note (18). The sides are never swapped: 2794 by 2159 finds nothing at the default tolerance,
// so a landscape size must be turned by the caller.
const TPaperForm* FindPaperFormBySize(Integer width, Integer length, Integer tolerance) {
  for (const TPaperForm& f : PaperForms())
    if (std::abs(f.Width - width) <= tolerance && std::abs(f.Length - length) <= tolerance) return &f;
  return nullptr;
}

Integer BinCodeForSource(const QString& keyword) {
  struct Map {
    const char* keyword;
    Integer code;
  };
  // Several keywords share a code, so a code cannot be turned back into one keyword. No entry uses
  // 0, which leaves it free to mean no match. The comparison is exact, including case.
  static const Map maps[] = {
      {"auto", 7},   {"manual", 4}, {"by-pass-tray", 4}, {"envelope", 5}, {"main", 1},
      {"top", 1},    {"tray-1", 1}, {"bottom", 2},       {"tray-2", 2},   {"middle", 3},
      {"large-capacity", 11},
  };
  for (const Map& m : maps)
    if (keyword == QLatin1String(m.keyword)) return m.code;
  return 0;
}

QString BinNameForSource(const QString& keyword) {
  struct Map {
    const char* keyword;
    const char* name;
  };
  // Looked up first, because the general rule below would give other words for some of these:
  // "top" would become "Top" instead of "Upper", and "by-pass-tray" would become "By Pass Tray".
  static const Map maps[] = {
      {"auto", "Auto"},    {"top", "Upper"},     {"bottom", "Lower"}, {"middle", "Middle"},
      {"by-pass-tray", "Bypass Tray"},
  };
  for (const Map& m : maps)
    if (keyword == QLatin1String(m.keyword)) return QString::fromLatin1(m.name);
  QString name;
  // True at the beginning and after each separator, so the next character is capitalised; the
  // others keep their case. "photo_tray" becomes "Photo Tray", and a digit passes through toUpper
  // unchanged.
  bool start = true;
  for (QChar c : keyword) {
    // Each separator adds its own space, so two in a row leave two spaces in the name.
    if (c == QLatin1Char('-') || c == QLatin1Char('_')) {
      name += QLatin1Char(' ');
      start = true;
    } else {
      name += start ? c.toUpper() : c;
      start = false;
    }
  }
  return name;
}

} // namespace qel
