#include "canvas/PriPaint.h"

#include "canvas/UserMessages.h"
#include "store/OutMessage.h"

namespace {

QString message(const TOutMessage* table, int number) {
    return table ? table->GetMessage(number) : TOutMessage::DefaultText();
}

} // namespace

// Templates cannot be read or written yet; say so the way a damaged file would be.
bool TPriPaint::LoadTemplate(const QString&, int) {
    ui::ShowMessage(this, message(OutMess, 31));
    return false;
}

bool TPriPaint::SaveTemplate(const QString&, int) {
    ui::ShowMessage(this, message(OutMess, 32));
    return false;
}
