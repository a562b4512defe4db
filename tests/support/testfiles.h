// Reading and writing whole files in tests.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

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
