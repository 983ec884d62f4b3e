#pragma once
// One definition open in the designer: its root form, the form's designer and surface, the file it
// came from and the form it is stored in.
#include "platform/classes/Streaming.h"
#include "platform/ide/DesignSurface.h"

namespace qel {

class TDesignDocument {
public:
  // A new, empty form.
  TDesignDocument();
  ~TDesignDocument();
  TDesignDocument(const TDesignDocument&) = delete;
  TDesignDocument& operator=(const TDesignDocument&) = delete;

  void New();
  // Reads a stored definition (text or binary form). On an error the open form stays as it was
  // and the error is raised.
  void Open(const QString& fileName);
  // Writes to the current file in its form; without a file name EInvalidOperation.
  void Save();
  void SaveAs(const QString& fileName, TStreamOriginalFormat format);
  // The definition as it would be saved in text form.
  QString Text() const;

  TDesignForm* Root() const { return FRoot.get(); }
  TFormDesigner* Designer() const { return FDesigner.get(); }
  TDesignSurface* Surface() const { return FSurface.get(); }
  const QString& FileName() const { return FFileName; }
  TStreamOriginalFormat Format() const { return FFormat; }
  bool Modified() const { return FDesigner->IsModified(); }
  // "Form1" or the file name, with "*" while modified.
  QString Title() const;

  // A new root came (new or opened): the host reconnects its views.
  std::function<void()> OnRootChanged;
  std::function<void()> OnModified;

private:
  struct Parts {
    TComponentPtr<TDesignForm> Root;
    std::unique_ptr<TFormDesigner> Designer;
    std::unique_ptr<TDesignSurface> Surface;
  };
  static Parts MakeParts();
  void Take(Parts parts);
  void Release();

  TComponentPtr<TDesignForm> FRoot;
  std::unique_ptr<TFormDesigner> FDesigner;
  std::unique_ptr<TDesignSurface> FSurface;
  QString FFileName;
  TStreamOriginalFormat FFormat = sofText;
};

} // namespace qel
