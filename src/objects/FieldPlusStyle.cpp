#include "objects/FieldPlusStyle.h"

#include "objects/RecordText.h"
#include "io/PriStream.h"

void TFieldPlusStyle::Read(TStreamReader& s, int version) {
    ThreeDevideCheck = s.readFlag32();
    MinusCheck = s.readFlag32();
    DecimalCheck = s.readFlag32();
    Decimalcount = s.readInt32();
    FirstAddCheck = s.readFlag32();
    LastAddCheck = s.readFlag32();
    FirstAddStr = ReadRecordText(s, mFirstAddKept);
    LastAddStr = ReadRecordText(s, mLastAddKept);
    PageBltStyle = static_cast<TPageBltStyle>(s.readEnum32());
    PageBltStr = ReadRecordText(s, mPageBltKept);
    if (version > 6) {
        DecimalDeleteCheck = s.readFlag32();
        DecimalZeroAddCheck = s.readFlag32();
    }
}

void TFieldPlusStyle::Write(TStreamWriter& s) const {
    s.writeFlag32(ThreeDevideCheck);
    s.writeFlag32(MinusCheck);
    s.writeFlag32(DecimalCheck);
    s.writeInt32(Decimalcount);
    s.writeFlag32(FirstAddCheck);
    s.writeFlag32(LastAddCheck);
    WriteRecordText(s, FirstAddStr, mFirstAddKept);
    WriteRecordText(s, LastAddStr, mLastAddKept);
    s.writeEnum32(PageBltStyle);
    WriteRecordText(s, PageBltStr, mPageBltKept);
    s.writeFlag32(DecimalDeleteCheck);
    s.writeFlag32(DecimalZeroAddCheck);
}
