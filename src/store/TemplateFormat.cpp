/*
 * Decides which object kinds a content kind admits, and turns a result's location into readable
 * text.
 */
#include "store/TemplateFormat.h"

#include "objects/PriTypes.h"

namespace tda {

bool KindAdmitted(int contentKind, int objectKind) {
    switch (contentKind) {
    case ckText:
        return objectKind == OBJECT_LABEL || objectKind == OBJECT_FIELD || objectKind == OBJECT_CARENDAR;
    case ckGraphic:
        return objectKind == OBJECT_IMAGE || objectKind == OBJECT_SHAPE || objectKind == OBJECT_LINE
            || objectKind == OBJECT_PORTAL;
    default:
        return true;
    }
}

} // namespace tda

QString TTemplateResult::Describe() const {
    QString s = Detail;
    if (Offset >= 0)
        s += QStringLiteral(" at byte %1").arg(Offset);
    // Page and object are stored 0-based and shown 1-based: Offset 120 and Page 2 give "… at byte
    // 120, page 3".
    if (Page >= 0)
        s += QStringLiteral(", page %1").arg(Page + 1);
    if (Object >= 0)
        s += QStringLiteral(", object %1").arg(Object + 1);
    return s;
}
