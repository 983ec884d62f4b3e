#pragma once
// Little-endian reads and writes: every stored format here (page files, stored definitions,
// pictures) is little-endian whatever the machine. The bytes need no alignment.
#include <QByteArray>
#include <QtEndian>

namespace qel {

template <class T> T GetLE(const void* p) { return qFromLittleEndian<T>(p); }

template <class T> void PutLE(void* p, T v) { qToLittleEndian<T>(v, p); }

template <class T> void AppendLE(QByteArray& bytes, T v) {
  char b[sizeof(T)];
  PutLE<T>(b, v);
  bytes.append(b, sizeof(T));
}

}  // namespace qel
