// Exceptions raised by the foundation, each carrying the user-facing message text.
#pragma once

#include <QString>
#include <stdexcept>

// Base of every exception the system raises with a message text of its own.
class ELedException : public std::runtime_error
{
public:
    explicit ELedException(const QString& Message)
        : std::runtime_error(Message.toStdString()), FMessage(Message) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// A list or array index outside the valid range ("Argument out of range").
class EArgumentOutOfRange : public ELedException
{
public:
    EArgumentOutOfRange() : ELedException(QStringLiteral("Argument out of range")) {}
};
