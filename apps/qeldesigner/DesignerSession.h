#pragma once
// What the designer program does, without its windows: the open definition, the palette, the
// file commands, running a report, and the refusal to copy a report. The windows only show it
// and forward the user's commands.
#include "platform/ide/DesignDocument.h"

namespace qel {

class TWmrReport;

// The palette page of the platform's data-access classes, so that a form can hold its data.
inline const char* const DataAccessPage = "Data Access";
void RegisterDataAccessPalette();

// Loads the design library (beside the program, then where the loader looks) and calls its
// qel_register. False with the reason in error when no candidate loads.
bool LoadDesignLibrary(const QString& programDir, QString& error);

class TDesignerSession {
public:
  TDesignerSession();
  TDesignerSession(const TDesignerSession&) = delete;
  TDesignerSession& operator=(const TDesignerSession&) = delete;

  TDesignDocument& Document() { return FDocument; }
  TDesignForm* Root() const { return FDocument.Root(); }
  TFormDesigner* Designer() const { return FDocument.Designer(); }
  TDesignSurface* Surface() const { return FDocument.Surface(); }
  // The window title: the form's title and the program's name.
  QString Title() const;

  // The palette class (any page, letter case ignored) the next click on the form places; raises
  // EClassNotFound for a name that is not on the palette or cannot be created.
  void ChoosePaletteClass(const QString& className);

  // The file commands report failures through the application's exception handler and leave
  // the open form as it was; true when they did what was asked.
  bool FileNew();
  bool FileOpen(const QString& fileName);
  bool FileSave();
  bool FileSaveAs(const QString& fileName, TStreamOriginalFormat format);

  // The report a Run command runs: the first selected report, else the form's first one.
  TWmrReport* ReportToRun() const;
  // Runs it to the screen; false (with a message) when the form holds none or the run failed.
  bool RunReport();

  // A new form came (new or opened): the windows reconnect.
  std::function<void()> OnRootChanged;
  // The form was modified or saved: the title changes.
  std::function<void()> OnModified;

private:
  void RootChanged();

  TDesignDocument FDocument;
};

} // namespace qel
