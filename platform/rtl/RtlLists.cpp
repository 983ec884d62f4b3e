/*
 * Implements index-checked lists of raw pointers and of strings that each carry a pointer; entries
 * are removed without freeing what the pointers refer to. TStrings builds its text, comma-text,
 * name=value and stream operations on virtual primitives such as Get, Put, Insert and Delete,
 * which TStringList supplies over a vector. Loading runs from stream bytes through DecodeText to
 * SetText, and saving reverses that path using the remembered encoding. Bulk operations sit
 * between BeginUpdate and EndUpdate, whose shared counter holds back notifications until the
 * outermost pair closes. A sorted TStringList places new strings by binary search and refuses
 * positional writes.
 */
#include "platform/rtl/RtlLists.h"

#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlStreams.h"

#include <algorithm>

namespace qel {

// ---- TList

void TList::Error(Integer index) { throw EListError(QString::fromLatin1(RtlMsg::ListIndexError), {index}); }

void TList::Check(Integer index) const {
  if (index < 0 || index >= Count()) Error(index);
}

Integer TList::Add(Pointer item) {
  FItems.push_back(item);
  return Count() - 1;
}

// Unlike Check, this accepts index == Count(), which appends.
void TList::Insert(Integer index, Pointer item) {
  if (index < 0 || index > Count()) Error(index);
  FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(Integer index) {
  Check(index);
  FItems.erase(FItems.begin() + index);
}

Integer TList::Remove(Pointer item) {
  const Integer i = IndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

// Returns nullptr when the item is not in the list; otherwise its first occurrence is removed and
// the same pointer handed back.
Pointer TList::Extract(Pointer item) {
  const Integer i = IndexOf(item);
  if (i < 0) return nullptr;
  Delete(i);
  return item;
}

Integer TList::IndexOf(Pointer item) const {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TList::Exchange(Integer a, Integer b) {
  Check(a);
  Check(b);
  std::swap(FItems[a], FItems[b]);
}

// "to" is the item's final index, counted after the removal: in A B C D, Move(0, 2) erases A and
// inserts it at 2 of B C D, giving B C A D.
void TList::Move(Integer from, Integer to) {
  if (from == to) return;
  Check(from);
  Check(to);
  Pointer p = FItems[from];
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, p);
}

void TList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

// Swapping with an empty vector also releases the storage, which clear() would keep as capacity.
void TList::Clear() { std::vector<Pointer>().swap(FItems); }

// Growing fills the new slots with nullptr; shrinking drops entries from the end.
void TList::SetCount(Integer count) {
  if (count < 0) Error(count);
  FItems.resize(static_cast<std::size_t>(count), nullptr);
}

// A capacity below Count() is an error. One between Count() and the present capacity changes
// nothing, because reserve never shrinks.
void TList::SetCapacity(Integer capacity) {
  if (capacity < Count()) Error(capacity);
  FItems.reserve(static_cast<std::size_t>(capacity));
}

Pointer TList::Items(Integer index) const {
  Check(index);
  return FItems[index];
}

void TList::SetItems(Integer index, Pointer item) {
  Check(index);
  FItems[index] = item;
}

void TList::Sort(const std::function<int(Pointer, Pointer)>& compare) {
  std::stable_sort(FItems.begin(), FItems.end(), [&](Pointer a, Pointer b) { return compare(a, b) < 0; });
}

// ---- TStrings

int TStrings::Compare(const QString& a, const QString& b) const {
  return QString::compare(a, b, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

Integer TStrings::Add(const QString& s) {
  const Integer i = Count();
  Insert(i, s);
  return i;
}

// Uses the index Add returns, not Count() - 1, because a sorted list may place the string
// anywhere. When a sorted list ignores a duplicate, that index is the existing entry's, so its
// object is replaced.
Integer TStrings::AddObject(const QString& s, Pointer obj) {
  const Integer i = Add(s);
  PutObject(i, obj);
  return i;
}

void TStrings::InsertObject(Integer index, const QString& s, Pointer obj) {
  Insert(index, s);
  PutObject(index, obj);
}

void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  for (Integer i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
  EndUpdate();
}

void TStrings::Assign(const TStrings& other) {
  // Assigning a list to itself must stop here, since Clear would empty the source before it is
  // copied.
  if (&other == this) return;
  BeginUpdate();
  Clear();
  FEncoding = other.FEncoding;
  AddStrings(other);
  EndUpdate();
}

Integer TStrings::IndexOf(const QString& s) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Compare(Get(i), s) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfObject(Pointer obj) const {
  for (Integer i = 0; i < Count(); ++i)
    if (GetObject(i) == obj) return i;
  return -1;
}

// Gives the part before the first '=', or an empty string when the entry has none.
QString TStrings::Names(Integer index) const {
  const QString s = Get(index);
  const qsizetype p = s.indexOf(u'=');
  return p < 0 ? QString() : s.left(p);
}

Integer TStrings::IndexOfName(const QString& name) const {
  for (Integer i = 0; i < Count(); ++i) {
    const QString s = Get(i);
    const qsizetype p = s.indexOf(u'=');
    if (p >= 0 && Compare(s.left(p), name) == 0) return i;
  }
  return -1;
}

// Only the first '=' separates, so the entry "a=b=c" yields "b=c" for the name "a". A missing name
// and an empty value both give an empty string.
QString TStrings::Values(const QString& name) const {
  const Integer i = IndexOfName(name);
  return i < 0 ? QString() : Get(i).mid(Get(i).indexOf(u'=') + 1);
}

// An empty value deletes the entry if there is one. Otherwise the first match is rewritten with
// the caller's spelling of the name, or a new entry is added.
void TStrings::SetValues(const QString& name, const QString& value) {
  const Integer i = IndexOfName(name);
  if (value.isEmpty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(name + u'=' + value);
  } else {
    Put(i, name + u'=' + value);
  }
}

void TStrings::Move(Integer from, Integer to) {
  if (from == to) return;
  BeginUpdate();
  const QString s = Get(from);
  Pointer obj = GetObject(from);
  Delete(from);
  InsertObject(to, s, obj);
  EndUpdate();
}

void TStrings::Exchange(Integer a, Integer b) {
  BeginUpdate();
  // Entry a's string and object are saved first because the next two writes overwrite them.
  const QString sa = Get(a);
  Pointer oa = GetObject(a);
  Put(a, Get(b));
  PutObject(a, GetObject(b));
  Put(b, sa);
  PutObject(b, oa);
  EndUpdate();
}

// Compares strings exactly, whatever the list's case setting, and ignores the objects.
bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  for (Integer i = 0; i < Count(); ++i)
    if (Get(i) != other.Get(i)) return false;
  return true;
}

QString TStrings::Text() const {
  QString out;
  for (Integer i = 0; i < Count(); ++i) {
    out += Get(i);
    out += QStringLiteral("\r\n");
  }
  return out;
}

// Each break ends one line, so "a\r\n\r\nb" gives "a", "" and "b".
void TStrings::SetText(const QString& text) {
  BeginUpdate();
  Clear();
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      Add(text.mid(start, i - start));
      // Steps over the LF of a CRLF pair, which would otherwise add an extra empty line.
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // Adds a last line that has no break after it; when the text ends in a break, start equals n and
  // nothing is added.
  if (start < n) Add(text.mid(start));
  EndUpdate();
}

QString TStrings::CommaText() const {
  QStringList parts;
  for (Integer i = 0; i < Count(); ++i) {
    QString s = Get(i);
    // An empty string is written as "" in quotes, so a list holding one empty string differs from
    // an empty list, whose result is empty.
    bool quote = s.isEmpty();
    for (QChar c : s)
      if (c.unicode() <= u' ' || c == u',' || c == u'"') { quote = true; break; }
    if (quote) {
      s.replace(u'"', QStringLiteral("\"\""));
      s = u'"' + s + u'"';
    }
    parts << s;
  }
  return parts.join(u',');
}

// Blanks separate items as commas do, so a b,c gives three items. Inside quotes, blanks and commas
// are kept and a doubled quote stands for one; a missing closing quote lets the item run to the
// end of the text.
void TStrings::SetCommaText(const QString& text) {
  BeginUpdate();
  Clear();
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipBlanks = [&] { while (i < n && text[i].unicode() <= u' ') ++i; };
  skipBlanks();
  while (i < n) {
    QString item;
    if (text[i] == u'"') {
      ++i;
      while (i < n) {
        if (text[i] == u'"') {
          if (i + 1 < n && text[i + 1] == u'"') { item += u'"'; i += 2; continue; }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < n && text[i] != u',' && text[i].unicode() > u' ') item += text[i++];
    }
    Add(item);
    skipBlanks();
    if (i < n && text[i] == u',') {
      ++i;
      skipBlanks();
      // A comma at the very end stands for one more, empty item: "a," gives "a" and "".
      if (i >= n) Add(QString());
    }
  }
  EndUpdate();
}

QString DecodeText(const QByteArray& bytes, TTextEncoding* encoding) {
  TTextEncoding enc = TTextEncoding::Default;
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    enc = TTextEncoding::UTF8;
    text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  } else if (bytes.startsWith("\xFF\xFE")) {
    enc = TTextEncoding::Unicode;
    text = DecodeUtf16(bytes.mid(2), false);
  } else if (bytes.startsWith("\xFE\xFF")) {
    enc = TTextEncoding::BigEndianUnicode;
    text = DecodeUtf16(bytes.mid(2), true);
  } else {
    text = QString::fromUtf8(bytes);
  }
  if (encoding) *encoding = enc;
  return text;
}

void TStrings::LoadFromStream(TStream& stream) {
  TTextEncoding enc = TTextEncoding::Default;
  // Reading and decoding finish before SetText clears the list, so an exception here leaves the
  // old contents in place.
  const QString text = DecodeText(stream.ReadBytes(stream.Remaining()), &enc);
  BeginUpdate();
  SetText(text);
  // Set inside the outer update, so an OnChange handler already sees the new encoding;
  // SaveToStream later writes the same mark back.
  FEncoding = enc;
  EndUpdate();
}

void TStrings::LoadFromFile(const QString& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TStrings::SaveToStream(TStream& stream) const {
  const QString text = Text();
  QByteArray bytes;
  switch (FEncoding) {
    case TTextEncoding::Default: bytes = text.toUtf8(); break;
    case TTextEncoding::UTF8: bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8(); break;
    case TTextEncoding::Unicode: bytes = QByteArray("\xFF\xFE") + EncodeUtf16(text, false); break;
    case TTextEncoding::BigEndianUnicode: bytes = QByteArray("\xFE\xFF") + EncodeUtf16(text, true); break;
  }
  stream.WriteBytes(bytes);
}

void TStrings::SaveToFile(const QString& fileName) const {
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}

void TStrings::EndUpdate() {
  // The count reaches zero before Changed runs, so Updating() is false and the notification gets
  // through. A surplus call does nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

QStringList TStrings::ToQStringList() const {
  QStringList l;
  l.reserve(Count());
  for (Integer i = 0; i < Count(); ++i) l << Get(i);
  return l;
}

// ---- TStringList

void TStringList::Check(Integer index) const {
  if (index < 0 || index >= Count()) throw EStringListError(QString::fromLatin1(RtlMsg::ListIndexError), {index});
}

QString TStringList::Get(Integer index) const {
  Check(index);
  return FItems[index].S;
}

void TStringList::Put(Integer index, const QString& s) {
  // Replacing text in place could break the order that Find's binary search depends on.
  if (FSorted) throw EStringListError(QString::fromLatin1(RtlMsg::SortedListError));
  Check(index);
  Changing();
  FItems[index].S = s;
  Changed();
}

Pointer TStringList::GetObject(Integer index) const {
  Check(index);
  return FItems[index].Obj;
}

void TStringList::PutObject(Integer index, Pointer obj) {
  Check(index);
  Changing();
  FItems[index].Obj = obj;
  Changed();
}

void TStringList::Insert(Integer index, const QString& s) {
  if (FSorted) throw EStringListError(QString::fromLatin1(RtlMsg::SortedListError));
  if (index < 0 || index > Count()) throw EStringListError(QString::fromLatin1(RtlMsg::ListIndexError), {index});
  Changing();
  FItems.insert(FItems.begin() + index, Item{s, nullptr});
  Changed();
}

// In a sorted list Find supplies the position. On a match, dupIgnore returns the existing index
// without a notification, dupError raises, and dupAccept inserts the new string ahead of its
// equals.
Integer TStringList::Add(const QString& s) {
  if (!FSorted) return TStrings::Add(s);
  Integer index = 0;
  if (Find(s, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EStringListError(QString::fromLatin1(RtlMsg::DuplicateString));
  }
  Changing();
  // Writes to FItems directly because Insert raises while the list is sorted.
  FItems.insert(FItems.begin() + index, Item{s, nullptr});
  Changed();
  return index;
}

void TStringList::Delete(Integer index) {
  Check(index);
  Changing();
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list sends no notifications.
  if (FItems.empty()) return;
  Changing();
  FItems.clear();
  Changed();
}

Integer TStringList::IndexOf(const QString& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  Integer index = 0;
  return Find(s, index) ? index : -1;
}

// Sorts only on the change from unsorted to sorted; switching sorting off leaves the order as it
// is.
void TStringList::SetSorted(bool value) {
  if (value && !FSorted) Sort();
  FSorted = value;
}

void TStringList::Sort() {
  Changing();
  std::stable_sort(FItems.begin(), FItems.end(), [this](const Item& a, const Item& b) { return Compare(a.S, b.S) < 0; });
  Changed();
}

// Needs items already ordered by Compare. Without a match, index is where s belongs, from 0 to
// Count().
bool TStringList::Find(const QString& s, Integer& index) const {
  Integer lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const Integer mid = (lo + hi) / 2;
    const int c = Compare(FItems[mid].S, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Setting lo to mid ends the loop, since hi is now mid - 1, and reports this match. With
        // dupAccept the search goes on leftwards to the first equal item: for "b" in a b b c, mid
        // 1 matches, mid 0 is smaller, and index becomes 1.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

void TStringList::Changed() {
  if (!Updating() && OnChange) OnChange();
}

// Inside an update this stays silent, and EndUpdate does not make up for it; only OnChange is sent
// at the end.
void TStringList::Changing() {
  if (!Updating() && OnChanging) OnChanging();
}

} // namespace qel
