#pragma once
// Reads RTF into the rich edit control's text model. RTF comes from databases and files, so the
// reader trusts nothing: groups nest to any depth without recursion (formatting stops following
// groups nested deeper than kMaxRtfDepth), lengths (\binN, \ucN) are bounded by the bytes left,
// numbers that overflow are clamped, and a document that ends early keeps what was read.
#include "platform/richedit/RichText.h"
#include "platform/rtl/RtlExceptions.h"

#include <QByteArray>

namespace qel {

QEL_EXCEPTION_CLASS(ERtfError, Exception)

namespace RichEditMsg {
inline const char* const NotRtf = "The text is not an RTF document";
}

constexpr int kMaxRtfDepth = 256;

// Raises ERtfError when the bytes do not begin with an RTF group ("{\rtf", after white space).
TRichDocument ReadRtf(const QByteArray& bytes);

} // namespace qel
