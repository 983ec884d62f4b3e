#include "platform/rtl/RtlMask.h"

#include <vector>

namespace qel {

TEditMaskParts SplitEditMask(const QString& editMask) {
  TEditMaskParts p;
  const qsizetype n = editMask.size();
  auto at = [&](qsizetype i) { return editMask[i]; };
  // A character is escaped by an odd run of backslashes before it: in the mask text 0\\;0 the ';' is
  // a separator after a literal backslash, in 0\;0 it is a literal.
  auto escaped = [&](qsizetype i) {
    qsizetype run = 0;
    while (i - run > 0 && at(i - run - 1) == u'\\') ++run;
    return run % 2 == 1;
  };
  if (n >= 4 && at(n - 2) == u';' && at(n - 4) == u';' && at(n - 3) != u'\\' && !escaped(n - 4)) {
    p.SaveLiterals = at(n - 3) != u'0';
    p.Blank = at(n - 1);
    p.Mask = editMask.left(n - 4);
  } else if (n >= 2 && at(n - 2) == u';' && !escaped(n - 2)) {
    p.SaveLiterals = at(n - 1) != u'0';
    p.Mask = editMask.left(n - 2);
  } else {
    p.Mask = editMask;
  }
  return p;
}

namespace {

enum class TMaskCase { None, Upper, Lower };

struct TMaskItem {
  bool Literal = false;
  QChar Char;  // the literal
  TMaskCase Case = TMaskCase::None;
};

struct TParsedMask {
  std::vector<TMaskItem> Items;
  bool Reverse = false;
};

TParsedMask ParseMask(const QString& mask, const TFormatSettings& fs) {
  TParsedMask pm;
  TMaskCase cs = TMaskCase::None;
  // "<>" only when the '<' was a directive itself: an escaped '<' followed by '>' is a literal and
  // an upper-case switch.
  bool afterLower = false;
  const qsizetype n = mask.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = mask[i];
    const bool lowerDirectiveBefore = afterLower;
    afterLower = false;
    switch (c.unicode()) {
      case u'\\':
        if (i + 1 < n) pm.Items.push_back({true, mask[++i], TMaskCase::None});
        break;
      case u'>': cs = lowerDirectiveBefore ? TMaskCase::None : TMaskCase::Upper; break;
      case u'<':
        cs = TMaskCase::Lower;
        afterLower = true;
        break;
      case u'!': pm.Reverse = true; break;
      case u'L': case u'l': case u'A': case u'a': case u'C': case u'c': case u'0': case u'9': case u'#':
        pm.Items.push_back({false, QChar(), cs});
        break;
      case u':': pm.Items.push_back({true, fs.TimeSeparator, TMaskCase::None}); break;
      case u'/': pm.Items.push_back({true, fs.DateSeparator, TMaskCase::None}); break;
      default: pm.Items.push_back({true, c, TMaskCase::None}); break;
    }
  }
  return pm;
}

QChar Cased(QChar c, TMaskCase cs) {
  switch (cs) {
    case TMaskCase::Upper: return c.toUpper();
    case TMaskCase::Lower: return c.toLower();
    default: return c;
  }
}

// Lays out `text` over items [from, to): literals as they are, positions filled in order (from the
// end with reverse), spaces where the text runs out, text beyond the positions kept.
QString Layout(const std::vector<TMaskItem>& items, std::size_t from, std::size_t to, const QString& text, bool reverse) {
  QString out;
  if (!reverse) {
    qsizetype j = 0;
    for (std::size_t k = from; k < to; ++k) {
      const TMaskItem& it = items[k];
      if (it.Literal) {
        if (!it.Char.isNull()) out += it.Char;
      } else {
        out += j < text.size() ? Cased(text[j++], it.Case) : QChar(u' ');
      }
    }
    out += text.mid(j);
    return out;
  }
  qsizetype j = text.size();
  for (std::size_t k = to; k > from; --k) {
    const TMaskItem& it = items[k - 1];
    if (it.Literal) {
      if (!it.Char.isNull()) out.prepend(it.Char);
    } else {
      out.prepend(j > 0 ? Cased(text[--j], it.Case) : QChar(u' '));
    }
  }
  out.prepend(text.left(j));
  return out;
}

} // namespace

QString FormatMaskText(const QString& editMask, const QString& value, const TFormatSettings& fs) {
  const TEditMaskParts parts = SplitEditMask(editMask);
  const TParsedMask pm = ParseMask(parts.Mask, fs);
  const std::vector<TMaskItem>& items = pm.Items;
  if (!parts.SaveLiterals) return Layout(items, 0, items.size(), value, pm.Reverse);

  QString out;
  QString rest = value;
  std::size_t segment = 0;  // first item of the current run of positions
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!items[k].Literal) continue;
    const qsizetype found = items[k].Char.isNull() ? -1 : rest.indexOf(items[k].Char);
    if (found < 0) {
      // The text does not hold this literal: the rest is laid out as text without literals.
      return out + Layout(items, segment, items.size(), rest, pm.Reverse);
    }
    out += Layout(items, segment, k, rest.left(found), pm.Reverse);
    out += items[k].Char;
    rest = rest.mid(found + 1);
    segment = k + 1;
  }
  return out + Layout(items, segment, items.size(), rest, pm.Reverse);
}

QString FormatMaskText(const QString& editMask, const QString& value) {
  return FormatMaskText(editMask, value, *CurrentFormatSettings());
}

} // namespace qel
