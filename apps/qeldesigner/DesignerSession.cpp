/*
 * Carries out the designer's commands on one open document and tells the windows about changes
 * through two callbacks. When the document gets a new root, RootChanged prepares its surface first
 * and only then informs the windows. File commands and report runs go through Reported, which
 * turns an exception into a message and a false result.
 */
#include "apps/qeldesigner/DesignerSession.h"

#include "engine/WmrRep.h"
#include "platform/db/DbDataSet.h"
#include "platform/db/DbMemory.h"
#include "platform/db/DbSqlQuery.h"
#include "platform/ide/Dialogs.h"

#include <QLibrary>

namespace qel {

void RegisterDataAccessPalette() {
  RegisterComponents(QString::fromLatin1(DataAccessPage),
                     {&TDataSource::StaticClass(), &TQelMemDataSet::StaticClass(), &TQelSqlQuery::StaticClass()});
}

bool LoadDesignLibrary(const QString& programDir, QString& error) {
  const QStringList candidates = {programDir + QStringLiteral("/libqelpkg.so"),
                                  programDir + QStringLiteral("/../lib/libqelpkg.so"), QStringLiteral("qelpkg")};
  QStringList failures;
  for (const QString& path : candidates) {
    // Destroying a QLibrary does not unload it, so what qel_register registers stays valid after
    // this object is gone.
    QLibrary library(path);
    if (!library.load()) {
      failures << library.errorString();
      continue;
    }
    using RegisterProc = void (*)();
    auto proc = reinterpret_cast<RegisterProc>(library.resolve("qel_register"));
    // A library that loads without the entry point counts as a failure too, and the next candidate
    // is tried.
    if (!proc) {
      failures << QStringLiteral("%1 has no qel_register").arg(path);
      continue;
    }
    proc();
    return true;
  }
  error = failures.join(QStringLiteral("; "));
  return false;
}

TDesignerSession::TDesignerSession() {
  FDocument.OnRootChanged = [this] { RootChanged(); };
  FDocument.OnModified = [this] {
    if (OnModified) OnModified();
  };
  // FDocument was constructed before the callbacks above were set, so the first surface gets its
  // copy hook here.
  RootChanged();
}

void TDesignerSession::RootChanged() {
  // A copied report would paste as a second report on the form: the report refuses it and
  // empties the clipboard. Its refusal reaches the surface, so that a cut deletes nothing.
  FDocument.Surface()->OnCopied = [](const std::vector<TComponent*>& copied) {
    for (TComponent* c : copied)
      if (dynamic_cast<TWmrReport*>(c)) c->Perform(WM_WMRNOCOPYREPORT);
  };
  if (OnRootChanged) OnRootChanged();
}

QString TDesignerSession::Title() const { return FDocument.Title() + QStringLiteral(" - Qel Designer"); }

// A class that cannot be created is passed over and ends in the same exception as an unknown name.
void TDesignerSession::ChoosePaletteClass(const QString& className) {
  for (const QString& page : PalettePages())
    for (const TClassInfo* cls : PaletteClasses(page))
      if (cls->Name().compare(className, Qt::CaseInsensitive) == 0 && cls->CanCreate()) {
        FDocument.Surface()->SetPlacing(cls);
        return;
      }
  throw EClassNotFound(QString::fromUtf8(ClassesMsg::ClassNotFound), {className});
}

namespace {
template <class F> bool Reported(F f) {
  try {
    f();
    return true;
  } catch (...) {
    // Called inside the handler, while the exception is still the current one, since it is not
    // passed along.
    Application()->HandleException(nullptr);
    return false;
  }
}
} // namespace

// Asks nothing about unsaved changes; the caller has to settle that first, as it does for
// FileOpen.
bool TDesignerSession::FileNew() {
  return Reported([&] { FDocument.New(); });
}

bool TDesignerSession::FileOpen(const QString& fileName) {
  return Reported([&] { FDocument.Open(fileName); });
}

bool TDesignerSession::FileSave() {
  return Reported([&] { FDocument.Save(); });
}

bool TDesignerSession::FileSaveAs(const QString& fileName, TStreamOriginalFormat format) {
  return Reported([&] { FDocument.SaveAs(fileName, format); });
}

TWmrReport* TDesignerSession::ReportToRun() const {
  for (TComponent* c : Designer()->GetSelections())
    if (auto* report = dynamic_cast<TWmrReport*>(c)) return report;
  TComponent* root = Root();
  // Looks only through the components the root itself owns, in their order there.
  for (Integer i = 0; i < root->ComponentCount(); ++i)
    if (auto* report = dynamic_cast<TWmrReport*>(root->Components(i))) return report;
  return nullptr;
}

bool TDesignerSession::RunReport() {
  TWmrReport* report = ReportToRun();
  if (!report) {
    ShowMessage(QStringLiteral("The form holds no report to run."));
    return false;
  }
  return Reported([&] {
    // Set before Run, so that the run already sees it.
    report->SetDesignPreview(true);
    report->Run();
  });
}

} // namespace qel
