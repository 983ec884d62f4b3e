#pragma once
// The object inspector: the components of the designed form in a list (levels, variables, guides
// and groups have no place on the surface to click), and the properties of the selection, each
// through its property editor. Events show the names of their handlers.
#include "platform/ide/Editors.h"
#include "platform/ide/FormDesigner.h"

#include <QWidget>
#include <map>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace qel {

class TInspector : public QWidget {
public:
  explicit TInspector(QWidget* parent = nullptr);
  void SetDesigner(TFormDesigner* designer);
  // Reads the selection and every value again.
  void Refresh();
  QTreeWidget* Tree() const { return FTree; }
  // Sets the property named path ("ReserveSpace.Band") of the selection from text, as typing it does.
  void SetValue(const QString& path, const QString& text);
  QString Value(const QString& path) const;

private:
  void FillComponents();
  void AddEditors(QTreeWidgetItem* parent, std::vector<TPropertyEditorPtr> editors, int depth);
  void Edit(QTreeWidgetItem* item);
  void Commit(QTreeWidgetItem* item, const QString& text);
  QTreeWidgetItem* Find(const QString& path) const;

  TFormDesigner* FDesigner = nullptr;
  QComboBox* FComponents;
  QTreeWidget* FTree;
  std::map<QTreeWidgetItem*, TPropertyEditorPtr> FEditors;
  bool FFilling = false;
};

} // namespace qel
