// Reading and writing whole files in tests.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QtEndian>
#include <gtest/gtest.h>

#include <string>

// The whole file, or nothing when it cannot be read.
inline QByteArray ReadFile(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return File.readAll();
}

// Writes Bytes as the whole file, creating its folder when missing.
inline void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    ASSERT_EQ(File.write(Bytes), Bytes.size()) << Path.toStdString();
}

// Every entry below AFolder (hidden ones too) by its path relative to it: a
// file as its content, a folder as "<folder>", a link as "<link>".
inline QMap<QString, QByteArray> TreeContent(const QString& AFolder)
{
    QMap<QString, QByteArray> Content;
    QDirIterator It(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QFileInfo Entry(It.next());
        const QString Relative = QDir(AFolder).relativeFilePath(Entry.filePath());
        if (Entry.isSymLink())
            Content.insert(Relative, "<link>");
        else if (Entry.isDir())
            Content.insert(Relative, "<folder>");
        else
            Content.insert(Relative, ReadFile(Entry.filePath()));
    }
    return Content;
}

// The paths of a TreeContent one a line, for readable failures; with
// AContent, "path=content" (a long content by its digest).
inline std::string Listing(const QMap<QString, QByteArray>& ATree, bool AContent = true)
{
    std::string Text;
    for (auto It = ATree.begin(); It != ATree.end(); ++It) {
        const QByteArray& Bytes = It.value();
        const QByteArray Shown =
            Bytes.size() <= 64 ? Bytes : QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1).toHex();
        Text += It.key().toStdString() + (AContent ? '=' + Shown.toStdString() : std::string()) + '\n';
    }
    return Text;
}

// A small bitmap file (BMP) whose header then claims AWidth x AHeight dots.
inline QByteArray BitmapClaiming(int AWidth, int AHeight)
{
    QImage Picture(4, 4, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "BMP");
    qToLittleEndian<qint32>(AWidth, Bytes.data() + 18);
    qToLittleEndian<qint32>(AHeight, Bytes.data() + 22);
    return Bytes;
}
