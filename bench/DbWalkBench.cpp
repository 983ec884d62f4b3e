// qel_db_bench [ROWS]: fills a SQLite file with ROWS rows (default 1,000,000) of four columns
// (integer, text, money, date), then walks them through the query dataset, reading every field
// of every row, and prints the rows per second of each phase. It prints the resident memory at
// the start of the walk, every fifth of the way and at the end, which stays flat because the
// walk fetches one row at a time; the peak is printed last.
#include "bench/BenchSupport.h"
#include "platform/db/DbSqlQuery.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using qel::bench::StatusKb;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void Phase(const char* name, long long rows, double seconds) {
  std::printf("%-6s %10lld rows %8.3f s %12.0f rows/s\n", name, rows, seconds, seconds > 0 ? rows / seconds : 0.0);
}

bool Fill(const QString& connection, long long rows) {
  QSqlDatabase db = QSqlDatabase::database(connection);
  QSqlQuery q(db);
  if (!q.exec("CREATE TABLE sales (id INTEGER, customer TEXT, amount MONEY, day DATE)")) return false;
  db.transaction();
  if (!q.prepare("INSERT INTO sales VALUES (?, ?, ?, ?)")) return false;
  for (long long i = 0; i < rows; ++i) {
    q.bindValue(0, i);
    q.bindValue(1, QStringLiteral("Customer %1").arg(i % 5000));
    q.bindValue(2, static_cast<double>(i % 100000) / 100.0);
    q.bindValue(3, QStringLiteral("2024-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    if (!q.exec()) {
      std::fprintf(stderr, "insert: %s\n", q.lastError().text().toUtf8().constData());
      return false;
    }
  }
  return db.commit();
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const long long rows = argc > 1 ? std::atoll(argv[1]) : 1000000;
  QTemporaryDir dir;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
    if (!db.open()) {
      std::fprintf(stderr, "open: %s\n", db.lastError().text().toUtf8().constData());
      return 1;
    }
  }
  auto t = Clock::now();
  if (!Fill(QStringLiteral("bench"), rows)) return 1;
  Phase("fill", rows, Seconds(t));

  int rc = 0;
  {
    qel::TComponentPtr<qel::TQelSqlQuery> q(qel::NewComponent<qel::TQelSqlQuery>(nullptr));
    q->SetConnectionName(QStringLiteral("bench"));
    q->SetSQLText(QStringLiteral("SELECT id, customer, amount, day FROM sales"));
    t = Clock::now();
    q->Open();
    qel::TField* id = q->FieldByName(QStringLiteral("id"));
    qel::TField* customer = q->FieldByName(QStringLiteral("customer"));
    qel::TField* amount = q->FieldByName(QStringLiteral("amount"));
    qel::TField* day = q->FieldByName(QStringLiteral("day"));
    std::printf("walk start: resident %7ld kB\n", StatusKb("VmRSS"));
    long long walked = 0, ids = 0, chars = 0;
    qel::Currency total;
    double days = 0;
    for (; !q->Eof(); q->Next()) {
      ids += id->AsLargeInt();
      chars += customer->AsString().size();
      total += amount->AsCurrency();
      days += day->AsDateTime();
      if (++walked % (rows / 5 > 0 ? rows / 5 : 1) == 0)
        std::printf("after %9lld rows: resident %7ld kB\n", walked, StatusKb("VmRSS"));
    }
    Phase("walk", walked, Seconds(t));
    t = Clock::now();
    const qel::Integer counted = q->RecordCount();
    Phase("count", counted, Seconds(t));
    if (walked != rows || counted != rows) {
      std::fprintf(stderr, "walked %lld and counted %d of %lld rows\n", walked, counted, rows);
      rc = 1;
    }
    std::printf("checksums: ids %lld, characters %lld, amount %lld, days %.1f\n", ids, chars,
                static_cast<long long>(total.Raw() / qel::Currency::Scale), days);
  }
  std::printf("peak resident %ld kB\n", StatusKb("VmHWM"));
  QSqlDatabase::removeDatabase(QStringLiteral("bench"));
  return rc;
}
