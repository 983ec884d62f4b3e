/*
 * Builds a form, its designer and its surface as one set, and replaces the open set only once the
 * new one is complete. New and Open prepare such a set and hand it to Take, which releases the old
 * one, connects the designer's change event and tells the host. Saving writes the current root and
 * then clears the designer's modified flag.
 */
#include "platform/ide/DesignDocument.h"

#include "platform/classes/Messages.h"

#include <QFileInfo>

namespace qel {

TDesignDocument::Parts TDesignDocument::MakeParts() {
  Parts p;
  p.Root.reset(NewComponent<TDesignForm>(nullptr));
  p.Designer = std::make_unique<TFormDesigner>(p.Root.get());
  p.Surface = std::make_unique<TDesignSurface>(p.Root.get(), p.Designer.get());
  return p;
}

TDesignDocument::TDesignDocument() { New(); }

TDesignDocument::~TDesignDocument() { Release(); }

// The surface holds plain pointers to the designer and the root, and the designer one to the root,
// so they go in the reverse order of their creation.
void TDesignDocument::Release() {
  FSurface.reset();
  FDesigner.reset();
  FRoot.reset();
  // What the old form posted to itself has no receiver any more.
  ProcessPostedMessages();
}

void TDesignDocument::Take(Parts parts) {
  Release();
  FRoot = std::move(parts.Root);
  FDesigner = std::move(parts.Designer);
  FSurface = std::move(parts.Surface);
  // Connected only now, so changes made while the set was prepared do not reach the host.
  FDesigner->OnModified = [this] {
    if (OnModified) OnModified();
  };
  // Comes last, when all three parts are in place; during construction no handler is set yet, so
  // the first form is not announced.
  if (OnRootChanged) OnRootChanged();
}

void TDesignDocument::New() {
  Parts p = MakeParts();
  p.Root->SetName(QStringLiteral("Form1"));
  p.Root->SetCaption(QStringLiteral("Form1"));
  p.Root->SetBounds(0, 0, 640, 480);
  p.Designer->ClearModified();
  FFileName.clear();
  FFormat = sofText;
  Take(std::move(p));
}

void TDesignDocument::Open(const QString& fileName) {
  Parts p = MakeParts();
  TStreamOriginalFormat format = sofText;
  {
    // The inner scope closes the probing stream before the file is opened again for loading.
    TFileStream probe(fileName, fmOpenRead);
    format = TestStreamFormat(probe);
  }
  // Loading works on the local set; if it raises, that set is dropped and the open form, name and
  // format are untouched.
  LoadRootFromFile(fileName, p.Root.get());
  // Work the loaded components posted for later (their design-time set-up) runs before the first look.
  ProcessPostedMessages();
  p.Designer->ClearModified();
  FFileName = fileName;
  // A result other than binary is kept as text, so FFormat holds one of these two values.
  FFormat = format == sofBinary ? sofBinary : sofText;
  Take(std::move(p));
}

void TDesignDocument::Save() {
  if (FFileName.isEmpty()) throw EInvalidOperation(QStringLiteral("The form has no file name yet"));
  SaveRootToFile(FFileName, FRoot.get(), FFormat);
  FDesigner->ClearModified();
  if (OnModified) OnModified();
}

void TDesignDocument::SaveAs(const QString& fileName, TStreamOriginalFormat format) {
  // The name, the format and the cleared flag follow only after the write; if it raises, the
  // document keeps its old file and stays modified.
  SaveRootToFile(fileName, FRoot.get(), format == sofBinary ? sofBinary : sofText);
  FFileName = fileName;
  FFormat = format == sofBinary ? sofBinary : sofText;
  FDesigner->ClearModified();
  if (OnModified) OnModified();
}

QString TDesignDocument::Text() const { return RootToText(FRoot.get()); }

QString TDesignDocument::Title() const {
  QString t = FFileName.isEmpty() ? FRoot->Name() : QFileInfo(FFileName).fileName();
  if (Modified()) t += QLatin1Char('*');
  return t;
}

} // namespace qel
