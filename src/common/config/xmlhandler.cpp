#include "common/config/xmlhandler.h"

#include <QDomDocument>
#include <QDomNodeList>

bool TXmlHandler::StrToBool(const QString& Text)
{
    return Text.toLower() == QLatin1String("true");
}

QString TXmlHandler::BoolToStr(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

bool TXmlHandler::FindChildText(const QDomElement& Node, const QString& Name, QString& Value)
{
    if (Node.isNull())
        return false;
    const QDomElement Child = Node.firstChildElement(Name);
    if (Child.isNull())
        return false;
    // A value element holds text (and perhaps comments), never elements.
    if (!Child.firstChildElement().isNull())
        return false;
    Value = Child.text();
    return true;
}

QString TXmlHandler::GetChildText(const QDomElement& Node, const QString& Name)
{
    QString Value;
    FindChildText(Node, Name, Value);
    return Value;
}

int TXmlHandler::GetChildInt(const QDomElement& Node, const QString& Name)
{
    return GetChildIntDef(Node, Name, 0);
}

int TXmlHandler::GetChildIntDef(const QDomElement& Node, const QString& Name, int Default)
{
    QString Text;
    if (!FindChildText(Node, Name, Text))
        return Default;
    bool Ok = false;
    const int Value = Text.trimmed().toInt(&Ok, 10);
    return Ok ? Value : Default;
}

bool TXmlHandler::GetChildBool(const QDomElement& Node, const QString& Name)
{
    return StrToBool(GetChildText(Node, Name));
}

bool TXmlHandler::SetChildValue(QDomElement& Node, const QString& Name, const QString& Value)
{
    if (Node.isNull())
        return false;
    QDomDocument Doc = Node.ownerDocument();
    QDomElement Child = Node.firstChildElement(Name);
    if (Child.isNull()) {
        Child = Doc.createElement(Name);
        Node.appendChild(Child);
    }
    while (Child.hasChildNodes())
        Child.removeChild(Child.firstChild());
    if (!Value.isEmpty())
        Child.appendChild(Doc.createTextNode(Value));
    return true;
}

bool TXmlHandler::SetChildText(QDomElement& Node, const QString& Name, const QString& Value)
{
    return SetChildValue(Node, Name, Value);
}

bool TXmlHandler::SetChildInt(QDomElement& Node, const QString& Name, int Value)
{
    return SetChildValue(Node, Name, QString::number(Value));
}

bool TXmlHandler::SetChildBool(QDomElement& Node, const QString& Name, bool Value)
{
    return SetChildValue(Node, Name, BoolToStr(Value));
}
