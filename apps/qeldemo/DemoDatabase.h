#pragma once
// The demonstration's database: customers, products, orders and order lines of a small invented
// trading company, in a SQLite file the program creates the first time it runs.
#include <QString>

namespace qel::demo {

// What the database holds, counted when it is opened.
struct DemoDatabaseInfo {
  int Customers = 0;
  int Orders = 0;
  int Lines = 0;
  bool Created = false;
};

// The Qt SQL connection the stored report definitions name.
inline constexpr const char* DemoConnection = "demo";

// Opens the database at path under DemoConnection, first creating it with orderCount orders
// when the file does not exist or an older demo made it (a file of other tables is made again,
// so its orders follow orderCount). The contents are the same for the same order count on every
// machine. Raises EDatabaseError when the file cannot be opened or written.
DemoDatabaseInfo OpenDemoDatabase(const QString& path, int orderCount);
void CloseDemoDatabase();

} // namespace qel::demo
