/*
 * Builds the message texts of the card-file builders. Most functions look up a key under
 * "CardFiles." through the language handler and pass a built-in Chinese default whose %s and %d
 * markers line up with the arguments in order. A few compose several lookups. FieldName picks a
 * display name, ValuesTooLarge merges repeated field overflows before joining them, and
 * RegionLeftOut and RegionsLeftOut wrap other texts. No state is kept apart from FieldName's
 * static table of defaults.
 */
#include "card/files/cardfilemessages.h"

#include "common/text/languagehandler.h"

#include <QHash>

#include <algorithm>

namespace {

// Every key is prefixed here, so BufferTooLarge is looked up as "CardFiles.BufferTooLarge". AArgs
// must match the default's markers in count and order.
QString Fmt(const QString& AKey, const QString& ADefault, const QVariantList& AArgs)
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("CardFiles.") + AKey, ADefault, AArgs);
}

} // namespace

namespace CardFileMessages {

QString BufferTooLarge(qint64 ARequested, qint64 AMaximum)
{
    return Fmt(QStringLiteral("BufferTooLarge"), QStringLiteral("分配缓冲容量 %d 字节超过所允许最大缓冲长度 %d 字节。"),
               {ARequested, AMaximum});
}

QString SystemNotImplemented()
{
    // Unlike the others, this key lies outside the CardFiles prefix and takes no arguments.
    return GLanguageHandler()->GetMessage(QStringLiteral("System.NotImplemented"), QStringLiteral("NotImplemented"));
}

QString NotImplemented()
{
    // No lookup at all: the text is a literal, so it reads the same whatever language is set.
    return QStringLiteral("NotImplemented");
}

QString FolderMissing(const QString& AFolder)
{
    return Fmt(QStringLiteral("FolderMissing"), QStringLiteral("文件夹 %s 不存在。"), {AFolder});
}

QString WriteFailed(const QString& AFileName)
{
    return Fmt(QStringLiteral("WriteFailed"), QStringLiteral("写入文件 %s 失败。"), {AFileName});
}

QString ScanFileUnreadable(const QString& AFileName)
{
    return Fmt(QStringLiteral("ScanFileUnreadable"), QStringLiteral("无法读取扫描文件 %s。"), {AFileName});
}

QString ScanFileSize(const QString& AFileName, qint64 ASize, qint64 AExpected)
{
    return Fmt(QStringLiteral("ScanFileSize"), QStringLiteral("扫描文件 %s 有 %d 字节，应为 %d 字节。"),
               {AFileName, ASize, AExpected});
}

QString BackgroundSkipped(const QString& AProgram)
{
    return Fmt(QStringLiteral("BackgroundSkipped"), QStringLiteral("节目 %s 的动态背景暂不能生成，未生成背景文件。"),
               {AProgram});
}

QString MovingEffectMissing(const QString& AOwner, const QString& AEffect)
{
    return Fmt(QStringLiteral("MovingEffectMissing"), QStringLiteral("%s：特效 %s 暂不能生成，未生成其文件。"),
               {AOwner, AEffect});
}

QString MovingElementsDropped(const QString& AOwner, int ACount)
{
    return Fmt(QStringLiteral("MovingElementsDropped"), QStringLiteral("%s：%d 个动态元素为空或缺少图片，已略去。"),
               {AOwner, ACount});
}

QString BackgroundLeftOut(const QString& AProgram, const QString& AReason)
{
    return Fmt(QStringLiteral("BackgroundLeftOut"), QStringLiteral("节目 %s 的动态背景：%s"), {AProgram, AReason});
}

QString BackgroundFramesCut(const QString& AProgram, qint64 AFrames, qint64 AStored)
{
    return Fmt(QStringLiteral("BackgroundFramesCut"),
               QStringLiteral("节目 %s 的动态背景有 %d 帧，超出控制卡可计帧数，只播放前 %d 帧。"),
               {AProgram, AFrames, AStored});
}

QString MovingElementsEmpty(const QString& AOwner)
{
    return Fmt(QStringLiteral("MovingElementsEmpty"), QStringLiteral("%s：没有可显示的动态元素，未生成其文件。"),
               {AOwner});
}

QString BadAddress(const QString& AAddress)
{
    return Fmt(QStringLiteral("BadAddress"), QStringLiteral("网络地址 %s 无效。"), {AAddress});
}

QString GreyLevelsUnsupported(const QString& AModel, int ALevels)
{
    return Fmt(QStringLiteral("GreyLevelsUnsupported"), QStringLiteral("控制卡 %s 不支持 %d 级灰度。"),
               {AModel, ALevels});
}

QString ReplyTooLong(qint64 ASize, qint64 AMaximum)
{
    return Fmt(QStringLiteral("ReplyTooLong"), QStringLiteral("控制卡回复 %d 字节，超过 %d 字节。"), {ASize, AMaximum});
}

QString LengthMismatch(const QString& ATag, qint64 AWritten, qint64 AAnnounced)
{
    return Fmt(QStringLiteral("LengthMismatch"), QStringLiteral("%s 文件写入了 %d 字节，而文件头声明的长度为 %d 字节。"),
               {ATag, AWritten, AAnnounced});
}

QString ListsDiffer(const QString& ATag, const QString& ARecords, qint64 ARecordCount, const QString& AData,
                    qint64 ADataCount)
{
    return Fmt(QStringLiteral("ListsDiffer"), QStringLiteral("%s 文件的数据不一致：%s 有 %d 项，而 %s 有 %d 项。"),
               {ATag, ARecords, ARecordCount, AData, ADataCount});
}

QString CountTooLarge(const QString& ATag, const QString& ATable, qint64 ACount, qint64 AMaximum)
{
    return Fmt(QStringLiteral("CountTooLarge"), QStringLiteral("%s 文件的 %s 有 %d 项，超过所允许的 %d 项。"),
               {ATag, ATable, ACount, AMaximum});
}

QString ValueClamped(const QString& AField, qint64 AValue, qint64 AStored)
{
    return Fmt(QStringLiteral("ValueClamped"), QStringLiteral("%s 的值 %d 超出范围，已按 %d 写入。"),
               {AField, AValue, AStored});
}

QString TeleTextInfoMissing()
{
    return Fmt(QStringLiteral("TeleTextInfoMissing"), QStringLiteral("图文二进制模型参数没有设置"), {});
}

QString DialInfoMissing()
{
    return Fmt(QStringLiteral("DialInfoMissing"), QStringLiteral("表盘二进制模型参数没有设置"), {});
}

QString TimingInfoMissing()
{
    return Fmt(QStringLiteral("TimingInfoMissing"), QStringLiteral("计时二进制模型参数没有设置"), {});
}

QString TemperatureInfoMissing()
{
    return Fmt(QStringLiteral("TemperatureInfoMissing"), QStringLiteral("温度二进制模型参数没有设置"), {});
}

QString AreaInfoMismatch(const QString& ARegion)
{
    return Fmt(QStringLiteral("AreaInfoMismatch"), QStringLiteral("区域 %s 的二进制模型参数类型不符。"), {ARegion});
}

QString RegionTypeUnsupported(const QString& ARegion)
{
    return Fmt(QStringLiteral("RegionTypeUnsupported"), QStringLiteral("区域 %s：不支持的区域类型。"), {ARegion});
}

QString FontSizeInvalid(const QString& ASize)
{
    return Fmt(QStringLiteral("FontSizeInvalid"), QStringLiteral("点阵字库的字号 %s 不是数字。"), {ASize});
}

QString RegionLeftOut(const QString& AProgram, const QString& ARegion, bool ANoText)
{
    // The reason is itself a translated text, chosen by ANoText, and then set into the brackets.
    // With ANoText true the default reads program / region followed by the RegionWithoutText text
    // in full-width brackets.
    const QString Why = ANoText ? Fmt(QStringLiteral("RegionWithoutText"), QStringLiteral("没有文字"), {})
                                : Fmt(QStringLiteral("RegionShowsNothing"), QStringLiteral("没有可显示的内容"), {});
    return Fmt(QStringLiteral("RegionLeftOut"), QStringLiteral("%s / %s（%s）"), {AProgram, ARegion, Why});
}

QString AreaName(const QString& AProgram, const QString& ARegion)
{
    return Fmt(QStringLiteral("AreaName"), QStringLiteral("%s / %s"), {AProgram, ARegion});
}

QString VariableTextFontName(const QString& AFontName, int AFontSize)
{
    return Fmt(QStringLiteral("VariableTextFont"), QStringLiteral("变量区域的字库（%s %d）"), {AFontName, AFontSize});
}

QString FieldName(const QString& AField)
{
    // Only these nine fields have a translatable name. Each UTF-8 default is the fallback for the
    // key "CardFiles.Fields." plus the field's name.
    static const QHash<QString, const char*> Defaults = {
        {QStringLiteral("UnitWidth"), "单位文字的宽度"},   {QStringLiteral("CellWidth"), "字符格的宽度"},
        {QStringLiteral("CellHeight"), "字符格的高度"},    {QStringLiteral("CharWidth"), "字符的宽度"},
        {QStringLiteral("CharHeight"), "字符的高度"},      {QStringLiteral("FontSize"), "字号"},
        {QStringLiteral("TimeDeltHours"), "时差的小时数"}, {QStringLiteral("TimeDeltMinutes"), "时差的分钟数"},
        {QStringLiteral("TimeDeltSeconds"), "时差的秒数"},
    };
    const auto Default = Defaults.constFind(AField);
    // An unknown field has no key, so its raw name is shown untranslated.
    if (Default == Defaults.constEnd())
        return AField;
    return Fmt(QStringLiteral("Fields.") + AField, QString::fromUtf8(*Default), {});
}

QString ValuesTooLarge(const QString& AOwner, const TFieldOverflows& AOverflows)
{
    // A field met more than once (the label of each unit) is told once, with
    // the value furthest beyond its range.
    TFieldOverflows Furthest;
    // A field keeps the position of its first occurrence, but a later entry replaces it when that
    // entry lies further outside its range. Example: CellWidth 300 with range 0..255 is 45 beyond,
    // and a later CellWidth 260 is 5 beyond, so the first entry stays.
    for (const TFieldOverflow& Overflow : AOverflows) {
        const auto Beyond = [](const TFieldOverflow& AItem) {
            // Distance outside the range on either side. For Value 300, Maximum 255 and Minimum 0
            // this is max(45, -300) = 45. A value below Minimum makes the second term the positive
            // one.
            return std::max(AItem.Value - AItem.Maximum, AItem.Minimum - AItem.Value);
        };
        // A linear search over the distinct fields kept so far, matched by name only.
        const auto Same = std::find_if(Furthest.begin(), Furthest.end(),
                                       [&](const TFieldOverflow& AItem) { return AItem.Field == Overflow.Field; });
        if (Same == Furthest.end())
            Furthest.push_back(Overflow);
        else if (Beyond(Overflow) > Beyond(*Same))
            *Same = Overflow;
    }
    QStringList Fields;
    // Each kept field becomes one phrase with its display name, value and allowed range. The
    // phrases are joined with the language's list separator.
    for (const TFieldOverflow& Overflow : Furthest)
        Fields << Fmt(QStringLiteral("ValueBeyondField"), QStringLiteral("%s为 %d（只能为 %d 至 %d）"),
                      {FieldName(Overflow.Field), Overflow.Value, Overflow.Minimum, Overflow.Maximum});
    return Fmt(QStringLiteral("ValuesTooLarge"), QStringLiteral("%s：%s，超出了控制卡所能保存的范围。"),
               {AOwner, Fields.join(GLanguageHandler()->GetListSeparator())});
}

QString ItemLeftOut(const QString& AProgram, const QString& ARegion, const QString& AReason)
{
    return Fmt(QStringLiteral("ItemLeftOut"), QStringLiteral("%s / %s：%s"), {AProgram, ARegion, AReason});
}

QString RegionsLeftOut(const QStringList& ARegions)
{
    // No regions gives an empty string, so a caller can tell there is nothing to report. Otherwise
    // the result is a heading line followed by one entry per line.
    if (ARegions.isEmpty())
        return {};
    return Fmt(QStringLiteral("ContentLeftOut"), QStringLiteral("以下内容没有包含在内："), {}) + QLatin1Char('\n') +
           ARegions.join(QLatin1Char('\n'));
}

} // namespace CardFileMessages
