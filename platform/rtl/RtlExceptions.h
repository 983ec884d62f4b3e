/*
 * Provides the exception hierarchy together with the templates and the formatter that build its
 * messages. A raise site can hand a template and its arguments to an exception constructor, which
 * expands them through Format before storing the result. Handlers can catch by base class, read
 * the text as a QString or through what(), and ask the virtual ClassName for the concrete type.
 */
#pragma once
// The exception classes the system raises and catches, with the framework's fixed messages.
#include <QString>
#include <QVariant>
#include <exception>
#include <initializer_list>
#include <string>

namespace qel {

// printf-like formatting of the framework's message templates: %s, %d, %u, %x, %f, %g, %e, %%,
// each with optional '-' flag, width and precision ("%-10s", "%.2f", "%3d").
QString Format(const QString& fmt, std::initializer_list<QVariant> args);

// Keeps the message twice, as a QString and as UTF-8, because what() must return a pointer to
// storage that outlives the call. Both copies have to change together.
class Exception : public std::exception {
public:
  // FUtf8 is computed from FMessage, not from the parameter, which has already been moved from.
  explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8().toStdString()) {}
  Exception(const QString& fmt, std::initializer_list<QVariant> args) : Exception(Format(fmt, args)) {}
  ~Exception() override = default;
  const QString& Message() const { return FMessage; }
  void SetMessage(const QString& m) { FMessage = m; FUtf8 = m.toUtf8().toStdString(); }
  // The pointer is valid until SetMessage is called or the object is destroyed.
  const char* what() const noexcept override { return FUtf8.c_str(); }
  // A derived class without its own override reports the name of its base.
  virtual QString ClassName() const { return QStringLiteral("Exception"); }

private:
  // Must stay declared before FUtf8: members are initialized in declaration order, and the
  // constructor reads this one to fill the other.
  QString FMessage;
  std::string FUtf8;
};

// Inheriting the constructors gives each class both the plain and the formatting form, and #Name
// turns the class name into the ClassName text. The expansion ends with its own semicolon, so uses
// need none.
#define QEL_EXCEPTION_CLASS(Name, Base)                                                   \
  class Name : public Base {                                                              \
  public:                                                                                 \
    using Base::Base;                                                                     \
    QString ClassName() const override { return QStringLiteral(#Name); }                 \
  };

// Raised to refuse or stop something without a message; the application's handler ignores it.
class EAbort : public Exception {
public:
  // Written out instead of using the macro, which cannot supply a constructor without arguments.
  EAbort() : Exception(QStringLiteral("Operation aborted")) {}
  using Exception::Exception;
  QString ClassName() const override { return QStringLiteral("EAbort"); }
};

// A base must be declared before the classes built on it. The order also fixes what handlers see:
// EFOpenError is caught as EFileStreamError, EStreamError or Exception.
QEL_EXCEPTION_CLASS(EConvertError, Exception)
QEL_EXCEPTION_CLASS(EListError, Exception)
QEL_EXCEPTION_CLASS(EStringListError, EListError)
QEL_EXCEPTION_CLASS(EStreamError, Exception)
QEL_EXCEPTION_CLASS(EReadError, EStreamError)
QEL_EXCEPTION_CLASS(EWriteError, EStreamError)
QEL_EXCEPTION_CLASS(EFileStreamError, EStreamError)
QEL_EXCEPTION_CLASS(EFOpenError, EFileStreamError)
QEL_EXCEPTION_CLASS(EFCreateError, EFileStreamError)
QEL_EXCEPTION_CLASS(EInvalidOperation, Exception)
QEL_EXCEPTION_CLASS(EInvalidCast, Exception)
QEL_EXCEPTION_CLASS(EComponentError, Exception)
QEL_EXCEPTION_CLASS(EPrinter, Exception)
QEL_EXCEPTION_CLASS(EOutOfResources, Exception)
QEL_EXCEPTION_CLASS(EInvalidGraphic, Exception)

class EAbstractError : public Exception {
public:
  EAbstractError() : Exception(QStringLiteral("Abstract Error")) {}
  using Exception::Exception;
  QString ClassName() const override { return QStringLiteral("EAbstractError"); }
};

// The framework's fixed texts that several units raise.
namespace RtlMsg {
// The directives fix the number, order and kind of the arguments a raise site passes; changing one
// means changing its callers. These are plain char pointers, converted with QString::fromLatin1
// before formatting, as EncodeDate shows.
inline const char* const ListIndexError = "List index out of bounds (%d)";
inline const char* const ReadError = "Stream read error";
inline const char* const WriteError = "Stream write error";
inline const char* const FOpenError = "Cannot open file \"%s\". %s";
// CreateTempFile passes the path first and the system's error text second.
inline const char* const FCreateError = "Cannot create file \"%s\". %s";
inline const char* const InvalidInteger = "'%s' is not a valid integer value";
inline const char* const InvalidFloat = "'%s' is not a valid floating point value";
inline const char* const IntegerRange = "%s is out of the integer range";
inline const char* const InvalidDate = "'%s' is not a valid date";
inline const char* const InvalidTime = "'%s' is not a valid time";
inline const char* const InvalidDateTime = "'%s' is not a valid date and time";
inline const char* const DuplicateString = "String list does not allow duplicates";
inline const char* const SortedListError = "Operation not allowed on sorted list";
inline const char* const AssignError = "Cannot assign a %s to a %s";
inline const char* const DateEncodeError = "Invalid argument to date encode";
inline const char* const TimeEncodeError = "Invalid argument to time encode";
} // namespace RtlMsg

} // namespace qel
