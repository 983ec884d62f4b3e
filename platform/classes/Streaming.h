#pragma once
// Stored definitions: the filer, reader and writer of the binary form, the text form and the
// conversions between them, and loading and saving a root component.
#include "platform/classes/Components.h"
#include "platform/rtl/RtlStreams.h"

#include <QByteArray>
#include <utility>

namespace qel {

// A text form that cannot be parsed. The message names the line ("... on line 3"); Line and
// Column (both counted from 1) say where the token stands at which parsing failed.
class EParserError : public Exception {
public:
  using Exception::Exception;
  EParserError(const QString& fmt, std::initializer_list<QVariant> args, Integer line, Integer column)
      : Exception(fmt, args), FLine(line), FColumn(column) {}
  Integer Line() const { return FLine; }
  Integer Column() const { return FColumn; }
  QString ClassName() const override { return QStringLiteral("EParserError"); }

private:
  Integer FLine = 0;
  Integer FColumn = 0;
};

// Value tags of the binary form, with the framework's numbers.
enum TValueType : Byte {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6, vaIdent = 7,
  vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13, vaCollection = 14,
  vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19, vaUTF8String = 20, vaDouble = 21
};
// Flags of an object entry: from an ancestor, with a child position, an inline frame.
enum TFilerFlag : Byte { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Maps offsets in a binary form made from text to the text's lines.
using TLineMap = std::vector<std::pair<Int64, Integer>>;

class TFiler {
public:
  using TReaderProc = std::function<void(TReader&)>;
  using TWriterProc = std::function<void(TWriter&)>;
  using TStreamProc = std::function<void(TStream&)>;

  explicit TFiler(TStream& stream) : FStream(stream) {}
  virtual ~TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

  // A stored property of the object's own. The writer calls writeData at once when hasData;
  // the reader calls readData at once when the stored name matches (letter case ignored).
  virtual void DefineProperty(const QString& name, TReaderProc readData, TWriterProc writeData, bool hasData) = 0;
  // The same for a block of bytes, handed over as a stream.
  virtual void DefineBinaryProperty(const QString& name, TStreamProc readData, TStreamProc writeData,
                                    bool hasData) = 0;
  TComponent* Root() const { return FRoot; }
  TStream& Stream() { return FStream; }

protected:
  TStream& FStream;
  TComponent* FRoot = nullptr;
};

class TReader : public TFiler {
public:
  explicit TReader(TStream& stream);
  ~TReader() override;

  void DefineProperty(const QString& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
  void DefineBinaryProperty(const QString& name, TStreamProc readData, TStreamProc writeData, bool hasData) override;

  // Values. A value of another type raises EReadError "Invalid property value"; a value running
  // past the end of the stream raises EReadError.
  TValueType NextValue();
  TValueType ReadValue();
  void CheckValue(TValueType value);
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  Integer ReadInteger();
  Int64 ReadInt64();
  bool ReadBoolean();
  // Finite values only.
  double ReadFloat();
  Single ReadSingle();
  Currency ReadCurrency();
  TDateTime ReadDate();
  QString ReadString();
  // Identifiers, also True, False, nil and Null.
  QString ReadIdent();
  QChar ReadChar();
  QStringList ReadSet();
  QByteArray ReadBinary();
  // A list of strings: ( 'a' 'b' ).
  void ReadStrings(TStrings& strings);
  void SkipValue();
  QString ReadStr();
  void ReadSignature();
  // The flags byte of an object entry, when there is one, and its child position (-1 without).
  void ReadPrefix(Byte& flags, Integer& childPos);

  // Reads a whole definition into root (the host form, which exists already): the entries become
  // components owned by root; references are resolved, then Loaded runs, children first. On any
  // error everything this read created is freed and the error raised again.
  void ReadRootComponent(TComponent* root);
  // Reads top-level entries (a paste) into owner, each placed on parent; proc sees each.
  void ReadComponents(TComponent* owner, TComponent* parent, const std::function<void(TComponent*)>& proc);
  // Properties, then children: the default ReadState.
  void ReadData(TComponent* instance);

  TComponent* Owner() const { return FOwner; }
  TComponent* Parent() const { return FParent; }
  // True when the root is being designed: events may then keep names without handlers.
  bool Designing() const;

  // May change the name of each new component before it is set (a paste renames clashes).
  std::function<void(TReader&, TComponent*, QString&)> OnSetName;
  // Resolves references that the root does not hold (other roots).
  std::function<TComponent*(const QString&)> OnFindComponent;
  void SetLineMap(TLineMap map) { FLineMap = std::move(map); }

  // Used by the property kinds.
  void AddFixup(TPersistent* instance, const TPropInfo* prop, const QString& name);
  const std::any* FindMethod(const QString& name) const;

private:
  void Need(Int64 count);
  void ReadExact(void* buffer, Int64 count);
  template <class V> V ReadRaw();
  void ReadProperty(TPersistent* instance);
  TComponent* ReadComponent(TComponent* parent);
  void ReadChildren(TComponent* parent);
  void FixupReferences();
  void CallLoaded();
  void Cleanup();
  Integer LineOf(Int64 offset) const;
  void AddLine(Exception& e) const;

  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  QString FPropName;
  bool FPropHandled = false;
  struct Fixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    QString Name;
    Int64 Offset;
    QString Owner;
  };
  std::vector<Fixup> FFixups;
  std::vector<TComponent*> FCreated;
  std::vector<TComponent*> FLoaded;
  TLineMap FLineMap;
  Int64 FItemStart = 0;
  QString FCurrentComponent;
  int FDepth = 0;
};

class TWriter : public TFiler {
public:
  explicit TWriter(TStream& stream);
  ~TWriter() override = default;

