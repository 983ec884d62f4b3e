#pragma once
// What the binary and text forms of stored definitions share; not part of the API.
#include "platform/classes/Components.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/RtlStreams.h"

#include <QString>

namespace qel::StreamingPrivate {

// Deeper nesting than this is taken as a corrupt definition rather than a reason to exhaust the stack.
constexpr int MaxDepth = 200;
constexpr char Signature[4] = {'T', 'P', 'F', '0'};

inline QString Msg(const char* text) { return QString::fromUtf8(text); }

[[noreturn]] inline void InvalidImage() { throw EReadError(Msg(ClassesMsg::InvalidImage)); }
[[noreturn]] inline void InvalidValue() { throw EReadError(Msg(ClassesMsg::InvalidPropertyValue)); }

// One level of nesting for as long as it lives; a level beyond MaxDepth calls fail (which raises).
class TNestingGuard {
public:
  template <class Fail> TNestingGuard(int& depth, Fail fail) : FDepth(depth) {
    if (FDepth >= MaxDepth) fail();
    ++FDepth;
  }
  ~TNestingGuard() { --FDepth; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
  int& FDepth;
};

[[noreturn]] inline void NestedTooDeep() { throw EReadError(Msg(ClassesMsg::NestedTooDeeply)); }

// Walks one object entry of the binary form (after its signature) to its end; raises on damage.
void WalkBinaryObject(TStream& input);

// The text form to the binary form; single: exactly one entry, nothing after it.
void TextToBinary(TStream& input, TStream& output, TLineMap* lineMap, bool single);

}  // namespace qel::StreamingPrivate
