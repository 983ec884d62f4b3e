// libFuzzer over the stored-definition readers: both forms, loaded into a root with the test
// components registered. Any exception is a fine answer; a crash or a sanitizer report is not.
#include "tests/platform/classes/TestComponents.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qel;
  static const bool registered = (test::RegisterTestClasses(), true);
  (void)registered;
  TMemoryStream input;
  input.WriteBuffer(data, static_cast<Int64>(size));
  input.SetPosition(0);
  TComponentPtr<test::TTestForm> root(NewComponent<test::TTestForm>(nullptr));
  root->SetDesigning(size % 2 == 0);
  try {
    ReadRootFromStream(input, root.get());
    // What was read must write back in both forms.
    TMemoryStream out;
    WriteRootToStream(out, root.get(), sofText);
    out.SetPosition(0);
    TMemoryStream bin;
    ObjectTextToBinary(out, bin);
  } catch (const Exception&) {
  }
  // The text converter on its own, over arbitrary bytes.
  try {
    input.SetPosition(0);
    TMemoryStream bin;
    ObjectTextToBinary(input, bin);
    bin.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(bin, text);
  } catch (const Exception&) {
  }
  test::Log().clear();
  return 0;
}
