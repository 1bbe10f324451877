// Placeholder until the records database lands.
#include <sqlite3.h>
namespace vel::records {
const char* sqliteVersion() { return sqlite3_libversion(); }
}  // namespace vel::records
