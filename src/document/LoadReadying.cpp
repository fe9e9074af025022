#include "document/LoadReadying.h"

#include "objects/PriBase.h"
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
    default:
        break;
    }
}

} // namespace document
