#pragma once
// The clipboard the design tools read and rewrite: plain text. Copied components travel as
// text entries of the stored definition ("object Name: TClass ... end"); pasting renames the
// components whose names are taken.
#include "platform/classes/Components.h"

#include <memory>
#include <vector>

namespace qel {

class TClipboard {
public:
  virtual ~TClipboard() = default;
  virtual QString AsText() const = 0;
  virtual void SetAsText(const QString& text) = 0;
  virtual void Clear() = 0;
  bool HasText() const { return !AsText().isEmpty(); }
};

// The process's clipboard: an in-memory one until the host installs another.
TClipboard* Clipboard();
// Replaces it (nullptr: a new in-memory one).
void SetClipboard(std::unique_ptr<TClipboard> clipboard);
// The window system's clipboard (needs a Qt GUI application object).
std::unique_ptr<TClipboard> NewSystemClipboard();
std::unique_ptr<TClipboard> NewMemoryClipboard();

// Writes the components (owned by root) to the clipboard as text entries. Nothing selected:
// the clipboard is left as it is.
void CopyComponentsToClipboard(const std::vector<TComponent*>& components, TComponent* root);
// Reads the clipboard's entries as new components owned by root and placed on parent; a name
// already taken becomes the name without its trailing digits followed by the first free number.
// A definition that cannot be read raises, and nothing of it stays.
std::vector<TComponent*> PasteComponentsFromClipboard(TComponent* root, TComponent* parent);
// The name a pasted component takes in owner: name itself when free, else base + 1, 2, ...
QString UniquePasteName(const TComponent* owner, const QString& name);

} // namespace qel
