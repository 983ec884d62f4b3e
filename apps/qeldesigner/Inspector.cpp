/*
 * Lists the components of the designed form in a combo box and the properties of the selection in
 * a two-column tree, and writes edited values back through property editors. Refresh drops the
 * rows and builds new ones from the designer's current selection, and FEditors maps each row to
 * the editor of its property, so an item pointer is good only until the next Refresh. A double
 * click leads to Edit, which puts an input widget into the row, and from there to Commit. SetValue
 * and Value reach the same rows by a dotted path instead.
 */
#include "apps/qeldesigner/Inspector.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qel {

TInspector::TInspector(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  FComponents = new QComboBox(this);
  FTree = new QTreeWidget(this);
  FTree->setColumnCount(2);
  FTree->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  FTree->header()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(FComponents);
  layout->addWidget(FTree);
  connect(FComponents, &QComboBox::activated, this, [this](int index) {
    if (FFilling || !FDesigner) return;
    TComponent* root = FDesigner->GetRoot();
    const QString name = FComponents->itemText(index);
    // The list holds names only, so the root, which is listed with its components, is matched
    // before they are searched.
    TComponent* c = name == root->Name() ? root : root->FindComponent(name);
    FDesigner->SelectComponent(c);
  });
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { Edit(item); });
}

void TInspector::SetDesigner(TFormDesigner* designer) {
  FDesigner = designer;
  Refresh();
}

void TInspector::FillComponents() {
  FFilling = true;
  FComponents->clear();
  if (FDesigner) {
    TComponent* root = FDesigner->GetRoot();
    FComponents->addItem(root->Name());
    for (Integer i = 0; i < root->ComponentCount(); ++i) FComponents->addItem(root->Components(i)->Name());
    const auto selection = FDesigner->GetSelections();
    // With none or several selected, the list stays on its first entry, the root.
    if (selection.size() == 1) FComponents->setCurrentText(selection.front()->Name());
  }
  FFilling = false;
}

void TInspector::Refresh() {
  FillComponents();
  FTree->clear();
  // The map is keyed by the items just deleted; a key left behind could match a new item at the
  // same address.
  FEditors.clear();
  if (!FDesigner) return;
  std::vector<TPersistent*> selection;
  for (TComponent* c : FDesigner->GetSelections()) selection.push_back(c);
  if (selection.empty()) selection.push_back(FDesigner->GetRoot());
  AddEditors(nullptr, GetComponentProperties(FDesigner, selection), 0);
}

void TInspector::AddEditors(QTreeWidgetItem* parent, std::vector<TPropertyEditorPtr> editors, int depth) {
  for (auto& editor : editors) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
    item->setText(0, editor->GetName());
    QString value;
    // A getter that throws spoils only its own row, which shows the message as its value.
    try {
      value = editor->GetValue();
    } catch (const std::exception& e) {
      value = QString::fromUtf8(e.what());
    }
    item->setText(1, value);
    if (editor->GetAttributes().Contains(paReadOnly)) item->setForeground(1, Qt::darkGray);
    // Top-level rows have depth 0, so rows at depths 0 to 2 may expand and depth 3 is the deepest
    // shown. The limit also ends properties that lead back to themselves.
    if (editor->GetAttributes().Contains(paSubProperties) && depth < 3) {
      std::vector<TPropertyEditorPtr> subs;
      editor->GetProperties([&](TPropertyEditorPtr sub) { subs.push_back(std::move(sub)); });
      AddEditors(item, std::move(subs), depth + 1);
    }
    FEditors[item] = std::move(editor);
  }
}

void TInspector::Edit(QTreeWidgetItem* item) {
  auto it = FEditors.find(item);
  if (it == FEditors.end()) return;
  TPropertyEditor& editor = *it->second;
  if (editor.GetAttributes().Contains(paReadOnly)) return;
  if (editor.GetAttributes().Contains(paValueList)) {
    auto* box = new QComboBox(FTree);
    box->setEditable(true);
    box->addItem(QString());
    // If listing the values fails, the box stays usable with the values added so far and with free
    // typing.
    try {
      editor.GetValues([box](const QString& v) { box->addItem(v); });
    } catch (...) {
      Application()->HandleException(nullptr);
    }
    box->setCurrentText(item->text(1));
    FTree->setItemWidget(item, 1, box);
    connect(box, &QComboBox::activated, this, [this, item, box](int) { Commit(item, box->currentText()); });
    connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, item, box] { Commit(item, box->currentText()); });
    box->setFocus();
  } else {
    auto* line = new QLineEdit(item->text(1), FTree);
    FTree->setItemWidget(item, 1, line);
    connect(line, &QLineEdit::editingFinished, this, [this, item, line] { Commit(item, line->text()); });
    line->setFocus();
  }
}

void TInspector::Commit(QTreeWidgetItem* item, const QString& text) {
  auto it = FEditors.find(item);
  // The row may be gone by the time its input widget reports.
  if (it == FEditors.end()) return;
  try {
    // Leaving the input unchanged sets nothing. A value the editor rejects is reported, and the
    // refresh then shows the stored one again.
    if (text != item->text(1)) it->second->SetValue(text);
  } catch (...) {
    Application()->HandleException(nullptr);
  }
  // Refreshing rebuilds the items: not from inside their own signal.
  QMetaObject::invokeMethod(this, [this] { Refresh(); }, Qt::QueuedConnection);
}

// Walks one tree level per part of the path, ignoring case: "ReserveSpace.Band" finds the
// top-level row first, then its child. A part without a match gives null.
QTreeWidgetItem* TInspector::Find(const QString& path) const {
  QTreeWidgetItem* item = nullptr;
  for (const QString& part : path.split(QLatin1Char('.'))) {
    QTreeWidgetItem* next = nullptr;
    const int n = item ? item->childCount() : FTree->topLevelItemCount();
    for (int i = 0; i < n && !next; ++i) {
      QTreeWidgetItem* c = item ? item->child(i) : FTree->topLevelItem(i);
      if (c->text(0).compare(part, Qt::CaseInsensitive) == 0) next = c;
    }
    if (!next) return nullptr;
    item = next;
  }
  return item;
}

// Unlike Commit, this lets errors reach the caller as exceptions and refreshes at once, since no
// item signal is running.
void TInspector::SetValue(const QString& path, const QString& text) {
  QTreeWidgetItem* item = Find(path);
  if (!item) throw EPropertyError(QStringLiteral("No property %1").arg(path));
  auto it = FEditors.find(item);
  if (it->second->GetAttributes().Contains(paReadOnly)) throw EPropertyError(QStringLiteral("%1 is read-only").arg(path));
  it->second->SetValue(text);
  Refresh();
}

QString TInspector::Value(const QString& path) const {
  QTreeWidgetItem* item = Find(path);
  return item ? item->text(1) : QString();
}

} // namespace qel
