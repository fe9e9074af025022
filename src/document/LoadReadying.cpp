#include "document/LoadReadying.h"

#include "objects/PriBase.h"
#include "objects/PriCarendar.h"
#include "objects/PriImage.h"

namespace document {

void ReadyAfterLoad(TPriBase& object) {
    switch (object.ObjectNum()) {
    case OBJECT_IMAGE:
        // Only the loaded picture is stored; its adjustments are worked out again now that
        // the object has its bounds.
        if (auto* image = dynamic_cast<TPriImage*>(&object))
            image->ReapplyEffects();
        break;
    case OBJECT_CARENDAR:
        // Only the year and month are stored: the holidays and the day grid come from the
        // holiday list of the program folder as it is now.
        if (auto* calendar = dynamic_cast<TPriCarendar*>(&object)) {
            calendar->LoadHolidays();
            calendar->BuildMonth();
        }
        break;
    default:
        break;
    }
}

} // namespace document