  void DefineProperty(const QString& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
  void DefineBinaryProperty(const QString& name, TStreamProc readData, TStreamProc writeData, bool hasData) override;

  void WriteValue(TValueType value);
  // The smallest integer tag that holds the value.
  void WriteInteger(Int64 value);
  void WriteBoolean(bool value);
  // Extended precision, as the framework stores floats; NaN and infinities raise EWriteError.
  void WriteFloat(double value);
  void WriteSingle(Single value);
  void WriteCurrency(Currency value);
  void WriteDate(TDateTime value);
  void WriteString(const QString& value);
  void WriteIdent(const QString& ident);
  void WriteChar(QChar value);
  void WriteSet(const QStringList& names);
  void WriteBinary(const QByteArray& bytes);
  void WriteStrings(const TStrings& strings);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteStr(const QString& value);
  void WriteSignature();
  // The full (dotted) name of a property of the object being written.
  void WritePropName(const QString& name);
  // A reference's stored name: relative to the root, else qualified by its owner.
  QString ReferenceName(const TComponent* component) const;

  void WriteRootComponent(TComponent* root);
  // Top-level entries (a copy) whose references are named against root.
  void WriteComponents(const std::vector<TComponent*>& components, TComponent* root);
  void WriteComponent(TComponent* component);
  // Properties (published, then defined), then children: the default WriteState.
  void WriteData(TComponent* instance);
  void WriteProperties(const TPersistent* instance);

private:
  void WriteRaw(const void* data, Int64 count) { FStream.WriteBuffer(data, count); }
  QString FPropPath;
  // A copy (WriteComponents) makes new components where it is pasted: no inherited entries.
  bool FCopying = false;
  int FDepth = 0;  // components being written, one inside the other
};

// Finders for references to components of other roots ("Module.Component"), asked in the order
// registered when a reader's own OnFindComponent does not answer. The application registers one
// that looks through the roots it owns.
using TFindGlobalComponent = std::function<TComponent*(const QString& name)>;
Integer RegisterFindGlobalComponent(TFindGlobalComponent finder);
void UnregisterFindGlobalComponent(Integer id);
TComponent* FindGlobalComponent(const QString& name);

// ---- the text form (TextForm.cpp)

enum TStreamOriginalFormat { sofUnknown, sofBinary, sofText };
// Looks at the stream's next bytes; the position is kept.
TStreamOriginalFormat TestStreamFormat(TStream& stream);
// The text form to the binary form; errors name the line ("... on line 3"). lineMap, when
// given, receives the line of each entry and property.
void ObjectTextToBinary(TStream& input, TStream& output, TLineMap* lineMap = nullptr);
void ObjectBinaryToText(TStream& input, TStream& output);

// ---- whole definitions

// A whole root definition in either form; reading detects the form.
void WriteRootToStream(TStream& stream, TComponent* root, TStreamOriginalFormat format = sofText);
void ReadRootFromStream(TStream& stream, TComponent* root);
QString RootToText(TComponent* root);
void RootFromText(const QString& text, TComponent* root);
void SaveRootToFile(const QString& fileName, TComponent* root, TStreamOriginalFormat format = sofText);
void LoadRootFromFile(const QString& fileName, TComponent* root);

// The clipboard form of the design tools: text entries of components owned by root.
QString ComponentsToText(const std::vector<TComponent*>& components, TComponent* root);
void ComponentsFromText(const QString& text, TComponent* owner, TComponent* parent,
                        const std::function<void(TComponent*)>& proc,
                        std::function<void(TReader&, TComponent*, QString&)> onSetName = nullptr);

} // namespace qel
