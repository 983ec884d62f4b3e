// The clipboard guards of the design surface: a copied text label pastes as a variable label, a
// copied report is refused.
#include "engine/WmrRep.h"

#include "engine/WmrRepDesign_p.h"

#include "platform/ide/Clipboard.h"

#include <QRegularExpression>

namespace qel {

namespace {
// "object Name: TClass" (also "inherited" and "inline"), with optional "[index]" after the class.
const QRegularExpression& ObjectLine() {
  // The groups are indent, keyword, name, class and the rest of the line, so a caller can change
  // one part and put the others back.
  static const QRegularExpression re(
      QStringLiteral("^(\\s*)(object|inherited|inline)\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*:\\s*([A-Za-z_][A-Za-z0-9_]*)(.*)$"));
  return re;
}

QStringList SplitLines(const QString& text) {
  QString t = text;
  // The pair is replaced before the single carriage return; in the other order "a\r\nb" would gain
  // an empty line.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = t.split(QLatin1Char('\n'));
  // A final line break gives no extra line.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}
} // namespace

// Returns nullopt when no line matched, so the caller can leave the clipboard alone.
std::optional<QString> WmrTextLabelAsVarLabel(const QString& text, const QString& name) {
  QStringList lines = SplitLines(text);
  bool changed = false;
  for (QString& line : lines) {
    const auto m = ObjectLine().match(line);
    if (!m.hasMatch() || m.captured(2) != QLatin1String("object")) continue;
    if (m.captured(3).compare(name, Qt::CaseInsensitive) != 0) continue;
    if (m.captured(4).compare(QLatin1String("TWmrTextLabel"), Qt::CaseInsensitive) != 0) continue;
    // Only the class changes: "  object L1: TWmrTextLabel [2]" becomes "  object L1: TWmrvarlabel
    // [2]".
    line = m.captured(1) + QStringLiteral("object ") + m.captured(3) + QStringLiteral(": TWmrvarlabel") + m.captured(5);
    changed = true;
  }
  if (!changed) return std::nullopt;
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool WmrTextHoldsReport(const QString& text) {
  for (const QString& line : SplitLines(text)) {
    const auto m = ObjectLine().match(line);
    if (!m.hasMatch() || m.captured(2) != QLatin1String("object")) continue;
    const QString cls = m.captured(4);
    // The prefix also covers classes whose names go on after TWmrReport; the report button alone
    // is excepted.
    if (cls.startsWith(QLatin1String("TWmrReport"), Qt::CaseInsensitive) &&
        cls.compare(QLatin1String("TWmrReportButton"), Qt::CaseInsensitive) != 0)
      return true;
  }
  return false;
}

void TWmrBand::LabelCopied(const QString& name) {
  if (!InState(csDesigning)) return;
  FCopiedLabels.append(name);
  // Posted and not sent, so the rewrite waits until the current message is done.
  PostMessage(this, WM_WMRLABEL);
}

void TWmrBand::ModifyLabel(TMessage&) {
  // Takes all waiting names at once. With several messages pending, the first does the work and
  // the others find an empty list.
  const QStringList names = std::exchange(FCopiedLabels, {});
  if (names.isEmpty()) return;
  QString text = Clipboard()->AsText();
  bool changed = false;
  // Each pass works on the result of the one before, so several copied labels are all converted.
  for (const QString& name : names)
    if (auto rewritten = WmrTextLabelAsVarLabel(text, name)) {
      text = *rewritten;
      changed = true;
    }
  if (changed) Clipboard()->SetAsText(text);
}

void TWmrReport::NoCopyReport(TMessage&) {
  if (!WmrTextHoldsReport(Clipboard()->AsText())) return;
  Clipboard()->Clear();
  throw EInvalidOperation(QStringLiteral("You cannot copy a report."));
}

} // namespace qel
