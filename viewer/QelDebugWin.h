#pragma once
// The window of the debug lines: a list box that grows with every line written while debug output
// is on. Closing it only hides it; the next line shows it again. A double click saves the lines.
#include <QStringList>
#include <QWidget>

class QListWidget;

namespace qel {

class TQelDebugForm : public QWidget {
public:
  TQelDebugForm();

  // Shows the window and adds the line at the end.
  void ShowStatus(const QString& text);
  // Asks for a file name and writes the lines into it, one a line.
  void SaveToLog();
  // Writes the lines into the file; raises when it cannot be written.
  void SaveLines(const QString& fileName) const;

  QListWidget* MyList = nullptr;
};

// The debug window, made with the first line; nullptr before.
TQelDebugForm* QelDebugForm();
// Shows each line of the status list in the debug window from now on.
void QelInstallDebugWindow();
// Frees the debug window (at the end of a program or a test).
void QelFreeDebugWindow();

} // namespace qel
