/*
 * Maps a kind code to a newly allocated object of the matching class and hands ownership to the
 * caller. Eleven codes are recognised. Any other code gives null, so callers must check the
 * result.
 */
#include "objects/ObjectFactory.h"

#include "objects/PriCarendar.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriPortal.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "objects/PriTable.h"

std::unique_ptr<TPriBase> CreateObjectByKind(int kind) {
    // A kind without a case here cannot be created from its code.
    switch (kind) {
    case OBJECT_LABEL: return std::make_unique<TPriLabel>();
    case OBJECT_IMAGE: return std::make_unique<TPriImage>();
    case OBJECT_FIELD: return std::make_unique<TPriField>();
    case OBJECT_SHAPE: return std::make_unique<TPriShape>();
    case OBJECT_LINE: return std::make_unique<TPriLine>();
    case OBJECT_PORTAL: return std::make_unique<TPriPortal>();
    case OBJECT_CARENDAR: return std::make_unique<TPriCarendar>();
    case OBJECT_EFFECTLABEL: return std::make_unique<TPriEffectLabel>();
    case OBJECT_TABLE: return std::make_unique<TPriTable>();
    case OBJECT_GROUP: return std::make_unique<TPriGroup>();
    case OBJECT_QR: return std::make_unique<TPriQRImage>();
    default: return nullptr;
    }
}
