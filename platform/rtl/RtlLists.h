#pragma once
// The framework's pointer list and string lists.
#include "platform/rtl/RtlTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qel {

class TStream;

// A list of untyped pointers. Indexes are checked; a bad one raises EListError.
class TList {
public:
  TList() = default;
  virtual ~TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;

  Integer Add(Pointer item);
  void Insert(Integer index, Pointer item);
  void Delete(Integer index);
  // Removes the first occurrence; returns its former index or -1.
  Integer Remove(Pointer item);
  Pointer Extract(Pointer item);
  Integer IndexOf(Pointer item) const;
  void Exchange(Integer a, Integer b);
  void Move(Integer from, Integer to);
  // Drops nil entries.
  void Pack();
  virtual void Clear();
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  void SetCount(Integer count);
  Integer Capacity() const { return static_cast<Integer>(FItems.capacity()); }
  void SetCapacity(Integer capacity);
  Pointer Items(Integer index) const;
  void SetItems(Integer index, Pointer item);
  Pointer First() const { return Items(0); }
  Pointer Last() const { return Items(Count() - 1); }
  // Stable sort with a three-way comparison (negative, zero, positive).
  void Sort(const std::function<int(Pointer, Pointer)>& compare);

  [[noreturn]] static void Error(Integer index);

private:
  void Check(Integer index) const;
  std::vector<Pointer> FItems;
};

enum class TTextEncoding { Default, UTF8, Unicode, BigEndianUnicode };

// Text bytes as the string lists read them: a byte-order mark (EF BB BF, FF FE, FE FF) selects the
// encoding and is dropped; without one the bytes are UTF-8 (the default code page). Line breaks are
// kept as they are. encoding, when given, receives what was found.
QString DecodeText(const QByteArray& bytes, TTextEncoding* encoding = nullptr);
enum TDuplicates { dupIgnore, dupAccept, dupError };

// Abstract list of strings with an object per entry. Line breaks in Text are CRLF.
class TStrings {
public:
  TStrings() = default;
  virtual ~TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  virtual Integer Count() const = 0;
  virtual QString Get(Integer index) const = 0;
  virtual void Put(Integer index, const QString& s) = 0;
  virtual Pointer GetObject(Integer index) const = 0;
  virtual void PutObject(Integer index, Pointer obj) = 0;
  virtual void Insert(Integer index, const QString& s) = 0;
  virtual void Delete(Integer index) = 0;
  virtual void Clear() = 0;

  QString Strings(Integer index) const { return Get(index); }
  void SetStrings(Integer index, const QString& s) { Put(index, s); }
  Pointer Objects(Integer index) const { return GetObject(index); }
  void SetObjects(Integer index, Pointer obj) { PutObject(index, obj); }

  virtual Integer Add(const QString& s);
  Integer AddObject(const QString& s, Pointer obj);
  void InsertObject(Integer index, const QString& s, Pointer obj);
  void AddStrings(const TStrings& other);
  void Assign(const TStrings& other);
  virtual Integer IndexOf(const QString& s) const;
  Integer IndexOfObject(Pointer obj) const;
  Integer IndexOfName(const QString& name) const;
  QString Names(Integer index) const;
  QString Values(const QString& name) const;
  void SetValues(const QString& name, const QString& value);
  void Move(Integer from, Integer to);
  void Exchange(Integer a, Integer b);
  bool Equals(const TStrings& other) const;

  QString Text() const;
  void SetText(const QString& text);
  QString CommaText() const;
  void SetCommaText(const QString& text);

  bool CaseSensitive() const { return FCaseSensitive; }
  virtual void SetCaseSensitive(bool value) { FCaseSensitive = value; }
  TTextEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TTextEncoding e) { FEncoding = e; }

  // Detects and drops a byte-order mark (EF BB BF, FF FE, FE FF); without one the text is UTF-8.
  // Lines break at CR, LF and CRLF; a final break adds no empty line. The encoding found is kept.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const QString& fileName);
  // Writes the list's encoding's byte-order mark (none for Default), then the lines, each ending in CRLF.
  void SaveToStream(TStream& stream) const;
  void SaveToFile(const QString& fileName) const;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  QStringList ToQStringList() const;

protected:
  virtual void Changed() {}
  virtual void Changing() {}
  bool Updating() const { return FUpdateCount > 0; }
  int Compare(const QString& a, const QString& b) const;

private:
  bool FCaseSensitive = false;
  TTextEncoding FEncoding = TTextEncoding::Default;
  int FUpdateCount = 0;
};

class TStringList : public TStrings {
public:
  TStringList() = default;
  ~TStringList() override = default;

  Integer Count() const override { return static_cast<Integer>(FItems.size()); }
  QString Get(Integer index) const override;
  void Put(Integer index, const QString& s) override;
  Pointer GetObject(Integer index) const override;
  void PutObject(Integer index, Pointer obj) override;
  void Insert(Integer index, const QString& s) override;
  void Delete(Integer index) override;
  void Clear() override;
  Integer Add(const QString& s) override;
  Integer IndexOf(const QString& s) const override;

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates d) { FDuplicates = d; }
  void Sort();
  // Binary search in a sorted list; returns whether found and the insertion index.
  bool Find(const QString& s, Integer& index) const;

  std::function<void()> OnChange;
  std::function<void()> OnChanging;

protected:
  void Changed() override;
  void Changing() override;

private:
  struct Item {
    QString S;
    Pointer Obj = nullptr;
  };
  void Check(Integer index) const;
  std::vector<Item> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};

} // namespace qel
