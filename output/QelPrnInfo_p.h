#pragma once
// Test hooks of the printer-information cache.
#include "output/QelPrnInfo.h"

namespace qel {

// Drops every cache entry, as when the library is loaded again (tests that switch printer backends).
void QelClearPrinterInfoCache();
// The number of cache entries.
Integer QelPrinterInfoCacheCount();

} // namespace qel
