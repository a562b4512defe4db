// One scan setting: how the LED modules of a screen are driven. Screens refer
// to a setting by its index in the system configuration's scan-setting list.
// An entry comes either from "configs.xml" (FileIndex -1, no Folder) or from
// a scan-file pair on disk (FileIndex is its running number, Folder its folder).
#pragma once

#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>

struct TScanSetInfo
{
    QString Name; // for scan files: the file name without its extension
    qint32 ScanType = 0;
    qint32 RowCount = 0;
    qint32 WindingDigit = 0;
    qint32 BitControl = 0;  // bit flags; 0x8, 0x800, 0x1000 and 0x8000 drive the module flags
    qint32 DecodedMode = 0; // 1 and 3 set the decoder flag
    qint32 ColorCount = 0;
    bool DefaultTemplate = false; // built-in settings cannot be deleted
    qint32 FileIndex = -1;        // -1: an entry of "configs.xml"
    QString Folder;               // folder of the scan-file pair, ending in "/"; empty otherwise

    // The bits of BitControl that the scan files carry on (see ModuleFlags;
    // 0x8000 also sets byte 543 of the .SEF file).
    static constexpr qint32 KBit8 = 0x8;
    static constexpr qint32 KBit800 = 0x800;
    static constexpr qint32 KBit1000 = 0x1000;
    static constexpr qint32 KBit8000 = 0x8000;

    // The built-in settings: the first entries of the scan-setting list,
    // named per language.
    static constexpr int KBuiltInCount = 2;

    // All numbers 0, DefaultTemplate false, FileIndex -1, no folder.
    static TScanSetInfo Create(const QString& Name);
    static TScanSetInfo CreateWithValues(const QString& Name, qint32 ScanType, qint32 RowCount, qint32 WindingDigit,
                                         qint32 BitControl, qint32 DecodedMode, qint32 ColorCount,
                                         bool DefaultTemplate);

    // True for an entry that stands for a scan-file pair.
    bool IsScanFile() const { return FileIndex != -1; }

    // True when Other stands for the same board type: for a scan-file pair
    // the pair of the same name (letter case aside, as the files are found)
    // in the same folder, for an entry of "configs.xml" one of the same
    // name. The numbers are not compared: listing the folder again numbers
    // the pairs afresh.
    bool IsSameBoardType(const TScanSetInfo& Other) const;

    // Where AList holds the board type that a holder (a screen, a colony
    // terminal) keeps as ABoardType, last seen at AIndex: AIndex when the
    // entry there is that board type (the built-in entries, named per
    // language, by their place), else the first entry that is (IsSameBoardType).
    // A board type without a name (none taken, or read from a file that kept
    // only the place) is found by AIndex alone. -1 when AList holds it
    // nowhere: a board type is never traded for the one at its place.
    static qint32 IndexIn(const QList<TScanSetInfo>& AList, const TScanSetInfo& ABoardType, qint32 AIndex);
    // True for a board type known by its place alone (see IndexIn).
    bool KnownByPlaceOnly() const { return !IsScanFile() && Name.isEmpty(); }

    // The 16-bit module flags the .SEF file carries: 0x8000 for DecodedMode 1
    // or 3, 0x4000 for BitControl bit 0x8, 0x1000 and 0x800 for those bits.
    quint16 ModuleFlags() const;

    // Reads a "ScanSetInfo" element. With PerLanguageName the "Name" element
    // holds one child per language code and the child named LanguageCode
    // gives the name (the first child when that one is missing or empty);
    // otherwise "Name" holds the name as text. Missing or bad numbers are 0,
    // a missing DefaultTemplate false.
    static TScanSetInfo FromElement(const QDomElement& Element, bool PerLanguageName, const QString& LanguageCode);
    // Appends a "ScanSetInfo" element with Name, ScanType, RowCount,
    // WindingDigit, BitControl, DecodedMode, ColorCount and DefaultTemplate
    // to List, in that order. When LanguageNames is not empty, "Name" holds
    // one child per (language code, name) pair instead of a text.
    QDomElement AppendTo(QDomElement& List, const QList<QPair<QString, QString>>& LanguageNames = {}) const;
    // Sets the text of every child of Element that is named after a field;
    // other children are left alone and missing ones are not added.
    void AssignToElement(QDomElement& Element) const;

    bool operator==(const TScanSetInfo& Other) const = default;
};
