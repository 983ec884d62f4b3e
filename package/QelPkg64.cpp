// The run-time library. Loading it makes every class a stored definition may name known to the
// definition reader: the report, variable and label classes register themselves as their units
// load; the platform's forms, data modules, datasets and data sources are registered here, as an
// application that loads its reports at run time would otherwise have to do.
#include "platform/classes/Components.h"
#include "platform/controls/Forms.h"
#include "platform/db/DbDataSet.h"
#include "platform/db/DbMemory.h"
#include "platform/db/DbSqlQuery.h"

namespace qel {
namespace {

const bool PlatformClassesRegistered = [] {
  RegisterClasses({&TForm::StaticClass(), &TDataModule::StaticClass(), &TDataSource::StaticClass(),
                   &TQuery::StaticClass(), &TQelSqlQuery::StaticClass(), &TQelMemDataSet::StaticClass(),
                   &TTable::StaticClass()});
  return true;
}();

} // namespace
} // namespace qel
