#pragma once
// What the page file's reader, writer and common parts share; not part of the API.
#include "output/QelFile.h"
#include "platform/rtl/RtlStreams.h"
#include "platform/rtl/RtlTypes.h"

#include <cstddef>

namespace qel::QelFilePrivate {

// Reads up to n bytes; the rest of buf stays zero. Returns how many were read.
std::size_t ReadUpTo(TStream& s, Byte* buf, std::size_t n);

// Copies count bytes in blocks of at most a megabyte.
void CopyBlocks(TStream& from, TStream& to, Int64 count);

// One object-table entry from its code on: font entries of files before version 5 have a
// single-byte name. False when the stream holds no code; an unknown code takes no further bytes
// and leaves the entry as it is.
bool ReadObjectEntry(TStream& s, TQelQelFileObject& entry, bool ansiFonts);

}  // namespace qel::QelFilePrivate

namespace qel {

// For tests of the chunking: how many inner lists a list has.
struct TQelListTestAccess {
  static Integer ChunkCount(const TQelList& list) { return static_cast<Integer>(list.FLists.size()); }
};

}  // namespace qel
