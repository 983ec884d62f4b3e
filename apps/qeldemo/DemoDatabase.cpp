/*
 * Builds and opens a SQLite file whose rows come from fixed tables and a seeded generator.
 * OpenDemoDatabase chooses between making and reusing the file by its existence and its stored
 * version, has Create fill a new one inside a single transaction, and counts the rows at the end.
 * Failed statements pass through Exec and Fail and surface as EDatabaseError, so the steps in
 * between check no results. The connection stays open under DemoConnection until CloseDemoDatabase
 * takes it away.
 */
#include "apps/qeldemo/DemoDatabase.h"

#include "platform/db/DbFields.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cstdint>

namespace qel::demo {

namespace {

// A small generator of our own, so that the data is the same everywhere (std's distributions are
// not specified bit for bit).
class Random {
public:
  explicit Random(std::uint64_t seed) : FState(seed) {}
  std::uint32_t Next() {
    // Unsigned 64-bit arithmetic wraps by definition, so the overflow here is wanted and gives the
    // same sequence on every platform.
    FState = FState * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat quickly, so only the top 31 are used; the result is
    // below 2^31.
    return static_cast<std::uint32_t>(FState >> 33);
  }
  // Gives 0 to n - 1, so Below(6) yields 0 to 5. n must be positive: zero would divide by zero.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
  std::uint64_t FState;
};

struct Customer {
  const char* Name;
  const char* Street;
  const char* City;
  const char* Region;
};

// Create numbers the entries from 1 in this order and draws customers by the array's length, so an
// added or moved entry changes who the orders belong to. An existing file shows such a change only
// after kSchemaVersion is raised or the file is deleted.
const Customer kCustomers[] = {
    {"Alder & Finch Ltd", "12 Quay Street", "Port Avon", "North"},
    {"Beacon Outfitters", "4 Mill Lane", "Harrowgate", "North"},
    {"Cobalt Kitchens", "88 Tanner Road", "Elmsford", "North"},
    {"Driftwood Cafe", "2 Harbour Walk", "Port Avon", "North"},
    {"Emberly Books", "31 Chapel Row", "Kestwick", "North"},
    {"Fenwick Hardware", "7 Station Parade", "Southmere", "South"},
    {"Greystone Bakery", "19 Orchard Close", "Lydbrook", "South"},
    {"Hollis Garden Centre", "140 Downs Road", "Southmere", "South"},
    {"Ivybridge Florists", "6 Market Square", "Wexcombe", "South"},
    {"Juniper Hotel", "1 Esplanade", "Lydbrook", "South"},
    {"Kingsley Printers", "55 Foundry Street", "Eastleigh Vale", "East"},
    {"Linden Surgery", "23 Abbey Road", "Marlow Fen", "East"},
    {"Meridian Cycles", "9 Canal Side", "Eastleigh Vale", "East"},
    {"Northcote School", "School Lane", "Cranmoor", "East"},
    {"Oakham Deli", "47 High Street", "Marlow Fen", "East"},
    {"Pemberton Farms", "Pemberton Farm", "Westbury Cross", "West"},
    {"Quillon Studio", "3 Artisans Yard", "Tillingham", "West"},
    {"Rowan Veterinary", "66 Bridge Street", "Westbury Cross", "West"},
    {"Saltmarsh Brewery", "The Old Maltings", "Saltcote", "West"},
    {"Thistle Pharmacy", "14 Church Street", "Tillingham", "West"},
    {"Upland Climbing", "Unit 5, Moor Park", "Redcliffe", "Central"},
    {"Vantage Opticians", "28 Regent Arcade", "Redcliffe", "Central"},
    {"Willow Day Nursery", "10 Willow Crescent", "Ashby Magna", "Central"},
    {"Yardley Music", "72 Cross Street", "Ashby Magna", "Central"},
};

struct Product {
  const char* Name;
  // Whole cents, so that line amounts and order totals add up exactly.
  int PriceCents;
  QRgb Colour;
};

const Product kProducts[] = {
    {"Storage crate, oak", 4850, 0xFF8B5A2B},     {"Desk lamp, brass", 6200, 0xFFC9A227},
    {"Ceramic mug, set of 4", 2400, 0xFF3A7CA5},  {"Linen tablecloth", 3975, 0xFFD8CFC4},
    {"Cast-iron pan", 5499, 0xFF3C3C3C},          {"Wool blanket", 8900, 0xFFA23B3B},
    {"Garden trowel", 1250, 0xFF4F7942},          {"Notebook, A5 ruled", 495, 0xFF2E4057},
    {"Copper kettle", 7425, 0xFFB87333},          {"Glass carafe", 1895, 0xFF7FB7BE},
    {"Bamboo tray", 2150, 0xFFC2B280},            {"Candle, beeswax", 895, 0xFFE8C547},
};

const char* const kNotes[] = {
    "Deliver to the side entrance; the front door is closed on Mondays.",
    "Customer asked for the goods to be packed without plastic. Please use paper filling only and mark the "
    "boxes \"fragile\" on two sides.",
    "Part of a standing order: the next delivery follows in four weeks unless the customer cancels in writing.",
    "Ring ahead before delivery. The loading bay is shared with the neighbouring unit and must be booked at "
    "least one day in advance. Access for vans up to 3.5 tonnes only; larger vehicles will be turned away at "
    "the gate, and the delivery charge is then due again.",
    "Invoice to the head office; goods to the branch.",
};

// A product's picture: a tile in the product's colour with its initial, as a PNG.
QByteArray ProductPicture(const Product& p) {
  QImage image(96, 96, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels; the fill also gives the tile its white margin and
  // corners.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgb(p.Colour));
  painter.drawRoundedRect(QRectF(6, 6, 84, 84), 16, 16);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(52);
  font.setBold(true);
  painter.setFont(font);
  // Text is drawn with the pen, which was switched off for the tile's outline.
  painter.setPen(Qt::white);
  // Takes the name's first byte as a character, so a product name has to begin with an ASCII
  // letter.
  painter.drawText(QRectF(6, 6, 84, 84), Qt::AlignCenter, QString(QLatin1Char(p.Name[0])));
  painter.end();
  QByteArray png;
  // The buffer writes straight into png without owning it, so png has to be declared first and
  // outlive it.
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// The invoice's terms of business, as the company keeps them: rich text with its own formatting.
const char* const kTermsRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
    "{\\colortbl ;\\red0\\green0\\blue128;\\red192\\green0\\blue0;}"
    "\\f0\\fs18 {\\b\\cf1 Payment.} Payment is due within {\\b 30 days} of the invoice date. Please quote the "
    "{\\i invoice number} with your payment.\\par "
    "{\\b\\cf1 Ownership.} Goods remain the property of Harbour & Hill Trading Co. until paid for in full.\\par "
    "{\\b\\cf2 Claims.} Claims for damaged or missing goods must reach us within {\\b 7 days} of delivery.\\par}";

// Raised whenever the tables change, so that a database an older demo made is made again.
constexpr int kSchemaVersion = 2;

[[noreturn]] void Fail(const QSqlError& error, const QString& what) {
  throw EDatabaseError(QStringLiteral("%1: %2").arg(what, error.text()));
}

// The message names the statement up to its first parenthesis: a failing "CREATE TABLE orders (id
// ..." is reported as "CREATE TABLE orders" and the driver's text.
void Exec(QSqlQuery& q, const QString& sql) {
  if (!q.exec(sql)) Fail(q.lastError(), sql.section(QLatin1Char('('), 0, 0).trimmed());
}

// Runs the prepared statement with the values bound since its last run; those values do not appear
// in the error message.
void Exec(QSqlQuery& q) {
  if (!q.exec()) Fail(q.lastError(), q.lastQuery().section(QLatin1Char('('), 0, 0).trimmed());
}

// Converts only at the moment of writing, 4850 cents to 48.5, so rounding never builds up in a
// sum.
QVariant Money(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// Expects an empty database and leaves the transaction to the caller, who also discards the file
// when an exception comes out of here.
void Create(QSqlDatabase& db, int orderCount) {
  QSqlQuery q(db);
  // Declared types say what the report's fields become: MONEY is currency, MEMO long text,
  // IMAGE a picture, DATE a date, BOOLEAN a truth value.
  Exec(q, QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, "
                         "street VARCHAR(40), city VARCHAR(30), region VARCHAR(10) NOT NULL)"));
  Exec(q, QStringLiteral("CREATE TABLE products (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, "
                         "price MONEY NOT NULL, picture IMAGE)"));
  Exec(q, QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL "
                         "REFERENCES customers(id), order_date DATE NOT NULL, paid BOOLEAN NOT NULL, "
                         "notes MEMO, total MONEY NOT NULL)"));
  Exec(q, QStringLiteral("CREATE TABLE order_lines (id INTEGER PRIMARY KEY, order_id INTEGER NOT NULL "
                         "REFERENCES orders(id), product_id INTEGER NOT NULL REFERENCES products(id), "
                         "quantity INTEGER NOT NULL, unit_price MONEY NOT NULL, amount MONEY NOT NULL)"));
  Exec(q, QStringLiteral("CREATE INDEX order_lines_by_order ON order_lines(order_id)"));
  Exec(q, QStringLiteral("CREATE TABLE company (id INTEGER PRIMARY KEY, terms MEMO NOT NULL)"));
  q.prepare(QStringLiteral("INSERT INTO company VALUES (1, ?)"));
  q.addBindValue(QString::fromLatin1(kTermsRtf));
  Exec(q);

  // Values are bound by position, so the order below must match the columns of CREATE TABLE.
  q.prepare(QStringLiteral("INSERT INTO customers VALUES (?, ?, ?, ?, ?)"));
  int id = 1;
  for (const Customer& c : kCustomers) {
    for (const QVariant& v : {QVariant(id++), QVariant(QString::fromUtf8(c.Name)), QVariant(QString::fromUtf8(c.Street)),
                              QVariant(QString::fromUtf8(c.City)), QVariant(QString::fromUtf8(c.Region))})
      q.addBindValue(v);
    Exec(q);
  }
  q.prepare(QStringLiteral("INSERT INTO products VALUES (?, ?, ?, ?)"));
  id = 1;
  for (const Product& p : kProducts) {
    q.addBindValue(id++);
    q.addBindValue(QString::fromUtf8(p.Name));
    q.addBindValue(Money(p.PriceCents));
    q.addBindValue(ProductPicture(p));
    Exec(q);
  }

  // All draws come from this one sequence: adding, dropping or reordering a call to rng changes
  // the data that follows it.
  Random rng(20261219);
  const int customers = static_cast<int>(std::size(kCustomers));
  const int products = static_cast<int>(std::size(kProducts));
  // Two queries, so that each keeps its prepared statement while the loop alternates between them.
  QSqlQuery order(db), line(db);
  order.prepare(QStringLiteral("INSERT INTO orders VALUES (?, ?, ?, ?, ?, ?)"));
  // The id is left out, so SQLite numbers the lines itself.
  line.prepare(QStringLiteral("INSERT INTO order_lines (order_id, product_id, quantity, unit_price, amount) "
                              "VALUES (?, ?, ?, ?, ?)"));
  const QDate first(2026, 1, 5);
  for (int o = 1; o <= orderCount; ++o) {
    const int lines = 1 + rng.Below(6);
    // The lines are written before their order because the total is known only after the last of
    // them. SQLite accepts that as long as foreign key enforcement is off, and nothing here turns
    // it on.
    std::int64_t total = 0;
    for (int l = 0; l < lines; ++l) {
      const Product& p = kProducts[rng.Below(products)];
      const int quantity = 1 + rng.Below(12);
      // Widened before multiplying. Three sets of mugs at 2400 cents make 7200, written as 72.0.
      const std::int64_t amount = std::int64_t{p.PriceCents} * quantity;
      total += amount;
      line.addBindValue(o);
      // The distance from the array's start is the index, and ids start at 1: the third product
      // has index 2 and id 3.
      line.addBindValue(static_cast<int>(&p - kProducts) + 1);
      line.addBindValue(quantity);
      line.addBindValue(Money(p.PriceCents));
      line.addBindValue(Money(amount));
      Exec(line);
    }
    // Draws 0 to 9 for five notes, so about half the orders get one and the rest a null string.
    const int note = rng.Below(10);
    order.addBindValue(o);
    order.addBindValue(1 + rng.Below(customers));
    // Spreads the orders over 340 days in rising order, so dates never run against order numbers.
    // With 300 orders the last falls 299 * 340 / 300 = 338 days after the first, on 2026-12-09.
    // The product fits an int for the million orders the program allows.
    order.addBindValue(first.addDays((o - 1) * 340 / std::max(orderCount, 1)).toString(Qt::ISODate));
    // Two of the three possible draws count as paid.
    order.addBindValue(rng.Below(3) != 0);
    order.addBindValue(note < static_cast<int>(std::size(kNotes)) ? QVariant(QString::fromUtf8(kNotes[note]))
                                                                  : QVariant(QString()));
    order.addBindValue(Money(total));
    Exec(order);
  }
  Exec(q, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
}

// SQLite reports 0 for a file that was never stamped, which differs from kSchemaVersion and so has
// the file made again.
int SchemaVersion(QSqlDatabase& db) {
  QSqlQuery q(db);
  Exec(q, QStringLiteral("PRAGMA user_version"));
  return q.next() ? q.value(0).toInt() : 0;
}

// A table name cannot be bound as a value, so it goes into the text; pass fixed names only.
int Count(QSqlDatabase& db, const char* table) {
  QSqlQuery q(db);
  Exec(q, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
  return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

DemoDatabaseInfo OpenDemoDatabase(const QString& path, int orderCount) {
  DemoDatabaseInfo info;
  // Has to be asked before opening, since SQLite creates a missing file by itself.
  info.Created = !QFile::exists(path);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(DemoConnection));
  db.setDatabaseName(path);
  if (!db.open()) Fail(db.lastError(), QStringLiteral("Cannot open %1").arg(path));
  if (!info.Created && SchemaVersion(db) != kSchemaVersion) {
    // Made by an older demo: its tables lack what the reports now read.
    db.close();
    if (!QFile::remove(path)) throw EDatabaseError(QStringLiteral("Cannot remove the old database %1").arg(path));
    // The connection still holds the path, so opening it again starts an empty file for Create to
    // fill.
    if (!db.open()) Fail(db.lastError(), QStringLiteral("Cannot open %1").arg(path));
    info.Created = true;
  }
  if (info.Created) {
    try {
      // One transaction for everything also spares SQLite a separate commit for each inserted row.
      if (!db.transaction()) Fail(db.lastError(), QStringLiteral("Cannot write %1").arg(path));
      Create(db, orderCount);
      if (!db.commit()) Fail(db.lastError(), QStringLiteral("Cannot write %1").arg(path));
    } catch (...) {
      // A half-made database would be taken as complete on the next run.
      db.close();
      // Removed only after closing, so that the file is no longer in use; the original exception
      // then goes on to the caller.
      QFile::remove(path);
      throw;
    }
  }
  // Counted from the tables, because a reused file keeps its own number of orders whatever
  // orderCount says.
  info.Customers = Count(db, "customers");
  info.Orders = Count(db, "orders");
  info.Lines = Count(db, "order_lines");
  return info;
}

void CloseDemoDatabase() {
  {
    // The inner scope ends this handle before removeDatabase, which Qt requires to find no copy
    // still in use. False keeps the lookup from opening a closed connection again.
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(DemoConnection), false);
    db.close();
  }
  QSqlDatabase::removeDatabase(QLatin1String(DemoConnection));
}

} // namespace qel::demo
