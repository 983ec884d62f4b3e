/*
 * Keeps one replaceable clipboard object for the whole process and carries components through it
 * as definition text. Copying writes the chosen components as text; pasting reads that text back
 * under a root and settles each name against the components the root already owns. Both go through
 * the current clipboard object, so the same code works in memory or on the window system.
 * SetClipboard destroys the previous object, so a pointer got from Clipboard() must not be kept
 * across that call.
 */
#include "platform/ide/Clipboard.h"

#include "platform/classes/Streaming.h"
#include "platform/rtl/RtlStrings.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qel {

namespace {

class TMemoryClipboard : public TClipboard {
public:
  QString AsText() const override { return FText; }
  void SetAsText(const QString& text) override { FText = text; }
  void Clear() override { FText.clear(); }

private:
  QString FText;
};

class TSystemClipboard : public TClipboard {
public:
  QString AsText() const override { return Board() ? Board()->text() : QString(); }
  void SetAsText(const QString& text) override {
    if (Board()) Board()->setText(text);
  }
  void Clear() override {
    if (Board()) Board()->clear();
  }

private:
  // Without a GUI application object the cast gives null; reads then return an empty string and
  // writes do nothing.
  static QClipboard* Board() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr; }
};

// Allocated on first use and never deleted, so it can still be reached while other statics are
// destroyed at exit.
std::unique_ptr<TClipboard>& Current() {
  static auto* c = new std::unique_ptr<TClipboard>(std::make_unique<TMemoryClipboard>());
  return *c;
}

} // namespace

TClipboard* Clipboard() { return Current().get(); }

void SetClipboard(std::unique_ptr<TClipboard> clipboard) {
  Current() = clipboard ? std::move(clipboard) : NewMemoryClipboard();
}

std::unique_ptr<TClipboard> NewSystemClipboard() { return std::make_unique<TSystemClipboard>(); }
std::unique_ptr<TClipboard> NewMemoryClipboard() { return std::make_unique<TMemoryClipboard>(); }

void CopyComponentsToClipboard(const std::vector<TComponent*>& components, TComponent* root) {
  if (components.empty()) return;
  Clipboard()->SetAsText(ComponentsToText(components, root));
}

QString UniquePasteName(const TComponent* owner, const QString& name) {
  if (name.isEmpty() || !owner || !owner->FindComponent(name)) return name;
  QString base = name;
  while (!base.isEmpty() && base.back().isDigit()) base.chop(1);
  // A name of digits only cannot lose them all and stay an identifier.
  if (base.isEmpty()) base = name;
  // With "Button12" taken the base is "Button", and Button1, Button2 and so on are tried; a taken
  // "12" keeps its digits and gives "121".
  for (Integer i = 1;; ++i) {
    const QString candidate = base + QString::number(i);
    if (!owner->FindComponent(candidate)) return candidate;
  }
}

std::vector<TComponent*> PasteComponentsFromClipboard(TComponent* root, TComponent* parent) {
  std::vector<TComponent*> pasted;
  const QString text = Clipboard()->AsText();
  if (text.trimmed().isEmpty()) return pasted;
  ComponentsFromText(
      text, root, parent, [&](TComponent* c) { pasted.push_back(c); },
      [root](TReader&, TComponent*, QString& name) { name = UniquePasteName(root, name); });
  return pasted;
}

} // namespace qel
