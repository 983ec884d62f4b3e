#pragma once
// A SQLite database in memory, registered with Qt SQL under a connection name and filled with the
// application's own Qt SQL calls.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <gtest/gtest.h>

namespace qel::test {

class SqliteTestDb {
public:
  explicit SqliteTestDb(const QString& connection = QStringLiteral("qel_data_test")) : FName(connection) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", FName);
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open()) ADD_FAILURE() << db.lastError().text().toStdString();
  }
  ~SqliteTestDb() {
    { QSqlDatabase::database(FName, false).close(); }
    QSqlDatabase::removeDatabase(FName);
  }
  SqliteTestDb(const SqliteTestDb&) = delete;
  SqliteTestDb& operator=(const SqliteTestDb&) = delete;

  void Exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(QSqlDatabase::database(FName));
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  const QString& Name() const { return FName; }

private:
  QString FName;
};

} // namespace qel::test
