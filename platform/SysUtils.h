// The error types the program raises. They carry the text the user sees;
// one that nobody catches reaches the application's default handler, which
// shows it in a box (see Application.h).
#pragma once
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : msg_(std::move(message)), utf8_(msg_.toStdString()) {}
    const QString &Message() const { return msg_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString msg_;
    std::string utf8_;
};

// Index outside its declared bounds: checked, raised, never written past.
// Message() is the user's text; a failed precondition raised through Failed()
// also says which check failed and where (Check()), for whoever reads the log.
class ERangeError : public Exception {
public:
    explicit ERangeError(QString m = QStringLiteral("Range check error")) : Exception(std::move(m)) {}
    // The place defaults to the caller's (the compilers' built-ins: the fuzz
    // build's standard library has no std::source_location for clang).
    static ERangeError Failed(const char *check, const char *function = __builtin_FUNCTION(),
                              const char *file = __builtin_FILE(), int line = __builtin_LINE())
    {
        ERangeError e;
        e.check_ = QStringLiteral("%1 failed in %2 (%3:%4)")
                       .arg(QString::fromUtf8(check), QString::fromUtf8(function), QString::fromUtf8(file))
                       .arg(line);
        return e;
    }
    const QString &Check() const { return check_; }

private:
    QString check_;
};
// Integer arithmetic overflow.
class EIntOverflow : public Exception {
public:
    explicit EIntOverflow(QString m = QStringLiteral("Arithmetic overflow")) : Exception(std::move(m)) {}
};
// Text that is not a number, a date that is not a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
// A file that cannot be opened, read or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public EInOutError {
public:
    using EInOutError::EInOutError;
};
class EFCreateError : public EInOutError {
public:
    using EInOutError::EInOutError;
};
// An image file that cannot be decoded.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};
