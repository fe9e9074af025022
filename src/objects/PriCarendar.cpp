#include "objects/PriCarendar.h"

#include "objects/RecordText.h"
#include "io/Cp932.h"
#include "io/PriStream.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

namespace {

constexpr qsizetype kMaxCopiedName = 1024;

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

} // namespace

TPriCarendar::TPriCarendar() : TPriBase(OBJECT_CARENDAR) {
    const QDate today = QDate::currentDate();
    Year = today.year();
    Month = today.month();
    TransParent = true;
}

QString TPriCarendar::HolidayFilePath() {
    QString folder = qEnvironmentVariable("SORVELA_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("HolidayList/holiday.dat");
}

void TPriCarendar::LoadHolidays() {
    QFile f(HolidayFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (QStringList& list : Holidays)
        list.clear();
    const QString all = cp932::decode(f.readAll());
    for (QString line : all.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        bool ok = false;
        const int month = line.mid(4, 2).toInt(&ok);
        if (ok && month >= 1 && month <= 12)
            Holidays[static_cast<size_t>(month - 1)].append(line);
    }
    HolidaysLoaded = true;
}

bool TPriCarendar::IsHoliday(int year, int month, int day) const {
    if (!HolidaysLoaded || month < 1 || month > 12)
        return false;
    const QString key = QStringLiteral("%1%2%3")
                            .arg(year, 4, 10, QLatin1Char('0'))
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(day, 2, 10, QLatin1Char('0'));
    return Holidays[static_cast<size_t>(month - 1)].contains(key);
}

void TPriCarendar::BuildMonth() {
    Days.fill(0);
    FirstColumn = 0;
    DayCount = 0;
    const bool sundayFirst = StartYoubi == sySun || CarenType != caNormal;
    SundayColumn = sundayFirst ? 0 : 6;
    SaturdayColumn = sundayFirst ? 6 : 5;
    if (Month < 1 || Month > 12 || Year < 1 || Year > 9999)
        return;
    static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    DayCount = Month == 2 && leapYear(Year) ? 29 : kLength[Month - 1];
    const int weekday = QDate(Year, Month, 1).dayOfWeek(); // Monday 1 … Sunday 7
    FirstColumn = sundayFirst ? weekday % 7 : weekday - 1;
    for (int d = 1; d <= DayCount && FirstColumn + d - 1 < 42; ++d)
        Days[static_cast<size_t>(FirstColumn + d - 1)] = d;
}

void TPriCarendar::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriCarendar*>(&source);
    if (!s || geometryOnly)
        return;
    Year = s->Year;
    Month = s->Month;
    DayColor = s->DayColor;
    SunColor = s->SunColor;
    SatColor = s->SatColor;
    HoliColor = s->HoliColor;
    CarenType = s->CarenType;
    CarenMonth = s->CarenMonth;
    StartYoubi = s->StartYoubi;
    StepCount = s->StepCount;
    SidePos = s->SidePos;
    LongPos = s->LongPos;
    if (RecordTextBytes(s->FontName, s->mFontNameKept) < kMaxCopiedName) {
        FontName = s->FontName;
        mFontNameKept = s->mFontNameKept;
    }
    BeDayBltCheck = s->BeDayBltCheck;
    SameFSize = s->SameFSize;
    GridCheck = s->GridCheck;
    TransParent = s->TransParent;
    DaybackColor1 = s->DaybackColor1;
    SunbackColor1 = s->SunbackColor1;
    SatbackColor1 = s->SatbackColor1;
    HolibackColor1 = s->HolibackColor1;
    DaybackColor2 = s->DaybackColor2;
    SunbackColor2 = s->SunbackColor2;
    SatbackColor2 = s->SatbackColor2;
    HolibackColor2 = s->HolibackColor2;
}

bool TPriCarendar::LoadFromStream(TStreamReader& s, int) {
    try {
        LoadBase(s);
        Year = s.readInt32();
        Month = s.readInt32();
        DayColor = s.readColor64();
        SunColor = s.readColor64();
        SatColor = s.readColor64();
        HoliColor = s.readColor64();
        FontName = ReadRecordText(s, mFontNameKept);
        SameFSize = s.readInt32();
        BeDayBltCheck = s.readFlag32();
        CarenType = static_cast<TCarenType>(s.readEnum32());
        CarenMonth = static_cast<TCarenMonth>(s.readEnum32());
        StartYoubi = static_cast<TStartYoubi>(s.readEnum32());
        StepCount = static_cast<TStepCount>(s.readEnum32());
        SidePos = static_cast<TSidePos>(s.readEnum32());
        LongPos = static_cast<TLongPos>(s.readEnum32());
        GridCheck = s.readFlag32();
        DaybackColor1 = s.readColor64();
        SunbackColor1 = s.readColor64();
        SatbackColor1 = s.readColor64();
        HolibackColor1 = s.readColor64();
        DaybackColor2 = s.readColor64();
        SunbackColor2 = s.readColor64();
        SatbackColor2 = s.readColor64();
        HolibackColor2 = s.readColor64();
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriCarendar::SaveToStream(TStreamWriter& s, int) const {
    try {
        SaveBase(s);
        s.writeInt32(Year);
        s.writeInt32(Month);
        s.writeColor64(DayColor);
        s.writeColor64(SunColor);
        s.writeColor64(SatColor);
        s.writeColor64(HoliColor);
        WriteRecordText(s, FontName, mFontNameKept);
        s.writeInt32(SameFSize);
        s.writeFlag32(BeDayBltCheck);
        s.writeEnum32(CarenType);
        s.writeEnum32(CarenMonth);
        s.writeEnum32(StartYoubi);
        s.writeEnum32(StepCount);
        s.writeEnum32(SidePos);
        s.writeEnum32(LongPos);
        s.writeFlag32(GridCheck);
        for (TColor c : {DaybackColor1, SunbackColor1, SatbackColor1, HolibackColor1, DaybackColor2, SunbackColor2,
                         SatbackColor2, HolibackColor2})
            s.writeColor64(c);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
