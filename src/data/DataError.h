#pragma once

#include <QString>
#include <stdexcept>

// A failed database operation: carries the statement (when there is one) and the driver's message.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& message, const QString& statement = {});

    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    // The name shown in "Erro: <type>, <message>".
    virtual QString typeName() const { return QStringLiteral("EDatabaseError"); }

private:
    QString m_message;
    QString m_statement;
};

// A rule of the data refused a record before anything was written. The message is meant for the user as it
// stands; the record stays open for correction.
class ERecordRefused : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
    QString typeName() const override { return QStringLiteral("ERecordRefused"); }
};
