#pragma once
// Small string, file and number routines that the output engine shares.
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

Double QelInchToMM(Double value);
Double QelMMtoInch(Double value);

// The characters of S followed by a terminating zero; S is made unique first, so the pointer may be
// written through while S lives and is not changed.
char16_t* QelStrToPChar(QString& s);

// A new, empty file in the temporary folder, created exclusively and readable by the owner only;
// up to the first three characters of prefix start its name.
QString QelGetTempFile(const QString& prefix);
// The same, and the file stays open: Handle is its descriptor for reading and writing (closed on
// exec), so that nothing can take the file's place between making it and opening it.
QString QelGetTempFile(const QString& prefix, int& Handle);

// The first count bytes of both are equal (true for a count of 0 or less).
bool QelIsPCharEqual(const void* p1, const void* p2, Integer count);

// S holds nothing but spaces (the empty string included).
bool QelEmpty(const QString& s);
// S without its trailing spaces.
QString QelRightTrim(const QString& s);
QString QelIntToStr(Integer value);

} // namespace qel
