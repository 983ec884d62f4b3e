// Global references and whole definitions: roots and components to and from streams, files and text.
#include "platform/classes/Streaming.h"

#include "platform/classes/Streaming_p.h"
#include "platform/rtl/RtlExtended.h"

#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlEndian.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlStrings.h"

#include <QLocale>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace qel {

using namespace StreamingPrivate;

// ---- global references ---------------------------------------------------------------------

namespace {
// Finders stay in the order registered. Next only counts up, so the id of a removed finder is not
// given to a later one.
struct GlobalFinders {
  std::vector<std::pair<Integer, TFindGlobalComponent>> List;
  Integer Next = 1;
};
// Made at the first call and not deleted at exit, so static objects elsewhere can still unregister
// in their destructors.
GlobalFinders& Finders() {
  static GlobalFinders* f = new GlobalFinders;
  return *f;
}
} // namespace

Integer RegisterFindGlobalComponent(TFindGlobalComponent finder) {
  const Integer id = Finders().Next++;
  Finders().List.push_back({id, std::move(finder)});
  return id;
}

void UnregisterFindGlobalComponent(Integer id) {
  auto& list = Finders().List;
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
}

// The first finder to return a component decides; empty functions are passed over. The loop runs
// over the live list, so a finder must not register or unregister finders while it is being asked.
TComponent* FindGlobalComponent(const QString& name) {
  for (const auto& [id, finder] : Finders().List)
    if (finder)
      if (TComponent* c = finder(name)) return c;
  return nullptr;
}

// Any format but sofBinary gives text. The text is made from a complete binary form in memory, so
// an error while writing root then leaves the stream untouched; the binary branch writes straight
// to it.
void WriteRootToStream(TStream& stream, TComponent* root, TStreamOriginalFormat format) {
  if (format == sofBinary) {
    TWriter writer(stream);
    writer.WriteRootComponent(root);
    return;
  }
  TMemoryStream binary;
  TWriter writer(binary);
  writer.WriteRootComponent(root);
  binary.SetPosition(0);
  ObjectBinaryToText(binary, stream);
}

void ReadRootFromStream(TStream& stream, TComponent* root) {
  switch (TestStreamFormat(stream)) {
    case sofBinary: {
      // Like trailing text, bytes after the definition refuse it before anything is read.
      // A definition that is damaged is left to the reader, whose errors say where.
      const Int64 start = stream.Position();
      // Stays false when the walk raises. Bytes left over count as trailing data only after a
      // complete walk; after a broken one they may belong to the damaged entry.
      bool walked = false;
      try {
        TReader probe(stream);
        probe.ReadSignature();
        WalkBinaryObject(stream);
        walked = true;
      } catch (const Exception&) {
      }
      if (walked && stream.Remaining() > 0) throw EReadError(QStringLiteral("Data after the end of the definition"));
      // The probe and the walk moved the shared stream, so the real reader starts again at the
      // signature.
      stream.SetPosition(start);
      TReader reader(stream);
      reader.ReadRootComponent(root);
      return;
    }
    case sofText: {
      TMemoryStream binary;
      TLineMap map;
      // The whole text is converted before root is touched, so a syntax error leaves root as it
      // was. The last argument refuses anything after the first entry.
      TextToBinary(stream, binary, &map, true);
      binary.SetPosition(0);
      TReader reader(binary);
      reader.SetLineMap(std::move(map));
      reader.ReadRootComponent(root);
      return;
    }
    case sofUnknown: break;
  }
  throw EFilerError(Msg(ClassesMsg::InvalidImage));
}

QString RootToText(TComponent* root) {
  TMemoryStream text;
  WriteRootToStream(text, root, sofText);
  return QString::fromUtf8(text.Bytes());
}

void RootFromText(const QString& text, TComponent* root) {
  TMemoryStream stream;
  stream.WriteBytes(text.toUtf8());
  stream.SetPosition(0);
  ReadRootFromStream(stream, root);
}

void SaveRootToFile(const QString& fileName, TComponent* root, TStreamOriginalFormat format) {
  // Written in memory first and replaced in one step, so a failure leaves the old file as it was.
  TMemoryStream data;
  WriteRootToStream(data, root, format);
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(QString::fromLatin1(RtlMsg::FCreateError), {fileName, file.errorString()});
  const QByteArray bytes = data.Bytes();
  // A short write skips the commit, and QSaveFile then drops what was written when it goes out of
  // scope.
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw EWriteError(QString::fromLatin1(RtlMsg::WriteError));
}

void LoadRootFromFile(const QString& fileName, TComponent* root) {
  TMemoryStream data;
  data.LoadFromFile(fileName);
  ReadRootFromStream(data, root);
}

QString ComponentsToText(const std::vector<TComponent*>& components, TComponent* root) {
  TMemoryStream binary;
  TWriter writer(binary);
  writer.WriteComponents(components, root);
  // ObjectBinaryToText expects at least one signature, so an empty selection is answered here.
  if (components.empty()) return QString();
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(binary, text);
  return QString::fromUtf8(text.Bytes());
}

void ComponentsFromText(const QString& text, TComponent* owner, TComponent* parent,
                        const std::function<void(TComponent*)>& proc,
                        std::function<void(TReader&, TComponent*, QString&)> onSetName) {
  TMemoryStream input;
  input.WriteBytes(text.toUtf8());
  input.SetPosition(0);
  if (TestStreamFormat(input) != sofText) throw EFilerError(Msg(ClassesMsg::InvalidImage));
  TMemoryStream binary;
  TLineMap map;
  // The false lets several entries follow one another, as ComponentsToText writes them.
  TextToBinary(input, binary, &map, false);
  binary.SetPosition(0);
  TReader reader(binary);
  reader.SetLineMap(std::move(map));
  reader.OnSetName = std::move(onSetName);
  reader.ReadComponents(owner, parent, proc);
}

} // namespace qel
