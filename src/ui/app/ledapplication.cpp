/*
 * Turns any exception an event handler lets out of Qt's delivery into a line of the program's log
 * and an error-log entry, then reports the event as unhandled. notify passes the real delivery to
 * NotifyGuarded as a closure. The catch clauses choose the message, and WriteException adds the
 * demangled exception class and the receiver's class name.
 */
#include "ui/app/ledapplication.h"

#include "common/core/ledexception.h"
#include "common/log/loghandler.h"
#include "ui/app/errorlog.h"

#include <QDateTime>
#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace
{

// The readable name of the class of the exception being handled.
QString CurrentExceptionClass(const std::type_info* Type)
{
    // Null when no exception is being handled.
    if (!Type)
        return QStringLiteral("unknown");
    int Status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as deleter; on a nonzero Status
    // the mangled name is written instead.
    std::unique_ptr<char, void (*)(void*)> Name(abi::__cxa_demangle(Type->name(), nullptr, nullptr, &Status), std::free);
    return QString::fromUtf8(Status == 0 && Name ? Name.get() : Type->name());
}

void WriteException(QObject* Receiver, const QString& ExceptionClass, const QString& Message)
{
    // Empty for a null receiver, so the log line then reads "in : ".
    const QString Where = Receiver ? QString::fromLatin1(Receiver->metaObject()->className()) : QString();
    TLogHandler::Log(QStringLiteral("Unhandled exception %1 in %2: %3").arg(ExceptionClass, Where, Message));
    TErrorLog::Append(QDateTime::currentDateTime(), ExceptionClass, Where, Message);
}

} // namespace

TLedApplication::TLedApplication(int& Argc, char** Argv)
    : QApplication(Argc, Argv)
{
}

bool TLedApplication::notify(QObject* Receiver, QEvent* Event)
{
    return NotifyGuarded(Receiver, [&] { return QApplication::notify(Receiver, Event); });
}

bool TLedApplication::NotifyGuarded(QObject* Receiver, const std::function<bool()>& Deliver)
{
    try {
        return Deliver();
    } catch (const ELedException& E) {
        // Caught before std::exception so that its own Message() is written.
        WriteException(Receiver, CurrentExceptionClass(abi::__cxa_current_exception_type()), E.Message());
    } catch (const std::exception& E) {
        WriteException(Receiver, CurrentExceptionClass(abi::__cxa_current_exception_type()), QString::fromLocal8Bit(E.what()));
    } catch (...) {
        WriteException(Receiver, CurrentExceptionClass(abi::__cxa_current_exception_type()), QString());
    }
    // Reached only after a catch: the event counts as not handled.
    return false;
}
